#pragma once
// The full-log window: the open log's QSOs in a list that eight filters narrow (operator,
// station, band, continent, mode, hour, date, country) and one sort order orders, and an
// edit row that corrects one QSO at a time.
//
// The list shows the log layer's FullLogRows: the chosen QSOs' ids are read at once and
// their texts as rows come into view, so a large log opens at once; the list follows the
// log's events (a QSO logged, edited, rescored or deleted anywhere). Saving an edit plans
// it as the main window's edit page does and makes one write through the log layer; the
// scoring, the main window and the LAN follow the write's event. Filter() is the choice
// behind the list, which the exports write when asked for the QSOs shown.
//
// One instance (Open); it registers as "WinLog" among the log's windows and keeps its
// position, and in a definition-file contest its column widths, in the preferences.

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/FullLogQuery.h"
#include "tarvik/logging/NewQso.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <functional>
#include <memory>

namespace tarvik {

// What the window takes of the logger when it opens.
struct FullLogHost {
    LogEvents *events = nullptr; // the open log's events hub (writes publish there)
    int contestIdx = 0;          // 0..10, 99 definition file
    bool pluginContest = false;
    int numberOfMultis = 0; // of a definition-file contest
    QString contest;        // the contest's name for the title
    QString mainMode;       // the main window's mode and the own continent (WAEDC QTC column)
    QString myCnt;
    logging::LogOwner owner; // the log's contest and station, as the edit plan reads them
    logging::AskFn ask;      // a definition contest's question on a doubtful exchange
    // The window closes after saved edits (the statistics are worked out again).
    std::function<void()> editsDone;
    // Log > Export... with this window in front: the export dialog, offering the QSOs shown.
    std::function<void(const DBModul::LogFilter &shown)> exportShown;
};

class WinLog : public fw::Window {
public:
    // Shows the open window, or a new one for host.
    static WinLog &Open(FullLogHost host);
    // The open window, or null.
    static WinLog *IfOpen();
    // The saved column widths of the open log's definition-file contest are forgotten (the
    // Log menu's reset of the column widths).
    static void ForgetColumnWidths();

    explicit WinLog(FullLogHost host);
    ~WinLog() override;

    QString WinName;
    // The popups' last choice (filters and sort order), also one that could not be read.
    const DBModul::LogFilter &Filter() const { return filter_; }
    // At least one edit was saved through the window since it opened.
    bool Edited() const { return edit_; }

    // Controls, in creation (tab) order.
    fw::TextField *EditDate = nullptr, *EditCall = nullptr, *EditrstTX = nullptr, *EditNumTX = nullptr;
    fw::TextField *EditrstRX = nullptr, *EditNumRx = nullptr, *EditCQ = nullptr, *EditOp = nullptr;
    fw::PopupMenu *PopSort = nullptr, *PopBand = nullptr, *PopMode = nullptr;
    fw::Label *StaticText1 = nullptr;
    fw::PushButton *PushSave = nullptr, *PushCancel = nullptr;
    fw::ListBox *ListLog = nullptr;
    fw::PopupMenu *PopupShow = nullptr;
    fw::Label *StaticText2 = nullptr;
    fw::PopupMenu *PopLogBand = nullptr, *PopLogMode = nullptr;
    fw::Label *StaticText3 = nullptr, *StaticText4 = nullptr, *StaticCount = nullptr;
    fw::PopupMenu *PopLogCnt = nullptr;
    fw::Label *StaticText5 = nullptr;
    fw::TextField *EditStation = nullptr;
    fw::PopupMenu *PopStation = nullptr;
    fw::Label *StaticText6 = nullptr;
    fw::PopupMenu *PopHour = nullptr;
    fw::Label *StaticText7 = nullptr;
    fw::PopupMenu *PopDate = nullptr;
    fw::Label *StaticText8 = nullptr;
    fw::PopupMenu *PopDXCC = nullptr;
    fw::Label *StaticText9 = nullptr;
    fw::TextField *EditID = nullptr;

    // Event handlers.
    void EditrstTX_LostFocus();
    void EditrstRX_LostFocus();
    void PopMode_Change();
    void PushSave_Action();
    void PushCancel_Action();
    void ListLog_Change();
    bool ListLog_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _LogExport_Action();
    bool _AblageBeenden_Action();
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

protected:
    // Runs the popups' choice and shows its rows.
    void Querry();
    // The columns, exchange fields and band popups of the log's contest.
    void LayoutInit();

private:
    class Rows;
    void CreateEditRow();
    void CreateFilters();
    void FillFilterPopups();
    void SetEditRowEnabled(bool on);
    void SetFiltersEnabled(bool on);
    void CheckReport(fw::TextField *field);
    // The edit row's field of a value the contest's check refused.
    fw::TextField *EditField(QsoPart part);
    void Follow(const LogEvent &e);
    void ShowCount();
    QString WidthsKey() const;

    FullLogHost host_;
    DBModul::LogFilter filter_;
    std::unique_ptr<Rows> rows_;
    LogEvents::Subscription following_;
    bool edit_ = false;
    bool opening_ = false; // the first choice is run once, when the popups are filled
    bool quiet_ = false;   // the list's selection is being put back, not chosen
};

} // namespace tarvik
