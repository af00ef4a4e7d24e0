// Teams in the shapes multi-ops pair them (a chain, a station paired through one partner): a
// change a station takes goes on to its other partners at once, so that every station has a QSO
// within seconds of its Return; a change a partner refuses holds back neither the digests nor
// any other entry, is told once and is not sent again and again; the station program stores no
// QSO its partners would refuse.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/SyncQueries.h"

#include <QtEndian>

namespace teamshapestest {

using namespace lantest;

class TeamShapes : public FakeLan {
protected:
    // Stations S1..Sn; pairs: the pairs of their indexes.
    // offsets: the stations' wall clocks against the others' (none: the system's clock).
    void Team(int n, const std::vector<std::pair<int, int>> &pairs, const std::vector<qint64> &offsets = {}) {
        for (int i = 0; i < n; ++i) {
            LanLink::Settings settings;
            if (!offsets.empty())
                settings.wallClock = [this, offset = offsets[size_t(i)]] {
                    return qint64(1710583200000) + time.Now() + offset;
                };
            Add(QString("S%1").arg(i + 1), 6, settings);
        }
        for (const auto &[a, b] : pairs)
            ASSERT_TRUE(Pair(a, b)) << a << " with " << b;
        ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 30000)) << Dump().toStdString();
        time.Advance(3000); // the pairing checks after the pairings are answered
    }
    int Has(int s, const QString &call) {
        return int(
            At(s).Db().SQLScalar("SELECT count(*) FROM logbook WHERE callsign = ?1", {call}).IntegerValue());
    }
    QString Calls(int s) {
        return At(s)
            .Db()
            .SQLScalar("SELECT group_concat(id || ':' || callsign, ' ') FROM logbook")
            .StringValue();
    }
    int Told(int s, const QString &text) { return int(At(s).told.filter(text).size()); }
    // The station's entries its partners refused (they wait).
    int Waiting(int s) {
        int n = 0;
        for (const PartnerInfo &p : At(s).Link().Partners())
            n += p.refused;
        return n;
    }
    QString AllTold() {
        QString out;
        for (size_t i = 0; i < nodes.size(); ++i)
            out += QString("\nS%1: ").arg(i + 1) + At(int(i)).told.join("\n    ");
        return out;
    }
    // Another program (sqlite3) writes the log of station s.
    void Outside(int s, const QString &sql) { testsupport::Sqlite3(At(s).Db().DatabaseFile, sql); }
    // Logged at station `at`, it is at every station within ms.
    ::testing::AssertionResult Crosses(int at, const QString &call, int second, qint64 ms) {
        if (At(at).LogQso(call, Time(second), "20m", "CW", "1") <= 0)
            return ::testing::AssertionFailure() << call.toStdString() << " not logged";
        const qint64 start = time.Now();
        const bool everywhere = time.RunUntil(
            [&] {
                for (size_t s = 0; s < nodes.size(); ++s)
                    if (Has(int(s), call) != 1)
                        return false;
                return true;
            },
            ms);
        if (!everywhere)
            return ::testing::AssertionFailure() << call.toStdString() << " not at every station in " << ms
                                                 << " ms" << AllTold().toStdString();
        return ::testing::AssertionSuccess() << time.Now() - start;
    }
};

