// Keys of the entry line in the main window, and Enter-sends-message step by step.
#include "EntryWindowSupport.h"

#include "tarvik/entry/EntryTexts.h"

namespace {

using wintest::EntryWindow;

// The message buttons shown pressed, as "1 5 L" (L for Log QSO).
QString Pressed(tarvik::WinMain *w) {
    QStringList on;
    for (int i = 1; i <= 8; ++i)
        if (w->BevelSendMacro(i)->Value())
            on << QString::number(i);
    if (w->Entry().BevelLogQSO->Value())
        on << "L";
    return on.join(' ');
}

class EntryKeys : public EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        OpenLog(6); // WPX: an exchange that the live check does not fill in
        Activate();
    }
    void Return() { Key(w->Entry().EditCall, Qt::Key_Return, "\r"); }
};

TEST_F(EntryKeys, SpaceChecksTheCallAndMovesOn) {
    Check("LogSpeakcallcheckresult");
    Log("DL1XYZ"); // the prefix DL1 is no multiplier any more
    w->Entry().EditNumTX->SetText("%UTC");
    w->Entry().EditCall->TypeText("DL1ABC");
    Key(w->Entry().EditCall, Qt::Key_Space, " ");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC"); // no blank typed
    EXPECT_TRUE(w->Entry().EditNumRX->HasFocus());
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC needed call  ***");
    EXPECT_EQ(w->Entry().StaticStatus->TextColor(), QColor(0, 190, 0));
    EXPECT_EQ(links.spoken, QStringList{"Needed callsign"});
    EXPECT_EQ(w->Entry().EditNumTX->Text(), tarvik::entry::UtcNow(w->State()).toString("HHmm"));
}

TEST_F(EntryKeys, TabChecksTheCallToo) {
    Log("DL1ABC");
    w->Entry().EditCall->TypeText("DL1ABC");
    Key(w->Entry().EditCall, Qt::Key_Tab, "\t");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC double ***");
    EXPECT_FALSE(w->Entry().EditCall->HasFocus()); // the focus moves on along the tab order
}

TEST_F(EntryKeys, CommaHomeEndAndAutoCq) {
    w->Entry().EditCall->TypeText("DL1ABC");
    w->TimerAutoCQ->SetMode(fw::Timer::ModeMultiple);
    Key(w->Entry().EditCall, Qt::Key_Comma, ",");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC/");
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeMultiple); // the comma leaves auto-CQ running
    w->Entry().EditCall->TypeText("P");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC/P");
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
    w->TimerAutoCQ->SetMode(fw::Timer::ModeMultiple);
    Key(w->Entry().EditCall, Qt::Key_Home);
    EXPECT_EQ(w->Entry().EditCall->SelStart(), 0);
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
}

// Counts what would redraw a control: paint, font and palette events.
class Redraws : public QObject {
public:
    explicit Redraws(QWidget *target) { target->installEventFilter(this); }
    int n = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        n += e->type() == QEvent::Paint || e->type() == QEvent::FontChange ||
             e->type() == QEvent::PaletteChange;
        return false;
    }
};

// Every key stops the automatic CQ; with it off already, its label stays as it is: no key sets
// its colour or font again, and nothing of it is redrawn.
TEST_F(EntryKeys, KeysWithAutoCqOffLeaveItsLabelAlone) {
    w->Entry().EditCall->TypeText("D");
    QApplication::processEvents();
    const QString text = w->StaticLogMode->Text();
    const QColor colour = w->StaticLogMode->TextColor();
    Redraws label(w->StaticLogMode->Widget());
    w->Entry().EditCall->TypeText("L1ABC");
    Key(w->Entry().EditCall, Qt::Key_Home);
    Key(w->Entry().EditCall, Qt::Key_End);
    QApplication::processEvents();
    EXPECT_EQ(label.n, 0);
    EXPECT_EQ(w->StaticLogMode->Text(), text);
    EXPECT_EQ(w->StaticLogMode->TextColor(), colour);
    EXPECT_EQ(w->TimerBlinker->Mode(), fw::Timer::ModeOff);
}

