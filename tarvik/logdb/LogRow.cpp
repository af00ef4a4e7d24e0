/*
 * Converts a QSO between its forms: a row of a statement, lists of column names and texts, a
 * database record, the LogRow struct and the program's QSO. Whatever comes in by column name goes
 * through one table, kColumns, which ties each name to a LogRow member. RowFill looks the names up
 * once for a statement and then fills row after row; between LogRow and QSO the members are copied
 * one by one.
 */
#include "tarvik/logdb/LogRow.h"

#include "tarvik/logdb/RowFill.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Database.h"
#include "framework/core/Format.h"

#include <QStringList>

namespace DBModul {

// The columns in table order of the scoring layout (with `qtc` of the QTC layout) and their
// members.
struct RowColumn {
    const char *name;
    // Each entry of kColumns sets exactly one of the two member pointers. Readers test number and
    // otherwise write through text, so an entry with neither would write through a null pointer.
    QString LogRow::*text;
    std::int64_t LogRow::*number;
};

namespace {

// Entries are found by name, so their order doesn't affect reading. A name that is not here is
// ignored without an error.
const RowColumn kColumns[] = {
    {"id", nullptr, &LogRow::id},
    {"datetime", &LogRow::datetime, nullptr},
    {"callsign", &LogRow::callsign, nullptr},
    {"band", &LogRow::band, nullptr},
    {"mode", &LogRow::mode, nullptr},
    {"rsttx", nullptr, &LogRow::rsttx},
    {"numtx", &LogRow::numtx, nullptr},
    {"rstrx", nullptr, &LogRow::rstrx},
    {"numrx", &LogRow::numrx, nullptr},
    {"points", nullptr, &LogRow::points},
    {"m1", &LogRow::m1, nullptr},
    {"m2", &LogRow::m2, nullptr},
    {"qtc", &LogRow::qtc, nullptr},
    {"qrgtx", &LogRow::qrgtx, nullptr},
    {"qrgrx", &LogRow::qrgrx, nullptr},
    {"doub", &LogRow::doub, nullptr},
    {"dxcc", &LogRow::dxcc, nullptr},
    {"cq", nullptr, &LogRow::cq},
    {"cnt", &LogRow::cnt, nullptr},
    {"trcvr", &LogRow::trcvr, nullptr},
    {"op", &LogRow::op, nullptr},
    {"note", &LogRow::note, nullptr},
    {"prefix", &LogRow::prefix, nullptr},
    {"callarea", &LogRow::callarea, nullptr},
    {"submode", &LogRow::submode, nullptr},
};

} // namespace

bool WholeLocator(const QString &t) {
    // The length is settled first, which keeps the at() calls below inside the text.
    if (t.size() != 4 && t.size() != 6 && t.size() != 8)
        return false;
    const auto in = [&](qsizetype i, char from, char to) {
        return t.at(i) >= QLatin1Char(from) && t.at(i) <= QLatin1Char(to);
    };
    // "JO62" and "JO62QM" pass, "SO62" fails as S lies beyond R. Small letters fail too, so
    // callers turn the text to capitals first.
    return in(0, 'A', 'R') && in(1, 'A', 'R') && in(2, '0', '9') && in(3, '0', '9') &&
           (t.size() == 4 || (in(4, 'A', 'X') && in(5, 'A', 'X'))) &&
           (t.size() < 8 || (in(6, '0', '9') && in(7, '0', '9')));
}

// Skips a leading serial number and takes the next word: "001 JO62qm" starts at index 4 and gives
// "JO62QM". Only that one word is tried; digits alone leave it empty, and so the result.
QString VhfLocator(const QString &numrx) {
    qsizetype i = 0;
    while (i < numrx.size() && (numrx.at(i).isDigit() || numrx.at(i) == QLatin1Char(' ')))
        ++i;
    const qsizetype end = numrx.indexOf(QLatin1Char(' '), i);
    const QString word = numrx.mid(i, end < 0 ? -1 : end - i).toUpper();
    return WholeLocator(word) ? word : QString();
}

// The matches point into kColumns, which lives as long as the program. They hold column positions,
// so Fill must get a statement with the same columns in the same order.
RowFill::RowFill(const fw::Statement &st) {
    for (int c = 0; c < st.ColumnCount(); ++c) {
        const QString name = st.ColumnName(c);
        for (const RowColumn &k : kColumns)
            if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
                matches_.push_back({c, &k});
                break;
            }
    }
}

// Members whose column the statement lacks keep what row held before, which matters when a row is
// used again.
void RowFill::Fill(const fw::Statement &st, LogRow &row) const {
    for (const Match &m : matches_) {
        if (m.column->number)
            row.*(m.column->number) = st.ColumnInt(m.index);
        else
            row.*(m.column->text) = st.ColumnText(m.index);
    }
}

