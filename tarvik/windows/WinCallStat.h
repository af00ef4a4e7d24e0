#pragma once
// The call statistics window: every call of the log with the mode initials of its QSOs on
// each of the ten bands, its QSO and band counts, and the totals (QSOs, different calls,
// calls by number of bands, calls by number of QSOs). A call typed into "Prefix:" names its
// entity at once and, a second after it named a new one, narrows the statistics to the calls
// of that entity; "Show all QSOs" returns to the whole log. The counts come from the
// statistics library on a worker; the window shows them.

#include "tarvik/stats/CallStats.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"

#include <array>

namespace tarvik {

class WinCallStat : public StatWindow {
public:
    // Shows the open window, or a new one counted from the open log.
    static WinCallStat &Open();

    WinCallStat();

    fw::ListBox *List = nullptr;
    fw::Label *StatTotal = nullptr, *StatCalls = nullptr;
    std::array<fw::Label *, 10> StatBandQSO{};
    fw::ListBox *ListQSOs = nullptr;
    fw::PushButton *PushAll = nullptr;
    fw::TextField *EditCall = nullptr;
    fw::Label *StaticText1 = nullptr, *StaticDXCC1 = nullptr;
    fw::Timer *TimerRun = nullptr;

    // The entity of the current or last narrowing.
    QString Entity() const { return dx_; }
    bool Counting() const { return job_.Busy(); }

    void ComputeAll();
    void EditCall_TextChange();
    void TimerRun_Action();
    void PushAll_Action();
    bool List_CompareRows(int row1, int row2, int column, int &result);
    bool CellBackgroundPaint(fw::Graphics &g, int row);

protected:
    void Opened() override;

private:
    void CreateControls();
    void querry();
    void Count(const std::optional<QString> &entity);
    struct Shown {
        stats::CallStats stats;
        std::vector<QStringList> rows; // the call list's rows, made on the worker
    };
    void ShowStats(const Shown &s);

    QString dx_;
    bool narrowed_ = false; // the lists show one entity
};

} // namespace tarvik
