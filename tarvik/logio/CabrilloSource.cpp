/*
 * Works out from an open log its score line and, for a contest that is not built in, the
 * definition it was logged under. The two functions meet in the caller: what DefinitionOfLog reads
 * is what ScoreOfLog needs to score such a log. Both answer failure with an empty optional, and
 * only the definition look-up can also give a reason.
 */
#include "tarvik/logio/CabrilloSource.h"

#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/ExportRows.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Database.h"

#include <QDir>
#include <QFileInfo>

namespace tarvik::logio {

std::optional<ScoreLine> ScoreOfLog(fw::Database &db, const ContestContext &ctx,
                                    const contestdef::ContestDefinition *definition) {
    const bool fromDefinition = !ctx.Caps().builtin;
    // A definition contest without its definition ends here, so the pointer is not null where it
    // is dereferenced below.
    if (!ctx.Caps().scoreLine || (fromDefinition && !definition))
        return std::nullopt;
    Scoring scoring;
    if (fromDefinition) {
        // The rules of the definition, as loading the log makes them.
        Plugin::Rules rules;
        Plugin::ReadAllData(*definition, rules, nullptr);
        scoring.SetDefinitionRules(std::make_shared<Plugin::Engine>(std::move(rules)));
    }
    if (!scoring.Open(db, ctx))
        return std::nullopt;
    ScoreLine line = scoring.TotalPoints();
    scoring.Close();
    return line;
}

std::optional<contestdef::ContestDefinition> DefinitionOfLog(fw::Database &db, const QString &pluginsFolder,
                                                             QString *problem) {
    const QString name = DBModul::PrefsValue(db, QStringLiteral("PluginFilename")).value_or(QString());
    // Only a file of the folder: the name never leads elsewhere.
    const QString file = QFileInfo(name).fileName();
    // A stored "../x/abc" has become "abc" by now, and a name ending in a slash has become empty.
    // "." and ".." come through fileName() unchanged but name folders, so they are refused with
    // it.
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")) {
        if (problem)
            *problem = QStringLiteral("The log names no definition file.");
        return std::nullopt;
    }
    contestdef::ReadResult r = contestdef::ReadDefinition(QDir(pluginsFolder).filePath(file));
    if (!r.ok()) {
        if (problem)
            *problem = r.status == contestdef::ReadStatus::Missing
                           ? QStringLiteral("Can't find Plugin-file named: ") + file
                           : QStringLiteral("Not a Contest Plugin file!");
        return std::nullopt;
    }
    return std::move(r.definition);
}

} // namespace tarvik::logio
