// The key table of the logger's preferences file: every key the settings
// window writes, with its type, its default, its group and the member of
// Preferences that holds it. Load, Save and the defaults all go by this table,
// in its order (the order in which Save writes).
#pragma once

#include "tarvik/settings/Preferences.h"

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace tarvik {

enum class PrefType { String, Integer, Real, Boolean, StringArray };

using PrefValue = std::variant<QString, int, double, bool, QStringList>;
// Where a key's value lives in a Preferences.
using PrefRef = std::variant<QString *, int *, double *, bool *, QStringList *>;

struct PrefKey {
    QString key;
    PrefType type;
    PrefGroup group;
    PrefValue deflt; // the value a reader takes when the key is missing
    PrefRef (*field)(Preferences &, int index);
    int index = -1; // element of an indexed family (CWText1 is index 1), passed to field

    PrefRef At(Preferences &p) const { return field(p, index); }
    // The value of the key in p, in the table's type.
    PrefValue Get(const Preferences &p) const;
    void Set(Preferences &p, const PrefValue &v) const;
};

// The table, in writing order: General, TRCVR, CW, RTTY, Phone, BPSK, Hell,
// Frequencies, DX Cluster, Network.
const std::vector<PrefKey> &PreferenceKeys();
// The entry of a key (letter case ignored), or null.
const PrefKey *FindPreferenceKey(const QString &key);

} // namespace tarvik
