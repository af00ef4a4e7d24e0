// The scoring opened in the background (OpenInBackground): the log is read on a worker while the
// window goes on. Meanwhile the checks of a new QSO answer what needs no whole log (the dupe test
// exactly, from the rows of the call), and every change told then is worked in once the read is
// in, so that the file ends where a scoring that reads it anew puts it.

#include "tests/common/TestSupport.h"
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestTestSupport.h"
#include "tests/tarvik/contest/ContestTraffic.h"

#include <QFile>

#include <random>

using namespace contesttest;
using namespace tarvik;

namespace {

constexpr int kLogQsos = 1000; // four pieces of the read: changes can fall between them
constexpr int kSeeds = 12;
constexpr int kSteps = 40;

class BackgroundRead : public ScoringTest {
protected:
    static void SetUpTestSuite() {
        calls_ = new QStringList(MasterScpCalls());
        loaded_ = DXCC::LoadTables(countrytest::Resource("DXCC.rsd")).ok();
    }
    static void TearDownTestSuite() {
        DXCC::ClearTables();
        delete calls_;
        calls_ = nullptr;
    }
    void SetUp() override {
        ASSERT_GT(calls_->size(), 10000) << "MASTER.SCP not found at " << MasterScpPath().toStdString();
        ASSERT_TRUE(loaded_) << "DXCC.rsd not found in the build's resources";
    }

    // A closed log of the contest with kLogQsos QSOs of made-up traffic, logged one by one.
    QString FilledLog(const ContestContext &ctx) {
        const QString path = dir.filePath(QString("filled%1.rsd").arg(ctx.ContestIdx));
        fw::Database filled;
        EXPECT_TRUE(CreateLog(filled, path, ctx.ContestIdx));
        Scoring filler;
        EXPECT_TRUE(filler.Open(filled, ctx));
        MultiTable m{};
        Traffic traffic(ctx.ContestIdx, *calls_, 4242u + unsigned(ctx.ContestIdx), 400);
        filled.BeginTransaction();
        for (int i = 0; i < kLogQsos; ++i)
            EXPECT_GT(LogContact(filled, filler, traffic.Next(), m).id, 0);
        EXPECT_TRUE(filled.Commit());
        filler.Close();
        filled.Close();
        return path;
    }

    // The log at path opened with the scoring reading it in the background.
    void OpenCopy(const QString &path, const ContestContext &ctx, int seed) {
        const QString copy = dir.filePath(QString("seed%1-%2.rsd").arg(ctx.ContestIdx).arg(seed));
        ASSERT_TRUE(QFile::copy(path, copy));
        db.DatabaseFile = copy;
        ASSERT_TRUE(db.Connect());
        ready = 0;
        ASSERT_TRUE(scoring.OpenInBackground(db, ctx, [this] { ++ready; }));
    }

    // Whether a scoring that reads the file as it is now takes q for a dupe.
    bool DupeInFile(const QSO &q) {
        Scoring fresh;
        EXPECT_TRUE(fresh.Open(db, scoring.Context()));
        return fresh.IsDupe(q);
    }

