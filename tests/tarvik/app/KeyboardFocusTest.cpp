// The keyboard as the operator uses it in the main window, with the menu bar and a log open:
// the edit page takes what is typed after Ctrl+E and gives the keyboard back on Save or
// Cancel; a band or mode chosen in the entry line's popups (with the mouse or with keys) and a
// click on any control that takes no text leave the keyboard in the call field, so the next
// call and Return are logged.
#include "OperatorSupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <functional>

namespace {

class KeyboardFocus : public apptest::OperatorTest {
protected:
    // Opens a popup with a click and picks the item with another click in its list.
    static void ChooseWithMouse(fw::PopupMenu *popup, const QString &item) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->rect().center());
        QAbstractItemView *view = popup->view();
        ASSERT_TRUE(view->isVisible()) << "the list opens";
        const QModelIndex index = view->model()->index(popup->findText(item), 0);
        // A release within a double click's time of the opening click does not choose.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        const QPoint at(view->viewport()->width() / 2, view->visualRect(index).center().y());
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_FALSE(view->isVisible()) << "the list closes";
    }
    // Opens a popup with a click and picks an item with the arrow keys and Return.
    static void ChooseWithKeys(fw::PopupMenu *popup, int steps) {
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->rect().center());
        QAbstractItemView *view = popup->view();
        ASSERT_TRUE(view->isVisible());
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_FALSE(view->isVisible());
    }
};

TEST_F(KeyboardFocus, CtrlEGivesTheEditPageTheKeyboardAndSaveOrCancelGiveItBack) {
    LogByKeys("DL1XYZ", "5");
    ASSERT_EQ(NewestCall(), "DL1XYZ 20m");
    ASSERT_EQ(Focus(), w->Entry().EditCall);

    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(Focus(), w->EditEditCall) << "the edit page's call field takes what is typed";
    EXPECT_EQ(w->EditEditCall->Text(), "DL1XYZ");
    Press(Qt::Key_End);
    Type("P");
    EXPECT_EQ(w->EditEditCall->Text(), "DL1XYZP");
    EXPECT_EQ(w->Entry().EditCall->Text(), "") << "nothing goes into the hidden call field";

    Press(Qt::Key_Escape); // Cancel
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(NewestCall(), "DL1XYZ 20m") << "Cancel writes nothing";

    // Once more, and Return saves the newest QSO: the entry line comes back with the keyboard.
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(Focus(), w->EditEditCall);
    w->EditEditCall->selectAll();
    Type("DL1XYA");
    Press(Qt::Key_Return);
    EXPECT_EQ(NewestCall(), "DL1XYA 20m");
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    Type("OK1AB");
    EXPECT_EQ(w->Entry().EditCall->Text(), "OK1AB");
}

TEST_F(KeyboardFocus, CtrlEOnAnEmptyLogStillShowsWhereTheKeysGo) {
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(Focus(), w->EditEditCall);
    EXPECT_TRUE(w->EditEditCall->isVisible());
    Press(Qt::Key_Escape);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
}

// A view change of the recent list while the edit page is open (Log > Show all TRCVRs) keeps the
// QSO being edited and what has been typed into it.
TEST_F(KeyboardFocus, ShowAllTrcvrsWhileEditingKeepsTheEditedQso) {
    LogByKeys("DL1XYZ", "5");
    LogByKeys("OK1AB", "15");
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    w->ListLog->SetListIndex(1); // the older QSO
    ASSERT_EQ(w->EditEditCall->Text(), "DL1XYZ");
    Press(Qt::Key_End);
    Type("P");

    ASSERT_TRUE(fw::MenuBar::Instance().Choose("LogShowallop"));
    ASSERT_TRUE(w->MenuMark("LogShowallop"));
    EXPECT_EQ(w->EditEditCall->Text(), "DL1XYZP");
    EXPECT_TRUE(w->PushSave->Enabled());
    EXPECT_EQ(w->RecentRows().Cell(w->ListLog->ListIndex(), 2), "DL1XYZ");

    Press(Qt::Key_Return);
    EXPECT_EQ(NewestCall(), "OK1AB 20m");
    EXPECT_EQ(DBModul::DBase->SQLSelect("SELECT callsign FROM logbook WHERE id = 1").Field(0).StringValue(),
              "DL1XYZP");
}

// Ctrl+A in a field of the edit page selects the field's text (the menu's "Show all TRCVRs" stays
// the entry line's): retyped, a full masked field takes the new value, and Save stores it.
TEST_F(KeyboardFocus, CtrlAOnTheEditPageSelectsTheFieldsText) {
    LogByKeys("DL1XYZ", "5");
    const bool allBefore = w->MenuMark("LogShowallop");
    Press(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    struct Case {
        fw::TextField *tarvik::WinMain::*field;
        const char *typed, *column, *stored;
    };
    const Case cases[] = {
        {&tarvik::WinMain::EditEditDateTime, "2024-03-16 10:15:00", "datetime", "2024-03-16 10:15:00"},
        {&tarvik::WinMain::EditEditCall, "OK1AB", "callsign", "OK1AB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        fw::TextField *field = w->*c.field;
        field->SetFocus();
        Press(Qt::Key_End);
        Press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), field->text()) << "the whole value selected";
        Type(c.typed);
        EXPECT_EQ(field->Text(), c.stored);
    }
    EXPECT_EQ(w->MenuMark("LogShowallop"), allBefore) << "the view is as it was";
    Press(Qt::Key_Return);
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    for (const Case &c : cases)
        EXPECT_EQ(
            DBModul::DBase->SQLSelect(QString("SELECT %1 FROM logbook").arg(c.column)).Field(0).StringValue(),
            c.stored);
}

