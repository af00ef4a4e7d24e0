// Tab in the entry line, typed as the operator types, in a log of every built-in contest and of
// a definition file: Tab leads from the call to the received exchange and (VHF) the received
// locator, then through the received and the sent report back to the call, each field's text
// selected so that what is typed replaces it; a QSO whose report or locator does not fit is not
// stored (the field keeps the keyboard and the status line says why); after each stored QSO
// the keyboard is in the call field, and the next QSO typed is stored whole.
#include "tests/tarvik/mainwindow/FakeSoundPlayer.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "framework/core/EventLoop.h"

#include <QApplication>
#include <QtTest/QTest>

using namespace tarvik;

// A widget in a failure message: its class and name, and the window it is in.
std::string Named(QWidget *w) {
    if (!w)
        return "(none)";
    return std::string(w->metaObject()->className()) + " '" + w->objectName().toStdString() + "' (" +
           w->accessibleName().toStdString() + ") in " + w->window()->metaObject()->className() + " '" +
           w->window()->windowTitle().toStdString() + "'";
}

namespace wintest {

namespace {

class EntryTabOrder : public StartupTest {
protected:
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
    {"Helvetia", 99, HelvetiaInfo(), 1, "012 ZH", "013 BE"},
};

} // namespace

TEST_F(EntryTabOrder, TabLeadsThroughTheExchangeAndTheReportsBackToTheCallInEveryContest) {
    for (const ContestCase &c : kContests) {
        SCOPED_TRACE(c.what);
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        EntryPanel &e = w.Entry();
        const bool vhf = c.contest == 10;
        const bool phone = e.PopMode->Text() == "SSB" || e.PopMode->Text() == "FM";
        const QString report = phone ? "57" : "579", standard = phone ? "59" : "599";
        ASSERT_EQ(Focus(), e.EditCall);

        // Call, Tab, exchange (Tab, locator), Return: the QSO with the standard report.
        Type("OK1AB");
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditNumRX) << "Tab from the call goes to the received exchange";
        Type(c.exchange);
        if (vhf) {
            Press(Qt::Key_Tab);
            EXPECT_EQ(Focus(), e.EditRxLocator) << "the number leads to the locator";
            Type("KN04AA");
        }
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), 1);
        EXPECT_EQ(Newest(), "OK1AB " + standard + " " + c.exchange + (vhf ? " KN04AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall) << "the keyboard is in the call field once the QSO is stored";

        // On from the exchange: the received report, selected, the sent report, the call.
        Type("OK2CD");
        Press(Qt::Key_Tab);
        Type(c.exchange2);
        if (vhf) {
            Press(Qt::Key_Tab);
            Type("JN88AB");
        }
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditrstRX) << "the exchange leads to the received report";
        EXPECT_EQ(e.EditrstRX->SelText(), standard) << "the report is selected";
        Type(report);
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditrstTX) << "the received report leads to the sent one";
        EXPECT_EQ(e.EditrstTX->SelText(), standard);
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditCall) << "the sent report leads back to the call";
        EXPECT_EQ(e.EditCall->Text(), "OK2CD");
        // Shift+Tab goes back the same way.
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        if (e.EditNumTX->isVisible() && !e.EditNumTX->ReadOnly()) {
            EXPECT_EQ(Focus(), e.EditNumTX) << "Shift+Tab from the call reaches the sent exchange";
            Press(Qt::Key_Backtab, Qt::ShiftModifier);
        }
        EXPECT_EQ(Focus(), e.EditrstTX);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), e.EditrstRX);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focus(), vhf ? e.EditRxLocator : e.EditNumRX);
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), 2);
        EXPECT_EQ(Newest(), "OK2CD " + report + " " + c.exchange2 + (vhf ? " JN88AB" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        Type("OK3EF");
        EXPECT_EQ(e.EditCall->Text(), "OK3EF") << "the next call goes into the call field";
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// A word typed after a blank goes into the exchange, never into the call, in every contest: the
// call, Tab, the exchange as operators type it with a second word after a blank, Return. Every
// exchange field takes the blank but the VHF number, which leads to the locator; a report typed
// before the exchange goes to the received report, and two words are never glued into one. Back
// in the call by Tab from the sent report or by Meta+Space, the call is selected: the call typed
// there replaces it. Each next QSO is stored whole.
TEST_F(EntryTabOrder, AWordTypedAfterABlankNeverGoesIntoTheCall) {
    const struct {
        const char *typed, *stored;
        bool report; // a report typed before the exchange
    } blanks[] = {
        {"QSL VIA", "QSL VIA", false},       // DX pedition: the note
        {"5", "5", true},                    // WWDX
        {"3A EMA", "3A EMA", true},          // Field Day
        {"28", "28", true},                  // IARU
        {"12", "012", true},                 // WAG: a DX station's number
        {"012", "012", true},                // WAEDC
        {"12", "012", true},                 // WPX
        {"MA", "MA", true},                  // ARRL DX side
        {"100", "100", true},                // ARRL W/VE side
        {"12 MA", "12 MA", false},           // unsupported: the words as typed
        {"011 KN04AA", "011 KN04AA", false}, // VHF: the number, the locator (a third word: below)
        {"12 ZH", "012 ZH", true},           // Helvetia: the serial stored as WPX's
    };
    static_assert(std::size(blanks) == std::size(kContests));
    for (size_t i = 0; i < std::size(kContests); ++i) {
        const ContestCase &c = kContests[i];
        SCOPED_TRACE(c.what);
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        EntryPanel &e = w.Entry();
        const bool phone = e.PopMode->Text() == "SSB" || e.PopMode->Text() == "FM";
        const QString standard = phone ? "59" : "599";
        const QString report = phone ? "57" : "579";
        ASSERT_EQ(Focus(), e.EditCall);

        Type("K1XYZ");
        Press(Qt::Key_Tab);
        Type((blanks[i].report ? report + " " : QString()) + blanks[i].typed);
        EXPECT_EQ(e.EditCall->Text(), "K1XYZ") << "nothing typed for the exchange reaches the call";
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), 1) << w.State().entry.status.toStdString();
        EXPECT_EQ(Newest(), "K1XYZ " + (blanks[i].report ? report : standard) + " " + blanks[i].stored);
        ASSERT_EQ(Focus(), e.EditCall);

        // Space from the call too, and a stray word after the whole exchange: a contest whose
        // exchange cannot hold it refuses the QSO at its field and says why; the exchange typed
        // again, the QSO is stored.
        Type("K2ABC");
        Press(Qt::Key_Space);
        Type(c.exchange);
        Press(Qt::Key_Space);
        if (c.contest == 10) {
            Type("JN88AB");
            Press(Qt::Key_Space);
        }
        Type("9");
        EXPECT_EQ(e.EditCall->Text(), "K2ABC");
        Press(Qt::Key_Return);
        if (StoredQsos() == 1) {
            EXPECT_EQ(Focus(), e.EditNumRX) << Named(Focus());
            EXPECT_FALSE(w.State().entry.status.isEmpty());
            EXPECT_EQ(e.EditCall->Text(), "K2ABC") << "the QSO stays in the entry line";
            Type(c.exchange); // the field's text is selected: this replaces it
            Press(Qt::Key_Return);
        }
        ASSERT_EQ(StoredQsos(), 2) << w.State().entry.status.toStdString();
        EXPECT_FALSE(Newest().startsWith("K2ABC9")) << Newest().toStdString();
        EXPECT_TRUE(Newest().startsWith("K2ABC " + standard + " ")) << Newest().toStdString();

        // Tab from the sent report to the call: the call selected, the call typed replaces it.
        // (A new call presets WWDX's and IARU's zone again: the exchange is typed after it.)
        Type("OK2CD");
        Press(Qt::Key_Tab);
        Type(c.exchange2);
        if (c.contest == 10) {
            Press(Qt::Key_Tab);
            Type("JN88AB");
        }
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditrstTX);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditCall);
        EXPECT_EQ(e.EditCall->SelText(), "OK2CD") << "the call is selected";
        Type("OK2CE");
        EXPECT_EQ(e.EditCall->Text(), "OK2CE");
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditNumRX);
        Type(c.exchange2);
        // Meta+Space from the exchange jumps back the same way.
        Press(Qt::Key_Space, Qt::MetaModifier);
        ASSERT_EQ(Focus(), e.EditCall);
        EXPECT_EQ(e.EditCall->SelText(), "OK2CE");
        Press(Qt::Key_End);
        Type("/P");
        Press(Qt::Key_Tab);
        Type(c.exchange2);
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), 3);
        EXPECT_EQ(Newest(), "OK2CE/P " + standard + " " + c.exchange2 + (c.contest == 10 ? " JN88AB" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// Keys as typed, a report that does not fit the mode or a locator that is not one: Return
// stores nothing, the field keeps the keyboard with its text selected, and the status line
// says why. Put right, the QSO is stored, and so is the next one typed.
TEST_F(EntryTabOrder, AReportOrLocatorThatDoesNotFitIsNotStored) {
    const Rows none;
    for (const int contest : {10, 6}) {
        SCOPED_TRACE(contest);
        WinMain &w =
            StartOnNewLog(contest, contest == 6 ? Rows{{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}} : none, 0);
        EntryPanel &e = w.Entry();
        const bool vhf = contest == 10;
        ASSERT_EQ(e.PopMode->Text(), "CW");

        // Call, Tab, number (Tab, locator), Return, as an operator types them.
        Type("YU1ABC");
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditNumRX) << Named(Focus());
        Type("11");
        if (vhf) {
            Press(Qt::Key_Tab);
            Type("KN04AA");
        }
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), 1);
        EXPECT_EQ(Newest(), QString("YU1ABC 599 011") + (vhf ? " KN04AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall);

        // A locator that is only a square.
        if (vhf) {
            Type("YU2ABC");
            Press(Qt::Key_Tab);
            Type("012");
            Press(Qt::Key_Tab);
            Type("KN04");
            Press(Qt::Key_Return);
            EXPECT_EQ(StoredQsos(), 1) << "a square is no locator";
            EXPECT_EQ(Focus(), e.EditRxLocator);
            EXPECT_EQ(e.EditRxLocator->SelText(), "KN04");
            EXPECT_EQ(w.State().entry.status, "Locator must be whole (JO62QM)");
            EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status)) << "the reason is read whole";
            EXPECT_EQ(e.EditCall->Text(), "YU2ABC") << "the QSO stays in the entry line";
            Type("KN05AB");
            Press(Qt::Key_Return);
            ASSERT_EQ(StoredQsos(), 2);
            EXPECT_EQ(Newest(), "YU2ABC 599 012 KN05AB");
            EXPECT_EQ(Focus(), e.EditCall);

            // No locator at all: told as one cut short, and the QSO waits for it.
            Type("YU5ABC");
            Press(Qt::Key_Tab);
            Type("020");
            Press(Qt::Key_Return);
            EXPECT_EQ(StoredQsos(), 2) << "a VHF QSO has a locator";
            EXPECT_EQ(Focus(), e.EditRxLocator);
            EXPECT_EQ(w.State().entry.status, "Locator missing (JO62QM)");
            EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status));
            EXPECT_EQ(e.EditCall->Text(), "YU5ABC") << "the QSO stays in the entry line";
            Type("KN06AA");
            Press(Qt::Key_Return);
            ASSERT_EQ(StoredQsos(), 3);
            EXPECT_EQ(Newest(), "YU5ABC 599 020 KN06AA");
            EXPECT_EQ(Focus(), e.EditCall);
        }

        // A received report that does not fit the mode: Tab does not leave it, Return stores
        // nothing.
        const int before = StoredQsos();
        Type("YU3ABC");
        Press(Qt::Key_Tab);
        Type("013");
        Press(Qt::Key_Tab);
        if (vhf) {
            Type("KN07AA");
            Press(Qt::Key_Tab);
        }
        ASSERT_EQ(Focus(), e.EditrstRX);
        Type("57");
        Press(Qt::Key_Tab);
        EXPECT_EQ(Focus(), e.EditrstRX) << "a report that does not fit keeps the keyboard";
        EXPECT_EQ(e.EditrstRX->SelText(), "57");
        Press(Qt::Key_Return);
        EXPECT_EQ(StoredQsos(), before) << "nothing stored";
        EXPECT_EQ(Focus(), e.EditrstRX);
        EXPECT_EQ(e.EditrstRX->SelText(), "57");
        EXPECT_EQ(w.State().entry.status, "RST received must be 111-599");
        EXPECT_TRUE(e.StaticStatus->FitsOneLine(w.State().entry.status));
        EXPECT_EQ(e.EditCall->Text(), "YU3ABC");
        Type("579");
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), before + 1);
        EXPECT_EQ(Newest(), QString("YU3ABC 579 013") + (vhf ? " KN07AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        EXPECT_EQ(e.EditrstRX->Text(), "599") << "the entry line is ready for the next QSO";

        // A sent report that does not fit keeps the QSO back too, whatever field has the keyboard.
        Type("YU4DEF");
        e.EditrstTX->SetText("5");
        if (vhf)
            e.EditRxLocator->SetText("KN08AA");
        Press(Qt::Key_Space);
        Type("014");
        Press(Qt::Key_Return);
        EXPECT_EQ(StoredQsos(), before + 1);
        EXPECT_EQ(Focus(), e.EditrstTX);
        EXPECT_EQ(w.State().entry.status, "RST sent must be 111-599");
        Type("599");
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), before + 2);
        EXPECT_EQ(Newest(), QString("YU4DEF 599 014") + (vhf ? " KN08AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall);

        // A report left by a click elsewhere keeps the keyboard only while it still does not
        // fit: Clear masks (Ctrl+W) puts the standard report back, and the call keeps it.
        Type("YU5GHI");
        e.EditrstRX->SetFocus();
        e.EditrstRX->SelectAll();
        Type("4");
        e.EditCall->SetFocus(); // as a click would
        QCoreApplication::processEvents();
        EXPECT_EQ(Focus(), e.EditrstRX);
        e.ClearMasks();
        QCoreApplication::processEvents();
        EXPECT_EQ(Focus(), e.EditCall);
        Type("YU6JKL");
        Press(Qt::Key_Tab);
        Type("015");
        if (vhf) {
            Press(Qt::Key_Tab);
            Type("KN09AA");
        }
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), before + 3);
        EXPECT_EQ(Newest(), QString("YU6JKL 599 015") + (vhf ? " KN09AA" : ""));
        EXPECT_EQ(Focus(), e.EditCall);
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// The thanks go out with the QSO: a QSO held back for its report gets none, with Enter sending
// messages (Return) and without (keypad Enter); once the report is right, both go together.
TEST_F(EntryTabOrder, NoThanksAreSentForAQsoThatIsNotStored) {
    WinMain &w = StartOnNewLog(6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}, 0);
    EntryPanel &e = w.Entry();
    auto player = std::make_unique<FakePlayer>();
    const FakePlayer *p = player.get();
    w.MovieVoiceKeyer = std::move(player);
    MainState &s = w.State();
    s.keyer.VoiceKeyerMode = 2;
    s.keyer.Voicememory[2] = "/sounds/exchange.wav";
    s.keyer.Voicememory[3] = "/sounds/thanks.wav";
    const QStringList exchange{"/sounds/exchange.wav"}, thanks{"/sounds/thanks.wav"};

    for (const bool esm : {true, false}) {
        SCOPED_TRACE(esm ? "Enter sends messages" : "keypad Enter");
        s.entry.ESMFone = esm;
        e.PopMode->SetListIndex(0);
        e.PopMode->SetListIndex(2); // SSB
        ASSERT_EQ(s.entry.ESM, esm);
        e.EditCall->SetFocus();
        const int before = StoredQsos();
        const QStringList was = p->played;
        Type(esm ? "OK1AB" : "OK2AB");
        if (esm) {
            Press(Qt::Key_Return);
            EXPECT_EQ(p->played, was + exchange);
        } else {
            Press(Qt::Key_Tab);
        }
        ASSERT_EQ(Focus(), e.EditNumRX);
        Type("12A");
        const QStringList asked = p->played;
        Press(esm ? Qt::Key_Return : Qt::Key_Enter, esm ? Qt::NoModifier : Qt::KeypadModifier);
        EXPECT_EQ(p->played, asked) << "no thanks for an exchange the contest cannot hold";
        EXPECT_EQ(StoredQsos(), before);
        EXPECT_EQ(Focus(), e.EditNumRX);
        EXPECT_EQ(s.entry.status, "Number must be digits");
        Type("012");
        e.EditrstRX->SetText("5");
        Press(esm ? Qt::Key_Return : Qt::Key_Enter, esm ? Qt::NoModifier : Qt::KeypadModifier);
        EXPECT_EQ(p->played, asked) << "no thanks for a QSO held back";
        EXPECT_EQ(StoredQsos(), before);
        EXPECT_EQ(Focus(), e.EditrstRX);
        EXPECT_EQ(s.entry.status, "RST received must be 11-59");
        Type("57");
        Press(esm ? Qt::Key_Return : Qt::Key_Enter, esm ? Qt::NoModifier : Qt::KeypadModifier);
        EXPECT_EQ(p->played, asked + thanks);
        ASSERT_EQ(StoredQsos(), before + 1);
        EXPECT_EQ(Newest(), QString(esm ? "OK1AB" : "OK2AB") + " 57 012");
        EXPECT_EQ(Focus(), e.EditCall);
    }
}

// The radio's start-up, a second after the log was set up, leaves the keyboard in the field the
// operator is typing in.
TEST_F(EntryTabOrder, TheRadiosStartUpLeavesTheKeyboardWhereTheOperatorTypes) {
    WinMain &w = StartOnNewLog(6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}, 0);
    EntryPanel &e = w.Entry();
    Type("OK1AB");
    Press(Qt::Key_Tab);
    Type("01");
    ASSERT_EQ(Focus(), e.EditNumRX);
    w.TimerTXInit->Fire();
    EXPECT_EQ(Focus(), e.EditNumRX) << Named(Focus());
    Type("2");
    Press(Qt::Key_Return);
    ASSERT_EQ(StoredQsos(), 1);
    EXPECT_EQ(Newest(), "OK1AB 599 012");

    EXPECT_EQ(Focus(), e.EditCall);
}

} // namespace wintest
