/*
 * One window holds two lists: the constructor builds both, and Opened leaves visible the one the
 * contest needs. Opened gathers the contest's facts into local copies and starts the count with
 * them on job_; the finished table comes back through Fill, which puts it into the list.
 * contestIdx_, set by Opened, steers Fill's choice of list and tells the row comparison which
 * columns hold numbers. Without an open log, Fill gets a table made from no rows at once, and no
 * job is started.
 */
#include "tarvik/windows/WinMulti.h"

#include "tarvik/windows/MultiContext.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Graphics.h"

#include <QFile>

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231), kStripeEven(240, 240, 240), kStripeOdd(206, 220, 185);

bool Stripe(fw::Graphics &g, int row) {
    g.SetForeColor(row % 2 == 0 ? kStripeEven : kStripeOdd);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// Both ends belong to the range, and a range whose end lies below its start does nothing.
void RightAlign(fw::ListBox *l, int from, int to) {
    for (int c = from; c <= to; ++c) {
        l->SetColumnAlignment(c, fw::AlignRight);
        l->SetColumnAlignmentOffset(c, -6);
    }
}

// Text mode turns CR LF into a single line feed, so joined files have one kind of line end. A file
// that opens but is empty gives an empty string, not nullopt, and StatesListText treats the two
// differently.
std::optional<QString> ReadResource(const QString &name) {
    QFile f(fw::Paths::ResourceFile(name));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return QString::fromUtf8(f.readAll());
}

} // namespace

std::optional<QString> StatesListText() {
    std::optional<QString> text = ReadResource(QStringLiteral("US_States.txt"));
    if (!text)
        return std::nullopt;
    // Without this line feed the last state and the first province would run together in one line.
    // An empty file gets none, so the list does not begin with a blank line.
    if (!text->isEmpty() && !text->endsWith(QLatin1Char('\n')))
        *text += QLatin1Char('\n');
    // The provinces are optional: when their file cannot be read, the states alone are returned.
    if (const std::optional<QString> ve = ReadResource(QStringLiteral("VE_Provinces.txt")))
        *text += *ve;
    return text;
}

WinMulti &WinMulti::Open() {
    WinMulti &w = fw::Instance<WinMulti>();
    w.Show();
    w.raise();
    return w;
}

