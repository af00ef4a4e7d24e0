// The paths besides Return that store a QSO check it as Return does: QSO > Edit refuses an edit
// the log's contest cannot hold and says why, the QSO as it was; Log > Import stores what the
// contest can hold, names every record it cannot in its report, and replaces a control character
// by a blank (a line break in an exchange never becomes a line of its own).
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/SaveWindowSupport.h"

#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"

#include "framework/gui/Dialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest/QTest>

using namespace tarvik;

namespace {

class QsoGateWindow : public wintest::SaveWindow {
protected:
    // Log > Import of an ADIF file with these records; the run's report.
    QString Import(const QByteArray &records) {
        const QString path = files.filePath(QString("in%1.adi").arg(++imports));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<eoh>\n" + records);
        f.close();
        return RunImport(path, 0);
    }
    // The Import window run on the file, of the kind at this index of its popup (0: ADIF, 1:
    // another log of the program); the run's report.
    QString RunImport(const QString &path, int kind) {
        fw::DialogScript::PushAction([=](fw::Window &win) {
            auto *dialog = dynamic_cast<WinImport *>(&win);
            ASSERT_NE(dialog, nullptr);
            if (kind != 0)
                dialog->PopImport->SetListIndex(kind);
            fw::DialogScript::PushFile(path);
            fw::DialogScript::Push("OK"); // the run's report
            dialog->PushImport->Push();
            ASSERT_TRUE(
                testsupport::PumpUntil([] { return fw::InstanceIfOpen<WinImport>() == nullptr; }, 20000));
        });
        EXPECT_TRUE(w->_LogImport_Action());
        return fw::DialogScript::Last().text;
    }
    static QByteArray Record(const QByteArray &call, int minute, const QByteArray &more = {}) {
        return "<call:" + QByteArray::number(call.size()) + ">" + call + "<qso_date:8>20241026<time_on:4>12" +
               QByteArray::number(minute).rightJustified(2, '0') + "<band:3>20m<mode:2>CW" + more + "<eor>\n";
    }
    static QByteArray Field(const char *name, const QByteArray &value) {
        return "<" + QByteArray(name) + ":" + QByteArray::number(value.size()) + ">" + value;
    }
    QString Row(const QString &call) {
        return DBModul::DBase
            ->SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook WHERE callsign = ?1",
                        {call})
            .StringValue();
    }
    // Log > Import of another log of the program, of the open log's contest.
    QString ImportLog(const QString &path) { return RunImport(path, 1); }
    // The columns of the row of a call: "numtx|numrx|cq|rstrx".
    QString Stored(const QString &call) {
        return DBModul::DBase
            ->SQLScalar(
                "SELECT numtx || '|' || numrx || '|' || cq || '|' || rstrx FROM logbook WHERE callsign = ?1",
                {call})
            .StringValue();
    }
    QTemporaryDir files;
    int imports = 0;
};

// QSO > Edit: the exchange and the call typed on the edit page, Return (Save).
TEST_F(QsoGateWindow, TheEditPageRefusesAnEditTheContestCannotHold) {
    OpenLog(1);
    Enter("W1AW", "5");
    Enter("VE3EJ", "4");
    ASSERT_EQ(Row("VE3EJ"), "VE3EJ 4 4");
    w->ListLog->SetListIndex(RowOf("VE3EJ"));
    w->_QSOEdit_Action();
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    int edits = 0;
    const LogEvents::Subscription seen =
        w->Events().Subscribe([&](const LogEvent &e) { edits += e.kind == LogEvent::Kind::QsoEdited; });
    const struct {
        fw::TextField *field;
        const char *typed, *told;
    } refused[] = {{w->EditEditNumRX, "45", "CQ zone must be 1-40"},
                   {w->EditEditNumRX, "41", "CQ zone must be 1-40"},
                   {w->EditEditCall, "//1", "Call has an empty part at a /"},
                   {w->EditEditCall, "K1-A.B/C", "Call may hold letters, digits and / only"},
                   {w->EditEditCall, "C", "Call needs a letter and a digit"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.typed);
        w->EditEditCall->SetText("VE3EJ");
        w->EditEditNumRX->SetText("4");
        r.field->SetFocus();
        r.field->SelectAll();
        QTest::keyClicks(r.field, r.typed);
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        QTest::keyClick(r.field, Qt::Key_Return);
        EXPECT_EQ(fw::DialogScript::Last().text, r.told);
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(Row("VE3EJ"), "VE3EJ 4 4");
        EXPECT_EQ(w->PagePanel1->Value(), 1) << "the page stays for the correction";
        EXPECT_EQ(r.field->SelText(), r.field->Text()) << "selected: what is typed next replaces it";
    }
    // Put right, the edit is stored.
    w->EditEditCall->SetText("VE3EJ");
    w->EditEditNumRX->SetFocus();
    w->EditEditNumRX->SelectAll();
    QTest::keyClicks(w->EditEditNumRX, "5");
    QTest::keyClick(w->EditEditNumRX, Qt::Key_Return);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Row("VE3EJ"), "VE3EJ 5 5");
}

