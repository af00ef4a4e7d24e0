// Logs kept in step between stations on a LAN in memory: pairing, QSOs, deletions, edits and
// notes reach every partner once, also when the network loses, doubles and reorders
// datagrams and a station dies and comes back.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <sqlite3.h>

namespace {

using namespace lantest;

QString DumpOf(LanStation &s) {
    QString out = "\n" + s.Cfg().name + ": members";
    for (const Member &m : s.Link().Members())
        out += " " + m.ip + "[" + m.station + "," + m.dl + "," + m.ul + "]";
    out += " partners";
    for (const PartnerInfo &p : s.Link().Partners())
        out += QString(" %1(%2 pending %3 in flight)").arg(p.ip).arg(p.pending).arg(p.inFlight);
    out += " told: " + s.told.join(" / ") + " asked: " + s.asked.join(" / ");
    return out;
}

qint64 Count(LanStation &s, const char *sql) {
    return s.Db().SQLScalar(sql).IntegerValue();
}

} // namespace

QString lantest::FakeLan::Dump() {
    QString out;
    for (Node &n : nodes)
        out += DumpOf(*n.station);
    return out;
}

namespace {

TEST_F(FakeLan, TwoStationsPairAndKeepTheirLogsInStep) {
    LanStation &a = Add("Run");
    LanStation &b = Add("Mult");
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(a.LogQso(QString("K%1AA").arg(i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Pair(0, 1));
    EXPECT_TRUE(b.asked.contains("The station 'Run' at 10.0.0.1 wants to sync with your log"));
    EXPECT_TRUE(a.asked.contains("Send all logged QSOs?"));
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000)) << Dump().toStdString();
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook WHERE trcvr = 'Run'"), 5);

    // Changes on either side reach the other.
    const std::int64_t k1 = IdOf(a, "K1AA");
    fw::DatabaseRecord edit;
    edit.Column("callsign", "K1AB");
    edit.IntegerColumn("rsttx", 559);
    ASSERT_TRUE(a.EditQso(k1, edit));
    ASSERT_TRUE(a.DeleteQso(IdOf(a, "K2AA")));
    ASSERT_TRUE(b.NoteQso(IdOf(b, "K3AA"), "QSL via bureau"));
    ASSERT_GT(b.LogQso("DL9ZZ", Time(100), "40m", "CW", "7"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000));
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook WHERE callsign = 'K1AB' AND rsttx = 559"), 1);
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook WHERE callsign IN ('K1AA', 'K2AA')"), 0);
    EXPECT_EQ(Count(a, "SELECT count(*) FROM logbook WHERE note = 'QSL via bureau'"), 1);
    EXPECT_EQ(a.Score().TotalPoints().score, b.Score().TotalPoints().score);
    EXPECT_TRUE(a.told.isEmpty()) << a.told.join('\n').toStdString();
    EXPECT_TRUE(b.told.isEmpty()) << b.told.join('\n').toStdString();
}

// A log of more QSOs than go in one piece: the pairing queues each of them once; 300 deletions kept as
// marks go again, each once, when the partner's log is put back from a copy taken before them, and
// the partner ends with the log as it stands.
TEST_F(FakeLan, ALogOfManyPiecesIsSentWholeAndAgainAfterAPutBack) {
    LanStation &a = Add("Run");
    Add("Mult");
    for (int i = 0; i < 600; ++i)
        ASSERT_GT(a.LogQso(QString("K%1MP").arg(i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Pair(0, 1));
    const QString table = DBModul::SyncTableName("Mult", "Mult.rsd");
    const auto queued = SyncQueries::EntriesAfter(a.Db(), table, 0, 100000);
    ASSERT_TRUE(queued);
    QSet<QString> values;
    for (const SyncQueries::Entry &e : *queued)
        if (e.kind == "AddQSO")
            values.insert(e.value);
    EXPECT_EQ(queued->size(), 600u);
    EXPECT_EQ(values.size(), 600);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 120000)) << Dump().toStdString();

    const QString copy = dir.filePath("mult-copy.rsd");
    ASSERT_TRUE(At(1).Db().SQLExecute("VACUUM INTO ?1", {copy}));
    for (int i = 0; i < 600; i += 2)
        ASSERT_TRUE(At(1).DeleteQso(IdOf(At(1), QString("K%1MP").arg(i))));
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 120000)) << Dump().toStdString();
    PutBack(1, copy);
    ASSERT_EQ(Count(At(1), "SELECT count(*) FROM logbook"), 600);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 300000)) << Dump().toStdString();
    EXPECT_EQ(Count(At(1), "SELECT count(*) FROM logbook"), 300);
    EXPECT_EQ(a.told.filter("The log of the station 'Mult' is older").size(), 1)
        << a.told.join('\n').toStdString();
}

