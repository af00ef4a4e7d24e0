// A team upgrades one PC at a time, with real station programs on their own loopback
// addresses: the middle station runs the station program of an earlier release, built by the
// test from this repository's history (git archive of the release's commit, built once into
// the build tree with the build's compiler cache), and is then started on this build with the
// same log file.
#include "tests/common/EarlierStation.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/StationProc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>

namespace {

using namespace lantest;
using testsupport::BuiltStation;
using testsupport::EarlierStation;

// The releases a team may still run: before the changes' stamps, before the pairing answer's
// ranges, and the first with them (it writes a single number n bare for {n}).
const char *const kBeforeStamps = "61db34f22d2c22d147bb42aeb79d21329439515f";
const char *const kBeforeRanges = "ddb6dc37ea0b460615577f50f5daf92743157d8b";
const char *const kFirstRanges = "a022cedad7ef330c2f544ffb4f5ad598b2c6539c";
// An earlier commit of the release before stamps (its LAN code is the same).
const char *const kBeforeStampsEarlier = "fadf640230d423794fa457cf7c4c5cd390ea5788";
// The last release that gave the rows of the release before stamps LAN ids made from their call.
const char *const kCallIds = "44651a95117e1f8cd3e61493d10098c93004a9f5";

// Every earlier release the cases run, built before them (ctest runs this case first, with a
// time-out of its own, and the upgrade cases only once it passed).
TEST(EarlierStations, EveryReleaseATeamMayStillRunIsBuilt) {
    for (const char *commit : {kBeforeStamps, kBeforeRanges, kFirstRanges, kBeforeStampsEarlier, kCallIds,
                               testsupport::kPreviousRelease, testsupport::kStampedRelease}) {
        SCOPED_TRACE(commit);
        const BuiltStation earlier = EarlierStation(commit);
        if (earlier.exe.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
        EXPECT_TRUE(QFileInfo(earlier.exe).isExecutable()) << earlier.exe.toStdString();
    }
}

class UpgradeNet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(StationExe()))
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
        ASSERT_TRUE(dir.isValid());
    }
    // S1 and S3 of this build, S2 of the earlier one (or the stations named), each losing a
    // tenth of what it sends.
    void Make(const QString &earlier, const QString &key = {}, const QSet<int> &older = {1}) {
        for (int i = 0; i < 3; ++i) {
            QStringList args{"--name",    QString("S%1").arg(i + 1),
                             "--log",     dir.filePath(QString("s%1.rsd").arg(i + 1)),
                             "--port",    QString::number(port),
                             "--bind",    ips[i],
                             "--targets", ips.join(','),
                             "--loss",    loss};
            if (!key.isEmpty())
                args << "--key" << key;
            args << extra.value(i);
            const QString exe = exes.value(i, older.contains(i) ? earlier : StationExe());
            procs.push_back(std::make_unique<Proc>(prefix, args, exe));
            ASSERT_TRUE(procs.back()->Start());
        }
    }
    Proc &P(int i) { return *procs[size_t(i)]; }
    int Qsos(int i) { return P(i).StateValue("qsos"); }
    void PairAll() {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == 2; }, 20000)) << i << Diag();
        int partners[3] = {0, 0, 0};
        for (const auto &pair : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
            const int a = pair.first, b = pair.second;
            ++partners[a];
            ++partners[b];
            bool paired = false;
            for (int attempt = 0; attempt < 30 && !paired; ++attempt) { // a loss of 30 % may take some
                ASSERT_EQ(P(a).One("pair " + ips[b]), "ok");
                paired = WaitFor(
                    [&] {
                        return P(a).StateValue("partners") == partners[a] &&
                               P(b).StateValue("partners") == partners[b];
                    },
                    1000);
            }
            ASSERT_TRUE(paired) << a << " with " << b << Diag();
        }
    }
    static QString Key(int station, int n) {
        return QString("%1 K%2Q%3 20m CW").arg(Stamp(station * 100 + n)).arg(station).arg(n);
    }
    // Each station logs its QSOs K<s>Q1 to K<s>Q6; every log holds the 18.
    void LogAll() {
        for (int n = 1; n <= 6; ++n)
            for (int s = 0; s < 3; ++s)
                ASSERT_TRUE(P(s).One(QString("log %1 K%2Q%3 20m CW %3").arg(Stamp(s * 100 + n)).arg(s).arg(n))
                                .startsWith("id "));
        ASSERT_TRUE(WaitFor([&] { return Qsos(0) == 18 && Qsos(1) == 18 && Qsos(2) == 18; }, 60000))
            << Diag();
    }
    // S1 edits and deletes its own and edits one of S2's, S3 edits one of S1's and deletes one
    // of S2's, S2 edits its own.
    void Changes() {
        EXPECT_EQ(P(0).One("edit " + Key(0, 1) + " K0Q1/P"), "ok");
        EXPECT_EQ(P(0).One("delete " + Key(0, 2)), "ok");
        EXPECT_EQ(P(0).One("edit " + Key(1, 1) + " K1Q1/P"), "ok");
        ASSERT_TRUE(WaitFor([&] { return P(2).One("has " + Key(0, 2)) == "no"; }, 30000)) << Diag();
        EXPECT_EQ(P(2).One("edit " + Key(0, 3) + " K0Q3/M"), "ok");
        EXPECT_EQ(P(2).One("delete " + Key(1, 2)), "ok");
        EXPECT_EQ(P(1).One("edit " + Key(1, 3) + " K1Q3/QRP"), "ok");
    }
    QStringList Rows(int i) { return P(i).Ask("rows"); }
    int Slashed(int i) { return int(Rows(i).filter(QRegularExpression("callsign=K\\dQ\\d/")).size()); }
    bool Converged(int ms) {
        return WaitFor(
            [&] {
                for (int s = 0; s < 3; ++s)
                    if (P(s).StateValue("queued") != 0)
                        return false;
                const QStringList first = Rows(0);
                return Rows(1) == first && Rows(2) == first;
            },
            ms);
    }
    // S2 (or the station named) starts again on this build, on the same log.
    void Upgrade(int i = 1) {
        P(i).Kill();
        earlierErrors += P(i).Errors();
        const QStringList args = P(i).Args();
        procs[size_t(i)] = std::make_unique<Proc>(prefix, args, StationExe());
        ASSERT_TRUE(P(i).Start());
    }
    // What every log holds in the end: the 16 QSOs once each with every change, the same
    // score, and nobody heard of a log put back or a change dropped.
    void ExpectAlike(int rows) {
        const QStringList first = Rows(0);
        ASSERT_EQ(first.size(), rows + 1) << Diag();
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            const QStringList got = Rows(s);
            EXPECT_EQ(got, first);
            EXPECT_EQ(QSet<QString>(got.begin(), got.end()).size(), got.size());
            EXPECT_EQ(got.filter("|doub=|").size(), rows) << "no QSO is a double";
            EXPECT_EQ(P(s).StateValue("integrity"), 1);
            EXPECT_EQ(P(s).StateValue("score"), P(0).StateValue("score"));
            EXPECT_EQ(P(s).StateValue("pending"), 0);
            EXPECT_FALSE(P(s).Errors().contains("older copy")) << P(s).Errors().toStdString();
            EXPECT_FALSE(P(s).Errors().contains("dropped")) << P(s).Errors().toStdString();
        }
    }
    // The call station s holds for the QSO of the date-time; empty when it holds none.
    QString CallAt(int s, const QString &datetime) {
        const QString at = "datetime=" + QString(datetime).replace('T', ' ') + "|";
        for (const QString &r : Rows(s))
            if (r.contains(at))
                return QRegularExpression("callsign=([^|]*)").match(r).captured(1);
        return {};
    }
    std::string Diag() {
        std::string out;
        for (size_t s = 0; s < procs.size(); ++s)
            out += "\nstation " + std::to_string(s) + ": " + P(int(s)).One("state").toStdString() + "\n" +
                   P(int(s)).Errors().right(2000).toStdString();
        // The rows one station holds that another lacks.
        std::vector<QSet<QString>> rows;
        for (size_t s = 0; s < procs.size(); ++s) {
            const QStringList r = Rows(int(s));
            rows.emplace_back(r.begin(), r.end());
        }
        for (size_t s = 0; s < rows.size(); ++s)
            for (const QString &r : rows[s])
                for (size_t o = 0; o < rows.size(); ++o)
                    if (!rows[o].contains(r)) {
                        out += "\nonly at station " + std::to_string(s) + ": " + r.toStdString();
                        break;
                    }
        return out;
    }

    QTemporaryDir dir;
    const QStringList ips{"127.0.0.2", "127.0.0.3", "127.0.0.4"};
    std::vector<std::unique_ptr<Proc>> procs;
    int port = 20000 + int((getpid() + 7919) % 20000);
    QString earlierErrors;         // what S2 was told while it ran the earlier build
    QHash<int, QStringList> extra; // more arguments of a station
    QHash<int, QString> exes;      // the station program of a station, where it is none of Make's
    QStringList prefix;            // what each station program is started through
    QString loss = "0.1";          // the share of what a station sends that is lost
    void NotTakenForALogPutBack(const char *commit);
    void OneQsoUnderTheIdsOfEveryBuild(const char *commit);
    void TeamUpgradedOneAtATime(const char *middle, unsigned seed);
};

