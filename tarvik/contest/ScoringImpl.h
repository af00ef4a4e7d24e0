#pragma once

#include <functional>
// Inside of Scoring: the in-memory log, its groups and the statements on the file.

#include "tarvik/contest/Scoring.h"
#include "tarvik/core/LogEvents.h"

#include "tarvik/logdb/ScoringRows.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace tarvik {

// One logged QSO.
struct ScoredQSO {
    LogRow row;
    RowRules rules;
    bool dupe = false;
    std::array<bool, 2> inMark{false, false}; // sits in the group rules.mark[c].key
    // What the scoring wants in the row.
    QString doub;
    std::int64_t points = 0;
    std::array<QString, 2> m;
    // What the row holds, as last read or written.
    QString dbDoub;
    std::int64_t dbPoints = 0;
    std::array<QString, 2> dbM;
};

// Earliest first; ties in time by id.
struct ByTime {
    bool operator()(const ScoredQSO *a, const ScoredQSO *b) const {
        const int c = a->row.datetime.compare(b->row.datetime);
        return c != 0 ? c < 0 : a->row.id < b->row.id;
    }
};
using Group = std::set<ScoredQSO *, ByTime>;

// A multiplier group: its QSOs (no dupes), and the one whose column holds the mark; every
// other member's column is empty.
struct MarkGroupState {
    Group members;
    ScoredQSO *holder = nullptr;
};

// A row as the file holds it.
struct StoredRow {
    LogRow row;
    QString doub;
    std::int64_t points = 0;
    QString m1, m2;
};

// The log's rows as the scoring keeps them, through the log layer's scoring statements.
class LogStore {
public:
    bool Open(fw::Database &db, const ColumnRoles &roles);
    void Close();
    bool HasPoints() const { return rows_.HasPoints(); }

    // Every row, in no particular order; false on a read error.
    template <class F> bool ReadAll(F &&each) {
        return rows_.ReadAll([&](const LogRow &row) { each(Stored(row)); });
    }
    // The row of id; ok false on a read error.
    std::optional<StoredRow> Read(std::int64_t id, bool &ok);
    // Ids of the rows of a call (exact and upper-case text, served by the log's index).
    std::vector<std::int64_t> IdsOfCall(const QString &call, bool &ok) { return rows_.IdsOfCall(call, ok); }
    // Writes doub and the managed columns of the rows through the log writer on db, in one
    // transaction (or inside the caller's), told on events. false when the database refused
    // (nothing is written then).
    bool Write(const std::vector<const ScoredQSO *> &rows, fw::Database &db, LogEvents &events);
    QtcFigures Qtc();
    QString LastError() const { return rows_.LastError(); }

private:
    static StoredRow Stored(const LogRow &row) { return {row, row.doub, row.points, row.m1, row.m2}; }
    DBModul::ScoringRows rows_;
};

struct Scoring::Impl {
    ContestContext ctx;
    ColumnRoles roles;
    std::shared_ptr<DefinitionRules> definition;
    LogStore store;
    fw::Database *db = nullptr;  // the log's connection while open
    LogEvents *events = nullptr; // told of the rows written
    LogEvents untold;            // ... when nobody is to be
    bool open = false;

    std::unordered_map<std::int64_t, std::unique_ptr<ScoredQSO>> qsos;
    QHash<QString, Group> dupeGroups;
    std::array<QHash<QString, MarkGroupState>, 2> markGroups;
    QHash<QString, int> workedDxcc; // DX pedition: (entity, band, mode) -> QSOs
    QHash<QString, int> worked;     // definition file: RowRules::workedKey -> QSOs
    // Mirrors of the marks the file holds: (value, band) -> QSOs (all-band check).
    std::array<QHash<QString, int>, 2> markOnBand;
    ScoreTotals totals;

    // What one change touched.
    struct Touched {
        bool all = false; // the whole log (a reload): no sets kept
        QSet<QString> dupeKeys;
        std::array<QSet<QString>, 2> markKeys;
        QSet<ScoredQSO *> recompute; // dupe state or row changed
        QSet<ScoredQSO *> check;     // wanted values may differ from the file
    };

    bool Reload();
    void Clear();
    void AddQSO(const StoredRow &stored, Touched &t);
    void RemoveQSO(std::int64_t id, Touched &t);
    void LeaveMarkGroup(ScoredQSO *q, int column, Touched &t);
    void Settle(Touched &t);
    void Recompute(ScoredQSO *q, Touched &t);
    bool Differs(const ScoredQSO &q) const;
    // Writes the QSOs of t.check that differ from the file; rows written or -1.
    int WriteChanged(const Touched &t);
    int Sync(const std::vector<std::int64_t> &ids, const std::array<QSet<QString>, 2> &forced = {});
    void CountStored(const ScoredQSO &q, int sign);
    // Counts kept of the rows themselves (worked entities, continents), sign 1 or -1.
    void CountRow(const ScoredQSO &q, int sign);
    void ReportDbError() const;

    bool IsDupeAt(const QString &dupeKey, const QString &datetime) const;
    bool Opens(int column, const QString &key, const QString &datetime) const;
    // The DX pedition check looks up entities worked per band and mode.
    bool KeepsWorkedEntities() const {
        return ctx.Caps().rules == ContestRules::DXpedition || ctx.Caps().rules == ContestRules::Unsupported;
    }
    bool Builtin() const { return ctx.Caps().builtin; }
    // A definition-file log with its rules registered.
    bool Definition() const { return !Builtin() && definition != nullptr; }
    // The log is kept in memory: a built-in contest, or a definition file with its rules.
    bool Scored() const { return Builtin() || Definition(); }
    ColumnRoles RolesNow() const { return Definition() ? definition->Roles() : RolesOf(ctx); }
    RowRules RowRulesOf(const LogRow &row) const {
        return Definition() ? definition->RulesOfRow(ctx, row) : RulesOfRow(ctx, row);
    }
    std::int64_t RowPoints(const LogRow &row, bool dupe) const {
        return Definition() ? definition->PointsOfRow(ctx, row, dupe) : PointsOfRow(ctx, row, dupe);
    }
};

} // namespace tarvik