TEST_F(EntryKeys, FunctionKeysAndArrows) {
    w->TimerAutoCQ->SetMode(fw::Timer::ModeMultiple);
    w->TimerKenwoodCW->SetMode(fw::Timer::ModeMultiple);
    Key(w->Entry().EditCall, Qt::Key_F1);
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w->TimerKenwoodCW->Mode(), fw::Timer::ModeOff);
    // The received-call list in view (the receive panel shown), as the arrows need it.
    w->SetPanelLayout(false, true);
    w->Show();
    QApplication::processEvents();
    w->Entry().EditCall->SetFocus();
    Key(w->Entry().EditCall, Qt::Key_Down); // in CW the focus stays
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    Key(w->Entry().EditCall, Qt::Key_Up);
    EXPECT_TRUE(w->ListRTTYCall->HasFocus());
    w->Entry().PopMode->SetListIndex(1);
    w->Entry().EditNumRX->SetFocus();
    Key(w->Entry().EditNumRX, Qt::Key_Down);
    EXPECT_TRUE(w->ListRTTYCall->HasFocus());
}

TEST_F(EntryKeys, ExchangeKeyIsConsumed) {
    w->State().entry.ExchangeKey = "+";
    w->Entry().EditCall->TypeText("DL1ABC+");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    w->Entry().EditNumRX->TypeText("1+2");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "12");
}

TEST_F(EntryKeys, ReturnWithoutEsm) {
    w->State().keyer.SentHisCall = "X";
    w->Entry().EditCall->TypeText("DL1ABC");
    w->State().keyer.CWExchangeActive = true;
    Key(w->Entry().EditCall, Qt::Key_Enter, "\r"); // keypad Enter during a CW exchange
    EXPECT_TRUE(w->State().keyer.F3ToGO);
    EXPECT_TRUE(w->State().keyer.SaveToGo);
    EXPECT_EQ(w->State().keyer.SentHisCall, "X");
    w->State().keyer.F3ToGO = w->State().keyer.SaveToGo = false;
    Return();
    EXPECT_FALSE(w->State().keyer.F3ToGO);
    EXPECT_TRUE(w->State().keyer.SaveToGo);
    w->State().keyer.CWExchangeActive = false;
    Return(); // the QSO is handed to the saving
    EXPECT_EQ(w->State().keyer.SentHisCall, "");
    // A frequency typed into the call field is carried out, nothing is logged.
    w->Entry().EditCall->SetText("14025");
    w->State().keyer.SentHisCall = "X";
    Key(w->Entry().EditCall, Qt::Key_Enter, "\r");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->State().keyer.SentHisCall, "X");
}

TEST_F(EntryKeys, EscapeStopsTheCwExchange) {
    w->State().keyer.CWInterface = 1;
    w->State().keyer.CWtoSend = "TEST";
    w->State().keyer.CWExchangeActive = true;
    w->TimerAutoCQ->SetMode(fw::Timer::ModeMultiple);
    Key(w->Entry().EditCall, Qt::Key_Escape);
    EXPECT_EQ(w->State().keyer.CWtoSend, "");
    EXPECT_FALSE(w->State().keyer.CWExchangeActive);
    EXPECT_EQ(w->TimerAutoCQ->Mode(), fw::Timer::ModeOff);
}

// A blank in WPX's number keeps the keyboard there (no blank typed); Tab from the sent report and
// Meta+Space from a report lead back to the call, its text selected.
TEST_F(EntryKeys, SpaceAndTabInTheOtherFields) {
    tarvik::EntryPanel &e = w->Entry();
    e.EditCall->SetText("DL1ABC");
    e.EditNumRX->SetFocus();
    Key(e.EditNumRX, Qt::Key_Space, " ");
    EXPECT_TRUE(e.EditNumRX->HasFocus());
    EXPECT_EQ(e.EditNumRX->Text(), "");
    e.EditrstTX->SetFocus();
    Key(e.EditrstTX, Qt::Key_Tab, "\t");
    EXPECT_TRUE(e.EditCall->HasFocus());
    EXPECT_EQ(e.EditCall->SelText(), "DL1ABC");
    e.EditrstRX->SetFocus();
    e.EditrstRX->SetText("599");
    Key(e.EditrstRX, Qt::Key_Space, " ", Qt::MetaModifier);
    EXPECT_TRUE(e.EditCall->HasFocus());
    EXPECT_EQ(e.EditCall->SelText(), "DL1ABC");
    EXPECT_EQ(e.EditrstRX->Text(), "599");
}

