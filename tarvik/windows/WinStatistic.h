#pragma once
// The continent statistics window: six tabs ("Total" and the modes CW, RTTY, SSB, BPSK, FM),
// each a table of QSOs by band and continent with row and column totals and shares. "Total"
// is counted when the window opens, a mode's table the first time its tab is chosen. The
// counts come from the statistics library on workers; the window shows them.

#include "tarvik/stats/ContinentStats.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"

#include <array>

namespace tarvik {

class WinStatistic : public StatWindow {
public:
    // Shows the open window, or a new one counted from the open log.
    static WinStatistic &Open();

    WinStatistic();

    fw::TabPanel *TabPanel1 = nullptr;
    fw::ListBox *ListTotal = nullptr, *ListCW = nullptr, *ListRTTY = nullptr, *ListSSB = nullptr,
                *ListPSK = nullptr, *ListFM = nullptr;
    fw::PushButton *PushClose = nullptr;
    fw::ProgressBar *Progress = nullptr;

    // The list of a tab (0 "Total", 1 CW ... 5 FM).
    fw::ListBox *Table(int tab) const { return lists_[size_t(tab)]; }
    // The tab's table has been asked for in this window.
    bool Counted(int tab) const { return asked_[size_t(tab)]; }
    bool Counting() const;

    void TabPanel1_Change();
    void PushClose_Action();

protected:
    void Opened() override;

private:
    void CreateControls();
    void Run(int tab);
    void Fill(int tab, const stats::ContinentTable &t);

    std::array<fw::ListBox *, 6> lists_{};
    std::array<bool, 6> asked_{}; // the once-flags: cw, rtty, ssb, psk, fm (and Total)
    std::array<stats::StatsJob, 6> jobs_;
};

} // namespace tarvik
