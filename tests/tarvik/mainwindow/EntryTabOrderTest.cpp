// Tab in the entry line, typed as the operator types, in a log of every built-in contest and of
// a definition file: Tab leads from the call through the received report, the received exchange
// and (VHF) the received locator back to the call, each field's text selected so that what is
// typed replaces it; a QSO whose report or locator does not fit is not stored (the field keeps
// the keyboard and the status line says why); after each stored QSO the keyboard is in the
// call field, and the next QSO typed is stored whole.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "framework/core/EventLoop.h"

#include <QApplication>
#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

class EntryTabOrder : public StartupTest {
protected:
    static QWidget *Focus() { return QApplication::focusWidget(); }
    // Keys go to whatever has the keyboard, and the window's queued work runs between them, as
    // between an operator's keys.
    static void Type(const QString &text) {
        for (const QChar c : text) {
            ASSERT_NE(Focus(), nullptr);
            QTest::keyClicks(Focus(), QString(c));
            QCoreApplication::processEvents();
        }
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), key, mods);
        QCoreApplication::processEvents();
    }
    static int Stored() { return int(DBModul::DBase->SQLSelect("SELECT id FROM logbook").RecordCount()); }
    // The newest QSO: call, received report and received exchange (a DX pedition's note).
    static QString Newest() {
        const bool plain = !DBModul::DBase
                                ->SQLSelect("SELECT name FROM pragma_table_info('logbook') "
                                            "WHERE name = 'numrx'")
                                .RecordCount();
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect(QString("SELECT callsign, rstrx, %1 FROM logbook ORDER BY id DESC")
                                          .arg(plain ? "note" : "numrx"));
        if (rs.RecordCount() == 0)
            return {};
        return rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + " " +
               rs.Field(2).StringValue().trimmed();
    }
    WinMain &Start(int contest, const Rows &info, int notes) {
        if (logs_ == 0)
            Seed();
        const QString log = MakeLog(QString("log%1.rsd").arg(++logs_), contest, info);
        for (int i = 0; i < notes; ++i)
            fw::DialogScript::Push("OK");
        WinMain &w = StartWith(log);
        Messages();
        w.Show();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        w.Entry().EditCall->SetFocus();
        fw::DoEvents(0);
        return w;
    }
    int logs_ = 0;
};

struct ContestCase {
    const char *what;
    int contest;
    Rows info;
    int notes; // messages the start-up shows
    const char *exchange, *exchange2;
};

const ContestCase kContests[] = {
    {"DX pedition", 0, {}, 0, "HELLO", "AGAIN"},
    {"WWDX", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}}, 0, "15", "16"},
    {"Field Day", 2, {{"MyInfo_1", "2A"}, {"MyInfo_2", "1"}}, 0, "3A EMA", "1D WMA"},
    {"IARU", 3, {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}}, 0, "28", "DARC"},
    {"WAG", 4, {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}}, 0, "012", "013"},
    {"WAEDC", 5, {{"MyInfo_1", "Eu"}}, 0, "012", "013"},
    {"WPX", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}, 0, "012", "013"},
    {"ARRL DX side", 7, {{"MyInfo_1", "100"}}, 0, "MA", "ON"},
    {"ARRL W/VE side", 8, {{"MyInfo_1", "MA"}}, 0, "100", "KW"},
    {"unsupported", 9, {{"MyInfo_1", "1"}}, 0, "12", "13"},
    {"VHF", 10, {}, 0, "011", "012"},
    {"Helvetia",
     99,
     {{"MyInfo_1", "HB"},
      {"MyInfo_2", "Eu"},
      {"ContestName", "Helvetia Contest"},
      {"PluginFilename", "Helvetia Contest.plist"}},
     1,
     "12 ZH",
     "13 BE"},
};

} // namespace

