/*
 * Shows the stored QTC rows of the log and lets one of them be corrected or deleted. Querry fills
 * the list using the two popups, and selecting a row runs ListQTCs_Change, which copies its cells
 * into the edit row below. Save builds a row from those fields and writes it under the id shown;
 * Delete takes the id from the selected row. After a successful change the host is told first,
 * then the list is read again. Dropping the selection empties and disables the edit row, which is
 * also how Cancel works.
 */
#include "tarvik/windows/WinQTCs.h"

#include "tarvik/core/AppState.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QtcRows.h"
#include "tarvik/windows/QtcHost.h"
#include "tarvik/windows/QtcWindowParts.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

namespace tarvik {

using namespace qtcui;

namespace {

// One mask for the two calls and the time of the edit row: a ">" followed by nineteen "&".
const QString kUpper19 = QStringLiteral(">") + QString(19, QLatin1Char('&'));

} // namespace

WinQTCs &WinQTCs::Open() {
    WinQTCs &w = fw::Instance<WinQTCs>();
    // Shown on each call, so asking for a window already open brings up that one and not a second.
    w.Show();
    return w;
}

WinQTCs *WinQTCs::IfOpen() {
    return fw::InstanceIfOpen<WinQTCs>();
}

WinQTCs::WinQTCs() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("QTC Log"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 750, 450);
    SetMinSize(64, 64);
    // The width is capped at the 750 it starts with, which the fixed columns are laid out for; the
    // height may grow so that more rows are seen.
    setMaximumSize(750, 32000);
    SetResizable(true);

    ListQTCs = Named(new fw::ListBox(this, 10, 14, 730, 340, 11), QStringLiteral("ListQTCs"));
    ListQTCs->SetHeadings({"ID", "YYYY-MM-DD HH:MM:SS", "To/From Call", "Band", "Mode", "Series", "Time",
                           "Call", "Num", "Pts", "TRX"});
    ListQTCs->SetHasHeading(true);
    // Eleven widths for the eleven headings, adding up to 715 of the list's 730. ListQTCs_Change
    // and PushDelete_Action address the columns by number, so a changed order must be followed
    // there.
    ListQTCs->SetColumnWidths(QStringLiteral("50,150,110,45,45,60,45,110,45,25,30"));
    ListQTCs->HeaderPressed = [](int) { return true; }; // the sort popup orders the list
    ListQTCs->Change = [this] { ListQTCs_Change(); };
    ListQTCs->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListQTCs_CellBackgroundPaint(g, r, c);
    };
    // The list is tied to all four edges, while the controls under it are tied to the bottom by
    // the helper below: a taller window gives its space to the list.
    Anchor(ListQTCs, true, true, true, true);

    // These helpers build the rows of controls under the list. They capture one another by
    // reference, so they are for use within the constructor only.
    auto bottom = [this](fw::Control *c) { Anchor(c, true, false, false, true); };
    auto field = [&](const char *name, int l, int w, const QString &mask) {
        auto *f = Named(new fw::TextField(this, l, 366, w, 22), QLatin1String(name));
        f->SetBackColor(kField);
        f->SetTextColor(Qt::black);
        if (!mask.isEmpty())
            f->SetMask(mask);
        // Fields and buttons start disabled because no row is selected yet; EditRow enables them.
        f->SetEnabled(false);
        bottom(f);
        return f;
    };
    auto button = [&](const char *name, int l, const char *caption) {
        auto *b =
            Named(new fw::PushButton(this, l, 410, 100, 20, QLatin1String(caption)), QLatin1String(name));
        b->SetEnabled(false);
        bottom(b);
        return b;
    };
    auto popup = [&](const char *name, int l, int t, int w, const QStringList &items) {
        auto *p = Named(new fw::PopupMenu(this, l, t, w, 20), QLatin1String(name));
        p->AddRows(items);
        // The first item is chosen before a Change handler is attached, so building the window
        // starts no query.
        p->SetListIndex(0);
        bottom(p);
        return p;
    };
    auto label = [&](const char *name, int l, int w, const char *text) {
        auto *c = Named(new fw::Label(this, l, 410, w, 20, QLatin1String(text)), QLatin1String(name));
        c->SetAlignment(fw::AlignLeft);
        bottom(c);
        return c;
    };

    PopSort = popup("PopSort", 77, 410, 80, {"Time", "From"});
    PopSort->Change = [this] { PopSort_Change(); };
    StaticText1 = label("StaticText1", 12, 64, "Sorted by:");
    PushDelete = button("PushDelete", 612, "Delete QTC");
    PushDelete->Action = [this] { PushDelete_Action(); };
    EditDate = field("EditDate", 51, 155, {});
    EditFromCall = field("EditFromCall", 207, 100, kUpper19);
    EditSer = field("EditSer", 446, 60, {});
    EditTime = field("EditTime", 507, 40, kUpper19);
    EditDXCall = field("EditDXCall", 548, 100, kUpper19);
    EditNum = field("EditNum", 649, 40, QStringLiteral("#999"));
    EditPoints = field("EditPoints", 690, 20, QStringLiteral("#"));
    PushSave = button("PushSave", 503, "Save QTC");
    // Save and Cancel become the window's default and cancel buttons, but both stay disabled until
    // a row is selected.
    PushSave->SetDefault(true);
    SetDefaultButton(PushSave);
    PushSave->Action = [this] { PushSave_Action(); };
    PushCancel = button("PushCancel", 369, "Cancel");
    PushCancel->SetCancel(true);
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };
    EditId = field("EditId", 10, 40, {});
    // The id decides which row PushSave_Action overwrites, so it may be seen but not changed.
    EditId->SetReadOnly(true);
    EditId->SetAlignment(fw::AlignRight);
    PopBand = popup("PopBand", 309, 367, 60, {"80m", "40m", "20m", "15m", "10m"});
    // Disabled here because the popup helper leaves its popups enabled, as PopSort and PopShow
    // need to be without a selection.
    PopBand->SetEnabled(false);
    PopMode = popup("PopMode", 373, 367, 70, {"CW", "RTTY", "SSB"});
    PopMode->SetEnabled(false);
    PopShow = popup("PopShow", 239, 410, 80, {"All", "RX only", "TX only"});
    PopShow->Change = [this] { PopShow_Change(); };
    StaticText2 = label("StaticText2", 201, 40, "Show:");
    EditField1 = field("EditField1", 711, 24, {});
    EditField1->SetReadOnly(true);
    // What a screen reader calls them: the edit row's fields by the headings above them.
    const std::pair<fw::Control *, const char *> names[] = {
        {ListQTCs, "QTCs of the log"},
        {EditId, "ID"},
        {EditDate, "Date and time"},
        {EditFromCall, "To/From Call"},
        {PopBand, "Band"},
        {PopMode, "Mode"},
        {EditSer, "Series"},
        {EditTime, "QTC time"},
        {EditDXCall, "QTC call"},
        {EditNum, "QTC number"},
        {EditPoints, "Points"},
        {EditField1, "TRX"},
    };
    for (const auto &[control, name] : names)
        control->Widget()->setAccessibleName(QLatin1String(name));
    fw::LabelFor(StaticText1, PopSort);
    fw::LabelFor(StaticText2, PopShow);

    // Called at the end because they work on the controls made above.
    ListQTCs_Open();
    EditDate_Open();
    AddMenuHandlers();
}

