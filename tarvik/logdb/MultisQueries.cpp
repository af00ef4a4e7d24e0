#include "tarvik/logdb/MultisQueries.h"

#include <QHash>

#include <sqlite3.h>

namespace DBModul {

namespace {

// A column's value is taken once (one lock of the connection); its type and text are then
// read from the value.
QString TextAt(sqlite3_stmt *st, int i) {
    sqlite3_value *v = sqlite3_column_value(st, i);
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return QString();
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    return n > 0 ? QString::fromUtf8(p, n) : QString(QLatin1String(""));
}

// The columns with few distinct texts (band, mode, entity, marks) share one string per text.
class Interned {
public:
    const QString &At(sqlite3_stmt *st, int i) {
        sqlite3_value *v = sqlite3_column_value(st, i);
        if (sqlite3_value_type(v) == SQLITE_NULL)
            return null_;
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        const QByteArray key = QByteArray::fromRawData(p ? p : "", n);
        auto it = texts_.constFind(key);
        if (it == texts_.cend())
            it = texts_.insert(QByteArray(p ? p : "", n),
                               n > 0 ? QString::fromUtf8(p, n) : QString(QLatin1String("")));
        return *it;
    }

private:
    QHash<QByteArray, QString> texts_;
    QString null_;
};

int Progress(void *self) {
    const auto *cancelled = static_cast<const std::function<bool()> *>(self);
    return (*cancelled)() ? 1 : 0;
}

} // namespace

bool EachMultisRow(fw::Database &db, const std::function<void(const MultisRow &)> &each,
                   const std::function<bool()> &cancelled, QString *error) {
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!db.IsConnected())
        return fail(QStringLiteral("No log database!"));
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList parts;
    for (const char *n : {"id", "callsign", "band", "mode", "doub", "dxcc", "cq", "m1", "m2", "numrx",
                          "callarea", "points"}) {
        const QString name = QString::fromLatin1(n);
        parts << (have.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("NULL"));
    }
    const QByteArray sql = ("SELECT " + parts.join(QStringLiteral(", ")) + " FROM logbook").toUtf8();
    sqlite3 *h = db.Handle();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        return fail(text);
    }
    if (cancelled)
        sqlite3_progress_handler(h, 2000, &Progress, const_cast<std::function<bool()> *>(&cancelled));
    MultisRow row;
    Interned shared;
    int rc = SQLITE_ROW;
    for (int n = 1;; ++n) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
        row.id = sqlite3_column_int64(st, 0);
        row.callsign = TextAt(st, 1);
        row.band = shared.At(st, 2);
        row.mode = shared.At(st, 3);
        row.doub = shared.At(st, 4);
        row.dxcc = shared.At(st, 5);
        row.cq = shared.At(st, 6);
        row.m1 = shared.At(st, 7);
        row.m2 = shared.At(st, 8);
        row.numrx = TextAt(st, 9);
        row.callarea = shared.At(st, 10);
        row.points = sqlite3_column_int64(st, 11);
        each(row);
        if (cancelled && n % 1024 == 0 && cancelled()) {
            rc = SQLITE_INTERRUPT;
            break;
        }
    }
    if (cancelled)
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
    const bool ok = rc == SQLITE_DONE;
    QString text;
    if (!ok)
        text = rc == SQLITE_INTERRUPT ? QStringLiteral("interrupted") : QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(st);
    return ok ? true : fail(text);
}

} // namespace DBModul
