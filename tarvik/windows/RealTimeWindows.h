#pragma once
// The three real-time multiplier windows and the hub that keeps them current.
//
// WinMultiRT ("Multis (RT-Table)") shows the multiplier grid, WinMultiEditRT ("Multis
// (RT-Text)") the multipliers as green (worked) and red (needed) words, WinDXCCRT ("DXCCs RT")
// the entities the contest counts in the same colours. They are floating tool windows that
// keep their place in the preferences ("WinMultiRT", "WinMulti2RT", "WinDXCCRT") and register
// under those names while open.
//
// One model (stats::RealTimeMultis) serves all three. The hub makes it when the first of them
// opens: it walks the log once on a worker, then follows the log's events, changing only the
// rows and words a QSO touches; a change of the main window's band or mode (BandModeChanged)
// shows the views for the new band and mode from the counts held. Nothing on the per-QSO path
// reads the log. The walk's wait for another program's lock, or its failure, stands in each
// window's title (TitleNote), never in a box.

#include "tarvik/stats/RealTimeMultis.h"
#include "tarvik/stats/StatsJob.h"
#include "tarvik/windows/StatWindow.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <memory>
#include <vector>

namespace tarvik {

class RtWindow;

class RealTimeHub {
public:
    static RealTimeHub &Instance();

    void Attach(RtWindow *w);
    void Detach(RtWindow *w);
    // The main window's band or mode changed.
    void BandModeChanged();
    // Reads the log again (rows written behind the log's events); nothing while no window
    // is open.
    void Reload();
    // The model while a window is open and the log's counts are held; null otherwise.
    stats::RealTimeMultis *Model() { return loaded_ ? model_.get() : nullptr; }
    bool Loading() const { return job_.Busy(); }

private:
    void Start();
    void Load();
    void Follow(const LogEvent &e);
    void ShowAll();
    void ShowNote();

    std::vector<RtWindow *> windows_;
    std::unique_ptr<stats::RealTimeMultis> model_;
    bool loaded_ = false;
    std::vector<LogEvent> queued_;
    LogEvents::Subscription sub_;
    stats::StatsJob job_;
    bool waiting_ = false; // the walk waits for another program's lock
    QString failure_;      // the last walk's failure
};

// The frame the three share: place in the preferences, the registry, Close and Reset Position.
class RtWindow : public fw::Window {
public:
    explicit RtWindow(const QString &name);
    QString WinName;

    void Event_Open() override;
    void Event_Close() override;
    bool _WindowClose_Action();
    bool _WindowResetPosition_Action();

    // The whole view from the model, or only what a change touched.
    virtual void ShowAll(stats::RealTimeMultis &m) = 0;
    virtual void ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) = 0;
    // The word on the walk of the log ahead of the window's name (empty: none).
    void ShowNote(const QString &note) { note_.Show(*this, note); }

private:
    QString name_;
    TitleNote note_;
};

class WinMultiRT : public RtWindow {
public:
    static WinMultiRT &Open();
    WinMultiRT();
    fw::ListBox *ListMulti = nullptr;
    void ShowAll(stats::RealTimeMultis &m) override;
    void ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) override;
};

class WinMultiEditRT : public RtWindow {
public:
    static WinMultiEditRT &Open();
    WinMultiEditRT();
    fw::TextArea *EditMulti = nullptr;
    void ShowAll(stats::RealTimeMultis &m) override;
    void ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) override;
};

class WinDXCCRT : public RtWindow {
public:
    static WinDXCCRT &Open();
    WinDXCCRT();
    fw::TextArea *EditMulti = nullptr;
    void ShowAll(stats::RealTimeMultis &m) override;
    void ShowChange(stats::RealTimeMultis &m, const stats::RtChange &c) override;
};

} // namespace tarvik