// Log > Import into a CQ WW log and a WPX log: each record the contest cannot hold is named with
// its reason; a control character is replaced by a blank and said, and the exchange that then
// holds two words is refused like a typed one.
TEST_F(QsoGateWindow, AnImportNamesTheRecordsTheContestCannotHold) {
    const QByteArray forged = "001\r\nQSO: 14000 CW 2024-05-01 1201 QQ0XYZ 599 001 K1FAKE 599 002";
    OpenLog(1);
    QString report = Import(Record("K1ABC", 1, Field("cqz", "5")) +                 // 1
                            Record("K2ABC", 2, Field("srx_string", "59")) +         // 2
                            Record("//1", 3, Field("cqz", "5")) +                   // 3
                            Record("C", 4, Field("cqz", "5")) +                     // 4
                            Record("K3ABC", 5, Field("srx_string", forged)) +       // 5
                            Record("K4ABC", 6, Field("srx_string", "0")) +          // 6
                            Record("K5ABC", 7, Field("operator", "DL1\tOP")) +      // 7
                            Record("K6ABC", 8, Field("notes", "first\r\nsecond"))); // 8
    EXPECT_TRUE(report.startsWith("3 QSOs imported, 5 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    for (const char *line :
         {"CQ zone must be 1-40 (2 records: Record 2, Record 6)", "Record 3: Call has an empty part at a /",
          "Record 4: Call needs a letter and a digit",
          "control characters replaced by blanks (2 records: Record 5, Record 7)",
          "Record 5: Exchange is longer than 40 characters"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "K5ABC", "K6ABC"}));
    EXPECT_EQ(Column("cq"), (QStringList{"5", "4", "3"})) << "the zones of their call areas";
    EXPECT_EQ(Column("op"), (QStringList{"", "DL1 OP", ""}));
    EXPECT_EQ(Column("note").value(2), "first\r\nsecond") << "a note keeps its lines";

    OpenLog(6);
    report = Import(Record("K1ABC", 1, Field("srx", "12")) + Record("K2ABC", 2, Field("srx_string", forged)) +
                    Record("K3ABC", 3, Field("srx_string", "599 12")) + Record("K4ABC", 4));
    // "599 12" reads as the entry line reads it: the report and the serial.
    EXPECT_TRUE(report.startsWith("2 QSOs imported, 2 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    for (const char *line : {"Record 2: control characters replaced by blanks",
                             "Record 2: Exchange is longer than 40 characters", "Record 4: Number missing"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "K3ABC"}));
    EXPECT_EQ(Column("numrx"), (QStringList{"012", "012"})) << "a serial in the form Return stores";
}

} // namespace

