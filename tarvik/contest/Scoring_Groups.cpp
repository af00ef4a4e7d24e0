// The in-memory log: dupe and multiplier groups, and working a change into them.

#include "tarvik/contest/ScoringImpl.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/QsoWrites.h"

#include <algorithm>

namespace tarvik {

namespace {

const QString kDouble = QStringLiteral("double");

QString BandKey(const QString &band) {
    return KeyText(band);
}

} // namespace

void Scoring::Impl::Clear() {
    TakeLog(ScoredLog());
}
// Adds (sign 1) or removes (sign -1) what the file holds of q to the running totals.
void Scoring::Impl::CountStored(const ScoredQSO &q, int sign) {
    totals.points += sign * q.dbPoints;
    const QString &band = Text(q.band);
    if (!q.dbM[0].IsEmpty()) {
        totals.m1Count += sign;
        totals.m1PerBand[BandKey(band)] += sign;
        markOnBand[0][BandValueKey(Text(q.dbM[0]), band)] += sign;
    }
    if (!q.dbM[1].IsEmpty()) {
        totals.m2Count += sign;
        markOnBand[1][BandValueKey(Text(q.dbM[1]), band)] += sign;
        if (Definition())
            totals.m2PerBand[BandKey(band)] += sign;
    }
}

namespace {

void Count(QHash<QString, int> &h, const QString &key, int sign) {
    if (key.isEmpty())
        return;
    if ((h[key] += sign) <= 0)
        h.remove(key);
}

void Count(std::map<QString, std::int64_t> &m, const QString &key, int sign) {
    if ((m[key] += sign) <= 0)
        m.erase(key);
}

} // namespace

void Scoring::Impl::CountRow(const ScoredQSO &q, int sign) {
    if (KeepsWorkedEntities())
        Count(workedDxcc, WorkedKey(Text(q.dxcc), Text(q.band), Text(q.mode)), sign);
    if (!Definition())
        return;
    Count(worked, q.workedKey, sign);
    const QString entity = KeyText(Text(q.dxcc));
    if (!entity.isEmpty()) {
        Count(totals.entityRows, entity, sign);
        Count(totals.entityOnBand, BandValueKey(entity, Text(q.band)), sign);
    }
    const QString cnt = KeyText(Text(q.cnt));
    if (!cnt.isEmpty())
        Count(totals.continentRows, cnt, sign);
}

TextRef Scoring::Impl::Keep(const QString &text) {
    if (text.isEmpty())
        return TextRef();
    const auto kept = textNumbers.constFind(text);
    if (kept != textNumbers.cend())
        return TextRef{*kept};
    const quint32 n = static_cast<quint32>(texts.size());
    texts.push_back(text);
    textNumbers.insert(text, n);
    return TextRef{n};
}

void Scoring::Impl::AddQSO(const StoredRow &stored, Touched &t) {
    // One QSO an id: a row read again (a damaged table can give one twice) takes its place.
    RemoveQSO(stored.row.id, t);
    auto owned = std::make_unique<ScoredQSO>();
    ScoredQSO *q = owned.get();
    const LogRow &row = stored.row;
    q->id = row.id;
    q->time = TimeKey(row.datetime);
    q->station = Text(Keep(row.trcvr)); // the few station names shared by every QSO of theirs
    q->call = CallOrder(row.callsign);
    q->band = Keep(row.band);
    q->mode = Keep(row.mode);
    q->dxcc = Keep(row.dxcc);
    q->cnt = Keep(row.cnt);
    const RowRules rules = RowRulesOf(row);
    q->dupeKey = rules.dupeKey;
    q->workedKey = rules.workedKey;
    for (int c = 0; c < 2; ++c) {
        q->markKey[c] = Keep(rules.mark[c].key);
        q->markValue[c] = Keep(rules.mark[c].value);
    }
    q->value2 = Keep(rules.value2);
    q->extraKey = Keep(rules.extraKey);
    if (roles.points) { // the points follow from the row and the dupe state alone
        q->validPoints = RowPoints(row, false);
        q->dupePoints = RowPoints(row, true);
    }
    q->dbDoub = Keep(stored.doub);
    q->dbPoints = store.HasPoints() ? stored.points : 0;
    q->dbM = {Keep(stored.m1), Keep(stored.m2)};
    q->dupe = Same(stored.doub, kDouble);
    qsos[q->id] = std::move(owned);

    CountStored(*q, 1);
    CountRow(*q, 1);
    dupeGroups[q->dupeKey].insert(q);
    if (t.all)
        return;
    t.dupeKeys.insert(q->dupeKey);
    t.recompute.insert(q);
}

void Scoring::Impl::RemoveQSO(std::int64_t id, Touched &t) {
    const auto it = qsos.find(id);
    if (it == qsos.end())
        return;
    ScoredQSO *q = it->second.get();
    CountStored(*q, -1);
    CountRow(*q, -1);
    auto dupe = dupeGroups.find(q->dupeKey);
    if (dupe != dupeGroups.end()) {
        dupe->erase(q);
        if (dupe->empty())
            dupeGroups.erase(dupe);
    }
    t.dupeKeys.insert(q->dupeKey);
    for (int c = 0; c < 2; ++c)
        LeaveMarkGroup(q, c, t);
    CountExtra(*q, false);
    t.recompute.remove(q);
    t.check.remove(q);
    qsos.erase(it);
}

void Scoring::Impl::LeaveMarkGroup(ScoredQSO *q, int c, Touched &t) {
    if (!q->inMark[c])
        return;
    const QString &key = Text(q->markKey[c]);
    auto g = markGroups[c].find(key);
    if (g != markGroups[c].end()) {
        g->members.erase(q);
        if (g->holder == q)
            g->holder = nullptr;
        if (g->members.empty())
            markGroups[c].erase(g);
    }
    if (!t.all)
        t.markKeys[c].insert(key);
    q->inMark[c] = false;
}

// Works what t touched into the groups: dupe states first, then the multiplier groups of
// every QSO whose dupe state or row changed, then the marks of every touched group. With
// t.all every group and every QSO counts as touched.
void Scoring::Impl::Settle(Touched &t) {
    auto settleDupes = [&](const Group &g) {
        bool first = true;
        for (ScoredQSO *q : g) {
            const bool dupe = !first;
            first = false;
            if (!t.all && (dupe != q->dupe || t.recompute.contains(q)))
                t.recompute.insert(q);
            q->dupe = dupe;
        }
    };
    if (t.all) {
        for (const Group &g : std::as_const(dupeGroups))
            settleDupes(g);
    } else {
        for (const QString &key : std::as_const(t.dupeKeys)) {
            const auto g = dupeGroups.constFind(key);
            if (g != dupeGroups.cend())
                settleDupes(*g);
        }
    }

    if (t.all) {
        for (const auto &[id, q] : qsos)
            Recompute(q.get(), t);
    } else {
        for (ScoredQSO *q : std::as_const(t.recompute))
            Recompute(q, t);
    }

    // Only the holder of a group's mark can have its column set: moving the mark touches two
    // QSOs, however large the group.
    auto settleMark = [&](int c, MarkGroupState &g) {
        ScoredQSO *first = *g.members.begin();
        if (g.holder && g.holder != first) {
            g.holder->m[c] = TextRef();
            if (!t.all)
                t.check.insert(g.holder);
        }
        g.holder = first;
        if (first->m[c] != first->markValue[c]) {
            first->m[c] = first->markValue[c];
            if (!t.all)
                t.check.insert(first);
        }
    };
    for (int c = 0; c < 2; ++c) {
        if (t.all) {
            for (MarkGroupState &g : markGroups[c])
                settleMark(c, g);
            continue;
        }
        for (const QString &key : std::as_const(t.markKeys[c])) {
            const auto g = markGroups[c].find(key);
            if (g != markGroups[c].end())
                settleMark(c, *g);
        }
    }
}

// Counts q in (or out of) the group of its multiplier that no column holds (RowRules::extraKey).
void Scoring::Impl::CountExtra(ScoredQSO &q, bool in) {
    if (q.inExtra == in || (in && q.extraKey.IsEmpty()))
        return;
    q.inExtra = in;
    const QString &key = Text(q.extraKey);
    int &n = extraGroups[key];
    n += in ? 1 : -1;
    if (in && n == 1)
        ++totals.m3Count;
    if (!in && n == 0) {
        --totals.m3Count;
        extraGroups.remove(key);
    }
}

// The dupe mark, points and multiplier groups of one QSO whose dupe state or row changed.
void Scoring::Impl::Recompute(ScoredQSO *q, Touched &t) {
    q->points = roles.points ? (q->dupe ? q->dupePoints : q->validPoints) : q->dbPoints;
    CountExtra(*q, !q->dupe);
    const std::array<ColumnRole, 2> role{roles.m1, roles.m2};
    for (int c = 0; c < 2; ++c) {
        LeaveMarkGroup(q, c, t);
        const QString &key = Text(q->markKey[c]);
        switch (role[c]) {
        case ColumnRole::Mark:
            q->m[c] = TextRef(); // the group gives its earliest QSO the value
            if (!q->dupe && !key.isEmpty()) {
                markGroups[c][key].members.insert(q);
                q->inMark[c] = true;
                if (!t.all)
                    t.markKeys[c].insert(key);
            }
            break;
        case ColumnRole::Value:
            q->m[c] = q->value2;
            break;
        case ColumnRole::Empty:
            q->m[c] = TextRef();
            break;
        case ColumnRole::Untouched:
            q->m[c] = q->dbM[c];
            break;
        }
    }
    if (!t.all)
        t.check.insert(q);
}

bool Scoring::Impl::Differs(const ScoredQSO &q) {
    if (Doub(q) != q.dbDoub)
        return true;
    if (roles.points && store.HasPoints() && q.points != q.dbPoints)
        return true;
    const std::array<ColumnRole, 2> role{roles.m1, roles.m2};
    for (int c = 0; c < 2; ++c)
        if (role[c] != ColumnRole::Untouched && q.m[c] != q.dbM[c])
            return true;
    return false;
}

int Scoring::Impl::WriteChanged(const Touched &t) {
    std::vector<const ScoredQSO *> rows;
    std::unordered_set<std::int64_t> taken;
    if (t.all) {
        for (const auto &[id, q] : qsos)
            if (Differs(*q) || dueMarks.count(id))
                rows.push_back(q.get());
    } else {
        for (const ScoredQSO *q : t.check)
            if (Differs(*q) && taken.insert(q->id).second)
                rows.push_back(q);
        // Marks a lock kept out of the file go with these (memory holds them already).
        for (const std::int64_t id : dueMarks)
            if (const auto q = qsos.find(id); q != qsos.end() && taken.insert(id).second)
                rows.push_back(q->second.get());
    }
    dueMarks.clear();
    if (rows.empty())
        return 0;
    // Memory takes the marks first: the log's followers may ask the scoring while they hear
    // of the rows written.
    for (const ScoredQSO *c : rows) {
        auto *q = const_cast<ScoredQSO *>(c);
        CountStored(*q, -1);
        q->dbDoub = Doub(*q);
        if (roles.points && store.HasPoints())
            q->dbPoints = q->points;
        if (roles.m1 != ColumnRole::Untouched)
            q->dbM[0] = q->m[0];
        if (roles.m2 != ColumnRole::Untouched)
            q->dbM[1] = q->m[1];
        CountStored(*q, 1);
    }
    if (!store.Write(rows, texts, *db, events ? *events : untold)) {
        // Another program holds the log: written once it lets go. A log whose writes are held
        // (its damage told) or whose file was replaced or is gone takes none: the operator is
        // told so by the log's own watch, not once more for each write.
        if (Locked() || !db->WritesHeld().isEmpty() || db->FileReplaced()) {
            for (const ScoredQSO *q : rows)
                dueMarks.insert(q->id);
            return 0;
        }
        ReportDbError();
        Reload(); // follow the file again
        return -1;
    }
    return static_cast<int>(rows.size());
}

int Scoring::Impl::Sync(const std::vector<std::int64_t> &idsIn, const std::array<QSet<QString>, 2> &forced) {
    if (!open || !Scored())
        return 0;
    if (loading) { // worked in once the read of the log is in
        pendingIds.insert(pendingIds.end(), idsIn.begin(), idsIn.end());
        for (int c = 0; c < 2; ++c)
            pendingForced[c].unite(forced[c]);
        return 0;
    }
    std::vector<std::int64_t> ids = idsIn;
    ids.insert(ids.end(), dueReads.begin(), dueReads.end());
    dueReads.clear();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    Touched t;
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::int64_t id = ids[i];
        bool ok = false;
        const std::optional<StoredRow> stored = store.Read(id, ok);
        if (!ok && Locked()) { // read once another program lets go of the log
            dueReads.assign(ids.begin() + static_cast<std::ptrdiff_t>(i), ids.end());
            break;
        }
        if (!ok) {
            ReportDbError();
            Reload(); // follow the file again
            return -1;
        }
        RemoveQSO(id, t);
        if (stored)
            AddQSO(*stored, t);
    }
    for (int c = 0; c < 2; ++c)
        t.markKeys[c].unite(forced[c]);
    Settle(t);
    return WriteChanged(t);
}

