// Where the programs keep their files.
//
//  ResourceFolder()    shipped, read-only: $TARVIK_RESOURCES, else
//                      <executable dir>/../resources, else /usr/share/tarvik/resources
//  DataFolder()        "the folder that holds the application": DXCC.rsd, WAE.rsd,
//                      Callvault.rsd, multipliers.rsd, Plugins/  ($XDG_DATA_HOME/tarvik)
//  PreferencesFolder() preference files                          ($XDG_CONFIG_HOME/tarvik)
//  RuntimeFolder()     local sockets, mode 0700                  ($XDG_RUNTIME_DIR/tarvik,
//                      else /tmp/tarvik-<uid>)
// With TARVIK_HOME set: $TARVIK_HOME/data, $TARVIK_HOME/config, $TARVIK_HOME/run.
// The folder functions create their folder when it is missing (not the resource folder).
#pragma once

#include <QString>
#include <QStringList>

namespace fw {

class Paths {
public:
    static QString ResourceFolder();
    static QString DataFolder();
    static QString PreferencesFolder();
    static QString RuntimeFolder();

    static QString ResourceFile(const QString &name) { return ResourceFolder() + "/" + name; }
    static QString DataFile(const QString &name) { return DataFolder() + "/" + name; }
    static QString PreferencesFile(const QString &name) { return PreferencesFolder() + "/" + name; }
    static QString RuntimeFile(const QString &name) { return RuntimeFolder() + "/" + name; }
    // The file lies directly in the preferences folder (which is not created by asking).
    static bool InPreferencesFolder(const QString &path);

    // Copies each shipped default (DXCC.rsd, WAE.rsd, multipliers.rsd, Callvault.rsd,
    // Plugins/*) from the resource folder into the data folder when it is missing
    // there. Never overwrites a user's file. Returns the names copied.
    // A missing file that still has backups or temporary files of a save (see SafeSave.h)
    // is not seeded: the operator is told (ReportError) and the name goes to *heldBack.
    static QStringList SeedDataFolder(QStringList *heldBack = nullptr);

    // The defaults SeedDataFolder() looks for (files; "Plugins" is a folder).
    static QStringList SeedNames();
};

} // namespace fw