// S2's log, made by this build (whose trigger notes another program's changes), runs an earlier
// release for a while (each keeps the trigger, knowing nothing of what it notes): S1 edits one of
// S2's QSOs, which S2 applies, and S2 edits one of its own. Back on this build, S2 sends neither
// again as its own edit: the changes keep the stamps of the stations that made them, and every log
// ends alike.
TEST_F(UpgradeNet, WhatAnEarlierReleaseChangedIsNoOtherProgramsChangeOnceThisBuildRunsAgain) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
    for (const char *commit : {testsupport::kPreviousRelease, testsupport::kStampedRelease}) {
        SCOPED_TRACE(commit);
        const BuiltStation earlier = EarlierStation(commit);
        if (earlier.exe.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
        procs.clear();
        for (const char *f : {"s1.rsd", "s2.rsd", "s3.rsd"})
            QFile::remove(dir.filePath(f));
        Make(earlier.exe, {}, {});
        PairAll();
        LogAll();
        ASSERT_TRUE(Converged(60000)) << Diag();
        P(1).Kill();
        const QStringList args = P(1).Args();
        procs[1] = std::make_unique<Proc>(prefix, args, earlier.exe);
        ASSERT_TRUE(P(1).Start());
        EXPECT_EQ(P(0).One("edit " + Key(1, 4) + " K1Q4/P"), "ok");
        ASSERT_TRUE(
            WaitFor([&] { return P(1).One("has " + Key(1, 4).replace("K1Q4 ", "K1Q4/P ")) == "yes"; }, 60000))
            << Diag();
        EXPECT_EQ(P(1).One("edit " + Key(1, 5) + " K1Q5/M"), "ok");
        ASSERT_TRUE(Converged(60000)) << Diag();
        Upgrade(1);
        QThread::msleep(3000); // a few of S2's ticks
        ASSERT_TRUE(Converged(60000)) << Diag();
        ExpectAlike(18);
        for (const auto &[call, by] : {std::pair{"K1Q4/P", "S1"}, std::pair{"K1Q5/M", "S2"}}) {
            QString station;
            testsupport::Sqlite3(dir.filePath("s3.rsd"),
                                 QString("SELECT station FROM lanqso WHERE row = (SELECT id FROM logbook "
                                         "WHERE callsign = '%1');")
                                     .arg(call),
                                 &station);
            EXPECT_EQ(station.toStdString(), by) << call;
        }
    }
}

