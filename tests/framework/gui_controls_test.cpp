/*
 * Drives the framework's controls from code and with simulated keys, and checks their values,
 * their events and what they draw. The usual pattern is a window on the stack, controls declared
 * after it so that they are destroyed first, and a closure on an event that counts or logs its
 * calls. Some checks go through Qt itself: key events, the accessibility interface, the text
 * document and rendered pixels. Key states, the beep count and the shared window instance outlive
 * a single test, so tests compare with an earlier value, clear the state first or put it back.
 */
#include "framework/gui/Accessible.h"
#include "framework/gui/Framework.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextDocument>
#include <QValidator>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(GuiTextField, TextChangeRunsNestedInsideTheWrite) {
    fw::Window w;
    fw::TextField f(&w, 10, 10, 100, 22);
    std::vector<QString> log;
    bool inside = false;
    // The handler reads the field while SetText is still running, so the new text must be stored
    // before the event is raised.
    f.TextChange = [&] {
        log.push_back(f.Text());
        inside = true;
    };
    f.SetText("DL1ABC");
    EXPECT_TRUE(inside); // already ran when SetText returned
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "DL1ABC");
    f.SetText("DL1ABC"); // unchanged: no event
    EXPECT_EQ(log.size(), 1u);
    // Clearing the field is a change like any other: the text goes from "DL1ABC" to empty and the
    // second event comes.
    f.SetText("");
    EXPECT_EQ(log.size(), 2u);
}

TEST(GuiTextField, MasksAndLimitsFilterTyping) {
    struct Case {
        QString mask;
        int limit;
        bool upper;
        QString typed;
        QString expected;
    };
    // The > sign turns typing into capitals, and the places after it set the length: six & signs
    // cut "dl1abcde" to "DL1ABC". A 9 takes digits alone, so "1a2b3c4" loses its letters and stops
    // at the third place with "123", while # takes a minus sign too. A limit of 0 means no limit,
    // and a mask without places sets no length either.
    const Case cases[] = {
        {">&&&&&&", 0, false, "dl1abc", "DL1ABC"},
        {">&&&&&&", 0, false, "dl1abcde", "DL1ABC"}, // six places
        {"999", 0, false, "1a2b3c4", "123"},
        {"###", 0, false, "-12x", "-12"},
        {"", 3, false, "abcdef", "abc"},
        {"", 0, true, "pa0abc", "PA0ABC"},
        {">", 0, false, "no places limit nothing", "NO PLACES LIMIT NOTHING"},
        {"", 0, false, "as typed", "as typed"},
    };
    for (const Case &c : cases) {
        fw::Window w;
        fw::TextField f(&w, 0, 0, 100, 22);
        f.SetMask(c.mask);
        f.SetLimitText(c.limit);
        f.SetUpperCase(c.upper);
        f.TypeText(c.typed);
        EXPECT_EQ(f.Text(), c.expected)
            << "mask '" << c.mask.toStdString() << "' typed " << c.typed.toStdString();
    }
}

TEST(GuiTextField, CodeMayStoreTextTheMaskWouldRefuse) {
    fw::Window w;
    fw::TextField f(&w, 0, 0, 100, 22);
    f.SetMask("999");
    f.SetText("abcd");
    EXPECT_EQ(f.Text(), "abcd");
    // Texts set by code, and the mask and limit set again, leave the field one validator
    // (a field set with every QSO must not gather them), and typing is still filtered.
    for (int i = 0; i < 50; ++i) {
        f.SetText(QString::number(i));
        f.SetMask("999");
        f.SetLimitText(3);
    }
    EXPECT_EQ(f.findChildren<QValidator *>().size(), 1);
    f.SetText("");
    // The mask still works after all the writes: the letter is refused, 1, 2 and 3 fill the three
    // places and the 4 finds none left.
    f.TypeText("12a34");
    EXPECT_EQ(f.Text(), "123");
}

TEST(GuiTextField, KeyDownCanSwallowAKey) {
    fw::Window w;
    fw::TextField f(&w, 0, 0, 100, 22);
    // Returning true tells the field that the key has been dealt with, so it never reaches the
    // text; false lets it through.
    f.KeyDown = [](const fw::Key &k) { return k.Char() == 'x'; };
    f.TypeText("axb");
    EXPECT_EQ(f.Text(), "ab");
}

