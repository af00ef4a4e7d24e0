/*
 * Draws the QSO rate of the log as bars, by hour of the day or by date, with filters and an
 * optional second mode. A filter handler calls Querry, which packs the choices into a request and
 * counts on a worker; ShowCounts takes the result, keeps it in hour_ or day_ and has that chart
 * repainted. The first good count also brings the operators, transceivers and dates, and
 * listsRead_ keeps them from being added twice. quiet_ silences the handlers while code fills the
 * controls. With "Show Log" ticked, filter changes are passed on to the full log through Mirror.
 */
#include "tarvik/windows/WinRate.h"

#include "tarvik/core/LogTitle.h"
#include "tarvik/logdb/DBModul.h"

#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kAverage(96, 96, 96);
// Blue is the look of the main series, red that of the second mode drawn over it.
const charts::BarLook kBlue{QColor(0x66, 0xCC, 0xFF), QColor(0xD5, 0xDE, 0xF1), QColor(0x16, 0x0D, 0x82)};
const charts::BarLook kRed{QColor(0xFF, 0x85, 0x85), QColor(0xFF, 0xDB, 0xE3), QColor(0x7E, 0x42, 0x42)};
// The y on which the bars stand. y grows downwards, so a bar of height 100 starts at kBase - 100.
constexpr double kBase = stats::kRateBaseline;

// Not owned here and null until SetFullLogFilters is called; Mirror checks for that. Whoever sets
// it must set it back to null before the object goes away.
FullLogFilters *fullLog = nullptr;

// A canvas filling a tab page and following its size.
charts::ChartCanvas *PageChart(fw::TabPanel *panel, int page) {
    QWidget *p = panel->Page(page);
    // The page's rectangle moved by the panel's place in the window. The canvas gets it both as
    // its bounds and as its last argument.
    const QRect g = p->geometry().translated(panel->Left(), panel->Top());
    auto *c = new charts::ChartCanvas(p, g.left(), g.top(), g.width(), g.height(), QRectF(g));
    // The layout without margins makes the canvas fill the page and follow its size from then on,
    // whatever bounds it was made with.
    auto *layout = new QVBoxLayout(p);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(c);
    return c;
}

} // namespace

void SetFullLogFilters(FullLogFilters *filters) {
    fullLog = filters;
}

// ---- the arrows

StepArrow::StepArrow(QWidget *parent, int left, int top, bool forward)
    : fw::Canvas(parent, left, top, 10, 10), forward_(forward) {
    Paint = [this](fw::Graphics &g) {
        QPainter &p = g.Painter();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        // The grey of a disabled arrow comes from here, as the triangle is painted by hand.
        p.setBrush(isEnabled() ? QColor(40, 40, 40) : QColor(180, 180, 180));
        const double w = width(), h = height();
        const QPolygonF right{{1, 0}, {w - 1, h / 2}, {1, h}};
        const QPolygonF left{{w - 1, 0}, {1, h / 2}, {w - 1, h}};
        p.drawPolygon(forward_ ? right : left);
    };
}

void StepArrow::Push() {
    // A disabled arrow, or one without a handler yet, ignores the push.
    if (isEnabled() && MouseDown)
        MouseDown();
}

void StepArrow::mousePressEvent(QMouseEvent *e) {
    // Accepted so that Qt does not hand the press on to the parent widget.
    e->accept();
    Push();
}

// ---- the window

WinRate &WinRate::Open(const QString &contest) {
    // Asked before Instance(), which makes the window; afterwards it would be found open in either
    // case.
    const bool fresh = fw::InstanceIfOpen<WinRate>() == nullptr;
    WinRate &w = fw::Instance<WinRate>();
    if (fresh) {
        w.contest_ = contest;
        // Without a log the plain title "Rate" from the constructor stays. A window already open
        // keeps its contest and title.
        if (!LogPath().isEmpty())
            w.SetTitle(QStringLiteral("Rate - ") + LogTitle(DBModul::DBfile.Path(), contest));
    }
    w.Show();
    return w;
}

