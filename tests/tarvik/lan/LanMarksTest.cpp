// What a log keeps of the QSOs the LAN knows: the clock of its stamps, which change of a QSO
// wins whatever the order in which they arrive, the cap on what a partner leaves, and who
// clears it.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Apply.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <set>

namespace {

using LanMarks::Stamp;
using tarvik::lan::Applied;
using tarvik::lan::ChangeStamp;
using tarvik::lan::EntryKind;
using Received = tarvik::lan::Applier::Received;

QString At(int i) {
    return QString("2024-03-16 %1:%2:%3")
        .arg(10 + i / 3600, 2, 10, QChar('0'))
        .arg(i / 60 % 60, 2, 10, QChar('0'))
        .arg(i % 60, 2, 10, QChar('0'));
}

class Marks : public ::testing::Test {
protected:
    void SetUp() override {
        db.DatabaseFile = dir.filePath("log.rsd");
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const QString &sql : DBModul::SchemaStatements(6))
            ASSERT_TRUE(db.SQLExecute(sql));
        ctx.contestIdx = 6;
        ctx.station = "A";
    }
    // The LAN tables of QSOs and clocks as the earlier versions made them.
    void EarlierTables() {
        ASSERT_TRUE(
            db.SQLExecute("CREATE TABLE lanqso (uid VarChar PRIMARY KEY, row INTEGER, deleted INTEGER, "
                          "clock INTEGER, station VarChar, baseclock INTEGER, basestation VarChar, "
                          "noteclock INTEGER, notestation VarChar, notebaseclock INTEGER, "
                          "notebasestation VarChar, vals VarChar, hasnote INTEGER, note VarChar, "
                          "source VarChar, qsokey VarChar)"));
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE lanclock (name VarChar PRIMARY KEY, value INTEGER)"));
    }
    std::vector<tarvik::lan::ApplyOutcome> Apply(const std::vector<Received> &burst) {
        return tarvik::lan::Applier(db, events, ctx).Burst(burst);
    }
    QString Record(const QString &call, const QString &note = {}, const QString &station = "B") const {
        QSO q;
        q.DateTime = At(1);
        q.Callsign = call;
        q.Band = "20m";
        q.Mode = "CW";
        q.NumRX = "1"; // a serial, as a WPX log holds one
        q.rstRX = q.rstTX = 599;
        q.trcvr = station;
        q.op = "OP";
        q.note = note;
        return tarvik::lan::AddQsoRecord(q, 6);
    }
    static QString EditTo(const QString &call) {
        return tarvik::logging::EditValue(
            tarvik::logging::QsoKey(At(1), "K1AA", "20m", "CW"),
            {At(1), call, "20m", "CW", "599", "599", "5", "K", "NA", "B", "OP", "1", "2"});
    }
    static ChangeStamp S(qint64 clock, const QString &station, qint64 baseClock = 0,
                         const QString &base = {}) {
        ChangeStamp c;
        c.uid = "rq1";
        c.stamp = {clock, station};
        c.base = {baseClock, base};
        c.note = c.stamp;
        return c;
    }
    QStringList Rows() {
        QStringList out;
        fw::RecordSet rs = db.SQLSelect("SELECT callsign, note FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + "/" + rs.Field(1).StringValue();
        return out;
    }

    QTemporaryDir dir;
    fw::Database db;
    tarvik::LogEvents events;
    tarvik::lan::ApplyContext ctx;
};

TEST_F(Marks, TheClockGoesPastWhatItHeldWhatItHeardAndNow) {
    EXPECT_FALSE(LanMarks::Exists(db));
    EXPECT_EQ(LanMarks::Tick(db, 1000).value(), 1000);
    EXPECT_EQ(LanMarks::Tick(db, 500).value(), 1001) << "a clock set back never goes back";
    ASSERT_TRUE(LanMarks::Observe(db, 5000, 1500));
    EXPECT_EQ(LanMarks::Tick(db, 2000).value(), 5001);
    EXPECT_EQ(LanMarks::NextChange(db).value(), 1);
    EXPECT_EQ(LanMarks::NextChange(db).value(), 2);
    EXPECT_EQ(LanMarks::Changes(db).value(), 2);
    // The stamps' order: the clock, then the station on a tie.
    EXPECT_LT((Stamp{5, "S2"}), (Stamp{6, "S1"}));
    EXPECT_LT((Stamp{5, "S1"}), (Stamp{5, "S2"}));
    EXPECT_LT((Stamp{5, "S1", "a1"}), (Stamp{5, "S1", "b2"})) << "then the run";
    EXPECT_LT((Stamp{5, "S1"}), (Stamp{5, "S1", "a1"}));
    EXPECT_TRUE(Stamp{}.IsNull());
    // The tables are none of the sync tables.
    EXPECT_EQ(SyncQueries::SyncTables(db).value(), QStringList());
}

// A log whose clock no stamp taken can have reached (12 hours ahead or more: an earlier build took
// a forged stamp, or the file was changed) goes on from the greatest stamp it holds below that,
// or from now; a stamp further ahead moves the clock only 11 hours ahead of now, so that its next
// stamps are taken by partners whose clocks are up to 12 hours behind; the clock never wraps, and
// a count of changes no log holds gives changes without a number.
TEST_F(Marks, TheLogsClockAndCountStayWithinTheBounds) {
    const qint64 now = 1710583200000, day = LanMarks::kMaxAheadMs, hour = 3600 * 1000;
    ASSERT_TRUE(LanMarks::Ensure(db));
    const auto setClock = [&](qint64 v) {
        return db.SQLExecute("INSERT OR REPLACE INTO lanclock (name, value) VALUES ('clock', ?1)",
                             {static_cast<long long>(v)});
    };
    ASSERT_TRUE(
        db.SQLExecute("INSERT INTO lanqso (uid, row, deleted, clock, station, noteclock, notestation) "
                      "VALUES ('ra', 1, 0, ?1, 'B', 5, 'B'), ('rb', 2, 0, ?2, 'B', ?3, 'B'), "
                      "('rc', 3, 0, ?4, 'C', 5, 'C')",
                      {static_cast<long long>(now + 3000), std::numeric_limits<long long>::max(),
                       static_cast<long long>(now + 2 * day), static_cast<long long>(now + 20 * hour)}));
    const struct {
        const char *name;
        qint64 held, next;
        bool reset;
    } cases[] = {
        {"nearly 12 hours ahead: kept", now + 12 * hour - 10, now + 12 * hour - 9, false},
        {"behind now: now", now - 5000, now, false},
        {"12 hours ahead", now + 12 * hour, now + 3001, true},
        {"nearly a day ahead", now + day - 10, now + 3001, true},
        {"the largest number", std::numeric_limits<qint64>::max(), now + 3001, true},
        {"negative", -5, now + 3001, true},
        {"two days ahead", now + 2 * day, now + 3001, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(setClock(c.held));
        bool reset = !c.reset;
        EXPECT_EQ(LanMarks::Tick(db, now, &reset).value(), c.next);
        EXPECT_EQ(reset, c.reset);
        EXPECT_EQ(LanMarks::Tick(db, now, &reset).value(), c.next + 1);
        EXPECT_FALSE(reset);
    }
    ASSERT_TRUE(setClock(std::numeric_limits<qint64>::max()));
    EXPECT_TRUE(LanMarks::ClockSetBack(db, now));
    EXPECT_FALSE(LanMarks::ClockSetBack(db, now));
    // A stamp kept out of bounds is before all; one from a partner out of bounds is not taken.
    EXPECT_EQ(LanMarks::StampOfRow(db, 2, false)->clock, 0);
    EXPECT_EQ(LanMarks::StampOfRow(db, 1, false)->clock, now + 3000);
    ASSERT_TRUE(LanMarks::Observe(db, std::numeric_limits<qint64>::max(), now));
    EXPECT_EQ(LanMarks::Tick(db, now).value(), now + 3001);
    // A stamp hours ahead is taken, one further ahead as far as 11 hours ahead of now.
    ASSERT_TRUE(LanMarks::Observe(db, now + 3 * hour, now));
    EXPECT_EQ(LanMarks::Tick(db, now).value(), now + 3 * hour + 1);
    ASSERT_TRUE(LanMarks::Observe(db, now + 23 * hour, now));
    EXPECT_EQ(LanMarks::Tick(db, now).value(), now + LanMarks::kTakeAheadMs + 1);
    // A change over a stamp ahead of the clock goes past it, on that QSO alone.
    const Stamp next{now + 5, "A", "r1"}, far{now + 20 * hour, "C"};
    EXPECT_EQ(LanMarks::Past(far, next), (Stamp{now + 20 * hour + 1, "A", "r1"}));
    EXPECT_EQ(LanMarks::Past(Stamp{now + 5, "Z"}, next), (Stamp{now + 6, "A", "r1"}));
    EXPECT_EQ(LanMarks::Past(Stamp{now + 4, "Z"}, next), next);
    EXPECT_EQ(LanMarks::Past(Stamp{}, next), next);
    // At the top of the bounds the clock stays.
    ASSERT_TRUE(setClock(LanMarks::kMaxClock));
    EXPECT_EQ(LanMarks::Tick(db, LanMarks::kMaxClock).value(), LanMarks::kMaxClock);
    // The count of the log's own changes.
    ASSERT_TRUE(db.SQLExecute("INSERT OR REPLACE INTO lanclock (name, value) VALUES ('changes', ?1)",
                              {std::numeric_limits<long long>::max()}));
    EXPECT_EQ(LanMarks::Changes(db).value(), LanMarks::kMaxChange);
    EXPECT_EQ(LanMarks::NextChange(db).value(), 0);
    // A partner's row read back within the bounds.
    ASSERT_TRUE(db.SQLExecute("INSERT INTO lanpeer (source, changes, clock, got, ackset) VALUES "
                              "('xB', ?1, ?1, '1-9223372036854775807,5', '3')",
                              {std::numeric_limits<long long>::max()}));
    const LanMarks::Peer p = LanMarks::PeerOf(db, "xB").value();
    EXPECT_EQ(p.changes, LanMarks::kMaxChange);
    EXPECT_EQ(p.clock, 0);
    EXPECT_EQ(p.got.Text(), "5");
    EXPECT_EQ(p.got.Count(), 1);
}

// The run of a log: one per connection that opens the file, so a copy opened later (the log put
// back) has another, whose first change number is the one after the copy's count.
TEST_F(Marks, EachOpeningOfTheLogFileHasARunOfItsOwn) {
    quint64 next = 0xa1;
    const auto random = [&] { return next++; };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LanMarks::NextChange(db));
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_TRUE(db.SQLExecute("VACUUM INTO ?1", {copy}));
    const auto run = LanMarks::RunOf(db, random).value();
    EXPECT_EQ(run.id, "a1");
    EXPECT_EQ(run.first, 4);
    // The run's numbers go on from a random distance past those given before (the next random
    // number, 0xa2, and one).
    EXPECT_EQ(LanMarks::Changes(db).value(), 3) << "no change yet";
    EXPECT_EQ(LanMarks::NextChange(db).value(), 3 + 0xa3);
    EXPECT_EQ(LanMarks::RunOf(db, random)->id, "a1") << "the same connection keeps its run";
    EXPECT_EQ(LanMarks::RunOf(db, random)->first, 4);
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(LanMarks::NextChange(db));
    // The copy taken before, opened (put back): another run, and numbers it never gave.
    fw::Database again(copy);
    ASSERT_TRUE(again.Connect());
    EXPECT_EQ(LanMarks::RunOf(again, random)->id, "a3");
    EXPECT_EQ(LanMarks::RunOf(again, random)->first, 4);
    EXPECT_EQ(LanMarks::NextChange(again).value(), 3 + 0xa5);
    // The largest distance stays within the bounds.
    next = quint64(LanMarks::kRunJump) - 2;
    fw::Database third(dir.filePath("log.rsd"));
    ASSERT_TRUE(third.Connect());
    EXPECT_EQ(LanMarks::RunOf(third, random)->first, 3 + 0xa3 + 10);
    EXPECT_EQ(LanMarks::NextChange(third).value(), 3 + 0xa3 + 9 + LanMarks::kRunJump);
}

// Many new QSOs at once (an import) take the clocks and numbers that as many single changes
// would take, and a state another row left under one of their rows is let go.
TEST_F(Marks, ManyNewQsosTakeTheClocksAndNumbersOfAsManyChanges) {
    ASSERT_TRUE(LanMarks::Observe(db, 5000, 2000));
    EXPECT_EQ(LanMarks::TickMany(db, 2000, 3).value(), 5001);
    EXPECT_EQ(LanMarks::Tick(db, 2000).value(), 5004) << "5001 to 5003 are taken";
    EXPECT_EQ(LanMarks::TickMany(db, 9000, 2).value(), 9000) << "and a clock ahead of them counts";
    EXPECT_EQ(LanMarks::NextChange(db).value(), 1);
    EXPECT_EQ(LanMarks::NextChanges(db, 3).value(), 2);
    EXPECT_EQ(LanMarks::NextChange(db).value(), 5);
    EXPECT_FALSE(LanMarks::TickMany(db, std::numeric_limits<qint64>::max() - 1, 5));
    EXPECT_FALSE(LanMarks::NextChanges(db, 0));

    LanMarks::State old;
    old.uid = "rold";
    old.row = 7;
    ASSERT_TRUE(LanMarks::Put(db, old));
    LanMarks::State a, b;
    a.uid = "ra";
    a.row = 7;
    a.stamp = a.noteStamp = {6000, "A"};
    b.uid = "rb";
    b.row = 8;
    ASSERT_TRUE(LanMarks::PutNew(db, {a, b}));
    EXPECT_EQ(LanMarks::FindRow(db, 7).value()->uid, "ra");
    EXPECT_EQ(LanMarks::FindRow(db, 7).value()->stamp, (Stamp{6000, "A"}));
    EXPECT_EQ(LanMarks::FindRow(db, 8).value()->uid, "rb");
    EXPECT_EQ(LanMarks::Find(db, "rold").value()->row, -1) << "the row it named is another QSO now";
}

// Every order in which a QSO and its changes arrive ends in the same row.
TEST_F(Marks, EveryOrderOfArrivalEndsAlike) {
    struct Case {
        const char *name;
        std::vector<Received> changes; // applied in every order
        QStringList rows;
    };
    const auto add = [&](qint64 clock, const QString &call, const QString &note = {}) {
        return Received{EntryKind::AddQSO, Record(call, note), "xB", S(clock, "B")};
    };
    const auto edit = [](qint64 clock, const QString &who, const QString &call, qint64 base = 1) {
        return Received{EntryKind::EditQSO, EditTo(call), "x" + who, S(clock, who, base, "B")};
    };
    const auto note = [](qint64 clock, const QString &who, const QString &text) {
        return Received{EntryKind::AddNote,
                        tarvik::logging::NoteValue(tarvik::logging::NoteKey(At(1), "K1AA", "20m"), text),
                        "x" + who, S(clock, who, 1, "B")};
    };
    const auto del = [](qint64 clock, const QString &who) {
        return Received{EntryKind::DeleteQSO, tarvik::logging::QsoKey(At(1), "K1AA", "20m", "CW"), "x" + who,
                        S(clock, who, 1, "B")};
    };
    const Case cases[] = {
        {"two edits made apart: the greater stamp",
         {add(1, "K1AA"), edit(5, "C", "K1AC"), edit(5, "D", "K1AD")},
         {"K1AD/"}},
        {"a later clock wins over the station name",
         {add(1, "K1AA"), edit(7, "C", "K1AC"), edit(6, "D", "K1AD")},
         {"K1AC/"}},
        {"a deletion wins over a later edit", {add(1, "K1AA"), edit(9, "C", "K1AC"), del(3, "D")}, {}},
        {"notes: the greater stamp",
         {add(1, "K1AA", "first"), note(4, "C", "later"), note(3, "D", "earlier")},
         {"K1AA/later"}},
        {"an edit and a note of other values both stay",
         {add(1, "K1AA"), edit(4, "C", "K1AC"), note(3, "D", "QRP")},
         {"K1AC/QRP"}},
        {"the QSO sent again as it stands now",
         {add(1, "K1AA"), add(8, "K1AB"), edit(4, "C", "K1AC")},
         {"K1AB/"}},
    };
    for (const Case &c : cases) {
        std::vector<int> order(c.changes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        do {
            QString trace = QString(c.name) + ", order";
            for (int i : order)
                trace += QString(" %1").arg(i);
            SCOPED_TRACE(trace.toStdString());
            ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook"));
            ASSERT_TRUE(db.SQLExecute("DROP TABLE IF EXISTS lanqso"));
            for (int i : order) {
                const auto out = Apply({c.changes[size_t(i)]});
                EXPECT_NE(out[0].result, Applied::Failed) << out[0].reason.toStdString();
                // Each change again: nothing changes.
                EXPECT_NE(Apply({c.changes[size_t(i)]})[0].result, Applied::Done);
            }
            EXPECT_EQ(Rows(), c.rows);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Two changes of one QSO made without knowledge of each other are told with what every log
// keeps; one made over the other is not.
TEST_F(Marks, ChangesThatMetAreTold) {
    ASSERT_EQ(Apply({{EntryKind::AddQSO, Record("K1AA"), "xB", S(1, "B")}})[0].result, Applied::Done);
    tarvik::lan::Applier a(db, events, ctx);
    a.Burst({{EntryKind::EditQSO, EditTo("K1AC"), "xC", S(5, "C", 1, "B")}});
    EXPECT_TRUE(a.Notices().isEmpty());
    a.Burst({{EntryKind::EditQSO, EditTo("K1AD"), "xD", S(4, "D", 1, "B")}}); // made over the first only
    ASSERT_EQ(a.Notices().size(), 1);
    EXPECT_TRUE(a.Notices()[0].contains("every log keeps K1AC 20m")) << a.Notices()[0].toStdString();
    a.Burst({{EntryKind::EditQSO, EditTo("K1AE"), "xD", S(6, "D", 5, "C")}}); // made over C's edit
    EXPECT_EQ(a.Notices().size(), 1);
    EXPECT_EQ(Rows(), QStringList{"K1AE/"});
}

// A QSO an older build stored here (its row has no LAN id) that a station without stamps sends
// again is the row's QSO, known by the id its values give: a deletion of it from that station
// stands under that id, and a partner's later edit named by it finds it deleted.
TEST_F(Marks, AQsoAnOlderBuildStoredThatComesAgainKeepsTheIdOfItsValues) {
    ASSERT_EQ(Apply({{EntryKind::AddQSO, Record("K1AA"), "xB", std::nullopt}})[0].result, Applied::Done);
    ASSERT_TRUE(db.SQLExecute("DELETE FROM lanqso"));
    EXPECT_EQ(Apply({{EntryKind::AddQSO, Record("K1AA"), "xB", std::nullopt}})[0].result,
              Applied::AlreadyDone);
    const QString key = tarvik::logging::QsoKey(At(1), "K1AA", "20m", "CW");
    ASSERT_EQ(Apply({{EntryKind::DeleteQSO, key, "xB", std::nullopt}})[0].result, Applied::Done);
    ChangeStamp c = S(5, "C");
    c.uid = tarvik::lan::RowUid(At(1), "20m", "CW", "B");
    EXPECT_EQ(Apply({{EntryKind::EditQSO, EditTo("K1AB"), "xC", c}})[0].result, Applied::AlreadyDone);
    EXPECT_EQ(LanMarks::WaitingCount(db), 0);
    EXPECT_TRUE(Rows().isEmpty());
}

// A QSO deleted under its own id, sent by a partner under the id its values give (it stored the
// QSO with an older build) before its own record came, in the same burst or after, or after it
// was held and deleted here: it stays deleted, and a QSO of another station at the same time,
// band and mode still comes in. Its own record alone leaves no mark under the other id.
TEST_F(Marks, AQsoDeletedUnderItsOwnIdStaysDeletedWhenItComesUnderTheIdOfItsValues) {
    ChangeStamp own = S(5, "C"), derived, del = S(9, "C");
    own.uid = del.uid = "r1c0ffee";
    derived.uid = tarvik::lan::RowUid(At(1), "20m", "CW", "B");
    const Received byValues{EntryKind::AddQSO, Record("K1AA"), "xB", derived},
        byOwn{EntryKind::AddQSO, Record("K1AA"), "xC", own},
        byOlderBuild{EntryKind::AddQSO, Record("K1AA"), "xB", std::nullopt},
        deletion{EntryKind::DeleteQSO, tarvik::logging::QsoKey(At(1), "K1AB", "20m", "CW"), "xC", del};
    const struct {
        const char *name;
        std::vector<std::vector<Received>> bursts;
    } cases[] = {
        {"its values' id first", {{deletion}, {byValues}, {byOwn}}},
        {"in one burst", {{deletion}, {byValues, byOwn}}},
        {"its own first", {{deletion}, {byOwn}, {byValues}}},
        {"its own first, then from the older build", {{deletion}, {byOwn}, {byOlderBuild}}},
        {"its own first in one burst", {{deletion}, {byOwn, byValues}}},
        {"held when deleted", {{byOwn}, {deletion}, {byValues}}},
        {"held when deleted, then from the older build", {{byOwn}, {deletion}, {byOlderBuild}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook"));
        ASSERT_TRUE(!LanMarks::Exists(db) || db.SQLExecute("DELETE FROM lanqso"));
        for (const auto &burst : c.bursts)
            for (const auto &o : Apply(burst))
                EXPECT_NE(o.result, Applied::Failed) << o.reason.toStdString();
        EXPECT_TRUE(Rows().isEmpty()) << Rows().join(", ").toStdString();
        for (const Received &again : {byValues, byOlderBuild, byOwn})
            EXPECT_EQ(Apply({again})[0].result, Applied::AlreadyDone)
                << "sent again by " << again.source.toStdString();
        EXPECT_TRUE(Rows().isEmpty()) << Rows().join(", ").toStdString();
        ChangeStamp another;
        another.uid = tarvik::lan::RowUid(At(1), "20m", "CW", "D");
        EXPECT_EQ(Apply({{EntryKind::AddQSO, Record("K1AA", {}, "D"), "xB", another}})[0].result,
                  Applied::Done);
        EXPECT_EQ(Rows(), QStringList{"K1AA/"});
    }
    ASSERT_TRUE(db.SQLExecute("DELETE FROM lanqso"));
    ASSERT_EQ(Apply({deletion, byOwn})[1].result, Applied::AlreadyDone);
    EXPECT_FALSE(LanMarks::Find(db, derived.uid).value_or(std::nullopt)) << "no station sent it so";
}

// A partner that sends more deletions and edits of QSOs this log does not hold than the
// table keeps is refused past the cap (not acknowledged, so it keeps them); nothing kept is
// dropped to make room, and the other partners' changes still go in.
TEST_F(Marks, APartnerOverTheCapIsRefusedAndNothingIsDropped) {
    const int extra = 3;
    for (const EntryKind kind : {EntryKind::DeleteQSO, EntryKind::EditQSO}) {
        SCOPED_TRACE(int(kind));
        ASSERT_TRUE(LanMarks::ClearRowless(db));
        std::vector<Received> burst;
        for (int i = 0; i < LanMarks::kMaxRows + extra; ++i) {
            const QString key = tarvik::logging::QsoKey(At(i), "K1AA", "20m", "CW");
            const QString value =
                kind == EntryKind::DeleteQSO
                    ? key
                    : tarvik::logging::EditValue(key, {At(i), "K1AB", "20m", "CW", "599", "599", "5", "K",
                                                       "NA", "B", "OP", "1", "2"});
            ChangeStamp c = S(i + 1, "B");
            c.uid = QString("r%1").arg(i);
            burst.push_back({kind, value, "xB", c});
        }
        ChangeStamp other = S(1, "C");
        other.uid = "rother";
        burst.push_back({kind, burst.front().value, "xC", other});
        const auto out = Apply(burst);
        int full = 0;
        for (size_t i = 0; i < burst.size() - 1; ++i)
            if (out[i].result == Applied::Full) {
                ++full;
                EXPECT_GE(i, size_t(LanMarks::kMaxRows));
            }
        EXPECT_EQ(full, extra);
        EXPECT_NE(out.back().result, Applied::Full);
        EXPECT_NE(out.back().result, Applied::Failed);
        EXPECT_EQ(LanMarks::RowlessCount(db), LanMarks::kMaxRows + 1);
        if (kind == EntryKind::DeleteQSO) {
            // The first one's QSO sent again stays deleted.
            QSO q;
            q.DateTime = At(0);
            q.Callsign = "K1AA";
            q.Band = "20m";
            q.Mode = "CW";
            q.NumRX = "1"; // a serial, as a WPX log holds one
            q.rstRX = q.rstTX = 599;
            q.trcvr = "B";
            ChangeStamp c = S(99, "B");
            c.uid = "r0";
            EXPECT_EQ(Apply({{EntryKind::AddQSO, tarvik::lan::AddQsoRecord(q, 6), "xB", c}})[0].result,
                      Applied::AlreadyDone);
            EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 0);
        } else {
            EXPECT_EQ(LanMarks::WaitingCount(db), LanMarks::kMaxRows + 1);
        }
    }
}

// The unsync dialog's removal of a sync table keeps what the QSOs that are gone left while a
// partner is left to name them; the last one takes it all.
TEST_F(FakeLan, RemovingTheLastSyncTableClearsWhatIsNotInTheLog) {
    LanStation &a = Add("A");
    Add("B");
    Add("C");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Pair(0, 2));
    ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(a.DeleteQso(IdOf(a, "K1AA")));
    EXPECT_EQ(LanMarks::RowlessCount(a.Db()), 1);
    ASSERT_TRUE(a.Link().DropSyncTable(DBModul::SyncTableName("B", "B.rsd")));
    EXPECT_EQ(LanMarks::RowlessCount(a.Db()), 1);
    ASSERT_TRUE(a.Link().DropSyncTable(DBModul::SyncTableName("C", "C.rsd")));
    EXPECT_EQ(LanMarks::RowlessCount(a.Db()), 0);
}

// The numbers of a partner's changes held here: each counted once, whatever the order and the
// doubles in which they come, against a plain set, many seeds.
TEST(MarksNumbers, EachNumberIsCountedOnceWhateverTheOrder) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rnd(seed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(1, n)(rnd); };
        LanMarks::Numbers numbers;
        std::set<qint64> model;
        const int span = pick(60);
        for (int step = 0; step < 200; ++step) {
            if (pick(25) == 1) {
                const qint64 keep = pick(span + 5) - 1;
                numbers.KeepUpTo(keep);
                model.erase(model.upper_bound(keep), model.end());
                continue;
            }
            const qint64 n = pick(span);
            ASSERT_EQ(numbers.Add(n), model.insert(n).second) << n;
            ASSERT_EQ(numbers.Count(), qint64(model.size()));
        }
        // Stored and read again it is the same set.
        ASSERT_EQ(LanMarks::Numbers::Parse(numbers.Text()), numbers) << numbers.Text().toStdString();
        // What another set lacks of it, and the two together.
        LanMarks::Numbers other;
        std::set<qint64> inOther;
        for (int k = pick(40); k > 0; --k) {
            const qint64 n = pick(span + 10);
            other.Add(n);
            inOther.insert(n);
        }
        QStringList lacking;
        for (const qint64 n : model)
            if (!inOther.count(n))
                lacking << QString::number(n);
        EXPECT_EQ(numbers.Without(other), LanMarks::Numbers::Parse(lacking.join(',')))
            << numbers.Text().toStdString() << " / " << other.Text().toStdString();
        EXPECT_EQ(numbers.Without(other).Last(), lacking.isEmpty() ? 0 : lacking.last().toLongLong());
        std::set<qint64> both = model;
        both.insert(inOther.begin(), inOther.end());
        other.Add(numbers);
        EXPECT_EQ(other.Count(), qint64(both.size()));
        QStringList single;
        for (const qint64 n : model)
            single << QString::number(n);
        EXPECT_EQ(LanMarks::Numbers::Parse(single.join(',')).Text(), numbers.Text());
    }
}

TEST(MarksNumbers, WhatThisProgramDidNotWriteIsLeftOut) {
    const struct {
        const char *stored, *read;
    } cases[] = {
        {"", ""},
        {"1-3,5", "1-3,5"},
        {"5,1-3,4", "1-5"},
        {"2-2", "2"},
        {"x,3-1,0,-5", ""},
        {"1-2-3,7", "7"},
        {"1-9,3-4", "1-9"},
        {"9007199254740992", "9007199254740992"},
        // beyond what a log can hold
        {"9223372036854775807", ""},
        {"1-9223372036854775807,5", "5"},
        {"9007199254740993", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanMarks::Numbers::Parse(c.stored).Text(), c.read) << c.stored;
    EXPECT_FALSE(LanMarks::Numbers().Add(0));
    EXPECT_FALSE(LanMarks::Numbers().Add(LanMarks::kMaxChange + 1));
    // Read takes a text only when every range of it is one.
    EXPECT_EQ(LanMarks::Numbers::Read("1-3,5")->Text(), "1-3,5");
    EXPECT_EQ(LanMarks::Numbers::Read("")->Text(), "");
    EXPECT_FALSE(LanMarks::Numbers::Read("1-9223372036854775807,5"));
    EXPECT_FALSE(LanMarks::Numbers::Read("1-3,x"));
}

// A log whose LAN tables an earlier version made gets the columns of the partners' change
// numbers; what it kept of the partners' changes stays. The acknowledgements it kept go (it kept
// those of a partner of the release before stamps, which holds no numbers, too).
TEST_F(Marks, AnEarlierVersionsPartnerTableGetsTheNewColumns) {
    ASSERT_NO_FATAL_FAILURE(EarlierTables());
    ASSERT_TRUE(db.SQLExecute(
        "CREATE TABLE lanpeer (source VarChar PRIMARY KEY, changes INTEGER, clock INTEGER, acked INTEGER)"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO lanpeer VALUES ('xB', 7, 1234, 5)"));
    const auto p = LanMarks::PeerOf(db, "xB");
    ASSERT_TRUE(p) << db.ErrorMessage().toStdString();
    EXPECT_EQ(p->changes, 7);
    EXPECT_EQ(p->clock, 1234);
    // That version kept the highest numbers: it held every number up to them.
    EXPECT_EQ(p->got.Text(), "1-7");
    EXPECT_TRUE(p->acked.IsEmpty());
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(LanMarks::NextChange(db));
    ASSERT_TRUE(LanMarks::Acked(db, "xB", LanMarks::Numbers::Parse("1-2")));
    ASSERT_TRUE(LanMarks::Acked(db, "xB", LanMarks::Numbers::Parse("8-12"))); // 9 to 12 were never made
    LanMarks::Peer q = *LanMarks::PeerOf(db, "xB");
    EXPECT_EQ(q.acked.Text(), "1-2,8");
    q.got.Add(9);
    ASSERT_TRUE(LanMarks::SetPeer(db, "xB", q));
    EXPECT_EQ(LanMarks::PeerOf(db, "xB")->got.Text(), "1-7,9");
    EXPECT_EQ(LanMarks::PeerOf(db, "xB")->acked.Text(), "1-2,8");
}

// The first version with ranges kept them as text, a single number n bare for {n}: it reads so,
// and gets the columns of the runs (its acknowledgements go, as above).
TEST_F(Marks, TheFirstVersionWithRangesKeepsItsSingleNumbers) {
    ASSERT_NO_FATAL_FAILURE(EarlierTables());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE lanpeer (source VarChar PRIMARY KEY, changes INTEGER, clock "
                              "INTEGER, acked INTEGER, got VarChar, ackset VarChar)"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO lanpeer VALUES ('xB', 7, 1234, NULL, '7', '5')"));
    ASSERT_TRUE(db.SQLExecute("INSERT INTO lanpeer VALUES ('xC', 9, 1234, NULL, '2-4,9', '')"));
    const auto b = LanMarks::PeerOf(db, "xB");
    ASSERT_TRUE(b) << db.ErrorMessage().toStdString();
    EXPECT_EQ(b->got.Text(), "7");
    EXPECT_TRUE(b->acked.IsEmpty());
    EXPECT_EQ(LanMarks::PeerOf(db, "xC")->got.Text(), "2-4,9");
    EXPECT_TRUE(LanMarks::PeerOf(db, "xC")->acked.IsEmpty());
    EXPECT_TRUE(LanMarks::PeerOf(db, "xC")->run.isEmpty());
}

} // namespace

namespace {

// Counts the statements a connection runs that look for tables or their columns.
int LookedFor(unsigned, void *count, void *statement, void *) {
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    if (sql && (std::strstr(sql, "sqlite_master") || std::strstr(sql, "pragma_table_info")))
        ++*static_cast<int *>(count);
    return 0;
}

} // namespace

// The LAN's tables are looked for once per connection: a few hundred QSOs' marks are written and
// read without asking for them again. A change of the schema (another program dropped one) is
// seen at once and the table made again, and a new connection looks for them once.
TEST_F(Marks, TheTablesAreLookedForOncePerConnectionAndAgainWhenTheSchemaChanges) {
    ASSERT_TRUE(LanMarks::Ensure(db));
    int looked = 0;
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, LookedFor, &looked);
    const auto work = [&](int from) {
        for (int i = from; i < from + 200; ++i) {
            LanMarks::State s;
            s.uid = QString("r%1").arg(i);
            s.row = i;
            s.stamp = {1000 + i, "A"};
            ASSERT_TRUE(LanMarks::Put(db, s));
            ASSERT_TRUE(LanMarks::Find(db, s.uid).value_or(std::nullopt));
            ASSERT_TRUE(LanMarks::Tick(db, 5000 + i));
        }
    };
    work(0);
    EXPECT_EQ(looked, 0);

    fw::Database other(db.DatabaseFile);
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(other.SQLExecute("DROP TABLE lanpeer"));
    other.Close();
    LanMarks::Peer p;
    p.changes = 3;
    ASSERT_TRUE(LanMarks::SetPeer(db, "S2", p));
    EXPECT_EQ(LanMarks::PeerOf(db, "S2").value().changes, 3);
    EXPECT_GT(looked, 0);
    looked = 0;
    work(200);
    EXPECT_EQ(looked, 0);
    sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);

    db.Close();
    ASSERT_TRUE(db.Connect());
    sqlite3_trace_v2(db.Handle(), SQLITE_TRACE_STMT, LookedFor, &looked);
    work(400);
    EXPECT_GE(looked, 1);
    EXPECT_LE(looked, 2);
    sqlite3_trace_v2(db.Handle(), 0, nullptr, nullptr);
}