// Which keys a focused field keeps from the shortcuts is what a plain QLineEdit decides.
TEST(GuiTextField, KeepsKeysFromShortcutsAsALineEditDoes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},         {Qt::Key_A, Qt::ShiftModifier, "A"},
        {Qt::Key_Space, Qt::NoModifier, " "},     {Qt::Key_Slash, Qt::NoModifier, "/"},
        {Qt::Key_5, Qt::KeypadModifier, "5"},     {Qt::Key_Question, Qt::ShiftModifier, "?"},
        {Qt::Key_C, Qt::ControlModifier, "\x03"}, {Qt::Key_V, Qt::ControlModifier, "\x16"},
        {Qt::Key_A, Qt::AltModifier, "a"},        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, ""},
        {Qt::Key_Left, Qt::NoModifier, ""},       {Qt::Key_Left, Qt::ControlModifier, ""},
        {Qt::Key_Home, Qt::ShiftModifier, ""},    {Qt::Key_Backspace, Qt::NoModifier, ""},
        {Qt::Key_Delete, Qt::NoModifier, ""},     {Qt::Key_Insert, Qt::ShiftModifier, ""},
        {Qt::Key_Escape, Qt::NoModifier, ""},     {Qt::Key_F5, Qt::NoModifier, ""},
        {Qt::Key_Return, Qt::NoModifier, "\r"},
    };
    for (const bool readOnly : {false, true}) {
        fw::Window w;
        fw::TextField field(&w, 0, 0, 100, 22);
        // A real line edit serves as the reference instead of a table of expected answers, so the
        // test follows whatever the Qt in use decides.
        QLineEdit plain;
        field.SetReadOnly(readOnly);
        plain.setReadOnly(readOnly);
        for (const Case &c : cases) {
            // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts; a
            // widget that accepts it gets the key as ordinary input. Each widget has its own
            // event, so that one answer cannot colour the other.
            QKeyEvent forField(QEvent::ShortcutOverride, c.key, c.mods, c.text);
            QKeyEvent forPlain(QEvent::ShortcutOverride, c.key, c.mods, c.text);
            // A new event counts as accepted. Without this, a widget that leaves the key alone
            // would look as if it had claimed it.
            forField.ignore();
            forPlain.ignore();
            QCoreApplication::sendEvent(&field, &forField);
            QCoreApplication::sendEvent(&plain, &forPlain);
            EXPECT_EQ(forField.isAccepted(), forPlain.isAccepted())
                << "key " << c.key << " modifiers " << c.mods.toInt() << (readOnly ? " read-only" : "");
        }
    }
}

TEST(GuiPopupMenu, ChangeOnlyWhenTheIndexChanges) {
    fw::Window w;
    fw::PopupMenu p(&w, 0, 0, 100, 22);
    int changes = 0;
    p.Change = [&] { ++changes; };
    p.AddRows({"160", "80", "40"});
    EXPECT_EQ(p.ListIndex(), -1); // adding rows chooses none
    EXPECT_EQ(changes, 0);
    p.SetListIndex(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.Text(), "80");
    p.SetListIndex(1);
    EXPECT_EQ(changes, 1);
    // The choice belongs to the item and not to the number: "80" moves from row 1 to row 2, its
    // text stays, and no Change is raised.
    p.InsertRow(0, "320"); // the same item stays chosen
    EXPECT_EQ(p.Text(), "80");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(p.SelectText("40"));
    EXPECT_EQ(changes, 2);
    // Losing the chosen item is a change of the choice, here from "40" to none, so it is reported
    // once.
    p.DeleteAllRows();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(p.ListIndex(), -1);
    p.DeleteAllRows(); // nothing chosen: no Change
    EXPECT_EQ(changes, 3);
}

TEST(GuiPopupMenu, RemovingTheChosenRowClearsTheChoice) {
    fw::Window w;
    fw::PopupMenu p(&w, 0, 0, 100, 22);
    p.AddRows({"a", "b", "c"});
    p.SetListIndex(2);
    int changes = 0;
    p.Change = [&] { ++changes; };
    // With "c" chosen at row 2, removing a row before it just shifts the index to 1, silently.
    // Removing row 1 then takes "c" itself away, which clears the choice and raises the one
    // Change.
    p.RemoveRow(0);
    EXPECT_EQ(p.ListIndex(), 1);
    EXPECT_EQ(p.Text(), "c");
    EXPECT_EQ(changes, 0);
    p.RemoveRow(1);
    EXPECT_EQ(p.ListIndex(), -1);
    EXPECT_EQ(changes, 1);
    // "b" is the single row left, so 0 is the one valid row here.
    p.SetRowTag(0, 42);
    EXPECT_EQ(p.RowTag(0).toInt(), 42);
}

