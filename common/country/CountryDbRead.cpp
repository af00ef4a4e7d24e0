/*
 * Reads tables of a country database into text rows and puts into words why a file can't serve.
 * The table readers share one routine that sorts the outcome into complete, missing table or
 * error, and asks the schema before it calls a table missing. The file checks run from cheap to
 * costly: file system first, then a read-only open, a first read and the table list, and an empty
 * text means no problem was found. The text builders turn such a reason into operator messages,
 * and the last function swaps in the shipped database.
 */
#include "common/country/CountryDbRead.h"
#include "common/country/CountryDbSchema.h"

#include "framework/core/Database.h"
#include "framework/core/FolderItem.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace CountryDb {

namespace {

// True only when the file's schema says for certain that the table is not there.
bool KnownMissing(fw::Database &db, const QString &table) {
    db.ClearError();
    fw::Statement st(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                         "COLLATE NOCASE");
    // A look-up that itself fails answers false, so an unreadable schema ends up as an error and
    // not as a missing table.
    if (!st.IsValid() || !st.Bind(1, table) || !st.Step())
        return false;
    return st.ColumnInt(0) == 0;
}

// The rows of a query on one table; `table` names it in the reports. Rows go to sink when
// there is one, else into the result.
TableRows ReadRows(fw::Database &db, const QString &sql, const QString &table, const RowSink &sink = {}) {
    TableRows out;
    db.ClearError();
    fw::Statement st(db, sql);
    if (st.IsValid()) {
        const int n = st.ColumnCount();
        for (int i = 0; i < n; ++i)
            out.columns << st.ColumnName(i);
        QStringList row;
        while (st.Step()) {
            // After a move into the result the row's content is unspecified, so it is cleared
            // before it is filled again.
            row.clear();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << (st.ColumnIsNull(i) ? QString() : st.ColumnText(i));
            // The sink gets the one row buffer that the next pass clears, so it must copy what it
            // wants to keep.
            if (sink)
                sink(out.columns, row);
            else
                out.rows.push_back(std::move(row));
        }
        // Step() ends the loop at the last row and on an error alike; only this check tells them
        // apart. Rows read before the error stay in the result.
        if (st.Error())
            out.error = st.ErrorMessage();
        return out;
    }
    // Code and message are taken before KnownMissing(), which clears the error and runs a
    // statement of its own.
    const int code = db.ErrorCode();
    const QString message = st.ErrorMessage();
    // SQLITE_ERROR is SQLite's general code and also covers an unknown column, so the schema has
    // to confirm that the table is missing.
    if (code == SQLITE_ERROR && KnownMissing(db, table))
        out.missing = true;
    else
        out.error = message.isEmpty() ? QStringLiteral("unreadable") : message;
    return out;
}

} // namespace

TableRows ReadTable(fw::Database &db, const QString &table) {
    return ReadRows(db, "select * from " + fw::SafeIdentifier(table), table);
}

TableRows ReadTable(fw::Database &db, const QString &table, const RowSink &sink) {
    return ReadRows(db, "select * from " + fw::SafeIdentifier(table), table, sink);
}

qint64 CountRows(fw::Database &db, const QString &table) {
    fw::Statement st(db, "select count(*) from " + fw::SafeIdentifier(table));
    return st.IsValid() && st.Step() ? qint64(st.ColumnInt(0)) : -1;
}

TableRows ReadSubAreas(fw::Database &db) {
    const QString area = QStringLiteral("area");
    // The condition becomes: not (ltrim(area) like '=%' or rtrim(area) like '%*'). So "=DL1ABC"
    // and " UA9X*" drop out. A NULL label makes the condition NULL, and that row drops out too.
    const QString sql = QStringLiteral("select * from area where not (ltrim(area) like '") +
                        QLatin1Char(kZoneCallMark) + QStringLiteral("%' or rtrim(area) like '%") +
                        QLatin1Char(kZonePrefixMark) + QStringLiteral("')");
    TableRows t = ReadRows(db, sql, area);
    // After any error the whole table is read unfiltered, so this result can hold zone rows as
    // well.
    return t.Complete() || t.missing ? t : ReadTable(db, area); // a table without an area column
}

