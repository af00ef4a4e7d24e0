#include "tarvik/logdb/LanMarks.h"

#include <algorithm>
#include <limits>

namespace LanMarks {

namespace {

const char *const kTables[] = {"lanqso", "lanclock", "lanpeer",
                               // kept by earlier versions of the LAN, no longer read
                               "lanmarks", "lanpending", "lanseq"};

const QString kColumns = QStringLiteral(
    "uid, row, deleted, clock, station, baseclock, basestation, noteclock, notestation, notebaseclock, "
    "notebasestation, vals, hasnote, note, source, qsokey");

bool TablesThere(fw::Database &db) {
    const bool there = db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                   "AND name IN ('lanqso', 'lanclock', 'lanpeer')"))
                           .IntegerValue() == 3;
    db.ClearError();
    return there;
}

// The tables, and the columns of the partners' change numbers that came to lanpeer later (a
// table made before gets them), in one query: every change of the LAN asks.
bool Ready(fw::Database &db) {
    const bool ready =
        db.SQLScalar(QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name IN ('lanqso', 'lanclock', 'lanpeer')) + "
                                    "(SELECT count(*) FROM pragma_table_info('lanpeer') WHERE name = 'got')"))
            .IntegerValue() == 4;
    db.ClearError();
    return ready;
}

Stamp StampAt(fw::RecordSet &rs, int i) {
    return {rs.Field(i).IntegerValue(), rs.Field(i + 1).StringValue()};
}

State StateOf(fw::RecordSet &rs) {
    State s;
    s.uid = rs.Field(0).StringValue();
    s.row = rs.Field(1).IsNull() ? -1 : rs.Field(1).IntegerValue();
    s.deleted = rs.Field(2).IntegerValue() != 0;
    s.stamp = StampAt(rs, 3);
    s.base = StampAt(rs, 5);
    s.noteStamp = StampAt(rs, 7);
    s.noteBase = StampAt(rs, 9);
    s.values = rs.Field(11).StringValue();
    s.hasNote = rs.Field(12).IntegerValue() != 0;
    s.note = rs.Field(13).StringValue();
    s.source = rs.Field(14).StringValue();
    s.key = rs.Field(15).StringValue();
    return s;
}

std::optional<std::optional<State>> One(fw::Database &db, const QString &where, const fw::SqlParams &params) {
    if (!TablesThere(db))
        return std::optional<State>();
    fw::RecordSet rs = db.SQLSelect(
        QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM lanqso WHERE ") + where, params);
    if (!rs.IsValid())
        return std::nullopt;
    if (rs.AtEOF())
        return std::optional<State>();
    return std::optional<State>(StateOf(rs));
}

std::optional<qint64> ClockValue(fw::Database &db, const QString &name) {
    if (!Ensure(db))
        return std::nullopt;
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT value FROM lanclock WHERE name = ?1"), {name});
    if (!rs.IsValid())
        return std::nullopt;
    return rs.AtEOF() ? 0 : rs.Field(0).IntegerValue();
}

bool SetClockValue(fw::Database &db, const QString &name, qint64 value) {
    return db.SQLExecute(QStringLiteral("INSERT OR REPLACE INTO lanclock (name, value) VALUES (?1, ?2)"),
                         {name, static_cast<long long>(value)});
}

} // namespace

bool IsMarkTable(const QString &name) {
    return std::any_of(std::begin(kTables), std::end(kTables), [&](const char *t) {
        return name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    });
}

bool Exists(fw::Database &db) {
    return TablesThere(db);
}