// Chains and a station paired through one partner, lossless and at 20 % loss on every link: each
// QSO of either end is at every station within its bound after its Return, not by the digests
// (they compare a part that differs twice, at most once in 20 s).
TEST_F(TeamShapes, AQsoGoesOnThroughEveryPartnerWithinSeconds) {
    const struct {
        const char *shape;
        int stations;
        std::vector<std::pair<int, int>> pairs;
        double loss;
        qint64 boundMs;
    } cases[] = {
        {"chain of 3", 3, {{0, 1}, {1, 2}}, 0, 2000},
        {"chain of 4", 4, {{0, 1}, {1, 2}, {2, 3}}, 0, 2000},
        {"star, the late one paired with one partner", 4, {{0, 1}, {0, 2}, {1, 2}, {3, 1}}, 0, 2000},
        {"chain of 3 at 20 % loss", 3, {{0, 1}, {1, 2}}, 0.2, 15000},
        {"chain of 4 at 20 % loss", 4, {{0, 1}, {1, 2}, {2, 3}}, 0.2, 20000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        net.rates = {};
        ASSERT_NO_FATAL_FAILURE(Team(c.stations, c.pairs));
        net.rates.loss = c.loss;
        const int far = c.stations - 1;
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Crosses(0, QString("K1A%1").arg(QChar('A' + i)), 10 * i + 1, c.boundMs));
            EXPECT_TRUE(Crosses(far, QString("K2B%1").arg(QChar('A' + i)), 10 * i + 2, c.boundMs));
        }
        net.rates.loss = 0;
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
        for (size_t s = 0; s < nodes.size(); ++s)
            EXPECT_EQ(LogRows(At(int(s)).Db()).size(), 10u) << "no twins at S" << s + 1;
        time.Advance(10000);
    }
}

// Another program writes a band no partner takes into a row of S2, the middle of a chain: S2
// sends it as its edit and both partners refuse it. It is told once, goes again less and less
// often, and holds back nothing: QSOs of both ends still cross, and a deletion another program
// makes at S1 is given back by S2's digest.
TEST_F(TeamShapes, ARefusedChangeHoldsBackNeitherTheDigestsNorOtherEntries) {
    ASSERT_NO_FATAL_FAILURE(Team(3, {{0, 1}, {1, 2}}));
    ASSERT_TRUE(Crosses(0, "K1AA", 1, 2000));
    ASSERT_TRUE(Crosses(0, "K1AB", 2, 2000));
    ASSERT_TRUE(Crosses(2, "K3AC", 3, 2000));
    int refusedSent = 0;
    net.Tap = [&](const QString &from, const QString &, const QByteArray &bytes) {
        if (from == Ip(1) && bytes.size() > 8 && qFromBigEndian<qint32>(bytes.constData() + 4) == kEditQso &&
            bytes.contains("7m"))
            ++refusedSent;
    };
    Outside(1, "UPDATE logbook SET band = '7m' WHERE callsign = 'K1AA'");
    ASSERT_TRUE(time.RunUntil([&] { return Told(1, "does not take EditQSO") == 2; }, 10000))
        << AllTold().toStdString();
    EXPECT_EQ(Told(1, "that station cannot apply it"), 2) << AllTold().toStdString();

    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Crosses(0, QString("K1C%1").arg(QChar('A' + i)), 10 + i, 2000));
        EXPECT_TRUE(Crosses(2, QString("K3C%1").arg(QChar('A' + i)), 30 + i, 2000));
    }
    // Removed at S1 by another program: S2 holds it and gives it back.
    Outside(0, "DELETE FROM logbook WHERE callsign = 'K1AB'");
    ASSERT_TRUE(time.RunUntil([&] { return Has(0, "K1AB") == 1; }, 120000)) << Dump().toStdString();

    time.Advance(10 * 60 * 1000);
    EXPECT_EQ(Told(1, "does not take EditQSO"), 2) << "told once per partner" << AllTold().toStdString();
    EXPECT_LE(refusedSent, 2 * 12) << "sent again less and less often";
    EXPECT_EQ(Has(0, "K1AA"), 1);
    EXPECT_EQ(Has(2, "K1AA"), 1);
    EXPECT_EQ(At(0).Db().SQLScalar("SELECT band FROM logbook WHERE callsign = 'K1AA'").StringValue(), "20m");
}

