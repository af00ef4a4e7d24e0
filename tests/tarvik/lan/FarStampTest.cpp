// Stamps far ahead: a station's clock takes what it hears only as far as its own next changes stay
// within what every partner takes (clocks up to 12 hours apart), whatever was forged; a change of a
// QSO whose stamp lies further ahead carries that stamp on that QSO alone; and a change a partner
// refuses (its stamp lies more than a day ahead of that partner's clock, or it cannot apply it)
// is never dropped: it stays queued and goes again until it is taken, and both operators hear
// which QSO waits and why.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logging/LanTexts.h"

#include <QtEndian>

#include <sqlite3.h>

#include <cstring>

namespace farstamptest {

using namespace lantest;

constexpr qint64 kEpoch = 1710583200000; // 2024-03-16 10:00 UTC
constexpr qint64 kHour = 3600 * 1000;

class FarStamps : public FakeLan {
protected:
    // Stations S1, S2, ... with their wall clocks at the offsets, every one paired with every other
    // (or S1 with every other alone: a star, S1 in its middle).
    void Team(const std::vector<qint64> &offsets, bool star = false) {
        this->offsets = offsets;
        for (size_t i = 0; i < offsets.size(); ++i) {
            LanLink::Settings settings;
            settings.wallClock = [this, i] { return Wall(int(i)); };
            Add(QString("S%1").arg(i + 1), 6, settings);
        }
        for (int a = 0; a < int(offsets.size()); ++a)
            for (int b = a + 1; b < int(offsets.size()); ++b) {
                if (!star || a == 0) {
                    ASSERT_TRUE(Pair(a, b)) << a << " with " << b;
                }
            }
        ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 30000));
        time.Advance(3000); // the pairing checks after the pairings are answered
    }
    qint64 Wall(int i) const { return kEpoch + time.Now() + offsets[size_t(i)]; }
    std::optional<qint64> ClockOf(int i) { return LanMarks::Clock(At(i).Db()); }
    // The entries of station i its partners refused (they wait).
    int Waiting(int i) {
        int n = 0;
        for (const PartnerInfo &p : At(i).Link().Partners())
            n += p.refused;
        return n;
    }
    int Has(int s, const QString &call) {
        return int(
            At(s).Db().SQLScalar("SELECT count(*) FROM logbook WHERE callsign = ?1", {call}).IntegerValue());
    }
    QString CallAt(int s, int second) {
        return At(s)
            .Db()
            .SQLScalar("SELECT callsign FROM logbook WHERE datetime = ?1", {Time(second)})
            .StringValue();
    }
    int Told(int s, const QString &text) { return int(At(s).told.filter(text).size()); }
    QString AllTold() {
        QString out;
        for (size_t i = 0; i < nodes.size(); ++i)
            out += QString("\nS%1: ").arg(i + 1) + At(int(i)).told.join("\n    ");
        return out;
    }
    // Nobody dropped a change from a queue.
    void NothingDropped() {
        for (size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(Told(int(i), "dropped"), 0) << AllTold().toStdString();
        }
    }
    // A deletion of a QSO nobody holds in S<as+1>'s name, with a stamp at the clock.
    static QByteArray ForgedDeletion(int id, const QString &as, qint64 clock) {
        ChangeStamp c;
        c.uid = QString("rforged%1").arg(id);
        c.stamp = {clock, as};
        const QString key = tarvik::logging::QsoKey(Time(3000 + id), "K9ZZ", "20m", "CW");
        return fw::UdpGroupSocket::Encode(kDeleteQso, BuildQueueMessage(id, WithStamp(key, c), 1));
    }
    std::vector<qint64> offsets;
};

// S2's clock is 3 hours behind S1's. One datagram reaches S1: a deletion of a QSO nobody holds,
// forged in S2's name, with a stamp 23 hours ahead of S1's clock (within a day). S1's clock takes
// it only 11 hours ahead, and the 5 QSOs S1 logs next reach S2 and S3; nothing is dropped.
TEST_F(FarStamps, AStampAStationTookNeverMakesItsPartnersRefuseItsQsos) {
    Team({0, -3 * kHour, 0});
    net.Inject(Ip(1), Ip(0), ForgedDeletion(901, "S2", Wall(0) + 23 * kHour));
    time.Advance(500);
    EXPECT_LE(ClockOf(0).value(), Wall(0) + LanMarks::kTakeAheadMs + 1000);
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i)), Time(10 + i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(LogRows(At(s).Db()).size(), 5) << s;
    EXPECT_EQ(At(1).Link().Refused().bounds, 0);
    NothingDropped();
}