bool Ensure(fw::Database &db) {
    if (Ready(db))
        return true;
    fw::Transaction tx(db);
    const bool ok =
        tx.IsActive() &&
        (!TablesThere(db) ||
         (db.SQLExecute(QStringLiteral("ALTER TABLE lanpeer ADD COLUMN ackset VarChar")) &&
          db.SQLExecute(QStringLiteral("ALTER TABLE lanpeer ADD COLUMN got VarChar")) &&
          // The build that kept only the highest numbers held every number up to them.
          db.SQLExecute(QStringLiteral(
              "UPDATE lanpeer SET got = CASE WHEN changes > 0 THEN '1-' || changes ELSE '' END, "
              "ackset = CASE WHEN acked > 0 THEN '1-' || acked ELSE '' END")))) &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanqso (uid VarChar PRIMARY KEY, row INTEGER, deleted INTEGER, "
            "clock INTEGER, station VarChar, baseclock INTEGER, basestation VarChar, noteclock INTEGER, "
            "notestation VarChar, notebaseclock INTEGER, notebasestation VarChar, vals VarChar, "
            "hasnote INTEGER, note VarChar, source VarChar, qsokey VarChar)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanqso_row ON lanqso (row)")) &&
        db.SQLExecute(QStringLiteral("CREATE INDEX IF NOT EXISTS lanqso_source ON lanqso (source, row)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanclock (name VarChar PRIMARY KEY, value INTEGER)")) &&
        db.SQLExecute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS lanpeer (source VarChar PRIMARY KEY, changes INTEGER, clock INTEGER, "
            "acked INTEGER, got VarChar, ackset VarChar)"));
    return ok && tx.Commit();
}

std::optional<std::optional<State>> Find(fw::Database &db, const QString &uid) {
    return One(db, QStringLiteral("uid = ?1"), {uid});
}

std::optional<std::optional<State>> FindRow(fw::Database &db, std::int64_t row) {
    return One(db, QStringLiteral("row = ?1"), {static_cast<long long>(row)});
}

bool Put(fw::Database &db, const State &s) {
    if (!Ensure(db))
        return false;
    const auto clock = [](const Stamp &st) { return fw::SqlValue(static_cast<long long>(st.clock)); };
    return db.SQLExecute(
        QStringLiteral("INSERT OR REPLACE INTO lanqso (") + kColumns +
            QStringLiteral(") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
                           "?14, ?15, ?16)"),
        {s.uid, s.row >= 0 ? fw::SqlValue(static_cast<long long>(s.row)) : fw::SqlValue(fw::SqlNull{}),
         s.deleted ? 1 : 0, clock(s.stamp), s.stamp.station, clock(s.base), s.base.station,
         clock(s.noteStamp), s.noteStamp.station, clock(s.noteBase), s.noteBase.station, s.values,
         s.hasNote ? 1 : 0, s.note, s.source, s.key});
}

bool RowGone(fw::Database &db, std::int64_t row) {
    return !TablesThere(db) || db.SQLExecute(QStringLiteral("UPDATE lanqso SET row = NULL WHERE row = ?1"),
                                             {static_cast<long long>(row)});
}

std::optional<Stamp> StampOfRow(fw::Database &db, std::int64_t row, bool note) {
    const auto s = FindRow(db, row);
    if (!s || !*s)
        return std::nullopt;
    return note ? (*s)->noteStamp : (*s)->stamp;
}

std::optional<std::vector<State>> All(fw::Database &db) {
    std::vector<State> out;
    if (!TablesThere(db))
        return out;
    fw::RecordSet rs = db.SQLSelect(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" FROM lanqso"));
    if (!rs.IsValid())
        return std::nullopt;
    for (; !rs.AtEOF(); rs.MoveNext())
        out.push_back(StateOf(rs));
    return out;
}

bool Full(fw::Database &db, const QString &source) {
    if (source.isEmpty() || !TablesThere(db))
        return false;
    return db.SQLScalar(QStringLiteral("SELECT count(*) FROM lanqso WHERE source = ?1 AND row IS NULL"),
                        {source})
               .IntegerValue() >= kMaxRows;
}

int RowlessCount(fw::Database &db) {
    if (!TablesThere(db))
        return 0;
    return int(db.SQLScalar(QStringLiteral("SELECT count(*) FROM lanqso WHERE row IS NULL")).IntegerValue());
}