// A screen reader asking where the keyboard is hears the call field alone: the popups' choices
// are their lists' selected items, not focused ones.
TEST_F(KeyboardFocus, OnlyTheCallFieldIsFocusedForAScreenReader) {
    Type("K1AB");
    ASSERT_EQ(Focus(), w->Entry().EditCall);
    QStringList focused;
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *a, int depth) {
        if (!a || depth > 12)
            return;
        if (a->state().focused)
            focused << a->text(QAccessible::Name) + "/" + a->text(QAccessible::Value);
        for (int i = 0; i < a->childCount(); ++i)
            walk(a->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(w), 0);
    ASSERT_EQ(focused.size(), 1) << focused.join(", ").toStdString();
    EXPECT_TRUE(focused[0].endsWith("/K1AB")) << focused[0].toStdString();
    QAccessibleInterface *band = QAccessible::queryAccessibleInterface(w->Entry().PopBand);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text(QAccessible::Value), w->EntryBandText()) << "the choice stays readable";
}

// The next call and Return after a band or mode choice are logged on the band chosen.
TEST_F(KeyboardFocus, APopupChoiceGivesTheKeyboardBackToTheCallField) {
    ChooseWithMouse(w->Entry().PopBand, "15m");
    EXPECT_EQ(w->EntryBandText(), "15m");
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    const int before = Rows();
    LogByKeys("DL1ABC", "5");
    EXPECT_EQ(Rows(), before + 1);
    EXPECT_EQ(NewestCall(), "DL1ABC 15m");

    ChooseWithKeys(w->Entry().PopMode, 2); // CW -> SSB
    EXPECT_EQ(w->EntryModeText(), "SSB");
    EXPECT_EQ(Focus(), w->Entry().EditCall);

    // A popup that had the keyboard (reached with Tab) gives it back after a choice by key.
    w->Entry().PopBand->SetFocus();
    ASSERT_EQ(Focus(), w->Entry().PopBand);
    Press(Qt::Key_Down);
    EXPECT_EQ(w->EntryBandText(), "12m");
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    Type("K1AB");
    EXPECT_EQ(w->Entry().EditCall->Text(), "K1AB");
}

// Every control of the main window that takes no text: a click leaves the keyboard in the
// call field (or in the exchange field that had it), and the letters typed next arrive there.
TEST_F(KeyboardFocus, ClicksOnControlsThatTakeNoTextLeaveTheKeyboardWhereItWas) {
    LogByKeys("DL1XYZ", "5");
    w->ToggleMacroButtons();
    const std::vector<std::pair<QString, QWidget *>> targets = {
        {"band statistics button", w->BevelStat(1)},
        {"message button", w->BevelSendMacro(7)},
        {"recent QSO list", w->ListLog->viewport()},
        {"worked-before grid", w->Entry().ListPrevQSO->viewport()},
        {"statistics list", w->ListStatistc->viewport()},
        {"partial-call box", w->Entry().EditMaster->viewport()},
        {"direction picture", w->Entry().CanDir},
        {"own call label", w->StaticMyCall},
        {"status line", w->Entry().StaticStatus},
        {"the window's background", w},
    };
    QString typed;
    for (const auto &[what, target] : targets) {
        ASSERT_TRUE(target->isVisible()) << what.toStdString();
        const QPoint at = target == w ? QPoint(w->width() - 4, w->height() - 4) : target->rect().center();
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        EXPECT_EQ(Focus(), w->Entry().EditCall) << what.toStdString();
        Type("A");
        typed += "A";
        EXPECT_EQ(w->Entry().EditCall->Text(), typed) << what.toStdString();
    }
    // The sent serial number of the WPX entry line only shows text.
    w->SetContestLayout(6);
    ASSERT_TRUE(w->Entry().EditNumTX->isVisible() && w->Entry().EditNumTX->ReadOnly());
    QTest::mouseClick(w->Entry().EditNumTX, Qt::LeftButton);
    EXPECT_EQ(Focus(), w->Entry().EditCall);

    // A list that has the keyboard (the recent-QSO list after an edit is saved) hands what is
    // typed to the call field.
    w->ListLog->SetFocus();
    Type("DL");
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    EXPECT_TRUE(w->Entry().EditCall->Text().endsWith("DL")) << w->Entry().EditCall->Text().toStdString();

    // In the middle of an exchange the exchange field keeps the keyboard.
    w->Entry().EditNumRX->SetFocus();
    QTest::mouseClick(w->ListLog->viewport(), Qt::LeftButton, {}, w->ListLog->viewport()->rect().center());
    EXPECT_EQ(Focus(), w->Entry().EditNumRX);
}

// Up in the call field hands the keyboard to the received-call list only where the operator
// sees that list; below the entry window's edge it takes nothing, and the keys typed next stay
// in the call field.
TEST_F(KeyboardFocus, UpArrowNeverGivesTheKeyboardToAListOutOfSight) {
    ASSERT_EQ(w->EntryModeText(), "CW");
    ASSERT_TRUE(w->ListRTTYCall->visibleRegion().isEmpty()) << "the list lies outside the window in CW";
    Type("DL1");
    Press(Qt::Key_Up);
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    Type("AB");
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1AB");

    // In RTTY, with the receive panel shown, Up goes to the list.
    w->Entry().PopMode->SetListIndex(w->Entry().PopMode->findText("RTTY"));
    ASSERT_EQ(w->EntryModeText(), "RTTY");
    w->SetPanelLayout(false, true);
    QCoreApplication::processEvents();
    Activate();
    ASSERT_FALSE(w->ListRTTYCall->visibleRegion().isEmpty());
    Press(Qt::Key_Up);
    EXPECT_EQ(Focus(), w->ListRTTYCall);
}

} // namespace
