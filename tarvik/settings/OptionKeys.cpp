/*
 * Keeps one table of option keys and runs every read, lookup and write of their values through it.
 * OptionStates starts from the table's defaults, Read overlays what the preferences tree holds,
 * Set changes single values, and WriteQuitKeys puts them back into a tree. The type in each table
 * entry decides which stored values are accepted, so a key added to the table is handled by all of
 * these steps.
 */
#include "tarvik/settings/OptionKeys.h"

#include "common/plist/plist.h"

#include <QFileInfo>

namespace tarvik {

namespace {

// The default of each entry must hold the variant alternative that matches its PrefType, because
// Read takes it out with std::get, which throws on a mismatch. The typed parameters of the helpers
// below ensure this for their entries.
std::vector<OptionKey> MakeTable() {
    constexpr auto B = PrefType::Boolean;
    constexpr auto I = PrefType::Integer;
    auto mark = [](const char *key, bool deflt, const char *item) {
        return OptionKey{QString::fromLatin1(key), B, deflt, QString::fromLatin1(item), true};
    };
    auto flag = [](const char *key) {
        return OptionKey{QString::fromLatin1(key), B, false, QString(), true};
    };
    auto index = [](const char *key, int deflt) {
        return OptionKey{QString::fromLatin1(key), I, deflt, QString(), true};
    };
    return {
        mark("FullMultiCheck", false, "LogFullMultiCheck"),
        mark("ShowAllTRCVR", true, "LogShowallop"),
        mark("ShowPrevQSO", false, "LogShowprev"),
        mark("ShowSimCalls", false, "LogShowSimilarly"),
        mark("ResetRSTafterLogging", true, "LogResetrstto599afterlogging"),
        mark("AutoCQ_CW_On", false, "CWAutoCQ"),
        mark("AutoCQ_RTTY_On", false, "RTTYAutoCQ"),
        mark("Speak_Call_Check_Result", false, "LogSpeakcallcheckresult"),
        mark("ShowMacroBevels", false, "LogShowMacroButtons"),
        flag("ESMmode"),
        flag("FoneESMmode"),
        flag("DigiESMmode"),
        mark("S+P", false, "LogSearchandPounce"),
        mark("AllowDupes", true, "LogAllowDupes"),
        mark("AutoBandMap", false, "QSOAutoFillBandMap"),
        mark("TakeOverBandMap", false, "QSOTakeOverBandMap"),
        mark("ShowCmWindow", true, "RTTYShowcMWindow"),
        mark("ShowRTTYSpectrum", false, "RTTYShowSpectrum"),
        mark("ShowBPSKSpectrum", false, "BPSKShowSpectrum"),
        flag("TxLock"),
        mark("ShowCmPSKWindow", true, "BPSKShowcMMainWindow"),
        index("SpectrumDB", 2),
        index("TuningAidType", 0),
        index("SpectrumWidth", 0),
        mark("AutoCQ_Voice_On", false, "VoiceAutoCQ"),
        flag("WinTermIsOpen"),
        flag("WinMapIsOpen"),
        flag("WinBandMapIsOpen"),
        flag("WinK3IsOpen"),
        OptionKey{QStringLiteral("LogFileName"), PrefType::String, QString(), QString(), false},
    };
}

// These words are compared with what plistDict::GetType returns, so they must match its type names
// apart from letter case.
QString TypeWord(PrefType type) {
    switch (type) {
    case PrefType::Integer:
        return QStringLiteral("integer");
    case PrefType::Boolean:
        return QStringLiteral("boolean");
    default:
        return QStringLiteral("string");
    }
}

bool SameType(const OptionKey &k, const PrefValue &v) {
    return v.index() == k.deflt.index();
}

} // namespace

// Built on the first call and never changed afterwards, so the pointers FindOptionKey hands out
// stay valid while the program runs.
const std::vector<OptionKey> &OptionKeys() {
    static const std::vector<OptionKey> table = MakeTable();
    return table;
}

const OptionKey *FindOptionKey(const QString &key) {
    for (const OptionKey &k : OptionKeys())
        if (k.key.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// Gives every table key an entry in values_, which WriteQuitKeys relies on: its at() would throw
// for a key that is absent.
OptionStates::OptionStates() {
    for (const OptionKey &k : OptionKeys())
        values_[k.key] = k.deflt;
}

OptionStates OptionStates::Read(plistDict &root, QStringList *unreadable) {
    OptionStates o;
    for (const OptionKey &k : OptionKeys()) {
        // A value stored with another type reads as missing, and is named.
        const QString stored = root.GetType(k.key);
        // An empty type means the key is not in the tree. The default stays, and the key is not
        // named in *unreadable.
        if (stored.isEmpty())
            continue;
        if (stored.compare(TypeWord(k.type), Qt::CaseInsensitive) != 0) {
            if (unreadable)
                *unreadable << k.key;
            continue;
        }
        switch (k.type) {
        case PrefType::Boolean:
            o.values_[k.key] = root.GetBoolean(k.key, std::get<bool>(k.deflt));
            break;
        case PrefType::Integer:
            o.values_[k.key] = root.GetInteger(k.key, std::get<int>(k.deflt));
            break;
        default:
            o.values_[k.key] = root.GetString(k.key, std::get<QString>(k.deflt));
            break;
        }
    }
    return o;
}

// A missing file and one that cannot be parsed both give the defaults, and *unreadable is left
// untouched in either case.
OptionStates OptionStates::Load(const QString &path, QStringList *unreadable) {
    if (!QFileInfo::exists(path))
        return OptionStates();
    plist doc(path);
    if (doc.error || !doc.root)
        return OptionStates();
    return Read(*doc.root, unreadable);
}

const PrefValue *OptionStates::Find(const QString &key) const {
    const OptionKey *k = FindOptionKey(key);
    if (!k)
        return nullptr;
    // The map compares keys with letter case, so the lookup uses the table's spelling: a request
    // for "allowdupes" finds the value under "AllowDupes".
    const auto it = values_.find(k->key);
    return it == values_.end() ? nullptr : &it->second;
}

bool OptionStates::Boolean(const QString &key) const {
    const PrefValue *v = Find(key);
    // get_if gives null when the key holds another type, so asking for the integer key
    // "SpectrumDB" here returns false instead of throwing.
    const bool *b = v ? std::get_if<bool>(v) : nullptr;
    return b && *b;
}

int OptionStates::Integer(const QString &key) const {
    const PrefValue *v = Find(key);
    const int *i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : 0;
}

QString OptionStates::Text(const QString &key) const {
    const PrefValue *v = Find(key);
    const QString *s = v ? std::get_if<QString>(v) : nullptr;
    return s ? *s : QString();
}

void OptionStates::Set(const QString &key, const PrefValue &value) {
    const OptionKey *k = FindOptionKey(key);
    // The value is stored under the table's spelling, not the caller's, so a key written in
    // another letter case does not create a second entry.
    if (k && SameType(*k, value))
        values_[k->key] = value;
}

// Changes only the tree in memory; saving it to disk is up to the caller. Keys with savedAtQuit
// false are passed over entirely, so whatever the tree holds for the log's name survives.
void OptionStates::WriteQuitKeys(plistDict &root) const {
    for (const OptionKey &k : OptionKeys()) {
        if (!k.savedAtQuit)
            continue;
        const QString stored = root.GetType(k.key);
        // An entry of the wrong type is removed first, so the setter below creates the key anew
        // with the table's type.
        if (!stored.isEmpty() && stored.compare(TypeWord(k.type), Qt::CaseInsensitive) != 0)
            root.Remove(k.key);
        const PrefValue &v = values_.at(k.key);
        if (k.type == PrefType::Boolean)
            root.SetBoolean(k.key, std::get<bool>(v));
        else if (k.type == PrefType::Integer)
            root.SetInteger(k.key, std::get<int>(v));
        else
            root.SetString(k.key, std::get<QString>(v));
    }
}

} // namespace tarvik
