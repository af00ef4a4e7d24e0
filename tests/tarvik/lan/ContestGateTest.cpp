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
    everyReport.noticeQuietMs = 0; // and each growth of a count of them
    LanStation &a = Add("A", 1);   // CQ WW
    LanStation &b = Add("B", 1, everyReport);
    ASSERT_TRUE(Pair(0, 1));
    // A writes its log as an older build did: the values are what its operator typed.
    a.StoreUnjudged(true);
    const std::int64_t kept = a.LogQso("K1AA", Time(1), "20m", "CW", "5");
    ASSERT_GT(kept, 0);
    ASSERT_GT(a.LogQso("K2AA", Time(2), "20m", "CW", "59"), 0);
    ASSERT_GT(a.LogQso("K3AA", Time(3), "20m", "CW", "599 4"), 0);
    ASSERT_GT(a.LogQso("K4AA", Time(4), "20m", "CW", "4"), 0);
    // What B refuses is set aside at A (never dropped): B's log is what it
    // holds once A's changes came.
    const auto toldB = [&](const QString &reason) {
        return b.told.join('\n').contains(QString("from the station 'A' cannot be applied: ") + reason);
    };
    ASSERT_TRUE(time.RunUntil(
        [&] {
            return RowOf(b, Time(1)) == "K1AA 5 5" && RowOf(b, Time(4)) == "K4AA 4 4" &&
                   toldB("CQ zone must be 1-40.") && toldB("CQ zone must be one word.");
        },
        60000))
        << b.told.join('\n').toStdString();
    EXPECT_EQ(RowOf(b, Time(2)), "");
    EXPECT_EQ(RowOf(b, Time(3)), "");

    // An edit to a zone or a call the contest cannot hold changes nothing there.
    for (const auto &[column, value, reason] : {std::tuple{"numrx", "45", "CQ zone must be 1-40."},
                                                {"callsign", "C", "Call needs a letter and a digit."}}) {
        b.told.clear();
        fw::DatabaseRecord c;
        c.Column(column, value);
        ASSERT_TRUE(a.EditQso(kept, c));
        const char *const why = reason; // a binding is no lambda's capture for every compiler
        ASSERT_TRUE(time.RunUntil([&] { return toldB(why); }, 60000)) << column << "\n"
                                                                      << b.told.join('\n').toStdString();
        EXPECT_EQ(RowOf(b, Time(1)), "K1AA 5 5") << column;
    }

    // One the contest holds is applied.
    fw::DatabaseRecord c;
    c.Column("callsign", "K1AB");
    c.Column("numrx", "4");
    ASSERT_TRUE(a.EditQso(kept, c));
    EXPECT_TRUE(time.RunUntil([&] { return RowOf(b, Time(1)) == "K1AB 4 4"; }, 60000))
        << RowOf(b, Time(1)).toStdString();
}

} // namespace

namespace {

// What a station of an earlier build stored in a note (a soft hyphen, a zero-width space, a
// direction mark, a byte-order mark, a line separator pasted with it) reaches every partner: each
// stores the QSO with the note as every station stores it now. Nothing is refused, nothing waits
// in a queue, no operator is told anything.
TEST_F(FakeLan, ANoteAnEarlierBuildStoredReachesEveryPartner) {
    LanStation &a = Add("A", 1);
    LanStation &b = Add("B", 1);
    LanStation &c = Add("C", 1);
    const QString marks[] = {QString(QChar(0xad)), QString(QChar(0x200b)), QString(QChar(0x200f)),
                             QString(QChar(0xfeff)), QString(QChar(0x2028))};
    for (int i = 0; i < 5; ++i) {
        const std::int64_t id = a.LogQso(QString("K%1AA").arg(i), Time(i), "20m", "CW", "5");
        ASSERT_GT(id, 0);
        // As the earlier build's note window wrote it, past today's writer.
        ASSERT_TRUE(a.Db().SQLExecute("UPDATE logbook SET note = ?1 WHERE id = ?2",
                                      {"QSL" + marks[i] + " via bureau", qint64(id)}));
    }
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Pair(0, 2));
    ASSERT_TRUE(Pair(1, 2));
    ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 20000)) << Dump().toStdString();
    time.Advance(5000);
    EXPECT_TRUE(Drained()) << "nothing is sent again and again";
    for (LanStation *s : {&b, &c}) {
        SCOPED_TRACE(s->Station().toStdString());
        EXPECT_EQ(
            s->Db().SQLScalar("SELECT count(*) FROM logbook WHERE note = 'QSL via bureau'").IntegerValue(),
            5);
        EXPECT_TRUE(s->told.isEmpty()) << s->told.join('\n').toStdString();
    }
    EXPECT_TRUE(a.told.isEmpty()) << a.told.join('\n').toStdString();
}

} // namespace
