// A program's own preferences file that cannot be read.
//
// At start each program of the suite hands its preferences file to SetAsideIfDamaged
// before it reads it. A file that is there but is no complete property list (empty, cut
// off, NUL bytes, anything else) is renamed to "<name>.damaged" ("<name>.damaged-2", ...
// when that name is taken) and the operator is told once, through fw::ReportError, that
// the defaults are used. The program then reads no file, runs on its defaults and its
// next save writes a fresh file.
//
//     plistPreferences::SetAsideIfDamaged(fw::Paths::PreferencesFile("LandlistOwn.plist"));
#pragma once

#include <QString>

namespace plistPreferences {

struct Check {
    bool damaged = false; // the file is there and could not be read
    QString reason;       // what was wrong with it
    QString keptAs;       // where the damaged file is now; empty when it could not be moved
};

// Whether the file at path is there but could not be read as a whole property list.
Check Examine(const QString &path);
// Examine, and for a damaged file the renaming and the one message.
Check SetAsideIfDamaged(const QString &path);
// The message the operator gets for a damaged file.
QString Message(const QString &path, const Check &check);

} // namespace plistPreferences