TEST_F(EntryKeys, EsmRunSequence) {
    Log("DL1XYZ"); // the prefix DL1 is no multiplier any more
    w->State().entry.ESMCW = true;
    w->Entry().PopMode->SetListIndex(1);
    w->Entry().PopMode->SetListIndex(0); // the mode's change switches ESM on for CW
    ASSERT_TRUE(w->State().entry.ESM);
    EXPECT_EQ(w->Entry().RoundESM->FillColor(), QColor(156, 255, 62));
    EXPECT_TRUE(w->Entry().StaticESM->Enabled());
    Activate();
    EXPECT_EQ(Pressed(w), "1");
    w->Entry().EditCall->TypeText("DL1ABC");
    EXPECT_EQ(Pressed(w), "2 5");
    Return(); // the exchange: call check, focus to the received exchange
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC needed call  ***");
    EXPECT_TRUE(w->Entry().EditNumRX->HasFocus());
    EXPECT_EQ(Pressed(w), "8");
    w->Entry().EditNumRX->TypeText("001");
    EXPECT_EQ(Pressed(w), "3 L");
}

TEST_F(EntryKeys, EsmWorkedBeforeReply) {
    Log("DL1ABC");
    w->State().entry.ESMCW = true;
    w->Entry().PopMode->SetListIndex(1);
    w->Entry().PopMode->SetListIndex(0);
    w->State().keyer.CWText[7] = "QSO B4";
    w->State().keyer.CWText[3] = "TU";
    Activate();
    w->Entry().EditCall->TypeText("DL1ABC");
    EXPECT_EQ(Pressed(w), "5 7");
    Return();
    EXPECT_EQ(w->State().keyer.CWText[0], "%HISCALL QSO B4 TU");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(Pressed(w), "1");
    // With dupes allowed the exchange is sent instead.
    Check("LogAllowDupes");
    w->Entry().EditCall->TypeText("DL1ABC");
    EXPECT_EQ(Pressed(w), "2 5");
}

TEST_F(EntryKeys, SearchAndPounceAndEsmSwitches) {
    w->Entry().ToggleOpsMode();
    EXPECT_TRUE(w->State().entry.SandP);
    EXPECT_EQ(w->Entry().StaticOpsMode->Text(), "S&P");
    EXPECT_EQ(w->Entry().RoundOpsMode->FillColor(), QColor(255, 135, 135));
    EXPECT_EQ(Pressed(w), ""); // ESM off
    w->Entry().RoundESM_MouseDown(0, 0);
    EXPECT_TRUE(w->State().entry.ESM);
    EXPECT_TRUE(w->State().entry.ESMCW);
    EXPECT_EQ(Pressed(w), "4");
    w->State().entry.ESMDigi = false;
    w->Entry().PopMode->SetListIndex(1); // RTTY: the digital family has ESM off
    EXPECT_FALSE(w->State().entry.ESM);
    EXPECT_FALSE(w->Entry().StaticESM->Enabled());
    EXPECT_EQ(w->Entry().RoundESM->FillColor(), QColor(222, 220, 215));
    EXPECT_EQ(Pressed(w), "");
    w->Entry().PopMode->SetListIndex(0);
    EXPECT_TRUE(w->State().entry.ESM);
    EXPECT_TRUE(w->_LogSearchandPounce_Action());
    EXPECT_FALSE(w->State().entry.SandP);
    EXPECT_EQ(w->Entry().StaticOpsMode->Text(), "Run");
    EXPECT_EQ(Pressed(w), "1");
}

} // namespace
