#include "tarvik/logdb/ExportRows.h"

namespace DBModul {

bool ExportRows::Start(fw::Database &db, const QString &sql, const fw::SqlParams &params) {
    columns_.clear();
    failed_ = false;
    error_.clear();
    if (!st_.Prepare(db, sql) || !st_.BindAll(params)) {
        failed_ = true;
        error_ = st_.ErrorMessage();
        st_ = fw::Statement();
        return false;
    }
    for (int i = 0; i < st_.ColumnCount(); ++i) {
        const QString name = st_.ColumnName(i).toLower();
        if (!columns_.contains(name))
            columns_.insert(name, i);
    }
    return true;
}

bool ExportRows::OpenQsos(fw::Database &db, const QStringList &columns) {
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    if (have.isEmpty()) {
        failed_ = true;
        error_ = db.Error() ? db.ErrorMessage() : QStringLiteral("no such table: logbook");
        return false;
    }
    QStringList select;
    for (const QString &name : columns)
        if (have.contains(name, Qt::CaseInsensitive))
            select << fw::SafeIdentifier(name);
    if (select.isEmpty())
        select << QStringLiteral("id");
    // Only the columns asked for, which keeps the sort small.
    return Start(db,
                 QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM logbook ORDER BY datetime, id"),
                 {});
}

bool ExportRows::OpenQuery(fw::Database &db, const BoundQuery &query) {
    return Start(db, query.sql, query.params);
}

bool ExportRows::OpenShown(fw::Database &db, const LogFilter &shown) {
    return OpenQuery(db, FilteredQsos(shown));
}

bool ExportRows::OpenQtcs(fw::Database &db) {
    return Start(db, QStringLiteral("SELECT * FROM qtc ORDER BY datetime, id"), {});
}

int ExportRows::Column(const QString &name) const {
    return columns_.value(name.toLower(), -1);
}

bool ExportRows::Next() {
    if (!st_.IsValid())
        return false;
    if (st_.Step())
        return true;
    if (st_.Error()) {
        failed_ = true;
        error_ = st_.ErrorMessage();
    }
    return false;
}

QString ExportRows::Text(int column) const {
    return column < 0 ? QString() : st_.ColumnText(column);
}

std::optional<QStringList> Transmitters(fw::Database &db, QString *error) {
    fw::Statement st(db, QStringLiteral("SELECT trcvr FROM logbook GROUP BY trcvr ORDER BY min(id)"));
    QStringList out;
    while (st.IsValid() && st.Step())
        out << st.ColumnText(0);
    if (!st.IsValid() || st.Error()) {
        if (error)
            *error = st.ErrorMessage();
        return std::nullopt;
    }
    return out;
}

std::optional<QHash<QString, std::int64_t>> ModeCounts(fw::Database &db, QString *error) {
    fw::Statement st(db, QStringLiteral("SELECT mode, count(*) FROM logbook GROUP BY mode"));
    QHash<QString, std::int64_t> out;
    while (st.IsValid() && st.Step())
        out[st.ColumnText(0)] += st.ColumnInt(1);
    if (!st.IsValid() || st.Error()) {
        if (error)
            *error = st.ErrorMessage();
        return std::nullopt;
    }
    return out;
}

std::optional<QString> PrefsValue(fw::Database &db, const QString &entry) {
    fw::Statement st(db, QStringLiteral("SELECT value FROM prefs WHERE entry = ?1"));
    if (!st.IsValid() || !st.Bind(1, entry) || !st.Step())
        return std::nullopt;
    return st.ColumnText(0);
}

} // namespace DBModul