// S1 of this build asks S2 of the release before it (whose station program says what its operator
// is asked) to sync, once, through a loss of 30 % of what each station sends, six times over: S2's operator
// is asked once each time, and each operator is asked once to send all logged QSOs (S1 asks S2 no more once
// S2 holds S1's log as its partner).
TEST_F(UpgradeNet, AnEarlierReleaseAskedToSyncThroughLossAsksItsOperatorOnce) {
    loss = "0.3";
    const BuiltStation earlier = EarlierStation(testsupport::kStampedRelease);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        procs.clear();
        for (const char *f : {"s1.rsd", "s2.rsd", "s3.rsd"})
            QFile::remove(dir.filePath(f));
        Make(earlier.exe);
        ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("members") == 2; }, 20000)) << Diag();
        ASSERT_EQ(P(0).One("pair " + ips[1]), "ok");
        // The request goes again only once enough answers came after it (a third of each way is
        // lost): now and then it takes minutes, which is no speed this test judges.
        ASSERT_TRUE(WaitFor(
            [&] { return P(0).StateValue("partners") == 1 && P(1).StateValue("partners") == 1; }, 300000))
            << Diag();
        // What the two were asked, as far as their programs said it (a command reads their output).
        const auto asked = [&](int s, const char *text) {
            P(s).One("state");
            return int(P(s).Errors().count(text));
        };
        const char *const wants = "wants to sync with your log";
        const char *const sendAll = "asked: Send all logged QSOs?";
        ASSERT_TRUE(WaitFor(
            [&] { return asked(1, wants) > 0 && asked(0, sendAll) > 0 && asked(1, sendAll) > 0; }, 30000))
            << Diag();
        QThread::msleep(4000); // what may still be on its way
        EXPECT_EQ(asked(1, wants), 1) << P(1).Errors().toStdString();
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(asked(s, sendAll), 1) << s << P(s).Errors().toStdString();
    }
}

