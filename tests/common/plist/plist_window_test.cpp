// Window and control state: geometry with the screen pull-back, colours, lists and controls.
#include "tests/common/plist/PlistTestUtil.h"

#include "common/plist/gui/plistUI.h"

#include "framework/core/EventLoop.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

using namespace plisttest;

namespace {

class PlistWindowState : public PlistTest {
protected:
    // The default rules are shared by all documents created later. Without this reset, the rules
    // set in one test would carry over into the next.
    void TearDown() override { plist::SetDefaultWindowRules(plistWindowRules::Standard); }
};

// The pull-back works on plain numbers and rectangles, so these tests can make up screens that the
// machine does not have.
QPoint pull(plistWindowRules rules, int left, int top, const QList<QRect> &screens) {
    return plistPullBack(rules, left, top, screens);
}

// Width 1440 and height 878 give the limits 1420 and 858 used in the tables below. kRight begins
// where this screen ends, and kLeft lies at negative coordinates.
const QRect kMain(0, 0, 1440, 878);
const QRect kRight(1440, 0, 1920, 1080);
const QRect kLeft(-1280, 0, 1280, 1024);

} // namespace

// The two axes are tested apart, and a coordinate out of range is set to 50 while the other one
// stays: 1430,100 becomes 50,100. The limits themselves are still in range.
TEST(PlistPullBack, OneScreen) {
    const struct {
        int left, top;
        int wantLeft, wantTop;
    } cases[] = {
        {1430, 100, 50, 100},   // beyond width - 20
        {1420, 100, 1420, 100}, // exactly width - 20 stays
        {100, 860, 100, 50},    // beyond height - 20
        {100, 858, 100, 858},   // exactly height - 20 stays
        {-5, 100, 50, 100},     // left of the screen
        {100, 10, 100, 50},     // top below 20
        {100, 20, 100, 20},     // exactly 20 stays
        {2000, 900, 50, 50},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pull(plistWindowRules::Standard, c.left, c.top, {kMain}), QPoint(c.wantLeft, c.wantTop))
            << c.left << "," << c.top;
    }
}

// With two screens the right limit comes from the screen widths and not from the right edges. A
// left of 2000 lies within kRight, which reaches to 3360, but exceeds both 1420 and 1900 and so
// becomes 50.
TEST(PlistPullBack, TwoScreens) {
    const struct {
        QRect second;
        int left, top;
        int wantLeft, wantTop;
    } cases[] = {
        {kRight, 1500, 100, 1500, 100}, // not beyond 1920 - 20
        {kRight, 2000, 100, 50, 100},   // beyond both widths - 20
        {kRight, -100, 100, 50, 100},   // left of both left edges
        {kLeft, -100, 100, -100, 100},  // on the screen to the left
        {kRight, 300, 5, 300, 50},      // top test with any number of screens
        {kRight, 300, 2000, 300, 2000}, // no height test with two screens
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pull(plistWindowRules::Standard, c.left, c.top, {kMain, c.second}),
                  QPoint(c.wantLeft, c.wantTop))
            << c.left << "," << c.top;
    }
}

// With three screens the horizontal position is left alone, however far out it is. Only a top
// below 20 is still set to 50.
TEST(PlistPullBack, ThreeScreens) {
    const QList<QRect> three = {kMain, kRight, kLeft};
    EXPECT_EQ(pull(plistWindowRules::Standard, -3000, 100, three), QPoint(-3000, 100));
    EXPECT_EQ(pull(plistWindowRules::Standard, 9000, 100, three), QPoint(9000, 100));
    EXPECT_EQ(pull(plistWindowRules::Standard, 100, 5, three), QPoint(100, 50));
}

