#pragma once
// Reads of a whole table in pieces. The log is in SQLite's rollback journal, where a reader's
// lock holds off another connection's commit until the read ends: a read of every QSO in one
// statement would keep Return (of this program or another on the same log) waiting for all of
// it. Here each piece of a few hundred rows, taken in rowid order, is a statement of its own
// that ends before the next begins (and after a fifth of a millisecond at most), so a writer
// waits for one short piece at most; the rows are put in the query's order afterwards, as ORDER
// BY key, id gives them.
//
// Every row that exists during the whole read is read exactly once (with its values before or
// after another program's edit); a row added or deleted meanwhile is read or not.

#include "framework/core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace DBModul {

// The rows of a table a condition chooses.
struct PieceQuery {
    PieceQuery(QString table_, QString columns_, QString condition_ = {}, fw::SqlParams params_ = {},
               QString key_ = {})
        : table(std::move(table_)), columns(std::move(columns_)), condition(std::move(condition_)),
          params(std::move(params_)), key(std::move(key_)) {}
    QString table;     // fixed names only
    QString columns;   // the select list (fixed names, "*"); may be empty when key is set
    QString condition; // SQL; empty: every row. Its values are params, bound from ?1 on.
    fw::SqlParams params;
    QString key;         // the order: by this expression, then by id; empty: rowid order
    int pieceRows = 256; // rows of the table read per statement
    // Asked after each piece (may be empty): true ends the read, which then fails as
    // "interrupted".
    std::function<bool()> stop;
};

// Steps through the chosen rows in rowid order, pieceRows rows of the table per statement at most.
// row(st) runs with the statement on each chosen row: columns 0.. are the select list's (their
// names in *columns), then, when the query has a key, the key and the id. It only copies what
// it needs (a writer may be waiting for the piece to end). pieceDone runs after each piece, its
// lock given back. false, with the database's text in *error, on a read error (or when the
// table is missing), or when q.stop ended the read.
bool ReadInPieces(fw::Database &db, const PieceQuery &q,
                  const std::function<void(const fw::Statement &)> &row,
                  const std::function<void()> &pieceDone = {}, QString *error = nullptr,
                  QStringList *columns = nullptr);

// A value as SQLite sorts it: its kind and number or text bytes.
struct SortValue {
    fw::SqlValue::Type type = fw::SqlValue::Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    QByteArray bytes; // a text's UTF-8, a blob's bytes
    static SortValue Of(const fw::Statement &st, int column);
    static SortValue Of(const fw::SqlValue &v);
};

// Orders two values as SQLite's ORDER BY does with the BINARY collation: NULL first, then
// numbers by value, then texts by their UTF-8 bytes, then blobs. <0, 0 or >0.
int CompareValues(const SortValue &a, const SortValue &b);

// The positions 0..n-1 of rows with these keys and ids in the order of ORDER BY key, id (rows
// equal in both keep their place).
std::vector<std::uint32_t> KeyOrder(const std::vector<SortValue> &keys, const std::vector<std::int64_t> &ids);

} // namespace DBModul
