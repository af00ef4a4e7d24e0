// The partial-call search and the similar calls: the runs and their order, the limits, the
// callsign database's selection by contest, typed wildcard characters, and results of older
// texts.
#include "EntryTestSupport.h"

#include "tarvik/entry/PartialSearch.h"

#include "framework/core/Thread.h"
#include "tests/common/TestSupport.h"

#include <QThread>

#include <atomic>
#include <map>
#include <random>
#include <set>

namespace {

using namespace tarvik::entry;
using entrytest::EntryTest;
using entrytest::VaultRow;

std::shared_ptr<const CallTable> LogOf(const std::vector<std::array<const char *, 3>> &qsos) {
    CallTableBuilder b;
    for (const auto &q : qsos)
        b.AddQso(q[0], q[1], q[2]);
    return b.Build();
}

std::shared_ptr<const CallTable> VaultOf(const std::vector<std::pair<const char *, unsigned>> &rows) {
    CallTableBuilder b;
    for (const auto &[call, flags] : rows)
        b.AddVaultRow(call, flags);
    return b.Build();
}

TEST(PartialRuns, RedGreenBlackInOrder) {
    const auto log = LogOf({{"DL1ABC", "20m", "CW"},
                            {"DK1ABC", "40m", "CW"},
                            {"DL1ABC", "40m", "SSB"},
                            {"K1AB", "20m", "SSB"},
                            {"dl1abd", "20m", "CW"}});
    const auto vault = VaultOf({{"DL1AB", kVaultContest},
                                {"DL1ABX", kVaultContest},
                                {"DL1ABY", kVaultDx},
                                {"K1AB", kVaultContest},
                                {"XX1ABC", kVaultContest}});
    const PartialRuns r = SearchPartial("1AB", "20m", "CW", 1, log.get(), vault.get());
    EXPECT_EQ(r.red, "DL1ABC dl1abd ");   // on 20 m CW, once each
    EXPECT_EQ(r.green, "DK1ABC K1AB ");   // the rest of the log
    EXPECT_EQ(r.black, "DL1ABX XX1ABC "); // DL1AB and K1AB are in the list; DL1ABY no contest call
    EXPECT_EQ(SearchPartial("1AB", "20m", "CW", 0, log.get(), vault.get()).black, "DL1ABY ");
}

TEST(PartialRuns, FiftyCallsPerLogQuery) {
    CallTableBuilder b;
    for (int i = 0; i < 60; ++i)
        b.AddQso(QString("DL%1ABC").arg(i, 2, 10, QChar('0')), "20m", "CW");
    const auto log = b.Build();
    const PartialRuns r = SearchPartial("ABC", "20m", "CW", 1, log.get(), nullptr);
    EXPECT_EQ(r.red.count(' '), 50);
    EXPECT_TRUE(r.red.startsWith("DL00ABC DL01ABC "));
    // The whole-log query's 50 calls are all red already: no green run.
    EXPECT_EQ(r.green, "");
}

TEST(PartialRuns, GreenLeavesOutWholeCallsOnly) {
    const auto log = LogOf({{"K1ABC", "20m", "CW"}, {"K1AB", "40m", "CW"}});
    EXPECT_EQ(SearchPartial("K1AB", "20m", "CW", 1, log.get(), nullptr).green, QString("K1AB "));
    const auto log2 = LogOf({{"DK1AB", "20m", "CW"}, {"K1AB", "40m", "CW"}});
    EXPECT_EQ(SearchPartial("K1AB", "20m", "CW", 1, log2.get(), nullptr).green, QString());
}

TEST(PartialRuns, TypedWildcardsAndQuotesAreOrdinaryCharacters) {
    const auto log = LogOf({{"DL1ABC", "20m", "CW"}, {"O'NEIL", "20m", "CW"}, {"AB%1", "20m", "CW"}});
    const auto vault = VaultOf({{"DL_1", kVaultContest}, {"DLX1", kVaultContest}});
    struct Case {
        const char *text;
        const char *all;
    } cases[] = {{"L_A", ""},   {"%", "AB%1 "},   {"_", "DL_1 "}, {"'", "O'NEIL "},
                 {"'; --", ""}, {"L_1", "DL_1 "}, {"b%", "AB%1 "}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const PartialRuns r = SearchPartial(c.text, "20m", "CW", 1, log.get(), vault.get());
        EXPECT_EQ(r.red + r.green + r.black, QString(c.all));
    }
}

TEST(SimilarCallList, OneCharacterOff) {
    const auto vault = VaultOf({{"DL2ABC", kVaultContest},
                                {"DL1ABD", kVaultContest},
                                {"DL1ABC", kVaultContest},
                                {"DL1AB", kVaultContest},
                                {"DL1ABCD", kVaultContest},
                                {"DL3ABC", kVaultDx}});
    const auto log = LogOf({{"DK1ABC", "20m", "CW"}, {"DK1ABC", "40m", "CW"}, {"DL2ABC", "20m", "CW"}});
    EXPECT_EQ(SimilarCalls("DL1ABC", 1, log.get(), vault.get()), "DK1ABC DL2ABC DL1ABD ");
    // Position by position, the callsign database first.
    EXPECT_EQ(SimilarCalls("DL1ABC", 0, log.get(), vault.get()), "DK1ABC DL3ABC DL2ABC ");
    EXPECT_EQ(SimilarCalls("", 1, log.get(), vault.get()), "");
    // A typed "_" stands for itself: DL1ABC differs from _L1ABX in two positions.
    EXPECT_EQ(SimilarCalls("_L1ABX", 1, log.get(), vault.get()), "");
    EXPECT_EQ(SimilarCalls("DL_ABC", 1, log.get(), vault.get()), "DL2ABC DL1ABC ");
}

class PartialSearchLog : public EntryTest {};

TEST_F(PartialSearchLog, FromTheLogAndTheCallsignDatabase) {
    OpenLog(1);
    Log("DL1ABC");
    Log("DK1ABC", "40m");
    entrytest::MakeVault(dir.filePath("Callvault.rsd"),
                         {{"DL1ABX", "", 0, 1}, {"DL1ABY", "JO31AB", 1, 0}, {"DL1ABZ", "JO40AB", 0, 0}});
    auto search = [&](const QString &text, int contest) {
        state.contest.ContestIdx = contest;
        return RunPartialSearch(MakePartialRequest(checks, text, "20m", "CW")).runs;
    };
    EXPECT_EQ(search("1AB", 1), (PartialRuns{"DL1ABC ", "DK1ABC ", "DL1ABX "}));
    EXPECT_EQ(search("1AB", 0).black, "DL1ABY ");
    EXPECT_EQ(search("1AB", 10).black, "DL1ABY DL1ABZ ");
    EXPECT_EQ(search("DL1ABC/P", 1).red, "DL1ABC ");
    EXPECT_EQ(search("DL/P", 1).red, "DL1ABC ");
    EXPECT_EQ(search("DL", 1), PartialRuns{}); // two characters: nothing searched
    // Without the callsign database: red and green only, no message.
    QFile::remove(dir.filePath("Callvault.rsd"));
    EXPECT_EQ(search("1AB", 1), (PartialRuns{"DL1ABC ", "DK1ABC ", ""}));
}

TEST_F(PartialSearchLog, TheWorkerReadsTheLogOnItsOwnConnection) {
    OpenLog(1);
    Log("DL1ABC");
    checks.LogChanged(); // no calls in memory: the worker reads them
    PartialRequest req = MakePartialRequest(checks, "1AB", "20m", "CW");
    ASSERT_FALSE(req.logCalls);
    fw::Thread job;
    PartialSearch search;
    std::optional<PartialResult> got;
    search.Start(job, req, [&](const PartialResult &r) { got = r; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->runs.red, "DL1ABC ");
    ASSERT_TRUE(got->loadedLog);
    checks.AdoptLogCalls(got->loadedLog, got->logGeneration);
    EXPECT_EQ(checks.LogCallsInMemory(), got->loadedLog);
    // A QSO logged meanwhile makes a table read for an older generation useless.
    checks.LogChanged();
    checks.AdoptLogCalls(got->loadedLog, got->logGeneration);
    EXPECT_FALSE(checks.LogCallsInMemory());
}

// The log's calls read on a worker while QSOs are logged, edited and deleted on the main
// connection (before its first piece, among its pieces, after its last, before the table is
// taken): once taken, the calls in memory are those a fresh read of the final log gives, every
// call with every band and mode and the QSO count.
TEST_F(PartialSearchLog, ChangesDuringTheReadEndAsAFreshReadOfTheLog) {
    const QStringList calls{"DL1ABC", "DK1ABC", "DL2ABC", "K1AB", "F5XYZ", "G4ABC", "OH2XX", "dl1abd", ""};
    const QStringList bands{"20m", "40m", "80m"}, modes{"CW", "SSB"};
    int whileRead = 0; // changes made while the worker was reading
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
        OpenLog(1);
        fw::Database &db = *DBModul::DBase;
        int id = 0;
        struct Qso {
            QString call, band, mode;
        };
        const auto insert = [&] {
            const Qso q{calls[pick(int(calls.size()))], bands[pick(3)], modes[pick(2)]};
            EXPECT_TRUE(
                db.SQLExecute("INSERT INTO logbook (id, datetime, callsign, band, mode) VALUES (?, "
                              "'2024-03-16 10:00:00', ?, ?, ?)",
                              {++id, q.call.isEmpty() ? fw::SqlValue(fw::SqlNull{}) : fw::SqlValue(q.call),
                               q.band, q.mode}));
            return q;
        };
        db.BeginTransaction();
        const int n = 500 + pick(4000);
        for (int i = 0; i < n; ++i)
            insert();
        db.Commit();
        checks.LogChanged(); // nothing in memory
        const quint64 generation = checks.LogGeneration();
        fw::Thread job;
        job.DatabasePath = DBModul::DBfile.Path();
        std::shared_ptr<const CallTable> read;
        std::atomic<bool> done{false};
        job.Body = [&](fw::Thread &th) {
            read = ReadTablesAhead(&th.DB(), nullptr, {});
            done = true;
        };
        job.Run();
        // One change as the log's events tell it.
        const auto change = [&] {
            const int row = 1 + pick(id);
            fw::RecordSet was = db.SQLSelect("SELECT callsign FROM logbook WHERE id = ?", {row});
            const bool exists = was.IsValid() && !was.AtEOF();
            const QString before = exists ? was.Field(0).StringValue() : QString();
            switch (exists ? pick(3) : 0) {
            case 0: {
                const Qso q = insert();
                checks.QsoLogged(q.call, q.band, q.mode);
                break;
            }
            case 1: {
                const QString call = calls[pick(int(calls.size()))];
                ASSERT_TRUE(db.SQLExecute("UPDATE logbook SET callsign = ?, band = ? WHERE id = ?",
                                          {call, bands[pick(3)], row}));
                checks.CallsChanged({before, call});
                break;
            }
            default:
                ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?", {row}));
                checks.CallsChanged({before});
            }
        };
        for (int k = pick(3); k > 0; --k)
            change();
        while (!done) {
            change();
            ++whileRead;
            QThread::usleep(unsigned(pick(2000)));
        }
        job.Wait();
        for (int k = pick(3); k > 0; --k)
            change();
        ASSERT_TRUE(read);
        ASSERT_TRUE(checks.AdoptLogCalls(read, generation));
        const std::shared_ptr<const CallTable> got = checks.LogCallsInMemory();

        // What the log holds, as SQLite reads it whole.
        std::map<QString, std::set<std::pair<QString, QString>>> model;
        qint64 rows = 0;
        for (fw::RecordSet rs = db.SQLSelect("SELECT callsign, band, mode FROM logbook"); !rs.AtEOF();
             rs.MoveNext(), ++rows)
            model[rs.Field(0).StringValue()].insert({rs.Field(1).StringValue(), rs.Field(2).StringValue()});
        ASSERT_EQ(got->Size(), int(model.size()));
        EXPECT_EQ(got->Rows(), rows);
        for (const auto &[call, worked] : model) {
            SCOPED_TRACE(call.toStdString());
            const int i = got->Find(call);
            ASSERT_GE(i, 0);
            for (const QString &band : bands)
                for (const QString &mode : modes)
                    EXPECT_EQ(got->Worked(i, band, mode), worked.count({band, mode}) > 0);
        }
        // Many rows changed at once: a table read before is not taken.
        checks.LogChanged();
        EXPECT_FALSE(checks.AdoptLogCalls(read, generation));
    }
    EXPECT_GT(whileRead, 30);
}

// A logged QSO joins the calls in memory in place; a table a search still holds stays as
// the search took it, and the log's calls go on in a copy.
TEST_F(PartialSearchLog, LoggedQsosJoinTheCallsInMemory) {
    OpenLog(1);
    Log("DL1ABC");
    const std::shared_ptr<const tarvik::entry::CallTable> first = checks.LogCalls();
    ASSERT_TRUE(first);
    const tarvik::entry::CallTable *table = first.get();
    const auto redFor = [&](const tarvik::entry::CallTable *log) {
        return SearchPartial("1AB", "40m", "CW", 1, log, nullptr).red;
    };
    checks.QsoLogged("DL1ABD", "40m", "CW"); // a search holds the table: a copy takes it
    EXPECT_EQ(redFor(first.get()), "");
    EXPECT_NE(checks.LogCallsInMemory().get(), table);
    EXPECT_EQ(redFor(checks.LogCallsInMemory().get()), "DL1ABD ");

    const tarvik::entry::CallTable *copy = checks.LogCallsInMemory().get();
    checks.QsoLogged("DL1ABE", "40m", "CW"); // nobody else holds it now: in place
    EXPECT_EQ(checks.LogCallsInMemory().get(), copy);
    EXPECT_EQ(redFor(copy), "DL1ABD DL1ABE ");
    EXPECT_EQ(copy->Rows(), 3);
}

// With the log's calls and the callsign database in memory the search is done at once and
// finds what the worker finds; while either must be read first it is the worker's.
TEST_F(PartialSearchLog, SearchedAtOnceWhenTheCallsAreInMemory) {
    OpenLog(1);
    Log("DL1ABC");
    Log("DK1ABC", "40m");
    const QString vaultPath = dir.filePath("Callvault.rsd");
    entrytest::MakeVault(vaultPath, {{"DL1ABX", "", 0, 1}});
    PartialSearch search;
    const auto now = [&](const QString &text) {
        return search.SearchNow(MakePartialRequest(checks, text, "20m", "CW"));
    };
    checks.LogChanged();
    EXPECT_FALSE(now("1AB")) << "the log's calls are not in memory";
    ASSERT_TRUE(checks.LogCalls());
    EXPECT_FALSE(now("1AB")) << "the callsign database is not in memory";
    ASSERT_TRUE(checks.Vault()->Calls());
    std::optional<PartialResult> got = now("1AB");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->runs, (PartialRuns{"DL1ABC ", "DK1ABC ", "DL1ABX "}));
    EXPECT_EQ(got->runs, RunPartialSearch(MakePartialRequest(checks, "1AB", "20m", "CW")).runs);
    EXPECT_EQ(got->text, "1AB");
    EXPECT_TRUE(search.IsCurrent(got->serial));

