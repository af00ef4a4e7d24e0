#pragma once
// Reading and rewriting the country database file (DXCC.rsd) as a whole.
//
// The editor keeps the tables in its lists; this module turns table rows into a new file.
// A save builds the complete new database under a temporary name beside the file, and
// only when that has worked keeps the old file as the newest backup (one more "x", at most
// ten of them) and puts the new one in place (fw::SaveWholeFile): a failed or interrupted
// save always leaves a usable database under the file's name, with its permissions.

#include <QString>
#include <QStringList>
#include <vector>

namespace landlist {

namespace CountryDbFile {

// The rows to write, cells as the lists hold them (text), in list order.
struct Tables {
    std::vector<QStringList> dxcc;   // dxcc, cntry, zone, itu, cnt, adif, locator
    std::vector<QStringList> prefix; // prefix, dxcc, fromdate, todate
    std::vector<QStringList> calls;  // prefix (the call), dxcc, fromdate, todate
    std::vector<bool> privat;        // one per row of `calls`
    std::vector<QStringList> area;   // dxcc, area, zone, itu, cnt, locator
    QStringList templ;               // entries of table `template`
};

enum class Outcome { Saved, CreateFailed, WriteFailed, BackupFailed, ReplaceFailed };

struct SaveResult {
    Outcome outcome = Outcome::Saved;
    QString message;    // text for the operator; empty when saved
    QString backupPath; // where the previous file went; empty when there was none
    bool ok() const { return outcome == Outcome::Saved; }
};

// The first of path + "x", path + "xx", ... that does not exist.
QString BackupName(const QString &path);

// Writes `tables` as a new database at `path` (see above).
SaveResult Save(const QString &path, const Tables &tables);

// A whole-number cell as the file stores it: the leading number of the text, 0 without one.
qint64 WholeNumber(const QString &cell);

} // namespace CountryDbFile

} // namespace landlist
