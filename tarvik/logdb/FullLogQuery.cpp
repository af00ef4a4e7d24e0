#include "tarvik/logdb/FullLogQuery.h"

#include "tarvik/logdb/QsoWrites.h"

namespace DBModul {

namespace {

bool Is(const QString &text, const char *word) {
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The column or expression a sort order sorts by: fixed names only.
QString SortKey(LogFilter::Sort s) {
    switch (s) {
    case LogFilter::Sort::DateTime:
        return QStringLiteral("datetime");
    case LogFilter::Sort::Time:
        return QStringLiteral("time(datetime)");
    case LogFilter::Sort::Call:
        return QStringLiteral("callsign");
    case LogFilter::Sort::Band:
        return QStringLiteral("band");
    case LogFilter::Sort::Mode:
        return QStringLiteral("mode");
    case LogFilter::Sort::Dxcc:
        return QStringLiteral("dxcc");
    case LogFilter::Sort::Zone:
        return QStringLiteral("cq");
    case LogFilter::Sort::Continent:
        return QStringLiteral("cnt");
    case LogFilter::Sort::Station:
        return QStringLiteral("trcvr");
    case LogFilter::Sort::Op:
        return QStringLiteral("op");
    case LogFilter::Sort::M1:
        return QStringLiteral("m1");
    case LogFilter::Sort::M2:
        return QStringLiteral("m2");
    case LogFilter::Sort::Points:
        return QStringLiteral("points");
    }
    return QStringLiteral("datetime");
}

// The conditions of the filter, in the window's order, with their values bound from
// position `first` on.
struct Where {
    QStringList conditions;
    fw::SqlParams params;
    int first = 1;

    void Equal(const QString &expr, const std::optional<QString> &value, bool emptyMeansNone) {
        if (!value)
            return;
        if (emptyMeansNone && value->isEmpty()) {
            conditions << QStringLiteral("(%1 = '' OR %1 IS NULL)").arg(expr);
            return;
        }
        params.push_back(*value);
        conditions << expr + QStringLiteral(" = ?") + QString::number(first + int(params.size()) - 1);
    }
};

Where WhereOf(const LogFilter &f, int first) {
    Where w;
    w.first = first;
    w.Equal(QStringLiteral("op"), f.op, true);
    w.Equal(QStringLiteral("trcvr"), f.station, true);
    w.Equal(QStringLiteral("band"), f.band, false);
    w.Equal(QStringLiteral("cnt"), f.continent, false);
    w.Equal(QStringLiteral("mode"), f.mode, false);
    w.Equal(QStringLiteral("substr(datetime, 12, 2)"), f.hour, false);
    w.Equal(QStringLiteral("date(datetime)"), f.date, false);
    w.Equal(QStringLiteral("dxcc"), f.dxcc, true);
    return w;
}

QString Clause(const QStringList &conditions, const char *first) {
    return conditions.isEmpty() ? QString() : QLatin1String(first) + conditions.join(QStringLiteral(" AND "));
}

QString OrderBy(const LogFilter &f) {
    return QStringLiteral(" ORDER BY ") + SortKey(f.sort) + QStringLiteral(", id");
}

LogFilter::Sort SortOf(int index, const QString &text) {
    using S = LogFilter::Sort;
    if (Is(text, "Points"))
        return S::Points;
    static const S order[] = {S::DateTime, S::Time,      S::Call,    S::Band, S::Mode, S::Dxcc,
                              S::Zone,     S::Continent, S::Station, S::Op,   S::M1,   S::M2};
    return index >= 0 && index < int(std::size(order)) ? order[index] : S::DateTime;
}

// A popup with "All" at index 0: its text from index 1 on.
std::optional<QString> Chosen(int index, const QString &text) {
    return index > 0 ? std::optional<QString>(text) : std::nullopt;
}

// The operator and station popups: "All" none, "Nil" or nothing selected the empty text.
std::optional<QString> Person(const QString &text) {
    if (Is(text, "All"))
        return std::nullopt;
    if (Is(text, "Nil"))
        return QString();
    return text;
}

} // namespace

LogFilter FilterOf(const FilterChoice &c) {
    LogFilter f;
    f.op = Person(c.op);
    f.station = Person(c.station);
    f.band = Chosen(c.band, c.bandText);
    f.continent = Chosen(c.continent, c.continentText);
    f.mode = Chosen(c.mode, c.modeText);
    f.hour = Chosen(c.hour, c.hourText);
    f.date = Chosen(c.date, c.dateText.left(10));
    f.dxcc = Chosen(c.dxcc, Is(c.dxccText, "??") ? QString() : c.dxccText);
    f.sort = SortOf(c.sort, c.sortText);
    return f;
}

BoundQuery FilteredQsos(const LogFilter &f) {
    Where w = WhereOf(f, 1);
    return {QStringLiteral("SELECT * FROM logbook") + Clause(w.conditions, " WHERE ") + OrderBy(f), w.params,
            FilteredPieces(f, QStringLiteral("*"))};
}

PieceQuery FilteredPieces(const LogFilter &f, const QString &columns) {
    Where w = WhereOf(f, 1);
    return {QStringLiteral("logbook"), columns, w.conditions.join(QStringLiteral(" AND ")),
            std::move(w.params), SortKey(f.sort)};
}

BoundQuery FilteredKeys(const LogFilter &f) {
    Where w = WhereOf(f, 1);
    return {QStringLiteral("SELECT id, ") + SortKey(f.sort) + QStringLiteral(" FROM logbook") +
                Clause(w.conditions, " WHERE ") + OrderBy(f),
            std::move(w.params)};
}

BoundQuery FilteredKeyOf(const LogFilter &f, std::int64_t id) {
    Where w = WhereOf(f, 2);
    fw::SqlParams params{static_cast<long long>(id)};
    params.insert(params.end(), w.params.begin(), w.params.end());
    return {QStringLiteral("SELECT ") + SortKey(f.sort) + QStringLiteral(" FROM logbook WHERE id = ?1") +
                Clause(w.conditions, " AND "),
            std::move(params)};
}

BoundQuery QsosById(const std::vector<std::int64_t> &ids) {
    QStringList marks;
    fw::SqlParams params;
    for (std::int64_t id : ids) {
        params.push_back(static_cast<long long>(id));
        marks << QStringLiteral("?") + QString::number(params.size());
    }
    return {QStringLiteral("SELECT * FROM logbook WHERE id IN (") + marks.join(QLatin1Char(',')) +
                QLatin1Char(')'),
            std::move(params)};
}

namespace {

// The indexes the filter items are read by, as EnsureListIndexes and EnsureFullLogIndexes
// name them.
const char *const kTimeIndex = "ListTimeIndex";
const char *const kStationIndex = "ListStationIndex";
const char *const kOpIndex = "FullLogOpIndex";
const char *const kDxccIndex = "FullLogDxccIndex";

bool HasIndex(fw::Database &db, const char *name) {
    return db.SQLScalar(
                 QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?1"),
                 {QString::fromLatin1(name)})
               .IntegerValue() > 0;
}

// The distinct non-empty values of an indexed column in order: one index look-up each.
QString SkipScan(const char *column) {
    return QStringLiteral("WITH RECURSIVE v(x) AS (SELECT min(%1) FROM logbook WHERE %1 > '' "
                          "UNION ALL SELECT (SELECT min(%1) FROM logbook WHERE %1 > v.x) FROM v "
                          "WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL")
        .arg(QLatin1String(column));
}

// The dates of the log in order through the time index: one look-up per date.
const char *const kDatesByIndex =
    "WITH RECURSIVE d(x) AS (SELECT substr(min(datetime), 1, 10) FROM logbook WHERE datetime IS NOT NULL "
    "UNION ALL SELECT (SELECT substr(min(datetime), 1, 10) FROM logbook WHERE datetime >= d.x || '~') "
    "FROM d WHERE d.x IS NOT NULL) SELECT x FROM d WHERE x IS NOT NULL AND date(x) = x";

} // namespace

bool EnsureFullLogIndexes(fw::Database &db) {
    if (!db.TableExists(QStringLiteral("logbook")))
        return false;
    bool ok = EnsureListIndexes(db);
    ok = db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS FullLogOpIndex ON logbook(op)")) && ok;
    ok = db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS FullLogDxccIndex ON logbook(dxcc)")) && ok;
    db.ClearError();
    return ok;
}

std::optional<FilterValues> ReadFilterValues(fw::Database &db, QString *error) {
    FilterValues v;
    const bool byOp = HasIndex(db, kOpIndex), byStation = HasIndex(db, kStationIndex);
    const bool byTime = HasIndex(db, kTimeIndex), byDxcc = HasIndex(db, kDxccIndex);
    db.ClearError();
    struct Read {
        QString sql;
        QStringList *into;
    };
    const Read reads[] = {
        {byOp ? SkipScan("op") : QStringLiteral("SELECT DISTINCT op FROM logbook WHERE op <> '' ORDER BY 1"),
         &v.operators},
        {byStation ? SkipScan("trcvr")
                   : QStringLiteral("SELECT DISTINCT trcvr FROM logbook WHERE trcvr <> '' ORDER BY 1"),
         &v.stations},
        {byTime
             ? QString::fromLatin1(kDatesByIndex)
             : QStringLiteral("SELECT DISTINCT date(datetime) FROM logbook WHERE date(datetime) IS NOT NULL "
                              "ORDER BY 1"),
         &v.dates},
        {QStringLiteral("SELECT '' WHERE EXISTS (SELECT 1 FROM logbook WHERE dxcc = '' OR dxcc IS NULL)"),
         &v.dxccs},
        {byDxcc ? SkipScan("dxcc")
                : QStringLiteral("SELECT DISTINCT dxcc FROM logbook WHERE dxcc <> '' ORDER BY 1"),
         &v.dxccs},
    };
    for (const Read &r : reads) {
        fw::Statement st(db, r.sql);
        if (!st.IsValid()) {
            if (error)
                *error = st.ErrorMessage();
            return std::nullopt;
        }
        while (st.Step())
            *r.into << st.ColumnText(0);
        if (st.Error()) {
            if (error)
                *error = st.ErrorMessage();
            return std::nullopt;
        }
    }
    return v;
}

} // namespace DBModul