// The station program's own log and edit refuse what its partners would refuse, with the rule
// they judge by: nothing of it is stored or queued, and the operator hears why.
TEST_F(TeamShapes, TheStationStoresNoCallItsPartnersRefuse) {
    ASSERT_NO_FATAL_FAILURE(Team(2, {{0, 1}}));
    ASSERT_TRUE(Crosses(0, "DL1ABC", 1, 2000));
    const std::int64_t id =
        At(0).Db().SQLScalar("SELECT id FROM logbook WHERE callsign = 'DL1ABC'").IntegerValue();
    for (const char *call :
         {"D", "DL", "TEST", "DL1A?", "1234", "DL1ABC/", "/DL1ABC", "DL1ABCDEFGHIJKLMNOP"}) {
        SCOPED_TRACE(call);
        const int told = int(At(0).told.size());
        EXPECT_EQ(At(0).LogQso(call, Time(2), "20m", "CW", "1"), -1);
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        EXPECT_FALSE(At(0).EditQso(id, r));
        EXPECT_EQ(int(At(0).told.size()), told + 2) << AllTold().toStdString();
        EXPECT_EQ(At(0).Queued(), 0);
    }
    EXPECT_GT(At(0).LogQso("K1ABC", Time(3), "20m", "CW", "1"), 0);
    fw::DatabaseRecord r;
    r.Column("callsign", "DL1ABD");
    EXPECT_TRUE(At(0).EditQso(id, r));
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 10000)) << Dump().toStdString();
    EXPECT_EQ(Has(1, "DL1ABD"), 1);
    EXPECT_EQ(Told(1, "cannot be applied"), 0) << AllTold().toStdString();
}

// What another program writes into a row reaches the partner as this station's edit, whatever SQL
// wrote it: an UPDATE, an INSERT OR REPLACE of the row (same id), a deletion and an insert of it;
// a call it writes in small letters goes as the log keeps calls (capitals). Nobody hears of a log
// put back from a copy.
struct OutsideWrite {
    const char *name, *sql, *call; // the SQL's ?id is the row's id
};

class OtherPrograms : public TeamShapes {
protected:
    void Writes(const std::vector<OutsideWrite> &cases) {
        ASSERT_NO_FATAL_FAILURE(Team(2, {{0, 1}}));
        int second = 1;
        for (const OutsideWrite &c : cases) {
            SCOPED_TRACE(c.name);
            const QString call = QString("K1O%1").arg(QChar('A' + second));
            ASSERT_TRUE(Crosses(0, call, second++, 2000));
            const qint64 id =
                At(0).Db().SQLScalar("SELECT id FROM logbook WHERE callsign = ?1", {call}).IntegerValue();
            At(0).told.clear();
            At(1).told.clear();
            Outside(0, QString(c.sql).replace("?id", QString::number(id)));
            EXPECT_TRUE(time.RunUntil([&] { return Has(1, c.call) == 1 && Has(1, call) == 0; }, 20000))
                << Dump().toStdString() << AllTold().toStdString() << Calls(0).toStdString() << " / "
                << Calls(1).toStdString();
            EXPECT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000))
                << Dump().toStdString();
            for (int s = 0; s < 2; ++s)
                EXPECT_TRUE(At(s).told.filter("put back").isEmpty()) << AllTold().toStdString();
        }
    }
};

TEST_F(OtherPrograms, AnUpdateOfARowReachesThePartnerAsAnEdit) {
    Writes({{"update", "UPDATE logbook SET callsign = 'K9NEW' WHERE id = ?id", "K9NEW"}});
}

TEST_F(OtherPrograms, AReplaceAReinsertAndACallInSmallLettersReachThePartnerAsEdits) {
    Writes(
        {{"insert or replace",
          "INSERT OR REPLACE INTO logbook (id, datetime, callsign, band, mode, rsttx, numtx, rstrx, numrx, "
          "dxcc, cq, cnt, trcvr, op, note) SELECT id, datetime, 'K9REP', band, mode, rsttx, numtx, rstrx, "
          "numrx, dxcc, cq, cnt, trcvr, op, note FROM logbook WHERE id = ?id",
          "K9REP"},
         {"delete and insert",
          "CREATE TEMP TABLE keep AS SELECT * FROM logbook WHERE id = ?id; DELETE FROM logbook WHERE id = "
          "?id; UPDATE keep SET callsign = 'K9DEL'; INSERT INTO logbook SELECT * FROM keep",
          "K9DEL"},
         {"small letters", "UPDATE logbook SET callsign = 'k9low' WHERE id = ?id", "K9LOW"}});
}

} // namespace teamshapestest