// A screen reader hears a popup by its label (or the name it is given) and its choice as its
// value and its text; an editable popup's value is what its field holds; the list opens on its
// action.
TEST(GuiPopupMenu, IsHeardByItsLabelWithItsChoiceAsValue) {
    fw::Window w;
    fw::Label label(&w, 0, 0, 50, 20, "Band:");
    fw::PopupMenu p(&w, 60, 0, 100, 22), named(&w, 60, 30, 100, 22), typed(&w, 60, 60, 100, 22);
    for (fw::PopupMenu *popup : {&p, &named, &typed}) {
        popup->AddRows({"160m", "80m"});
        popup->SetListIndex(1);
    }
    fw::LabelFor(&label, &p);
    named.setAccessibleName("Mode");
    // This popup keeps row 1 chosen but shows a typed text. The two differ on purpose, so that the
    // value heard can be told from the chosen row.
    typed.setEditable(true);
    typed.lineEdit()->setText("/dev/ttyUSB0");
    const struct {
        fw::PopupMenu *popup;
        const char *name, *value;
    } cases[] = {{&p, "Band:", "80m"}, {&named, "Mode", "80m"}, {&typed, "", "/dev/ttyUSB0"}};
    for (const auto &c : cases) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.popup);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::ComboBox);
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        EXPECT_EQ(a->text(QAccessible::Value), c.value);
        QAccessibleTextInterface *text = a->textInterface();
        ASSERT_NE(text, nullptr) << "the choice is read as text";
        // The end -1 asks for everything up to the end of the text.
        EXPECT_EQ(text->text(0, -1), c.value);
        EXPECT_EQ(text->characterCount(), int(strlen(c.value)));
        // The end offset is not included: 1 to 3 of "80m" is "0m", the same as two characters from
        // position 1.
        EXPECT_EQ(text->text(1, 3), QString(c.value).mid(1, 2));
        // The list is the first child of each popup; an editable one has its edit field as a
        // second child, which is the child(1) read further down.
        EXPECT_EQ(a->childCount(), c.popup == &typed ? 2 : 1);
        EXPECT_EQ(a->child(0)->object(), c.popup->view());
        EXPECT_EQ(a->indexOfChild(a->child(0)), 0);
    }
    // The popup's name must not be a copy taken when LabelFor was called, or it would keep the old
    // wording after the label changes.
    label.SetText("Band");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&p)->text(QAccessible::Name), "Band")
        << "follows the label";
    // An editable popup's field is heard by the popup's name.
    fw::Label portLabel(&w, 0, 60, 50, 20, "Port:");
    // Up to here this popup had neither a label nor a name, which is why its case above expects an
    // empty one.
    fw::LabelFor(&portLabel, &typed);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(typed.lineEdit())->text(QAccessible::Name), "Port:");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&typed)->child(1)->text(QAccessible::Name), "Port:");
    w.Show();
    QAccessible::queryAccessibleInterface(&p)->actionInterface()->doAction(
        QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(p.view()->isVisible());
    p.hidePopup();
}

// Whichever way the choice changes (from code, by the operator's keys, by Qt itself), the
// popup's list has the choice as its one selected item and its text follows; no choice, nothing
// selected. (What a reader hears of the change is checked over AT-SPI.)
TEST(GuiPopupMenu, ItsListSelectsTheChoiceAndItsTextFollows) {
    fw::Window w;
    fw::PopupMenu p(&w, 0, 0, 100, 22);
    p.AddRows({"CW", "RTTY", "SSB"});
    p.SetListIndex(0);
    w.Show();
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&p);
    ASSERT_NE(a, nullptr);
    QAccessibleTableInterface *list = a->child(0)->tableInterface();
    ASSERT_NE(list, nullptr);
    // The steps build on each other, so their order matters. Starting at row 0, code chooses 2,
    // the Up key goes to 1, and setCurrentIndex, which does not pass through SetListIndex, goes to
    // 0. "FM" put in front then moves "CW" to row 1, and emptying the list leaves -1.
    const struct {
        const char *how;
        std::function<void()> change;
        int row;
    } ways[] = {
        {"from code", [&] { p.SetListIndex(2); }, 2},
        {"by the operator's key", [&] { QTest::keyClick(&p, Qt::Key_Up); }, 1},
        {"by Qt itself", [&] { p.setCurrentIndex(0); }, 0},
        {"an item put before it", [&] { p.InsertRow(0, "FM"); }, 1},
        {"no choice left", [&] { p.DeleteAllRows(); }, -1},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        way.change();
        EXPECT_EQ(p.ListIndex(), way.row);
        const QList<int> selected = list->selectedRows();
        EXPECT_EQ(selected, way.row < 0 ? QList<int>() : QList<int>{way.row});
        EXPECT_EQ(a->textInterface()->text(0, -1), p.Text());
    }
}

