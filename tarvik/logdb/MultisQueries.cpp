#include "tarvik/logdb/MultisQueries.h"

#include <sqlite3.h>

namespace DBModul {

namespace {

QString TextAt(sqlite3_stmt *st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return QString();
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    const int n = sqlite3_column_bytes(st, i);
    return n > 0 ? QString::fromUtf8(p, n) : QString(QLatin1String(""));
}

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
    int rc = SQLITE_ROW;
    for (int n = 1;; ++n) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW)
            break;
        row.id = sqlite3_column_int64(st, 0);
        row.callsign = TextAt(st, 1);
        row.band = TextAt(st, 2);
        row.mode = TextAt(st, 3);
        row.doub = TextAt(st, 4);
        row.dxcc = TextAt(st, 5);
        row.cq = TextAt(st, 6);
        row.m1 = TextAt(st, 7);
        row.m2 = TextAt(st, 8);
        row.numrx = TextAt(st, 9);
        row.callarea = TextAt(st, 10);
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
