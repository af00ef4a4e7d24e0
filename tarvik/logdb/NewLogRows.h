#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What a new log stores in its prefs table and hands to the main window, worked out from the
// new-log dialog's inputs without touching any window or file.
namespace DBModul {

struct NewLogInput {
    int row = 0;                // chosen contest row of the dialog
    QString rowText;            // its contest: the row's text, a definition's name and " (Plugin)"
    bool isPlugin = false;      // a contest-definition row is chosen
    QString pluginFileName;     // name (without folder) of that row's definition file
    QString call;               // own call as typed
    QString locator;            // own locator
    QString info[3];            // the info inputs 0..2 as typed
    QString state;              // the own state or province where one is sent (WWDX); empty: none
    int multiPos = 0;           // chosen position of the multiplier class popup
    QString multiText = "1";    // its text ("1", "2", "5")
    bool checkInc = false;      // serial numbers sent and incremented
    bool germanVisible = false; // the "TX num:" group is shown (German station)
};

// Main-window values that the new log sets; unset members are left as they are.
struct OwnStationValues {
    std::optional<bool> PluginContest;
    std::optional<QString> MyDXCC;
    std::optional<int> MyCQ;
    std::optional<QString> MyCnt;
    std::optional<int> FDMulti;
    std::optional<QString> MyNum;
    std::optional<bool> DL;
    std::optional<bool> AutoInc;
};

using PrefsRow = QPair<QString, QString>;

struct NewLogPlan {
    int contestNumber = 0; // stored as ContestNumber (99 for a definition file)
    QList<PrefsRow> prefs; // in writing order
    OwnStationValues values;
};

// The prefs rows and main-window values of a new log.
NewLogPlan PlanNewLog(const NewLogInput &in);

// Why New Log refuses the own locator ("No locator given !", "Locator is invalid !"); nothing
// where it takes it. A contest whose record asks for none (Field Day) takes an empty one.
std::optional<QString> NewLogLocatorRefusal(int row, bool isPlugin, const QString &locator);

// The number at the start of a text, 0 when it does not start with one.
int LeadingInt(const QString &text);

} // namespace DBModul