WinMulti::WinMulti() : StatWindow(QStringLiteral("WinMulti")) {
    SetTitle(QStringLiteral("QSOs / Multipliers with dupes"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 478, 499);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    // Window > "Hide" does nothing while this window is in front.
    AddMenuHandler(QStringLiteral("WindowHide"), [] {
        MinimizeAll();
        return true;
    });

    PushClose = new fw::PushButton(this, 354, 465, 72, 20, QStringLiteral("Close "));
    PushClose->SetName(QStringLiteral("PushClose"));
    PushClose->SetTextSize(12);
    PushClose->SetDefault(true);
    PushClose->SetCancel(true);
    SetDefaultButton(PushClose);
    SetCancelButton(PushClose);
    PushClose->Action = [this] { Close(); };
    Anchor(PushClose, true, false, false, true);

    ProgBar = new fw::ProgressBar(this, 16, 469, 245, 16);
    ProgBar->SetName(QStringLiteral("ProgBar"));
    ProgBar->SetMaximum(100);
    ProgBar->SetVisible(false);
    Anchor(ProgBar, true, false, false, true);
    PlaceNote(16, 466, 330, ProgBar);

    // contestIdx_ is still -1 here, as Opened has not run, so the contest comes straight from the
    // context.
    const bool vhf = ContestCaps(CurrentMultiContext().contestIdx).vhfBands;
    auto makeList = [this](const QString &name, int top, int cols, const QString &widths) {
        auto *l = new fw::ListBox(this, 11, top, 456, 435, cols);
        l->SetName(name);
        l->SetTextSize(12);
        l->SetHasHeading(true);
        l->SetColumnWidths(widths);
        l->SetColumnsResizable(false);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        l->CellBackgroundPaint = [](fw::Graphics &g, int row, int) { return Stripe(g, row); };
        l->CompareRows = [this](int a, int b, int col, int &r) {
            return ListMulti_CompareRows(a, b, col, r);
        };
        Anchor(l, true, true, true, true);
        return l;
    };
    const QStringList overview = stats::OverviewHeadings(vhf, BandWords());
    // The single width and these headings stand until Fill, which sets the table's own headings,
    // and its widths when it brings some.
    ListMulti = makeList(QStringLiteral("ListMulti"), 14, int(overview.size()), QStringLiteral("60"));
    ListMulti->SetHeadings(overview);
    ListMulti->setAccessibleName(QStringLiteral("QSOs by multiplier"));
    RightAlign(ListMulti, 1, int(overview.size()) - 1);
    ListStates = makeList(QStringLiteral("ListStates"), 13, 9, QStringLiteral("50,40"));
    ListStates->SetHeadings(stats::StatesHeadings());
    ListStates->setAccessibleName(QStringLiteral("QSOs by state"));
    RightAlign(ListStates, 2, 8);
    ListStates->SetVisible(false);
}

// Counts compare as numbers (equal counts are equal, so the order is a strict weak one); the
// multiplier column as text, except in the zone contests.
bool WinMulti::ListMulti_CompareRows(int row1, int row2, int column, int &result) const {
    // In a zone contest column 0 is a number too: zone 9 comes before zone 14, while as text "14"
    // would come before "9".
    const int firstNumeric = ContestCaps(contestIdx_).zone != ZoneKind::None ? 0 : 1;
    const fw::ListBox *l = ListStates->isVisible() ? ListStates : ListMulti;
    // The states list begins with two text columns, so its numbers start at column 2 whatever the
    // contest. False leaves result untouched: the row order is not decided here.
    if (column < firstNumeric || (l == ListStates && column < 2))
        return false;
    // The type column holds words, not counts. It is known by its heading, because its position
    // moves with the number of band columns.
    if (l == ListMulti && column == l->ColumnCount() - 1 && l->Heading(column) == QLatin1String("MultiType"))
        return false;
    result = stats::CompareNumbers(l->Cell(row1, column), l->Cell(row2, column));
    return true;
}

// Runs again through CountAgain, so the context is read afresh each time and nothing is kept from
// the count before except the widgets' state.
void WinMulti::Opened() {
    const MultiContext ctx = CurrentMultiContext();
    contestIdx_ = ctx.contestIdx;
    const int idx = ctx.contestIdx;
    const ContestType &contest = ContestCaps(idx);
    // A contest from a definition file passes this test even without multiOverview, since its
    // table is built from the rules.
    if (contest.builtin && !contest.multiOverview)
        return; // no tally: the lists stay empty
    const bool plugin = !contest.builtin;
    stats::TallySettings s;
    s.contestIdx = idx;
    s.dl = ctx.dl;
    s.myCnt = ctx.myCnt;
    s.bands = BandWords();
    if (contest.statesList) {
        ListMulti->SetVisible(false);
        ListStates->SetVisible(true);
        const std::optional<QString> text = StatesListText();
        // An unreadable list does not stop the count: it goes on with an empty text, and the flag
        // tells the tally why the text is empty.
        s.statesMissing = !text;
        s.statesText = text.value_or(QString());
    }
    // An empty rule set stands in when the context has none, so that the code below can
    // dereference the pointer without a test.
    std::shared_ptr<const Plugin::Rules> rules = ctx.rules ? ctx.rules : std::make_shared<Plugin::Rules>();
    const QString mode = ctx.mode;
    const QString path = LogPath();
    if (path.isEmpty()) {
        Fill(plugin ? stats::DefinitionOverviewLayout(*rules) : stats::BuiltInOverview({}, s));
        return;
    }
    if (!contest.statesList) {
        ProgBar->SetMaximum(0); // busy: the count runs on a worker
        ProgBar->SetVisible(true);
    }
    // The first function runs on the worker and uses only its own copies; the shared pointer keeps
    // the rules alive until the count ends, even if the context changes meanwhile. Only the second
    // function touches the widgets.
    job_.Start<stats::ViewTable>(
        path,
        [plugin, rules, s, mode](fw::Database &db, const stats::Cancelled &c) {
            return stats::CountView(db, c, [&](const stats::Rows &rows) {
                return plugin ? stats::DefinitionOverview(rows, *rules, mode)
                              : stats::BuiltInOverview(rows, s);
            });
        },
        [this](stats::ViewTable t) { Fill(t); });
}

void WinMulti::Fill(const stats::ViewTable &t) {
    // Stands ahead of the test for failure, so that a failed count also ends the busy display; the
    // maximum goes from 0 (busy) back to 100.
    ProgBar->SetVisible(false);
    ProgBar->SetMaximum(100);
    // What the count has to say (its failure, a list file it could not read) stands in the title.
    ShowCountResult(t.ok ? t.message : t.error);
    // After a failure the rows of the count before stay in the list.
    if (!t.ok)
        return;
    fw::ListBox *l = ContestCaps(contestIdx_).statesList ? ListStates : ListMulti;
    if (l->ColumnCount() != t.headings.size())
        l->SetColumnCount(int(t.headings.size()));
    l->SetHeadings(t.headings);
    if (!t.widths.isEmpty())
        l->SetColumnWidths(t.widths);
    // The columns between the multiplier and its type are counts: with the type in column 8,
    // columns 1 to 7 are aligned right.
    if (l == ListMulti && t.typeColumn >= 0)
        RightAlign(ListMulti, 1, t.typeColumn - 1);
    // A repeated count must replace the rows; without this they would be added below the old ones.
    l->DeleteAllRows();
    l->AddRows(t.rows);
    if (t.sortColumn)
        l->SetSortedColumn(*t.sortColumn);
}

} // namespace tarvik
