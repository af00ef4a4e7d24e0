#include "tarvik/logdb/MultisQueries.h"

#include "tarvik/logdb/PieceRead.h"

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

} // namespace

bool EachMultisRow(fw::Database &db, const std::function<void(const MultisRow &)> &each,
                   const std::function<bool()> &cancelled, QString *error) {
    if (!db.IsConnected()) {
        if (error)
            *error = QStringLiteral("No log database!");
        return false;
    }
    const QStringList have = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList parts;
    for (const char *n : {"id", "callsign", "band", "mode", "doub", "dxcc", "cq", "m1", "m2", "numrx",
                          "callarea", "points"}) {
        const QString name = QString::fromLatin1(n);
        parts << (have.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("NULL"));
    }
    PieceQuery q(QStringLiteral("logbook"), parts.join(QStringLiteral(", ")));
    q.stop = cancelled;
    MultisRow row;
    Interned shared;
    return ReadInPieces(
        db, q,
        [&](const fw::Statement &piece) {
            sqlite3_stmt *st = piece.Handle();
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
        },
        {}, error);
}

} // namespace DBModul
