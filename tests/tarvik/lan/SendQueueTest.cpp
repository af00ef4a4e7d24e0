// One partner's send queue on its own: what goes out when, against a transport that only
// records, with time set by the test.
#include "tarvik/lan/SendQueue.h"

#include "tarvik/logdb/SyncQueries.h"
#include "tests/tarvik/lan/LanTestSupport.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {

using namespace tarvik::lan;

class Recorder : public lantest::RecordingTransport {
public:
    int Times(const QString &id) const {
        return int(std::count_if(sent.begin(), sent.end(), [&](const auto &s) { return s.second.id == id; }));
    }
};

// Entries whose datagrams were lost go again at the wait the round trips give while the
// partner answers other entries; once it is silent, each wait is twice the one before (1 s
// at most) and only the oldest entry goes; its answer brings the others back at the base wait.
TEST(SendQueue, ALostEntryGoesAgainAtTheBaseWaitWhileThePartnerAnswers) {
    QTemporaryDir dir;
    fw::Database db;
    db.DatabaseFile = dir.filePath("log.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(SyncQueries::CreateSyncTable(db, "xB_b_rsd", "b.rsd", "B"));
    ASSERT_TRUE(SyncQueries::EnqueueMany(db, "xB_b_rsd", "AddQSO", {"q1", "q2", "q3", "q4"}));
    const auto entries = SyncQueries::EntriesAfter(db, "xB_b_rsd", 0, 10);
    ASSERT_TRUE(entries && entries->size() == 4);
    QStringList id;
    for (const SyncQueries::Entry &e : *entries)
        id << QString::number(e.id);

    Recorder net;
    SendSettings settings; // first wait 300 ms, shortest 60 ms
    SendQueue queue("10.0.0.2", "xB_b_rsd", settings);
    SendContext c{&db, net, 0, {}};
    queue.StartAt(0);
    queue.Pump(c);
    ASSERT_EQ(net.sent.size(), 4u); // all four at once (the window)

    // step: time, the entry acknowledged then (none: -1), the repeats of the first entry
    // after the step, the next moment something is due
    struct Step {
        qint64 now;
        int acked;
        int firstSent;
        qint64 nextDue;
    };
    const Step steps[] = {
        {50, 1, 1, 300},   // round trip 50 ms: the base wait becomes 150 ms
        {300, -1, 2, 450}, // no answer for 1, 3, 4: the partner answered since, so 150 ms
        {320, 2, 2, 450},    {450, -1, 3, 600},   // answered again since the last repeat: 150 ms again
        {600, -1, 4, 900},                        // silent since: twice the wait, and 1 goes alone
        {900, -1, 5, 1500},  {1500, -1, 6, 2500}, // 1 s at most
        {2500, -1, 7, 3500}, {2600, 0, 7, 2650},  // 1 answered: 4, held back, is due at the base wait
        {2650, -1, 7, 2800},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.now);
        c.now = s.now;
        if (s.acked >= 0) {
            ASSERT_TRUE(queue.Acknowledge(c, id[s.acked]));
            queue.Pump(c);
        }
        queue.Retransmit(c);
        queue.Flush(c);
        EXPECT_EQ(net.Times(id[0]), s.firstSent);
        EXPECT_EQ(queue.NextDue(), s.nextDue);
    }
    // Entry 4 went with entry 1 while the partner answered (at 0, 300 and 450), not while it
    // was silent, and again once it answered.
    EXPECT_EQ(net.Times(id[3]), 4);
    EXPECT_EQ(SyncQueries::PendingCount(db, "xB_b_rsd"), 1);
}

