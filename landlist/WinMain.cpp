// The editor window: layout, controls and their bindings.
#include "landlist/WinMain.h"

#include "framework/core/HttpClient.h"
#include "framework/core/ShownText.h"
#include "framework/gui/Accessible.h"
#include "landlist/core/ReloadLink.h"

namespace landlist {

namespace {
// The coordinates in CreateControls are written for this size: the tab panel ends at 20 + 611 =
// 631 and the Save button at 541 + 90 = 631, which leaves the same margin of 20 on the right as on
// the left.
constexpr int kBaseWidth = 651;
constexpr int kBaseHeight = 473;
} // namespace

WinMain &WinMain::Instance() {
    return fw::Instance<WinMain>();
}
// The result can be null, and callers have to test it, as the prefix rename does before it touches
// the lists.
WinMain *WinMain::InstanceIfOpen() {
    return fw::InstanceIfOpen<WinMain>();
}

// The controls exist before AddMenuHandlers runs. The size is set before them, so a resize event
// may arrive while the control pointers are still null; Event_Resized allows for that.
WinMain::WinMain() : fw::Window(fw::Window::Frame::Document) {
    SetMenuBar(&fw::MenuBar::Instance());
    SetTitle("Edit country list by QQ0XYZ");
    SetWidth(kBaseWidth);
    SetHeight(kBaseHeight); // the area below the menu bar
    // The window can become much lower than at first but hardly narrower: 650 against a starting
    // width of 651.
    SetMinSize(650, 235);
    setMaximumSize(32000, 32000);
    SetBackColor(QColor(0xF3, 0xFF, 0xE7));
    CreateControls();
    AddMenuHandlers();
}

// Defined here and not in the header, because destroying the unique_ptr http_ needs the complete
// type fw::HttpClient, which the header only declares.
WinMain::~WinMain() = default;

// Worked out anew at each call, so a change of filename counts from the next call on.
QString WinMain::DatabasePath() const {
    return fw::Paths::DataFile(filename);
}

// Works in a fixed order: the tab panel first, since its pages are the parents of most controls,
// then the controls, then the initial disabling, and the handlers last.
void WinMain::CreateControls() {
    using fw::ListBox;
    // These names only make the Anchor calls readable: each call passes its flags in the order L,
    // T, R, B, with n for an edge that is not held.
    const bool L = true, T = true, R = true, B = true, n = false;
    // Returns the pointer with its own type, so a new control can be named and assigned to its
    // member in one expression.
    auto named = [](auto *c, const char *name) {
        c->SetName(name);
        return c;
    };
    // This helper and the next two capture by reference, which is fine because they are called
    // only inside this function. The handlers bound further down outlive it and therefore capture
    // this.
    auto button = [&](QWidget *parent, const char *name, int x, int y, int w, int h, const char *caption) {
        return named(new fw::PushButton(parent, x, y, w, h, caption), name);
    };
    auto label = [&](QWidget *parent, const char *name, int x, int y, int w, int h, const QString &text,
                     int align) {
        auto *l = named(new fw::Label(parent, x, y, w, h, text), name);
        l->SetAlignment(align);
        return l;
    };
    // The number of columns comes from the headings, so widths needs one entry for each heading.
    // ListPrefix, for example, has five of both, and the last width of 0 keeps its mark column out
    // of sight.
    auto list = [&](QWidget *parent, const char *name, int x, int y, int w, int h,
                    const QStringList &headings, const QString &widths) {
        auto *lb = named(new ListBox(parent, x, y, w, h, int(headings.size())), name);
        lb->SetHasHeading(true);
        lb->SetHeadings(headings);
        lb->SetColumnWidths(widths);
        lb->SetColumnsResizable(true);
        lb->SetEnableDragReorder(true);
        lb->SetSelectionType(ListBox::SelectSingle);
        lb->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return lb;
    };

    TabPanel1 = named(
        new fw::TabPanel(this, 20, 14, 611, 406, {"DXCC", "Prefix", "Calls", "Areas", "Download", "Upload"}),
        "TabPanel1");
    Anchor(TabPanel1, L, T, R, B);
    // The page numbers follow the order of the captions above; a tab inserted there shifts the
    // index of those after it.
    QWidget *tabDXCC = TabPanel1->Page(0);
    QWidget *tabPrefix = TabPanel1->Page(1);
    QWidget *tabCalls = TabPanel1->Page(2);
    QWidget *tabAreas = TabPanel1->Page(3);
    QWidget *tabDownload = TabPanel1->Page(4);
    QWidget *tabUpload = TabPanel1->Page(5);

    ListDXCC = list(tabDXCC, "ListDXCC", 40, 70, 571, 278,
                    {"DXCC", "Country", "CQ", "ITU", "Cnt.", "ADIF#", "Locator"}, "1.3*,4*,*,*,*,*,1.5*");
    Anchor(ListDXCC, L, T, R, B);
    // The last column must stay at index 4, because kPrefixFlag addresses it there when the save's
    // checks write their marks.
    ListPrefix = list(tabPrefix, "ListPrefix", 40, 70, 571, 295,
                      {"Prefix", "DXCC", "From", "Until", "ColourFlag"}, "0.5*,0.5*,1*,1*,0");
    Anchor(ListPrefix, L, T, R, B);
    PushDeletePre = button(tabPrefix, "PushDeletePre", 70, 384, 90, 20, "Delete Row ");
    Anchor(PushDeletePre, L, n, n, B);
    PushAddPre = button(tabPrefix, "PushAddPre", 190, 384, 90, 20, "Add Row ");
    Anchor(PushAddPre, L, n, n, B);
    PushDeleteDXCC = button(tabDXCC, "PushDeleteDXCC", 55, 368, 90, 20, "Delete Row ");
    Anchor(PushDeleteDXCC, L, n, n, B);
    PushAddDXCC = button(tabDXCC, "PushAddDXCC", 159, 368, 90, 20, "Add Row ");
    Anchor(PushAddDXCC, L, n, n, B);
    // Here the mark column is index 5, matching kCallsFlag; a column added before it would have to
    // move the constant too.
    ListCalls = list(tabCalls, "ListCalls", 40, 70, 571, 295,
                     {"Full Call", "DXCC", "From", "Until", "Private", "ColourFlag"}, "*,*,100,100,50,0");
    Anchor(ListCalls, L, T, R, B);
    PushDeleteCall = button(tabCalls, "PushDeleteCall", 70, 384, 90, 20, "Delete Row ");
    Anchor(PushDeleteCall, L, n, n, B);
    PushAddCall = button(tabCalls, "PushAddCall", 190, 384, 90, 20, "Add Row ");
    Anchor(PushAddCall, L, n, n, B);
    StaticDXCC = label(tabDXCC, "StaticDXCC", 276, 368, 100, 20, "Untitled", fw::AlignLeft);
    Anchor(StaticDXCC, L, n, n, B);
    StaticPrefix = label(tabPrefix, "StaticPrefix", 477, 384, 134, 20, "No Data", fw::AlignRight);
    Anchor(StaticPrefix, n, n, R, B);
    StaticCalls = label(tabCalls, "StaticCalls", 477, 384, 134, 20, "No Data", fw::AlignRight);
    Anchor(StaticCalls, n, n, R, B);
    // Six shown columns; the seventh holds the check mark of the save.
    ListArea = list(tabAreas, "ListArea", 40, 70, 571, 278,
                    {"DXCC", "Area", "CQ", "ITU", "Cnt.", "Locator", ""}, "*,4*,*,*,*,1.5*,0");
    Anchor(ListArea, L, T, R, B);
    PushCheckArea = button(tabAreas, "PushCheckArea", 159, 400, 90, 20, "Check ");
    PushCheckArea->SetVisible(false);
    Anchor(PushCheckArea, L, n, n, B);
    PushDeleteArea = button(tabAreas, "PushDeleteArea", 55, 368, 90, 20, "Delete Row ");
    Anchor(PushDeleteArea, L, n, n, B);
    PushAddArea = button(tabAreas, "PushAddArea", 159, 368, 90, 20, "Add Row ");
    Anchor(PushAddArea, L, n, n, B);
    PushShowInGE1 = button(tabDXCC, "PushShowInGE1", 407, 368, 90, 20, "Show in GE");
    Anchor(PushShowInGE1, n, n, R, B);
    PushSetFromGE1 = button(tabDXCC, "PushSetFromGE1", 511, 368, 90, 20, "Set from GE");
    Anchor(PushSetFromGE1, n, n, R, B);
    const QString geHint = "Opens the place in your desktop's map viewer (see README)";
    StaticText1 = label(tabDXCC, "StaticText1", 322, 397, 309, 20, geHint, fw::AlignLeft);
    StaticText1->SetTextSize(10);
    Anchor(StaticText1, n, n, R, B);
    PushShowInGE2 = button(tabAreas, "PushShowInGE2", 407, 368, 90, 20, "Show in GE");
    Anchor(PushShowInGE2, n, n, R, B);
    PushSetFromGE2 = button(tabAreas, "PushSetFromGE2", 511, 368, 90, 20, "Set from GE");
    Anchor(PushSetFromGE2, n, n, R, B);
    StaticText2 = label(tabAreas, "StaticText2", 322, 397, 309, 20, geHint, fw::AlignLeft);
    StaticText2->SetTextSize(10);
    Anchor(StaticText2, n, n, R, B);
    // The id in column 0 and the FarbFlag in column 8 have width 0: the rows carry them without
    // showing them.
    ListCallsDL =
        list(tabDownload, "ListCallsDL", 40, 70, 571, 295,
             {"id", "Full Call", "DXCC", "From", "Until", "Added by", "Added at", "No DL", "FarbFlag"},
             "0,*,*,100,100,80,100,50,0");
    Anchor(ListCallsDL, L, T, R, B);
    // Has the first eight columns of ListCallsDL in the same order, so an index up to 7 means the
    // same field in both lists. It is hidden, so its small size does not matter.
    ListCallsDLOrg = list(tabDownload, "ListCallsDLOrg", 68, 107, 122, 9,
                          {"id", "Full Call", "DXCC", "From", "Until", "Added by", "Added at", "No DL"},
                          "30,*,*,100,100,80,100,50");
    ListCallsDLOrg->SetVisible(false);
    StaticCallsDL = label(tabDownload, "StaticCallsDL", 477, 384, 134, 20, "No Data", fw::AlignRight);
    Anchor(StaticCallsDL, n, n, R, B);
    // There is no id column here, so each field sits one index lower than in ListCallsDL: From is
    // 2 instead of 3, Until 3 instead of 4.
    ListCallsUL = list(tabUpload, "ListCallsUL", 40, 70, 571, 295, {"Full Call", "DXCC", "From", "Until"},
                       "*,*,100,100");
    Anchor(ListCallsUL, L, T, R, B);
    StaticCallsUL = label(tabUpload, "StaticCallsUL", 477, 375, 134, 20, "Download first!", fw::AlignRight);
    Anchor(StaticCallsUL, n, n, R, B);
    StaticCallsULStatus =
        label(tabUpload, "StaticCallsULStatus", 186, 375, 179, 20, "Not uploaded yet", fw::AlignLeft);
    Anchor(StaticCallsULStatus, L, n, n, B);
    // Event_Resized writes the label again from this member. Left empty, it would wipe out the
    // first text at the first resize.
    uploadStatusText_ = StaticCallsULStatus->Text();
    TextCall = named(new fw::TextField(tabUpload, 40, 375, 122, 22), "TextCall");
    TextCall->SetBackColor(QColor(0xCF, 0xD5, 0xFF));
    TextCall->SetTextColor(Qt::black);
    TextCall->SetMask(">&&&&&&&&&&&&&&&&");
    Anchor(TextCall, L, n, n, B);
    StaticText3 = label(tabUpload, "StaticText3", 40, 398, 122, 20, "Your call sign", fw::AlignCenter);
    Anchor(StaticText3, L, n, n, B);
    PushUpload = button(tabUpload, "PushUpload", 377, 375, 80, 20, "Upload");
    Anchor(PushUpload, L, n, n, B);
    PushDownload = button(tabDownload, "PushDownload", 40, 383, 80, 20, "Download");
    Anchor(PushDownload, L, n, n, B);
    CheckAutoDL =
        named(new fw::CheckBox(tabDownload, 153, 383, 194, 20, "Download at program start"), "CheckAutoDL");
    Anchor(CheckAutoDL, L, n, n, B);
    PushImport = button(tabDownload, "PushImport", 403, 383, 80, 20, "Import");
    Anchor(PushImport, L, n, n, B);
    // The parent is the window and not a page, so this button and the reload buttons stay in view
    // whichever tab is chosen.
    PushSave = button(this, "PushSave", 541, 438, 90, 20, "Save");
    Anchor(PushSave, n, n, R, B);
    PushRelodLog = button(this, "PushRelodLog", 20, 438, 130, 20, "Reload in Morvel");
    Anchor(PushRelodLog, L, n, n, B);
    PushRelodTvk = button(this, "PushRelodTvk", 169, 438, 130, 20, "Reload in Tarvik");
    Anchor(PushRelodTvk, L, n, n, B);
    IPCMorvel = new ReloadLink("LandlisttoLog", this);
    IPCTarvik = new ReloadLink("LandlisttoTvk", this);
    // Starts empty like statusText_, so unlike the upload status it needs no copy of its first
    // text.
    StaticStatus = label(this, "StaticStatus", 311, 438, 209, 20, "", fw::AlignLeft);
    Anchor(StaticStatus, L, n, R, B);

    // What a screen reader calls the lists and the call field (the tabs name their pages).
    const std::pair<QWidget *, const char *> heard[] = {
        {ListDXCC, "Countries"},
        {ListPrefix, "Prefixes"},
        {ListCalls, "Calls"},
        {ListArea, "Call areas"},
        {ListCallsDL, "Downloaded calls"},
        {ListCallsDLOrg, "Downloaded calls as received"},
        {ListCallsUL, "Calls to upload"},
    };
    for (const auto &[control, name] : heard)
        control->setAccessibleName(QString::fromLatin1(name));
    fw::LabelFor(StaticText3, TextCall);

    // The reload buttons are turned on by LinkChanged below. PushDownload and PushSave are not in
    // this list, so the loop leaves them as they are.
    for (fw::PushButton *b :
         {PushDeletePre, PushAddPre, PushDeleteDXCC, PushAddDXCC, PushDeleteCall, PushAddCall, PushDeleteArea,
          PushAddArea, PushShowInGE1, PushSetFromGE1, PushShowInGE2, PushSetFromGE2, PushUpload, PushImport,
          PushRelodLog, PushRelodTvk})
        b->SetEnabled(false);

    // Bindings
    TabPanel1->Change = [this] { TabPanel1_Change(); };
    // Handlers are bound only now that the controls exist, so one that reaches for another list or
    // label does not meet a null pointer.
    ListDXCC->Open = [this] { ListDXCC_Open(); };
    ListDXCC->CellAction = [this](int r, int c) { ListDXCC_CellAction(r, c); };
    // The comparison hands its outcome back through res, so the lambda must take it by reference;
    // the bool is a separate answer to the list.
    ListDXCC->CompareRows = [this](int a, int b, int c, int &res) {
        return ListDXCC_CompareRows(a, b, c, res);
    };
    ListDXCC->Change = [this] { ListDXCC_Change(); };
    ListPrefix->Open = [this] { ListPrefix_Open(); };
    ListPrefix->CellAction = [this](int r, int c) { ListPrefix_CellAction(r, c); };
    ListPrefix->Change = [this] { ListPrefix_Change(); };
    ListCalls->Open = [this] { ListCalls_Open(); };
    ListCalls->CellAction = [this](int r, int c) { ListCalls_CellAction(r, c); };
    ListCalls->CompareRows = [this](int a, int b, int c, int &res) {
        return ListCalls_CompareRows(a, b, c, res);
    };
    ListCalls->Change = [this] { ListCalls_Change(); };
    ListArea->Open = [this] { ListArea_Open(); };
    ListArea->CellAction = [this](int r, int c) { ListArea_CellAction(r, c); };
    ListArea->CompareRows = [this](int a, int b, int c, int &res) {
        return ListArea_CompareRows(a, b, c, res);
    };
    ListArea->Change = [this] { ListArea_Change(); };
    // lb is captured by value because the callback lives on after the loop variable is gone. The
    // column is ignored, so a row has one colour across its whole width.
    for (fw::ListBox *lb : {ListDXCC, ListPrefix, ListCalls, ListArea}) {
        lb->CellBackgroundPaint = [this, lb](fw::Graphics &g, int row, int) {
            g.SetForeColor(RowBackground(lb, row));
            g.FillRect(0, 0, g.Width(), g.Height());
            return false; // the list still draws its selection over the row colour
        };
    }
    PushDeletePre->Action = [this] { PushDeletePre_Action(); };
    PushAddPre->Action = [this] { PushAddPre_Action(); };
    PushDeleteDXCC->Action = [this] { PushDeleteDXCC_Action(); };
    PushAddDXCC->Action = [this] { PushAddDXCC_Action(); };
    PushDeleteCall->Action = [this] { PushDeleteCall_Action(); };
    PushAddCall->Action = [this] { PushAddCall_Action(); };
    PushCheckArea->Action = [this] { PushCheckArea_Action(); };
    PushDeleteArea->Action = [this] { PushDeleteArea_Action(); };
    PushAddArea->Action = [this] { PushAddArea_Action(); };
    PushShowInGE1->Action = [this] { PushShowInGE1_Action(); };
    PushSetFromGE1->Action = [this] { PushSetFromGE1_Action(); };
    PushShowInGE2->Action = [this] { PushShowInGE2_Action(); };
    PushSetFromGE2->Action = [this] { PushSetFromGE2_Action(); };
    ListCallsDL->Open = [this] { ListCallsDL_Open(); };
    ListCallsDLOrg->Open = [this] { ListCallsDLOrg_Open(); };
    ListCallsUL->Open = [this] { ListCallsUL_Open(); };
    PushSave->Action = [this] { PushSave_Action(); };
    PushRelodLog->Action = [this] { PushRelodLog_Action(); };
    PushRelodTvk->Action = [this] { PushRelodTvk_Action(); };
    // The button follows the state of its link in both directions, so it goes dead again when the
    // link drops.
    IPCMorvel->LinkChanged = [this](bool up) { PushRelodLog->SetEnabled(up); };
    IPCTarvik->LinkChanged = [this](bool up) { PushRelodTvk->SetEnabled(up); };
    // The exchange with the web service has its own binding step; the Actions of PushDownload,
    // PushImport and PushUpload are not set above.
    BindExchange();
}

// The centred columns are From, Until, Added at and No DL. Only the two dates are made editable
// here, and No DL becomes a checkbox.
void WinMain::ListCallsDL_Open() {
    for (int c : {3, 4, 6, 7})
        ListCallsDL->SetColumnAlignment(c, fw::AlignCenter);
    ListCallsDL->SetColumnType(3, fw::ListBox::TypeEditable);
    ListCallsDL->SetColumnType(4, fw::ListBox::TypeEditable);
    ListCallsDL->SetColumnType(7, fw::ListBox::TypeCheckbox);
}

// Formatted like ListCallsDL, but From and Until are not made editable, since this list keeps the
// calls as received.
void WinMain::ListCallsDLOrg_Open() {
    for (int c : {3, 4, 6, 7})
        ListCallsDLOrg->SetColumnAlignment(c, fw::AlignCenter);
    ListCallsDLOrg->SetColumnType(7, fw::ListBox::TypeCheckbox);
}

void WinMain::ListCallsUL_Open() {
    ListCallsUL->SetColumnAlignment(2, fw::AlignCenter);
    ListCallsUL->SetColumnAlignment(3, fw::AlignCenter);
}

// Sends without testing the link, relying on the button being disabled while the link is down.
void WinMain::PushRelodLog_Action() {
    IPCMorvel->SendReload();
}
void WinMain::PushRelodTvk_Action() {
    IPCTarvik->SendReload();
}

namespace {
// What of `text` fits the label's width: the text, or its start with an ellipsis.
QString Fitting(const fw::Label *label, const QString &text) {
    // elidedText gives the text back unchanged when it fits, which is how ShowStatusText can tell
    // whether something was cut.
    return label->fontMetrics().elidedText(text, Qt::ElideRight, label->contentsRect().width());
}
} // namespace

// The text is stored uncut before it is shaped for the label, so a wider window can show more of
// it later. A label other than StaticCallsULStatus is taken to be StaticStatus.
void WinMain::ShowStatusText(fw::Label *label, const QString &text) {
    (label == StaticCallsULStatus ? uploadStatusText_ : statusText_) = text;
    const QString whole = fw::ShownText(text); // one line, whatever the server sent
    const QString shown = Fitting(label, whole);
    label->SetText(shown);
    // The tag is set in either case: an empty one removes what an earlier, longer text left
    // behind.
    label->SetHelpTag(shown == whole ? QString() : whole);
}

// Fits both status texts to the new widths. Each label is tested by itself, because
// StaticCallsULStatus is created before StaticStatus. The stored text is passed by reference and
// so assigned to itself in ShowStatusText, which QString permits.
void WinMain::Event_Resized() {
    if (StaticStatus)
        ShowStatusText(StaticStatus, statusText_);
    if (StaticCallsULStatus)
        ShowStatusText(StaticCallsULStatus, uploadStatusText_);
}

} // namespace landlist
