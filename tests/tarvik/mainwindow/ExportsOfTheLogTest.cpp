// Exports say what the log holds, chosen through Log > Export as the operator chooses them: the
// Cabrillo file of a CQ WW log names the contest its QSOs are in, whatever the mode popup
// shows; an ADIF file of a CQ WW log carries the zones in the fields ADIF has for them, and the
// import reads them back; an ADIF file into a VHF log gives each QSO its locator and square, and
// a VHF log writes its serial numbers and locators in the fields ADIF has for them; QSOs another
// program stored under ids at the ends of SQLite's range count in the score and the export like
// any other, also a QSO typed after them.
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/SaveWindowSupport.h"

#include "tarvik/windows/WinSTF.h"

#include "framework/gui/Dialogs.h"

#include <QFile>
#include <QTest>

#include <limits>

using namespace tarvik;

namespace {

QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportsOfTheLog : public wintest::SaveWindow {
protected:
    void Export(int format, const QString &path, const std::function<void(WinCabrillo &)> &form = {}) {
        wintest::ExportThroughDialog(*w, format, path, form);
    }
    void Import(const QString &path) { wintest::ImportThroughDialog(*w, path); }
    void EnterIn(int mode, const QString &call, const QString &rx) {
        w->Entry().PopMode->SetListIndex(mode);
        Enter(call, rx);
    }
    QTemporaryDir out;
};

} // namespace

TEST_F(ExportsOfTheLog, EveryQsoCountsWhateverItsId) {
    constexpr qint64 kLowest = std::numeric_limits<qint64>::min(),
                     kHighest = std::numeric_limits<qint64>::max();
    const struct {
        const char *name;
        std::vector<qint64> ids;
    } cases[] = {{"ids in the middle", {-3, 7, 9}}, {"ids at both ends", {kLowest, 7, kHighest}}};
    struct Counted {
        qint64 score = 0;
        QString next;
        int lines = 0;
        bool operator==(const Counted &) const = default;
    };
    std::vector<Counted> counted;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenLog(1);
        w->State().own.MyCall = "QX1AA";
        w->State().own.MyCQ = 14;
        w->LogWatch_Action(); // the watch starts on this log
        // Another program stores three QSOs under the ids, with the points and marks this
        // window's scoring gives them.
        fw::Database other(DBModul::DBfile.Path());
        ASSERT_TRUE(other.Connect());
        const struct {
            const char *call;
            int points;
            const char *m1, *m2;
        } stored[] = {{"W1AW", 3, "W", "5"}, {"VK2ZZ", 3, "VK", "30"}, {"JA1XX", 3, "", ""}};
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const QString time = QString("2024-03-16 10:0%1:00").arg(i);
            const Country k = DXCC::GetDXCC(stored[i].call, time);
            ASSERT_TRUE(other.SQLExecute(
                "INSERT INTO logbook (id, datetime, callsign, band, mode, rsttx, rstrx, numrx, cq, dxcc, "
                "cnt, "
                "trcvr, points, m1, m2, doub) VALUES (?1, ?2, ?3, '20m', 'CW', 599, 599, ?4, ?4, ?5, ?6, "
                "'Station 1', ?7, ?8, ?9, '')",
                {c.ids[i], time, stored[i].call, k.Zone, k.DXCC, k.Cnt, stored[i].points, stored[i].m1,
                 stored[i].m2}))
                << other.ErrorMessage().toStdString();
        }
        other.Close();
        w->LogWatch_Action(); // another program's change: the log is read again
        // One typed after them, by keys.
        Activate();
        w->Entry().EditCall->TypeText("K2ABC");
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        w->Entry().EditNumRX->TypeText("5");
        Key(w->Entry().EditNumRX, Qt::Key_Return, "\r");
        ASSERT_TRUE(w->Entry().EditCall->Text().isEmpty()) << "the QSO was not stored";
        EXPECT_EQ(Column("callsign").size(), 4);
        // The log is read again off the window's thread; the QSO typed meanwhile is scored then.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->LogScoring().IsOpen(); }, 20000));
        const QString cbr = out.filePath("ids.cbr");
        Export(4, cbr, [](WinCabrillo &) {});
        counted.push_back(
            {w->State().contest.TotalPoints, w->Entry().StaticId->Text(), int(Read(cbr).count("\r\nQSO: "))});
    }
    EXPECT_EQ(counted[0].lines, 4);
    EXPECT_EQ(counted[0].next, "5");
    EXPECT_GT(counted[0].score, 0);
    EXPECT_EQ(counted[1], counted[0])
        << "score " << counted[1].score << " against " << counted[0].score << ", next QSO "
        << counted[1].next.toStdString() << ", " << counted[1].lines << " QSO lines";
}

