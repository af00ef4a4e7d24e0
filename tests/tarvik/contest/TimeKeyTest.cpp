// The scoring's QSO times: kept as a number in the log's own form, as text otherwise; every
// comparison gives what the comparison of the texts gives.
#include "tarvik/contest/ScoringImpl.h"

#include <gtest/gtest.h>

namespace {

// Reduces a comparison result to -1, 0 or 1, because two comparisons may agree on the order and
// still return different magnitudes: 7 and 1 both become 1.
int TimeKeySign(int n) {
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

TEST(TimeKey, ComparesAsTheTexts) {
    // Well-formed times stand beside near misses: a missing part, a T separator, a one-digit
    // month, a trailing Z, a leading space. '/' and ':' are the characters just below '0' and just
    // above '9', so they catch a digit check that is off by one; the last two entries hold digits
    // outside ASCII.
    const QStringList texts{"2024-03-16 10:00:00",
                            "2024-03-16 10:00:01",
                            "2024-03-16 09:59:59",
                            "2023-12-31 23:59:59",
                            "0000-00-00 00:00:00",
                            "9999-12-31 23:59:59",
                            "2024-03-16 10:00",
                            "2024-03-16T10:00:00",
                            "2024-3-16 10:00:00",
                            "2024-03-16 10:00:0/",
                            "2024-03-16 10:00:0:",
                            "2024-03-16 10:00:00Z",
                            "",
                            " 2024-03-16 10:00:0",
                            "2024-03-16 10:00:0\u0661",
                            "\uff12\uff10\uff12\uff14-03-16 10:00:00"};
    for (const QString &a : texts) {
        SCOPED_TRACE(a.toStdString());
        EXPECT_EQ(tarvik::TimeKey(a).Text(), a);
        for (const QString &b : texts) {
            SCOPED_TRACE(b.toStdString());
            // Each text meets every other in both orders, and itself, so number against text is
            // covered too.
            EXPECT_EQ(TimeKeySign(tarvik::TimeKey(a).Compare(tarvik::TimeKey(b))), TimeKeySign(a.compare(b)));
            EXPECT_EQ(TimeKeySign(tarvik::TimeKey(a).Compare(b)), TimeKeySign(a.compare(b)));
        }
    }
}

} // namespace
