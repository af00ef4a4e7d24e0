#pragma once
// Inside of Scoring: the in-memory log, its groups and the statements on the file.

#include "tarvik/contest/BuiltinRules.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/core/LogEvents.h"

#include "tarvik/logdb/ScoringRows.h"

#include "framework/core/Thread.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvik {

// A text the scoring keeps once for every QSO that holds it (Impl::Keep), by its number;
// 0 is the empty text. Two numbers are equal when their texts are.
struct TextRef {
    quint32 n = 0;
    bool IsEmpty() const { return n == 0; }
    bool operator==(const TextRef &o) const { return n == o.n; }
    bool operator!=(const TextRef &o) const { return n != o.n; }
};

// A QSO's date and time as the scoring orders QSOs by it. The log's own form,
// "yyyy-MM-dd hh:mm:ss", is kept as its fourteen digits in one number, any other text as it
// is: either compares as its text does, without a string of its own for every QSO.
class TimeKey {
public:
    TimeKey() = default;
    explicit TimeKey(const QString &text) : digits_(Digits(text)) {
        if (digits_ < 0)
            text_ = text;
    }
    QString Text() const;
    // As QString::compare of the texts.
    int Compare(const TimeKey &o) const;
    int Compare(const QString &text) const;

private:
    // The digits of the log's form as one number; -1 for any other text.
    static std::int64_t Digits(const QString &text);

    std::int64_t digits_ = -1;
    QString text_; // when digits_ < 0
};

// A call's first 8 characters (their Latin-1 bytes, the first highest), kept in the QSO rather than
// as a text of its own (a QSO of the scoring stays in the allocation size it had): enough to order
// QSOs of one station and second by their call. Calls alike that far are ordered by their ids.
class CallOrder {
public:
    CallOrder() = default;
    explicit CallOrder(const QString &call) {
        for (int i = 0; i < 8; ++i)
            key_ = key_ << 8 | (i < call.size() ? std::uint8_t(call.at(i).toLatin1()) : 0u);
    }
    int Compare(const CallOrder &o) const { return key_ < o.key_ ? -1 : key_ > o.key_ ? 1 : 0; }

private:
    std::uint64_t key_ = 0;
};

// One logged QSO as the scoring keeps it: what places it (id, time), what the counts read of
// it (band, mode, entity, continent), what it contributes (its groups and values, and the
// points its row scores as a valid QSO and as a dupe, worked out when it is read), the marks
// it wants and those the row holds. The row itself is not kept.
struct ScoredQSO {
    std::int64_t id = 0;
    TimeKey time;
    QString station; // the logging station: orders QSOs of one second alike in every log
    CallOrder call;  // and the call, those of one station (each log stores them in its own order)
    TextRef band, mode, dxcc, cnt;
    // Its RowRules.
    QString dupeKey, workedKey;
    std::array<TextRef, 2> markKey, markValue;
    TextRef value2;
    TextRef extraKey;     // RowRules::extraKey
    bool inExtra = false; // counted in extraGroups
    bool dupe = false;
    std::array<bool, 2> inMark{false, false}; // sits in the group markKey[c]
    std::int64_t validPoints = 0, dupePoints = 0;
    // What the scoring wants in the row (its dupe mark follows from dupe).
    std::int64_t points = 0;
    std::array<TextRef, 2> m;
    // What the row holds, as last read or written.
    TextRef dbDoub;
    std::int64_t dbPoints = 0;
    std::array<TextRef, 2> dbM;
};

// Earliest first; ties in time by the logging station, then by the call, then by id.
struct ByTime {
    bool operator()(const ScoredQSO *a, const ScoredQSO *b) const {
        const int c = a->time.Compare(b->time);
        if (c != 0)
            return c < 0;
        if (const int s = a->station.compare(b->station); s != 0)
            return s < 0;
        const int k = a->call.Compare(b->call);
        return k != 0 ? k < 0 : a->id < b->id;
    }
};