TEST(GuiCheckBox, ActionOnChangeFromCode) {
    fw::Window w;
    fw::CheckBox c(&w, 0, 0, 100, 20, "Download at program start");
    int actions = 0;
    c.Action = [&] { ++actions; };
    c.SetValue(true);
    c.SetValue(true);
    c.SetValue(false);
    // Three calls make two changes: setting true a second time raises no Action.
    EXPECT_EQ(actions, 2);
}

TEST(GuiRadioButton, SiblingsExcludeEachOther) {
    fw::Window w;
    fw::RadioButton a(&w, 0, 0, 80, 20, "A"), b(&w, 0, 20, 80, 20, "B");
    a.SetValue(true);
    b.SetValue(true);
    // Nothing but the common parent links the two buttons; setting one clears the other without
    // any code for it here.
    EXPECT_FALSE(a.Value());
    EXPECT_TRUE(b.Value());
}

class OrderWindow : public fw::Window {
public:
    // The closures and the window share one log, so the order of the entries is the order of the
    // events. The log is held by reference and must outlive the window.
    explicit OrderWindow(std::vector<QString> &log) : log_(log) {
        first = new fw::Label(this, 0, 0, 50, 20, "first");
        second = new fw::PushButton(this, 0, 30, 50, 20, "second");
        first->Open = [this] { log_.push_back("first"); };
        second->Open = [this] { log_.push_back("second"); };
    }
    void Event_Open() override { log_.push_back("window"); }
    fw::Label *first;
    fw::PushButton *second;

private:
    std::vector<QString> &log_;
};

TEST(GuiWindow, OpenGoesToControlsInCreationOrderThenTheWindow) {
    std::vector<QString> log;
    OrderWindow w(log);
    w.RaiseOpen();
    w.RaiseOpen(); // once only
    // The window comes last, so its own open code can rely on its controls having had theirs.
    EXPECT_EQ(log, (std::vector<QString>{"first", "second", "window"}));
}

class Closable : public fw::Window {
public:
    bool refuse = false;
    int closes = 0;
    // The answer is "keep open", not "may close": true stops the closing before Event_Close runs.
    bool Event_CancelClose(bool) override { return refuse; }
    void Event_Close() override { ++closes; }
};

TEST(GuiWindow, CancelCloseKeepsTheWindowOpen) {
    Closable w;
    w.Show();
    w.refuse = true;
    // Close returns whether the window is closed. A refusal therefore gives false, and a call on a
    // window already closed gives true without a second Event_Close.
    EXPECT_FALSE(w.Close());
    EXPECT_FALSE(w.IsClosed());
    EXPECT_TRUE(w.Visible());
    w.refuse = false;
    EXPECT_TRUE(w.Close());
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(w.closes, 1);
    EXPECT_TRUE(w.Close()); // a second Close does nothing
    EXPECT_EQ(w.closes, 1);
}

class Single : public fw::Window {
public:
    // Counts the windows ever made and never goes down, so a rise from 1 to 2 proves that a new
    // one was built after the close.
    static int made;
    Single() { ++made; }
};
int Single::made = 0;

TEST(GuiWindow, GlobalInstanceIsMadeOnFirstUseAndGoneAfterClose) {
    // This must stand before the first Instance call: it shows that looking for the window does
    // not create it.
    EXPECT_EQ(fw::InstanceIfOpen<Single>(), nullptr);
    Single &a = fw::Instance<Single>();
    Single &b = fw::Instance<Single>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(Single::made, 1);
    // Instance opens the window as well; the test itself has called neither Show nor RaiseOpen.
    EXPECT_TRUE(a.IsOpened());
    a.Close();
    // The closed window is out of the lookup at once, though the object lives until events are
    // processed. After the DoEvents below, a and b refer to a deleted window and must not be used.
    EXPECT_EQ(fw::InstanceIfOpen<Single>(), nullptr);
    fw::DoEvents(); // the closed one is deleted
    fw::Instance<Single>();
    EXPECT_EQ(Single::made, 2);
    fw::Instance<Single>().Close();
    fw::DoEvents();
}

TEST(GuiWindow, ControlsUseWindowCoordinatesOnPagesAndBelowTheMenuBar) {
    fw::Window w;
    w.SetBounds(50, 50, 400, 300);
    fw::TabPanel tabs(&w, 10, 20, 380, 260, {"DXCC", "Prefix", "Calls"});
    // The button's parent is the page, yet its position counts from the window: with the panel at
    // 10, 20 it still reads back 40, 100 as given, not shifted by the panel's place.
    fw::PushButton onPage(tabs.Page(1), 40, 100, 80, 22, "Save");
    EXPECT_EQ(onPage.Left(), 40);
    EXPECT_EQ(onPage.Top(), 100);
    EXPECT_EQ(tabs.Top(), 20);
    onPage.SetLeft(60);
    EXPECT_EQ(onPage.Left(), 60);
    EXPECT_EQ(w.Height(), 300);
}

