#pragma once
// What the Cabrillo export takes of the running logger, gathered once when the header form
// opens: the log's contest and own call, the score, the operating time, the statistics table,
// the definition of a contest from a definition file and the QSOs to export.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ScoreLine.h"
#include "tarvik/logio/CabrilloForm.h"
#include "tarvik/logio/CabrilloWriter.h"
#include "tarvik/logio/ScoreSummary.h"

#include "common/contestdef/ContestDefinition.h"

#include <array>
#include <cstdint>
#include <optional>

namespace fw {
class Database;
}

namespace tarvik::logio {

// The program's major, minor and third version.
inline constexpr std::array<int, 3> kProgramVersion{3, 2, 13};

struct ExportSource {
    int contestIdx = 0;
    SentForm sent = SentForm::None; // what the own station sends (CabrilloJob::sent)
    QString myCall;
    std::int64_t totalPoints = 0; // the claimed score
    int modeIndex = -1;           // the main window's mode: 0 CW, 1 RTTY, 2 SSB, 3 BPSK, 4 FM, 5 HELL
    LogModes logModes{};          // the log's QSOs per mode, by the same index
    double operatingHours = 0;
    QString scoreLine; // the score line of the main window
    // The figures of the claimed score (the score model's, never read back from its line).
    std::int64_t claimedPoints = 0;
    std::int64_t claimedMultipliers = 0;
    QString myLocator;
    QString logTitle;  // the main window's title: the log's path and contest
    int utcOffset = 0; // minutes the computer's clock is ahead of UTC
    StatisticsTable statistics;
    // The definition of a contest from a definition file; none for a built-in contest.
    std::optional<contestdef::ContestDefinition> definition;
    // Only the QSOs the full-log window shows, in its order; none: the whole log.
    std::optional<RowQuery> shownQsos;
    std::array<int, 3> version = kProgramVersion;
};

// The claimed score and score line of a log, worked out from the log: a built-in contest by
// its own rules, a contest from a definition file (any index outside 0 to 10) by the rules of
// `definition`. None when the contest has no score (0, 9), a definition contest comes
// without its definition, or the log cannot be read.
std::optional<ScoreLine> ScoreOfLog(fw::Database &db, const ContestContext &ctx,
                                    const contestdef::ContestDefinition *definition = nullptr);

// The definition file of a log of a contest from a definition file: the file named in the
// log's prefs ("PluginFilename") in the folder pluginsFolder. None, with the reason in
// *problem, when the log names none or the file cannot be read.
std::optional<contestdef::ContestDefinition> DefinitionOfLog(fw::Database &db, const QString &pluginsFolder,
                                                             QString *problem = nullptr);

} // namespace tarvik::logio