// QSOs, each once, earliest first (ByTime). Most groups hold one QSO or a few: they are kept
// in an array, with room for one inside, rather than in a tree of their own.
class Group {
public:
    // false when q is in the group already.
    bool insert(ScoredQSO *q) {
        const auto at = std::lower_bound(items_.begin(), items_.end(), q, ByTime());
        if (at != items_.end() && *at == q)
            return false;
        items_.insert(at, q);
        return true;
    }
    // The number of QSOs taken out (0 or 1).
    size_t erase(ScoredQSO *q) {
        const auto at = std::lower_bound(items_.begin(), items_.end(), q, ByTime());
        if (at == items_.end() || *at != q)
            return 0;
        items_.erase(at);
        return 1;
    }
    bool empty() const { return items_.isEmpty(); }
    size_t size() const { return static_cast<size_t>(items_.size()); }
    ScoredQSO *const *begin() const { return items_.cbegin(); }
    ScoredQSO *const *end() const { return items_.cend(); }

private:
    QVarLengthArray<ScoredQSO *, 1> items_;
};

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

    // Every row, in no particular order; false on a read error or when stop ended the read.
    template <class F> bool ReadAll(F &&each, const std::function<bool()> &stop = {}) {
        return rows_.ReadAll([&](const LogRow &row) { each(Stored(row)); }, stop);
    }
    // The row of id; ok false on a read error.
    std::optional<StoredRow> Read(std::int64_t id, bool &ok);
    // Ids of the rows of a call (exact and upper-case text, served by the log's index).
    std::vector<std::int64_t> IdsOfCall(const QString &call, bool &ok) { return rows_.IdsOfCall(call, ok); }
    // Writes doub and the managed columns of the rows (their marks' texts in texts) through
    // the log writer on db, in one transaction (or inside the caller's), told on events. false
    // when the database refused (nothing is written then).
    bool Write(const std::vector<const ScoredQSO *> &rows, const std::vector<QString> &texts,
               fw::Database &db, LogEvents &events);
    QtcFigures Qtc();
    QString LastError() const { return rows_.LastError(); }

private:
    static StoredRow Stored(const LogRow &row) { return {row, row.doub, row.points, row.m1, row.m2}; }
    DBModul::ScoringRows rows_;
};

// The read of the whole log that a worker makes for OpenInBackground: what it built, handed to
// the main thread once. owner is the scoring waiting for it (main thread only; null once it no
// longer waits).
struct ScoringRead {
    std::mutex lock;
    bool done = false;                    // guarded by lock
    bool locked = false;                  // guarded by lock; the read gave up on another program's lock
    std::unique_ptr<Scoring::Impl> built; // guarded by lock; null when the read failed
    Scoring::Impl *owner = nullptr;
};

// The log as the scoring holds it in memory: its QSOs, their groups and the totals. A log read on
// a worker is handed over as one value (Impl::TakeLog), so that no part of it stays behind.
struct ScoredLog {
    std::unordered_map<std::int64_t, std::unique_ptr<ScoredQSO>> qsos;
    QHash<QString, Group> dupeGroups;
    std::array<QHash<QString, MarkGroupState>, 2> markGroups;
    QHash<QString, int> workedDxcc; // DX pedition: (entity, band, mode) -> QSOs
    QHash<QString, int> worked;     // definition file: RowRules::workedKey -> QSOs
    // Multipliers no column holds (RowRules::extraKey) -> the QSOs of each that are no dupes.
    QHash<QString, int> extraGroups;
    // Mirrors of the marks the file holds: (value, band) -> QSOs (all-band check).
    std::array<QHash<QString, int>, 2> markOnBand;
    ScoreTotals totals;
    // The texts kept once (Keep): by number, and the number of each.
    std::vector<QString> texts{QString()};
    QHash<QString, quint32> textNumbers;
};

struct Scoring::Impl : ScoredLog {
    Impl() = default;
    ~Impl(); // a read under way is stopped: nothing reaches a scoring that is gone
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    ContestContext ctx;
    ColumnRoles roles;
    std::shared_ptr<DefinitionRules> definition;
    LogStore store;
    fw::Database *db = nullptr;  // the log's connection while open
    LogEvents *events = nullptr; // told of the rows written
    LogEvents untold;            // ... when nobody is to be
    bool open = false;