TEST(GuiTabPanel, ChangeFromCodeShowsThePage) {
    fw::Window w;
    fw::TabPanel tabs(&w, 0, 0, 300, 200, {"A", "B"});
    fw::Label onB(tabs.Page(1), 10, 40, 50, 20, "b");
    w.Show();
    int changes = 0;
    tabs.Change = [&] { ++changes; };
    // isVisible is Qt's answer and needs the parents to be showing too, while Visible is the
    // control's own setting. A control on a page at the back is thus not visible to Qt though its
    // own setting is still on.
    EXPECT_FALSE(onB.isVisible());
    tabs.SetValue(1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(onB.isVisible());
    EXPECT_TRUE(onB.Visible());
    tabs.SetValue(1);
    EXPECT_EQ(changes, 1);
    tabs.SetValue(0);
    EXPECT_FALSE(onB.isVisible());
    EXPECT_TRUE(onB.Visible()); // its own visibility is kept
    w.Close();
}

TEST(GuiPushButton, DefaultAndCancelButtonsTakeReturnAndEscape) {
    fw::Window w(fw::Window::Frame::Modal);
    fw::PushButton ok(&w, 0, 0, 80, 22, "OK"), cancel(&w, 100, 0, 80, 22, "Cancel");
    ok.SetDefault(true);
    cancel.SetCancel(true);
    int oks = 0, cancels = 0;
    ok.Action = [&] { ++oks; };
    cancel.Action = [&] { ++cancels; };
    // The keys are given to the window and not to a button, so it is the window that has to find
    // the default and the cancel button.
    w.SimulateKey(fw::Key{Qt::Key_Return, "\r", Qt::NoModifier});
    w.SimulateKey(fw::Key{Qt::Key_Escape, "", Qt::NoModifier});
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(cancels, 1);
    ok.SetEnabled(false);
    // Push acts like a click and respects the disabled state, so the count stays at 1.
    ok.Push();
    EXPECT_EQ(oks, 1); // a disabled button does nothing
}

TEST(GuiTextArea, StyledRunsKeepColourWeightAndSize) {
    fw::Window w;
    fw::TextArea t(&w, 0, 0, 200, 100);
    int changes = 0;
    t.TextChange = [&] { ++changes; };
    t.AppendStyled("CQ ", Qt::red, true, 14);
    // No weight or size is given here; the bold of the text before must not carry over to this
    // run.
    t.AppendStyled("DL1ABC", Qt::blue);
    auto runs = t.StyledRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "CQ ");
    EXPECT_EQ(runs[0].color, QColor(Qt::red));
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].size, 14);
    EXPECT_EQ(runs[1].color, QColor(Qt::blue));
    EXPECT_FALSE(runs[1].bold);
    EXPECT_EQ(t.Text(), "CQ DL1ABC");
    EXPECT_EQ(changes, 2);
    t.SetSelStart(0);
    t.SetSelLength(2);
    t.SetSelTextColor(Qt::green); // formatting only: no TextChange
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(t.SelText(), "CQ");
}

