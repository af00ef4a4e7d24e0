/*
 * Shows QSOs per DXCC entity in six tabs, each with its own list and its own job. Opened starts
 * the count for tab 0 and TabPanel1_Change starts the others on demand; both go through Run, whose
 * result reaches Fill. asked_ remembers which tabs were requested, so changing tabs does not
 * repeat a count. Several jobs may run at the same time, and they share one progress bar, which
 * Fill hides when none is busy.
 */
#include "tarvik/windows/WinDXCC.h"

#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231), kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);
// Indexed by tab number, so the order must match the captions of TabPanel1: index 3 is SSB in
// both.
const char *const kModes[] = {"", "CW", "RTTY", "SSB", "BPSK", "FM"};

} // namespace

WinDXCC &WinDXCC::Open() {
    WinDXCC &w = fw::Instance<WinDXCC>();
    w.Show();
    w.raise();
    return w;
}

WinDXCC::WinDXCC() : StatWindow(QStringLiteral("WinDXCC")) {
    SetTitle(QStringLiteral("QSOs / DXCC with doubles"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 660, 500);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    TabPanel1 = new fw::TabPanel(this, 10, 23, 640, 426,
                                 {QStringLiteral("Total"), QStringLiteral("CW"), QStringLiteral("RTTY"),
                                  QStringLiteral("SSB"), QStringLiteral("BPSK"), QStringLiteral("FM")});
    TabPanel1->SetName(QStringLiteral("TabPanel1"));
    TabPanel1->SetTextSize(12);
    Anchor(TabPanel1, true, true, true, true);
    // Two leading columns, ten bands and Calls make the 13 columns of the list, so BandWords() has
    // to supply ten words.
    const QStringList headings = QStringList{QStringLiteral("DXCC"), QStringLiteral("QSOs")} + BandWords() +
                                 QStringList{QStringLiteral("Calls")};
    for (int t = 0; t < 6; ++t) {
        auto *l = new fw::ListBox(TabPanel1->Page(t), 20, 65, 620, 370, 13);
        l->SetName(QStringLiteral("ListDX"));
        l->setAccessibleName(TabPanel1->Caption(t) + QStringLiteral(" QSOs by DXCC"));
        l->SetTextSize(12);
        l->SetHasHeading(true);
        l->SetHeadings(headings);
        // The first two columns 50 pixels, Calls 47: every heading fits at the layout size.
        l->SetColumnWidths(QStringLiteral("50,50,*,*,*,*,*,*,*,*,*,*,47"));
        l->SetColumnsResizable(false);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        for (int c = 1; c <= 12; ++c) {
            l->SetColumnAlignment(c, fw::AlignRight);
            l->SetColumnAlignmentOffset(c, -6);
        }
        l->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
            g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
            g.FillRect(0, 0, g.Width(), g.Height());
            return false;
        };
        // l is captured by value because it changes with each pass of the loop. Every list then
        // compares the cells of its own rows.
        l->CompareRows = [this, l](int a, int b, int col, int &r) {
            return ListDX_CompareRows(l, a, b, col, r);
        };
        lists_[size_t(t)] = l;
    }

    PushClose = new fw::PushButton(this, 426, 466, 72, 20, QStringLiteral("Close "));
    PushClose->SetName(QStringLiteral("PushClose"));
    PushClose->SetTextSize(12);
    PushClose->SetDefault(true);
    PushClose->SetCancel(true);
    SetDefaultButton(PushClose);
    SetCancelButton(PushClose);
    PushClose->Action = [this] { Close(); };
    Anchor(PushClose, false, false, true, true);

    ProgBar = new fw::ProgressBar(this, 88, 470, 245, 16);
    ProgBar->SetName(QStringLiteral("ProgBar"));
    ProgBar->SetMaximum(100);
    ProgBar->SetVisible(false);
    Anchor(ProgBar, true, false, false, true);
    PlaceNote(20, 467, 400, ProgBar);

    TabPanel1->Change = [this] { TabPanel1_Change(); };
    for (stats::StatsJob &j : jobs_)
        FollowLocks(j);
}

bool WinDXCC::Counting() const {
    for (const stats::StatsJob &j : jobs_)
        if (j.Busy())
            return true;
    return false;
}

// Column 0 sorts as text; the counts as numbers, equal counts equal (a strict weak order).
bool WinDXCC::ListDX_CompareRows(const fw::ListBox *l, int row1, int row2, int column, int &result) const {
    // Returning false leaves result unset and the comparison to the list. True tells it that
    // result holds the answer.
    if (column < 1)
        return false;
    result = stats::CompareNumbers(l->Cell(row1, column), l->Cell(row2, column));
    return true;
}

void WinDXCC::Opened() {
    Run(0);
}

void WinDXCC::TabPanel1_Change() {
    const int tab = TabPanel1->Value();
    // The range is tested before asked_ is indexed, so a value such as -1 never reaches the array.
    if (tab < 0 || tab > 5 || asked_[size_t(tab)])
        return;
    Run(tab);
}

void WinDXCC::Run(int tab) {
    // Set before the count starts, so leaving the tab and coming back while its job runs does not
    // start a second one.
    asked_[size_t(tab)] = true;
    const QString path = LogPath();
    if (path.isEmpty())
        return; // no log: the tab stays empty for the life of this window
    // The count reports no steps, so the maximum is 0 for as long as it runs. Fill puts back 100
    // when it hides the bar.
    ProgBar->SetMaximum(0);
    ProgBar->SetVisible(true);
    const QStringList bands = BandWords();
    const QString mode = QString::fromLatin1(kModes[tab]);
    jobs_[size_t(tab)].Start<stats::ViewTable>(
        path,
        [bands, mode](fw::Database &db, const stats::Cancelled &c) {
            return stats::CountView(
                db, c, [&](const stats::Rows &rows) { return stats::WorkedDxcc(rows, mode, bands); });
        },
        [this, tab](stats::ViewTable t) { Fill(tab, t); });
}

void WinDXCC::Fill(int tab, const stats::ViewTable &t) {
    // The bar belongs to all six jobs. If Total finishes while CW is still counting, it stays
    // visible until CW is done too.
    if (!Counting()) {
        ProgBar->SetVisible(false);
        ProgBar->SetMaximum(100);
    }
    ShowCountResult(t.ok ? QString() : t.error);
    if (!t.ok)
        return;
    // The rows are added without emptying the list first. That relies on asked_, which keeps a tab
    // from being counted again when it is chosen again.
    lists_[size_t(tab)]->AddRows(t.rows);
}

} // namespace tarvik