// S2 of the release before stamps stores every QSO; the other changes wait at S1 and S3 from
// its first refusal on, and they say why. Started on this build, S2 gets them, every log ends with the 16
// QSOs once, and S2's edit of one of S1's QSOs reaches everybody. The team has a LAN key.
TEST_F(UpgradeNet, TheReleaseBeforeStampsGetsWhatWaitedOnceItRunsThisBuild) {
    const BuiltStation earlier = EarlierStation(kBeforeStamps);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    Make(earlier.exe, "team key 79");
    PairAll();
    LogAll();
    Changes();
    ASSERT_TRUE(WaitFor([&] { return Slashed(0) == 4 && Rows(0) == Rows(2); }, 60000)) << Diag();
    EXPECT_EQ(Qsos(1), 18);
    EXPECT_EQ(Slashed(1), 1); // its own edit only
    for (int s : {0, 2}) {
        // Its refusal may need a while through the loss (a command lets the station say it).
        EXPECT_TRUE(WaitFor(
            [&] {
                P(s).One("state");
                return P(s).Errors().contains("The station 'S2' at 127.0.0.3 runs an older version");
            },
            30000))
            << s << Diag();
        EXPECT_GT(P(s).StateValue("queued"), 0);
    }
    // It refused one change of each partner (saying what its build says), and got no more.
    EXPECT_LE(P(1).Errors().count("cannot be applied"), 2) << P(1).Errors().toStdString();

    Upgrade();
    ASSERT_TRUE(Converged(120000)) << Diag();
    ExpectAlike(16);
    EXPECT_EQ(Slashed(1), 4);
    EXPECT_TRUE(P(1).Errors().contains("This log was synced by an older version of the logger"))
        << P(1).Errors().toStdString();
    EXPECT_TRUE(P(0).Errors().contains("The station 'S2' runs this version of the logger now"))
        << P(0).Errors().toStdString();

    EXPECT_EQ(P(1).One("edit " + Key(0, 4) + " K0Q4/AM"), "ok");
    ASSERT_TRUE(Converged(60000)) << Diag();
    ExpectAlike(16);
    EXPECT_EQ(Slashed(0), 5);
}

// S2 of the release before the pairing answer's ranges, or of the first with them, takes
// everything; neither its answers nor, once it runs this build, what its log kept make anybody's
// log look put back.
void UpgradeNet::NotTakenForALogPutBack(const char *commit) {
    const BuiltStation earlier = EarlierStation(commit);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    Make(earlier.exe);
    PairAll();
    LogAll();
    Changes();
    ASSERT_TRUE(Converged(60000)) << Diag();
    P(0).Kill(); // S1's log is checked again when it comes back
    ASSERT_TRUE(P(0).Start());
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("partners") == 2; }, 30000)) << Diag();
    ASSERT_TRUE(Converged(60000)) << Diag();
    ExpectAlike(16);

    Upgrade();
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("partners") == 2; }, 30000)) << Diag();
    QThread::msleep(3000); // the pairing checks of the start
    ASSERT_TRUE(Converged(60000)) << Diag();
    ExpectAlike(16);
    EXPECT_FALSE(earlierErrors.contains("older copy")) << earlierErrors.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(P(i).Errors().contains("older copy")) << i << ": " << P(i).Errors().toStdString();
}

TEST_F(UpgradeNet, TheReleaseBeforeRangesIsNotTakenForALogPutBack) {
    NotTakenForALogPutBack(kBeforeRanges);
}

TEST_F(UpgradeNet, TheFirstReleaseWithRangesIsNotTakenForALogPutBack) {
    NotTakenForALogPutBack(kFirstRanges);
}