namespace teamshapestest {

// A station program started on an existing log judges the team's QSOs by the log's contest, not by
// the one it was given (that one counts for a new log alone): on a DX Zaz log, given WPX (the
// default), it takes the QSOs a DX Zaz partner logs, which carry no serial; a log that names no
// contest is judged by the one given.
TEST_F(TeamShapes, AnExistingLogIsJudgedByItsOwnContestNotByTheOneGiven) {
    Add("S1", 0);
    Add("S2", 0);
    Node &n = nodes[1];
    LanStation::Config c = n.station->Cfg();
    c.contestIdx = LanStation::kWPXIdx;
    n.station.reset();
    n.transport = net.Join(n.ip);
    n.clock = time.MakeClock();
    n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
    ASSERT_TRUE(n.station->Problem().isEmpty()) << n.station->Problem().toStdString();
    n.station->Link().Init();
    EXPECT_EQ(At(1).ContestIdx(), 0);
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 30000)) << Dump().toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Crosses(0, QString("DL%1ABC").arg(i + 1), i + 1, 2000));
    EXPECT_EQ(Told(1, "cannot be applied"), 0) << AllTold().toStdString();
    EXPECT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 20000)) << Dump().toStdString();

    // A log without the row that names its contest (made before the station program wrote it).
    const QString path = dir.filePath("bare.rsd");
    {
        LanStation::Config bare;
        bare.name = "S9";
        bare.logPath = path;
        bare.contestIdx = LanStation::kWPXIdx;
        auto t = net.Join("10.0.0.9");
        auto k = time.MakeClock();
        LanStation made(bare, *t, *k);
        ASSERT_TRUE(made.Db().SQLExecute("DELETE FROM prefs"));
    }
    LanStation::Config given;
    given.name = "S9";
    given.logPath = path;
    given.contestIdx = LanStation::kWPXIdx;
    auto t = net.Join("10.0.0.9");
    auto k = time.MakeClock();
    LanStation reopened(given, *t, *k);
    EXPECT_EQ(reopened.ContestIdx(), LanStation::kWPXIdx) << reopened.Problem().toStdString();
}

} // namespace teamshapestest

namespace teamshapestest {

// The entries every station queued for its partners so far (the ids their queues gave).
qint64 EntriesQueued(LanStation &s) {
    qint64 n = 0;
    for (const QString &table : SyncQueries::SyncTables(s.Db()).value_or(QStringList()))
        n += s.Db()
                 .SQLScalar("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?1", {table})
                 .IntegerValue();
    return n;
}

// Teams of every shape: each QSO reaches every station within two seconds of its Return (lossless),
// and the stations queue no more entries for it than one for each other station (a ring of five one
// more: its two far stations each pass it to the other; at a loss, one more for what the digests
// mend): a change goes on only to a partner that cannot have it from its maker or its sender.
TEST_F(TeamShapes, AQsoCostsAnEntryForEachOtherStationInEveryShape) {
    std::vector<std::pair<int, int>> mesh;
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            mesh.push_back({a, b});
    const struct {
        const char *shape;
        int stations;
        std::vector<std::pair<int, int>> pairs;
        double most; // entries per QSO
        double loss = 0;
    } cases[] = {
        {"mesh of 6", 6, mesh, 6},
        {"ring of 4", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 4},
        // The two stations farthest from the maker each pass it on to the other.
        {"ring of 5", 5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}, 6},
        {"star of 5", 5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 4},
        {"chain of 4", 4, {{0, 1}, {1, 2}, {2, 3}}, 3},
        {"mesh of 4 and one paired with one", 5, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}, {4, 2}}, 4},
        {"mesh of 6 at 20 % loss", 6, mesh, 6, 0.2},
        {"ring of 4 at 20 % loss", 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 5, 0.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape);
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        net.rates = {};
        ASSERT_NO_FATAL_FAILURE(Team(c.stations, c.pairs));
        time.Advance(10000); // the digests went and were compared
        qint64 before = 0;
        for (size_t s = 0; s < nodes.size(); ++s)
            before += EntriesQueued(At(int(s)));
        net.rates.loss = c.loss;
        int qsos = 0;
        for (int i = 0; i < 3 * c.stations; ++i) {
            const int at = i % c.stations;
            EXPECT_TRUE(Crosses(at, QString("K%1S%2").arg(at).arg(QChar('A' + i)), 100 + i,
                                c.loss > 0 ? 20000 : 2000));
            ++qsos;
            time.Advance(1000 + 500 * (i % 5));
        }
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
        time.Advance(30000);
        qint64 after = 0;
        for (size_t s = 0; s < nodes.size(); ++s)
            after += EntriesQueued(At(int(s)));
        const double perQso = double(after - before) / qsos;
        EXPECT_LE(perQso, c.most) << AllTold().toStdString();
    }
}

} // namespace teamshapestest