QSO QsoFromRow(const LogRow &row, int contestIdx) {
    QSO q;
    q.id = row.id;
    q.DateTime = row.datetime;
    q.Callsign = row.callsign;
    q.Band = row.band;
    q.Mode = row.mode;
    q.DXCC = row.dxcc;
    q.Cnt = row.cnt;
    // LogRow holds its numbers in 64 bits and QSO these in 32, so a larger value would not survive
    // the cast; the id is copied whole.
    q.cq = static_cast<qint32>(row.cq);
    q.NumRX = row.numrx;
    q.rstTX = static_cast<qint32>(row.rsttx);
    q.NumTX = row.numtx;
    q.rstRX = static_cast<qint32>(row.rstrx);
    q.points = static_cast<qint32>(row.points);
    q.m1 = row.m1;
    q.m2 = row.m2;
    q.QTC = row.qtc;
    q.QRGTX = row.qrgtx;
    q.QRGRX = row.qrgrx;
    q.doubble = row.doub;
    q.trcvr = row.trcvr;
    q.op = row.op;
    q.note = row.note;
    q.WPXPrefix = row.prefix;
    q.CallArea = row.callarea;
    const tarvik::ContestType &contest = tarvik::ContestCaps(contestIdx);
    // ITU and Locator have no column of their own and are worked out from the received number, so
    // they depend on the contest passed in: "28" gives ITU 28 in a contest with ITU zones.
    if (contest.zone == tarvik::ZoneKind::ITU)
        q.ITU = static_cast<qint32>(fw::ValInt(row.numrx));
    if (contest.locator)
        q.Locator = VhfLocator(row.numrx);
    return q;
}

LogRow RowFromQso(const QSO &q) {
    LogRow r;
    r.id = q.id;
    r.datetime = q.DateTime;
    r.callsign = q.Callsign;
    r.band = q.Band;
    r.mode = q.Mode;
    r.dxcc = q.DXCC == QLatin1String("??") ? QString() : q.DXCC;
    r.cnt = q.Cnt;
    r.cq = q.cq;
    r.numrx = q.NumRX;
    r.rsttx = q.rstTX;
    r.numtx = q.NumTX;
    r.rstrx = q.rstRX;
    r.points = q.points;
    r.m1 = q.m1;
    r.m2 = q.m2;
    r.qtc = q.QTC;
    r.qrgtx = q.QRGTX;
    r.qrgrx = q.QRGRX;
    r.doub = q.doubble;
    r.trcvr = q.trcvr;
    r.op = q.op;
    r.note = q.note;
    r.prefix = q.WPXPrefix;
    r.callarea = q.CallArea;
    return r;
}

// An empty result means no such row or a failure. *error is written only for a failure, so a
// caller who wants to tell them apart must pass it in empty.
std::optional<LogRow> ReadLogRow(fw::Database &db, std::int64_t id, QString *error) {
    if (!db.IsConnected()) {
        if (error)
            *error = QStringLiteral("No database");
        return std::nullopt;
    }
    fw::Statement st(db, QStringLiteral("SELECT * FROM logbook WHERE id = ?1"));
    if (!st.IsValid() || !st.Bind(1, static_cast<long long>(id)) || !st.Step()) {
        if (error && (!st.IsValid() || st.Error()))
            *error = st.ErrorMessage();
        return std::nullopt;
    }
    LogRow row;
    RowFill(st).Fill(st, row);
    return row;
}

namespace {

// A whole number's text exactly (an id may need all 64 bits), any other text as its leading number.
std::int64_t IntegerOf(const QString &text) {
    bool ok = false;
    // Read as a 64-bit number first, since a double is exact only up to 2^53: 9007199254740993
    // would lose its last digit. "12a" is no whole number and goes to ValInt.
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? n : fw::ValInt(text);
}

} // namespace

LogRow RowFromColumns(const QStringList &names, const QStringList &values) {
    LogRow row;
    // Stops at the shorter list. Columns not named keep LogRow's defaults, and of a name given
    // twice the later value stays.
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i) {
        for (const RowColumn &k : kColumns) {
            if (names[i].compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0)
                continue;
            if (k.number)
                row.*(k.number) = IntegerOf(values[i]);
            else
                row.*(k.text) = values[i];
            break;
        }
    }
    return row;
}

// Each value passes through its text; IntegerOf then reads whole numbers back exactly.
LogRow RowFromRecord(const fw::DatabaseRecord &record) {
    QStringList names, values;
    for (int i = 0; i < record.Count(); ++i) {
        names << record.Name(i);
        values << record.ValueAt(i).StringValue();
    }
    return RowFromColumns(names, values);
}

} // namespace DBModul