QString OpenProblem(const QString &path) {
    const QFileInfo file(path);
    // exists() follows the link, so a dangling one has to be caught here or it would pass as "not
    // found".
    if (file.isSymLink() && !file.exists())
        return "it is a link to '" + file.symLinkTarget() + "', which is not there";
    if (const QString what = fw::NoRegularFile(path); !what.isEmpty())
        return "it is " + what + ", not a database";
    if (!file.isFile())
        return QStringLiteral("not found");
    fw::Database db(path);
    if (db.ConnectReadOnly()) {
        db.Close();
        return QString();
    }
    return db.ErrorMessage().isEmpty() ? QStringLiteral("cannot be opened") : db.ErrorMessage();
}

// Without "prefix" the text is "it has no table prefix"; without both default tables, "it has no
// tables dxcc, prefix".
QString UsableProblem(fw::Database &db, const QStringList &tables) {
    QStringList lacking;
    for (const QString &table : tables)
        if (KnownMissing(db, table))
            lacking << table;
    db.ClearError();
    if (lacking.isEmpty())
        return QString();
    return (lacking.size() == 1 ? QStringLiteral("it has no table ") : QStringLiteral("it has no tables ")) +
           lacking.join(QStringLiteral(", "));
}

QString UsableProblem(const QString &path, const QStringList &tables) {
    const QString open = OpenProblem(path);
    if (!open.isEmpty())
        return open;
    // SQLite takes a file of no bytes for a valid empty database, which would otherwise be
    // reported as lacking its tables.
    if (QFileInfo(path).size() == 0)
        return QStringLiteral("the file is empty");
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return db.ErrorMessage().isEmpty() ? QStringLiteral("cannot be opened") : db.ErrorMessage();
    // A file that is no SQLite database opens lazily: the first read tells.
    db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (db.Error()) {
        const QString error = db.ErrorMessage();
        db.Close();
        return error.isEmpty() ? QStringLiteral("unreadable") : error;
    }
    const QString problem = UsableProblem(db, tables);
    db.Close();
    return problem;
}

QString DamagedProblem(const QStringList &damaged) {
    return "it is damaged: " + damaged.join(QStringLiteral("; "));
}

QString UnusableText(const QString &fileName, const QString &problem, const QString &what) {
    return "The file '" + fileName + "' can't be read as a " + what + " (" + problem + ").";
}

QString UnusableQuestion(const QString &fileName, const QString &problem, const QString &aside,
                         const QString &what) {
    return UnusableText(fileName, problem, what) + "\n\nMove it aside as '" + aside +
           "' and start from the shipped database?";
}

QString CannotRunText(const QString &program, const QString &path, const QString &aside) {
    const QFileInfo file(path);
    return program + " can't run without a country database and ends now.\n\nTo get one back, start " +
           program + " again and answer Yes to start from the shipped database (the file is kept as '" +
           aside + "'), or put a good copy of '" + file.fileName() + "' into the folder '" +
           QDir::toNativeSeparators(file.absolutePath()) + "'.";
}

bool StartFromShipped(const QString &path, const QString &aside, const QString &shipped, QString *error) {
    // Checked before anything is moved, so a missing shipped file leaves the old one in place.
    if (!QFileInfo(shipped).isFile()) {
        *error = "the shipped database is missing: " + shipped;
        return false;
    }
    fw::FolderItem file(path);
    if (!file.MoveTo(fw::FolderItem(aside))) {
        *error = file.LastError();
        return false;
    }
    const fw::FolderItem source(shipped);
    if (!source.CopyTo(fw::FolderItem(path))) {
        *error = source.LastError().isEmpty() ? "can't copy " + shipped : source.LastError();
        file.MoveTo(fw::FolderItem(path)); // put the old file back
        return false;
    }
    return true;
}

} // namespace CountryDb
