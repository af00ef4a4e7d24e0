// Digests forged in a partner's name, unlike the log in every part and each sent twice in a row (as
// if nothing changed meanwhile): the station answers them one part at a time, and all it sends
// again stays within its resend budget, a share of what the link carries; once the forgery stops
// the two logs are alike and nothing waits.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/UdpGroupSocket.h"

#include <random>

namespace forgeddigest {

using namespace lantest;

constexpr int kQsos = 640;
constexpr int kRate = 2; // entries a second S1 may send S2 again

class ForgedDigests : public FakeLan {
protected:
    // The entries S1 ever queued for S2 (the ids of its sync table only grow).
    qint64 QueuedEver() {
        return At(0)
            .Db()
            .SQLScalar("SELECT seq FROM sqlite_sequence WHERE name = ?1",
                       {DBModul::SyncTableName("S2", "S2.rsd")})
            .IntegerValue();
    }
};

TEST_F(ForgedDigests, AreAnsweredAPartAtATimeWithinTheResendBudget) {
    LanLink::Settings s1;
    s1.resendPerSecond = kRate;
    Add("S1", 6, s1);
    Add("S2");
    for (int s = 0; s < 2; ++s)
        ASSERT_TRUE(SyncQueries::SetDurable(At(s).Db(), false)); // nothing kills them
    for (int i = 0; i < kQsos; ++i)
        ASSERT_GT(At(0).LogQso(QString("K%1FD").arg(i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 120000)) << Dump().toStdString();
    time.Advance(3000);
    int largestPart = 0;
    for (int part = 0; part < kDigestParts; ++part)
        largestPart = std::max(largestPart, int(LanMarks::RowsInParts(At(0).Db(), {part}).value().size()));

    std::mt19937_64 rng(11);
    const qint64 before = QueuedEver();
    qint64 last = before;
    const int seconds = 60;
    for (int i = 0; i < seconds; ++i) {
        Digest forged(kDigestParts, 0);
        for (quint64 &v : forged)
            v = rng();
        for (int twice = 0; twice < 2; ++twice) {
            net.Inject(Ip(1), Ip(0), fw::UdpGroupSocket::Encode(kDigest, DigestText(forged)));
            time.Advance(500);
            const qint64 now = QueuedEver();
            EXPECT_LE(now - last, largestPart) << "more than one part went at once, at " << i << " s";
            last = now;
        }
    }
    const qint64 resent = QueuedEver() - before;
    // What the budget holds at first (30 seconds' worth) and what it gets over the time, and the
    // part that may take it below nothing.
    EXPECT_LE(resent, kRate * 30 + kRate * seconds + largestPart) << resent << " entries sent again";
    EXPECT_LT(resent, kQsos) << "the whole log went again";
    EXPECT_GT(resent, 0) << "nothing was answered";
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << Dump().toStdString();
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(At(s).told.filter("dropped").size(), 0) << At(s).told.join('\n').toStdString();
}

} // namespace forgeddigest