WinRate::WinRate() : StatWindow(QStringLiteral("WinRate")) {
    SetTitle(QStringLiteral("Rate"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 930, 480);
    // The smallest size is the starting size, since the controls at the bottom have fixed places;
    // the window can only be made larger.
    SetMinSize(930, 480);
    SetResizable(true);
    CreateControls();
}

fw::PopupMenu *WinRate::Popup(int left, int top, int width, const QStringList &items) {
    auto *p = new fw::PopupMenu(this, left, top, width, 20);
    p->SetTextSize(12);
    p->AddRows(items);
    // Chosen before CreateControls attaches the handlers, so it starts no count.
    p->SetListIndex(0);
    Anchor(p, true, false, false, true);
    return p;
}

fw::Label *WinRate::Caption(int left, int top, int width, const QString &text) {
    auto *l = new fw::Label(this, left, top, width, 20, text);
    l->SetTextSize(12);
    Anchor(l, true, false, false, true);
    return l;
}

void WinRate::CreateControls() {
    TabPanel1 =
        new fw::TabPanel(this, 15, 5, 900, 391, {QStringLiteral("QSOs/hour"), QStringLiteral("QSOs/day")});
    TabPanel1->SetName(QStringLiteral("TabPanel1"));
    TabPanel1->SetTextSize(12);
    Anchor(TabPanel1, true, true, true, true);
    // Page 0 holds the hours and page 1 the dates; the tests of TabPanel1->Value() against 0 rely
    // on this order.
    HourChart = PageChart(TabPanel1, 0);
    HourChart->SetName(QStringLiteral("HourChart"));
    HourChart->Draw = [this](charts::ChartCanvas &c, QPainter &p) { DrawHours(c, p); };
    // Finds the hour whose 30 wide column was pressed: x = 100 lies in hour 2 (100 to 129), while
    // 97 falls in the gap after hour 1 and hits nothing. The column reaches from y = 35 down to
    // the baseline, so a press above a low bar counts as well.
    HourChart->Press = [this](QPointF at) {
        for (int h = 0; h < 24; ++h)
            if (at.x() >= 30 + 35 * h && at.x() < 60 + 35 * h && at.y() >= 35 && at.y() <= kBase)
                return Rec_MouseDown(h);
        return false;
    };
    DayChart = PageChart(TabPanel1, 1);
    DayChart->SetName(QStringLiteral("DayChart"));
    DayChart->Draw = [this](charts::ChartCanvas &c, QPainter &p) { DrawDays(c, p); };

    const QStringList modes{"CW", "RTTY", "SSB", "BPSK", "FM"};
    // The operators found in the log are appended behind these two rows by ShowCounts; the
    // transceivers and dates are added to their popups likewise.
    PopupShow = Popup(236, 415, 129, {"All", "Nil"});
    StaticText2 = Caption(178, 415, 64, QStringLiteral("Operator:"));
    PopLogBand = Popup(77, 415, 70, QStringList{"All"} + BandWords());
    PopLogMode = Popup(77, 445, 70, QStringList{"All"} + modes);
    StaticText3 = Caption(39, 415, 40, QStringLiteral("Band:"));
    StaticText4 = Caption(39, 445, 40, QStringLiteral("Mode:"));
    PopLogCnt = Popup(457, 415, 50, {"All", "Eu", "NA", "SA", "Af", "As", "Oc", "An"});
    StaticText5 = Caption(397, 415, 60, QStringLiteral("Continent:"));
    PopStation = Popup(236, 445, 129, {"All", "Nil"});
    StaticText6 = Caption(178, 445, 64, QStringLiteral("TRCVR:"));
    PopDate = Popup(593, 415, 140, {"All"});
    StaticText8 = Caption(554, 415, 40, QStringLiteral("Date:"));
    PopupArrowFwd = new StepArrow(this, 673, 445, true);
    PopupArrowBack = new StepArrow(this, 631, 445, false);
    for (StepArrow *a : {PopupArrowFwd, PopupArrowBack}) {
        // Disabled until the dates are known; ShowCounts then sets them.
        a->SetEnabled(false);
        Anchor(a, true, false, false, true);
    }
    StaticSum = Caption(775, 415, 120, QString());
    CheckLog = new fw::CheckBox(this, 775, 445, 80, 20, QStringLiteral("Show Log"));
    CheckLog->SetTextSize(12);
    Anchor(CheckLog, true, false, false, true);
    Pop2nd = Popup(457, 445, 70, QStringList{"None"} + modes);
    StaticText1 = Caption(397, 445, 50, QStringLiteral("2nd:"));
    const std::pair<fw::Label *, fw::PopupMenu *> labels[] = {
        {StaticText2, PopupShow}, {StaticText3, PopLogBand}, {StaticText4, PopLogMode},
        {StaticText5, PopLogCnt}, {StaticText6, PopStation}, {StaticText8, PopDate},
        {StaticText1, Pop2nd},
    };
    for (const auto &[label, popup] : labels)
        fw::LabelFor(label, popup);

    // Attached after the controls are filled, so nothing above runs a handler. Later changes made
    // by code need quiet_ for that.
    TabPanel1->Change = [this] { TabPanel1_Change(); };
    PopupShow->Change = [this] { PopupShow_Change(); };
    PopLogBand->Change = [this] { PopLogBand_Change(); };
    PopLogMode->Change = [this] { PopLogMode_Change(); };
    PopLogCnt->Change = [this] { PopLogCnt_Change(); };
    PopStation->Change = [this] { PopStation_Change(); };
    PopDate->Change = [this] { PopDate_Change(); };
    PopupArrowFwd->MouseDown = [this] { PopupArrowFwd_MouseDown(); };
    PopupArrowBack->MouseDown = [this] { PopupArrowBack_MouseDown(); };
    CheckLog->Action = [this] { CheckLog_Action(); };
    Pop2nd->Change = [this] { Pop2nd_Change(); };
}

// Opens on the date chart with every filter at "All"; the first count also reads the lists.
void WinRate::Opened() {
    // Setting the tab and the band rows would otherwise start counts of its own; with quiet_ set,
    // the single Querry at the end does the work.
    quiet_ = true;
    TabPanel1->SetValue(1);
    // These belong to the hour tab, and TabPanel1_Change shows them there.
    for (fw::Control *c : std::initializer_list<fw::Control *>{StaticText8, PopDate, CheckLog})
        c->SetVisible(false);
    PopLogBand->DeleteAllRows();
    PopLogBand->AddRows(QStringList{"All"} + BandWords());
    PopLogBand->SetListIndex(0);
    quiet_ = false;
    Querry();
}

stats::RateChoice WinRate::Choice() const {
    // Row 0, "All" or "None", becomes an empty text, meaning no such filter. Operator and
    // transceiver skip this and go out as shown, for "Nil" in their second row is a choice of its
    // own.
    auto item = [](const fw::PopupMenu *p) { return p->ListIndex() > 0 ? p->Text() : QString(); };
    stats::RateChoice c;
    c.op = PopupShow->Text();
    c.trcvr = PopStation->Text();
    c.band = item(PopLogBand);
    c.cnt = item(PopLogCnt);
    c.mode = item(PopLogMode);
    c.date = item(PopDate);
    c.second = item(Pop2nd);
    return c;
}

// Counts the chart of the tab shown, on the worker; a newer count replaces this one.
void WinRate::Querry() {
    const QString path = LogPath();
    if (path.isEmpty())
        return;
    stats::RateRequest r;
    r.hours = TabPanel1->Value() == 0;
    r.choice = Choice();
    // Asked for until a count has delivered the lists, so after a failed first count the next one
    // asks again.
    r.withLists = !listsRead_;
    // The dates of the page can be named only when datum_ is filled. The first count of the date
    // chart goes without them.
    if (!r.hours && listsRead_)
        r.pageDates = stats::PageOf(datum_, start_);
    // The controls are read before this point, and the request is copied into the worker's
    // function, which touches no widget.
    SetBusy(true);
    job_.Start<stats::RateCounts>(
        path, [r](fw::Database &db, const stats::Cancelled &c) { return stats::CountRate(db, r, c); },
        [this](stats::RateCounts counts) { ShowCounts(counts); });
}

void WinRate::ShowCounts(const stats::RateCounts &counts) {
    // Released before the result is looked at, so the filters come back after a failed count too.
    // The chart then keeps its last bars.
    SetBusy(false);
    ShowCountResult(counts.ok ? QString() : counts.error);
    if (!counts.ok)
        return;
    // The rows are appended, so a second run would list the names twice; listsRead_ lets this
    // happen once.
    if (counts.hasLists && !listsRead_) {
        listsRead_ = true;
        quiet_ = true;
        PopupShow->AddRows(counts.operators);
        PopStation->AddRows(counts.transceivers);
        datum_ = counts.dates;
        // Date number i lands in row i + 1, behind "All".
        for (const QString &d : datum_)
            PopDate->AddRow(stats::DateItem(d));
        quiet_ = false;
        // The arrows step single dates on the hour tab and pages of dates on the other, so the tab
        // decides which rule enables them.
        const stats::Arrows a = TabPanel1->Value() == 0
                                    ? stats::HourTabArrows(PopDate->ListIndex(), PopDate->ListCount())
                                    : stats::DayTabPage(start_, static_cast<int>(datum_.size())).arrows;
        PopupArrowFwd->SetEnabled(a.forward);
        PopupArrowBack->SetEnabled(a.back);
    }
    // Goes by what was counted, not by the tab in view, so the result lands in the chart it
    // belongs to.
    if (counts.hours) {
        hour_ = stats::HourChart(counts);
        StaticSum->SetText(hour_.sumText);
        HourChart->update();
    } else {
        day_ = stats::DayChart(counts);
        StaticSum->SetText(day_.sumText);
        DayChart->update();
    }
}

// While a count runs the filters are disabled and the arrows hidden; afterwards the second
// mode is offered only beside "All" modes.
void WinRate::SetBusy(bool busy) {
    for (fw::PopupMenu *p : {PopLogMode, PopLogBand, PopupShow, PopLogCnt, PopStation})
        p->SetEnabled(!busy);
    // The date popup is left alone when a count starts on the date tab, where it is hidden; it is
    // enabled again on either tab.
    if (!busy || TabPanel1->Value() == 0)
        PopDate->SetEnabled(!busy);
    PopupArrowFwd->SetVisible(!busy);
    PopupArrowBack->SetVisible(!busy);
    Pop2nd->SetEnabled(!busy && PopLogMode->ListIndex() == 0);
}

void WinRate::Mirror(FullLogFilters::Filter filter, int index) {
    // Passes on only while "Show Log" is ticked and a log window is known. The index is the
    // popup's row, so both sides must list their rows in the same order.
    if (CheckLog->Value() && fullLog)
        fullLog->SetFilterIndex(filter, index);
}

// ---- handlers

void WinRate::TabPanel1_Change() {
    if (quiet_)
        return;
    const bool hours = TabPanel1->Value() == 0;
    for (fw::Control *c : std::initializer_list<fw::Control *>{StaticText8, PopDate, CheckLog})
        c->SetVisible(hours);
    // start_ is kept while the hour tab is shown, so coming back to the date tab shows the same
    // page.
    const stats::Arrows a = hours ? stats::HourTabArrows(PopDate->ListIndex(), PopDate->ListCount())
                                  : stats::DayTabPage(start_, static_cast<int>(datum_.size())).arrows;
    PopupArrowFwd->SetEnabled(a.forward);
    PopupArrowBack->SetEnabled(a.back);
    Querry();
}

bool WinRate::Rec_MouseDown(int hour) {
    // Hour 0 becomes index 1 and hour 23 index 24; index 0 is not used here.
    Mirror(FullLogFilters::Hour, hour + 1);
    return false;
}

void WinRate::PopupShow_Change() {
    if (quiet_)
        return;
    Querry();
    Mirror(FullLogFilters::Operator, PopupShow->ListIndex());
}

void WinRate::PopLogBand_Change() {
    if (quiet_)
        return;
    Querry();
    Mirror(FullLogFilters::Band, PopLogBand->ListIndex());
}

// A chosen mode drops the second series: "None" and disabled until "All" again.
void WinRate::PopLogMode_Change() {
    if (quiet_)
        return;
    if (PopLogMode->ListIndex() == 0) {
        Pop2nd->SetEnabled(true);
        Querry();
    } else if (Pop2nd->ListIndex() != 0) {
        // Pop2nd_Change runs on this and calls Querry, so this branch has no count of its own. The
        // branch below needs one because "None" is already chosen there and nothing changes.
        Pop2nd->SetListIndex(0); // its handler counts again
        Pop2nd->SetEnabled(false);
    } else {
        Pop2nd->SetEnabled(false);
        Querry();
    }
    Mirror(FullLogFilters::Mode, PopLogMode->ListIndex());
}

void WinRate::PopLogCnt_Change() {
    if (quiet_)
        return;
    Querry();
    Mirror(FullLogFilters::Continent, PopLogCnt->ListIndex());
}

void WinRate::PopStation_Change() {
    if (quiet_)
        return;
    Querry();
    Mirror(FullLogFilters::Station, PopStation->ListIndex());
}

void WinRate::PopDate_Change() {
    if (quiet_)
        return;
    // Runs also when an arrow moved the choice, so the arrows are brought up to date here for both
    // ways.
    const stats::Arrows a = stats::DateArrows(PopDate->ListIndex(), PopDate->ListCount());
    PopupArrowBack->SetEnabled(a.back);
    PopupArrowFwd->SetEnabled(a.forward);
    Querry();
    Mirror(FullLogFilters::Date, PopDate->ListIndex());
}

void WinRate::Pop2nd_Change() {
    if (quiet_)
        return;
    if (Pop2nd->ListIndex() <= 0) {
        // Clears the second series in both charts at once, so the red bars vanish without waiting
        // for the new count.
        hour_.second = day_.second = false;
        HourChart->update();
        DayChart->update();
    }
    Querry();
}

void WinRate::PopupArrowFwd_MouseDown() {
    if (!PopupArrowFwd->isEnabled())
        return;
    if (TabPanel1->Value() == 0) {
        // Changing the row is enough: PopDate_Change sets the arrows, counts and tells the log.
        PopDate->SetListIndex(PopDate->ListIndex() + 1);
        return;
    }
    const stats::DayPage p = stats::PageForward(start_, static_cast<int>(datum_.size()),
                                                {PopupArrowFwd->isEnabled(), PopupArrowBack->isEnabled()});
    // Must be stored before Querry, which picks the dates of the page from start_.
    start_ = p.start;
    PopupArrowFwd->SetEnabled(p.arrows.forward);
    Querry();
    PopupArrowBack->SetEnabled(p.arrows.back);
}

void WinRate::PopupArrowBack_MouseDown() {
    if (!PopupArrowBack->isEnabled())
        return;
    if (TabPanel1->Value() == 0) {
        PopDate->SetListIndex(PopDate->ListIndex() - 1);
        return;
    }
    // The counterpart of the step forward, with the same order: the new start first, then the
    // count.
    const stats::DayPage p = stats::PageBack(start_, static_cast<int>(datum_.size()),
                                             {PopupArrowFwd->isEnabled(), PopupArrowBack->isEnabled()});
    start_ = p.start;
    PopupArrowBack->SetEnabled(p.arrows.back);
    Querry();
    PopupArrowFwd->SetEnabled(p.arrows.forward);
}

void WinRate::CheckLog_Action() {
    // Ticking the box hands over the six filters as they stand. Unticking only stops the passing
    // on and leaves the log's filters as they are.
    if (!CheckLog->Value())
        return;
    Mirror(FullLogFilters::Continent, PopLogCnt->ListIndex());
    Mirror(FullLogFilters::Band, PopLogBand->ListIndex());
    Mirror(FullLogFilters::Mode, PopLogMode->ListIndex());
    Mirror(FullLogFilters::Station, PopStation->ListIndex());
    Mirror(FullLogFilters::Operator, PopupShow->ListIndex());
    Mirror(FullLogFilters::Date, PopDate->ListIndex());
}

// ---- drawing: the hour chart's bars at 30 + 35 h, the date chart's at 25 + 60 k, standing on
// the baseline; counts above the bars, the average line with its value at the right.

void WinRate::DrawHours(charts::ChartCanvas &c, QPainter &p) {
    const stats::RateChart &ch = hour_;
    // Before the first hour count there are no bars, and only the hour numbers are drawn. The
    // check also keeps the index below within the vector.
    const bool drawn = ch.bars.size() == 24;
    // Drawn first, so that the bars stand in front of the line.
    if (drawn && ch.showAverage)
        c.Line(p, {30, double(ch.averageTop)}, {875, double(ch.averageTop)}, kAverage);
    for (int h = 0; h < 24; ++h) {
        // Columns are 35 apart and 30 wide: hour 23 runs from 835 to 865, which leaves the
        // average's text its place from 877 on.
        const double left = 30 + 35 * h;
        if (drawn) {
            const stats::RateBar &b = ch.bars[size_t(h)];
            c.Bar(p, QRectF(left, kBase - b.height, 30, b.height), kBlue);
            // Narrower and set in by 8, so the main bar remains visible on both sides of the
            // second one.
            if (ch.second)
                c.Bar(p, QRectF(left + 8, kBase - b.height2, 20, b.height2), kRed);
            c.Text(p, QRectF(left - 2, kBase - b.height - 16, 34, 15), QString::number(b.count));
        }
        c.Text(p, QRectF(left - 2, kBase + 5, 34, 16), QString::number(h));
    }
    if (drawn && ch.showAverage)
        c.Text(p, QRectF(877, ch.averageTop - 8, 33, 16), ch.averageText, Qt::AlignLeft);
}

void WinRate::DrawDays(charts::ChartCanvas &c, QPainter &p) {
    const stats::RateChart &ch = day_;
    // As many bars as the count returned; none before the first, and then the loops draw nothing.
    const int n = static_cast<int>(ch.bars.size());
    for (int k = 0; k < n; ++k) {
        const stats::RateBar &b = ch.bars[size_t(k)];
        // Bars 50 wide at steps of 60: bar 0 runs from 25 to 75 and bar 1 from 85 to 135.
        const double left = 25 + 60 * k;
        c.Bar(p, QRectF(left, kBase - b.height, 50, b.height), kBlue);
        c.Text(p, QRectF(left - 4, kBase + 15, 58, 16), b.caption);
        c.Text(p, QRectF(left, kBase - b.height - 16, 50, 15), QString::number(b.count));
    }
    if (ch.showAverage)
        c.Line(p, {25, double(ch.averageTop)}, {870, double(ch.averageTop)}, kAverage);
    // A loop of its own after the average line, so the second series lies over both the line and
    // the main bars. At 35 + 60 k and 40 wide it ends flush with the main bar's right edge: 75 for
    // bar 0.
    if (ch.second)
        for (int k = 0; k < n; ++k) {
            const stats::RateBar &b = ch.bars[size_t(k)];
            c.Bar(p, QRectF(35 + 60 * k, kBase - b.height2, 40, b.height2), kRed);
        }
    if (ch.showAverage)
        c.Text(p, QRectF(879, ch.averageTop - 8, 33, 16), ch.averageText, Qt::AlignLeft);
}

} // namespace tarvik
