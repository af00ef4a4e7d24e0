#include "common/country/CountryDbRead.h"
#include "common/country/CountryDbSchema.h"

#include "framework/core/Database.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace CountryDb {

namespace {

// True only when the file's schema says for certain that the table is not there.
bool KnownMissing(fw::Database &db, const QString &table) {
    db.ClearError();
    fw::Statement st(db, "SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND name = ?1 "
                         "COLLATE NOCASE");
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
            row.clear();
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << (st.ColumnIsNull(i) ? QString() : st.ColumnText(i));
            if (sink)
                sink(out.columns, row);
            else
                out.rows.push_back(std::move(row));
        }
        if (st.Error())
            out.error = st.ErrorMessage();
        return out;
    }
    const int code = db.ErrorCode();
    const QString message = st.ErrorMessage();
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
    const QString sql = QStringLiteral("select * from area where not (ltrim(area) like '") +
                        QLatin1Char(kZoneCallMark) + QStringLiteral("%' or rtrim(area) like '%") +
                        QLatin1Char(kZonePrefixMark) + QStringLiteral("')");
    TableRows t = ReadRows(db, sql, area);
    return t.Complete() || t.missing ? t : ReadTable(db, area); // a table without an area column
}

QString OpenProblem(const QString &path) {
    if (!QFileInfo(path).isFile())
        return QStringLiteral("not found");
    fw::Database db(path);
    if (db.ConnectReadOnly()) {
        db.Close();
        return QString();
    }
    return db.ErrorMessage().isEmpty() ? QStringLiteral("cannot be opened") : db.ErrorMessage();
}

} // namespace CountryDb
