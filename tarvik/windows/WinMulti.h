#pragma once
// The multiplier overview ("QSOs / Multipliers with dupes"): for the open log's contest, one
// row per multiplier with its QSOs per band (or mode group) and their sum, counted when the
// window opens (and again once the start's read of the log is in) on a worker with its own
// read-only connection; the window stays usable while it counts. The DX side of ARRL DX shows the states and
// provinces list instead. The lists sort by a heading click: counts by number, the multiplier column by text
// (by number in the zone contests).

#include "tarvik/stats/MultiViews.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"

namespace tarvik {

class WinMulti : public StatWindow {
public:
    // Shows the open window, or a new one counted from the open log.
    static WinMulti &Open();

    WinMulti();

    fw::PushButton *PushClose = nullptr;
    fw::ProgressBar *ProgBar = nullptr;
    fw::ListBox *ListMulti = nullptr;
    fw::ListBox *ListStates = nullptr;

    bool Counting() const { return job_.Busy(); }
    // Counts the open log again (its marks changed under the window: the start's read of the
    // log is in).
    void CountAgain() { Opened(); }
    bool ListMulti_CompareRows(int row1, int row2, int column, int &result) const;

protected:
    void Opened() override;

private:
    void Fill(const stats::ViewTable &t);
    int contestIdx_ = -1;
};

// The text of the states and provinces list (the resources US_States.txt and
// VE_Provinces.txt); nothing when US_States.txt cannot be read.
std::optional<QString> StatesListText();

} // namespace tarvik
