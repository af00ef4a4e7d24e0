#pragma once
// The decisions of setting the logger up for an open log, without a window: the log's prefs
// rows read into the shared state, the contest display names, the statistics view of a
// band and mode word, and the date-text converter.

#include "tarvik/core/MainState.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>

namespace tarvik {

// Display name of a built-in contest (0..10), as the window title shows it; empty otherwise.
QString ContestDisplayName(int contestIdx);

// What reading a log's prefs rows decided beyond the state it wrote.
struct LogPrefsResult {
    // Contest 99: the definition file the log names (empty when the row is missing or empty).
    QString pluginFilename;
    bool pluginContest = false; // contest 99
    // Rows that were missing or unreadable; they took their defaults.
    QStringList problems;
    // The operator's text for `problems`; empty when there are none.
    QString Message() const;
};

// Reads the log's prefs rows (entry -> value) into the state. Every log-bound value is set
// first to its default (no contest data of the log before survives): Contest from the
// contest index, MyDXCC, MyCnt, MyNum empty, MyCQ and MyITU 0, FDMulti 1, DL and AutoInc
// false, PluginContest false. Then MyLocator, MyCall, ContestIdx and the contest's own rows
// by the contest table. A missing or malformed row gives its default and is named in
// `problems`: a missing ContestNumber, one that is no number or no known contest index
// (the log is then opened as contest 0), a number row that is not a number, a Field Day
// power class outside 0..2. A missing Fixed_Number is normal (an empty fixed text).
LogPrefsResult ApplyLogPrefs(const std::map<QString, QString> &rows, MainState &state);

// The band and mode a log starts on, as far as its contest rules go: the ones given when the
// contest allows them, else the allowed band nearest the one given (the lower one when two are as
// near) and CW for a mode the contest does not take. `allowedBands[b]` for band index b (1..10);
// with none allowed the band stays. `modes`: 1 any one mode, 2 CW and phone (CW, SSB, FM), 3 or
// 0 every mode.
struct BandModeStart {
    qint32 band = 0, mode = 0;
};
BandModeStart AllowedStart(qint32 band, qint32 mode, const std::array<bool, 11> &allowedBands, int modes);

// WinMain.TarvikDate: "05-Jan-2011" -> "05.01.2011" (day and year cut by position).
QString TarvikDate(const QString &date);

} // namespace tarvik
