/*
 * Writes the country tables into a new SQLite file and reports the result as an outcome with a
 * text for the operator. Save hands fw::SaveWholeFile a callback that opens the temporary file and
 * lets writeTables create the schema and insert the rows. The callback's true or false, with its
 * error text, decides whether the new file may take the old one's place. Save then translates the
 * framework's outcome into the module's own.
 */
#include "landlist/core/CountryDbFile.h"

#include "common/country/CountryDbSchema.h"
#include "framework/core/Database.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Format.h"
#include "framework/core/SafeSave.h"

#include <QFileInfo>
#include <cmath>

namespace landlist {

namespace CountryDbFile {

QString BackupName(const QString &path) {
    return fw::BackupName(path);
}

qint64 WholeNumber(const QString &cell) {
    const double v = fw::Val(cell);
    // Infinity and NaN have no integer value and casting them is undefined, so they become 0.
    // Other values are cut toward zero: 14.9 gives 14 and -3.7 gives -3.
    if (!std::isfinite(v))
        return 0;
    return static_cast<qint64>(std::trunc(v));
}

namespace {

// A row with too few cells yields empty strings for the rest instead of reading past its end.
QString cell(const QStringList &row, int i) {
    return i < row.size() ? row[i] : QString();
}

// Creates the tables and indexes and inserts every row; false with `error` set on failure.
bool writeTables(fw::Database &db, const Tables &t, QString &error) {
    // An empty text stands for "ask the database"; callers pass {} right after a failed call,
    // while its message is still the current one.
    auto fail = [&](const QString &what) {
        error = what.isEmpty() ? db.ErrorMessage() : what;
        return false;
    };
    // One transaction for the schema and all rows: the file appears complete or not at all.
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return fail({});
    for (const char *sql : CountryDb::kDxccTables)
        if (!db.SQLExecute(QString::fromUtf8(sql)))
            return fail({});
    // The template table exists only when there are entries for it. The insert at the end relies
    // on insertAll returning before it prepares a statement for zero rows, since preparing one
    // against a missing table would fail.
    if (!t.templ.isEmpty() && !db.SQLExecute(QString::fromUtf8(CountryDb::kCreateTemplate)))
        return fail({});
    for (const char *sql : CountryDb::kIndexes)
        if (!db.SQLExecute(QString::fromUtf8(sql)))
            return fail({});

    // Prepares the statement once and runs it for each row; bindRow sets the parameters of row r.
    // The first failure stores its message and stops.
    auto insertAll = [&](const char *sql, size_t count, auto &&bindRow) {
        if (count == 0)
            return true;
        fw::Statement st(db, QString::fromUtf8(sql));
        if (!st.IsValid()) {
            error = st.ErrorMessage();
            return false;
        }
        for (size_t r = 0; r < count; ++r) {
            bindRow(st, r);
            if (!st.Execute()) {
                error = st.ErrorMessage();
                return false;
            }
            // The statement must be reset before it can take the values of the next row.
            st.Reset();
        }
        return true;
    };

    bool ok = insertAll(CountryDb::kInsertDxcc, t.dxcc.size(), [&](fw::Statement &st, size_t r) {
        const QStringList &row = t.dxcc[r];
        // Parameters count from 1 and cells from 0, so cell i goes to parameter i + 1.
        st.Bind(1, cell(row, 0));
        st.Bind(2, cell(row, 1));
        st.Bind(3, static_cast<long long>(WholeNumber(cell(row, 2))));
        st.Bind(4, static_cast<long long>(WholeNumber(cell(row, 3))));
        st.Bind(5, cell(row, 4));
        st.Bind(6, cell(row, 5)); // integer affinity turns a numeric text into an integer
        st.Bind(7, cell(row, 6));
    });
    // Each "ok &&" skips the remaining tables after a failure, so error keeps the message of the
    // first one.
    ok = ok && insertAll(CountryDb::kInsertPrefix, t.prefix.size(), [&](fw::Statement &st, size_t r) {
             for (int c = 0; c < 4; ++c)
                 st.Bind(c + 1, cell(t.prefix[r], c));
         });
    ok = ok && insertAll(CountryDb::kInsertFullcalls, t.calls.size(), [&](fw::Statement &st, size_t r) {
             for (int c = 0; c < 4; ++c)
                 st.Bind(c + 1, cell(t.calls[r], c));
             // The flags are a separate list; a call beyond its end is stored as not private.
             const bool priv = r < t.privat.size() && t.privat[r];
             st.Bind(5, priv ? CountryDb::kPrivatTrue : CountryDb::kPrivatFalse);
         });
    ok = ok && insertAll(CountryDb::kInsertArea, t.area.size(), [&](fw::Statement &st, size_t r) {
             const QStringList &row = t.area[r];
             st.Bind(1, cell(row, 0));
             st.Bind(2, cell(row, 1));
             st.Bind(3, static_cast<long long>(WholeNumber(cell(row, 2))));
             st.Bind(4, static_cast<long long>(WholeNumber(cell(row, 3))));
             st.Bind(5, cell(row, 4));
             st.Bind(6, cell(row, 5));
         });
    ok = ok && insertAll(CountryDb::kInsertTemplate, size_t(t.templ.size()),
                         [&](fw::Statement &st, size_t r) { st.Bind(1, t.templ[int(r)]); });
    if (!ok)
        return fail(error.isEmpty() ? db.ErrorMessage() : error);
    // Rows count as written only once the commit succeeds; until then the result is a failure.
    if (!tx.Commit())
        return fail({});
    return true;
}

} // namespace

SaveResult Save(const QString &path, const Tables &tables) {
    // The callback works on tmpPath only, so the database at path is not touched while the tables
    // are written.
    const fw::WholeFileSave saved = fw::SaveWholeFile(path, [&](const QString &tmpPath, QString &error) {
        fw::Database db(tmpPath);
        bool written = false;
        // A file nobody reads before it is finished needs no journal: a failed save drops it,
        // and the finished file is flushed to disk before it takes the database's place.
        if (db.CreateDatabaseFile() && db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"))
            written = writeTables(db, tables, error);
        else
            error = db.ErrorMessage();
        // Closed on success and failure alike, before the file is moved or dropped.
        db.Close();
        return written;
    });
    SaveResult res;
    res.backupPath = saved.backupPath;
    using O = fw::WholeFileSave::Outcome;
    switch (saved.outcome) {
    // Outcome and message already have their values for a successful save.
    case O::Saved:
        break;
    case O::CreateFailed:
        res.outcome = Outcome::CreateFailed;
        res.message = "Can't create Database";
        break;
    case O::WriteFailed:
        res.outcome = Outcome::WriteFailed;
        res.message = "Can't write Database: " + saved.error;
        break;
    case O::BackupFailed:
        res.outcome = Outcome::BackupFailed;
        res.message =
            "Can't keep the old database as " + QFileInfo(saved.backupPath).fileName() + ": " + saved.error;
        break;
    case O::ReplaceFailed:
    // An interrupted save is reported like a failed replacement; saved.error carries the detail.
    case O::Interrupted:
        res.outcome = Outcome::ReplaceFailed;
        res.message = "Can't move the new database into place: " + saved.error;
        break;
    }
    return res;
}

} // namespace CountryDbFile

} // namespace landlist
