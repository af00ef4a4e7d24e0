// What the logger's windows share through the application object: which tool
// windows are open, whether the log is a VHF contest, whether desktop
// notifications can be posted, the memory pad's rows, and the registry of the
// open windows that show data of the log.
//
// Each log-dependent window registers its name when it opens and removes it
// when it closes. When the log changes, CloseOpenWindow closes them all, and
// ReOpenWindows closes them and shows again those that fit the new log's
// contest, in their old order. Names compare without regard to letter case.
// The windows themselves are reached through the Windows interface, which the
// application supplies; without one the registry operations only keep names.
#pragma once

#include <QString>
#include <QStringList>

namespace tarvik {

class AppState {
public:
    // The window operations the registry needs; the application implements them.
    class Windows {
    public:
        virtual ~Windows() = default;
        // Closes the window registered under the name (its closing removes the name).
        virtual void Close(const QString &name) = 0;
        // Shows it again (a new instance, which registers again).
        virtual void Show(const QString &name) = 0;
        // Whether the window fits the open log's contest.
        virtual bool FitsLog(const QString &name) const = 0;
        // Brings the main window to the front.
        virtual void ShowMainWindow() = 0;
    };

    // The one instance of the program.
    static AppState &Instance();

    bool WinTermIsOpen = false;
    bool WinMainIsOpen = false;
    QStringList OpenWindows;
    bool VHFContest = false;
    bool UseGrowl = false;
    bool WinMapIsOpen = false;
    bool WinK3IsOpen = false;
    QStringList MemPad;
    bool WinMemPadIsOpen = false;

    void AppendToOpenWindows(const QString &name);
    void RemoveFromOpenWindow(const QString &name);
    // Position of the name in OpenWindows, -1 when not registered.
    int OpenWindowIndex(const QString &name) const;
    bool IsOpenWindow(const QString &name) const { return OpenWindowIndex(name) >= 0; }

    // Both do nothing while the main window is not open.
    void ReOpenWindows();
    void CloseOpenWindow();

    void SetWindows(Windows *windows) { windows_ = windows; }
    Windows *WindowsInterface() const { return windows_; }

    // Every value back to its start (for a new application object).
    void Reset();

private:
    // Closes the registered windows one after the other; returns their names in order.
    QStringList CloseAll();
    Windows *windows_ = nullptr;
};

// Whether a registered window is shown again after a log change: the multiplier
// overview only in contests with multipliers, the QTC list only in WAEDC.
bool ReopenFitsContest(const QString &name, int contestIdx, bool pluginContest, int pluginNumberOfMultis);

} // namespace tarvik
