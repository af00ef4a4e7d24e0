// The QTC windows on a WAEDC log with a fake keyer: receiving a series (lines as typed, the
// dialogue keyed, a refused store kept in the window, the points), the QTC list (filter,
// edit, delete with the points recounted), sending a series (candidates, numbering, keying,
// the logbook marks), with the QTC points and the Cabrillo QTC lines checked after each step.
#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QtcRows.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/windows/QtcHost.h"
#include "tarvik/windows/WinQTCin.h"
#include "tarvik/windows/WinQTCout.h"
#include "tarvik/windows/WinQTCs.h"

#include "tarvik/core/AppState.h"
#include "tarvik/core/LogEvents.h"

#include "framework/gui/Dialogs.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using namespace tarvik;

class WinQtcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("wae.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(path, 5, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
        Db().SQLExecute("PRAGMA synchronous = OFF");
        // 14 QSOs a minute apart, the oldest first; one already reported, two with QQ1AB.
        for (int i = 0; i < 14; ++i) {
            const QString call = i == 2 || i == 9 ? QString("QQ1AB") : QString("K%1XY").arg(i);
            ASSERT_TRUE(
                Db().SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, numrx, qtc, points) "
                                "VALUES (?1, ?2, '20m', 'CW', ?3, ?4, 1)",
                                {QString("2026-08-08 07:%1:33").arg(i, 2, 10, QChar('0')), call,
                                 QString::number(100 + i), i == 0 ? QString("1/1") : QString()}));
        }
        main.band = "160m";
        main.mode = "CW";
        main.modeIndex = 0;
        main.cwInterface = 1;
        main.myCall = "DL1OWN";
        QtcHost h;
        h.main = [this] { return main; };
        h.sendCW = [this](const QString &t) { keyed << "CW:" + t; };
        h.sendRTTY = [this](const QString &t) { keyed << "RTTY:" + t; };
        h.abort = [this](const qtc::AbortStep &s) { aborted.push_back(s); };
        h.qtcChanged = [this] { ++recounts; };
        h.events = [this] { return &hub; };
        // The QSOs a stored series marks are told with their marks as stored.
        following = hub.Subscribe([this](const LogEvent &e) {
            if (e.kind == LogEvent::Kind::QsoRescored && !e.row.Value("qtc").isEmpty())
                marked.push_back(e.qso.id);
        });
        h.now = [] { return QDateTime(QDate(2026, 8, 8), QTime(12, 0, 0)); };
        SetQtcHost(h);
    }
    void TearDown() override {
        for (fw::Window *w :
             std::initializer_list<fw::Window *>{WinQTCin::IfOpen(), WinQTCout::IfOpen(), WinQTCs::IfOpen()})
            if (w) {
                fw::DialogScript::Push("OK"); // an unsaved series asks first
                w->Close();
            }
        fw::DialogScript::Clear();
        SetQtcHost({});
        DBModul::Close();
        AppState::Instance().OpenWindows.clear();
    }
    static fw::Database &Db() { return *DBModul::DBase; }
    static std::int64_t Scalar(const QString &sql) { return Db().SQLScalar(sql).IntegerValue(); }
    static std::int64_t Points() { return Scalar("SELECT coalesce(sum(points), 0) FROM qtc"); }
    // The QTC lines of the log's Cabrillo file.
    static QStringList CabrilloQtcs() {
        logio::CabrilloJob job;
        job.form.field[1] = "DL1OWN";
        job.form.field[logio::kContestRow] = "DARC-WAEDC-CW";
        job.form.contestChosen = true;
        job.contestIdx = 5;
        job.myCall = "DL1OWN";
        const logio::TextResult r = logio::CabrilloText(Db(), job);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.text.split("\r\n").filter(QRegularExpression("^QTC:"));
    }
    static void Store(const QString &station, const QString &series, const QString &trx, int n) {
        std::vector<DBModul::QtcRow> rows;
        for (int i = 0; i < n; ++i)
            rows.push_back({"2026-08-08 08:00:00", station, "20m", "CW", series, "0800",
                            QString("G%1AA").arg(i), "001", 1, trx});
        ASSERT_TRUE(DBModul::StoreQtcSeries(Db(), rows, {}, series));
    }
    static QStringList Row(fw::ListBox *l, int r, int columns) {
        QStringList out;
        for (int c = 0; c < columns; ++c)
            out << l->Cell(r, c);
        return out;
    }

    QTemporaryDir dir;
    QtcMainState main;
    QStringList keyed;
    std::vector<qtc::AbortStep> aborted;
    LogEvents hub;
    LogEvents::Subscription following;
    std::vector<std::int64_t> marked;
    int recounts = 0;
};