bool Scoring::Impl::Locked() const {
    return (db && DBModul::LockedOut(*db)) || DBModul::LockedText(store.LastError());
}

bool Scoring::Impl::Reload() {
    if (ReadRows())
        return true;
    ReportDbError();
    return false;
}

bool Scoring::Impl::ReadRows(const std::function<bool()> &stop) {
    Clear();
    if (!open || !Scored())
        return true;
    Touched t;
    t.all = true;
    if (!store.ReadAll([&](const StoredRow &row) { AddQSO(row, t); }, stop)) {
        Clear();
        return false;
    }
    dueReads.clear(); // every row is read
    Settle(t);
    return true;
}

void Scoring::Impl::StartRead() {
    if (!reader)
        reader = std::make_unique<fw::Thread>();
    read = std::make_shared<ScoringRead>();
    read->owner = this;
    loading = true;
    reader->DatabasePath = db->DatabaseFile;
    reader->ReadOnlyDatabase = true;
    reader->Finished = nullptr;
    // The worker builds an in-memory log of its own on its connection, by the same rules.
    reader->Body = [slot = read, ctx = ctx, roles = roles, definition = definition](fw::Thread &th) {
        auto built = std::make_unique<Impl>();
        built->ctx = ctx;
        built->roles = roles;
        built->definition = definition;
        bool ok = built->store.Open(th.DB(), roles);
        if (ok) {
            built->db = &th.DB();
            built->open = true;
            ok = built->ReadRows([&th] { return th.Cancelled(); });
        }
        const bool locked = !ok && built->Locked();
        built->store.Close();
        built->db = nullptr;
        if (th.Cancelled())
            return;
        {
            const std::lock_guard<std::mutex> hold(slot->lock);
            slot->done = true;
            slot->locked = locked;
            if (ok)
                slot->built = std::move(built);
        }
        fw::Thread::PostToMain([slot] {
            if (slot->owner)
                slot->owner->FinishRead(false);
        });
    };
    reader->Run();
}

