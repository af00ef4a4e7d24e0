#pragma once
// A contest log for the scoring tests and benchmark: the log file with the log layer's
// schema, and a logger stand-in that stores a contact the way the QSO saving does (dupe
// test, contest columns, multiplier check, points, insert) and then lets the scoring work
// the new row in. No GoogleTest here: the benchmark uses it too.

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/LogSchema.h"

#include "common/country/DXCC.h"
#include "framework/core/Database.h"
#include "framework/core/Format.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>

namespace contesttest {

// One contact as the operator logs it. An empty cnt asks the country look-up for the
// country fields; otherwise dxcc, cnt, cq and itu are taken as given.
struct Contact {
    QString time; // "YYYY-MM-DD HH:MM:SS"
    QString call;
    QString band;
    QString mode;
    QString rx; // received exchange as typed
    QString dxcc, cnt;
    int cq = 0, itu = 0;
    QString locator; // received locator (VHF)
};

struct Logged {
    std::int64_t id = 0;
    QSO q;               // the QSO after the checks, as stored
    int corrections = 0; // rows the scoring rewrote after the insert
};

// What the scoring keeps of one row, read back from the file.
struct RowMarks {
    QString doub;
    std::int64_t points = 0;
    QString m1, m2;
    bool operator==(const RowMarks &o) const {
        return doub == o.doub && points == o.points && m1 == o.m1 && m2 == o.m2;
    }
};

inline std::ostream &operator<<(std::ostream &os, const RowMarks &m) {
    return os << "{\"" << m.doub.toStdString() << "\", " << m.points << ", \"" << m.m1.toStdString()
              << "\", \"" << m.m2.toStdString() << "\"}";
}

inline bool CreateLog(fw::Database &db, const QString &path, int contest) {
    db.DatabaseFile = path;
    if (!db.CreateDatabaseFile())
        return false;
    for (const QString &sql : DBModul::SchemaStatements(contest))
        if (!db.SQLExecute(sql))
            return false;
    return true;
}

// "#000": the number the text begins with, at least three digits.
inline QString Serial(const QString &text) {
    return QString::number(fw::ValInt(text)).rightJustified(3, QLatin1Char('0'));
}

// The row the QSO saving stores for c, and the QSO after the checks.
struct Prepared {
    fw::DatabaseRecord record;
    QSO q;
};

inline Prepared PrepareContact(tarvik::Scoring &scoring, const Contact &c, tarvik::MultiTable &multi) {
    using namespace tarvik;
    const ContestContext &ctx = scoring.Context();
    const int idx = ctx.ContestIdx;
    Country country;
    if (c.cnt.isEmpty()) {
        country = DXCC::GetDXCC(c.call, c.time);
    } else {
        country.DXCC = c.dxcc;
        country.Cnt = c.cnt;
        country.Zone = c.cq;
        country.ITU = c.itu;
    }
    if (country.DXCC == QLatin1String("??"))
        country.DXCC.clear();

    QSO q;
    q.DateTime = c.time;
    q.Callsign = c.call.toUpper();
    q.Band = c.band;
    q.Mode = c.mode;
    const bool definition = idx < kDXpedition || idx > kVHF;
    if (definition)
        q.NumRX = c.rx; // a definition file's checks take the exchange as typed
    const bool dupe = scoring.IsDupe(q);
    if (dupe)
        q.doubble = QStringLiteral("double");
    q.DXCC = country.DXCC;
    q.Cnt = country.Cnt;
    q.ITU = country.ITU;
    q.cq = country.Zone;

    fw::DatabaseRecord rec;
    rec.Column("datetime", c.time);
    rec.Column("callsign", q.Callsign);
    rec.Column("mode", c.mode);
    rec.Column("band", c.band);
    // The reports Return takes in the mode.
    const int report = c.mode == QLatin1String("SSB") || c.mode == QLatin1String("FM") ? 59 : 599;
    rec.IntegerColumn("rsttx", report);
    rec.IntegerColumn("rstrx", report);
    if (dupe)
        rec.Column("doub", "double");
    rec.Column("dxcc", country.DXCC);
    rec.Column("cnt", country.Cnt);
    rec.IntegerColumn("cq", country.Zone);

    bool check = true, points = true, storeM1 = true, storeM2 = true;
    QString numrx = c.rx;
    switch (idx) {
    case kDXpedition:
        rec.Column("note", c.rx);
        check = points = storeM1 = storeM2 = false;
        break;
    case kWWDX:
        numrx = c.rx.isEmpty() ? QString::number(country.Zone) : c.rx;
        q.cq = c.rx.isEmpty() ? country.Zone : static_cast<int>(fw::ValInt(c.rx));
        rec.IntegerColumn("cq", q.cq);
        break;
    case kFieldDay:
        storeM1 = storeM2 = false;
        break;
    case kIARU:
        if (c.rx.isEmpty()) {
            numrx = QString::number(country.ITU);
        } else {
            q.ITU = static_cast<int>(fw::ValInt(c.rx));
        }
        q.NumRX = numrx;
        storeM2 = false;
        break;
    case kWAG:
        q.NumRX = c.rx;
        if (ctx.DL && country.DXCC != QLatin1String("DL"))
            numrx = Serial(c.rx);
        break;
    case kWAEDC:
    case kWPX:
        numrx = Serial(c.rx);
        break;
    case kARRLDXSide:
    case kARRLWVESide:
        q.NumRX = c.rx;
        break;
    case kUnsupported:
        check = points = false;
        q.m1.clear();
        q.m2.clear();
        break;
    case kVHF:
        numrx = Serial(c.rx) + QLatin1Char(' ') + c.locator;
        rec.Column("m1", c.locator.left(4));
        q.Locator = c.locator;
        check = storeM1 = storeM2 = false;
        break;
    default:
        break;
    }
    if (idx != kDXpedition)
        rec.Column("numrx", numrx);
    if (check)
        scoring.CheckForMulti(q, multi);
    if (definition)
        rec.Column("callarea", q.note);
    if (storeM1)
        rec.Column("m1", q.m1);
    if (storeM2)
        rec.Column("m2", (idx == kARRLDXSide || idx == kARRLWVESide) ? QString() : q.m2);
    if (points) {
        q.points = static_cast<qint32>(scoring.MakePoints(q));
        rec.IntegerColumn("points", q.points);
    }

    return Prepared{rec, q};
}

// Stores c as the QSO saving does, then lets the scoring work the new row in.
inline Logged LogContact(fw::Database &db, tarvik::Scoring &scoring, const Contact &c,
                         tarvik::MultiTable &multi) {
    const Prepared p = PrepareContact(scoring, c, multi);
    Logged out;
    if (!db.InsertRecord("logbook", p.record))
        return out;
    out.id = db.LastRowID();
    out.q = p.q;
    out.corrections = scoring.Refresh(out.id);
    return out;
}

// Every row's marks as the file holds them, by id.
inline std::map<std::int64_t, RowMarks> ReadMarks(fw::Database &db) {
    std::map<std::int64_t, RowMarks> out;
    const bool scoring = db.ColumnNamesOf("logbook").contains("points");
    const QString sql = scoring ? "SELECT id, doub, points, m1, m2 FROM logbook"
                                : "SELECT id, doub, 0, NULL, NULL FROM logbook";
    fw::Statement st(db, sql);
    while (st.Step())
        out[st.ColumnInt(0)] =
            RowMarks{st.ColumnText(1), st.ColumnInt(2), st.ColumnText(3), st.ColumnText(4)};
    return out;
}

// The scoring columns of one stored QSO; id 0 when there is no such row.
inline tarvik::LogRow RowOf(fw::Database &db, std::int64_t id) {
    return DBModul::ReadLogRow(db, id).value_or(tarvik::LogRow{});
}

// One edit of a scrambling run, by kind: 0 time moved back, 1 band changed, 2 call (and its
// country) changed, 3 mode changed and, when `exchange` has a value, the received exchange
// (logs without the column have none). i varies the values.
inline bool EditRow(fw::Database &db, const tarvik::LogRow &before, int kind, int i, const QStringList &bands,
                    const QStringList &calls, const std::optional<QString> &exchange) {
    const long long id = before.id;
    switch (kind) {
    case 0:
        return db.SQLExecute("UPDATE logbook SET datetime = datetime(datetime, ?1) WHERE id = ?2",
                             {QString("-%1 minutes").arg(i % 97), id});
    case 1:
        return db.SQLExecute("UPDATE logbook SET band = ?1 WHERE id = ?2", {bands.at(i % bands.size()), id});
    case 2: {
        const QString call = calls.at(i * 37 % calls.size());
        const Country c = DXCC::GetDXCC(call, before.datetime);
        return db.SQLExecute("UPDATE logbook SET callsign = ?1, dxcc = ?2, cnt = ?3, cq = ?4 WHERE id = ?5",
                             {call, c.DXCC == "??" ? QString() : c.DXCC, c.Cnt, c.Zone, id});
    }
    default:
        if (!exchange)
            return db.SQLExecute("UPDATE logbook SET mode = ?1 WHERE id = ?2", {i % 2 ? "SSB" : "CW", id});
        return db.SQLExecute("UPDATE logbook SET mode = ?1, numrx = ?2 WHERE id = ?3",
                             {i % 2 ? "SSB" : "CW", *exchange, id});
    }
}

} // namespace contesttest
