/*
 * Builds the editor window: three tabs with a list each, their row buttons and counters, and one
 * Save button for all. The constructor creates the controls and connects their callbacks to
 * methods of the window. After that, selection changes lead to UpdateButtons and size changes to
 * Layout. Problems from reading the file are reported when the window opens, and unsaved changes
 * are asked about before it closes.
 */
#include "zonelist/Window1.h"

#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/gui/Application.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"

#include <QTimer>

namespace zonelist {

namespace {

// The size for which the coordinates in the constructor are made. Layout measures every resize
// against it, so these values and the coordinates must change together.
constexpr int kWidth = 660;
constexpr int kHeight = 473;

fw::PushButton *Button(QWidget *parent, int left, int top, const QString &caption) {
    auto *b = new fw::PushButton(parent, left, top, 90, 20, caption);
    b->SetTextSize(12);
    return b;
}

fw::Label *CountLabel(QWidget *parent) {
    auto *l = new fw::Label(parent, 452, 369, 134, 20, "Untitled");
    l->SetTextSize(12);
    l->SetAlignment(fw::AlignLeft);
    return l;
}

} // namespace

QString EntriesText(int count) {
    return QString::number(count) + " entries";
}

Window1::Window1() : fw::Window(fw::Window::Frame::Document) {
    SetTitle("Zonelist: Edit country list by QQ0XYZ");
    SetWidth(kWidth);
    SetHeight(kHeight); // the area below the menu bar
    SetMinSize(600, 235);
    SetResizable(true);

    // The zero timer puts the quit off until control is back in the event loop, so the handler
    // that asked for it can finish first. The application is looked up when the timer fires, not
    // when it is set.
    QuitProgram = [] {
        QTimer::singleShot(0, [] {
            if (auto *app = fw::Application::Instance())
                app->Quit();
        });
    };

    TabPanel1 = new fw::TabPanel(this, 33, 19, 583, 386, {"DXCC", "Prefix", "Calls"});
    TabPanel1->SetName("TabPanel1");
    QWidget *pageDXCC = TabPanel1->Page(0);
    QWidget *pagePrefix = TabPanel1->Page(1);
    QWidget *pageCalls = TabPanel1->Page(2);

    ListDXCC = new fw::ListBox(pageDXCC, 68, 74, 518, 275, 7);
    ListDXCC->SetName("ListDXCC");
    ListDXCC->SetHeadings({"DXCC", "Country", "CQ", "ITU", "Cnt.", "ADIF#", "Locator"});
    ListDXCC->SetColumnWidths("*,200");
    ListPrefix = new fw::ListBox(pagePrefix, 68, 74, 518, 275, 4);
    ListPrefix->SetName("ListPrefix");
    ListPrefix->SetHeadings({"Prefix", "DXCC", "from", "until"});
    ListCalls = new fw::ListBox(pageCalls, 68, 74, 518, 275, 4);
    ListCalls->SetName("ListCalls");
    ListCalls->SetHeadings({"Full Call", "DXCC", "from", "until"});

    PushDeleteDXCC = Button(pageDXCC, 83, 369, "Delete Row ");
    PushAddDXCC = Button(pageDXCC, 203, 369, "Add Row ");
    PushCheckDXCC = Button(pageDXCC, 323, 369, "Check ");
    // Hidden, yet still connected and moved by Layout like the other buttons.
    PushCheckDXCC->SetVisible(false);
    StaticDXCC = CountLabel(pageDXCC);
    PushDeletePre = Button(pagePrefix, 83, 369, "Delete Row ");
    PushAddPre = Button(pagePrefix, 203, 369, "Add Row ");
    StaticPrefix = CountLabel(pagePrefix);
    PushDeleteCall = Button(pageCalls, 83, 369, "Delete Row ");
    PushAddCall = Button(pageCalls, 203, 369, "Add Row ");
    StaticCalls = CountLabel(pageCalls);
    PushSave = Button(this, 481, 427, "Save");

    // What a screen reader calls the lists (the tabs name their pages).
    ListDXCC->setAccessibleName("Countries");
    ListPrefix->setAccessibleName("Prefixes");
    ListCalls->setAccessibleName("Calls");
    for (fw::ListBox *list : {ListDXCC, ListPrefix, ListCalls}) {
        list->SetTextSize(12);
        list->SetColumnsResizable(true);
        list->SetSelectionType(fw::ListBox::SelectSingle);
        list->Change = [this] { UpdateButtons(); };
        // The list is captured by value, since the loop variable is gone by the time a cell is
        // clicked. It tells the shared handler which list was meant.
        list->CellAction = [this, list](int row, int col) { List_CellAction(list, row, col); };
        // Even rows are grey, odd rows light blue.
        list->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
            g.SetForeColor(row % 2 == 0 ? fw::RGB(240, 240, 240) : fw::RGB(220, 220, 255));
            g.FillRect(0, 0, g.Width(), g.Height());
            return false;
        };
        list->DoubleClick = [] {};
    }
    // Of the three lists, only the countries get their own row comparison here.
    ListDXCC->CompareRows = [this](int r1, int r2, int col, int &result) {
        return ListDXCC_CompareRows(r1, r2, col, result);
    };
    ListDXCC->Open = [this] { ListDXCC_Open(); };
    ListPrefix->Open = [this] { ListPrefix_Open(); };
    ListCalls->Open = [this] { ListCalls_Open(); };