TEST_F(ExportsOfTheLog, TheCabrilloFileOfACqWwLogNamesTheContestOfItsQsos) {
    OpenLog(1);
    w->State().own.MyCall = "QX1AA";
    w->State().own.MyCQ = 14;
    for (const char *call : {"W1AW", "K1ABC", "W2XY", "VE3AA", "W3ZZ", "K4QQ", "VK2ZZ"})
        EnterIn(0, call, "5");
    EnterIn(2, "W1AW", "5");             // one SSB QSO
    w->Entry().PopMode->SetListIndex(2); // SSB shown at the export

    const QString cbr = out.filePath("wwdx.cbr");
    Export(4, cbr, [](WinCabrillo &form) { EXPECT_EQ(form.PopContest->Text(), "CQ-WW-CW"); });
    EXPECT_TRUE(Read(cbr).contains("\r\nCONTEST: CQ-WW-CW\r\n")) << Read(cbr).toStdString();

    // The operator may choose another.
    Export(4, cbr, [](WinCabrillo &form) { form.PopContest->SetListIndex(2); });
    EXPECT_TRUE(Read(cbr).contains("\r\nCONTEST: CQ-WW-SSB\r\n"));
}

TEST_F(ExportsOfTheLog, AnAdifFileOfACqWwLogCarriesTheZonesAndReadsBack) {
    OpenLog(1);
    w->State().own.MyCall = "QX1AA";
    w->State().own.MyCQ = 14;
    w->Entry().EditNumTX->SetText("14");
    EnterIn(0, "W1AW", "5");
    EnterIn(0, "VK2ZZ", "30");
    const QString adi = out.filePath("wwdx.adi");
    Export(2, adi);
    const QByteArray file = Read(adi);
    EXPECT_TRUE(file.contains("<cqz:1>5 <srx_string:1>5 <stx_string:2>14 ")) << file.toStdString();
    EXPECT_TRUE(file.contains("<cqz:2>30 <srx_string:2>30 <stx_string:2>14 ")) << file.toStdString();
    EXPECT_FALSE(file.contains("<srx:")) << "a zone is no serial number";
    EXPECT_FALSE(file.contains("<stx:"));

    // Read back into a new CQ WW log, and a file of another program that has only CQZ.
    OpenLog(1);
    Import(adi);
    EXPECT_EQ(Column("callsign"), (QStringList{"W1AW", "VK2ZZ"}));
    EXPECT_EQ(Column("numrx"), (QStringList{"5", "30"}));
    EXPECT_EQ(Column("cq"), (QStringList{"5", "30"}));
    EXPECT_EQ(Column("numtx"), (QStringList{"14", "14"}));
    const QString other = out.filePath("other.adi");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<EOH>\n<CALL:4>K1ZZ<QSO_DATE:8>20241026<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<CQZ:1>5<EOR>\n");
    f.close();
    Import(other);
    EXPECT_EQ(Column("numrx").value(2), "5");
    EXPECT_EQ(Column("cq").value(2), "5");
}