Scoring::Impl::~Impl() {
    StopRead();
}

void Scoring::Impl::StopRead() {
    if (read) {
        read->owner = nullptr;
        read.reset();
    }
    if (reader) {
        reader->Kill();
        reader->Wait();
    }
    loading = false;
    pendingIds.clear();
    for (auto &f : pendingForced)
        f.clear();
    pendingWrite = false;
}

void Scoring::Impl::Shut() {
    Clear();
    dueMarks.clear();
    dueReads.clear();
    totals.qtcPoints = 0;
    store.Close();
    open = false;
    db = nullptr;
}

void Scoring::Impl::FinishRead(bool wait) {
    if (!loading || !read)
        return;
    if (wait && reader)
        reader->Wait();
    std::unique_ptr<Impl> built;
    bool done = false, locked = false;
    {
        const std::lock_guard<std::mutex> hold(read->lock);
        done = read->done;
        locked = read->locked;
        built = std::move(read->built);
    }
    if (!done && !wait)
        return;
    if (!built && locked) { // another program holds the log: read again, what waits keeps waiting
        if (reader)
            reader->Wait(); // the body has returned
        StartRead();
        return;
    }
    read->owner = nullptr;
    read.reset();
    loading = false;
    // A read the worker could not make (its connection refused, a read error) is made here,
    // and what fails is reported as Open reports it.
    bool ok = true;
    if (built)
        TakeLog(std::move(static_cast<ScoredLog &>(*built)));
    else
        ok = Reload();
    built.reset();
    if (!ok) // closed, as Open leaves a log it cannot read
        Shut();
    std::vector<std::int64_t> ids;
    ids.swap(pendingIds);
    std::array<QSet<QString>, 2> forced;
    forced.swap(pendingForced);
    const bool changed = !ids.empty() || !forced[0].isEmpty() || !forced[1].isEmpty();
    const bool write = pendingWrite;
    pendingWrite = false;
    if (ok && changed)
        Sync(ids, forced);
    // A row changed while the worker read could have been read already changed: the group it
    // left is not one the change touches here, and the marks it left there are written now.
    if (ok && (write || changed)) {
        Touched all;
        all.all = true;
        WriteChanged(all);
    }
    const std::function<void()> then = std::move(ready);
    ready = nullptr;
    if (then)
        then();
}

