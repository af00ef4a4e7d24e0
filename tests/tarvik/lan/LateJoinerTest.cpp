// A station that joins late and pairs with one partner gets the QSOs that partner holds of others
// through the partner's digest, at the link's pace: the partner answers the first digest unlike
// its log in every part one part at a time, and once the joiner's next digest shows it took that
// part, everything else that differs goes at once, whatever the resend budget (which bounds only
// what forged digests cost). The same holds for a station whose partner's QSOs reach it only
// through a third station (a pairing left half made, or a question answered No).
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logdb/SyncQueries.h"

namespace latejoiner {

using namespace lantest;

class LateJoiner : public FakeLan {
protected:
    int Qsos(int s) { return SetupQueries::QsoCount(At(s).Db(), {}); }
};

// S2's 640 QSOs at S1 reach S3, which pairs with S1 alone, at 10 % loss, while S1 may send again
// only 2 entries a second from its budget: well within a minute (the budget alone would take more
// than five), and the logs end alike.
TEST_F(LateJoiner, GetsWhatItsPartnerHoldsOfOthersAtTheLinksPace) {
    constexpr int kQsos = 640;
    LanLink::Settings s1;
    s1.resendPerSecond = 2;
    Add("S1", 6, s1);
    Add("S2");
    for (int s = 0; s < 2; ++s)
        ASSERT_TRUE(SyncQueries::SetDurable(At(s).Db(), false));
    ASSERT_TRUE(Pair(1, 0));
    for (int i = 0; i < kQsos; ++i)
        ASSERT_GT(At(1).LogQso(QString("K%1LJ").arg(i), Time(i), i % 2 ? "20m" : "40m", "CW", "5"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Qsos(0) == kQsos && Drained(); }, 120000)) << Dump().toStdString();
    net.rates.loss = 0.1;
    Add("S3");
    ASSERT_TRUE(SyncQueries::SetDurable(At(2).Db(), false));
    const qint64 start = time.Now();
    ASSERT_TRUE(Pair(2, 0));
    ASSERT_TRUE(time.RunUntil([&] { return Qsos(2) == kQsos; }, 60000)) << Qsos(2) << "\n"
                                                                        << Dump().toStdString();
    EXPECT_LT(time.Now() - start, 40000);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
    EXPECT_TRUE(SameColumns());
}

} // namespace latejoiner
