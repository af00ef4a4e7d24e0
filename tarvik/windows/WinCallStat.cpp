/*
 * Counts the open log by call and shows the result in a wide list, a narrow list and a set of
 * labels. Opening the window, pressing the "Show all QSOs" button or letting the prefix timer run
 * out leads to Count, which hands the work to job_ and returns at once. The finished Shown comes
 * back to ShowStats, which moves the call rows into rows_ and writes the labels. The wide list
 * reads its cells from rows_ instead of holding copies, so a change to rows_->list has to be
 * followed by SourceReset. dx_ carries the typed entity from EditCall_TextChange to the later
 * querry.
 */
#include "tarvik/windows/WinCallStat.h"

#include "framework/core/Clock.h"
#include "tarvik/stats/BestTime.h"

#include "common/country/DXCC.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

#include <QDateTime>

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kField(247, 255, 236);
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

fw::Label *MakeLabel(fw::Window *w, int left, int top, int width, const QString &text) {
    auto *l = new fw::Label(w, left, top, width, 20, text);
    l->SetTextSize(12);
    w->Anchor(l, true, false, false, true);
    return l;
}

} // namespace

WinCallStat &WinCallStat::Open() {
    WinCallStat &w = fw::Instance<WinCallStat>();
    w.Show();
    return w;
}

