#pragma once
// The open log after another program took its journal away (removed or replaced X.rsd-wal,
// alone or with X.rsd-shm). What was committed since the last checkpoint is then in the old
// write-ahead log only, which this process's connections still hold open. The log is read
// through the old connection, every connection of the process to the log is closed, the log is
// opened anew and what was read is written again, by rows and through the new journal: the rows
// this process changed since its last checkpoint as they were (stored, changed or deleted), and
// the rows that others stored which the log opened anew lacks. Nothing another program changed
// is overwritten or deleted. The old write-ahead log itself is never copied into the file: its
// pages are valid only over the file as it was when they were written, and no lock of the old
// journal keeps a program that opened the log anew from writing the file meanwhile.

#include "tarvik/logdb/LogWriter.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace DBModul {

// A QSO as the operator finds it again: its call and time.
struct QsoName {
    QString call, time;
    bool operator==(const QsoName &o) const = default;
};

// The QSOs written again into the log opened anew, by what had been done to them.
struct Rewritten {
    int stored = 0, changed = 0, deleted = 0;
    bool operator==(const Rewritten &o) const = default;
};

struct JournalRecovery {
    bool happened = false; // the open log's journal had been taken away
    bool reopened = false; // and the log is open again
    Rewritten rewritten;
    std::vector<QsoName> lost;
    QString text; // what the operator is told; empty when nothing happened
};

// What the old connection sees of the rows to write again.
struct UnsavedRows {
    struct Table {
        QByteArray name;
        QStringList columns;
        QStringList definitions; // of the columns, as a column is added to a table
    };
    struct Row {
        int table = 0; // in tables
        std::int64_t rowid = 0;
        bool ours = false;     // changed by this process since its last checkpoint
        bool inserted = false; // ours, and not in the log before: its rowid is not another's row
        bool exists = false;   // false: deleted
        QByteArray values;     // the columns' values, packed
    };
    struct Object { // of the schema: tables first, then indexes and the others
        QString type, name, sql;
    };
    std::vector<Table> tables;
    std::vector<Row> rows;
    std::vector<Object> schema;
    QString problem; // why the old connection's view is not used, empty when it is
};
UnsavedRows ReadUnsaved(fw::Database &old);
// The QSOs of `logbook` among the rows, as they were stored (those deleted left out).
std::vector<QsoName> StoredQsos(const UnsavedRows &unsaved);
// Writes the rows into db (the log opened anew) in one transaction: missing tables and indexes
// made, this process's rows inserted (with their rowid, or a new one where another program
// stored a row of its own under it meanwhile), set or deleted as they were, the others inserted
// where db lacks them. The QSOs of `logbook` of this process that could not be written, and what
// was written.
std::vector<QsoName> WriteBack(fw::Database &db, const UnsavedRows &unsaved, Rewritten *rewritten);

// The operator's text of a recovery (taken: the journal files taken away; problem: why the
// log could not be opened anew, or why what the old journal held could not be read).
QString RecoveryText(const QString &logName, const QStringList &taken, const JournalRecovery &r,
                     const QString &problem);

// Stores a QSO row as the entry line does: when the log refused it because its journal was taken
// away, recover() (RecoverLostJournal and what the caller does around it; true when the log is
// open again) runs and the row is stored once more, through a writer made anew.
WriteResult StoreQso(const std::function<LogWriter()> &writer, const fw::DatabaseRecord &row,
                     const std::function<bool()> &recover);

} // namespace DBModul
