// One partner's send queue on its own: what goes out when, against a transport that only
// records, with time set by the test.
#include "tarvik/lan/SendQueue.h"

#include "tarvik/logdb/SyncQueries.h"
#include "tests/tarvik/lan/LanTestSupport.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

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

} // namespace
