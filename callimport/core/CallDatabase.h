// The callsign database Callvault.rsd and the merge of one call list into it.
//
// Table `data`: one row per distinct call (compared exactly), with the
// locator of its latest VHF line (in capitals) and the flags `dx` and `contest` (1/0).
// A merge only adds rows, sets flags to 1 and overwrites locators; comment lines and lines
// whose call field gives no call are left out and counted.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace callimport {

namespace CallDatabase {

inline constexpr const char *kFileName = "Callvault.rsd";
inline constexpr const char *kCreateTable = "CREATE TABLE data(callsign VarChar, locator VarChar, dx "
                                            "boolean, contest boolean, PRIMARY KEY(callsign))";
inline constexpr const char *kCreateIndex = "Create Index callidx  on  data(callsign)";

// The three lists, in the order of the run.
enum class ListKind { VHF, DX, Contest };

// Full path of Callvault.rsd in the user data folder.
QString DatabasePath();

// Makes sure the file exists with its table and index. Each failing schema
// statement adds the database's own error text to `errors`. Returns false
// (with a message in `errors`) when the file could not be created or opened.
bool Prepare(const QString &dbPath, QStringList *errors);

// Longest locator field a VHF line may hold.
inline constexpr int kMaxLocatorLength = 20;

// The call a list entry stores: its call field as the logger's call field holds a call
// (CallText::StoredCall: blanks around it trimmed, upper-cased), provided a locator field (VHF
// lists) holds no control characters (NUL included) and at most kMaxLocatorLength characters.
// Empty when the entry is left out. A line that is no UTF-8 text is no entry.
QString EntryCall(QStringView call, QStringView locator);

// The call and locator fields of a list line: separated by ";" (later fields are not looked
// at), or, in a line without ";" that holds two words of which the second is a locator
// ("DL1ABC JO31" or "DL1ABC JO31AB"), by the blanks between them. Otherwise the whole line is
// the call field.
struct LineFields {
    QStringView call, locator;
};
LineFields SplitLine(QStringView line);

struct ImportResult {
    enum class Status { Imported, NotConnected, UnreadableList, DatabaseFailed };
    Status status = Status::Imported;
    int records = 0; // calls read: record lines merged
    int skipped = 0; // lines left out: comment lines and lines that hold no call (empty lines are neither)
    QString error;   // what went wrong, for the operator
};

// Merges the list file at `listPath` into the database (one transaction).
// An unreadable list or a failing statement leaves the database as it was.
ImportResult ImportFile(const QString &dbPath, ListKind kind, const QString &listPath);

// The same for list text already in memory.
ImportResult ImportText(const QString &dbPath, ListKind kind, const QByteArray &text);

} // namespace CallDatabase

} // namespace callimport
