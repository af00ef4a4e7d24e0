// The comparison harness of the exchange paths: a log per contest (the built-in ones, shipped
// definitions and definitions saved by Ruleforge), the same inputs typed with Return, changed on
// the edit page, brought in by Log > Import (ADIF and another log), then written by the Cabrillo
// export; the dump holds what each step said, every stored row, the Cabrillo QSO lines and the
// score line. It is not part of the suite: run it on two commits and compare the dumps, so that
// a change meant to keep behaviour shows every difference it makes.
//
//   TARVIK_EXCHANGE_DUMP=/tmp/before.txt ./tests/test_mainwindow
//       --gtest_also_run_disabled_tests --gtest_filter='ExchangeHarness.*'
#include "tests/tarvik/mainwindow/ExchangeHarness.h"

using namespace tarvik;

namespace wintest {

namespace {

TEST_F(ExchangeHarness, DISABLED_EveryContestThroughEveryPath) {
    const char *out = getenv("TARVIK_EXCHANGE_DUMP");
    ASSERT_NE(out, nullptr) << "TARVIK_EXCHANGE_DUMP names the dump file";
    fw::Paths::SeedDataFolder(); // Ruleforge reads the country database of the data folder
    const std::vector<HarnessContest> contests = HarnessCorpus();
    int n = 0;
    for (const HarnessContest &c : contests) {
        SCOPED_TRACE(c.name);
        Run(c, ++n);
    }
    QFile f(QString::fromLocal8Bit(out));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dump.join('\n').toUtf8() + '\n');
}

} // namespace

} // namespace wintest