WinCallStat::WinCallStat() : StatWindow(QStringLiteral("WinCallStat")) {
    SetTitle(QStringLiteral("QSOs / Call  without doubles"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 750, 510);
    SetMinSize(64, 64);
    SetResizable(true);
    CreateControls();
}

// Members are destroyed after this body, but the child widgets go later, in the base class.
// Without the detach the list would for a while point at freed rows.
WinCallStat::~WinCallStat() {
    List->SetRowSource(nullptr); // the rows go before the list
}

void WinCallStat::CreateControls() {
    List = new fw::ListBox(this, 10, 10, 620, 383, 13);
    List->SetName(QStringLiteral("List"));
    List->SetTextSize(12);
    List->SetHasHeading(true);
    QStringList headings{QStringLiteral("Call")};
    // The 13 columns are the call, ten bands, QSOs and Bands. BandWords() must supply exactly ten
    // words, or the last two headings no longer fall on columns 11 and 12, which are right-aligned
    // below.
    headings << BandWords() << QStringLiteral("QSOs") << QStringLiteral("Bands");
    List->SetHeadings(headings);
    List->SetColumnWidths(QStringLiteral("100,*,*,*,*,*,*,*,*,*,*,*,*"));
    List->SetColumnsResizable(false);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 1; c <= 10; ++c)
        List->SetColumnAlignment(c, fw::AlignCenter);
    for (int c : {11, 12}) {
        List->SetColumnAlignment(c, fw::AlignRight);
        List->SetColumnAlignmentOffset(c, -3);
    }
    // The list gets a raw pointer while rows_ keeps ownership. Later code therefore replaces the
    // contents of rows_->list, not the Rows object itself.
    List->SetRowSource(rows_.get());
    List->HeaderPressed = [this](int col) { return List_HeaderPressed(col); };
    List->CellBackgroundPaint = [this](fw::Graphics &g, int row, int) { return CellBackgroundPaint(g, row); };
    Anchor(List, true, true, true, true);

    StatTotal = MakeLabel(this, 10, 407, 120, QStringLiteral("Total QSOs: "));
    StatCalls = MakeLabel(this, 159, 407, 140, QStringLiteral("Different Calls: "));
    // Two rows of five labels: i = 7 takes lefts[2] = 308 on the lower row at 476. Label i later
    // shows the figure for i + 1 bands.
    const int lefts[] = {10, 159, 308, 457, 607};
    for (int i = 0; i < 10; ++i) {
        StatBandQSO[size_t(i)] =
            MakeLabel(this, lefts[i % 5], i < 5 ? 447 : 476, 130, QStringLiteral("Band QSOs: "));
        StatBandQSO[size_t(i)]->SetName(QStringLiteral("StatBandQSO"));
        StatBandQSO[size_t(i)]->SetIndex(i);
    }

    ListQSOs = new fw::ListBox(this, 640, 10, 100, 383, 2);
    ListQSOs->SetName(QStringLiteral("ListQSOs"));
    ListQSOs->SetTextSize(12);
    ListQSOs->SetHasHeading(true);
    ListQSOs->SetHeadings({QStringLiteral("QSOs"), QStringLiteral("Calls")});
    ListQSOs->SetColumnWidths(QStringLiteral("*,*"));
    ListQSOs->SetColumnsResizable(false);
    ListQSOs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c : {0, 1}) {
        ListQSOs->SetColumnAlignment(c, fw::AlignRight);
        ListQSOs->SetColumnAlignmentOffset(c, -3);
    }
    ListQSOs->CellBackgroundPaint = [this](fw::Graphics &g, int row, int) {
        return CellBackgroundPaint(g, row);
    };
    Anchor(ListQSOs, false, true, true, true);

    PushAll = new fw::PushButton(this, 637, 407, 104, 20, QStringLiteral("Show all QSOs"));
    PushAll->SetName(QStringLiteral("PushAll"));
    PushAll->SetTextSize(12);
    PushAll->SetDefault(true);
    SetDefaultButton(PushAll);
    // Hidden at first, since the whole log is shown. Typing two characters of a prefix brings it
    // up, and pressing it hides it again.
    PushAll->SetVisible(false);
    PushAll->Action = [this] { PushAll_Action(); };
    Anchor(PushAll, true, false, false, true);

    EditCall = new fw::TextField(this, 387, 407, 55, 22);
    EditCall->SetName(QStringLiteral("EditCall"));
    EditCall->SetTextSize(12);
    EditCall->SetMask(QStringLiteral(">&&&&&&&&&&&&&&&"));
    EditCall->SetBackColor(kField);
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    Anchor(EditCall, true, false, false, true);
    StaticText1 = MakeLabel(this, 343, 407, 44, QStringLiteral("Prefix:"));
    StaticDXCC1 = MakeLabel(this, 448, 407, 178, QStringLiteral("DXCC:"));
    fw::LabelFor(StaticText1, EditCall);
    List->setAccessibleName(QStringLiteral("QSOs by call and band"));
    ListQSOs->setAccessibleName(QStringLiteral("Calls by number of QSOs"));

    // Created switched off. EditCall_TextChange arms it for a single run of 1000 ms, and
    // PushAll_Action switches it off.
    TimerRun = new fw::Timer(this, 1000, fw::Timer::ModeOff);
    TimerRun->Action = [this] { TimerRun_Action(); };
}

void WinCallStat::Opened() {
    ComputeAll();
    EditCall->SetFocus();
}

void WinCallStat::ComputeAll() {
    narrowed_ = false;
    Count(std::nullopt);
}

void WinCallStat::querry() {
    narrowed_ = true;
    Count(dx_);
}

// Counts on the worker; the lists keep what they show until the new counts arrive.
void WinCallStat::Count(const std::optional<QString> &entity) {
    const QString path = LogPath();
    // With no log there is nothing to count. The job is cancelled before the lists are emptied, so
    // that a count still under way does not fill them again.
    if (path.isEmpty()) {
        job_.Cancel();
        rows_->list = stats::CallList();
        List->SourceReset();
        ListQSOs->DeleteAllRows();
        return;
    }
    const QStringList bands = BandWords();
    // The first function runs on the worker, so it works on its own copies of bands and entity and
    // touches no widget. The second hands the result to the window.
    job_.Start<Shown>(
        path,
        [bands, entity](fw::Database &db, const stats::Cancelled &c) {
            Shown s{stats::CountCalls(db, bands, entity, c), {}};
            s.list = stats::CallList(s.stats);
            // The call list is built from these rows in the line before, so they can be dropped
            // only now. It saves carrying the rows twice to the window.
            s.stats.rows = {};
            return s;
        },
        [this](Shown s) { ShowStats(std::move(s)); });
}

