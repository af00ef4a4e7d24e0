/*
 * Shows the number of QSOs per band and continent, in one table for the whole log and one for each
 * of five modes. The tab number is the shared index: it picks the list, the mode word, the
 * counting job and the flag in asked_. Opened() starts the total and TabPanel1_Change() a mode's
 * table, both through Run(), which hands the counting to a job; the result comes back to Fill().
 * CreateControls() has to set up the rows first, since Fill() only overwrites cells.
 */
#include "tarvik/windows/WinStatistic.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

#include <QHeaderView>

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185), kShareRow(156, 224, 62);
// Indexed by tab and in the order of the tab captions. Tab 0 counts without a mode, so its entry
// is null and must not be turned into a string.
const char *const kModes[] = {nullptr, "CW", "RTTY", "SSB", "BPSK", "FM"};
// Rows 0 to 9 are the bands, row 10 stays blank, row 11 holds the totals and row 12 the shares.
// PaintRow() and Fill() use these numbers directly.
constexpr int kRows = 13;
constexpr int kDesignListHeight = 213;

bool PaintRow(fw::Graphics &g, int row) {
    g.SetForeColor(row == 12 ? kShareRow : (row % 2 == 0 ? kStripeEven : kStripeOdd));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

} // namespace

WinStatistic &WinStatistic::Open() {
    WinStatistic &w = fw::Instance<WinStatistic>();
    w.Show();
    return w;
}

