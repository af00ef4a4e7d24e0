// The edit page once what it shows is gone: a QSO deleted with the menu's key while the page
// shows it, deleted from the entry page, or gone from the list by another station's deletion.
// Each time the page closes, the keyboard is in the call field, and the next QSO typed is
// stored.
#include "OperatorSupport.h"

#include "tarvik/logdb/LogWriter.h"

#include "framework/gui/Dialogs.h"

namespace {

class EditPageEnds : public apptest::ThreeQsosTest {
protected:
    // The next QSO, typed as an operator types it: the call, Tab, the number, Return.
    void NextQsoIsStored() {
        const int before = Rows();
        Type("HB9QQQ");
        Press(Qt::Key_Tab);
        Type("22");
        Press(Qt::Key_Return);
        EXPECT_EQ(Rows(), before + 1) << "the next QSO is stored";
        EXPECT_EQ(NewestCall(), "HB9QQQ 20m");
        EXPECT_EQ(Focus(), w->Entry().EditCall);
    }
};

TEST_F(EditPageEnds, DeletingTheEditedQsoClosesThePageAndTheNextQsoIsStored) {
    // A row clicked, Ctrl+E, Return (Save: the page stays), another row, Ctrl+Meta+D, OK.
    ClickRow(1);
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    ASSERT_EQ(w->EditEditCall->Text(), "OK1AB");
    Press(Qt::Key_Return);
    ASSERT_EQ(w->PagePanel1->Value(), 1) << "Save keeps the page for an older QSO";
    ClickRow(2);
    ASSERT_EQ(w->EditEditCall->Text(), "DL1XYZ");
    fw::DialogScript::Push("OK");
    Press(Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(DBModul::DBase->SQLSelect("SELECT id FROM logbook WHERE callsign = 'DL1XYZ'").RecordCount(), 0);
    EXPECT_EQ(w->PagePanel1->Value(), 0) << "the page has nothing to show";
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    NextQsoIsStored();
}

TEST_F(EditPageEnds, DeletingFromTheEntryPageLeavesTheKeyboardInTheCallField) {
    ClickRow(0);
    fw::DialogScript::Push("OK");
    Press(Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    NextQsoIsStored();

    // Cancelled: nothing deleted, the keyboard in the call field just the same.
    ClickRow(1);
    fw::DialogScript::PushCancel();
    Press(Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    NextQsoIsStored();
}

// The QSO on the page is deleted elsewhere (another station of the team, through the log): the
// list no longer holds it, the page closes and gives the keyboard back.
TEST_F(EditPageEnds, TheEditedQsoGoneFromTheLogClosesThePage) {
    ClickRow(1);
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    ASSERT_EQ(Focus(), w->EditEditCall);
    const QString id = w->RecentRows().Cell(w->ListLog->ListIndex(), 0);
    ASSERT_EQ(w->LogWrites().Delete(id.toLongLong()).status, DBModul::RowWrite::Written);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    NextQsoIsStored();
}

} // namespace