// The status list follows what the other station reports.
TEST_F(FakeLan, MembersShowEachOthersStatus) {
    LanStation &a = Add("Run");
    Add("Mult");
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().GetRowNumber(Ip(1)) >= 0; }, 5000));
    ASSERT_TRUE(time.RunUntil(
        [&] {
            const Member &m = a.Link().Members()[0];
            return !m.opStation.isEmpty() && !m.station.isEmpty();
        },
        5000));
    const Member &m = a.Link().Members()[0];
    EXPECT_EQ(m.opStation, "OP@Mult");
    EXPECT_EQ(m.qrg, "20m");
    EXPECT_EQ(m.mode, "CW");
    EXPECT_EQ(m.station, "Mult");
    EXPECT_EQ(m.log, "Mult.rsd");
    EXPECT_EQ(m.dl, ""); // no sync table for it: not paired
    At(1).Link().BandChanged("40m");
    ASSERT_TRUE(time.RunUntil([&] { return a.Link().Members()[0].qrg == "40m"; }, 1000));
}

// Three stations, every pair synced, on a network that loses a fifth of the datagrams,
// doubles some and reorders others; one station dies in the middle and comes back.
TEST_F(FakeLan, ThreeStationsConvergeOverABadNetwork) {
    for (const char *name : {"A", "B", "C"})
        Add(name);
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Pair(0, 2));
    ASSERT_TRUE(Pair(1, 2));
    net.rates.loss = 0.2;
    net.rates.duplicate = 0.1;
    net.rates.reorder = 0.3;
    net.rates.maxExtraMs = 40;

    int second = 0;
    const auto act = [&](int s, int step) {
        LanStation &st = At(s);
        const QString prefix = QString("K%1").arg(s);
        st.LogQso(prefix + QString("Q%1").arg(step), Time(++second), step % 2 ? "20m" : "40m", "CW", "5");
        if (step % 10 == 9) {
            st.DeleteQso(IdOf(st, prefix + QString("Q%1").arg(step - 5)));
            fw::DatabaseRecord e;
            e.IntegerColumn("rsttx", 549);
            e.Column("callsign", prefix + QString("Q%1/P").arg(step - 3));
            st.EditQso(IdOf(st, prefix + QString("Q%1").arg(step - 3)), e);
            st.NoteQso(IdOf(st, prefix + QString("Q%1").arg(step - 1)), "note");
        }
    };
    for (int step = 0; step < 60; ++step) {
        for (int s = 0; s < 3; ++s)
            act(s, step);
        time.Advance(15);
        if (step == 30) { // station B dies (nothing is said to the others) and restarts
            Node &b = nodes[1];
            LanStation::Config c = b.station->Cfg();
            b.station.reset();
            b.transport = net.Join(b.ip);
            b.clock = time.MakeClock();
            time.Advance(3000);
            b.station = std::make_unique<LanStation>(c, *b.transport, *b.clock);
            b.station->Link().Init();
        }
    }
    ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 120000))
        << At(0).Queued() << " " << At(1).Queued() << " " << At(2).Queued() << Dump().toStdString();
    EXPECT_TRUE(SameLogs());
    if (!SameLogs()) {
        const QStringList a = LogRows(At(0).Db());
        for (int s = 1; s < 3; ++s) {
            const QStringList o = LogRows(At(s).Db());
            for (const QString &r : a)
                if (!o.contains(r))
                    ADD_FAILURE() << "only at 0, not " << s << ": " << r.toStdString();
            for (const QString &r : o)
                if (!a.contains(r))
                    ADD_FAILURE() << "only at " << s << ": " << r.toStdString();
        }
    }
    for (int s = 0; s < 3; ++s) {
        LanStation &st = At(s);
        SCOPED_TRACE(s);
        EXPECT_EQ(Count(st, "SELECT count(*) FROM logbook"), 3 * (60 - 6));
        EXPECT_EQ(Count(st,
                        "SELECT count(*) FROM (SELECT 1 FROM logbook GROUP BY datetime, callsign, band, mode "
                        "HAVING count(*) > 1)"),
                  0);
        EXPECT_EQ(Count(st, "SELECT count(*) FROM logbook WHERE callsign LIKE '%/P' AND rsttx = 549"), 18);
        EXPECT_EQ(Count(st, "SELECT count(*) FROM logbook WHERE note = 'note'"), 18);
        EXPECT_EQ(st.Db().SQLScalar("PRAGMA integrity_check").StringValue(), "ok");
        EXPECT_EQ(st.Score().TotalPoints().score, At(0).Score().TotalPoints().score);
        EXPECT_EQ(st.Score().Rebuild(), 0); // the marks are what the whole log gives
    }
    EXPECT_GT(net.Lost(), 100);
}