// The same function under the other rule sets. Standard would turn -5,10 on one screen into 50,50,
// while Ruleforge leaves it alone.
TEST(PlistPullBack, ProgramVariants) {
    // Ruleforge: one-screen test without "left < 0" and without the final top test.
    EXPECT_EQ(pull(plistWindowRules::Ruleforge, 1430, 860, {kMain}), QPoint(50, 50));
    EXPECT_EQ(pull(plistWindowRules::Ruleforge, -5, 10, {kMain}), QPoint(-5, 10));
    EXPECT_EQ(pull(plistWindowRules::Ruleforge, 5000, 5, {kMain, kRight}), QPoint(5000, 5));
    // Landlist: unchanged.
    EXPECT_EQ(pull(plistWindowRules::Landlist, 5000, -5, {kMain}), QPoint(5000, -5));
}

TEST_F(PlistWindowState, SetWindowThenGetWindowRestoresGeometry) {
    fw::Window w;
    w.SetTitle("Log");
    w.SetBounds(120, 80, 400, 300);
    {
        plist p(path("TarvikOwn.plist"));
        plistUI::SetWindow(*p.root, "WinMain", w);
        EXPECT_FALSE(p.error);
        p.Save();
    }
    // Compares the exact bytes, so the key order left, top, width, height and the tab indentation
    // are part of the file format.
    EXPECT_TRUE(
        readFile(path("TarvikOwn.plist"))
            .contains("\t<key>WinMain</key>\n\t<dict>\n\t\t<key>WindowPos</key>\n\t\t<dict>\n"
                      "\t\t\t<key>left</key>\n\t\t\t<integer>120</integer>\n"
                      "\t\t\t<key>top</key>\n\t\t\t<integer>80</integer>\n"
                      "\t\t\t<key>width</key>\n\t\t\t<integer>400</integer>\n"
                      "\t\t\t<key>height</key>\n\t\t\t<integer>300</integer>\n\t\t</dict>\n\t</dict>\n"));
    // The title is not stored under the Standard rules.
    EXPECT_FALSE(readFile(path("TarvikOwn.plist")).contains("windowName"));

    fw::Window v;
    // Starts from other numbers, so the values checked below can only come from the file.
    v.SetBounds(10, 30, 100, 100);
    plist q(path("TarvikOwn.plist"));
    plistUI::GetWindow(*q.root, "WinMain", v);
    EXPECT_EQ(v.Left(), 120);
    EXPECT_EQ(v.Top(), 80);
    EXPECT_EQ(v.Width(), 400);
    EXPECT_EQ(v.Height(), 300);
}

// Each start restores the window from the file and shows it; each close stores it again.
TEST_F(PlistWindowState, ShownWindowKeepsItsPlaceOverFiveRestarts) {
    // Guards against drift: if storing or restoring counted the window frame differently, the
    // window would move or grow by that amount with every start. At the first start there is no
    // entry yet, and GetWindow stores the bounds set here.
    for (int start = 0; start < 5; ++start) {
        plist p(path("LandlistOwn.plist"));
        fw::Window w;
        w.SetBounds(120, 80, 400, 300);
        plistUI::GetWindow(*p.root, "WinMain", w);
        w.Show();
        // Lets pending window events run, so that the geometry is read after the window has been
        // shown.
        fw::DoEvents(0);
        EXPECT_EQ(QPoint(w.Left(), w.Top()), QPoint(120, 80)) << "start " << start;
        EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(400, 300)) << "start " << start;
        plistUI::SetWindow(*p.root, "WinMain", w);
        p.Save();
        w.Close();
    }
}

// Without an entry the window keeps its place, and GetWindow creates the entry from it, in line
// with the default-creating getters for plain values.
TEST_F(PlistWindowState, GetWindowWithoutEntryStoresPresentGeometry) {
    fw::Window w;
    w.SetBounds(60, 70, 320, 240);
    plist p(path("p.plist"));
    plistUI::GetWindow(*p.root, "WinSettings", w);
    EXPECT_EQ(w.Left(), 60);
    EXPECT_EQ(w.Top(), 70);
    plistDict *pos = p.root->child("WinSettings")->child("WindowPos");
    EXPECT_EQ(pos->GetInteger("left"), 60);
    EXPECT_EQ(pos->GetInteger("height"), 240);
}

