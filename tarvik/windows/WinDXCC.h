#pragma once
// The worked-DXCC table ("QSOs / DXCC with doubles"): six tabs ("Total" and the modes CW, RTTY,
// SSB, BPSK, FM), each a list of the worked entities with their QSOs per band, the sum and the
// distinct calls. "Total" is counted when the window opens, a mode's tab the first time it is
// chosen, each on a worker with its own read-only connection; the window stays usable meanwhile.

#include "tarvik/stats/MultiViews.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"

#include <array>

namespace tarvik {

class WinDXCC : public StatWindow {
public:
    static WinDXCC &Open();

    WinDXCC();

    fw::TabPanel *TabPanel1 = nullptr;
    fw::PushButton *PushClose = nullptr;
    fw::ProgressBar *ProgBar = nullptr;

    // The list of a tab (0 "Total", 1 CW ... 5 FM).
    fw::ListBox *ListDX(int index) const { return lists_[size_t(index)]; }
    bool Counted(int tab) const { return asked_[size_t(tab)]; }
    bool Counting() const;

    void TabPanel1_Change();
    bool ListDX_CompareRows(const fw::ListBox *l, int row1, int row2, int column, int &result) const;

protected:
    void Opened() override;

private:
    void Run(int tab);
    void Fill(int tab, const stats::ViewTable &t);

    std::array<fw::ListBox *, 6> lists_{};
    std::array<bool, 6> asked_{};
    std::array<stats::StatsJob, 6> jobs_;
};

} // namespace tarvik
