#pragma once
// The QSO-rate window: bar charts of the open log's QSOs per UTC hour ("QSOs/hour") and per
// date ("QSOs/day", 14 dates to a page), under the operator, transceiver, band, mode,
// continent and (hours) date popups, with a second series of bars for one mode. The arrows
// step the date of the hour chart or page the date chart. While "Show Log" is checked, the
// filter choices and a press on an hour bar are copied into the full-log window's filters.
//
// The counts come from the statistics library on a worker; the window shows them. The
// operator, transceiver and date lists are read when the window opens.

#include "tarvik/stats/RateStats.h"
#include "tarvik/windows/StatCharts.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/gui/Controls.h"

namespace tarvik {

// The full-log window's filter popups, as the rate window drives them while "Show Log" is
// checked. The full-log window installs itself; without one, nothing is copied.
class FullLogFilters {
public:
    enum Filter { Operator, Station, Band, Mode, Continent, Date, Hour };
    virtual ~FullLogFilters() = default;
    // Opens the full-log window when it is closed and selects the item of the popup by its
    // index (an index the popup does not have changes nothing).
    virtual void SetFilterIndex(Filter filter, int index) = 0;
};
void SetFullLogFilters(FullLogFilters *filters);

// A small arrow that steps forward or back.
class StepArrow : public fw::Canvas {
public:
    StepArrow(QWidget *parent, int left, int top, bool forward);
    std::function<void()> MouseDown;
    // A press as the operator's (nothing while disabled).
    void Push();

protected:
    void mousePressEvent(QMouseEvent *e) override;

private:
    bool forward_;
};

class WinRate : public StatWindow {
public:
    // Shows the open window, or a new one counted from the open log; contest is the log's
    // contest name for the title.
    static WinRate &Open(const QString &contest);

    WinRate();

    fw::TabPanel *TabPanel1 = nullptr;
    charts::ChartCanvas *HourChart = nullptr, *DayChart = nullptr;
    fw::PopupMenu *PopupShow = nullptr, *PopLogBand = nullptr, *PopLogMode = nullptr, *PopLogCnt = nullptr,
                  *PopStation = nullptr, *PopDate = nullptr, *Pop2nd = nullptr;
    fw::Label *StaticText2 = nullptr, *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticText5 = nullptr,
              *StaticText6 = nullptr, *StaticText8 = nullptr, *StaticText1 = nullptr, *StaticSum = nullptr;
    StepArrow *PopupArrowFwd = nullptr, *PopupArrowBack = nullptr;
    fw::CheckBox *CheckLog = nullptr;

    // What the charts show now (empty until the first count arrives).
    const stats::RateChart &HourBars() const { return hour_; }
    const stats::RateChart &DayBars() const { return day_; }
    const QStringList &Dates() const { return datum_; }
    int PageStart() const { return start_; }
    // A count is under way.
    bool Counting() const { return job_.Busy(); }

    void TabPanel1_Change();
    bool Rec_MouseDown(int hour);
    void PopupShow_Change();
    void PopLogBand_Change();
    void PopLogMode_Change();
    void PopLogCnt_Change();
    void PopStation_Change();
    void PopDate_Change();
    void Pop2nd_Change();
    void PopupArrowFwd_MouseDown();
    void PopupArrowBack_MouseDown();
    void CheckLog_Action();

protected:
    void Opened() override;

private:
    void CreateControls();
    fw::PopupMenu *Popup(int left, int top, int width, const QStringList &items);
    fw::Label *Caption(int left, int top, int width, const QString &text);
    void Querry();
    void ShowCounts(const stats::RateCounts &counts);
    void SetBusy(bool busy);
    void Mirror(FullLogFilters::Filter filter, int index);
    void DrawHours(charts::ChartCanvas &c, QPainter &p);
    void DrawDays(charts::ChartCanvas &c, QPainter &p);
    stats::RateChoice Choice() const;

    QString contest_;
    QStringList datum_;
    bool listsRead_ = false;
    int start_ = 0;
    bool quiet_ = false; // popups filled by the window itself run no handler
    stats::RateChart hour_, day_;
};

} // namespace tarvik