void Scoring::Impl::TakeLog(ScoredLog &&other) {
    const std::int64_t qtc = totals.qtcPoints; // the QTCs are counted apart from the QSOs
    static_cast<ScoredLog &>(*this) = std::move(other);
    totals.qtcPoints = qtc;
}
bool Scoring::Impl::IsDupeOfCallRows(const QString &dupeKey, const QString &call, const QString &datetime) {
    bool ok = false;
    for (const std::int64_t id : store.IdsOfCall(call, ok)) {
        const std::optional<StoredRow> stored = store.Read(id, ok);
        if (!ok)
            return false;
        if (stored && RowRulesOf(stored->row).dupeKey == dupeKey &&
            (datetime.isEmpty() || TimeKey(stored->row.datetime).Compare(datetime) <= 0))
            return true;
    }
    return false;
}

void Scoring::Impl::ReportDbError() const {
    const QString message = store.LastError();
    DBModul::ReportLogError(message.isEmpty() ? QStringLiteral("Database error") : message);
}

bool Scoring::Impl::IsDupeAt(const QString &dupeKey, const QString &datetime) const {
    const auto g = dupeGroups.constFind(dupeKey);
    if (g == dupeGroups.cend() || g->empty())
        return false;
    return datetime.isEmpty() || (*g->begin())->time.Compare(datetime) <= 0;
}

