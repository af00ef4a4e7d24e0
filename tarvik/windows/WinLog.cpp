// The full-log window: controls, the contest's layout, opening and closing, menu commands.
#include "tarvik/windows/WinLogRows.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/PluginLayout.h"
#include "tarvik/core/AppState.h"
#include "tarvik/core/LogTitle.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logging/FullLogLayout.h"

#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

#include <QFileInfo>
#include <QHeaderView>

namespace tarvik {

namespace {

// Builds a window of a QSO list, an edit row and filter popups, then fits it to one contest and
// one log. The constructor creates the controls with placeholder columns; Event_Open then
// subscribes to the log's events, has LayoutInit set the real columns and band rows, fills the
// popups from the database and runs the first query. From then on a change in a filter or in the
// sort popup leads to Querry, and the rows come from rows_, which the list reads but does not own.
// Event_Close undoes this in turn: events off, widths and frame saved, window unregistered, rows
// detached, and the host told if edits were saved.
const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kFieldBack(0xF7, 0xFF, 0xEC);
const QColor kStripeEven(0xF0, 0xF0, 0xF0), kStripeOdd(0xCE, 0xDC, 0xB9);
constexpr double kTextSize = 12;
constexpr double kListTextSize = 10;

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// The saved widths of the loaded definition, by its file name; empty without one.
QString DefinitionWidthsKey() {
    // The key is the bare file name, so the widths still apply when the same definition is loaded
    // from another folder; two definitions with equal file names share one entry.
    const Plugin::Rules &r = Plugin::Model();
    return r.loaded && !r.file.isEmpty() ? QFileInfo(r.file).fileName() : QString();
}

int AlignOf(logging::FullLogColumns::Align a) {
    switch (a) {
    case logging::FullLogColumns::Align::Left:
        return fw::AlignLeft;
    case logging::FullLogColumns::Align::Center:
        return fw::AlignCenter;
    case logging::FullLogColumns::Align::Right:
        return fw::AlignRight;
    case logging::FullLogColumns::Align::Unset:
        // Unset leaves the switch and gets the default. LayoutInit skips such columns before
        // calling, so this path just keeps the function total.
        break;
    }
    return fw::AlignDefault;
}

// The widths the list shows now, as shares of its width.
QString CurrentWidths(const fw::ListBox &list) {
    QStringList parts;
    for (int col = 0; col < list.ColumnCount(); ++col) {
        const int px = list.ColumnPixelWidth(col);
        // The pixel width itself serves as the share, so the proportions hold at another window
        // size. Widths of 120, 0 and 60 give "120*,0,60*": a column at zero is written without the
        // star and takes no share.
        parts << (px > 0 ? QString::number(px) + QLatin1Char('*') : QStringLiteral("0"));
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

WinLog &WinLog::Open(FullLogHost host) {
    auto &slot = fw::detail::InstanceSlot<WinLog>();
    // The slot can still hold a window that was closed, so both cases build a new one. When a
    // window is open, the host passed in is dropped and the window keeps the one it was built
    // with.
    if (!slot || slot->IsClosed())
        slot = fw::New<WinLog>(std::move(host));
    slot->Show();
    return *slot;
}

WinLog *WinLog::IfOpen() {
    return fw::InstanceIfOpen<WinLog>();
}

// host_ is set in the initializer list because CreateEditRow already reads the contest from it for
// the sort items.
WinLog::WinLog(FullLogHost host) : fw::Window(Frame::Document), host_(std::move(host)) {
    // The rows must exist before CreateEditRow, which hands their raw pointer to the list.
    rows_ = std::make_unique<Rows>();
    SetTitle(QStringLiteral("Full Log"));
    SetBackColor(kBack);
    SetWidth(880);
    SetHeight(420); // below the menu bar
    SetMinSize(64, 64);
    setMaximumSize(4000, 2000);
    SetResizable(true);
    CreateEditRow();
    CreateFilters();
    AddMenuHandlers();
}

// Defined here and not in the header, where Rows is only declared: destroying the unique_ptr needs
// the complete class.
WinLog::~WinLog() = default;

// ---- controls

void WinLog::CreateEditRow() {
    const auto field = [this](const char *name, int left, int top, int width, int height = 20) {
        auto *f = new fw::TextField(this, left, top, width, height);
        f->SetName(QLatin1String(name));
        f->SetTextSize(kTextSize);
        f->SetBackColor(kFieldBack);
        // The edit row starts disabled, as do its popups and both buttons below, since no QSO is
        // chosen yet.
        f->SetEnabled(false);
        Anchor(f, true, false, false, true);
        return f;
    };
    const auto popup = [this](const char *name, int left, int top, int width, const QStringList &items,
                              int index) {
        auto *p = new fw::PopupMenu(this, left, top, width, 20);
        p->SetName(QLatin1String(name));
        p->SetTextSize(kTextSize);
        p->AddRows(items);
        p->SetListIndex(index);
        Anchor(p, true, false, false, true);
        return p;
    };
    EditDate = field("EditDate", 10, 327, 160);
    // The doubled backslash is C++ escaping; the mask itself holds one backslash before each
    // colon, which makes the colon a literal character.
    EditDate->SetMask(QStringLiteral("9999-99-99 99\\:99\\:99"));
    EditCall = field("EditCall", 174, 327, 100);
    EditCall->SetMask(QStringLiteral(">") + QString(16, QLatin1Char('&')));
    EditrstTX = field("EditrstTX", 431, 327, 30);
    EditrstTX->SetMask(QStringLiteral("999"));
    EditrstTX->LostFocus = [this] { EditrstTX_LostFocus(); };
    EditNumTX = field("EditNumTX", 465, 327, 85);
    EditrstRX = field("EditrstRX", 554, 327, 30);
    EditrstRX->SetMask(QStringLiteral("999"));
    EditrstRX->LostFocus = [this] { EditrstRX_LostFocus(); };
    EditNumRx = field("EditNumRx", 588, 327, 85);
    EditCQ = field("EditCQ", 677, 327, 24);
    EditCQ->SetVisible(false);
    EditOp = field("EditOp", 789, 327, 80);
    // The sort items depend on the contest and are fixed here, once, from host_; LayoutInit does
    // not rebuild them.
    PopSort =
        popup("PopSort", 642, 392, 76,
              logging::FullLogSortItems(host_.contestIdx, host_.pluginContest, host_.numberOfMultis), 0);
    // Set after the popup has its rows and its index, so that choosing the first entry during
    // construction cannot start a query.
    PopSort->Change = [this] { Querry(); };
    // Empty and without a choice until LayoutInit adds the bands.
    PopBand = popup("PopBand", 278, 327, 80, {}, -1);
    PopBand->SetEnabled(false);
    PopMode = popup("PopMode", 362, 327, 65, {"CW", "RTTY", "SSB", "BPSK", "FM", "HELL"}, 1);
    PopMode->SetEnabled(false);
    PopMode->Change = [this] { PopMode_Change(); };
    StaticText1 = new fw::Label(this, 581, 392, 64, 20, QStringLiteral("Sorted by:"));
    StaticText1->SetName(QStringLiteral("StaticText1"));
    StaticText1->SetTextSize(kTextSize);
    Anchor(StaticText1, true, false, false, true);
    PushSave = new fw::PushButton(this, 797, 362, 69, 20, QStringLiteral("Save "));
    PushSave->SetName(QStringLiteral("PushSave"));
    PushSave->SetTextSize(kTextSize);
    PushSave->SetDefault(true);
    PushSave->SetEnabled(false);
    PushSave->Action = [this] { PushSave_Action(); };
    Anchor(PushSave, true, false, false, true);
    PushCancel = new fw::PushButton(this, 704, 362, 69, 20, QStringLiteral("Cancel "));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetTextSize(kTextSize);
    PushCancel->SetCancel(true);
    PushCancel->SetEnabled(false);
    PushCancel->Action = [this] { PushCancel_Action(); };
    Anchor(PushCancel, true, false, false, true);

    ListLog = new fw::ListBox(this, 0, -1, 880, 317, 19);
    ListLog->SetName(QStringLiteral("ListLog"));
    ListLog->SetTextSize(kListTextSize);
    ListLog->SetHeadings({"ID", "YYYY-MM-DD HH:MM:SS", "Call", "Band", "Mode", "TX", "#", "RX", "#", "VFO B",
                          "VFO A", "Pt", "M1", "M2", "double", "DXCC", "CQ", "Cnt", "Op"});
    // Nineteen shares for the nineteen headings above. They stand until LayoutInit replaces
    // headings, widths and column count together; a heading added here needs a share as well.
    ListLog->SetColumnWidths(
        QStringLiteral("3*, 8.7*, 5*, 2.5*, 2.5*, 2*, 2*, 2*, 2*, 4.5*, 4.5*, 1.5*, 2.7*, "
                       "2.1*, 4.1*, 2.7*, 2.1*, 2*, 3*"));
    ListLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dense columns: headings a pixel smaller than the rows so that they fit.
    QFont headings = ListLog->font();
    headings.setPixelSize(9);
    ListLog->header()->setFont(headings);
    ListLog->SetRowSource(rows_.get());
    ListLog->Change = [this] { ListLog_Change(); };
    ListLog->HeaderPressed = [](int) { return true; }; // the sort popup orders the list
    ListLog->CellBackgroundPaint = [this](fw::Graphics &g, int r, int c) {
        return ListLog_CellBackgroundPaint(g, r, c);
    };
    // This holds as long as the background depends on the row number alone. Painting that looked
    // at the QSO, the selection or other state could show an outdated image.
    ListLog->SetKeepsRowImages(true); // rows striped by parity, nothing else drawn
    Anchor(ListLog, true, true, true, true);
}

void WinLog::CreateFilters() {
    const auto label = [this](const char *name, int left, int top, int width, const char *text) {
        auto *l = new fw::Label(this, left, top, width, 20, QLatin1String(text));
        l->SetName(QLatin1String(name));
        l->SetTextSize(kTextSize);
        Anchor(l, true, false, false, true);
        return l;
    };
    const auto filter = [this](const char *name, int left, int top, int width, const QStringList &items) {
        auto *p = new fw::PopupMenu(this, left, top, width, 20);
        p->SetName(QLatin1String(name));
        p->SetTextSize(kTextSize);
        p->AddRows(items);
        p->SetListIndex(0);
        // Every filter shares this one handler, so a query takes the whole set of choices and not
        // just the popup that changed. It is assigned after the index for the same reason as the
        // sort popup's.
        p->Change = [this] { Querry(); };
        Anchor(p, true, false, false, true);
        return p;
    };
    PopupShow = filter("PopupShow", 183, 362, 129, {"All", "Nil"});
    // These fixed band rows are replaced in LayoutInit by the names DXCC gives for bands 1 to 10.
    StaticText2 = label("StaticText2", 125, 362, 64, "Operator:");
    PopLogBand = filter("PopLogBand", 48, 362, 70,
                        {"All", "160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"});
    PopLogMode = filter("PopLogMode", 48, 392, 70, {"All", "CW", "RTTY", "SSB", "BPSK", "FM", "HELL"});
    StaticText3 = label("StaticText3", 10, 362, 40, "Band:");
    StaticText4 = label("StaticText4", 10, 392, 40, "Mode:");
    StaticCount = label("StaticCount", 743, 392, 115, "QSOs in List");
    PopLogCnt = filter("PopLogCnt", 380, 362, 50, {"All", "Eu", "NA", "SA", "Af", "As", "Oc", "An"});
    StaticText5 = label("StaticText5", 320, 362, 60, "Continent:");
    EditStation = new fw::TextField(this, 705, 327, 80, 20);
    EditStation->SetName(QStringLiteral("EditStation"));
    EditStation->SetTextSize(kTextSize);
    EditStation->SetBackColor(kFieldBack);
    EditStation->SetEnabled(false);
    Anchor(EditStation, true, false, false, true);
    // "All" and "Nil" stay as the first two rows here and in PopupShow; the values found in the
    // log are added behind them when the window opens.
    PopStation = filter("PopStation", 183, 392, 129, {"All", "Nil"});
    StaticText6 = label("StaticText6", 125, 392, 64, "TRCVR:");
    PopHour = filter("PopHour", 380, 392, 50, logging::FullLogHourItems());
    StaticText7 = label("StaticText7", 320, 392, 40, "Hour:");
    PopDate = filter("PopDate", 476, 362, 140, {"All"});
    StaticText8 = label("StaticText8", 437, 362, 40, "Date:");
    PopDXCC = filter("PopDXCC", 476, 392, 70, {"All"});
    StaticText9 = label("StaticText9", 437, 392, 40, "DXCC:");
    EditID = new fw::TextField(this, 130, 345, 30, 22);
    EditID->SetName(QStringLiteral("EditID"));
    EditID->SetReadOnly(true);
    EditID->SetEnabled(false);
    EditID->SetVisible(false);
}

// ---- layout

namespace {

// What a screen reader calls the controls: the edit row's fields (the list's headings stand
// above them) by what they hold, the filters by their labels.
void NameControls(WinLog &w, int contestIdx) {
    // The two exchange fields take their spoken names from the contest's own table entry, as their
    // meaning changes with the contest; the other names are fixed.
    const ContestType &contest = ContestCaps(contestIdx);
    const std::pair<fw::Control *, QString> fields[] = {
        {w.EditDate, QStringLiteral("Time")},
        {w.EditCall, QStringLiteral("Call")},
        {w.EditrstTX, QStringLiteral("RST sent")},
        {w.EditNumTX, QString::fromLatin1(contest.txName)},
        {w.EditrstRX, QStringLiteral("RST received")},
        {w.EditNumRx, QString::fromLatin1(contest.rxName)},
        {w.EditCQ, QStringLiteral("CQ zone")},
        {w.EditStation, QStringLiteral("TRCVR")},
        {w.EditOp, QStringLiteral("Op")},
        {w.PopBand, QStringLiteral("Band")},
        {w.PopMode, QStringLiteral("Mode")},
        {w.ListLog, QStringLiteral("QSOs of the log")},
    };
    for (const auto &[control, name] : fields)
        control->Widget()->setAccessibleName(name);
    const std::pair<fw::Label *, QWidget *> filters[] = {
        {w.StaticText1, w.PopSort},    {w.StaticText2, w.PopupShow}, {w.StaticText3, w.PopLogBand},
        {w.StaticText4, w.PopLogMode}, {w.StaticText5, w.PopLogCnt}, {w.StaticText6, w.PopStation},
        {w.StaticText7, w.PopHour},    {w.StaticText8, w.PopDate},   {w.StaticText9, w.PopDXCC},
    };
    for (const auto &[label, popup] : filters)
        fw::LabelFor(label, popup);
}

} // namespace

void WinLog::LayoutInit() {
    // A definition-file contest is looked up under its own constant, whatever contestIdx holds,
    // just as the layout input below is given 99 for it.
    NameControls(*this, host_.pluginContest ? int(kDefinitionFile) : host_.contestIdx);
    ListLog->SetColumnsResizable(true);
    // Emptied first, because the constructor has already put rows into PopLogBand and the loop
    // would otherwise add the bands a second time.
    PopBand->DeleteAllRows();
    PopLogBand->DeleteAllRows();
    PopLogBand->AddRow(QStringLiteral("All"));
    PopLogBand->SetListIndex(0);
    // The two popups are offset by one: "All" takes row 0 of PopLogBand, so there the row equals
    // the band number, while in PopBand it is one less. Band 3 is row 3 in the filter and row 2 in
    // the edit row.
    for (int band = 1; band <= 10; ++band) {
        PopBand->AddRow(DXCC::XtoMband(band));
        PopLogBand->AddRow(DXCC::XtoMband(band));
    }
    logging::FullLogLayoutInput in;
    in.contestIdx = host_.pluginContest ? 99 : host_.contestIdx;
    in.mainMode = host_.mainMode;
    in.myCnt = host_.myCnt;
    in.rxNumbersOnly = Plugin::DigitsOnlyField(Plugin::Model().RxNumberType, Plugin::Model().RXNumbersOnly);
    in.txNumbersOnly = Plugin::DigitsOnlyField(Plugin::Model().TxNumberType, Plugin::Model().TXNumbersOnly);
    // Without a key, as in a built-in contest, savedWidths stays empty and the layout works from
    // its other inputs.
    if (const QString key = WidthsKey(); !key.isEmpty()) {
        plist prefs(PrefsPath());
        in.savedWidths = prefs.root->child(QStringLiteral("WinLog"))
                             ->child(QStringLiteral("ColumnWidths"))
                             ->GetString(key, QString());
        // Widths the user left at the last closing come first; the definition's own widths serve
        // until there are some, or after they have been forgotten.
        if (in.savedWidths.isEmpty())
            in.savedWidths = Plugin::Model().ListLogLogWidth;
    }
    const logging::FullLogColumns l = logging::FullLogLayout(in);
    EditNumTX->SetVisible(l.exchangeShown);
    EditNumRx->SetVisible(l.exchangeShown);
    // The layout's masks are applied only to shown fields; hidden ones keep what they had.
    if (l.exchangeShown) {
        EditNumTX->SetMask(l.maskTX);
        EditNumRx->SetMask(l.maskRX);
    }
    ListLog->SetColumnCount(int(l.headings.size()));
    ListLog->SetHeadings(l.headings);
    ListLog->SetColumnWidths(l.widths);
    // Columns the layout leaves unset are passed over, so their present alignment stays untouched.
    for (int col = 0; col < int(l.aligns.size()); ++col)
        if (l.aligns[size_t(col)] != logging::FullLogColumns::Align::Unset)
            ListLog->SetColumnAlignment(col, AlignOf(l.aligns[size_t(col)]));
}

QString WinLog::WidthsKey() const {
    // The contest flag is tested first because a definition may be loaded while the log belongs to
    // a built-in contest; such a log must neither read nor overwrite the definition's widths.
    return host_.pluginContest ? DefinitionWidthsKey() : QString();
}

void WinLog::ForgetColumnWidths() {
    // Being static, this has no host to ask and goes by the loaded definition alone. It alters
    // just the stored entry; the layout reads it the next time LayoutInit runs.
    const QString key = DefinitionWidthsKey();
    if (key.isEmpty())
        return;
    plist prefs(PrefsPath());
    plistDict *widths = prefs.root->child(QStringLiteral("WinLog"))->child(QStringLiteral("ColumnWidths"));
    // The file is written only if an entry was really removed.
    if (widths && widths->Exists(key)) {
        widths->Remove(key);
        prefs.Save();
    }
}

bool WinLog::ListLog_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    // Row 0 is grey, row 1 green, and so on by turns. The column does not matter, so the stripe
    // runs unbroken across the row.
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// ---- opening and closing

void WinLog::Event_Open() {
    // Event_Close unregisters the window by this same name, so it must not change in between.
    WinName = QStringLiteral("WinLog");
    AppState::Instance().AppendToOpenWindows(WinName);
    {
        plist prefs(PrefsPath());
        plistUI::GetWindow(*prefs.root, QStringLiteral("WinLog"), *this);
    }
    // Without an events hub the window still opens, but its list does not follow changes made
    // elsewhere.
    if (host_.events)
        following_ = host_.events->Subscribe([this](const LogEvent &e) { Follow(e); });
    // Stays set while popups are emptied, refilled and reselected, because their Change handlers
    // could otherwise query with half-filled filters.
    opening_ = true;
    LayoutInit();
    // With no database the title stays "Full Log" and the popups keep their fixed entries;
    // LayoutInit has run by then, so the columns are right either way.
    if (fw::Database *db = rows_->Use()) {
        DBModul::EnsureFullLogIndexes(*db); // the list and its filters read by them
        SetTitle(QStringLiteral("Full Log - ") +
                 LogTitle(QFileInfo(DBModul::DBfile.Path()).absoluteFilePath(), host_.contest));
        FillFilterPopups();
    }
    // Cleared before the call below, which is the one query meant to run on opening.
    opening_ = false;
    Querry();
}

void WinLog::FillFilterPopups() {
    QString error;
    // DBase is dereferenced without a test, so this may be called only once rows_->Use() has
    // returned a database, as Event_Open does.
    const std::optional<DBModul::FilterValues> v = DBModul::ReadFilterValues(*DBModul::DBase, &error);
    // On a failed read the message is shown and the popups keep their first entries, so the list
    // can still be shown unfiltered.
    if (!v) {
        fw::MsgBox(error);
        return;
    }
    PopupShow->AddRows(v->operators);
    PopStation->AddRows(v->stations);
    // Dates are converted for display and follow "All", so the first date is row 1.
    for (const QString &date : v->dates)
        PopDate->AddRow(logging::FullLogDateItem(date));
    for (const QString &dxcc : v->dxccs)
        PopDXCC->AddRow(dxcc.isEmpty() ? QStringLiteral("??") : dxcc);
}

void WinLog::Event_Close() {
    // Comes first, so that no log event reaches Follow while the window is being taken down.
    following_.Cancel();
    // The widths are read from the list as it stands, so columns the user dragged come back at the
    // next opening with this definition.
    if (const QString key = WidthsKey(); !key.isEmpty()) {
        plist prefs(PrefsPath());
        prefs.root->child(QStringLiteral("WinLog"))
            ->child(QStringLiteral("ColumnWidths"))
            ->SetString(key, CurrentWidths(*ListLog));
        prefs.Save();
    }
    {
        // A fresh plist, loaded after the widths were saved. Reusing one read earlier would write
        // the file back without them.
        plist prefs(PrefsPath());
        plistUI::SetWindow(*prefs.root, QStringLiteral("WinLog"), *this);
        prefs.Save();
    }
    AppState::Instance().RemoveFromOpenWindow(WinName);
    // The list holds a plain pointer to rows that rows_ owns; detaching it keeps the list from
    // asking for rows after they are destroyed.
    ListLog->SetRowSource(nullptr);
    // Left to the end, when the window's state is already saved, and skipped if nothing was
    // edited, which spares the host working out the statistics again.
    if (edit_ && host_.editsDone)
        host_.editsDone();
}

// ---- menus

void WinLog::AddMenuHandlers() {
    AddMenuHandler(QStringLiteral("LogExport"), [this] { return _LogExport_Action(); });
    AddMenuHandler(QStringLiteral("AblageBeenden"), [this] { return _AblageBeenden_Action(); });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] { return _WindowClose_Action(); });
    AddMenuHandler(QStringLiteral("WindowHide"), [this] { return _WindowHide_Action(); });
    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] { return _WindowResetPosition_Action(); });
}

bool WinLog::_LogExport_Action() {
    // Passes the choice behind the list, not the rows, so the receiver selects the QSOs itself.
    // Without a callback the command does nothing.
    if (host_.exportShown)
        host_.exportShown(Filter());
    return false;
}

bool WinLog::_AblageBeenden_Action() {
    return false;
}

bool WinLog::_WindowClose_Action() {
    Close();
    return false;
}

bool WinLog::_WindowHide_Action() {
    MinimizeAll();
    return false;
}

bool WinLog::_WindowResetPosition_Action() {
    // Moves the window only; its size and column widths stay. The new position reaches the
    // preferences when the window closes.
    SetTop(50);
    SetLeft(20);
    return true;
}

} // namespace tarvik