// S1 runs the release before stamps, S2 a release that gave the rows of that release LAN ids made
// from their call, S3 this build. S1 logs four QSOs, the last two in the same second on one band
// and mode: every log holds the four. S1 edits the first (S2 and S3 each stamp the edit), then runs
// this build; its operator edits the first QSO again, deletes the second and edits the third twice;
// then S2 runs this build too, and S1's operator edits the fourth. Every log ends with each QSO
// once, as S1 left it, and nobody hears of a clash: only S1 changed its QSOs.
void UpgradeNet::OneQsoUnderTheIdsOfEveryBuild(const char *commit) {
    const BuiltStation beforeStamps = EarlierStation(kBeforeStamps), callIds = EarlierStation(commit);
    for (const BuiltStation *b : {&beforeStamps, &callIds})
        if (b->exe.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(b->problem.toStdString());
    exes[1] = callIds.exe;
    Make(beforeStamps.exe, {}, {0});
    PairAll();
    const auto key = [](int n, const QString &call) {
        return QString("%1 %2 20m CW").arg(Stamp(std::min(n, 3)), call);
    };
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(
            P(0).One(QString("log %1 %2").arg(key(n, QString("K0Q%1").arg(n))).arg(n)).startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return Qsos(0) == 4 && Qsos(1) == 4 && Qsos(2) == 4; }, 60000)) << Diag();
    EXPECT_EQ(P(0).One("edit " + key(1, "K0Q1") + " K0Q1/P"), "ok");
    ASSERT_TRUE(
        WaitFor([&] { return CallAt(1, Stamp(1)) == "K0Q1/P" && CallAt(2, Stamp(1)) == "K0Q1/P"; }, 60000))
        << Diag();

    Upgrade(0);
    ASSERT_TRUE(WaitFor([&] { return P(0).StateValue("partners") == 2; }, 30000)) << Diag();
    EXPECT_EQ(P(0).One("edit " + key(1, "K0Q1/P") + " K0Q1/E"), "ok");
    EXPECT_EQ(P(0).One("delete " + key(2, "K0Q2")), "ok");
    EXPECT_EQ(P(0).One("edit " + key(3, "K0Q3") + " K0Q3/A"), "ok");
    EXPECT_EQ(P(0).One("edit " + key(3, "K0Q3/A") + " K0Q3/B"), "ok");
    ASSERT_TRUE(WaitFor([&] { return Rows(2) == Rows(0); }, 60000)) << Diag();
    Upgrade(1);
    ASSERT_TRUE(WaitFor([&] { return P(1).StateValue("partners") == 2; }, 30000)) << Diag();
    EXPECT_EQ(P(0).One("edit " + key(4, "K0Q4") + " K0Q4/E"), "ok");
    ASSERT_TRUE(Converged(120000)) << Diag();
    ExpectAlike(3);
    for (const char *call : {"K0Q1/E", "K0Q3/B", "K0Q4/E"})
        EXPECT_EQ(Rows(0).filter(QString("callsign=%1|").arg(call)).size(), 1) << call << Diag();
    for (int s = 0; s < 3; ++s)
        EXPECT_FALSE(P(s).Errors().contains("at two stations at once"))
            << s << ": " << P(s).Errors().toStdString();
}

TEST_F(UpgradeNet, OneQsoUnderTheIdsOfTheFirstReleaseWithRangesAndOfThisBuildIsOneQso) {
    OneQsoUnderTheIdsOfEveryBuild(kFirstRanges);
}

TEST_F(UpgradeNet, OneQsoUnderTheIdsOfTheLastReleaseWithIdsFromTheCallAndOfThisBuildIsOneQso) {
    OneQsoUnderTheIdsOfEveryBuild(kCallIds);
}