WinStatistic::WinStatistic() : StatWindow(QStringLiteral("WinStatistic")) {
    SetTitle(QStringLiteral("Continent Statistic"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 725, 384);
    CreateControls();
    SetResizable(false);
}

// The lists are as high as their heading and 13 rows need, so no row scrolls out of sight;
// the window grows by what that adds to the designed height.
void WinStatistic::CreateControls() {
    TabPanel1 = new fw::TabPanel(this, 20, 20, 689, 318,
                                 {QStringLiteral("Total"), QStringLiteral("CW"), QStringLiteral("RTTY"),
                                  QStringLiteral("SSB"), QStringLiteral("BPSK"), QStringLiteral("FM")});
    TabPanel1->SetName(QStringLiteral("TabPanel1"));
    TabPanel1->SetTextSize(12);
    const char *const names[] = {"ListTotal", "ListCW", "ListRTTY", "ListSSB", "ListPSK", "ListFM"};
    const QStringList headings{" ",      "Europe",  "Asia",       "N.America", "S. America",
                               "Africa", "Pacific", "Antarctica", "Total",     "%"};
    const QStringList bands = BandWords();
    for (int t = 0; t < 6; ++t) {
        auto *l = new fw::ListBox(TabPanel1->Page(t), 37, 73, 655, kDesignListHeight, 10);
        l->SetName(QString::fromLatin1(names[t]));
        l->setAccessibleName(TabPanel1->Caption(t) + QStringLiteral(" QSOs by continent"));
        l->SetTextSize(12);
        l->SetHasHeading(true);
        l->SetHeadings(headings);
        l->SetColumnWidths(QStringLiteral("50,*,*,*,*,*,*,*,*,*"));
        l->SetColumnsResizable(false);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Each row starts with ten empty cells, one per heading, so that the cells set later
        // exist.
        for (int r = 0; r < kRows; ++r)
            l->AddRow(QStringList(QString()) + QStringList(9, QString()));
        // Should there be fewer than ten band words, value() yields an empty string and the row
        // shows just the colon.
        for (int b = 1; b <= 10; ++b)
            l->SetCell(b - 1, 0, bands.value(b - 1) + QLatin1Char(':'));
        l->SetCell(11, 0, QStringLiteral("Total:"));
        l->SetCell(12, 0, QStringLiteral("%:"));
        l->SetColumnAlignment(0, fw::AlignRight);
        l->SetColumnAlignmentOffset(0, -5);
        for (int c = 1; c <= 8; ++c) {
            l->SetColumnAlignment(c, fw::AlignRight);
            l->SetColumnAlignmentOffset(c, -20);
        }
        // The shares are lined up on their decimal point, unlike the whole numbers in the columns
        // before.
        l->SetColumnAlignment(9, fw::AlignDecimal);
        l->SetColumnAlignmentOffset(9, -30);
        l->CellBackgroundPaint = [](fw::Graphics &g, int row, int) { return PaintRow(g, row); };
        lists_[size_t(t)] = l;
    }
    ListTotal = lists_[0];
    ListCW = lists_[1];
    ListRTTY = lists_[2];
    ListSSB = lists_[3];
    ListPSK = lists_[4];
    ListFM = lists_[5];

    // Measured once the rows are filled, because the height of row 0 needs a row to measure. With
    // a heading of 20, rows of 18 and a frame of 1, this gives 20 + 234 + 2 + 2 = 258.
    const int needed = ListTotal->header()->sizeHint().height() + kRows * ListTotal->sizeHintForRow(0) +
                       2 * ListTotal->frameWidth() + 2;
    // In that example the growth is 258 - 213 = 45, so the panel becomes 363 high and the window
    // 429. Smaller needs give 0 and keep the designed size. The controls below the panel are
    // placed with the same amount.
    const int grow = std::max(0, needed - kDesignListHeight);
    TabPanel1->SetHeight(318 + grow);
    for (fw::ListBox *l : lists_)
        l->SetHeight(kDesignListHeight + grow);
    SetHeight(384 + grow);

    PushClose = new fw::PushButton(this, 536, 350 + grow, 72, 20, QStringLiteral("Close "));
    PushClose->SetName(QStringLiteral("PushClose"));
    PushClose->SetTextSize(12);
    PushClose->SetDefault(true);
    PushClose->SetCancel(true);
    SetDefaultButton(PushClose);
    SetCancelButton(PushClose);
    PushClose->Action = [this] { PushClose_Action(); };

    Progress = new fw::ProgressBar(this, 194, 356 + grow, 116, 13);
    Progress->SetName(QStringLiteral("Progress"));
    Progress->SetMaximum(10);
    Progress->SetValue(0);
    Progress->SetVisible(false);
    PlaceNote(20, 352 + grow, 510, Progress);

    TabPanel1->Change = [this] { TabPanel1_Change(); };
    for (stats::StatsJob &j : jobs_)
        FollowLocks(j);
}

// Each tab has a job of its own, so several counts can be under way at once.
bool WinStatistic::Counting() const {
    for (const stats::StatsJob &j : jobs_)
        if (j.Busy())
            return true;
    return false;
}

void WinStatistic::Opened() {
    if (!LogPath().isEmpty())
        Run(0);
}

// A mode's table is counted the first time its tab is chosen; later choices only show it.
void WinStatistic::TabPanel1_Change() {
    const int tab = TabPanel1->Value();
    // Tab 0 is left out because Opened() counts it.
    if (tab < 1 || tab > 5 || asked_[size_t(tab)])
        return;
    Run(tab);
}

void WinStatistic::Run(int tab) {
    // Set before the job starts, so returning to the tab while its count is still running does not
    // start a second one.
    asked_[size_t(tab)] = true;
    const QString path = LogPath();
    if (path.isEmpty())
        return;
    if (tab > 0) {
        Progress->SetValue(0);
        Progress->SetVisible(true);
    }
    const QStringList bands = BandWords();
    // No value at all means every mode; an empty string would be a mode word like any other.
    const std::optional<QString> mode =
        tab == 0 ? std::nullopt : std::optional<QString>(QString::fromLatin1(kModes[tab]));
    jobs_[size_t(tab)].Start<stats::ContinentTable>(
        path,
        [bands, mode](fw::Database &db, const stats::Cancelled &c) {
            return stats::CountContinents(db, bands, mode, c);
        },
        [this, tab](stats::ContinentTable t) { Fill(tab, t); });
}

void WinStatistic::Fill(int tab, const stats::ContinentTable &t) {
    bool modeRunning = false;
    // Starts at 1 because the bar stands for the mode counts alone. If CW and RTTY are both
    // counting and CW ends first, the bar stays until RTTY is done. This relies on a job no longer
    // being busy when its result arrives here.
    for (int m = 1; m < 6; ++m)
        modeRunning = modeRunning || jobs_[size_t(m)].Busy();
    if (!modeRunning) {
        Progress->SetValue(10);
        Progress->SetVisible(false);
    }
    // Called for good results too, with an empty text. After a failure the cells keep what they
    // held.
    ShowCountResult(t.ok ? QString() : t.error);
    if (!t.ok)
        return;
    fw::ListBox *l = lists_[size_t(tab)];
    for (int r = 0; r < 10; ++r) {
        // Column 0 holds the band word, so continent c goes to column c + 1: counts[2][0] lands in
        // the third row under "Europe".
        for (int c = 0; c < 7; ++c)
            l->SetCell(r, c + 1, QString::number(t.counts[size_t(r)][size_t(c)]));
        l->SetCell(r, 8, QString::number(t.rowTotal[size_t(r)]));
        l->SetCell(r, 9, t.rowShare[size_t(r)]);
    }
    // Eight columns, not seven: index 7 is the sum over all continents and goes under "Total". The
    // last column of both rows stays blank.
    for (int c = 0; c < 8; ++c) {
        l->SetCell(11, c + 1, QString::number(t.columnTotal[size_t(c)]));
        l->SetCell(12, c + 1, t.columnShare[size_t(c)]);
    }
}

void WinStatistic::PushClose_Action() {
    Close();
}

} // namespace tarvik