bool Scoring::Impl::Opens(int column, const QString &key, const QString &datetime) const {
    if (key.isEmpty())
        return false;
    const auto g = markGroups[column].constFind(key);
    if (g == markGroups[column].cend() || g->members.empty())
        return true;
    return !datetime.isEmpty() && (*g->members.begin())->time.Compare(datetime) > 0;
}

std::int64_t TimeKey::Digits(const QString &text) {
    static constexpr char kForm[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != qsizetype(sizeof(kForm) - 1))
        return -1;
    std::int64_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (kForm[i] != 'd') {
            if (c != char16_t(kForm[i]))
                return -1;
        } else if (c < u'0' || c > u'9') {
            return -1;
        } else {
            n = n * 10 + (c - u'0');
        }
    }
    return n;
}

QString TimeKey::Text() const {
    if (digits_ < 0)
        return text_;
    const QString d = QStringLiteral("%1").arg(digits_, 14, 10, QLatin1Char('0'));
    return d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2) + u' ' + d.mid(8, 2) + u':' + d.mid(10, 2) +
           u':' + d.mid(12, 2);
}

int TimeKey::Compare(const TimeKey &o) const {
    if (digits_ >= 0 && o.digits_ >= 0)
        return digits_ < o.digits_ ? -1 : digits_ > o.digits_ ? 1 : 0;
    return Text().compare(o.Text());
}

int TimeKey::Compare(const QString &text) const {
    return Compare(TimeKey(text));
}

} // namespace tarvik