// The locator of a VHF QSO from an ADIF file is GRIDSQUARE after the serial number, in capitals;
// an exchange without a whole locator is one the contest cannot hold: the import names it and
// stores the others, the edit page refuses it and says why.
TEST_F(ExportsOfTheLog, AVhfLogTakesTheLocatorFromGridsquareAndNoSquareWithoutAWholeOne) {
    OpenLog(10);
    w->PopEditBand->DeleteAllRows(); // the edit page's bands, as the layout of a VHF log has them
    for (int band = 1; band <= 10; ++band)
        w->PopEditBand->AddRow(DXCC::XtoMband(band));
    Check("LogShowallop");                     // the imported QSOs are in the list
    w->Entry().ListHistory->SetVisible(false); // as the start-up leaves it
    const QString adi = out.filePath("vhf.adi");
    QFile f(adi);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<EOH>\n"
        "<CALL:5>DL1AA<QSO_DATE:8>20240907<TIME_ON:4>1400<BAND:2>2M<MODE:2>CW<SRX:2>12<GRIDSQUARE:6>jo31ab"
        "<EOR>\n"
        "<CALL:5>DL2BB<QSO_DATE:8>20240907<TIME_ON:4>1401<BAND:2>2M<MODE:2>CW<SRX_STRING:5>013 X<EOR>\n"
        "<CALL:5>DL3CC<QSO_DATE:8>20240907<TIME_ON:4>1402<BAND:2>2M<MODE:2>CW"
        "<SRX_STRING:10>014 jo62qm<EOR>\n"
        "<CALL:5>DL4DD<QSO_DATE:8>20240907<TIME_ON:4>1403<BAND:2>2M<MODE:2>CW<SRX:1>7<GRIDSQUARE:4>JO80"
        "<EOR>\n");
    f.close();
    Import(adi);
    const QString report = fw::DialogScript::Last().text;
    EXPECT_TRUE(report.startsWith("2 QSOs imported, 2 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    // A square is no locator, as on Return; no serial sent is made up, and that is said.
    EXPECT_TRUE(report.endsWith("\nLocator must be whole (JO62QM) (2 records: Record 2, Record 4)"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("\n\nstored without its sent serial (2 QSOs: DL1AA 2024-09-07 14:00:00, "
                                "DL3CC 2024-09-07 14:02:00)\n"))
        << report.toStdString();
    EXPECT_EQ(Column("numrx"), (QStringList{"012 JO31AB", "014 JO62QM"}));
    EXPECT_EQ(Column("m1"), (QStringList{"JO31", "JO62"}));

    // The edit page: a locator cut short, or no number, is refused; a whole one gives its square.
    const int row = RowOf("DL3CC");
    ASSERT_GE(row, 0);
    w->ListLog->SetListIndex(row);
    w->ListLog_DoubleClick();
    const struct {
        const char *typed, *told, *stored, *square;
    } edits[] = {
        {"014 JO3", "Locator must be whole (JO62QM)", "014 JO62QM", "JO62"},
        {"014 jo62", "Locator must be whole (JO62QM)", "014 JO62QM", "JO62"}, // a square, as on Return
        {"015 jo62ab", "", "015 JO62AB", "JO62"},
        {"2A EPA", "Number must be digits", "015 JO62AB", "JO62"}};
    for (const auto &e : edits) {
        SCOPED_TRACE(e.typed);
        w->EditEditNumRX->SetFocus();
        w->EditEditNumRX->SelectAll();
        QTest::keyClicks(w->EditEditNumRX, e.typed);
        fw::DialogScript::ClearShown();
        if (*e.told)
            fw::DialogScript::Push("OK");
        w->PushSave->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, e.told);
        EXPECT_EQ(Column("numrx").value(1), e.stored);
        EXPECT_EQ(Column("m1").value(1), e.square);
        if (*e.told) {
            EXPECT_EQ(w->PagePanel1->Value(), 1) << "the page stays for the correction";
            EXPECT_EQ(w->EditEditNumRX->SelText(), QString(e.typed).toUpper())
                << "selected for the correction";
        }
        if (w->PagePanel1->Value() == 0) {
            w->ListLog->SetListIndex(RowOf("DL3CC"));
            w->ListLog_DoubleClick();
        }
    }
}

// The ADIF file of a VHF log writes the received serial number as SRX and the locator as
// GRIDSQUARE; what is no serial and locator stays whole in SRX_STRING. The import reads the file
// back as the same exchanges and squares, and refuses those the contest cannot hold.
TEST_F(ExportsOfTheLog, AVhfLogWritesTheSerialAndTheLocatorInTheirOwnFields) {
    OpenLog(10);
    env->vhfContest = true;
    const struct {
        const char *call, *numrx, *fields, *square;
    } cases[] = {
        {"DL1AA", "012 JO31AB", "<srx:3>012 <stx:3>001 <gridsquare:6>JO31AB <dxcc:", "JO31"},
        {"DL2BB", "004 IO91", "<srx:3>004 <stx:3>001 <gridsquare:4>IO91 <dxcc:", "IO91"},
        {"DL3CC", "1234 JN49AB", "<srx:4>1234 <stx:3>001 <gridsquare:6>JN49AB <dxcc:", "JN49"},
        {"DL4DD", "KN04AA", "<stx:3>001 <gridsquare:6>KN04AA <dxcc:", "KN04"},
        {"DL5EE", "013 X", "<srx_string:5>013 X <stx:3>001 <dxcc:", ""},
        {"DL6FF", "015 JO62QM X",
         "<srx_string:12>015 JO62QM X <stx:3>001 <gridsquare:6>JO62QM <dxcc:", "JO62"},
    };
    int minute = 0;
    for (const auto &c : cases)
        ASSERT_TRUE(DBModul::DBase->SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, dxcc, cnt, m1, "
            "trcvr) VALUES (?1, ?2, '2m', 'CW', 599, 599, '001', ?3, 'DL', 'Eu', ?4, 'Station 1')",
            {QString("2024-09-07 14:%1:00").arg(minute++, 2, 10, QChar('0')), c.call, c.numrx, c.square}));
    const QString adi = out.filePath("vhf.adi");
    Export(wintest::kAdif, adi);
    const QByteArray file = Read(adi);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        const qsizetype at = file.indexOf(QByteArray("<call:5>") + c.call);
        ASSERT_GE(at, 0);
        const QByteArray record = file.mid(at, file.indexOf("<eor>", at) - at);
        EXPECT_TRUE(record.contains(QByteArray("<rst_rcvd:3>599 ") + c.fields)) << record.toStdString();
    }

    // The import reads the whole exchanges back; those the contest cannot hold (no serial, a
    // square for a locator, no whole locator, a word more) are refused and named, as a typed one
    // would be.
    OpenLog(10);
    Import(adi);
    EXPECT_EQ(Column("numrx"), QStringList({"012 JO31AB", "1234 JN49AB"}));
    EXPECT_EQ(Column("m1"), QStringList({"JO31", "JN49"}));
    const QString report = fw::DialogScript::Last().text;
    EXPECT_TRUE(report.startsWith("2 QSOs imported")) << report.toStdString();
    for (const char *record : {"Locator must be whole (JO62QM) (2 records: Record 2, Record 5)",
                               "Record 4: Number missing", "Record 6: Number and locator only"})
        EXPECT_TRUE(report.contains(record)) << record << " in " << report.toStdString();
}

// The STF form that Log > Export opens names the log's contest: the IARU Region 1 VHF contest
// for a VHF log, WAEDC by the mode of the log's QSOs.
TEST_F(ExportsOfTheLog, TheStfFormNamesTheContestOfTheLog) {
    const struct {
        int contest, mode;
        const char *named;
    } cases[] = {
        {0, 0, "DXPDN"},
        {4, 0, "WAG Contest"},
        {5, 2, "WAE-SSB"},
        {10, 0, "IARU-Region-1 VHF-Wettbewerb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contest);
        OpenLog(c.contest);
        env->vhfContest = c.contest == 10;
        w->Entry().PopMode->SetListIndex(c.mode);
        bool shown = false;
        wintest::ExportThroughForm(*w, 6, out.filePath("log.stf"), [&](fw::Window &win) {
            auto *stf = dynamic_cast<WinSTF *>(&win);
            ASSERT_NE(stf, nullptr);
            shown = true;
            EXPECT_EQ(stf->PopContest->Text(), c.named);
            stf->PushCancel->Push();
        });
        EXPECT_TRUE(shown);
    }
}
