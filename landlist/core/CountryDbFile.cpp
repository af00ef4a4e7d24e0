#include "landlist/core/CountryDbFile.h"

#include "common/country/CountryDbSchema.h"
#include "framework/core/Database.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Format.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>

namespace landlist {

namespace CountryDbFile {

QString BackupName(const QString &path) {
    return fw::BackupName(path);
}

qint64 WholeNumber(const QString &cell) {
    const double v = fw::Val(cell);
    if (!std::isfinite(v))
        return 0;
    return static_cast<qint64>(std::trunc(v));
}

namespace {

QString cell(const QStringList &row, int i) {
    return i < row.size() ? row[i] : QString();
}

// Creates the tables and indexes and inserts every row; false with `error` set on failure.
bool writeTables(fw::Database &db, const Tables &t, QString &error) {
    auto fail = [&](const QString &what) {
        error = what.isEmpty() ? db.ErrorMessage() : what;
        return false;
    };
    for (const char *sql : CountryDb::kDxccTables)
        if (!db.SQLExecute(QString::fromUtf8(sql)))
            return fail({});
    if (!t.templ.isEmpty() && !db.SQLExecute(QString::fromUtf8(CountryDb::kCreateTemplate)))
        return fail({});
    for (const char *sql : CountryDb::kIndexes)
        if (!db.SQLExecute(QString::fromUtf8(sql)))
            return fail({});

    // One transaction for all rows: the file appears complete or not at all.
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return fail({});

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
            st.Reset();
        }
        return true;
    };

    bool ok = insertAll(CountryDb::kInsertDxcc, t.dxcc.size(), [&](fw::Statement &st, size_t r) {
        const QStringList &row = t.dxcc[r];
        st.Bind(1, cell(row, 0));
        st.Bind(2, cell(row, 1));
        st.Bind(3, static_cast<long long>(WholeNumber(cell(row, 2))));
        st.Bind(4, static_cast<long long>(WholeNumber(cell(row, 3))));
        st.Bind(5, cell(row, 4));
        st.Bind(6, cell(row, 5)); // integer affinity turns a numeric text into an integer
        st.Bind(7, cell(row, 6));
    });
    ok = ok && insertAll(CountryDb::kInsertPrefix, t.prefix.size(), [&](fw::Statement &st, size_t r) {
             for (int c = 0; c < 4; ++c)
                 st.Bind(c + 1, cell(t.prefix[r], c));
         });
    ok = ok && insertAll(CountryDb::kInsertFullcalls, t.calls.size(), [&](fw::Statement &st, size_t r) {
             for (int c = 0; c < 4; ++c)
                 st.Bind(c + 1, cell(t.calls[r], c));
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
    if (!tx.Commit())
        return fail({});
    return true;
}

} // namespace

SaveResult Save(const QString &path, const Tables &tables) {
    SaveResult res;
    const QFileInfo target(path);

    // 1. The new database under a temporary name in the same folder (same file system,
    //    so the final rename cannot half-copy).
    QString tmpPath;
    {
        QTemporaryFile tmp(target.absolutePath() + "/." + target.fileName() + ".new-XXXXXX");
        tmp.setAutoRemove(false);
        if (!tmp.open()) {
            res.outcome = Outcome::CreateFailed;
            res.message = "Can't create Database";
            return res;
        }
        tmpPath = tmp.fileName();
    }

    QString error;
    bool written = false;
    {
        fw::Database db(tmpPath);
        if (!db.CreateDatabaseFile()) {
            error = db.ErrorMessage();
        } else {
            written = writeTables(db, tables, error);
        }
        db.Close();
    }
    if (!written) {
        QFile::remove(tmpPath);
        QFile::remove(tmpPath + "-journal");
        res.outcome = Outcome::WriteFailed;
        res.message = "Can't write Database: " + error;
        return res;
    }

    // 2. The old file becomes the newest backup (no existing file is ever overwritten),
    // 3. and the new file takes its place; on failure the old one comes back.
    QString backup;
    switch (fw::ReplaceKeepingBackup(tmpPath, path, &backup)) {
    case fw::ReplaceResult::Replaced:
        if (QFileInfo::exists(backup))
            res.backupPath = backup;
        break;
    case fw::ReplaceResult::BackupFailed:
        QFile::remove(tmpPath);
        res.outcome = Outcome::BackupFailed;
        res.message = "Can't rename the old database to " + QFileInfo(backup).fileName();
        return res;
    case fw::ReplaceResult::ReplaceFailed:
        QFile::remove(tmpPath);
        res.outcome = Outcome::ReplaceFailed;
        res.message = "Can't move the new database into place";
        return res;
    }
    return res;
}

Rows ReadAll(fw::Database &db, const QString &sql) {
    Rows out;
    fw::Statement st(db, sql);
    if (!st.IsValid())
        return out;
    const int n = st.ColumnCount();
    for (int i = 0; i < n; ++i)
        out.columns << st.ColumnName(i);
    while (st.Step()) {
        QStringList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << (st.ColumnIsNull(i) ? QString() : st.ColumnText(i));
        out.rows.push_back(std::move(row));
    }
    out.ok = !st.Error();
    return out;
}

} // namespace CountryDbFile

} // namespace landlist