// S1 and S3 of this build, S3's clock 10 minutes ahead, S2 of the first release with ranges.
// S2's log is put back from a copy taken just before its edit of its QSO to K1Q1/Z, and its
// operator edits the QSO to K1Q1/B at once: S2's clock gives the stamp of the first edit again, with
// other values, and S2 takes no change under a stamp it holds. Every log still ends alike.
TEST_F(UpgradeNet, APartnerOfTheFirstReleaseWithRangesPutBackWhileTheClockRunsAheadEndsAlike) {
    const BuiltStation earlier = EarlierStation(kFirstRanges);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    extra[2] = QStringList{"--clock-offset", "600000"};
    Make(earlier.exe);
    PairAll();
    ASSERT_TRUE(P(1).One("log " + Key(1, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(0).One("log " + Key(0, 1) + " 1").startsWith("id "));
    ASSERT_TRUE(P(2).One("log " + Key(2, 1) + " 1").startsWith("id ")); // S2's clock follows S3's
    ASSERT_TRUE(Converged(60000)) << Diag();

    // The copy is taken while S2 runs (it has no command for it), and its operator edits at once.
    const QString log = dir.filePath("s2.rsd"), copy = dir.filePath("copy.rsd");
    ASSERT_EQ(testsupport::RunToEnd("sqlite3", {log, "VACUUM INTO '" + copy + "'"}), QString());
    ASSERT_EQ(P(1).One("edit " + Key(1, 1) + " K1Q1/Z"), "ok");
    ASSERT_TRUE(WaitFor(
        [&] { return Rows(0).filter("K1Q1/Z").size() == 1 && Rows(2).filter("K1Q1/Z").size() == 1; }, 60000))
        << Diag();

    P(1).Kill();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(log + suffix);
    ASSERT_TRUE(QFile::copy(copy, log));
    const QStringList args = P(1).Args();
    procs[1] = std::make_unique<Proc>(QStringList{}, args, earlier.exe);
    ASSERT_TRUE(P(1).Start());
    ASSERT_EQ(P(1).One("edit " + Key(1, 1) + " K1Q1/B"), "ok");
    ASSERT_TRUE(Converged(120000)) << Diag();
    const QStringList first = Rows(0);
    EXPECT_EQ(first.filter("K1Q1/").size(), 1) << first.join("\n").toStdString();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Rows(s), first) << s;
        EXPECT_EQ(P(s).StateValue("integrity"), 1) << s;
        EXPECT_EQ(P(s).StateValue("pending"), 0) << s;
        EXPECT_FALSE(P(s).Errors().contains("dropped")) << s << ": " << P(s).Errors().toStdString();
    }
}