    // A search under way on the worker is stale once a search was done at once.
    checks.LogChanged();
    fw::Thread job;
    std::vector<PartialResult> delivered;
    const quint64 onWorker = search.Start(job, MakePartialRequest(checks, "DL1", "20m", "CW"),
                                          [&](const PartialResult &r) { delivered.push_back(r); });
    got = now("DL"); // nothing searched for two characters: at once, whatever is in memory
    ASSERT_TRUE(got);
    EXPECT_EQ(got->runs, PartialRuns{});
    EXPECT_FALSE(search.IsCurrent(onWorker));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !delivered.empty(); }));

    // A callsign database changed on disk is read again first; one that is gone gives none.
    ASSERT_TRUE(checks.LogCalls());
    ASSERT_TRUE(QFile::remove(vaultPath));
    entrytest::MakeVault(vaultPath, {{"DL1ABX", "", 0, 1}, {"DL1ABY", "", 0, 1}});
    EXPECT_FALSE(now("1AB"));
    ASSERT_TRUE(checks.Vault()->Calls());
    got = now("1AB");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->runs.black, "DL1ABX DL1ABY ");
    ASSERT_TRUE(QFile::remove(vaultPath));
    got = now("1AB");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->runs, (PartialRuns{"DL1ABC ", "DK1ABC ", ""}));

    // One that cannot be read is read once; it gives none then, at once, until it changes.
    {
        QFile garbage(vaultPath);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(now("1AB")) << "a new file is read first";
    EXPECT_FALSE(checks.Vault()->Calls());
    got = now("1AB");
    ASSERT_TRUE(got) << "a file that could not be read is not read again as it is";
    EXPECT_EQ(got->runs, (PartialRuns{"DL1ABC ", "DK1ABC ", ""}));
    ASSERT_TRUE(QFile::remove(vaultPath));
    entrytest::MakeVault(vaultPath, {{"DL1ABX", "", 0, 1}});
    EXPECT_FALSE(now("1AB")) << "the file made anew is read again";
}

TEST_F(PartialSearchLog, OnlyTheNewestSearchIsCurrent) {
    OpenLog(1);
    Log("DL1ABC");
    Log("DL2XYZ");
    fw::Thread job;
    PartialSearch search;
    std::vector<PartialResult> got;
    const quint64 first = search.Start(job, MakePartialRequest(checks, "DL1", "20m", "CW"),
                                       [&](const PartialResult &r) { got.push_back(r); });
    const quint64 second = search.Start(job, MakePartialRequest(checks, "DL2", "20m", "CW"),
                                        [&](const PartialResult &r) { got.push_back(r); });
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return std::any_of(got.begin(), got.end(),
                           [&](const PartialResult &r) { return r.serial == second; });
    }));
    EXPECT_FALSE(search.IsCurrent(first));
    EXPECT_TRUE(search.IsCurrent(second));
    for (const PartialResult &r : got)
        EXPECT_EQ(search.IsCurrent(r.serial), r.text == "DL2") << r.text.toStdString();
    search.Invalidate();
    EXPECT_FALSE(search.IsCurrent(second));
}

} // namespace