    // The whole log read on a worker (OpenInBackground) until it is in: meanwhile the changes
    // told (Refresh, the re-checks) and a WriteDiffering wait for it, and ready follows it.
    bool loading = false;
    std::unique_ptr<fw::Thread> reader;
    std::shared_ptr<ScoringRead> read;
    std::vector<std::int64_t> pendingIds;
    std::array<QSet<QString>, 2> pendingForced;
    bool pendingWrite = false;
    std::function<void()> ready;

    // What another program's lock kept back: rows whose marks memory holds but the file not
    // yet, and changed rows not read yet. Taken up by the next change (Sync) or RetryDue.
    std::unordered_set<std::int64_t> dueMarks;
    std::vector<std::int64_t> dueReads;
    // The last statement on the log gave up on another connection's lock.
    bool Locked() const;

    // What one change touched.
    struct Touched {
        bool all = false; // the whole log (a reload): no sets kept
        QSet<QString> dupeKeys;
        std::array<QSet<QString>, 2> markKeys;
        QSet<ScoredQSO *> recompute; // dupe state or row changed
        QSet<ScoredQSO *> check;     // wanted values may differ from the file
    };

    bool Reload();
    // Reads every row into the groups (after Clear); false on a read error or when stop ended
    // it. Nothing is reported.
    bool ReadRows(const std::function<bool()> &stop = {});
    void Clear();
    // Starts the worker's read of the log on db's file (its own read-only connection).
    void StartRead();
    // Stops the worker's read; what it read is dropped, the changes waiting for it too.
    void StopRead();
    // The in-memory log emptied and the log let go (QTC points too): closed.
    void Shut();
    // Takes the worker's read when it is in (wait: waits for it), then works in the changes told
    // meanwhile and runs ready; a read that failed is made here, reporting as Open does.
    void FinishRead(bool wait);
    // The in-memory log other (built by the worker, or an empty one: Clear) as a whole, the QTC
    // points kept.
    void TakeLog(ScoredLog &&other);
    // The dupe test while the log is read: from the rows of the call (served by the log's index).
    bool IsDupeOfCallRows(const QString &dupeKey, const QString &call, const QString &datetime);
    // text as kept once for every QSO that holds it.
    TextRef Keep(const QString &text);
    const QString &Text(TextRef t) const { return texts[t.n]; }
    // The dupe mark the scoring wants in q's row.
    TextRef Doub(const ScoredQSO &q) { return q.dupe ? Keep(QStringLiteral("double")) : TextRef(); }
    void AddQSO(const StoredRow &stored, Touched &t);
    void RemoveQSO(std::int64_t id, Touched &t);
    void LeaveMarkGroup(ScoredQSO *q, int column, Touched &t);
    void Settle(Touched &t);
    void Recompute(ScoredQSO *q, Touched &t);
    bool Differs(const ScoredQSO &q);
    // Writes the QSOs of t.check that differ from the file; rows written or -1.
    int WriteChanged(const Touched &t);
    int Sync(const std::vector<std::int64_t> &ids, const std::array<QSet<QString>, 2> &forced = {});
    void CountStored(const ScoredQSO &q, int sign);
    // Counts kept of the rows themselves (worked entities, continents), sign 1 or -1.
    void CountRow(const ScoredQSO &q, int sign);
    void ReportDbError() const;

    bool IsDupeAt(const QString &dupeKey, const QString &datetime) const;
    bool Opens(int column, const QString &key, const QString &datetime) const;
    // The QSOs that reached Return and wait to be stored: the checks of a typed QSO count them as
    // logged (the log's own evaluation never sees them).
    std::vector<LogRow> held;
    bool HeldDupe(const QString &dupeKey, const QString &datetime) const;
    bool HeldMark(int column, const QString &key) const;
    bool HeldExtra(const QString &key) const;
    bool HeldWorked(const QString &workedKey) const;
    // The DX pedition check looks up entities worked per band and mode.
    bool KeepsWorkedEntities() const { return Builtin() && BuiltinRulesOf(ctx.Caps()).KeepsWorkedEntities(); }
    // q joins (true) or leaves the group of its multiplier that no column holds.
    void CountExtra(ScoredQSO &q, bool in);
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