int WaitingCount(fw::Database &db) {
    if (!TablesThere(db))
        return 0;
    return int(db.SQLScalar(QStringLiteral("SELECT count(*) FROM lanqso WHERE row IS NULL AND deleted = 0"))
                   .IntegerValue());
}

bool ClearRowless(fw::Database &db) {
    return !TablesThere(db) || db.SQLExecute(QStringLiteral("DELETE FROM lanqso WHERE row IS NULL"));
}

std::optional<qint64> Tick(fw::Database &db, qint64 nowMs) {
    const auto held = ClockValue(db, QStringLiteral("clock"));
    if (!held)
        return std::nullopt;
    const qint64 next = std::max(*held + 1, nowMs);
    if (!SetClockValue(db, QStringLiteral("clock"), next))
        return std::nullopt;
    return next;
}

bool Observe(fw::Database &db, qint64 clock) {
    const auto held = ClockValue(db, QStringLiteral("clock"));
    return held && (*held >= clock || SetClockValue(db, QStringLiteral("clock"), clock));
}

std::optional<qint64> Changes(fw::Database &db) {
    return ClockValue(db, QStringLiteral("changes"));
}

std::optional<qint64> NextChange(fw::Database &db) {
    const auto held = Changes(db);
    if (!held || !SetClockValue(db, QStringLiteral("changes"), *held + 1))
        return std::nullopt;
    return *held + 1;
}

namespace {

using Ranges = std::vector<std::pair<qint64, qint64>>;

// The ranges in order, those that meet or touch made one.
Ranges Merged(Ranges all) {
    std::sort(all.begin(), all.end());
    Ranges out;
    for (const auto &r : all)
        if (!out.empty() && r.first <= out.back().second + 1)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    return out;
}

} // namespace

Numbers Numbers::Parse(const QString &text) {
    Ranges ranges;
    for (const QString &range : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char('-'));
        bool ok1 = false, ok2 = true;
        const qint64 first = ends.value(0).toLongLong(&ok1);
        const qint64 last = ends.size() == 2 ? ends[1].toLongLong(&ok2) : first;
        if (ok1 && ok2 && ends.size() <= 2 && first >= 1 && last >= first)
            ranges.push_back({first, last}); // anything else was not written here: left out
    }
    Numbers out;
    out.ranges_ = Merged(std::move(ranges));
    return out;
}