TEST_F(PlistWindowState, GetWindowPullsBackOffScreenWindow) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The pull-back depends on the number of screens, so the expected position holds only with
    // exactly one.
    ASSERT_EQ(screens.size(), 1);
    // The stored left is built from the real screen to lie beyond it. With a width of 1440 it
    // would be 1940, above the limit of 1420, and the stored top of 5 is below 20, so both become
    // 50.
    const QRect avail = screens[0]->availableGeometry();
    auto p = loadBody(QByteArray("\t<key>WinMain</key>\n\t<dict>\n\t\t<key>WindowPos</key>\n\t\t<dict>\n"
                                 "\t\t\t<key>left</key>\n\t\t\t<integer>") +
                      QByteArray::number(avail.width() + 500) +
                      "</integer>\n\t\t\t<key>top</key>\n\t\t\t<integer>5</integer>\n"
                      "\t\t\t<key>width</key>\n\t\t\t<integer>200</integer>\n"
                      "\t\t\t<key>height</key>\n\t\t\t<integer>150</integer>\n\t\t</dict>\n\t</dict>\n");
    fw::Window w;
    plistUI::GetWindow(*p->root, "WinMain", w);
    EXPECT_EQ(w.Left(), 50);
    EXPECT_EQ(w.Top(), 50);
    // Only the position is corrected; the stored size is kept.
    EXPECT_EQ(w.Width(), 200);
}

TEST_F(PlistWindowState, TitleKeptByLandlistAndRuleforgeRules) {
    // Must come before the documents are created, since a document takes over the default rules
    // when it is constructed.
    plist::SetDefaultWindowRules(plistWindowRules::Landlist);
    fw::Window w;
    w.SetTitle("DXCC.rsd");
    // Under the Standard rules the top of 5 would be restored as 50, so this position also shows
    // that the pull-back is off.
    w.SetBounds(3000, 5, 300, 200);
    {
        plist p(path("LandlistOwn.plist"));
        EXPECT_EQ(p.windowRules, plistWindowRules::Landlist);
        plistUI::SetWindow(*p.root, "WinMain", w);
        EXPECT_EQ(p.root->child("WinMain")->GetString("windowName"), "DXCC.rsd");
        p.Save();
    }
    fw::Window v;
    // A different title, so that a restored one can be told from one left unchanged.
    v.SetTitle("untitled");
    plist q(path("LandlistOwn.plist"));
    plistUI::GetWindow(*q.root, "WinMain", v);
    EXPECT_EQ(v.Title(), "DXCC.rsd");
    EXPECT_EQ(v.Left(), 3000); // no pull-back in this program
    EXPECT_EQ(v.Top(), 5);

    // An entry without a title gives an empty one, created in the entry.
    auto r = loadBody("\t<key>W</key>\n\t<dict>\n\t\t<key>WindowPos</key>\n\t\t<dict/>\n\t</dict>\n");
    plistUI::GetWindow(*r->root, "W", v);
    EXPECT_EQ(v.Title(), "");
    EXPECT_TRUE(r->root->child("W")->Exists("windowName"));
}

// A string under the window's key is never replaced. SetWindow reports the clash and stores
// nothing, and GetWindow leaves both the window and the string as they were.
TEST_F(PlistWindowState, WindowKeyHoldingAScalarStoresNothing) {
    plist p(path("p.plist"));
    p.root->SetString("WinMain", "oops");
    fw::Window w;
    w.SetBounds(1, 2, 300, 200);
    plistUI::SetWindow(*p.root, "WinMain", w);
    EXPECT_TRUE(p.error);
    EXPECT_EQ(p.errorMessage, "Child exists: WinMain already exists");
    plistUI::GetWindow(*p.root, "WinMain", w);
    EXPECT_EQ(w.Width(), 300);
    EXPECT_EQ(p.root->GetString("WinMain"), "oops");
}