void WinQTCs::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

void WinQTCs::Event_Open() {
    // The name is set before it is registered; Event_Close takes the same name out again.
    WinName = QStringLiteral("WinQTCs");
    AppState::Instance().AppendToOpenWindows(WinName);
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinQTCs"), *this);
    // Runs last, once the window has its place. From here on the list is read again only by the
    // popups, Save and Delete.
    Querry();
}

void WinQTCs::Event_Close() {
    AppState::Instance().RemoveFromOpenWindow(WinName);
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinQTCs"), *this);
    prefs.Save();
}

void WinQTCs::ListQTCs_Open() {
    ListQTCs->SetColumnAlignment(0, fw::AlignRight);
    ListQTCs->SetColumnAlignmentOffset(0, -5);
    for (int c : {1, 3, 4, 5, 6, 9, 10})
        ListQTCs->SetColumnAlignment(c, fw::AlignCenter);
    ListQTCs->SetColumnAlignment(8, fw::AlignRight);
    ListQTCs->SetColumnAlignmentOffset(8, -5);
}

void WinQTCs::EditDate_Open() {
    // The backslashes keep the colons as plain characters of the mask. The result has the form of
    // the list's second heading, YYYY-MM-DD HH:MM:SS.
    EditDate->SetMask(QStringLiteral("9999-99-99 99\\:99\\:99"));
}

void WinQTCs::Querry() {
    fw::Database *db = Log();
    if (!db)
        return;
    // In the order of the PopShow items: index 1, "RX only", gives RX and index 2, "TX only",
    // gives TX. The clamp turns an index of -1 (nothing chosen) into 0 and keeps the access inside
    // the array.
    static const QString kShow[] = {QString(), QStringLiteral("RX"), QStringLiteral("TX")};
    const int show = std::clamp(PopShow->ListIndex(), 0, 2);
    QString error;
    const auto rows = DBModul::QtcListRows(
        *db, kShow[show], PopSort->ListIndex() == 1 ? DBModul::QtcOrder::Station : DBModul::QtcOrder::Time,
        &error);
    // The old rows are cleared only after the new ones have been read, so a failed query leaves
    // the list as it was and shows the message.
    if (!rows) {
        fw::MsgBox(error);
        return;
    }
    ListQTCs->DeleteAllRows();
    ListQTCs->AddRows(*rows);
}

