// Opening and creating a log from the Log menu, and the Preferences command.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tarvik/windows/WinNewFile.h"

#include "common/country/DXCC.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

namespace tarvik {

bool WinMain::_LogNew_Action() {
    // The dialog fills the own country, zone, continent and locator from the call typed: the
    // country tables are read first where no log has read them yet (the first log not made).
    if (!DXCC::DXCCBaseValid)
        ReloadCountryTables();
    // The dialog creates the log, records it and sets the logger up for it.
    fw::Instance<WinNewFile>().ShowModal();
    return true;
}

bool WinMain::_LogOpen_Action() {
    if (state_.contest.PluginContest)
        PluginSaveLayout();
    const QString path = fw::GetOpenFile(QString(), {}, {}, fw::FileUse::Database);
    if (path.isEmpty())
        return true;
    switch (SetupQueries::CheckLogFile(path)) {
    case SetupQueries::LogKind::NoDatabase:
        fw::MsgBox("No Database File!\n" +
                   DBModul::CantOpenText(path, DBModul::ProbeDatabase(path) == DBModul::FileKind::Missing
                                                   ? DBModul::MissingFileReason(path)
                                                   : DBModul::NotADatabaseReason(path)));
        return true;
    case SetupQueries::LogKind::WrongFile:
        fw::MsgBox("Wrong Database File!");
        return true;
    case SetupQueries::LogKind::OtherLog:
        fw::MsgBox("No Tarvik Logfile!");
        return true;
    case SetupQueries::LogKind::TarvikLog:
        break;
    }
    // A log that can't be used is refused before the open one is closed.
    QString problem;
    std::unique_ptr<fw::Database> db = DBModul::OpenLog(path, &problem);
    if (!db) {
        fw::MsgBox(problem);
        return true;
    }
    ReplaceLog([&] { DBModul::Adopt(std::move(db), path); });
    if (!DBModul::DBisConnected)
        return true;
    // Read just now, so that what other windows wrote meanwhile is kept.
    plist prefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.root->SetString(QStringLiteral("LogFileName"), DBModul::DBfile.Path());
    prefs.Save();
    if (prefs.error)
        fw::MsgBox(prefs.errorMessage.isEmpty() ? QStringLiteral("Can't save the preferences!")
                                                : prefs.errorMessage);
    return true;
}

void WinMain::ReplaceLog(const std::function<void()> &replace) {
    TimerBand->SetMode(fw::Timer::ModeOff);
    // The scoring lets go of the old log before the log layer closes it.
    LogScoring().Close();
    replace();
    state_.contest.statistic = -1;
    WinInit();
    CalcAllOnOff(0);
    CalcOpOnOff(0);
    RestartStatistics();
}

bool WinMain::_AblagePreferences_Action() {
    const QString mode = EntryModeText();
    auto is = [&mode](const char *m) { return mode.compare(QLatin1String(m), Qt::CaseInsensitive) == 0; };
    int tab = WinConfig::General;
    if (is("RTTY"))
        tab = WinConfig::Rtty;
    else if (is("CW"))
        tab = WinConfig::Cw;
    else if (is("SSB") || is("FM"))
        tab = WinConfig::Phone;
    else if (is("BPSK"))
        tab = WinConfig::Bpsk;
    else if (is("HELL"))
        tab = WinConfig::Hell;
    fw::Instance<WinConfig>().TabPanel1()->SetValue(tab);
    // The application's handler of the same item shows the window.
    return false;
}

} // namespace tarvik
