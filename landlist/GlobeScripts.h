#pragma once
// Runs the globe-viewer scripts: executables named GoogleEarth, GE_Read_Lat and GE_Read_Long.
// A script in the user data folder's "scripts" folder takes the place of the shipped one in
// the resource folder's "scripts" folder, so the user can replace the defaults.

#include <QString>
#include <QStringList>
#include <functional>

namespace GlobeScripts {

struct Result {
  bool ok = false;   // ran and exited with status 0
  QString output;    // standard output
  QString error;     // standard error, or why the script could not run
};

using Runner = std::function<Result(const QString& name, const QStringList& args)>;

// Full path of the script that Run would start (empty when there is none).
QString ScriptPath(const QString& name);

// Runs the script with the arguments in order (no shell) and waits for it.
Result Run(const QString& name, const QStringList& args);

// Replaces the runner (tests); an empty function restores the real one.
void SetRunner(Runner runner);

}  // namespace GlobeScripts