namespace teamshapestest {

// A chain whose two ends both keep the name "Main" (each with its own log): each end is told of the
// clash once and of nothing else, neither takes the other's QSOs for its own (no QSO "this log
// lacked"), and the middle passes each end's QSOs on to the other within seconds.
TEST_F(TeamShapes, TwoStationsUnderOneNameAreToldTheClashOnceAndTakeNoQsoForTheirOwn) {
    const auto add = [&](const QString &name, const QString &file) {
        Node n;
        n.ip = QStringLiteral("10.0.0.%1").arg(nodes.size() + 1);
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = name;
        c.logPath = dir.filePath(file);
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
        n.station->Link().Init();
        nodes.push_back(std::move(n));
    };
    add("Main", "a.rsd");
    add("B", "b.rsd");
    add("Main", "c.rsd");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Pair(2, 1));
    ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 30000)) << Dump().toStdString();
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(Crosses(0, QString("K1A%1").arg(QChar('A' + i)), 10 * i + 1, 2000));
        EXPECT_TRUE(Crosses(2, QString("K3C%1").arg(QChar('A' + i)), 10 * i + 2, 2000));
        if (i % 4 == 0) {
            EXPECT_TRUE(Crosses(1, QString("K2B%1").arg(QChar('A' + i)), 10 * i + 3, 2000));
        }
        time.Advance(700);
    }
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
    time.Advance(60000);
    for (const int s : {0, 2}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Told(s, "is already used in the network"), 1) << AllTold().toStdString();
        EXPECT_EQ(int(At(s).told.size()), 1) << "the clash is the one thing told" << AllTold().toStdString();
    }
    EXPECT_TRUE(At(1).told.isEmpty()) << AllTold().toStdString();
    for (size_t s = 0; s < nodes.size(); ++s)
        EXPECT_EQ(LogRows(At(int(s)).Db()).size(), 27u);
}

} // namespace teamshapestest

