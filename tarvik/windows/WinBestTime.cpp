#include "tarvik/windows/WinBestTime.h"

#include "common/country/DXCC.h"
#include "framework/core/Clock.h"
#include "framework/gui/Accessible.h"
#include "framework/gui/Dialogs.h"

#include <QDateTime>
#include <QPainter>

namespace tarvik {

namespace {

const QColor kBack(243, 255, 231);
const QColor kField(247, 255, 236);
const QColor kPanel(0xEE, 0xFA, 0xE1);
const QColor kBar(0xC3, 0xB7, 0x3E);
constexpr int kGridHeight = 528; // the grid's part of the window; the bottom row lies below it

// Left and top edge of panel p: two columns, three rows.
double PanelLeft(int p) {
    return p % 2 == 0 ? 10 : 501;
}
double PanelTop(int p) {
    return 44 + 160 * (p / 2);
}

} // namespace

WinBestTime &WinBestTime::Open() {
    WinBestTime &w = fw::Instance<WinBestTime>();
    w.Show();
    return w;
}

WinBestTime::WinBestTime() : StatWindow(QStringLiteral("WinBestTime")) {
    SetTitle(QStringLiteral("Show best times"));
    SetBackColor(kBack);
    SetBounds(Left(), Top(), 990, 568);
    SetMinSize(990, 568);
    SetResizable(true);
    CreateControls();
}

void WinBestTime::CreateControls() {
    Grid = new charts::ChartCanvas(this, 0, 0, 990, kGridHeight, QRectF(0, 0, 990, kGridHeight));
    Grid->SetName(QStringLiteral("Grid"));
    Grid->Draw = [this](charts::ChartCanvas &c, QPainter &p) { DrawGrid(c, p); };
    Anchor(Grid, true, true, true, true);

    EditCall = new fw::TextField(this, 150, 534, 80, 22);
    EditCall->SetName(QStringLiteral("EditCall"));
    EditCall->SetTextSize(12);
    EditCall->SetMask(QStringLiteral(">&&&&&&&&&&&&&&&"));
    EditCall->SetBackColor(kField);
    StaticText1 = new fw::Label(this, 106, 534, 44, 20, QStringLiteral("Prefix:"));
    StaticDXCC1 = new fw::Label(this, 243, 534, 271, 20, QStringLiteral("DXCC:"));
    for (fw::Label *l : {StaticText1, StaticDXCC1})
        l->SetTextSize(12);
    PopBand = new fw::PopupMenu(this, 541, 532, 120, 20);
    PopBand->SetName(QStringLiteral("PopBand"));
    PopBand->AddRows({QStringLiteral("Low Bands"), QStringLiteral("High Bands")});
    TimerRun = new fw::Timer(this, 1000, fw::Timer::ModeOff);
    PopAll = new fw::PopupMenu(this, 10, 534, 80, 20);
    PopAll->SetName(QStringLiteral("PopAll"));
    PopAll->AddRows({"Select:", "All", "Eu", "NA", "SA", "Af", "As", "Oc"});
    for (fw::PopupMenu *p : {PopBand, PopAll}) {
        p->SetTextSize(12);
        p->SetListIndex(0);
    }
    fw::LabelFor(StaticText1, EditCall);
    PopBand->setAccessibleName(QStringLiteral("Bands"));
    PopAll->setAccessibleName(QStringLiteral("Continent"));
    for (fw::Control *c :
         std::initializer_list<fw::Control *>{EditCall, StaticText1, StaticDXCC1, PopBand, PopAll})
        Anchor(c, true, false, false, true);
    // The handlers last: the starting values run none.
    EditCall->TextChange = [this] { EditCall_TextChange(); };
    PopBand->Change = [this] { PopBand_Change(); };
    TimerRun->Action = [this] { TimerRun_Action(); };
    PopAll->Change = [this] { PopAll_Change(); };
}

QString WinBestTime::Caption(int panel) const {
    if (shown_)
        return result_.panels[size_t(panel)].caption;
    return panel == 0 ? QStringLiteral("All Bands:") : QString();
}

// Counts with the filter and band group chosen now; the bars show once the counts arrive.
void WinBestTime::query() {
    const QString path = LogPath();
    if (path.isEmpty())
        return;
    const DBModul::BestTimeConditions filter =
        stats::BestTimeFilter(PopAll->ListIndex(), PopAll->Text(), dx_, zone_);
    const stats::BestTimeBands bands =
        PopBand->ListIndex() == 0 ? stats::BestTimeBands::Low : stats::BestTimeBands::High;
    const QStringList words = BandWords();
    job_.Start<stats::BestTimeResult>(
        path,
        [filter, bands, words](fw::Database &db, const stats::Cancelled &c) {
            return stats::CountBestTimes(db, filter, bands, words, c);
        },
        [this](stats::BestTimeResult r) {
            ShowCountResult(r.ok ? QString() : r.error);
            if (!r.ok)
                return;
            result_ = r;
            shown_ = true;
            Grid->update();
        });
}

// Two or more characters name the entity and zone at once; a new entity or zone counts a
// second later (a further new one within the second restarts the wait).
void WinBestTime::EditCall_TextChange() {
    const QString text = EditCall->Text();
    if (text.size() < 2)
        return;
    PopAll->SetListIndex(0);
    const Country c = DXCC::GetDXCC(text, fw::Now().date());
    StaticDXCC1->SetText(stats::EntityLine(c));
    if (!stats::IsNewEntity(c, dx_, zone_, true))
        return;
    dx_ = c.DXCC;
    zone_ = c.Zone;
    TimerRun->SetMode(fw::Timer::ModeSingle);
    TimerRun->Reset();
}

// "All" or a continent counts at once; a count still waiting for the typed entity is
// dropped, so it cannot replace these counts a moment later.
void WinBestTime::PopAll_Change() {
    if (PopAll->ListIndex() < 1)
        return;
    EditCall->SetText(QString());
    StaticDXCC1->SetText(QString());
    TimerRun->SetMode(fw::Timer::ModeOff);
    query();
}

// Counts at once with the filter as it stands (a waiting count would count the same again).
void WinBestTime::PopBand_Change() {
    TimerRun->SetMode(fw::Timer::ModeOff);
    query();
}

void WinBestTime::TimerRun_Action() {
    query();
}

// Each panel: a rounded frame, the caption, 23 separators between the hours, the bars
// standing on the panel's baseline (top + 126, 100 pixels for the panel's largest hour) and
// the hour numbers below.
void WinBestTime::DrawGrid(charts::ChartCanvas &c, QPainter &p) {
    for (int panel = 0; panel < 6; ++panel) {
        const double left = PanelLeft(panel), top = PanelTop(panel), base = top + 126;
        c.Box(p, QRectF(left, top, 479, 150), kPanel, Qt::black, 16);
        for (int k = 0; k < 23; ++k)
            c.Line(p, {left + 18 + 20 * k, top + 26}, {left + 18 + 20 * k, top + 143}, Qt::black);
        for (int h = 0; h < 24; ++h) {
            if (shown_) {
                const int height = result_.panels[size_t(panel)].heights[size_t(h)];
                c.Box(p, QRectF(left + 5 + 20 * h, base - height, 8, height), kBar, Qt::black);
            }
            c.Text(p, QRectF(left + 20 * h, base + 2, 18, 18), QString::number(h));
        }
        c.Text(p, QRectF(left + 120, top + 3, 242, 20), Caption(panel), Qt::AlignHCenter, true);
    }
}

} // namespace tarvik
