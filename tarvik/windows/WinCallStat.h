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
#include <memory>

namespace tarvik {

class WinCallStat : public StatWindow {
public:
    // Shows the open window, or a new one counted from the open log.
    static WinCallStat &Open();

    WinCallStat();
    ~WinCallStat() override;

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
    bool List_HeaderPressed(int column);
    bool CellBackgroundPaint(fw::Graphics &g, int row);

protected:
    void Opened() override;

private:
    void CreateControls();
    void querry();
    void Count(const std::optional<QString> &entity);
    struct Shown {
        stats::CallStats stats; // without its rows: they are in list
        stats::CallList list;   // the call list's rows, made on the worker
    };
    void ShowStats(Shown s);
    void SortList();

    // The call list's rows, which the list shows as they are painted.
    class Rows : public fw::ListRowSource {
    public:
        stats::CallList list;
        int RowCount() const override { return list.Count(); }
        QString CellText(int row, int col) const override { return list.Cell(row, col); }
        quint64 RowKey(int row) const override { return quint64(list.Key(row)) + 1; }
    };
    std::unique_ptr<Rows> rows_ = std::make_unique<Rows>();
    QString dx_;
    bool narrowed_ = false; // the lists show one entity
};

} // namespace tarvik
