/*
 * Builds dialog filter strings from a fixed table of types. DialogFilter looks up each name with
 * Find, and Filter turns that type's Suffixes into patterns.
 */
#include "tarvik/core/FileTypes.h"

namespace tarvik::FileTypes {

QStringList FileType::Suffixes() const {
    QStringList out;
    for (QString e : extensions.split(';', Qt::SkipEmptyParts)) {
        e = e.trimmed();
        // The table holds extensions with and without a dot; dropping one leading dot lets Filter
        // prepend "*." to either, so ".adf" gives "*.adf" and "logs" gives "*.logs".
        if (e.startsWith('.'))
            e.remove(0, 1);
        if (!e.isEmpty())
            out << e;
    }
    return out;
}

QString FileType::Filter() const {
    const QStringList suffixes = Suffixes();
    if (suffixes.isEmpty())
        return name + " (*)";
    QStringList patterns;
    for (const QString &s : suffixes)
        patterns << "*." + s;
    return name + " (" + patterns.join(' ') + ")";
}

const std::vector<FileType> &All() {
    static const std::vector<FileType> types{
        {"text", {}},
        {"Morvel/logs", "logs"},
        {"audio/mpeg3", ".mp3;.swa"},
        {"sound", ".mov;.mpeg;.mpg;.m1s;.m1a;.mp2;.mpm;.mpa;.m2a;.mp3;.swa"},
        {"mp3", ".mp3;.swa"},
        {"ADIF", ".adf;.adif;.adi"},
        {"cabrillo", ".cab;.cbr"},
    };
    return types;
}

// The pointer leads into the static table of All, so callers may keep it and must not delete it.
const FileType *Find(const QString &name) {
    for (const FileType &t : All())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString DialogFilter(const QStringList &names) {
    QStringList parts;
    // Unknown names are skipped, so a list without a match still gives "All files (*)".
    for (const QString &n : names)
        if (const FileType *t = Find(n))
            parts << t->Filter();
    parts << "All files (*)";
    return parts.join(";;");
}

} // namespace tarvik::FileTypes