// A partner that is away keeps its queue; when it comes back the queue drains.
TEST_F(FakeLan, AQueueWaitsForItsPartner) {
    Add("A");
    Add("B");
    ASSERT_TRUE(Pair(0, 1));
    net.Cut(Ip(1), true);
    for (int i = 0; i < 10; ++i)
        At(0).LogQso(QString("K%1XX").arg(i), Time(i), "20m", "CW", "1");
    time.Advance(30000);
    EXPECT_EQ(At(0).Queued(), 10);
    // The repeats wait longer and longer: a few dozen datagrams in half a minute, not thousands.
    EXPECT_LT(net.Sent(), 2000);
    net.Cut(Ip(1), false);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000));
}

// B's log refuses to commit for a while: nothing of A's QSOs stays at B, B's followers hear
// nothing of them, nothing is acknowledged and A keeps them queued. Once B's log takes commits
// again, the repeats store each QSO once and the followers hear each once, after the commit.
TEST_F(FakeLan, ABurstTheLogCannotCommitIsNotAcknowledged) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(b.LogQso("DL1AA", Time(0), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000));
    const int scoreBefore = b.Score().TotalPoints().score;

    std::vector<tarvik::LogEvent::Kind> heard;
    bool stored = true; // what a follower hears is in the log (read on the log's connection)
    const tarvik::LogEvents::Subscription following = b.Events().Subscribe([&](const tarvik::LogEvent &e) {
        heard.push_back(e.kind);
        if (e.kind == tarvik::LogEvent::Kind::QsoLogged &&
            b.Db().SQLScalar("SELECT count(*) FROM logbook WHERE id = ?1", {static_cast<long long>(e.qso.id)})
                    .IntegerValue() == 0)
            stored = false;
    });
    bool refuse = true;
    sqlite3_commit_hook(
        b.Db().Handle(), [](void *refusing) { return *static_cast<bool *>(refusing) ? 1 : 0; }, &refuse);
    for (int i = 1; i <= 5; ++i)
        ASSERT_GT(a.LogQso(QString("K%1AA").arg(i), Time(i), "20m", "CW", "5"), 0);
    time.Advance(3000);
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook"), 1);
    EXPECT_EQ(b.Score().TotalPoints().score, scoreBefore);
    EXPECT_EQ(a.Queued(), 5);
    ASSERT_FALSE(b.told.isEmpty());
    EXPECT_TRUE(b.told.front().startsWith("The change AddQSO K")) << b.told.front().toStdString();
    EXPECT_TRUE(heard.empty()) << heard.size() << " events of a burst that was not stored";

    refuse = false;
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << Dump().toStdString();
    sqlite3_commit_hook(b.Db().Handle(), nullptr, nullptr);
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook"), 6);
    EXPECT_EQ(b.Score().TotalPoints().score, a.Score().TotalPoints().score);
    EXPECT_EQ(b.Score().Rebuild(), 0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), tarvik::LogEvent::Kind::QsoLogged), 5);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), tarvik::LogEvent::Kind::QsoDeleted), 0);
    EXPECT_TRUE(stored);
}

