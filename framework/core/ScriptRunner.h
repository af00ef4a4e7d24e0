// Runs user-replaceable helper programs ("scripts") by name.
//
// A script is an executable file named `name` in the user data folder's "scripts" folder or, when the user
// has none of that name, in the resource folder's "scripts" folder. It is started directly with its arguments
// in order (never through a shell) and its standard output is returned.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace fw::ScriptRunner {

struct Result {
    bool ok = false; // ran and exited with status 0
    QString output;  // standard output
    QString error;   // standard error, or why the script could not run
};

using Runner = std::function<Result(const QString &name, const QStringList &args)>;

// Full path of the script that Run would start (empty when there is none).
QString ScriptPath(const QString &name);

// Runs the script with the arguments in order and waits for it (at most `timeoutMs`).
Result Run(const QString &name, const QStringList &args, int timeoutMs = 30000);

// Replaces the runner (test double); an empty function restores the real one.
void SetRunner(Runner runner);

} // namespace fw::ScriptRunner