TEST_F(WinQtcTest, ReceivingASeries) {
    Store("QQ1AB", "3/7", "RX", 7);
    ASSERT_EQ(CabrilloQtcs().size(), 7);
    WinQTCin &w = WinQTCin::Open("QQ1AB");
    EXPECT_EQ(w.Title(), "7 QTCs saved from QQ1AB");
    EXPECT_EQ(w.PopBand->Text(), "10m"); // 160 m is no WAE band
    EXPECT_EQ(w.PopMode->Text(), "CW");
    EXPECT_TRUE(w.StaticHelp->isVisibleTo(&w));
    EXPECT_EQ(w.Stamp(), "2026-08-08 12:00:00");

    w.EditSer->TypeText("12 5");
    EXPECT_EQ(w.EditSer->Text(), "12/5");
    w.EditQTC->TypeText("1234 qq2cd 7");
    w.EditQTC->SimulateKey(Qt::Key_Enter); // keypad Enter: taken and acknowledged
    EXPECT_EQ(keyed, QStringList{"CW:R"});
    for (const char *line : {"56 QQ3EF 12", "8 dl1own 3", "9 QQ4GH 4", "1300 QQ5IJ X"}) {
        w.EditQTC->TypeText(line);
        w.EditQTC->SimulateKey(Qt::Key_Return); // taken, nothing keyed
    }
    w.EditQTC->TypeText("1301 QQ6KL");
    w.EditQTC->SimulateKey(Qt::Key_Return); // no number: stays in the field
    EXPECT_EQ(w.EditQTC->Text(), "1301 QQ6KL");
    ASSERT_EQ(w.ListQTC->ListCount(), 5);
    EXPECT_EQ(Row(w.ListQTC, 0, 4), (QStringList{"1", "1234", "QQ2CD", "007"}));
    EXPECT_EQ(Row(w.ListQTC, 1, 4), (QStringList{"2", "1256", "QQ3EF", "012"}));
    EXPECT_EQ(Row(w.ListQTC, 2, 4), (QStringList{"3", "1258", "DL1OWN", "003"}));
    EXPECT_EQ(Row(w.ListQTC, 4, 4), (QStringList{"5", "1300", "QQ5IJ", "000"}));

    // the dialogue keys: F1 from the entry line, the menu's F5 and F6, Escape
    w.EditQTC->SimulateKey(Qt::Key_F1);
    w._MemorySendF_Action(5);
    w.EditQTC->SimulateKey(Qt::Key_Escape);
    EXPECT_EQ(keyed, (QStringList{"CW:R", "CW:TIME ?", "CW:R"}));
    using K = qtc::AbortStep::Kind;
    EXPECT_EQ(aborted, (std::vector<qtc::AbortStep>{{K::ClearLineQueue, {}}, {K::KeyerClear, "\n"}}));
    EXPECT_TRUE(w.EditQTC->Text().isEmpty()); // Escape also clears the entry line

    // deleting a line renumbers; the next short time completes from the last row
    w.ListQTC->SetListIndex(3);
    w.PushDelete->Push();
    ASSERT_EQ(w.ListQTC->ListCount(), 4);
    EXPECT_EQ(w.ListQTC->Cell(3, 0), "4");
    w.EditQTC->TypeText("2 QQ4GH 4");
    w.EditQTC->SimulateKey(Qt::Key_Return);
    EXPECT_EQ(w.ListQTC->Cell(4, 1), "1302");
    w.ListQTC->EditCellText(1, 2, "qq3ef"); // a correction in place ends in upper case
    EXPECT_EQ(w.ListQTC->Cell(1, 2), "QQ3EF");
    keyed.clear();

    // a store the log refuses: reported, nothing keyed, the series stays in the window
    Db().HoldWrites(QStringLiteral("disk full"));
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("disk full"));
    EXPECT_FALSE(w.IsClosed());
    EXPECT_EQ(w.ListQTC->ListCount(), 5);
    EXPECT_TRUE(keyed.isEmpty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc"), 7);
    EXPECT_EQ(recounts, 0);
    Db().HoldWrites({});

    // a series too short to store: nothing keyed either
    w.EditSer->SetText("1/");
    w.PushSave->Push();
    EXPECT_FALSE(w.IsClosed());
    EXPECT_TRUE(keyed.isEmpty());
    w.EditSer->SetText("12/5");

    w.PushSave->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(keyed, QStringList{"CW:tu 73 de DL1OWN"});
    EXPECT_EQ(recounts, 1);
    // 7 before: lines 8 and 9 score, the own call does not, lines 11 and 12 are past the ten
    const fw::RecordSet rs = Db().SQLSelect("SELECT dxcall, points, trx, band, qtcnumber, datetime FROM qtc "
                                            "WHERE qtcnumber = '12/5' ORDER BY id");
    QStringList got;
    for (fw::RecordSet r = rs; !r.AtEOF(); r.MoveNext())
        got << r.Field(0).StringValue() + ":" + r.Field(1).StringValue();
    EXPECT_EQ(got, (QStringList{"QQ2CD:1", "QQ3EF:1", "DL1OWN:0", "QQ5IJ:0", "QQ4GH:0"}));
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc WHERE qtcnumber = '12/5' AND trx = 'RX' AND band = '10m' AND "
                     "datetime = '2026-08-08 12:00:00'"),
              5);
    EXPECT_EQ(Points(), 9);
    const QStringList cab = CabrilloQtcs();
    EXPECT_EQ(cab.size(), 12);
    EXPECT_EQ(cab.filter(QRegularExpression("DL1OWN +12/5 +QQ1AB +1234 +QQ2CD +007")).size(), 1)
        << cab.join("\n").toStdString();
}