namespace teamshapestest {

// A chain S1-S2-S3 of 30 QSOs each. Another program writes into S2's log a band neither partner
// takes into 20 rows, a call without a digit into 5 and a time no clock shows into 5: S2 sends them
// as its edits and both partners refuse every one; S1 and S3 log 10 QSOs each meanwhile. S2's
// operator hears one notice per partner, with the count of the changes, and each partner's one per
// reason: not a notice per change, QSO or partner; the LAN window lists what waits.
TEST_F(TeamShapes, RefusedChangesAreToldOncePerPartnerAndCauseWithTheirCount) {
    ASSERT_NO_FATAL_FAILURE(Team(3, {{0, 1}, {1, 2}}));
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 30; ++i)
            ASSERT_GT(
                At(s).LogQso(QString("K%1A%2").arg(s + 1).arg(i), Time(100 * s + i + 1), "20m", "CW", "1"),
                0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
    for (int s = 0; s < 3; ++s)
        At(s).told.clear();
    Outside(1, "UPDATE logbook SET band = '7m' WHERE id IN (SELECT id FROM logbook ORDER BY id LIMIT 20)");
    Outside(1, "UPDATE logbook SET callsign = 'KAAA' || substr('ABCDEFGHIJ', id % 10 + 1, 1) WHERE id IN "
               "(SELECT id FROM logbook ORDER BY id LIMIT 5 OFFSET 20)");
    Outside(1, "UPDATE logbook SET datetime = '2024-03-16 25:61:00' WHERE id IN (SELECT id FROM logbook "
               "ORDER BY id LIMIT 5 OFFSET 25)");
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Crosses(0, QString("K1B%1").arg(QChar('A' + i)), 500 + i, 2000));
        EXPECT_TRUE(Crosses(2, QString("K3B%1").arg(QChar('A' + i)), 600 + i, 2000));
        time.Advance(3000);
    }
    ASSERT_TRUE(time.RunUntil([&] { return Waiting(1) >= 60 && At(1).Queued() == Waiting(1); }, 60000))
        << At(1).Queued() << " " << Waiting(1) << AllTold().toStdString();
    time.Advance(20 * 60 * 1000);
    EXPECT_EQ(At(1).Queued(), Waiting(1)) << "nothing else waits";
    EXPECT_LE(Told(1, "does not take"), 4) << AllTold().toStdString();
    EXPECT_GE(
        Told(1, "The station 'S1' does not take 30 changes of this log: that station cannot apply them"), 1)
        << AllTold().toStdString();
    EXPECT_GE(
        Told(1, "The station 'S3' does not take 30 changes of this log: that station cannot apply them"), 1)
        << AllTold().toStdString();
    EXPECT_EQ(int(At(1).told.size()), Told(1, "does not take")) << AllTold().toStdString();
    for (const int s : {0, 2}) {
        SCOPED_TRACE(s);
        EXPECT_LE(int(At(s).told.size()), 6)
            << "a notice per reason, and its growth" << AllTold().toStdString();
        EXPECT_EQ(Told(s, "cannot be applied"), int(At(s).told.size())) << AllTold().toStdString();
    }
    // The LAN window's list: every change that waits, for which station and why (a QSO the digests
    // sent again as it stands, beside the refused edit of those values, is that edit).
    const std::vector<WaitingChange> waiting = At(1).Link().WaitingChanges();
    EXPECT_EQ(waiting.size(), 60u);
    EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(),
                            [](const WaitingChange &w) { return w.station == "S3"; }),
              30);
    EXPECT_TRUE(std::all_of(waiting.begin(), waiting.end(), [](const WaitingChange &w) {
        return w.what.startsWith("EditQSO") && w.why == "cannot apply it";
    }));
}

// A chain S1-S2-S3 whose S3 runs its LAN clock 25 hours behind: S1 and S2 log 27 QSOs; S2 passes
// S1's on. S2 hears once that S3 does not take them now (and again only grown after a quiet time),
// S3 once that S2 sent changes it does not take now: not a notice per QSO.
TEST_F(TeamShapes, ChangesAClockADayOffDoesNotTakeAreToldOncePerPartner) {
    ASSERT_NO_FATAL_FAILURE(Team(3, {{0, 1}, {1, 2}}, {0, 0, -25 * 3600 * qint64(1000)}));
    for (int i = 0; i < 27; ++i) {
        ASSERT_GT(At(i % 2).LogQso(QString("K%1C%2").arg(i % 2 + 1).arg(i), Time(i + 1), "20m", "CW", "1"),
                  0);
        time.Advance(1000 + 500 * (i % 3));
    }
    ASSERT_TRUE(time.RunUntil([&] { return Has(1, "K1C26") == 1 && Waiting(1) == 27; }, 60000))
        << Waiting(1) << AllTold().toStdString();
    time.Advance(20 * 60 * 1000);
    EXPECT_LE(int(At(1).told.size()), 2) << AllTold().toStdString();
    EXPECT_GE(
        Told(1, "The station 'S3' does not take 27 changes of this log now: its clock lies 25 hours behind"),
        1)
        << AllTold().toStdString();
    EXPECT_LE(int(At(2).told.size()), 2) << AllTold().toStdString();
    EXPECT_GE(Told(2, "The station 'S2' at 10.0.0.2 sent 27 changes with stamps up to 25 hours ahead"), 1)
        << AllTold().toStdString();
    EXPECT_TRUE(At(0).told.isEmpty()) << AllTold().toStdString();
}

} // namespace teamshapestest