// S2's clock is 3 hours behind S1's; S1 is paired with S2 and S3, which are not paired with each
// other. A deletion forged in S3's name, 23 hours ahead of S1's clock, reaches S1, which takes it and
// passes it on: S2 does not take it now (26 hours ahead of its clock) and tells that S1 passed on
// S3's change; the refusal counts against neither (S1 made no stamp out of bounds). S1's next QSOs
// reach S2, and once S2's clock is right it takes the deletion.
TEST_F(FarStamps, AChangePassedOnFarAheadKeepsItsMakerAndBlamesNotTheStationThatPassedItOn) {
    Team({0, -3 * kHour, 0}, true);
    net.Inject(Ip(2), Ip(0), ForgedDeletion(902, "S3", Wall(0) + 23 * kHour));
    ASSERT_TRUE(time.RunUntil([&] { return Told(1, "passed on DeleteQSO") == 1; }, 10000))
        << AllTold().toStdString();
    EXPECT_EQ(Told(1, "The station 'S1' at 10.0.0.1 passed on DeleteQSO K9ZZ"), 1) << AllTold().toStdString();
    EXPECT_EQ(Told(1, "a change of the station 'S3', with a stamp 26 hours ahead of this station's clock"), 1)
        << AllTold().toStdString();
    EXPECT_EQ(Told(0, "The station 'S2' does not take DeleteQSO K9ZZ"), 1) << AllTold().toStdString();
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i)), Time(10 + i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Has(1, "DL1AE") == 1 && At(0).Queued() == 1; }, 30000))
        << AllTold().toStdString();
    EXPECT_EQ(Has(1, "DL1AA"), 1);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(At(s).Link().Refused().bounds, 0) << s;
    offsets[1] = 0; // S2's clock is set right
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 120000)) << AllTold().toStdString();
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(LanMarks::RowlessCount(At(s).Db()), 1) << "the deletion's mark at S" << s + 1;
    NothingDropped();
}

