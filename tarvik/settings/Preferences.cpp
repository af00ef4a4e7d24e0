#include "tarvik/settings/Preferences.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "tarvik/settings/PreferenceKeys.h"

#include <QFileInfo>

namespace tarvik {

namespace {

// The type word the property list gives a value of this type.
QString TypeWord(PrefType type) {
    switch (type) {
    case PrefType::String:
        return QStringLiteral("string");
    case PrefType::Integer:
        return QStringLiteral("integer");
    case PrefType::Real:
        return QStringLiteral("real");
    case PrefType::Boolean:
        return QStringLiteral("boolean");
    case PrefType::StringArray:
        return QStringLiteral("array");
    }
    return {};
}

// Whether a value stored with this type word can stand for the key: its own
// type, or a whole number for a real one.
bool Readable(const QString &stored, PrefType type) {
    if (stored.compare(TypeWord(type), Qt::CaseInsensitive) == 0)
        return true;
    return type == PrefType::Real && stored.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0;
}

// The string items of an array; *allStrings tells whether every item was one.
QStringList ReadStrings(plistDict &array, bool *allStrings) {
    QStringList items;
    *allStrings = true;
    for (int i = 0; i < array.count(); ++i) {
        const QString index = QString::number(i);
        if (array.GetType(index).compare(QLatin1String("string"), Qt::CaseInsensitive) == 0)
            items << array.GetString(index, QString());
        else
            *allStrings = false;
    }
    return items;
}

// The key's value; its default when it is missing or stored with a type that
// cannot stand for it, which *unreadable then records.
PrefValue Read(plistDict &root, const PrefKey &k, QStringList *unreadable) {
    const QString stored = root.GetType(k.key);
    if (stored.isEmpty())
        return k.deflt;
    auto refuse = [&] {
        if (unreadable)
            *unreadable << k.key;
        return k.deflt;
    };
    if (!Readable(stored, k.type))
        return refuse();
    switch (k.type) {
    case PrefType::String:
        return root.GetString(k.key, std::get<QString>(k.deflt));
    case PrefType::Integer:
        return root.GetInteger(k.key, std::get<int>(k.deflt));
    case PrefType::Real:
        return root.GetDouble(k.key, std::get<double>(k.deflt));
    case PrefType::Boolean:
        return root.GetBoolean(k.key, std::get<bool>(k.deflt));
    case PrefType::StringArray: {
        plistDict *array = root.child(k.key);
        if (!array || !array->isArray)
            return refuse();
        bool allStrings = true;
        const QStringList items = ReadStrings(*array, &allStrings);
        if (!allStrings && unreadable)
            *unreadable << k.key; // the string items are kept
        return items;
    }
    }
    return k.deflt;
}

void Write(plistDict &root, const PrefKey &k, const PrefValue &v) {
    // A key stored with another type would refuse the new value: it goes first.
    const QString stored = root.GetType(k.key);
    if (!stored.isEmpty() && stored.compare(TypeWord(k.type), Qt::CaseInsensitive) != 0)
        root.Remove(k.key);
    switch (k.type) {
    case PrefType::String:
        root.SetString(k.key, std::get<QString>(v));
        break;
    case PrefType::Integer:
        root.SetInteger(k.key, std::get<int>(v));
        break;
    case PrefType::Real:
        root.SetDouble(k.key, std::get<double>(v));
        break;
    case PrefType::Boolean:
        root.SetBoolean(k.key, std::get<bool>(v));
        break;
    case PrefType::StringArray: {
        // Made anew, so that it holds exactly the items given.
        root.Remove(k.key);
        root.AddArray(k.key);
        plistDict *array = root.child(k.key);
        for (const QString &item : std::get<QStringList>(v))
            array->AppendString(item);
        break;
    }
    }
}

} // namespace

Preferences::Preferences() {
    for (const PrefKey &k : PreferenceKeys())
        k.Set(*this, k.deflt);
    // Slot 0 of the indexed families is no key: keep it neutral.
    QRG[0] = 0;
}

QString Preferences::File() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

Preferences Preferences::Load(const QString &path, QString *error, QStringList *unreadable) {
    Preferences p;
    const bool exists = QFileInfo::exists(path);
    plist doc(path);
    if (error)
        *error = exists && doc.error ? doc.errorMessage : QString();
    if (exists && doc.error)
        return p;
    for (const PrefKey &k : PreferenceKeys())
        k.Set(p, Read(*doc.root, k, unreadable));
    return p;
}

bool Preferences::Save(const QString &path, const ChangedTabs &groups, QString *error) const {
    plist doc(path);
    const bool readFailed = doc.error && QFileInfo::exists(path);
    if (!readFailed) {
        for (const PrefKey &k : PreferenceKeys())
            if (k.group == PrefGroup::General || groups[int(k.group)])
                Write(*doc.root, k, k.Get(*this));
        doc.error = false;
        doc.errorMessage.clear();
        doc.Save();
    }
    if (!doc.error && !readFailed)
        return true;
    if (error)
        *error =
            doc.errorMessage.isEmpty() ? QStringLiteral("Could not open file for saving") : doc.errorMessage;
    return false;
}

} // namespace tarvik