QString Numbers::Text() const {
    QStringList out;
    for (const auto &[first, last] : ranges_)
        out << (first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    return out.join(QLatin1Char(','));
}

bool Numbers::Add(qint64 n) {
    if (n < 1)
        return false;
    // the first range that ends at n - 1 or later
    auto it = std::lower_bound(ranges_.begin(), ranges_.end(), n - 1,
                               [](const std::pair<qint64, qint64> &r, qint64 v) { return r.second < v; });
    if (it != ranges_.end() && it->first <= n && n <= it->second)
        return false;
    if (it != ranges_.end() && it->second == n - 1) {
        it->second = n;
        const auto next = it + 1;
        if (next != ranges_.end() && next->first == n + 1) {
            it->second = next->second;
            ranges_.erase(next);
        }
        return true;
    }
    if (it != ranges_.end() && it->first == n + 1) {
        it->first = n;
        return true;
    }
    ranges_.insert(it, {n, n});
    return true;
}

void Numbers::Add(const Numbers &other) {
    Ranges all = ranges_;
    all.insert(all.end(), other.ranges_.begin(), other.ranges_.end());
    ranges_ = Merged(std::move(all));
}

Numbers Numbers::Without(const Numbers &other) const {
    Numbers out;
    auto o = other.ranges_.begin();
    for (const auto &[first, last] : ranges_) {
        qint64 at = first; // the numbers from here to last are not decided yet
        while (o != other.ranges_.end() && o->second < at)
            ++o;
        for (auto i = o; i != other.ranges_.end() && i->first <= last && at <= last; ++i) {
            if (i->first > at)
                out.ranges_.push_back({at, i->first - 1});
            at = std::max(at, i->second + 1);
        }
        if (at <= last)
            out.ranges_.push_back({at, last});
    }
    return out;
}

qint64 Numbers::Count() const {
    qint64 n = 0;
    for (const auto &[first, last] : ranges_)
        n += last - first + 1;
    return n;
}

void Numbers::KeepUpTo(qint64 n) {
    while (!ranges_.empty() && ranges_.back().first > n)
        ranges_.pop_back();
    if (!ranges_.empty() && ranges_.back().second > n)
        ranges_.back().second = n;
}

std::optional<Peer> PeerOf(fw::Database &db, const QString &source) {
    if (!Ensure(db))
        return std::nullopt;
    fw::RecordSet rs = db.SQLSelect(
        QStringLiteral("SELECT changes, clock, got, ackset FROM lanpeer WHERE source = ?1"), {source});
    if (!rs.IsValid())
        return std::nullopt;
    if (rs.AtEOF())
        return Peer{};
    return Peer{rs.Field(0).IntegerValue(), rs.Field(1).IntegerValue(),
                Numbers::Parse(rs.Field(2).StringValue()), Numbers::Parse(rs.Field(3).StringValue())};
}

bool SetPeer(fw::Database &db, const QString &source, const Peer &p) {
    return Ensure(db) &&
           db.SQLExecute(
               QStringLiteral("INSERT OR REPLACE INTO lanpeer (source, changes, clock, got, ackset) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)"),
               {source, static_cast<long long>(p.changes), static_cast<long long>(p.clock), p.got.Text(),
                p.acked.Text()});
}

bool Acked(fw::Database &db, const QString &source, const Numbers &numbers) {
    if (numbers.IsEmpty())
        return true;
    const auto p = PeerOf(db, source);
    if (!p)
        return false;
    Peer q = *p;
    q.acked.Add(numbers);
    return SetPeer(db, source, q);
}

bool PutNew(fw::Database &db, const std::vector<State> &states) {
    if (states.empty())
        return true;
    if (!Ensure(db))
        return false;
    fw::Statement gone(db, QStringLiteral("UPDATE lanqso SET row = NULL WHERE row = ?1"));
    fw::Statement put(db, QStringLiteral("INSERT OR REPLACE INTO lanqso (") + kColumns +
                              QStringLiteral(") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                                             "?13, ?14, ?15, ?16)"));
    const auto clock = [](const Stamp &st) { return fw::SqlValue(static_cast<long long>(st.clock)); };
    for (const State &s : states) {
        const fw::SqlValue row =
            s.row >= 0 ? fw::SqlValue(static_cast<long long>(s.row)) : fw::SqlValue(fw::SqlNull{});
        const bool ok =
            gone.Bind(1, row) && gone.Execute() &&
            put.BindAll({s.uid, row, s.deleted ? 1 : 0, clock(s.stamp), s.stamp.station, clock(s.base),
                         s.base.station, clock(s.noteStamp), s.noteStamp.station, clock(s.noteBase),
                         s.noteBase.station, s.values, s.hasNote ? 1 : 0, s.note, s.source, s.key}) &&
            put.Execute();
        gone.Reset();
        put.Reset();
        if (!ok)
            return false;
    }
    return true;
}

std::optional<qint64> TickMany(fw::Database &db, qint64 nowMs, qint64 n) {
    const auto first = Tick(db, nowMs);
    if (!first || n < 1 || *first > std::numeric_limits<qint64>::max() - n)
        return std::nullopt;
    return Observe(db, *first + n - 1) ? first : std::nullopt;
}

std::optional<qint64> NextChanges(fw::Database &db, qint64 n) {
    const auto held = Changes(db);
    if (!held || n < 1 || *held > std::numeric_limits<qint64>::max() - n ||
        !SetClockValue(db, QStringLiteral("changes"), *held + n))
        return std::nullopt;
    return *held + 1;
}

} // namespace LanMarks
