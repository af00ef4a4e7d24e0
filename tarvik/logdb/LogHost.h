#pragma once

#include "tarvik/logdb/NewLogRows.h"

#include <QString>
#include <QStringList>

#include "framework/core/Database.h"

// What the log layer and the new-log dialog need of the main window, the application and the
// contest-definition loader. Those register themselves with SetHost(); until then the calls go to
// this base class, which keeps nothing and does nothing.
namespace DBModul {

class LogHost {
public:
    virtual ~LogHost() = default;

    // main window
    virtual void SetMainTitle(const QString &) {}
    virtual int BandTimerMode() const { return 0; }
    virtual void SetBandTimerMode(int) {}
    virtual bool PluginContest() const { return false; }
    virtual void ApplyOwnStation(const OwnStationValues &) {}
    // contest name, own call as typed and own locator, after the set-up for a new log
    virtual void SetContestAndStation(const QString & /*contest*/, const QString & /*call*/,
                                      const QString & /*locator*/) {}
    virtual void WinInit() {}
    virtual void CalcAllOnOff(int) {}
    virtual void CalcOpOnOff(int) {}

    // application
    virtual void CloseOpenWindow() {}

    // contest-definition loader
    virtual void PluginSaveLayout() {}
    virtual void PluginDeInit() {}
};

// The registered host, or the do-nothing base when none is registered.
LogHost &Host();
// Registers host (nullptr goes back to the do-nothing base). The host must outlive its registration.
void SetHost(LogHost *host);

} // namespace DBModul
