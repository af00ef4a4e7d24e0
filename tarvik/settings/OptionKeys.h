// The option keys of the logger's preferences file: the menus' check marks, the
// Enter-sends-message flags, the tuning-aid controls and the tool windows' open
// state, which the quit command saves, and the log to open, which opening or
// creating a log records. The start-up reads them all back; the settings window
// writes none of them.
//
//     OptionStates o = OptionStates::Read(*doc.root);
//     bool allowDupes = o.Boolean("AllowDupes");
//     for (const OptionKey &k : OptionKeys()) if (!k.menuItem.isEmpty()) ...
#pragma once

#include "tarvik/settings/PreferenceKeys.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class plistDict;

namespace tarvik {

struct OptionKey {
    QString key;
    PrefType type;    // Boolean, Integer or String
    PrefValue deflt;  // taken when the key is missing
    QString menuItem; // the menu item whose check mark the key holds; empty for the others
    bool savedAtQuit; // false: written elsewhere, never by the quit command
};

// In the order the quit command writes them, the log's key last.
const std::vector<OptionKey> &OptionKeys();
// The entry of a key (letter case ignored), or null.
const OptionKey *FindOptionKey(const QString &key);

// The values of the option keys.
class OptionStates {
public:
    // Every key at its default.
    OptionStates();
    // The keys of a tree (a missing key, or one stored with another type, gives
    // its default; the names of the latter go into *unreadable); the tree is left
    // as it is.
    static OptionStates Read(plistDict &root, QStringList *unreadable = nullptr);
    // The keys of the preferences file (no file: the defaults).
    static OptionStates Load(const QString &path, QStringList *unreadable = nullptr);

    // A key's value; false, 0 or empty for a key that is none of these.
    bool Boolean(const QString &key) const;
    int Integer(const QString &key) const;
    QString Text(const QString &key) const;
    // Sets a key; a value of another type than the key's, or an unknown key, is ignored.
    void Set(const QString &key, const PrefValue &value);

    // Writes the keys the quit command saves into the tree, in table order; a key
    // stored there with another type is replaced.
    void WriteQuitKeys(plistDict &root) const;

private:
    const PrefValue *Find(const QString &key) const;
    std::map<QString, PrefValue> values_;
};

} // namespace tarvik