// QSOs that arrive together are stored and scored in one commit: B's followers hear each once
// that commit is done, its row holding its points and marks already, and no commit follows that
// only rewrites what the burst left.
TEST_F(FakeLan, ABurstIsStoredAndScoredInOneCommit) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    for (int i = 0; i < 24; ++i) // every sixth a dupe of the QSO before it
        ASSERT_GT(a.LogQso(QString("K%1AA").arg(i % 6 == 5 ? i - 1 : i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Pair(0, 1)); // A sends its whole log

    struct Seen {
        sqlite3 *db = nullptr;
        sqlite3_int64 changes = 0;
        QString order; // C a commit that wrote, L a QSO heard
    } seen{b.Db().Handle(), sqlite3_total_changes64(b.Db().Handle()), {}};
    sqlite3_commit_hook(
        b.Db().Handle(),
        [](void *p) {
            auto *s = static_cast<Seen *>(p);
            if (const sqlite3_int64 n = sqlite3_total_changes64(s->db); n != s->changes) {
                s->changes = n;
                s->order += 'C';
            }
            return 0;
        },
        &seen);
    QHash<std::int64_t, QString> heardAs; // a QSO's points and marks in the log when it was heard
    const auto marks = [&](std::int64_t id) {
        return b.Db()
            .SQLScalar("SELECT coalesce(doub, '') || '|' || points || '|' || coalesce(m1, '') FROM logbook "
                       "WHERE id = ?1",
                       {static_cast<long long>(id)})
            .StringValue();
    };
    const tarvik::LogEvents::Subscription following = b.Events().Subscribe([&](const tarvik::LogEvent &e) {
        if (e.kind != tarvik::LogEvent::Kind::QsoLogged)
            return;
        seen.order += 'L';
        heardAs.insert(e.qso.id, marks(e.qso.id));
    });
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << Dump().toStdString();
    sqlite3_commit_hook(b.Db().Handle(), nullptr, nullptr);

    // From the commit that stored the first QSO heard (the pairing's own went before).
    const QString order = seen.order.mid(seen.order.lastIndexOf('C', seen.order.indexOf('L')));
    EXPECT_EQ(order.count('L'), 24);
    EXPECT_LT(order.count('C'), 12) << order.toStdString(); // bursts, not a commit per QSO
    // Each commit stored QSOs that were heard before the next one.
    EXPECT_FALSE(order.contains("CC") || order.endsWith('C')) << order.toStdString();
    ASSERT_EQ(heardAs.size(), 24);
    for (auto it = heardAs.constBegin(); it != heardAs.constEnd(); ++it)
        EXPECT_EQ(it.value(), marks(it.key())) << it.key();
    EXPECT_EQ(Count(b, "SELECT count(*) FROM logbook WHERE doub = 'double'"), 4);
    EXPECT_EQ(b.Score().TotalPoints().score, a.Score().TotalPoints().score);
    EXPECT_EQ(b.Score().Rebuild(), 0);
}

} // namespace

namespace {

// What a partner (or a host in its name) sends is checked as the entry line and the import
// check what they take: a malformed record is refused, counted and nothing of it is stored.
TEST_F(FakeLan, AMalformedRecordIsRefusedAndNothingOfItIsStored) {
    LanStation &a = Add("A");
    LanStation &b = Add("B");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "5"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000));
    const QStringList before = LogRows(b.Db());

    const auto record = [&](const QString &call, const QString &time, const QString &note) {
        QSO q;
        q.DateTime = time;
        q.Callsign = call;
        q.Band = "20m";
        q.Mode = "CW";
        q.NumRX = "1"; // a serial, as a WPX log holds one
        q.rstRX = q.rstTX = 599;
        q.trcvr = "A";
        q.note = note;
        return AddQsoRecord(q, 6);
    };
    const QString key = tarvik::logging::QsoKey(Time(1), "K1AA", "20m", "CW");
    const QString noteKey = tarvik::logging::NoteKey(Time(1), "K1AA", "20m");
    const std::vector<std::pair<int, QString>> bad = {
        {kAddQso, record(QString(20000, 'K'), Time(2), {})},
        {kAddQso, record("K2BB", "not a date", {})},
        {kAddQso, record("K2BB", Time(2), QString(60000, 'n'))},
        {kAddQso, record("12", Time(2), {})},
        {kEditQso,
         tarvik::logging::EditValue(key, {Time(1), QString(20000, 'K'), "20m", "CW", "599", "599"})},
        {kEditQso,
         tarvik::logging::EditValue(key, {"2024-13-45 99:00:00", "K1AA", "20m", "CW", "599", "599"})},
        {kAddNote, tarvik::logging::NoteValue(noteKey, QString(60000, 'n'))},
        {kDeleteQso, tarvik::logging::QsoKey("not a date", "K1AA", "20m", "CW")},
    };
    for (size_t i = 0; i < bad.size(); ++i)
        net.Inject(Ip(0), Ip(1),
                   fw::UdpGroupSocket::Encode(bad[i].first,
                                              BuildQueueMessage(qint64(900000 + i), bad[i].second, 0)));
    time.Advance(2000);
    EXPECT_EQ(LogRows(b.Db()), before);
    EXPECT_EQ(b.Link().Refused().invalid, qint64(bad.size()));
    EXPECT_TRUE(RefusedText(b.Link().Refused()).contains("malformed records"));
    EXPECT_TRUE(b.told.join('\n').contains("cannot be applied")) << b.told.join('\n').toStdString();
    EXPECT_EQ(LanMarks::RowlessCount(b.Db()), 0);
}

} // namespace