// The series field as the operator types into it: "1 3" is "1/3"; Return (or a blank once the
// series has its slash) hands the keyboard to the QTC line, so that the lines typed next are
// lines, never part of the series.
TEST_F(WinQtcTest, TheSeriesFieldHandsOnToTheLineField) {
    WinQTCin &w = WinQTCin::Open("QQ1AB");
    w.Show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    const auto type = [](const QString &text) {
        for (const QChar c : text) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    };
    const auto press = [](Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
    };
    for (const Qt::Key next : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(int(next));
        w.EditSer->SetText({});
        w.EditSer->SetFocus();
        type("1 3");
        EXPECT_EQ(w.EditSer->Text(), "1/3");
        press(next);
        EXPECT_EQ(QApplication::focusWidget(), w.EditQTC) << "the keyboard goes on to the QTC line";
        EXPECT_EQ(w.EditSer->Text(), "1/3") << "the series keeps its text";
        const int before = w.ListQTC->ListCount();
        type("1234 F5CCC 033");
        press(Qt::Key_Return);
        EXPECT_EQ(w.ListQTC->ListCount(), before + 1);
        EXPECT_EQ(w.ListQTC->Cell(before, 2), "F5CCC");
        EXPECT_EQ(w.EditSer->Text(), "1/3");
    }
    EXPECT_TRUE(keyed.isEmpty()) << "Return in the series field keys nothing";
}