// An entry the partner refused waits and goes again; while the queue waits to start again (the
// partner paired anew), nothing is due before the start, so the link's clock is not woken for it
// over and over.
TEST(SendQueue, ARefusedEntryGoesAgainOnceTheQueueHasStarted) {
    QTemporaryDir dir;
    fw::Database db;
    db.DatabaseFile = dir.filePath("log.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(SyncQueries::CreateSyncTable(db, "xB_b_rsd", "b.rsd", "B"));
    ASSERT_TRUE(SyncQueries::EnqueueMany(db, "xB_b_rsd", "AddQSO", {"q1"}));
    const auto entries = SyncQueries::EntriesAfter(db, "xB_b_rsd", 0, 10);
    ASSERT_TRUE(entries && entries->size() == 1);
    const QString id = QString::number(entries->front().id);

    Recorder net;
    SendSettings settings; // a refused entry first waits 1 s
    SendQueue queue("10.0.0.2", "xB_b_rsd", settings);
    SendContext c{&db, net, 0, {}};
    queue.StartAt(0);
    queue.Pump(c);
    ASSERT_EQ(net.Times(id), 1);
    c.now = 10;
    ASSERT_TRUE(queue.Park(c, id));
    queue.Pump(c);
    EXPECT_EQ(queue.NextDue(), 1010);
    queue.StartAt(3000);
    c.now = 1010;
    queue.Pump(c);
    EXPECT_EQ(net.Times(id), 1);
    EXPECT_EQ(queue.NextDue(), 3000);
    c.now = 3000;
    queue.Pump(c);
    EXPECT_EQ(net.Times(id), 2);
    EXPECT_EQ(queue.Refusing(), 1);
    ASSERT_TRUE(queue.Acknowledge(c, id));
    queue.Flush(c);
    EXPECT_EQ(queue.Refusing(), 0);
    EXPECT_EQ(SyncQueries::PendingCount(db, "xB_b_rsd"), 0);
}

// A log with one sync table and the queue its link would make for it.
struct QueuedLog {
    QTemporaryDir dir;
    fw::Database db;
    const QString table = "xB_b_rsd";
    QueuedLog() {
        db.DatabaseFile = dir.filePath("log.rsd");
        EXPECT_TRUE(db.CreateDatabaseFile());
        EXPECT_TRUE(SyncQueries::CreateSyncTable(db, table, "b.rsd", "B"));
        SyncQueries::SetDurable(db, false); // nothing kills it
    }
    std::int64_t Last() { return SyncQueries::LastId(db, table).value_or(-1); }
    // Queued as a resend does: the ids are the queue's backlog. The ids given, in order.
    std::vector<std::int64_t> Bulk(SendQueue &q, const QString &kind, const QStringList &values) {
        const std::int64_t before = Last();
        EXPECT_TRUE(SyncQueries::EnqueueMany(db, table, kind, values));
        q.Enqueued(int(values.size()));
        q.Backlog(before, Last());
        std::vector<std::int64_t> ids;
        for (std::int64_t id = Last() - values.size() + 1; id <= Last(); ++id)
            ids.push_back(id);
        return ids;
    }
    // Queued as a change made here is.
    std::int64_t Live(SendQueue &q, const QString &kind, const QString &value) {
        EXPECT_TRUE(SyncQueries::Enqueue(db, {table}, kind, value));
        q.Enqueued(1);
        return Last();
    }
};

// A backlog of thousands of QSOs sent again: each QSO logged meanwhile goes at the next free
// place of the window, an edit of it keeps its place behind the backlog, and every entry goes
// and is acknowledged once.
TEST(SendQueue, AQsoLoggedDuringAResendGoesAheadOfTheBacklog) {
    QueuedLog log;
    Recorder net;
    SendSettings settings;
    SendQueue queue("10.0.0.2", log.table, settings);
    SendContext c{&log.db, net, 0, {}};
    QStringList old;
    for (int i = 0; i < 3000; ++i)
        old << QString("old%1").arg(i);
    const std::vector<std::int64_t> backlog = log.Bulk(queue, "AddQSO", old);
    queue.StartAt(0);
    queue.Pump(c);
    ASSERT_EQ(int(net.sent.size()), settings.window);

    struct Fresh {
        QString id;
        size_t queuedAt; // sends before it was queued
    };
    std::vector<Fresh> fresh;
    QString edit;
    std::int64_t editId = 0;
    std::map<QString, int> acked;
    size_t answered = 0; // the partner answers the oldest send each turn
    for (int turn = 0; answered < net.sent.size(); ++turn) {
        c.now = turn;
        if (turn % 97 == 5 && fresh.size() < 20) {
            const std::int64_t id = log.Live(queue, "AddQSO", QString("fresh%1").arg(fresh.size()));
            fresh.push_back({QString::number(id), net.sent.size()});
            queue.Pump(c);
        }
        if (turn == 400) // an edit of the first fresh QSO: it goes in the table's order
            editId = log.Live(queue, "EditQSO", "fresh0 edited");
        const QString id = net.sent[answered++].second.id;
        if (id == kEndMark)
            continue;
        if (queue.Acknowledge(c, id))
            ++acked[id];
        queue.Flush(c);
        queue.Pump(c);
    }
    edit = QString::number(editId);

    ASSERT_EQ(fresh.size(), 20u);
    std::map<QString, size_t> sentAt;
    for (size_t i = 0; i < net.sent.size(); ++i)
        sentAt.emplace(net.sent[i].second.id, i);
    for (const Fresh &f : fresh) {
        SCOPED_TRACE(f.id.toStdString());
        ASSERT_TRUE(sentAt.count(f.id));
        EXPECT_LT(sentAt[f.id], f.queuedAt + settings.window);
        EXPECT_LT(sentAt[f.id], sentAt[QString::number(backlog.back())]);
    }
    // The edit went after every entry before it was acknowledged, alone.
    ASSERT_TRUE(sentAt.count(edit));
    EXPECT_GT(sentAt[edit], sentAt[QString::number(backlog.back())]);
    for (const auto &[id, n] : acked)
        EXPECT_EQ(net.Times(id), 1) << id.toStdString();
    EXPECT_EQ(acked.size(), backlog.size() + fresh.size() + 1);
    EXPECT_TRUE(std::all_of(acked.begin(), acked.end(), [](const auto &a) { return a.second == 1; }));
    EXPECT_EQ(net.Times(kEndMark), 1);
    EXPECT_EQ(SyncQueries::PendingCount(log.db, log.table), 0);
    EXPECT_TRUE(queue.Idle());
    EXPECT_EQ(queue.Pending(), 0);
}

// Any mix of resends and changes made here, with lost datagrams and answers, refusals, restarts
// of the queue and of the program, and a partner that takes QSOs only for a while, against what
// the queue promises: every entry is acknowledged once and leaves the table; a deletion, edit or
// note goes only once every entry before it is acknowledged (or refused); a QSO logged here goes
// before anything queued in bulk that had not gone yet.
TEST(SendQueue, ResendsAndChangesMadeHereKeepTheQueuesPromisesInAnyOrder) {
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        QueuedLog log;
        Recorder net;
        SendSettings settings;
        settings.window = 8;
        auto queue = std::make_unique<SendQueue>("10.0.0.2", log.table, settings);
        SendContext c{&log.db, net, 0, {}};
        queue->StartAt(0);

        struct Queued {
            int qso = 0;
            EntryKind kind = EntryKind::AddQSO;
            bool live = false;
            size_t sentBefore = 0; // first sends when it was queued
            int era = 0;           // restarts before it was queued
        };
        std::map<std::int64_t, Queued> entries;
        std::map<std::int64_t, int> acked;    // Acknowledge() true, by id
        std::set<std::int64_t> refused;       // refused and not acknowledged since
        std::set<std::int64_t> open;          // neither acknowledged nor refused
        std::set<std::int64_t> everSent;      // first sends, whatever queue sent them
        std::vector<std::int64_t> firstSends; // in order
        std::vector<int> sendEra;             // the restarts before each of them
        int qsos = 0, era = 0;
        bool qsosOnly = false;
        struct Answer {
            qint64 at;
            QString id;
            bool refuse;
        };
        std::vector<Answer> answers;
        std::map<QString, int> refusals;
        size_t seen = 0;
        int failures = 0;
        const auto check = [&](bool ok, const std::string &what) {
            if (!ok && failures++ < 5)
                ADD_FAILURE() << what;
        };

        const auto queueBulk = [&] {
            const int n = 20 + pick(300);
            QStringList adds, changes;
            std::vector<int> addQsos, changeQsos;
            for (int i = 0; i < n; ++i) {
                const int q = qsos > 0 && chance(0.6) ? pick(qsos) : qsos++;
                adds << QString::number(q);
                addQsos.push_back(q);
            }
            for (int i = 0; qsos > 0 && i < n / 10; ++i) {
                const int q = pick(qsos);
                changes << QString::number(q);
                changeQsos.push_back(q);
            }
            const EntryKind kinds[] = {EntryKind::DeleteQSO, EntryKind::EditQSO, EntryKind::AddNote};
            const EntryKind kind = kinds[pick(3)];
            const std::vector<std::int64_t> a = log.Bulk(*queue, "AddQSO", adds);
            for (size_t i = 0; i < a.size(); ++i) {
                open.insert(a[i]);
                entries[a[i]] = {addQsos[i], EntryKind::AddQSO, false, firstSends.size(), era};
            }
            if (!changes.isEmpty()) {
                const std::vector<std::int64_t> b = log.Bulk(*queue, KindText(kind), changes);
                for (size_t i = 0; i < b.size(); ++i) {
                    open.insert(b[i]);
                    entries[b[i]] = {changeQsos[i], kind, false, firstSends.size(), era};
                }
            }
        };
        const auto queueLive = [&](EntryKind kind) {
            const int q = kind == EntryKind::AddQSO ? qsos++ : pick(qsos);
            const std::int64_t id = log.Live(*queue, KindText(kind), QString::number(q));
            open.insert(id);
            entries[id] = {q, kind, true, firstSends.size(), era};
        };
        // What went since the last look: the partner takes it, refuses it, or never hears of it.
        const auto deliver = [&](bool lossy) {
            for (; seen < net.sent.size(); ++seen) {
                const QString id = net.sent[seen].second.id;
                if (id == kEndMark)
                    continue;
                const std::int64_t n = id.toLongLong();
                if (everSent.insert(n).second) {
                    firstSends.push_back(n);
                    sendEra.push_back(era);
                    const Queued &e = entries.at(n);
                    if (e.kind != EntryKind::AddQSO) // everything before it answered
                        check(*open.begin() == n, "entry " + std::to_string(n) + " went before " +
                                                      std::to_string(*open.begin()) + " was acknowledged");
                }
                if (lossy && chance(0.15))
                    continue; // lost on its way
                const bool refuse = lossy && refusals[id] < 2 && chance(0.08);
                refusals[id] += refuse;
                if (!lossy || !chance(0.1)) // or the answer is lost
                    answers.push_back({c.now + 1 + pick(80), id, refuse});
            }
        };
        const auto answer = [&] {
            std::shuffle(answers.begin(), answers.end(), rng);
            for (auto it = answers.begin(); it != answers.end();) {
                if (it->at > c.now) {
                    ++it;
                    continue;
                }
                const std::int64_t n = it->id.toLongLong();
                if (it->refuse) {
                    if (queue->Park(c, it->id)) {
                        refused.insert(n);
                        open.erase(n);
                    }
                } else if (queue->Acknowledge(c, it->id)) {
                    ++acked[n];
                    refused.erase(n);
                    open.erase(n);
                }
                it = answers.erase(it);
            }
        };
        const auto turn = [&](bool lossy) {
            c.now += 1 + pick(120);
            answer();
            queue->Retransmit(c);
            queue->Pump(c);
            if (chance(0.3))
                queue->Flush(c);
            deliver(lossy);
        };

        for (int step = 0; step < 600; ++step) {
            const int what = pick(1000);
            if (what < 25) {
                queueBulk();
            } else if (what < 140) {
                queueLive(EntryKind::AddQSO);
            } else if (what < 190 && qsos > 0) {
                const EntryKind kinds[] = {EntryKind::DeleteQSO, EntryKind::EditQSO, EntryKind::AddNote};
                queueLive(kinds[pick(3)]);
            } else if (what < 197) { // the partner's build changed: what waited goes again
                qsosOnly = !qsosOnly && chance(0.5);
                queue->SetQsosOnly(qsosOnly);
                queue->Restart(c);
                ++era;
            } else if (what < 200) { // the program starts again on the log
                queue->Flush(c);
                queue = std::make_unique<SendQueue>("10.0.0.2", log.table, settings);
                queue->Backlog(0, log.Last());
                queue->SetQsosOnly(qsosOnly);
                queue->StartAt(c.now);
                answers.clear();
                ++era;
            }
            turn(true);
        }
        queue->SetQsosOnly(false);
        queue->Restart(c);
        ++era;
        for (int i = 0; i < 20000 && SyncQueries::PendingCount(log.db, log.table) > 0; ++i)
            turn(false);
        queue->Flush(c);

        EXPECT_EQ(SyncQueries::PendingCount(log.db, log.table), 0);
        for (const auto &[id, e] : entries)
            check(acked.count(id) && acked[id] == 1, "entry " + std::to_string(id) + " acknowledged " +
                                                         std::to_string(acked.count(id) ? acked[id] : 0) +
                                                         " times");
        // A QSO logged here went before every bulk entry that had not gone when it was queued, but
        // for what a restart put back into the table's order.
        std::map<std::int64_t, size_t> place;
        for (size_t i = 0; i < firstSends.size(); ++i)
            place[firstSends[i]] = i;
        for (const auto &[id, e] : entries) {
            if (!e.live || e.kind != EntryKind::AddQSO || sendEra.at(place.at(id)) != e.era)
                continue;
            for (size_t i = e.sentBefore; i < place.at(id); ++i) {
                const Queued &other = entries.at(firstSends[i]);
                check(other.live && other.kind == EntryKind::AddQSO,
                      "QSO " + std::to_string(id) + " went after " + std::to_string(firstSends[i]));
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

} // namespace
