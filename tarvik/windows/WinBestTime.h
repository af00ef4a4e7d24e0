#pragma once
// The best-time window ("Show best times"): six band panels, each with 24 hour bars of the
// QSOs logged in that UTC hour, under one filter: the entity and CQ zone of a typed call or
// prefix (counted a second after it named a new one), one continent, or all QSOs. "Low
// Bands" shows all bands and 160m to 20m, "High Bands" 20m to 6m. The grid is drawn to the
// window's size; the counts come from the statistics library on a worker.

#include "tarvik/stats/BestTime.h"
#include "tarvik/windows/StatCharts.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"

namespace tarvik {

class WinBestTime : public StatWindow {
public:
    // Shows the open window, or a new one (nothing is counted until the operator chooses).
    static WinBestTime &Open();

    WinBestTime();

    charts::ChartCanvas *Grid = nullptr;
    fw::PopupMenu *PopAll = nullptr, *PopBand = nullptr;
    fw::TextField *EditCall = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticDXCC1 = nullptr;
    fw::Timer *TimerRun = nullptr;

    // The entity filter: key and CQ zone of the last call that named a real entity.
    QString Entity() const { return dx_; }
    int Zone() const { return zone_; }
    // The last counts shown; the bars are hidden until the first count.
    const stats::BestTimeResult &Panels() const { return result_; }
    bool BarsShown() const { return shown_; }
    // The caption of a panel as drawn ("All Bands:" on panel 0 before the first count).
    QString Caption(int panel) const;
    bool Counting() const { return job_.Busy(); }

    void EditCall_TextChange();
    void PopAll_Change();
    void PopBand_Change();
    void TimerRun_Action();

protected:
private:
    void CreateControls();
    void query();
    void DrawGrid(charts::ChartCanvas &c, QPainter &p);

    QString dx_;
    int zone_ = 0;
    bool shown_ = false;
    stats::BestTimeResult result_;
};

} // namespace tarvik