TEST_F(WinQtcTest, TheListFiltersEditsAndDeletes) {
    Store("QQ1AB", "3/2", "RX", 2);
    Store("QQ2CD", "1/1", "TX", 1);
    WinQTCs &w = WinQTCs::Open();
    EXPECT_EQ(AppState::Instance().OpenWindows, QStringList{"WinQTCs"});
    ASSERT_EQ(w.ListQTCs->ListCount(), 3);
    EXPECT_FALSE(w.PushSave->Enabled());
    w.PopShow->SetListIndex(2);
    ASSERT_EQ(w.ListQTCs->ListCount(), 1);
    EXPECT_EQ(w.ListQTCs->Cell(0, 10), "TX");
    w.PopShow->SetListIndex(0);
    w.PopSort->SetListIndex(1);
    EXPECT_EQ(w.ListQTCs->Cell(0, 2), "QQ1AB");

    // edit: the row is rewritten by its id, the points recounted, the Cabrillo line follows
    w.ListQTCs->SetListIndex(0);
    EXPECT_TRUE(w.PushSave->Enabled());
    EXPECT_EQ(w.EditFromCall->Text(), "QQ1AB");
    EXPECT_EQ(w.PopBand->Text(), "20m");
    w.EditNum->SetText("99");
    w.EditPoints->SetText("");
    w.PushSave->Push();
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(Points(), 2);
    EXPECT_EQ(w.ListQTCs->ListIndex(), -1);
    EXPECT_FALSE(w.EditNum->Enabled());
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc WHERE num = '99' AND trx = 'RX'"), 1);
    EXPECT_EQ(CabrilloQtcs().filter(QRegularExpression(" 99 *$")).size(), 1);

    // delete: answered Cancel nothing changes; OK removes it and recounts
    w.ListQTCs->SetListIndex(2);
    fw::DialogScript::Push("Cancel");
    w.PushDelete->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Do you really want to delete the QTC?");
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc"), 3);
    fw::DialogScript::Push("OK");
    w.PushDelete->Push();
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc"), 2);
    EXPECT_EQ(w.ListQTCs->ListCount(), 2);
    EXPECT_EQ(recounts, 2);
    EXPECT_EQ(Points(), 1);
    EXPECT_EQ(CabrilloQtcs().size(), 2);

    w.Close();
    EXPECT_TRUE(AppState::Instance().OpenWindows.isEmpty());
}

TEST_F(WinQtcTest, SendingASeries) {
    main.mode = "RTTY";
    main.modeIndex = 1;
    main.rttyInterface = 3;
    main.band = "40m";
    main.myCall = "K1OWN";
    Store("QQ1AB", "7/3", "RX", 3); // received from the station: counts towards its ten
    Store("QQ9ZZ", "4/2", "TX", 2); // this station's last series was 4
    Store("QQ8YY", "40/1", "RX", 1);
    const int before = CabrilloQtcs().size();

    WinQTCout &w = WinQTCout::Open("QQ1AB");
    EXPECT_EQ(w.Title(), "3 QTCs sent to QQ1AB");
    EXPECT_EQ(w.PopBand->Text(), "40m");
    EXPECT_EQ(w.PopMode->Text(), "RTTY");
    ASSERT_EQ(w.ListQTC->ListCount(), 7);
    EXPECT_EQ(w.EditSer->Text(), "5/7");
    // the oldest unreported QSOs of other stations, numbered on from the station's three
    EXPECT_EQ(Row(w.ListQTC, 0, 5), (QStringList{"4", "0701", "K1XY", "101", ""}));
    EXPECT_EQ(Row(w.ListQTC, 1, 5), (QStringList{"5", "0703", "K3XY", "103", ""}));
    EXPECT_EQ(w.ListQTC->Cell(6, 0), "10");

    w.EditSer_LostFocus();
    EXPECT_EQ(keyed, QStringList{"RTTY:QQ1AB de K1OWN QTC 5/7 ready? K"});
    keyed.clear();
    w.ListQTC->SetListIndex(0);
    w.PushSend->Push();
    w.PushSend->Push();
    w.ListQTC->SimulateKey(Qt::Key_F2);
    w.PushSend->Push();
    EXPECT_EQ(keyed, (QStringList{"RTTY: \r\n0701 K1XY 101", "RTTY: \r\n0703 K3XY 103", "RTTY:K4XY K",
                                  "RTTY: \r\n0704 K4XY 104"}));
    EXPECT_EQ(w.ListQTC->ListIndex(), 3);
    w.ListQTC->SetListIndex(1);
    w.ListQTC->SimulateKey(Qt::Key_Backspace); // not sent after all
    EXPECT_EQ(w.ListQTC->Cell(1, 4), "");
    keyed.clear();

    w.PushSave->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(keyed, QStringList{"RTTY: \r\nQQ1AB de K1OWN QTC 5/7 73 TU"});
    EXPECT_EQ(recounts, 1);
    EXPECT_EQ(marked.size(), 2u);
    for (const std::int64_t id : marked)
        EXPECT_EQ(Db().SQLScalar("SELECT qtc FROM logbook WHERE id = ?1", {qint64(id)}).StringValue(), "5/7");
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc WHERE trx = 'TX' AND callsign = 'QQ1AB' AND points = 1 AND "
                     "qtcnumber = '5/7' AND band = '40m' AND mode = 'RTTY'"),
              2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM logbook WHERE qtc = '5/7'"), 2);
    EXPECT_EQ(Scalar("SELECT count(*) FROM logbook WHERE qtc = '5/7' AND callsign IN ('K1XY', 'K4XY')"), 2);
    EXPECT_EQ(Points(), 8);
    const QStringList cab = CabrilloQtcs();
    EXPECT_EQ(cab.size(), before + 2);
    EXPECT_EQ(cab.filter(QRegularExpression("QQ1AB +5/7 +DL1OWN +0704 +K4XY +104")).size(), 1)
        << cab.join("\n").toStdString();

    // the next series for the station numbers on, and the reported QSOs are not offered again
    WinQTCout &again = WinQTCout::Open("QQ1AB");
    EXPECT_EQ(again.Title(), "5 QTCs sent to QQ1AB");
    ASSERT_EQ(again.ListQTC->ListCount(), 5);
    EXPECT_EQ(again.EditSer->Text(), "6/5");
    EXPECT_EQ(Row(again.ListQTC, 0, 3), (QStringList{"6", "0703", "K3XY"}));
}