// A pairing answer forged in S2's name with a clock 23 hours ahead (no entry at all): one nobody
// asked for moves no clock; one that comes while S1 asks moves it no further than 11 hours ahead.
// Either way S1's next QSOs reach S2, 3 hours behind.
TEST_F(FarStamps, AForgedPairingAnswerMovesNoClockFarAhead) {
    Team({0, -3 * kHour});
    const auto forged = [&] {
        LanStation &s2 = At(1);
        const auto run = LanMarks::RunOf(s2.Db(), [] { return quint64(7); }).value();
        const auto peer = LanMarks::PeerOf(s2.Db(), DBModul::SyncTableName("S1", At(0).LogName())).value();
        const RunState state{Wall(0) + 23 * kHour, run.id, run.first, {}};
        return fw::UdpGroupSocket::Encode(
            kPairingCheck,
            PairingAnswer("S2", s2.LogName(), LanMarks::Changes(s2.Db()).value_or(0), peer.got, state));
    };
    const qint64 before = ClockOf(0).value();
    net.Inject(Ip(1), Ip(0), forged());
    time.Advance(200);
    EXPECT_EQ(ClockOf(0).value(), before) << "an answer nobody asked for";
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(10), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();

    // S1 asks (S2's own answers are lost meanwhile), and the forged answer comes first.
    net.Drop = [&](const QString &from, const QString &to, const QByteArray &) {
        return from == Ip(1) && to == Ip(0);
    };
    net.Inject(Ip(1), Ip(0), fw::UdpGroupSocket::Encode(kOpStation, {})); // "who are you?": S1 checks S2
    time.Advance(100);
    net.Inject(Ip(1), Ip(0), forged());
    time.Advance(100);
    net.Drop = nullptr;
    EXPECT_LE(ClockOf(0).value(), Wall(0) + LanMarks::kTakeAheadMs + 1000);
    for (int i = 0; i < 5; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1B%1").arg(QChar('A' + i)), Time(20 + i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    EXPECT_EQ(LogRows(At(1).Db()).size(), 6);
    EXPECT_EQ(At(1).Link().Refused().bounds, 0);
    NothingDropped();
}

// Answers to S1's pairing checks forged in S2's name, each naming a run of its own and holding none
// of S1's changes (a log put back anew each time): S1 sends S2 its whole log four times in two
// minutes at most, and the team ends alike.
TEST_F(FarStamps, ForgedAnswersOfLogsPutBackAnewCostAFewWholeLogsAWhile) {
    Team({0, 0});
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(10), "20m", "CW", "1"), 0);
    ASSERT_GT(At(1).LogQso("DL2AAA", Time(11), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    // S2's own answers are lost; what else it sends (its acknowledgements) comes.
    net.Drop = [&](const QString &from, const QString &to, const QByteArray &d) {
        return from == Ip(1) && to == Ip(0) && d.size() >= 8 &&
               qFromBigEndian<qint32>(d.constData() + 4) == kPairingCheck;
    };
    for (int i = 0; i < 10; ++i) {
        const RunState state{Wall(1), QString::number(0xf00d0 + i, 16), 1, {}};
        const QByteArray forged = fw::UdpGroupSocket::Encode(
            kPairingCheck, PairingAnswer("S2", At(1).LogName(), 1, LanMarks::Numbers{}, state));
        net.Inject(Ip(1), Ip(0), fw::UdpGroupSocket::Encode(kOpStation, {})); // S1 checks S2
        time.Advance(100);
        net.Inject(Ip(1), Ip(0), forged);
        time.Advance(5000);
    }
    EXPECT_GE(Told(0, "is older than what it sent"), 2) << AllTold().toStdString();
    EXPECT_LE(Told(0, "is older than what it sent"), 4) << AllTold().toStdString();
    net.Drop = nullptr;
    ASSERT_GT(At(0).LogQso("DL1BBB", Time(12), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 300000)) << AllTold().toStdString();
    EXPECT_EQ(LogRows(At(1).Db()).size(), 3);
    NothingDropped();
}

// Digests sent in S2's name, one every 100 ms, each unlike S1's log: S1 reads its own log's digest
// (its sums) again only when its log changed, not for each digest that comes.
TEST_F(FarStamps, DigestsThatComeCostNoReadingOfALogThatStaysAsItWas) {
    Team({0, 0});
    for (int i = 0; i < 20; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i)), Time(10 + i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    int reads = 0;
    sqlite3_trace_v2(
        At(0).Db().Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *count, void *stmt, void *) {
            if (const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
                sql && std::strstr(sql, "FROM lanclock WHERE name >= 'dhi'"))
                ++*static_cast<int *>(count);
            return 0;
        },
        &reads);
    for (int i = 0; i < 100; ++i) {
        tarvik::lan::Digest forged(size_t(tarvik::lan::kDigestParts), quint64(i + 1));
        net.Inject(Ip(1), Ip(0), fw::UdpGroupSocket::Encode(kDigest, tarvik::lan::DigestText(forged)));
        time.Advance(100);
    }
    sqlite3_trace_v2(At(0).Db().Handle(), 0, nullptr, nullptr);
    EXPECT_LE(reads, 2);
    ASSERT_GT(At(0).LogQso("DL1BBB", Time(40), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    NothingDropped();
}

// No forgery: S1's clock 20 hours ahead, S2's right, S3's 5 hours behind, every one paired with every
// other. S1 logs a QSO: S2 takes it, its clock only 11 hours ahead, and leaves it to S1 to send to
// S3 (S3's partner); S3 does not take it now (25 hours ahead of its clock) and it waits at S1, both
// operators told, S3's once whoever brought it. S2's 5 QSOs reach S3. S2's edit of S1's QSO carries a
// stamp past S1's, so S1 takes it; it waits at S2 for S3. What waits is queued once, however often
// the digests ask for it (S2's digest may queue S1's QSO for S3 once too). Once S3's clock is set
// right, S3 gets both.
TEST_F(FarStamps, ClocksHoursApartEndAlikeAndWhatWaitsGoesOnceItIsTaken) {
    Team({20 * kHour, 0, -5 * kHour});
    ASSERT_GT(At(0).LogQso("DL1FAR", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Has(1, "DL1FAR") == 1; }, 10000));
    time.Advance(2000);
    EXPECT_LE(ClockOf(1).value(), Wall(1) + LanMarks::kTakeAheadMs + 1000);
    EXPECT_EQ(Has(2, "DL1FAR"), 0);
    EXPECT_EQ(Told(0, "The station 'S3' does not take AddQSO DL1FAR"), 1) << AllTold().toStdString();
    EXPECT_EQ(Told(0, "its stamp lies 25 hours ahead of that station's clock, more than a day"), 1)
        << AllTold().toStdString();
    EXPECT_EQ(Told(2, "The station 'S1' at 10.0.0.1 sent AddQSO DL1FAR"), 1) << AllTold().toStdString();
    EXPECT_EQ(
        Told(2, "with a stamp 25 hours ahead of this station's clock, more than a day: it is not taken now"),
        1)
        << AllTold().toStdString();

    for (int i = 0; i < 5; ++i)
        ASSERT_GT(At(1).LogQso(QString("DL2A%1").arg(QChar('A' + i)), Time(10 + i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return At(1).Queued() <= 1 && At(1).Queued() == Waiting(1); }, 30000))
        << AllTold().toStdString();
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Has(s, QString("DL2A%1").arg(QChar('A' + i))), 1) << s << " " << i;

    fw::DatabaseRecord r;
    r.Column("callsign", "DL1FAS");
    ASSERT_TRUE(At(1).EditQso(IdOf(At(1), "DL1FAR"), r));
    ASSERT_TRUE(time.RunUntil([&] { return Has(0, "DL1FAS") == 1; }, 10000)) << AllTold().toStdString();
    time.Advance(5000);
    EXPECT_EQ(At(0).Queued(), 1) << "the QSO waits for S3";
    EXPECT_EQ(At(1).Queued(), 1) << "the edit waits for S3";
    // However often the digests ask: the QSO as it was and as it is now (S1 and S2 may each have
    // queued it so once), and the edit.
    time.Advance(10 * 60 * 1000);
    const int queued[] = {At(0).Queued(), At(1).Queued()};
    EXPECT_LE(queued[0] + queued[1], 4);
    time.Advance(10 * 60 * 1000);
    EXPECT_EQ(At(0).Queued(), queued[0]);
    EXPECT_EQ(At(1).Queued(), queued[1]);
    EXPECT_EQ(Told(1, "The station 'S3' does not take EditQSO"), 1) << AllTold().toStdString();

    offsets[2] = 0; // S3's clock is set right
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << AllTold().toStdString();
    EXPECT_EQ(CallAt(2, 1), "DL1FAS");
    EXPECT_EQ(LogRows(At(2).Db()).size(), 6);
    NothingDropped();
}

