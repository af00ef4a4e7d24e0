#pragma once
// A log file is data: only the program's own schema objects run in it. The program's objects are
// known by their exact SQL (the digest's triggers, the indexes with a condition or an expression,
// the table `logruns`); anything of the file's own that would run SQL in a read or a write is
// refused at open with a word, the file left as it was found:
// - triggers and views;
// - an index on an expression or with a WHERE, or one that is UNIQUE (it decides which writes go
//   in), unless it is the program's own;
// - in a table: a generated column, a CHECK, a DEFAULT worked out by an expression, an ON CONFLICT
//   clause, a collation other than SQLite's own.
// Plain indexes on columns run no SQL of the file's and are let be; a trigger or index under one of
// the program's names with other SQL is another build's, taken out (the program makes its own).
//
// While the log is open, every connection of the log layer (the window's, the station program's,
// an import's) lets no trigger run but the program's own by name (refused as the statement is
// prepared), and in each write transaction looks at the schema again where it changed since its
// last look: another build's objects are taken out in that transaction, anything else of the file's
// own holds every write with the word (fw::Database::HoldWrites).
//   What it misses: a virtual table (its module's code runs only where something reads or writes
//   that table, which the logger never does); reads between another program's change of the
//   schema and the next write (a generated column of its own costs what it costs there); on a
//   connection the log layer did not judge as it opened (an import's, which takes the log as the
//   window's open judged it), the schema as it found it: a trigger of the file's own there that only
//   reads (SELECT RAISE) may refuse that connection's writes, and writes nothing.
//   What it costs: one read of the schema version per write transaction; the whole schema read
//   once after each change of it.

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

namespace DBModul {

// The SQL a log holds of its own (each as the operator reads it: trigger "name", index "name",
// table "name" (a CHECK)); otherBuild: the digest's triggers and the program's indexes under their
// names with another build's SQL, which this one replaces by its own.
struct SchemaCode {
    QStringList foreign, otherBuild;
    QStringList otherBuildIndexes;
    bool unread = false; // the schema could not be read
};
SchemaCode CodeOfLog(fw::Database &db);
// Why a log holding SQL of its own (CodeOfLog's foreign) is not opened.
QString ForeignSqlReason(const QStringList &foreign);
// The program's objects of another build taken out of the log (in a transaction of their own, or
// in the one open). False when they could not be.
bool DropOtherBuilds(fw::Database &db, const SchemaCode &code);
// The guard of a connection to a log (see above), from the schema as it stands now on (judged as the
// log opened, or by the window's open of the same file). Once per connection; a second call does
// nothing.
void GuardConnection(fw::Database &db);
// What a look at the log's schema on db finds now, where it changed since the guard's last look:
// another build's objects taken out, SQL of the file's own holds every write with the word
// (returned: the operator is told it once). Empty when nothing is wrong.
QString GuardSchema(fw::Database &db);

} // namespace DBModul
