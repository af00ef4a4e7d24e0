// The logger's file types, for the open and save dialogs' filters: a name and
// the extensions that make the filter.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvik::FileTypes {

struct FileType {
    QString name;       // the key dialogs use: "text", "ADIF", "sound", ...
    QString extensions; // ";"-separated, e.g. ".adf;.adif;.adi"

    // The extensions without dots ("adf", "adif", "adi").
    QStringList Suffixes() const;
    // A dialog filter: "ADIF (*.adf *.adif *.adi)"; a type without extensions
    // matches every file ("text (*)").
    QString Filter() const;
};

// The seven types in the order they are declared.
const std::vector<FileType> &All();
// The type of that name (letter case ignored), or null.
const FileType *Find(const QString &name);
// The filter of the named types joined for a dialog, followed by "All files (*)".
QString DialogFilter(const QStringList &names);

} // namespace tarvik::FileTypes
