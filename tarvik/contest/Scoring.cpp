#include "tarvik/contest/ScoringImpl.h"
#include "tarvik/logdb/DBModul.h"

#include <QScopeGuard>

namespace tarvik {

namespace {

bool SameRules(const ContestContext &a, const ContestContext &b) {
    return a.ContestIdx == b.ContestIdx && Same(a.MyDXCC, b.MyDXCC) && Same(a.MyCnt, b.MyCnt) &&
           a.MyITU == b.MyITU && a.DL == b.DL && Same(a.MyLocator, b.MyLocator) &&
           a.DistancesIn == b.DistancesIn;
}

} // namespace

Scoring::Scoring() : d(std::make_unique<Impl>()) {}

Scoring::~Scoring() = default;

bool Scoring::Open(fw::Database &db, const ContestContext &ctx) {
    // A read in the background gives way to this one: what waited for it follows this one.
    const bool write = d->loading && d->pendingWrite;
    std::function<void()> ready = d->loading ? std::move(d->ready) : nullptr;
    Close();
    const auto after = qScopeGuard([&] {
        if (write && d->open)
            WriteDiffering();
        if (ready)
            ready();
    });
    d->ctx = ctx;
    d->roles = d->RolesNow();
    d->db = &db;
    if (!d->Scored()) {
        d->open = true; // a definition-file log waiting for its rules
        return true;
    }
    if (!d->store.Open(db, d->roles)) {
        DBModul::ReportLogError(db.ErrorMessage().isEmpty() ? QStringLiteral("Database error")
                                                            : db.ErrorMessage());
        Close();
        return false;
    }
    d->open = true;
    if (!d->Reload()) {
        Close();
        return false;
    }
    if (ctx.Caps().qtcs)
        MakeQTCPoints();
    return true;
}

bool Scoring::OpenInBackground(fw::Database &db, const ContestContext &ctx, std::function<void()> ready) {
    Close();
    d->ctx = ctx;
    d->roles = d->RolesNow();
    d->db = &db;
    d->open = true;
    if (!d->Scored()) { // a definition-file log waiting for its rules: nothing to read yet
        if (ready)
            ready();
        return true;
    }
    if (!d->store.Open(db, d->roles)) {
        DBModul::ReportLogError(db.ErrorMessage().isEmpty() ? QStringLiteral("Database error")
                                                            : db.ErrorMessage());
        Close();
        return false;
    }
    if (ctx.Caps().qtcs)
        MakeQTCPoints();
    d->ready = std::move(ready);
    d->StartRead();
    return true;
}

void Scoring::Close() {
    d->StopRead();
    d->ready = nullptr;
    d->Shut();
}

bool Scoring::IsOpen() const {
    return d->open && !d->loading;
}

bool Scoring::IsReading() const {
    return d->open && d->loading;
}

const ContestContext &Scoring::Context() const {
    return d->ctx;
}

void Scoring::SetContext(const ContestContext &ctx) {
    const bool reload = !SameRules(d->ctx, ctx);
    fw::Database *db = d->db;
    if (reload && d->open && db) {
        Reopen(*db, ctx);
        return;
    }
    d->ctx = ctx;
    d->roles = d->RolesNow();
}

void Scoring::SetDefinitionRules(std::shared_ptr<DefinitionRules> rules) {
    d->definition = std::move(rules);
    // A definition-file log reads the log again under the new rules (nothing is written).
    fw::Database *db = d->db;
    if (d->open && db && !d->Builtin())
        Reopen(*db, d->ctx);
}

// A log read in the background is read again the same way: what waits for the read (the
// changes told, a WriteDiffering, ready) waits for the new one.
void Scoring::Reopen(fw::Database &db, const ContestContext &ctx) {
    if (!d->loading) {
        Open(db, ctx);
        return;
    }
    std::vector<std::int64_t> ids = std::move(d->pendingIds);
    std::array<QSet<QString>, 2> forced = std::move(d->pendingForced);
    const bool write = d->pendingWrite;
    std::function<void()> ready = std::move(d->ready);
    if (!OpenInBackground(db, ctx, std::move(ready)) || !d->loading)
        return;
    d->pendingIds = std::move(ids);
    d->pendingForced = std::move(forced);
    d->pendingWrite = write;
}

const DefinitionRules *Scoring::Definition() const {
    return d->Definition() ? d->definition.get() : nullptr;
}

std::int64_t Scoring::MakePoints(const QSO &q) const {
    if (d->Definition()) {
        const bool dupe = Same(q.doubble, QStringLiteral("double"));
        return d->definition->PointsOfRow(d->ctx, DBModul::RowFromQso(q), dupe);
    }
    return tarvik::MakePoints(d->ctx, q);
}

bool Scoring::IsDupe(const QSO &q) const {
    const QString key = d->Definition() ? d->definition->RulesOfRow(d->ctx, DBModul::RowFromQso(q)).dupeKey
                                        : DupeKey(d->ctx, q.Callsign, q.Band, q.Mode);
    if (d->HeldDupe(key, q.DateTime))
        return true;
    if (d->loading)
        return d->IsDupeOfCallRows(key, q.Callsign, q.DateTime);
    return d->IsDupeAt(key, q.DateTime);
}

bool Scoring::Worked(const QString &workedKey) const {
    return !workedKey.isEmpty() && (d->worked.value(workedKey) > 0 || d->HeldWorked(workedKey));
}

bool Scoring::HasMarkGroup(int column, const QString &key) const {
    if (column < 0 || column > 1 || key.isEmpty())
        return false;
    const auto g = d->markGroups[column].constFind(key);
    return (g != d->markGroups[column].cend() && !g->members.empty()) || d->HeldMark(column, key);
}

void Scoring::SetHeld(std::vector<DBModul::LogRow> held) {
    d->held = std::move(held);
}

void Scoring::SetEvents(LogEvents *events) {
    d->events = events;
}

LogEvents *Scoring::Events() const {
    return d->events;
}

int Scoring::Refresh(std::int64_t id) {
    return d->Sync({id});
}

int Scoring::Refresh(const std::vector<std::int64_t> &ids) {
    return d->Sync(ids);
}

int Scoring::RetryDue() {
    if (!HasDue())
        return 0;
    return d->Sync({});
}

bool Scoring::HasDue() const {
    return d->open && !d->loading && (!d->dueMarks.empty() || !d->dueReads.empty());
}

bool Scoring::CheckDouble(const QString &call, const QString &band, const QString &mode,
                          const QString &received) {
    d->FinishRead(true); // the group's QSOs are all known
    if (!d->open || !d->Scored())
        return false;
    bool ok = false;
    std::vector<std::int64_t> ids = d->store.IdsOfCall(call, ok);
    // Under another program's lock the group is judged as memory holds it.
    if (!ok && !d->Locked()) {
        d->ReportDbError();
        return false;
    }
    LogRow row;
    row.callsign = call;
    row.band = band;
    row.mode = mode;
    row.numrx = received;
    const QString key = d->Definition() ? d->RowRulesOf(row).dupeKey : DupeKey(d->ctx, call, band, mode);
    if (const auto g = d->dupeGroups.constFind(key); g != d->dupeGroups.cend())
        for (const ScoredQSO *q : *g)
            ids.push_back(q->id);
    if (d->Sync(ids) < 0)
        return false;
    const auto g = d->dupeGroups.constFind(key);
    return g != d->dupeGroups.cend() && g->size() == 1;
}

void Scoring::RecheckMultipliers(const QSO &q) {
    if (!d->open || !d->Scored())
        return;
    std::vector<std::int64_t> ids;
    std::array<QSet<QString>, 2> forced;
    const RowRules rules = d->RowRulesOf(DBModul::RowFromQso(q));
    for (int c = 0; c < 2; ++c) {
        const QString &key = rules.mark[c].key;
        if (key.isEmpty())
            continue;
        forced[c].insert(key);
        if (const auto g = d->markGroups[c].constFind(key); g != d->markGroups[c].cend())
            for (const ScoredQSO *m : g->members)
                ids.push_back(m->id);
    }
    if (!q.Callsign.trimmed().isEmpty()) {
        bool ok = false;
        const std::vector<std::int64_t> ofCall = d->store.IdsOfCall(q.Callsign, ok);
        // Under another program's lock the groups are taken as memory holds them.
        if (!ok && !d->Locked()) {
            d->ReportDbError();
            return;
        }
        ids.insert(ids.end(), ofCall.begin(), ofCall.end());
        if (const auto g = d->dupeGroups.constFind(rules.dupeKey); g != d->dupeGroups.cend())
            for (const ScoredQSO *m : *g)
                ids.push_back(m->id);
    }
    d->Sync(ids, forced);
}

int Scoring::Rebuild() {
    if (!d->open)
        return -1;
    if (!d->Scored())
        return 0;
    // The whole log is read here and now: a read under way and what waits for it give way to it.
    std::function<void()> ready = std::move(d->ready);
    const bool wasReading = d->loading;
    d->StopRead();
    const int written = d->Reload() ? WriteDiffering() : -1;
    if (wasReading && ready)
        ready();
    return written;
}

int Scoring::WriteDiffering() {
    if (!d->open)
        return -1;
    if (!d->Scored())
        return 0;
    if (d->loading) { // written once the read is in
        d->pendingWrite = true;
        return 0;
    }
    Impl::Touched all;
    all.all = true;
    return d->WriteChanged(all);
}

ScoreLine Scoring::TotalPoints() const {
    if (!d->open || d->loading)
        return ScoreLine();
    if (d->Definition())
        return d->definition->Score(d->ctx, d->totals);
    return ScoreOf(d->ctx, d->totals);
}

QtcFigures Scoring::MakeQTCPoints() {
    if (!d->open)
        return QtcFigures();
    const QtcFigures f = d->store.Qtc();
    if (f.ok)
        d->totals.qtcPoints = f.points;
    return f;
}

std::int64_t Scoring::QTCPoints() const {
    return d->totals.qtcPoints;
}

const ScoreTotals &Scoring::Totals() const {
    return d->totals;
}

} // namespace tarvik