// Setting runs replaces the text as clearing it and appending each would, in one change, and
// shows the new text from its start with the cursor there, whatever the area held and showed.
TEST(GuiTextArea, StyledRunsSetAtOnce) {
    // The list holds the awkward cases: an empty run, which must add nothing, a run with its own
    // weight and size between plain ones, and a run that begins with a line break.
    const std::vector<fw::TextArea::Run> runs = {
        {"K1AB ", Qt::red}, {"", Qt::green}, {"DL1ABC ", Qt::black, true, 14}, {"\nJA1XYZ", Qt::blue}};
    // Each start leaves something that could leak into the new text: a colour at the cursor, a
    // selection, a large bold font, an alignment or a scroll position.
    const struct {
        const char *before;
        std::function<void(fw::TextArea &)> fill;
    } cases[] = {
        {"empty", [](fw::TextArea &) {}},
        {"two lines, a word selected and coloured",
         [](fw::TextArea &t) {
             t.SetText("old text\nof two lines");
             t.SetSelStart(5);
             t.SetSelLength(4);
             t.SetSelTextColor(Qt::green);
         }},
        {"other runs, cursor at the start",
         [](fw::TextArea &t) {
             t.SetStyledRuns({{"W1AW ", Qt::darkGreen, true, 18}, {"\n\n", Qt::black}});
         }},
        {"centred, cursor at the end",
         [](fw::TextArea &t) {
             t.SetText("centred");
             t.SetAlignment(fw::AlignCenter);
             t.SetSelStart(7);
         }},
        {"scrolled down, cursor at the start",
         [](fw::TextArea &t) {
             t.SetStyledRuns({{QString("DL1ABC\n").repeated(40), Qt::black}});
             t.ScrollToEnd();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        fw::Window w;
        w.SetBounds(0, 0, 420, 120);
        fw::TextArea t(&w, 0, 0, 200, 100);
        // The reference: an empty area of the same size, filled run by run. The sizes must match
        // for the two pictures to be compared.
        fw::TextArea appended(&w, 210, 0, 200, 100);
        for (fw::TextArea *a : {&t, &appended})
            a->setFocusPolicy(Qt::NoFocus); // no cursor drawn
        w.Show();
        c.fill(t);
        // Lets the layout and painting of the old content finish, so that the replacement starts
        // from an area that has really been shown. The handler is set after this, so the filling
        // is not counted.
        QApplication::processEvents();
        int changes = 0;
        t.TextChange = [&] { ++changes; };
        t.SetStyledRuns(runs);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(t.Text(), "K1AB DL1ABC \nJA1XYZ");
        for (const fw::TextArea::Run &r : runs)
            appended.AppendStyled(r.text, r.color, r.bold, r.size);
        EXPECT_EQ(t.StyledRuns(), appended.StyledRuns()); // texts, colours, weights, sizes
        EXPECT_EQ(t.SelStart(), 0);
        EXPECT_EQ(t.SelLength(), 0);
        EXPECT_EQ(t.ScrollPosition(), 0);
        EXPECT_FALSE(t.document()->isUndoAvailable());
        QApplication::processEvents();
        // The runs compared above carry text, colour, weight and size but no alignment; centring
        // left from the old text would show in the pixels alone.
        EXPECT_TRUE(t.viewport()->grab().toImage() == appended.viewport()->grab().toImage());
    }
}

// What code writes keeps no undo history, so an area that code appends to and cuts back
// holds only its text; what the operator types stays undoable until code writes.
TEST(GuiTextArea, CodeChangesKeepNoUndoHistory) {
    const struct {
        const char *what;
        std::function<void(fw::TextArea &)> change;
    } cases[] = {
        {"AppendText", [](fw::TextArea &t) { t.AppendText("RYRY "); }},
        {"AppendStyled", [](fw::TextArea &t) { t.AppendStyled("CQ ", Qt::red, true, 14); }},
        {"SetSelText", [](fw::TextArea &t) { t.SetSelText("DE "); }},
        {"SetSelTextColor", [](fw::TextArea &t) { t.SetSelTextColor(Qt::green); }},
        {"SetSelBold", [](fw::TextArea &t) { t.SetSelBold(true); }},
        {"SetSelTextSize", [](fw::TextArea &t) { t.SetSelTextSize(18); }},
        {"SetAlignment", [](fw::TextArea &t) { t.SetAlignment(fw::AlignCenter); }},
        {"SetText", [](fw::TextArea &t) { t.SetText("new"); }},
    };
    for (const auto &c : cases) {
        fw::Window w;
        fw::TextArea t(&w, 0, 0, 200, 100);
        t.SetText("CQ TEST");
        // Positions 3 to 6 are the word "TEST", so the changes that work on a selection have
        // something to act on.
        t.SetSelStart(3);
        t.SetSelLength(4);
        c.change(t);
        EXPECT_FALSE(t.document()->isUndoAvailable()) << c.what;
        // Typing is undoable, up to the next change made by code.
        t.SetSelStart(0);
        t.TypeText("K");
        EXPECT_TRUE(t.document()->isUndoAvailable()) << c.what;
        // The same change runs a second time because now there is a history to drop: the K just
        // typed. The first run shows merely that the change adds none.
        c.change(t);
        EXPECT_FALSE(t.document()->isUndoAvailable()) << c.what;
        // The history is emptied, not switched off; with recording off the operator could not undo
        // what he types next.
        EXPECT_TRUE(t.document()->isUndoRedoEnabled()) << c.what;
    }
    // A flood appended, coloured and cut back to its last 1,000 characters.
    fw::Window w;
    fw::TextArea t(&w, 0, 0, 200, 100);
    const QString block = QString(9999, 'R') + "\n";
    // Each round adds 10,000 characters, 9,999 letters and a line break, and colours five of them
    // so that a format change is part of it too. Everything but the last 1,000 is then selected
    // and replaced by nothing, so the text never grows past 11,000 although a million characters
    // pass through.
    for (int i = 0; i < 100; ++i) {
        t.AppendStyled(block, QColor(230, 230, 40));
        t.SetSelStart(5);
        t.SetSelLength(5);
        t.SetSelTextColor(Qt::red);
        t.SetSelStart(0);
        t.SetSelLength(static_cast<int>(t.Text().size()) - 1000);
        t.SetSelText({});
    }
    EXPECT_EQ(t.Text().size(), 1000);
    EXPECT_EQ(t.document()->availableUndoSteps(), 0);
}

TEST(GuiTextArea, MaskUpperCasesAndLimitsTyping) {
    fw::Window w;
    fw::TextArea t(&w, 0, 0, 200, 100);
    t.SetMask(">&&&&");
    t.TypeText("ab, cd");
    // The & places take any of these characters, so the comma and the space use up two of the
    // four, and "c" and "d" find no place.
    EXPECT_EQ(t.Text(), "AB, ");
}

TEST(GuiCanvas, PaintDrawsThroughGraphics) {
    fw::Window w;
    fw::Canvas c(&w, 0, 0, 40, 30);
    c.Paint = [](fw::Graphics &g) {
        g.SetForeColor(fw::RGB(255, 0, 0));
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    // Render runs the Paint closure into a picture, so the drawing can be checked without showing
    // the window.
    fw::Picture p = c.Render();
    ASSERT_EQ(p.Width(), 40);
    EXPECT_EQ(QColor(p.Image().pixel(20, 15)), QColor(255, 0, 0));
}

TEST(GuiPicture, HasItsOwnGraphics) {
    fw::Picture p(20, 10);
    p.Graphics().SetForeColor(Qt::blue);
    // Fills the left half alone, x from 0 to 9. The pixel at 5 is therefore blue, and the one at
    // 15 shows that a new picture starts out white.
    p.Graphics().FillRect(0, 0, 10, 10);
    EXPECT_GT(p.Graphics().StringWidth("DL1ABC"), 0);
    EXPECT_EQ(QColor(p.Image().pixel(5, 5)), QColor(Qt::blue));
    EXPECT_EQ(QColor(p.Image().pixel(15, 5)), QColor(Qt::white));
}

TEST(GuiEvents, TicksCountSixtiethsAndBeepsAreCounted) {
    auto t0 = fw::Ticks();
    // 40 milliseconds are 2.4 sixtieths of a second, so at least two whole ticks must have passed;
    // a slow machine can just add more.
    fw::DoEvents(40);
    EXPECT_GE(fw::Ticks() - t0, 2);
    // The counter runs on through the whole process, so the test looks at the difference and not
    // at a fixed number.
    int b = fw::BeepCount();
    fw::Beep();
    EXPECT_EQ(fw::BeepCount(), b + 1);
    fw::Keyboard::SimulateDown(Qt::Key_F1, true);
    EXPECT_TRUE(fw::Keyboard::AsyncKeyDown(Qt::Key_F1));
    // Besides checking the release, this leaves the key up for the tests that follow.
    fw::Keyboard::SimulateDown(Qt::Key_F1, false);
    EXPECT_FALSE(fw::Keyboard::AsyncKeyDown(Qt::Key_F1));
}

TEST(GuiEvents, TheKeyTrackerBelongsToTheApplication) {
    fw::InstallKeyTracker();
    fw::InstallKeyTracker();
    // Owned by the application object (freed with it), and only one of it.
    const auto trackers = qApp->findChildren<QObject *>("fwKeyTracker", Qt::FindDirectChildrenOnly);
    EXPECT_EQ(trackers.size(), 1);
    // It tracks real key events.
    fw::Window w;
    fw::TextField f(&w, 0, 0, 100, 22);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // The event goes to the field and not to the tracker, which has to notice it on its way there.
    QCoreApplication::sendEvent(&f, &press);
    EXPECT_TRUE(fw::Keyboard::AsyncKeyDown(Qt::Key_F2));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &release);
    EXPECT_FALSE(fw::Keyboard::AsyncKeyDown(Qt::Key_F2));
}

TEST(GuiEvents, EscapeReportsUserCancelledOnce) {
    fw::Window w;
    fw::TextField f(&w, 0, 0, 100, 22);
    fw::UserCancelled(); // forget earlier tests' keys
    EXPECT_FALSE(fw::UserCancelled());
    f.SimulateKey(Qt::Key_Escape);
    // Reading the answer clears it, so one Escape yields true once; code that polls this must act
    // on the first true.
    EXPECT_TRUE(fw::UserCancelled());
    EXPECT_FALSE(fw::UserCancelled());
}

} // namespace

// A text too long for its box keeps what matters: a path loses its folders before its last
// name, then its start, so that the end of the name (a device's serial number and port) shows;
// then the text loses whole words from its end, never a part of a word in its middle; a text
// that fits stays.
TEST(GuiFitText, LeavesOutTheFoldersOfAPathFirst) {
    // Stands in for measuring with a font: a text fits when it has at most n characters, so the
    // cases can be counted by hand.
    const auto upTo = [](int n) { return [n](const QString &t) { return t.size() <= n; }; };
    // This has 64 characters. Room 60 is met by putting one ellipsis for "/by-id", which leaves
    // 59; dropping "/serial" too gives 52 for room 53. At room 45 the shortened name fills the
    // room exactly, which still counts as fitting. At 30 the path cannot be kept, and the cut
    // falls after "lost", with the colon gone as well.
    const QString lost = "TRCVR port lost: /dev/serial/by-id/usb-FTDI-if00: device hung up";
    const struct {
        const char *what;
        QString text;
        int room;
        QString want;
    } cases[] = {
        {"fits", "599 OK", 10, "599 OK"},
        {"the last folder goes", lost, 60, "TRCVR port lost: /dev/serial…/usb-FTDI-if00: device hung up"},
        {"then the ones before it", lost, 53, "TRCVR port lost: /dev…/usb-FTDI-if00: device hung up"},
        {"all folders", lost, 50, "TRCVR port lost: /…/usb-FTDI-if00: device hung up"},
        {"then the path's start", lost, 45, "TRCVR port lost: …b-FTDI-if00: device hung up"},
        {"then words from the end", lost, 30, "TRCVR port lost…"},
        {"no path: whole words", "The modem program does not answer", 20, "The modem program…"},
        {"one word too long: its start", "Unterhaltungselektronik", 10, "Unterhalt…"},
        {"12 QSOs: the reason first", "log1.rsd is locked by another program: 12 QSOs wait", 40,
         "log1.rsd is locked by another program…"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::FitText(c.text, upTo(c.room)), c.want) << c.what;
}

// Outside text in a label, a status line too narrow for it, a control's help tag and a list
// cell's shows as the operator reads it: plain text with its control characters escaped, the
// help tag drawn by Qt as that text however much it looks like markup.
TEST(GuiLabel, OutsideTextShowsAsPlainTextAndSoDoesItsHelpTag) {
    // The text mixes markup, an escape character and U+202E, which turns the reading direction.
    // The "&lt;" must come out as written: if it showed as "<", some layer would have read the
    // text as markup.
    const QString outside = QString::fromUtf8("<font color=red size=6>RED</font> \x1b[1m&lt;\xe2\x80\xae");
    const QString shown = "<font color=red size=6>RED</font> \\x1B[1m&lt;\\u202E";
    // What a tool tip shows of `tip`: Qt draws it as rich text when it looks like markup.
    const auto drawn = [](const QString &tip) {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument doc;
        doc.setHtml(tip);
        return doc.toPlainText();
    };
    fw::Window w;
    fw::Label label(&w, 0, 0, 600, 20);
    label.SetText(outside);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), shown);

    fw::Label status(&w, 0, 30, 60, 20); // too narrow: the whole text is its help tag
    status.SetFittingText("Upload failure - " + outside);
    // Proves that the label was too narrow and the text was cut; otherwise the help tag check
    // below would not test the fallback.
    EXPECT_NE(status.text(), "Upload failure - " + shown);
    EXPECT_EQ(drawn(status.toolTip()), "Upload failure - " + shown);
    // After SetFittingText the tag reads back in its escaped form, whereas SetHelpTag below gives
    // back the very text it was handed and escapes it for the tool tip alone.
    EXPECT_EQ(status.HelpTag(), "Upload failure - " + shown);

    // The line break in the second tag has to survive, although other control characters are
    // escaped. The third is a bare tag, which would vanish if it were drawn as markup.
    const QStringList tags{outside, "Call field\nSpace: next field", "<b>"};
    const QStringList tagsShown{shown, "Call field\nSpace: next field", "<b>"};
    fw::ListBox list(&w, 0, 60, 300, 100, 1);
    list.AddRow(QStringList{"DL1ABC"});
    for (qsizetype i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(tags[i].toStdString());
        label.SetHelpTag(tags[i]);
        EXPECT_EQ(label.HelpTag(), tags[i]);
        EXPECT_EQ(drawn(label.toolTip()), tagsShown[i]);
        list.SetCellHelpTag(0, 0, tags[i]);
        // A cell has no widget of its own, so its tag is read where Qt's views look for it, in the
        // model under the tool tip role.
        EXPECT_EQ(drawn(list.model()->index(0, 0).data(Qt::ToolTipRole).toString()), tagsShown[i]);
    }
}