    static QStringList *calls_;
    static bool loaded_;
    int ready = 0;
};

QStringList *BackgroundRead::calls_ = nullptr;
bool BackgroundRead::loaded_ = false;

// For five contests and many seeds: QSOs logged (their dupe test asked first), edited and
// deleted while the log is read, the read taken in at a random moment among them. The dupe
// answers given during the read are those of the file; once the read is in, ready has run once,
// and a scoring reading the file anew finds nothing to write in any row and the same score.
TEST_F(BackgroundRead, ChangesMadeWhileTheLogIsReadEndWhereAReadOfTheFilePutsThem) {
    const struct {
        const char *name;
        int contest;
    } contests[] = {{"WWDX", kWWDX}, {"IARU", kIARU}, {"WPX", kWPX}, {"ARRL DX", kARRLDXSide}, {"VHF", kVHF}};
    for (const auto &c : contests) {
        ContestContext ctx = OwnDL(c.contest);
        const QString filled = FilledLog(ctx);
        const QStringList bands =
            c.contest == kVHF ? QStringList{"2m", "70cm"} : QStringList{"80m", "20m", "15m", "160m"};
        int askedWhileReading = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            ASSERT_NO_FATAL_FAILURE(OpenCopy(filled, ctx, seed));
            EXPECT_TRUE(scoring.IsReading());
            EXPECT_FALSE(scoring.IsOpen());
            EXPECT_TRUE(scoring.TotalPoints().text.isEmpty()) << "no score before the log is read";
            std::mt19937 rng(unsigned(seed) * 7919u + unsigned(c.contest));
            int askedThisSeed = 0;
            Traffic traffic(c.contest, *calls_, unsigned(seed), 400);
            for (int step = 0; step < kSteps; ++step) {
                const unsigned op = rng() % 8;
                const long long id = 1 + static_cast<long long>(rng() % kLogQsos);
                if (op < 4) {
                    const Contact next = traffic.Next();
                    QSO typed;
                    typed.DateTime = next.time;
                    typed.Callsign = next.call.toUpper();
                    typed.Band = next.band;
                    typed.Mode = next.mode;
                    if (scoring.IsReading() && askedThisSeed++ < 6) { // each asks a fresh read of the file
                        ++askedWhileReading;
                        EXPECT_EQ(scoring.IsDupe(typed), DupeInFile(typed)) << next.call.toStdString();
                    }
                    ASSERT_GT(LogContact(db, scoring, next, multi).id, 0);
                } else if (op < 6) {
                    const LogRow before = RowOf(db, id);
                    if (before.id == 0)
                        continue;
                    ASSERT_TRUE(EditRow(db, before, step % 4, step, bands, *calls_, QString("14")));
                    scoring.Refresh(id);
                } else if (op == 6) {
                    ASSERT_TRUE(db.SQLExecute("DELETE FROM logbook WHERE id = ?1", {id}));
                    scoring.Refresh(id);
                } else {
                    testsupport::PumpUntil([] { return false; }, int(rng() % 3)); // the read may come in
                }
            }
            ASSERT_TRUE(testsupport::PumpUntil([&] { return !scoring.IsReading(); }, 20000));
            EXPECT_EQ(ready, 1);
            EXPECT_TRUE(scoring.IsOpen());
            const auto marks = ReadMarks(db);
            const ScoreLine line = scoring.TotalPoints();
            scoring.Close();
            Scoring fresh;
            ASSERT_TRUE(fresh.Open(db, ctx));
            EXPECT_EQ(fresh.TotalPoints().text, line.text);
            EXPECT_EQ(fresh.Rebuild(), 0) << "a row whose marks the rules give otherwise";
            EXPECT_EQ(ReadMarks(db), marks);
            fresh.Close();
            db.Close();
        }
        EXPECT_GT(askedWhileReading, 0);
    }
}

// What becomes of the read and of ready when the scoring is closed, opened again, rebuilt or
// read again under other rules before the read is in.
TEST_F(BackgroundRead, ReadyRunsOnceForTheOpenThatIsStillWanted) {
    const ContestContext ctx = OwnDL(kWWDX);
    const QString filled = FilledLog(ctx);
    const struct {
        const char *what;
        std::function<void()> meanwhile;
        int ready;   // times ready ran
        bool isOpen; // afterwards
    } cases[] = {
        {"nothing", [] {}, 1, true},
        {"closed", [this] { scoring.Close(); }, 0, false},
        {"opened again at once", [this] { ASSERT_TRUE(scoring.Open(db, scoring.Context())); }, 1, true},
        {"opened again in the background",
         [this] { ASSERT_TRUE(scoring.OpenInBackground(db, scoring.Context())); }, 0, true},
        {"rebuilt", [this] { EXPECT_GE(scoring.Rebuild(), 0); }, 1, true},
        {"read under another own station",
         [this] {
             ContestContext other = scoring.Context();
             other.MyDXCC = "W";
             other.MyCnt = "NA";
             scoring.SetContext(other);
             EXPECT_TRUE(scoring.IsReading());
         },
         1, true},
    };
    int seed = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(OpenCopy(filled, ctx, ++seed));
        c.meanwhile();
        testsupport::PumpUntil([&] { return !scoring.IsReading(); }, 20000);
        testsupport::PumpUntil([] { return false; }, 50); // nothing more comes
        EXPECT_EQ(ready, c.ready);
        EXPECT_FALSE(scoring.IsReading());
        EXPECT_EQ(scoring.IsOpen(), c.isOpen);
        if (c.isOpen) {
            Scoring fresh;
            ASSERT_TRUE(fresh.Open(db, scoring.Context()));
            EXPECT_EQ(scoring.TotalPoints().text, fresh.TotalPoints().text);
            EXPECT_FALSE(scoring.TotalPoints().text.isEmpty());
        }
        scoring.Close();
        db.Close();
    }
}

} // namespace