namespace {

// An imported QSO is stored as a typed one: the log's own sent exchange where the record gives
// none; SRX as the serial, never as a zone; the zone from CQZ or ITUZ, one out of range refused
// or left to the call; SRX_STRING read as the entry line reads typed words; a square for a locator
// refused as on Return. The Cabrillo line then carries the sent zone.
TEST_F(QsoGateWindow, AnImportedQsoIsStoredAsATypedOne) {
    const QByteArray zones = Field("cqz", "38") + Field("ituz", "57") + Field("srx", "003");
    OpenLog(1);
    w->State().own.MyCQ = 14;
    w->State().own.MyCall = "DL1ABC";
    Enter("I2ABC", "15");
    QString report =
        Import(Record("I3ABC", 1, zones) + Record("I4ABC", 2, Field("srx_string", "599 25")) +
               Record("I5ABC", 3, Field("srx_string", "5nn12")) + Record("I6ABC", 4, Field("cqz", "999")) +
               Record("I7ABC", 5, Field("srx", "003")));
    EXPECT_TRUE(report.startsWith("4 QSOs imported, 1 QSO the contest cannot hold skipped\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Record 4: CQ zone must be 1-40")) << report.toStdString();
    EXPECT_EQ(Stored("I2ABC"), "14|15|15|599") << "typed";
    EXPECT_EQ(Stored("I3ABC"), "14|38|38|599") << "the zone of CQZ, not the serial";
    EXPECT_EQ(Stored("I4ABC"), "14|25|25|599");
    EXPECT_EQ(Stored("I5ABC"), "14|12|12|599");
    EXPECT_EQ(Stored("I7ABC"), "14|15|15|599") << "a serial alone: the call's zone";
    const QString cabrillo = files.filePath("cqww.log");
    wintest::ExportThroughDialog(*w, wintest::kCabrillo, cabrillo, [](WinCabrillo &) {});
    QFile f(cabrillo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fw::DialogScript::Last().text.toStdString();
    const QString lines = QString::fromUtf8(f.readAll());
    const QRegularExpression imported("QSO: .* DL1ABC +599 +14 +I3ABC +599 +38\\b");
    EXPECT_TRUE(imported.match(lines).hasMatch()) << lines.toStdString();

    OpenLog(3); // IARU: the ITU zone, the own zone or society sent
    w->State().own.MyNum = "28";
    report = Import(Record("I3ABC", 1, zones));
    EXPECT_EQ(Stored("I3ABC"), "28|57|38|599");

    OpenLog(6); // WPX: the serial; a CQ zone of 999 is none, the call's is kept
    report = Import(Record("K1ABC", 1, Field("cqz", "999") + Field("srx", "003") + Field("stx", "12")) +
                    Record("K2ABC", 2, Field("srx", "4")));
    EXPECT_TRUE(report.startsWith("2 QSOs imported")) << report.toStdString();
    EXPECT_EQ(Stored("K1ABC"), "012|003|5|599");
    EXPECT_EQ(Stored("K2ABC"), "|004|5|599") << "no serial sent is known";
    EXPECT_TRUE(report.contains("K2ABC 2024-10-26 12:02:00: stored without its sent serial"))
        << report.toStdString();
    // The Cabrillo file has no sent serial for it either, and says so once it is written.
    const QString wpx = files.filePath("wpx.log");
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *dialog = dynamic_cast<WinExport *>(&win);
        ASSERT_NE(dialog, nullptr);
        dialog->PopSaveAs->SetListIndex(wintest::kCabrillo);
        dialog->PushSave->Push();
    });
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *form = dynamic_cast<WinCabrillo *>(&win);
        ASSERT_NE(form, nullptr);
        fw::DialogScript::PushFile(wpx);
        fw::DialogScript::PushCancel(); // no summary sheet
        fw::DialogScript::Push("OK");   // what the file lacks
        form->PushSave->Push();
    });
    EXPECT_TRUE(w->_LogExport_Action());
    EXPECT_EQ(fw::DialogScript::Last().text,
              "1 QSO is written without its sent serial (the log holds none): K2ABC 2024-10-26 12:02:00");
    QFile written(wpx);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QRegularExpression("QSO: .* DL1ABC +599 +K2ABC +599 +004\\b")
                    .match(QString::fromUtf8(written.readAll()))
                    .hasMatch());

    OpenLog(10); // IARU Region 1 VHF: the serial, the locator; the own locator after the sent serial
    const auto vhf = [](const QByteArray &call, int minute, const QByteArray &more) {
        return "<call:" + QByteArray::number(call.size()) + ">" + call + "<qso_date:8>20241026<time_on:4>12" +
               QByteArray::number(minute).rightJustified(2, '0') + "<band:2>2m<mode:2>CW" + more + "<eor>\n";
    };
    report = Import(vhf("DL1AB", 1, Field("srx", "7") + Field("stx", "5") + Field("gridsquare", "JO80AA")) +
                    vhf("DL2AB", 2, Field("srx", "8") + Field("gridsquare", "JO80")) +
                    vhf("DL3AB", 3, Field("srx_string", "599 009 jo80ab")));
    EXPECT_TRUE(report.startsWith("2 QSOs imported, 1 QSO the contest cannot hold skipped\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Record 2: Locator must be whole (JO62QM)")) << report.toStdString();
    EXPECT_EQ(Stored("DL1AB"), "005 JO31AB|007 JO80AA|14|599");
    EXPECT_EQ(Stored("DL3AB"), "JO31AB|009 JO80AB|14|599");
}

// Log > Import of another log refuses what the ADIF import refuses: a date that is none, a band
// the log does not have; the others are stored and each refused QSO is named.
TEST_F(QsoGateWindow, AnotherLogsQsoWithoutADateOrABandIsRefused) {
    OpenLog(1);
    const QString other = files.filePath("other.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(other, 1, {{"AppName", "Tarvik2011"}, {"ContestNumber", "1"}}));
    {
        fw::Database db(other);
        ASSERT_TRUE(db.Connect());
        const struct {
            const char *datetime, *call, *band;
        } rows[] = {{"2024-10-26 12:00:00", "K1ABC", "20m"},
                    {"garbage", "K2ABC", "20m"},
                    {"2024-10-26 12:02:00", "K3ABC", "99m"},
                    {"2024-02-30 12:03:00", "K4ABC", "20m"}};
        for (const auto &r : rows)
            ASSERT_TRUE(
                db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numrx) "
                              "VALUES (?1, ?2, ?3, 'CW', 599, 599, '5')",
                              {r.datetime, r.call, r.band}));
        db.Close();
    }
    const QString report = ImportLog(other);
    EXPECT_TRUE(report.startsWith("1 QSO imported, 3 QSOs the contest cannot hold skipped\n"))
        << report.toStdString();
    for (const char *line :
         {"Date must be written as 'YYYY-MM-DD HH:MM:SS'! (2 QSOs: ", "K2ABC garbage",
          "K4ABC 2024-02-30 12:03:00", "K3ABC 2024-10-26 12:02:00: 99m is no band of the log"})
        EXPECT_TRUE(report.contains(line)) << line << "\n" << report.toStdString();
    EXPECT_EQ(Column("callsign"), QStringList{"K1ABC"});
}

} // namespace