TEST_F(WinQtcTest, AStationWithItsTenGetsNoList) {
    Store("QQ1AB", "2/10", "RX", 10);
    WinQTCout &w = WinQTCout::Open("QQ2CD");
    ASSERT_EQ(w.ListQTC->ListCount(), 10);
    w.EditCall->SetText("QQ1AB"); // the list of another station is never stored for it
    EXPECT_EQ(w.Title(), "10 QTCs sent to QQ1AB");
    EXPECT_EQ(w.ListQTC->ListCount(), 0);
    EXPECT_TRUE(w.EditSer->Text().isEmpty());
    w.PushSave->Push();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(keyed.isEmpty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc"), 10);
}

TEST_F(WinQtcTest, ClosingWithASeriesNotStoredAsksFirst) {
    WinQTCin &w = WinQTCin::Open("QQ1AB");
    w.EditQTC->TypeText("1234 QQ2CD 7");
    w.EditQTC->SimulateKey(Qt::Key_Return);
    fw::DialogScript::Push("Cancel");
    w.Close();
    EXPECT_FALSE(w.IsClosed());
    EXPECT_EQ(w.ListQTC->ListCount(), 1);
    fw::DialogScript::Push("OK");
    w.Close();
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(Scalar("SELECT count(*) FROM qtc"), 0);
    EXPECT_TRUE(keyed.isEmpty());
}

TEST_F(WinQtcTest, KeyingFollowsTheMainWindowsModeNotTheWindows) {
    Store("QQ2CD", "1/1", "RX", 1);
    main.mode = "SSB";
    main.modeIndex = 2;
    main.trxType = 1;
    WinQTCin &w = WinQTCin::Open("QQ1AB");
    EXPECT_EQ(w.PopMode->Text(), "SSB");
    EXPECT_FALSE(w.StaticHelp->isVisibleTo(&w));
    w.PopMode->SetListIndex(0); // the window's own mode only labels the series
    w.EditQTC->SimulateKey(Qt::Key_F3);
    w.EditQTC->SimulateKey(Qt::Key_Escape);
    EXPECT_TRUE(keyed.isEmpty());
    using K = qtc::AbortStep::Kind;
    EXPECT_EQ(aborted, (std::vector<qtc::AbortStep>{{K::RigCommand, "PB0;"}}));
}

TEST_F(WinQtcTest, EveryCaptionFitsItsBox) {
    main.cwInterface = 1; // the help lines shown
    Store("QQ1AB", "3/2", "RX", 2);
    WinQTCin &in = WinQTCin::Open("QQ1AB");
    in.Show();
    testsupport::ExpectCaptionsFit(in, "tarvik-WinQTCin");
    in.Close();
    WinQTCout &out = WinQTCout::Open("QQ1AB");
    out.Show();
    testsupport::ExpectCaptionsFit(out, "tarvik-WinQTCout");
    out.Close();
    WinQTCs &list = WinQTCs::Open();
    testsupport::ExpectCaptionsFit(list, "tarvik-WinQTCs");
}

} // namespace