    PushAddDXCC->Action = [this] { PushAddDXCC_Action(); };
    PushAddPre->Action = [this] { PushAddPre_Action(); };
    PushAddCall->Action = [this] { PushAddCall_Action(); };
    PushDeleteDXCC->Action = [this] { PushDeleteDXCC_Action(); };
    PushDeletePre->Action = [this] { PushDeletePre_Action(); };
    PushDeleteCall->Action = [this] { PushDeleteCall_Action(); };
    PushCheckDXCC->Action = [this] { PushCheckDXCC_Action(); };
    PushSave->Action = [this] { PushSave_Action(); };

    // Sets the first button state, before any selection change has called it.
    UpdateButtons();
}

QString Window1::FilePath() const {
    return fw::Paths::DataFile(filename);
}

// A row button works on the selected row; "Add Row " also serves an empty list,
// which otherwise could never get a first row again.
void Window1::UpdateButtons() {
    const struct {
        fw::ListBox *list;
        fw::PushButton *del;
        fw::PushButton *add;
    } pages[] = {{ListDXCC, PushDeleteDXCC, PushAddDXCC},
                 {ListPrefix, PushDeletePre, PushAddPre},
                 {ListCalls, PushDeleteCall, PushAddCall}};
    for (const auto &p : pages) {
        if (!p.list || !p.del || !p.add)
            continue;
        // A negative index means that no row is selected.
        const bool selected = p.list->ListIndex() >= 0;
        p.del->SetEnabled(selected);
        // An empty list allows adding only if the file exists. With a missing file it stays
        // disabled, and in a filled list a row must be selected first.
        p.add->SetEnabled(selected || (p.list->ListCount() == 0 && !fileMissing_));
    }
}

void Window1::Event_Open() {
    fw::RemoveStaleTemporaryFiles(FilePath()); // left by saves of earlier runs
    // Holds one line for each reading problem, so an empty list means the file was read
    // completely.
    if (incomplete_.isEmpty())
        return;
    SetTitle(Title() + " (incomplete)");
    fw::MsgBox("'" + filename + "' could not be read completely:\n" + incomplete_.join("\n") +
               "\n\nThe lists show what could be read. Saving is refused, so that the file is not "
               "replaced by the shortened lists.");
}

bool Window1::Event_CancelClose(bool appQuitting) {
    (void)appQuitting;
    // Returning false lets the window close; true keeps it open.
    if (!Datachanged)
        return false;
    // The second button, No, is the default, so pressing Enter by reflex does not discard the
    // changes.
    const int answer = fw::MsgBox("Changed datas are not saved!\nDo you really want to quit?",
                                  fw::MsgBoxYesNo | fw::MsgBoxCaution | fw::MsgBoxSecondDefault);
    return answer != fw::AnswerYes; // only Yes lets the quit go on
}

void Window1::Event_Resized() {
    Layout();
}

// The tab panel and the lists follow all four window edges; the buttons and
// labels keep their distance to the left and bottom edges.
void Window1::Layout() {
    // The constructor sets width and height before it creates the panel, so a resize reported that
    // early finds nothing to move.
    if (!TabPanel1)
        return;
    // Both differences may be negative. At 760 by 573 each is 100: the lists grow to 618 by 375
    // and the row buttons move to 469. At the minimum height of 235, dy is -238 and the lists are
    // still 37 pixels high.
    const int dx = Width() - kWidth;
    const int dy = Height() - kHeight;
    TabPanel1->SetBounds(33, 19, 583 + dx, 386 + dy);
    // The offsets repeat those in the constructor; a control moved there must be moved here too,
    // or it jumps back at the first resize.
    for (fw::ListBox *list : {ListDXCC, ListPrefix, ListCalls})
        list->SetBounds(68, 74, 518 + dx, 275 + dy);
    for (fw::PushButton *b : {PushDeleteDXCC, PushDeletePre, PushDeleteCall})
        b->SetBounds(83, 369 + dy, 90, 20);
    for (fw::PushButton *b : {PushAddDXCC, PushAddPre, PushAddCall})
        b->SetBounds(203, 369 + dy, 90, 20);
    PushCheckDXCC->SetBounds(323, 369 + dy, 90, 20);
    for (fw::Label *l : {StaticDXCC, StaticPrefix, StaticCalls})
        l->SetBounds(452, 369 + dy, 134, 20);
    PushSave->SetBounds(481, 427 + dy, 90, 20);
}

} // namespace zonelist
