// Another QSO chosen in the list while the edit page holds a change not saved: the page keeps
// the QSO changed and asks; Yes saves the change and shows the QSO chosen, No drops it and shows
// the QSO chosen, Cancel stays with the change. A refused save stays too, and a page without a
// change switches without a word. What the log holds is read back from the file.
#include "OperatorSupport.h"

#include "framework/gui/Dialogs.h"

namespace {

class EditPageRowSwitch : public apptest::ThreeQsosTest {
protected:
    // The edit page opened on OK1AB, its sent report typed over.
    void ChangeOk1abOnTheEditPage(const QString &report = "579") {
        ClickRow(1);
        Press(Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(w->PagePanel1->Value(), 1);
        ASSERT_EQ(w->EditEditCall->Text(), "OK1AB");
        w->EditEditrstTX->SetFocus();
        w->EditEditrstTX->selectAll();
        Type(report);
        ASSERT_EQ(w->EditEditrstTX->Text(), report);
    }
    static QString Stored(const QString &call, const char *column) {
        fw::RecordSet rs = DBModul::DBase->SQLSelect(
            QStringLiteral("SELECT %1 FROM logbook WHERE callsign = ?").arg(QLatin1String(column)), {call});
        return rs.AtEOF() ? QStringLiteral("(none)") : rs.Field(0).StringValue();
    }
    QString Selected() { return w->RecentRows().Cell(w->ListLog->ListIndex(), 2); }
};

TEST_F(EditPageRowSwitch, EachAnswerToTheQuestion) {
    const struct {
        const char *answer;
        const char *storedReport; // OK1AB's in the file afterwards
        const char *pageShows;    // the call on the page, and the row selected
        const char *reportShown;  // the sent report the page shows
    } cases[] = {
        {"Yes", "579", "DL1XYZ", "599"},
        {"No", "599", "DL1XYZ", "599"},
        {"Cancel", "599", "OK1AB", "579"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ChangeOk1abOnTheEditPage();
        if (QByteArray(c.answer) == "Cancel")
            fw::DialogScript::PushCancel();
        else
            fw::DialogScript::Push(c.answer);
        ClickRow(2);
        const fw::DialogRecord asked = fw::DialogScript::Last();
        EXPECT_TRUE(asked.text.contains("OK1AB")) << asked.text.toStdString();
        EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No", "Cancel"}));
        EXPECT_EQ(Stored("OK1AB", "rsttx"), c.storedReport);
        EXPECT_EQ(Stored("DL1XYZ", "rsttx"), "599") << "the QSO chosen is not touched";
        EXPECT_EQ(w->PagePanel1->Value(), 1);
        EXPECT_EQ(w->EditEditCall->Text(), c.pageShows);
        EXPECT_EQ(Selected(), c.pageShows);
        EXPECT_EQ(w->EditEditrstTX->Text(), c.reportShown);
        EXPECT_EQ(Rows(), 3);
        // The page left with Escape: the next QSO typed is a new one.
        Press(Qt::Key_Escape);
        ASSERT_EQ(w->PagePanel1->Value(), 0);
        EXPECT_EQ(Focus(), w->Entry().EditCall);
        if (Stored("OK1AB", "rsttx") == "579") { // back for the next case
            ClickRow(1);
            Press(Qt::Key_E, Qt::ControlModifier);
            w->EditEditrstTX->SetFocus();
            w->EditEditrstTX->selectAll();
            Type("599");
            Press(Qt::Key_Return);
            ASSERT_EQ(Stored("OK1AB", "rsttx"), "599");
            Press(Qt::Key_Escape);
        }
        fw::DialogScript::ClearShown();
    }
    LogByKeys("HB9QQQ", "22");
    EXPECT_EQ(NewestCall(), "HB9QQQ 20m");
    EXPECT_EQ(Rows(), 4);
}

TEST_F(EditPageRowSwitch, WithoutAChangeTheRowSwitchesWithoutAWord) {
    ClickRow(1);
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->EditEditCall->Text(), "OK1AB");
    // Typed and typed back: no change.
    w->EditEditrstTX->SetFocus();
    w->EditEditrstTX->selectAll();
    Type("599");
    ClickRow(2);
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_EQ(w->EditEditCall->Text(), "DL1XYZ");
    // A change saved with Return is no change left: the next row asks nothing either.
    w->EditEditrstTX->SetFocus();
    w->EditEditrstTX->selectAll();
    Type("589");
    Press(Qt::Key_Return);
    ASSERT_EQ(Stored("DL1XYZ", "rsttx"), "589");
    ClickRow(1);
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_EQ(w->EditEditCall->Text(), "OK1AB");
    EXPECT_EQ(w->EditEditrstTX->Text(), "599");
}

TEST_F(EditPageRowSwitch, ARefusedSaveKeepsTheQsoAndItsChange) {
    ChangeOk1abOnTheEditPage();
    w->EditEditDateTime->SetText("2024-13"); // no date: Save refuses it in words
    fw::DialogScript::Push("Yes");
    fw::DialogScript::Push("OK");
    ClickRow(2);
    const std::vector<fw::DialogRecord> shown = fw::DialogScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].text.contains("Date")) << shown[1].text.toStdString();
    EXPECT_EQ(Stored("OK1AB", "rsttx"), "599");
    EXPECT_EQ(w->EditEditCall->Text(), "OK1AB");
    EXPECT_EQ(Selected(), "OK1AB");
    EXPECT_EQ(w->EditEditrstTX->Text(), "579");
    EXPECT_EQ(Focus(), w->EditEditDateTime) << "the keyboard in the field refused";
}

// The newest QSO saved leaves the page; the QSO chosen is shown on it all the same.
TEST_F(EditPageRowSwitch, SavingTheNewestQsoShowsTheQsoChosen) {
    ClickRow(0);
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->EditEditCall->Text(), "SP2CD");
    w->EditEditrstTX->SetFocus();
    w->EditEditrstTX->selectAll();
    Type("559");
    fw::DialogScript::Push("Yes");
    ClickRow(1);
    EXPECT_EQ(Stored("SP2CD", "rsttx"), "559");
    EXPECT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(w->EditEditCall->Text(), "OK1AB");
    EXPECT_EQ(Selected(), "OK1AB");
}

} // namespace
