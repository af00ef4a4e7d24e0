// A partner's QSO and a partner's edit are checked as a QSO typed here is: what the log's
// contest cannot hold (a partner of an older build may send it) is not stored, and the LAN's
// notice says which change and why; what it can hold is stored as ever.
#include "tests/tarvik/lan/LanTestSupport.h"

namespace {

using namespace lantest;

QString RowOf(LanStation &s, const QString &time) {
    return s.Db()
        .SQLScalar("SELECT callsign || ' ' || numrx || ' ' || cq FROM logbook WHERE datetime = ?1", {time})
        .StringValue();
}

TEST_F(FakeLan, APartnersQsoOrEditTheContestCannotHoldIsRefusedAndTold) {
    LanLink::Settings everyReport;
    everyReport.reportQuietMs = 0; // each refusal told as it comes
    LanStation &a = Add("A", 1);   // CQ WW
    LanStation &b = Add("B", 1, everyReport);
    ASSERT_TRUE(Pair(0, 1));
    // A writes its log as an older build did: the values are what its operator typed.
    const std::int64_t kept = a.LogQso("K1AA", Time(1), "20m", "CW", "5");
    ASSERT_GT(kept, 0);
    ASSERT_GT(a.LogQso("K2AA", Time(2), "20m", "CW", "59"), 0);
    ASSERT_GT(a.LogQso("K3AA", Time(3), "20m", "CW", "599 4"), 0);
    ASSERT_GT(a.LogQso("K4AA", Time(4), "20m", "CW", "4"), 0);
    // What B refuses stays queued at A (a refused change is never dropped): B's log is what it
    // holds once A's changes came.
    time.Advance(3000);
    EXPECT_EQ(RowOf(b, Time(1)), "K1AA 5 5");
    EXPECT_EQ(RowOf(b, Time(2)), "");
    EXPECT_EQ(RowOf(b, Time(3)), "");
    EXPECT_EQ(RowOf(b, Time(4)), "K4AA 4 4");
    const QString told = b.told.join('\n');
    for (const char *reason : {"CQ zone must be 1-40.", "CQ zone must be one word."})
        EXPECT_TRUE(told.contains(QString("from the station 'A' cannot be applied: ") + reason))
            << reason << "\n"
            << told.toStdString();

    // An edit to a zone or a call the contest cannot hold changes nothing there.
    b.told.clear();
    for (const auto &[column, value] : {std::pair{"numrx", "45"}, {"callsign", "C"}}) {
        fw::DatabaseRecord c;
        c.Column(column, value);
        ASSERT_TRUE(a.EditQso(kept, c));
        time.Advance(3000);
        EXPECT_EQ(RowOf(b, Time(1)), "K1AA 5 5") << column;
    }
    EXPECT_TRUE(b.told.join('\n').contains("cannot be applied: CQ zone must be 1-40."))
        << b.told.join('\n').toStdString();
    EXPECT_TRUE(b.told.join('\n').contains("cannot be applied: Call needs a letter and a digit."))
        << b.told.join('\n').toStdString();

    // One the contest holds is applied.
    fw::DatabaseRecord c;
    c.Column("callsign", "K1AB");
    c.Column("numrx", "4");
    ASSERT_TRUE(a.EditQso(kept, c));
    time.Advance(3000);
    EXPECT_EQ(RowOf(b, Time(1)), "K1AB 4 4");
}

} // namespace