// Switches the whole edit row at once. PopSort and PopShow are not among these controls, as they
// serve the list and must work without a selection.
void WinQTCs::EditRow(bool on) {
    for (fw::Control *c : std::initializer_list<fw::Control *>{
             PushSave, PushCancel, PushDelete, PopBand, PopMode, EditId, EditDate, EditFromCall, EditSer,
             EditTime, EditDXCall, EditNum, EditPoints, EditField1})
        c->SetEnabled(on);
}

void WinQTCs::ListQTCs_Change() {
    const int r = ListQTCs->ListIndex();
    // The position in this array is the list column that fills the field. Columns 3 and 4, band
    // and mode, are null because popups hold them; they are set at the end.
    fw::TextField *fields[] = {EditId,   EditDate,   EditFromCall, nullptr,    nullptr,   EditSer,
                               EditTime, EditDXCall, EditNum,      EditPoints, EditField1};
    // Without a selection the row is disabled and its text fields are emptied, the id among them,
    // so no id of an earlier row is left behind. The two popups keep their last choice.
    EditRow(r >= 0);
    for (int c = 0; c < 11; ++c)
        if (fields[c])
            fields[c]->SetText(r >= 0 ? ListQTCs->Cell(r, c) : QString());
    if (r < 0)
        return;
    PopMode->SelectText(ListQTCs->Cell(r, 4));
    PopBand->SelectText(ListQTCs->Cell(r, 3));
}

bool WinQTCs::ListQTCs_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

void WinQTCs::PopSort_Change() {
    Querry();
}

void WinQTCs::PopShow_Change() {
    Querry();
}

// Writes the edit row back to the row of its id, then the QTC points and the score follow.
// A write the log refused is reported and the edit stays for another try.
void WinQTCs::PushSave_Action() {
    fw::Database *db = Log();
    if (!db)
        return;
    // The id must be a number before a write is tried: the || stops at a failed conversion and
    // UpdateQtcRow is not called.
    bool ok = false;
    const std::int64_t id = EditId->Text().toLongLong(&ok);
    // Filled by position, in the order of the list columns after the id. Nearly all members are
    // texts, so two swapped ones would still compile and land in the wrong columns.
    DBModul::QtcRow row{EditDate->Text(),   EditFromCall->Text(), PopBand->Text(),
                        PopMode->Text(),    EditSer->Text(),      EditTime->Text(),
                        EditDXCall->Text(), EditNum->Text(),      fw::ValInt(EditPoints->Text()),
                        EditField1->Text()};
    QString error;
    if (!ok || !DBModul::UpdateQtcRow(*db, id, row, &error)) {
        fw::MsgBox(QStringLiteral("The QTC was not saved: ") + error);
        return;
    }
    // The points are recounted before the list is read again. Dropping the selection last closes
    // the edit row; after a refused write none of this runs, so the typed values remain.
    TheQtcHost().QtcChanged();
    Querry();
    ListQTCs->SetListIndex(-1);
}

void WinQTCs::PushDelete_Action() {
    const int r = ListQTCs->ListIndex();
    fw::Database *db = Log();
    if (r < 0 || !db)
        return;
    bool ok = false;
    // Taken from the selected list row and not from the edit row. It is read before the question,
    // so what is deleted is the row that was selected when the button was pressed.
    const std::int64_t id = ListQTCs->Cell(r, 0).toLongLong(&ok);
    if (!ok)
        return;
    if (fw::MsgBox(QStringLiteral("Do you really want to delete the QTC?"),
                   fw::MsgBoxOKCancel | fw::MsgBoxCaution) != fw::AnswerOK)
        return;
    QString error;
    if (!DBModul::DeleteQtcRow(*db, id, &error))
        fw::MsgBox(QStringLiteral("The QTC was not deleted: ") + error);
    else
        TheQtcHost().QtcChanged(); // the QTC points no longer count it
    // Read again after a refused delete too, so the list shows what the log really holds.
    Querry();
}

void WinQTCs::PushCancel_Action() {
    // Nothing was written while editing, so dropping the selection is enough to discard the
    // changes.
    ListQTCs->SetListIndex(-1);
}

bool WinQTCs::_WindowClose_Action() {
    Close();
    return false;
}

bool WinQTCs::_WindowHide_Action() {
    // Leaves the window open and registered, unlike _WindowClose_Action.
    MinimizeAll();
    return false;
}

bool WinQTCs::_WindowResetPosition_Action() {
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