// The stations in a network namespace of their own (its loopback carries the three
// addresses), where nftables can cut a station off from the others. Needs root.
class UpgradeCut : public UpgradeNet {
protected:
    void SetUp() override {
        UpgradeNet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (const QString why = lantest::WhyNoNamespaces(); !why.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(why.toStdString());
        ns = QString("tvkup%1").arg(getpid());
        if (!testsupport::RunToEnd("ip", {"netns", "add", ns}).isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("a network namespace cannot be created here");
        made = true;
        ASSERT_EQ(In({"ip", "link", "set", "lo", "up"}), QString());
        prefix = QStringList{"ip", "netns", "exec", ns};
    }
    void TearDown() override {
        procs.clear();
        if (made)
            testsupport::RunToEnd("ip", {"netns", "delete", ns});
    }
    QString In(const QStringList &cmd) {
        return testsupport::RunToEnd("ip", QStringList{"netns", "exec", ns} + cmd);
    }
    // Station i hears nothing of the others and they nothing of it, or all hear again.
    bool Cut(int i, bool cut) {
        if (!cut)
            return In({"nft", "delete", "table", "inet", "cut"}).isEmpty();
        const QString chain = "{ type filter hook input priority 0 ; policy accept ; }";
        return In({"nft", "add", "table", "inet", "cut"}).isEmpty() &&
               In({"nft", "add", "chain", "inet", "cut", "input", chain}).isEmpty() &&
               In({"nft", "add", "rule", "inet", "cut", "input", "ip", "saddr", ips[i], "drop"}).isEmpty() &&
               In({"nft", "add", "rule", "inet", "cut", "input", "ip", "daddr", ips[i], "drop"}).isEmpty();
    }
    // What the operators heard of two changes that met names the call every log holds now, and
    // no station heard of QSOs of its own that it lacked.
    void ExpectTrueNotices(const QString &datetime) {
        const QString call = CallAt(0, datetime);
        const QRegularExpression keeps("every log keeps (\\S+) ");
        for (int s = 0; s < 3; ++s) {
            const QString told = earlierErrors + P(s).Errors();
            for (auto m = keeps.globalMatch(told); m.hasNext();)
                EXPECT_EQ(m.next().captured(1).toStdString(), call.toStdString())
                    << s << ": " << told.toStdString();
            EXPECT_FALSE(P(s).Errors().contains("that this log lacked"))
                << s << ": " << P(s).Errors().toStdString();
        }
    }
    void EditsMetWhileCutOff(qint64 s1AheadMs);

    QString ns;
    bool made = false;
};

// S2 of the release before stamps logs a QSO every log holds. S1 is cut off and its operator
// edits the QSO; a second later S2's operator edits it too, which reaches S3. S1 joins again,
// and S2 is upgraded: every log holds the QSO once under one call, and what was told names it.
void UpgradeCut::EditsMetWhileCutOff(qint64 s1AheadMs) {
    const BuiltStation earlier = EarlierStation(kBeforeStamps);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    if (s1AheadMs != 0)
        extra[0] = QStringList{"--clock-offset", QString::number(s1AheadMs)};
    Make(earlier.exe);
    PairAll();
    const QString at = Stamp(61), key = at + " DL2QQQ 20m CW";
    ASSERT_TRUE(P(1).One("log " + key + " 1").startsWith("id "));
    ASSERT_TRUE(Converged(60000)) << Diag();
    ASSERT_TRUE(Cut(0, true));
    ASSERT_EQ(P(0).One("edit " + key + " DL2YYY"), "ok");
    QThread::msleep(1000);
    ASSERT_EQ(P(1).One("edit " + key + " DL2XXX"), "ok");
    ASSERT_TRUE(WaitFor([&] { return CallAt(2, at) == "DL2XXX"; }, 30000)) << Diag();
    ASSERT_EQ(CallAt(0, at), "DL2YYY") << "S1 is cut off";
    ASSERT_TRUE(Cut(0, false));
    Upgrade();
    ASSERT_TRUE(Converged(120000)) << Diag();
    ExpectAlike(1);
    EXPECT_TRUE(CallAt(0, at) == "DL2XXX" || CallAt(0, at) == "DL2YYY") << CallAt(0, at).toStdString();
    ExpectTrueNotices(at);
    if (qEnvironmentVariableIsSet("LAN_UPGRADE_TELL"))
        std::printf("%s\n", Diag().c_str());
}

TEST_F(UpgradeCut, EditsOfAQsoOfTheReleaseBeforeStampsMadeWhileCutOffEndOnce) {
    EditsMetWhileCutOff(0);
}

TEST_F(UpgradeCut, EditsOfAQsoOfTheReleaseBeforeStampsMadeWhileCutOffEndOnceWithAClockAhead) {
    EditsMetWhileCutOff(600000);
}

// All three stations run the release before stamps (or the middle one a release that gave its rows
// ids made from their call); each logs, edits and deletes its own QSOs in a random order through a
// loss of 30 % of what it sends, and they are upgraded one at a time at random steps. Every log
// ends with each QSO once, as its station left it last. LAN_UPGRADE_SEED picks other steps.
void UpgradeNet::TeamUpgradedOneAtATime(const char *middle, unsigned seed) {
    const BuiltStation earlier = EarlierStation(kBeforeStamps), second = EarlierStation(middle);
    for (const BuiltStation *b : {&earlier, &second})
        if (b->exe.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(b->problem.toStdString());
    exes[1] = second.exe;
    if (qEnvironmentVariableIsSet("LAN_UPGRADE_SEED"))
        seed = unsigned(qEnvironmentVariableIntValue("LAN_UPGRADE_SEED"));
    SCOPED_TRACE(seed);
    std::mt19937 rnd(seed);
    loss = "0.3";
    Make(earlier.exe, {}, {0, 1, 2});
    PairAll();
    // The model: each station's QSOs with their date-time and the call they hold now.
    struct Qso {
        QString at, call;
    };
    std::vector<std::vector<Qso>> own(3);
    std::vector<int> order{0, 1, 2}, edits(3, 0);
    std::shuffle(order.begin(), order.end(), rnd);
    std::vector<int> upgradeAt{int(rnd() % 20) + 5, int(rnd() % 20) + 30, int(rnd() % 20) + 55};
    int logged = 0;
    for (int step = 0; step < 90; ++step) {
        for (size_t u = 0; u < upgradeAt.size(); ++u) {
            if (upgradeAt[u] == step) {
                ASSERT_NO_FATAL_FAILURE(Upgrade(order[u]));
            }
        }
        const int s = int(rnd() % 3);
        std::vector<Qso> &mine = own[size_t(s)];
        const unsigned what = rnd() % 10;
        if (mine.empty() || what < 5) {
            const QString at = Stamp(s * 1000 + ++logged), call = QString("K%1Q%2").arg(s).arg(logged);
            ASSERT_TRUE(P(s).One(QString("log %1 %2 20m CW 1").arg(at, call)).startsWith("id ")) << step;
            mine.push_back({at, call});
        } else {
            const size_t i = rnd() % mine.size();
            const QString key = mine[i].at + " " + mine[i].call + " 20m CW";
            if (what < 8) {
                const QString to =
                    QString("%1E%2").arg(mine[i].call.section('E', 0, 0)).arg(++edits[size_t(s)]);
                ASSERT_EQ(P(s).One("edit " + key + " " + to), "ok")
                    << step << ": " << key.toStdString() << ", held " << CallAt(s, mine[i].at).toStdString();
                mine[i].call = to;
            } else {
                ASSERT_EQ(P(s).One("delete " + key), "ok")
                    << step << ": " << key.toStdString() << ", held " << CallAt(s, mine[i].at).toStdString();
                mine.erase(mine.begin() + std::ptrdiff_t(i));
            }
        }
        QThread::msleep(rnd() % 400);
    }
    ASSERT_TRUE(Converged(180000)) << Diag();
    QStringList calls;
    for (const auto &mine : own)
        for (const Qso &q : mine)
            calls << q.call;
    ExpectAlike(int(calls.size()));
    const QStringList rows = Rows(0);
    for (const auto &mine : own)
        for (const Qso &q : mine)
            EXPECT_EQ(rows.filter("callsign=" + q.call + "|").size(), 1)
                << q.call.toStdString() << " at " << q.at.toStdString()
                << ", held: " << CallAt(0, q.at).toStdString() << " " << CallAt(1, q.at).toStdString() << " "
                << CallAt(2, q.at).toStdString();
}

TEST_F(UpgradeNet, ATeamUpgradedOneAtATimeWhileEditingItsOwnQsosEndsWithEachQsoOnce) {
    TeamUpgradedOneAtATime(kBeforeStamps, 4711);
}

TEST_F(UpgradeNet, ATeamWithAReleaseOfIdsFromTheCallUpgradedOneAtATimeEndsWithEachQsoOnce) {
    // Steps that once left a change waiting at one station for good.
    TeamUpgradedOneAtATime(kCallIds, 3);
}

// S2 runs an earlier commit of the release before stamps. Each station logs five QSOs, edits
// the first QSO of each other station (as it holds it then) and the second of its own, and
// deletes its third; S2 is upgraded. Every log ends with the 12 QSOs once, alike.
TEST_F(UpgradeCut, EditsOfEachOthersQsosMadeBeforeAnUpgradeEndOnce) {
    const BuiltStation earlier = EarlierStation(kBeforeStampsEarlier);
    if (earlier.exe.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(earlier.problem.toStdString());
    Make(earlier.exe);
    PairAll();
    const auto at = [](int s, int n) { return Stamp(s * 3600 + n * 60 + 1); };
    for (int n = 1; n <= 5; ++n)
        for (int s = 0; s < 3; ++s)
            ASSERT_TRUE(P(s).One(QString("log %1 S%2Q%3 20m CW %3").arg(at(s, n)).arg(s + 1).arg(n))
                            .startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return Qsos(0) == 15 && Qsos(1) == 15 && Qsos(2) == 15; }, 60000)) << Diag();
    // An edit that comes in between changes the call: the operator edits the QSO as it is then.
    const auto edit = [&](int s, int owner, int n, const QString &to) {
        QString answer;
        for (int attempt = 0; attempt < 5 && answer != "ok"; ++attempt) {
            const QString call = CallAt(s, at(owner, n));
            ASSERT_FALSE(call.isEmpty()) << s << Diag();
            answer = P(s).One(QString("edit %1 %2 20m CW %3").arg(at(owner, n), call, to));
        }
        ASSERT_EQ(answer, "ok");
    };
    for (int s = 0; s < 3; ++s) {
        for (int o = 0; o < 3; ++o) {
            if (o != s) {
                ASSERT_NO_FATAL_FAILURE(edit(s, o, 1, QString("S%1ED%2").arg(o + 1).arg(s + 1)));
            }
        }
        ASSERT_NO_FATAL_FAILURE(edit(s, s, 2, QString("S%1OWN").arg(s + 1)));
        ASSERT_EQ(P(s).One(QString("delete %1 S%2Q3 20m CW").arg(at(s, 3)).arg(s + 1)), "ok");
    }
    QThread::msleep(3000);
    Upgrade();
    ASSERT_TRUE(Converged(120000)) << Diag();
    ExpectAlike(12);
}

} // namespace