// An appended window becomes a dictionary of its own in the array. It carries its title even under
// the Standard rules, where SetWindow leaves it out.
TEST_F(PlistWindowState, AppendWindow) {
    plist p(path("p.plist"));
    p.root->AddArray("wins");
    fw::Window w;
    w.SetTitle("Band map");
    w.SetBounds(30, 40, 200, 500);
    plistUI::AppendWindow(*p.root->child("wins"), w);
    plistDict *e = p.root->child("wins")->index(0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetString("windowName"), "Band map");
    EXPECT_EQ(e->child("WindowPos")->GetInteger("height"), 500);
    // The root is a dictionary, so appending to it is refused, and the message names it "root".
    plistUI::AppendWindow(*p.root, w);
    EXPECT_EQ(p.errorMessage, "root is not an array");
}

// A colour is stored as six upper-case hex digits in the order red, green, blue: 0, 255, 10
// becomes "00FF0A".
TEST_F(PlistWindowState, Colours) {
    plist p(path("c.plist"));
    p.root->SetColor("c", QColor(0, 255, 10));
    EXPECT_EQ(p.root->GetValue("c"), "00FF0A");
    EXPECT_EQ(p.root->GetColor("c"), QColor(0, 255, 10));
    p.root->SetColor("red", QColor(255, 0, 0));
    EXPECT_EQ(p.root->GetValue("red"), "FF0000");
    EXPECT_EQ(p.root->GetColor("new", QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(p.root->GetValue("new"), "010203");
    // Without a default, a missing colour reads as black.
    EXPECT_EQ(p.root->GetColor("none"), QColor(0, 0, 0));
    p.root->SetInteger("n", 5);
    // A wrong type gives black and not the default 9, 9, 9; the default is only for missing keys.
    EXPECT_EQ(p.root->GetColor("n", QColor(9, 9, 9)), QColor(0, 0, 0));
    EXPECT_EQ(p.errorMessage, "Type Mismatch: n is a integer");
    // Refused because "n" is an integer, so its 5 stays.
    p.root->SetColor("n", QColor(1, 1, 1));
    EXPECT_EQ(p.root->GetValue("n"), "5");
    p.root->AddArray("palette");
    p.root->child("palette")->AppendColor(QColor(0, 0, 255));
    EXPECT_EQ(p.root->child("palette")->GetColor("0"), QColor(0, 0, 255));
}

TEST_F(PlistWindowState, OneColumnListBox) {
    fw::Window w;
    fw::ListBox list(&w);
    list.SetName("ListMem");
    for (const char *s : {"A", "B", "C"})
        list.AddRow(s);
    list.SetListIndex(1);
    plist p(path("mem.plist"));
    plistUI::SetListbox(*p.root, list);
    // The key is the control's name, a dot and its control array index. A control without an index
    // counts as INT_MIN, which puts the long negative number into the key.
    const QString key = "ListMem." + QString::number(INT_MIN);
    EXPECT_EQ(key, "ListMem.-2147483648");
    plistDict *e = p.root->child(key);
    ASSERT_TRUE(e);
    // The entry keeps the text of the selected row under "default" and the rows under "elements",
    // numbered from 0.
    EXPECT_EQ(e->GetString("default"), "B");
    EXPECT_EQ(e->child("elements")->count(), 3);
    EXPECT_EQ(e->child("elements")->GetString("2"), "C");

    fw::ListBox other(&w);
    other.SetName("ListMem");
    auto q = reload(p);
    // Passing true restores the selection as well: the stored "B" is row 1.
    plistUI::GetListbox(*q->root, other, true);
    ASSERT_EQ(other.ListCount(), 3);
    EXPECT_EQ(other.Cell(0, 0), "A");
    EXPECT_EQ(other.Cell(2, 0), "C");
    EXPECT_EQ(other.ListIndex(), 1);

    // A second SetListbox replaces the entry as a whole.
    list.DeleteAllRows();
    list.AddRow("Z");
    plistUI::SetListbox(*p.root, list);
    // Had the new rows been merged into the old entry, "B" and "C" would still be there and the
    // count would be 3.
    EXPECT_EQ(p.root->child(key)->child("elements")->count(), 1);
    // No row is selected after the list was emptied and refilled, and that is stored as an empty
    // text.
    EXPECT_EQ(p.root->child(key)->GetString("default"), "");
}

TEST_F(PlistWindowState, MultiColumnListBoxAndControlArrayIndex) {
    fw::Window w;
    fw::ListBox list(&w, 0, 0, 200, 100, 3);
    list.SetName("ListPad");
    // With an index set, the key ends in that number: "ListPad.2".
    list.SetIndex(2);
    list.AddRow(QStringList{"14025.0", "CW", "DL1ABC"});
    list.AddRow(QStringList{"7150.5", "SSB", "note <b> & x"});
    plist p(path("pad.plist"));
    plistUI::SetListbox(*p.root, list);
    plistDict *rows = p.root->child("ListPad.2")->child("elements");
    ASSERT_TRUE(rows);
    // With several columns each row is a container of its own, with its cells under "0", "1" and
    // "2". This cell holds <, > and &, which have to be escaped in the file to survive the reload.
    EXPECT_EQ(rows->index(1)->GetString("2"), "note <b> & x");

    auto q = reload(p);
    // Name and index must match the first list, as the key is built from them; otherwise the entry
    // would not be found.
    fw::ListBox other(&w, 0, 0, 200, 100, 3);
    other.SetName("ListPad");
    other.SetIndex(2);
    plistUI::GetListbox(*q->root, other, false);
    ASSERT_EQ(other.ListCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(other.Cell(r, c), list.Cell(r, c)) << r << "," << c;
}

// GetListbox first stores the rows present, here one, and then adds the stored rows to the list.
// The list thus ends with two rows while the entry holds one.
TEST_F(PlistWindowState, GetListboxWithoutEntryStoresPresentRows) {
    fw::Window w;
    fw::ListBox list(&w);
    list.SetName("L");
    list.AddRow("x");
    plist p(path("l.plist"));
    plistUI::GetListbox(*p.root, list, false);
    EXPECT_EQ(list.ListCount(), 2); // rows are appended to what the list holds
    EXPECT_EQ(p.root->child("L.-2147483648")->child("elements")->count(), 1);
}

// Popups use the same key form as list boxes. The selected text "20" comes back through the
// entry's default.
TEST_F(PlistWindowState, Popup) {
    fw::Window w;
    fw::PopupMenu pop(&w);
    pop.SetName("PopupBand");
    for (const char *s : {"80", "40", "20"})
        pop.AddRow(s);
    pop.SetListIndex(2);
    plist p(path("pop.plist"));
    plistUI::SetPopup(*p.root, pop);
    fw::PopupMenu other(&w);
    other.SetName("PopupBand");
    plistUI::GetPopup(*p.root, other, true);
    EXPECT_EQ(other.ListCount(), 3);
    EXPECT_EQ(other.Text(), "20");
    p.root->AddArray("pops");
    plistUI::AppendPopup(*p.root->child("pops"), pop);
    // Even inside an array the popup can be found under its name and index.
    EXPECT_TRUE(p.root->child("pops")->Exists("PopupBand.-2147483648"));
}

TEST_F(PlistWindowState, StringLists) {
    plist p(path("s.plist"));
    // The two numbers are the first and last index to store, both included. A last index past the
    // end is cut to the list, so 0 to 10 stores all four.
    p.root->SetList("calls", {"a", "b", "c", "d"}, 0, 10);
    EXPECT_EQ(p.root->child("calls")->count(), 4);
    // Stores only "b" and "c". The earlier four entries must be gone, or the read below would
    // return more than two.
    p.root->SetList("calls", {"a", "b", "c", "d"}, 1, 2);
    QStringList out;
    p.root->GetList("calls", out, 0);
    EXPECT_EQ(out, (QStringList{"b", "c"}));
    // The last argument is the position of the first entry in the result: with 1, position 0 is
    // filled with an empty string. The former content of out is dropped.
    p.root->GetList("calls", out, 1);
    EXPECT_EQ(out, (QStringList{"", "b", "c"}));
    // A missing list empties out and creates an empty dictionary under the key.
    p.root->GetList("missing", out, 0);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(p.root->GetType("missing"), "dict");

    p.root->AddArray("rows");
    // The list is added as one element, not entry by entry. The range 1 to 5 is cut to "y" and
    // "z", which are numbered from 0 again, so "1" is "z".
    p.root->child("rows")->AppendList({"x", "y", "z"}, 1, 5);
    EXPECT_EQ(p.root->child("rows")->count(), 1);
    EXPECT_EQ(p.root->child("rows")->index(0)->count(), 2);
    EXPECT_EQ(p.root->child("rows")->index(0)->GetString("1"), "z");
}

TEST_F(PlistWindowState, SimpleControls) {
    fw::Window w;
    fw::CheckBox box(&w);
    box.SetName("CheckAutoDL");
    box.SetValue(true);
    fw::TextField call(&w);
    call.SetName("TextCall");
    call.SetText("DL1ABC");
    fw::Label label(&w);
    label.SetName("StaticInfo");
    label.SetText("info");
    fw::RadioButton radio(&w);
    radio.SetName("RadioCW");

    plist p(path("c.plist"));
    // Getters without an entry keep the control's state and store it.
    plistUI::GetCheckbox(*p.root, box);
    EXPECT_TRUE(box.Value());
    // A check box is stored under its bare name, without the index that list boxes and popups add
    // to their key.
    EXPECT_TRUE(p.root->GetBoolean("CheckAutoDL"));
    plistUI::GetEditField(*p.root, call);
    EXPECT_EQ(call.Text(), "DL1ABC");
    plistUI::GetRadio(*p.root, radio);
    EXPECT_FALSE(radio.Value());

    // Changes the states stored above, so the setters have to overwrite existing entries.
    box.SetValue(false);
    call.SetText("OE1XYZ");
    plistUI::SetCheckbox(*p.root, box);
    plistUI::SetEditField(*p.root, call);
    plistUI::SetStaticText(*p.root, label);
    radio.SetValue(true);
    plistUI::SetRadio(*p.root, radio);
    auto q = reload(p);
    // Sets the controls to other states than the stored ones, so the checks below fail if a getter
    // leaves its control untouched.
    box.SetValue(true);
    call.SetText("");
    label.SetText("");
    radio.SetValue(false);
    plistUI::GetCheckbox(*q->root, box);
    plistUI::GetEditField(*q->root, call);
    plistUI::GetStaticText(*q->root, label);
    plistUI::GetRadio(*q->root, radio);
    EXPECT_FALSE(box.Value());
    EXPECT_EQ(call.Text(), "OE1XYZ");
    EXPECT_EQ(label.Text(), "info");
    EXPECT_TRUE(radio.Value());
}

TEST_F(PlistWindowState, DebugShowsFailuresInAMessageBox) {
    plist p(path("dbg.plist"));
    p.root->SetInteger("n", 1);
    p.debug = true;
    // The answer is queued before the failing call. That none is pending afterwards shows that a
    // box was opened and used it.
    fw::DialogScript::Push("OK");
    p.root->SetString("n", "x");
    EXPECT_EQ(fw::DialogScript::Pending(), 0);
    EXPECT_EQ(fw::DialogScript::Last().text, "Type Mismatch: n is a integer");
    p.debug = false;
    p.root->SetString("n", "y"); // no box with debug off
    // The failure is still recorded in the document; debug only decides whether it is also shown.
    EXPECT_EQ(p.errorMessage, "Type Mismatch: n is a integer");
}