TEST_F(EntryTabOrder, TabLeadsThroughTheReceivedFieldsAndBackToTheCallInEveryContest) {
    for (const ContestCase &c : kContests) {
        SCOPED_TRACE(c.what);
        WinMain &w = Start(c.contest, c.info, c.notes);
        EntryPanel &e = w.Entry();
        const bool vhf = c.contest == 10;
        const bool phone = e.PopMode->Text() == "SSB" || e.PopMode->Text() == "FM";
        const QString report = phone ? "57" : "579";
        ASSERT_EQ(Focus(), e.EditCall);

        // Call, Tab, report, Tab, exchange (Tab, locator), Tab: back in the call field.
        Type("OK1AB");
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditrstRX) << "Tab from the call goes to the received report";
        EXPECT_EQ(e.EditrstRX->SelText(), phone ? "59" : "599") << "the report is selected";
        Type(report);
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditNumRX) << "the report leads to the received exchange";
        Type(c.exchange);
        if (vhf) {
            Press(Qt::Key_Tab);
            EXPECT_EQ(Focus(), e.EditRxLocator) << "the number leads to the locator";
            Type("KN04AA");
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditCall) << "the last received field leads back to the call";
        EXPECT_EQ(e.EditCall->Text(), "OK1AB");
        EXPECT_EQ(e.EditrstRX->Text(), report);
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 1);
        const QString expected = QString(c.exchange) + (vhf ? " KN04AA" : "");
        EXPECT_EQ(Newest(), "OK1AB " + report + " " + expected);
        EXPECT_EQ(Focus(), e.EditCall) << "the keyboard is in the call field once the QSO is stored";

        // Shift+Tab goes back the same way.
        Type("OK2CD");
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditNumRX);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), e.EditrstRX);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), e.EditCall);
        // The next QSO as typed: Tab past the report, the exchange, Return in the exchange field.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        Type(c.exchange2);
        if (vhf) {
            Press(Qt::Key_Tab);
            Type("JN88AB");
        }
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 2);
        EXPECT_EQ(Newest(),
                  "OK2CD " + QString(phone ? "59 " : "599 ") + c.exchange2 + (vhf ? " JN88AB" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        Type("OK3EF");
        EXPECT_EQ(e.EditCall->Text(), "OK3EF") << "the next call goes into the call field";
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// A report that does not fit the mode or a locator that is not one: Return stores nothing, the
// field keeps the keyboard with its text selected, and the status line says why. Put right,
// the QSO is stored, and so is the next one typed.
TEST_F(EntryTabOrder, AReportOrLocatorThatDoesNotFitIsNotStored) {
    const Rows none;
    for (const int contest : {10, 6}) {
        SCOPED_TRACE(contest);
        WinMain &w = Start(contest, contest == 6 ? Rows{{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}} : none, 0);
        EntryPanel &e = w.Entry();
        const bool vhf = contest == 10;
        ASSERT_EQ(e.PopMode->Text(), "CW");

        // The keys: the report takes "11", which is no CW report.
        Type("YU1ABC");
        Press(Qt::Key_Tab);
        Type("11");
        Press(Qt::Key_Return);
        EXPECT_EQ(Stored(), 0) << "nothing stored";
        EXPECT_EQ(Focus(), e.EditrstRX);
        EXPECT_EQ(e.EditrstRX->SelText(), "11");
        EXPECT_EQ(w.State().entry.status, "RST received must be 111-599");
        EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status)) << "the reason is read whole";
        EXPECT_EQ(e.EditCall->Text(), "YU1ABC") << "the QSO stays in the entry line";
        Type("579");
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditNumRX);
        Type("011");
        if (vhf) {
            Press(Qt::Key_Tab);
            Type("KN04");
            Press(Qt::Key_Return);
            EXPECT_EQ(Stored(), 0) << "a square is no locator";
            EXPECT_EQ(Focus(), e.EditRxLocator);
            EXPECT_EQ(e.EditRxLocator->SelText(), "KN04");
            EXPECT_EQ(w.State().entry.status, "Locator must be whole (JO62QM)");
            EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status));
            Type("KN04AA");
        }
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 1);
        EXPECT_EQ(Newest(), QString("YU1ABC 579 011") + (vhf ? " KN04AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        EXPECT_EQ(e.EditrstRX->Text(), "599") << "the entry line is ready for the next QSO";

        // A sent report that does not fit keeps the QSO back too, whatever field has the keyboard.
        Type("YU2DEF");
        e.EditrstTX->SetText("5");
        Press(Qt::Key_Space);
        Type("012");
        Press(Qt::Key_Return);
        EXPECT_EQ(Stored(), 1);
        EXPECT_EQ(Focus(), e.EditrstTX);
        EXPECT_EQ(w.State().entry.status, "RST sent must be 111-599");
        Type("599");
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 2);
        EXPECT_EQ(Newest(), "YU2DEF 599 012");
        EXPECT_EQ(Focus(), e.EditCall);

        // The report field given a report that does not fit and left: once the entry line is
        // cleared (Return stored nothing, the next QSO is typed), the keyboard stays in the call.
        Type("YU3GHI");
        Press(Qt::Key_Tab);
        Type("4");
        Press(Qt::Key_Tab); // leaves the report: it keeps the keyboard
        EXPECT_EQ(Focus(), e.EditrstRX);
        EXPECT_EQ(e.EditrstRX->SelText(), "4");
        Type("599");
        Press(Qt::Key_Tab);
        Type("013");
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 3);
        EXPECT_EQ(Newest(), "YU3GHI 599 013");
        EXPECT_EQ(Focus(), e.EditCall);
        Type("YU4JKL");
        Press(Qt::Key_Space);
        Type("014");
        Press(Qt::Key_Return);
        ASSERT_EQ(Stored(), 4);
        EXPECT_EQ(Newest(), "YU4JKL 599 014");
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