// S1's clock runs 25 hours ahead: its QSO waits at S1 (S2 does not take it now). S1's clock is
// set right and its next QSO reaches S2 first; then S2's clock is set ahead too and takes the one
// that waited. An earlier change with a later stamp, after its later ones, is no log put back:
// nobody hears so, and both logs end alike.
TEST_F(FarStamps, AChangeThatWaitedComingAfterLaterOnesTellsNoLogPutBack) {
    Team({25 * kHour, 0});
    ASSERT_GT(At(0).LogQso("DL1FAR", Time(1), "20m", "CW", "1"), 0);
    time.Advance(3000);
    EXPECT_EQ(Has(1, "DL1FAR"), 0);
    offsets[0] = 0;
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(2), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Has(1, "DL1AAA") == 1; }, 10000)) << AllTold().toStdString();
    offsets[1] = 25 * kHour;
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 60000)) << AllTold().toStdString();
    time.Advance(5000);
    EXPECT_EQ(LogRows(At(1).Db()).size(), 2);
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(Told(s, "is older than what it sent"), 0) << AllTold().toStdString();
    NothingDropped();
}

// A partner that cannot apply an entry (here a refusal forged in its name) leaves it queued: it
// goes again and is taken; the operator hears which QSO waits, nothing is dropped.
TEST_F(FarStamps, AChangeAPartnerRefusesStaysQueuedAndGoesAgain) {
    Team({0, 0});
    std::optional<QString> refused;
    net.Drop = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        if (refused || from != Ip(0) || to != Ip(1) || bytes.size() < 8 ||
            qFromBigEndian<qint32>(bytes.constData() + 4) != kAddQso)
            return false;
        const QueueMessage m = ParseQueueMessage(QString::fromUtf8(bytes.mid(8)));
        if (m.value.isEmpty())
            return false; // the end mark
        refused = m.id;
        return true;
    };
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(1), "20m", "CW", "1"), 0);
    time.Advance(5);
    ASSERT_TRUE(refused);
    net.Inject(Ip(1), Ip(0), fw::UdpGroupSocket::Encode(kReject, *refused));
    ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << AllTold().toStdString();
    EXPECT_EQ(Has(1, "DL1AAA"), 1);
    EXPECT_EQ(Told(0, "The station 'S2' does not take AddQSO DL1AAA"), 1) << AllTold().toStdString();
    EXPECT_EQ(Told(0, "that station cannot apply it. It stays queued here"), 1) << AllTold().toStdString();
    NothingDropped();
}

} // namespace farstamptest