void WinCallStat::ShowStats(Shown shown) {
    const stats::CallStats &s = shown.stats;
    // A failed count returns before any list or label is touched, so the figures of the last
    // successful count stay beside the error.
    ShowCountResult(s.ok ? QString() : s.error);
    if (!s.ok)
        return;
    ListQSOs->DeleteAllRows();
    StatTotal->SetText(stats::TotalText(s.total));
    // Only shown.list is moved from. s refers to shown.stats, a separate member, and stays valid
    // for the labels below.
    rows_->list = std::move(shown.list);
    // New rows arrive without regard to the column the user chose, so they are sorted before
    // SourceReset makes the list read them.
    SortList();
    List->SourceReset();
    StatCalls->SetText(stats::CallsText(rows_->list.Count()));
    for (int n = 1; n <= 10; ++n)
        StatBandQSO[size_t(n - 1)]->SetText(stats::BandCountText(n, s.byBands[size_t(n - 1)]));
    // One row per pair: qsos = 3 with calls = 12 adds "3" and "12", twelve calls with three QSOs
    // each.
    for (const auto &[qsos, calls] : s.byQsos)
        ListQSOs->AddRow({QString::number(qsos), QString::number(calls)});
}

// Two or more characters name the entity at once; a new entity narrows the lists a second
// later (a further new one within the second restarts the wait).
void WinCallStat::EditCall_TextChange() {
    const QString text = EditCall->Text();
    // A single character is not looked up and leaves the previous entity's text standing; an empty
    // field clears it.
    if (text.size() < 2) {
        if (text.isEmpty())
            StaticDXCC1->SetText(QString());
        return;
    }
    PushAll->SetVisible(true);
    const Country c = DXCC::GetDXCC(text, fw::Now().date());
    StaticDXCC1->SetText(c.DXCC + QStringLiteral("   ") + c.Cntry);
    if (stats::IsNewEntity(c, dx_, 0, false)) {
        // dx_ changes at once, while the lists follow after the timer and the count. In between,
        // Entity() is ahead of what the lists show.
        dx_ = c.DXCC;
        TimerRun->SetMode(fw::Timer::ModeSingle);
        TimerRun->Reset();
    }
}

void WinCallStat::TimerRun_Action() {
    querry();
}

// Back to the whole log; a narrowing still waiting is dropped, so it cannot replace the
// whole log's counts a moment later.
void WinCallStat::PushAll_Action() {
    EditCall->SetText(QString());
    PushAll->SetVisible(false);
    TimerRun->SetMode(fw::Timer::ModeOff);
    ComputeAll();
}

// The list sorts its rows by the column clicked (a second click reverses the order); the rows
// live in the call list, which is sorted here, before the list shows its sort mark.
bool WinCallStat::List_HeaderPressed(int column) {
    // Works out the direction the list is about to take. Another column keeps its own stored
    // direction; the sorted column flips, so an ascending one gives a negative dir and Sort
    // receives true for descending. Returning false leaves the sort mark to the list.
    int dir = List->ColumnSortDirection(column);
    if (column == List->SortedColumn())
        dir = dir < 0 ? fw::ListBox::SortAscending : fw::ListBox::SortDescending;
    rows_->list.Sort(column, dir < 0);
    List->SourceReset();
    return false;
}

// Repeats the user's chosen order on freshly counted rows. A negative SortedColumn means no column
// was chosen, and the rows keep the order they came in.
void WinCallStat::SortList() {
    if (List->SortedColumn() >= 0)
        rows_->list.Sort(List->SortedColumn(), List->ColumnSortDirection(List->SortedColumn()) < 0);
}

bool WinCallStat::CellBackgroundPaint(fw::Graphics &g, int row) {
    // The colour depends on the row's position, not on its call, so the stripes still alternate
    // after a sort.
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

} // namespace tarvik
