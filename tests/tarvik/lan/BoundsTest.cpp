// Numbers from outside within their bounds: a forged change whose stamp no clock of the team can
// have (the largest number, two days ahead) is refused at every station, counted and told once,
// and the operator's next correction reaches everyone; a pairing answer with a range no log holds
// is not taken, and a forged question and answer plant no acknowledgements; a log file whose LAN
// clock or stamps hold such a value goes on with stamps the partners take.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logging/LanTexts.h"

#include <QDateTime>

#include <limits>

namespace boundstest {

using namespace lantest;

constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

QByteArray Datagram(int command, const QString &text) {
    return fw::UdpGroupSocket::Encode(command, text);
}

QString UidOf(LanStation &s, const QString &call) {
    const auto st = LanMarks::FindRow(s.Db(), IdOf(s, call));
    return st && *st ? (*st)->uid : QString();
}

QString CallOf(LanStation &s, const QString &datetime) {
    return s.Db().SQLScalar("SELECT callsign FROM logbook WHERE datetime = ?1", {datetime}).StringValue();
}

int Told(LanStation &s, const QString &text) {
    return int(s.told.filter(text).size());
}

class Bounds : public FakeLan {
protected:
    // S1 and S2 paired, each with a QSO the other holds.
    void TwoWithQsos() {
        Add("S1");
        Add("S2");
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_GT(At(0).LogQso("DL1XXX", Time(1), "20m", "CW", "1"), 0);
        ASSERT_GT(At(1).LogQso("DL2YYY", Time(2), "20m", "CW", "2"), 0);
        ASSERT_TRUE(Settled());
    }
    bool Settled() {
        return time.RunUntil([&] { return Drained() && SameLogs(); }, 60000);
    }
    // An edit of the QSO at Time(1) to call, in the name of station `as`, with the stamp's clock.
    QByteArray ForgedEdit(int id, const QString &uid, const QString &call, qint64 clock, const QString &as) {
        ChangeStamp c;
        c.uid = uid;
        c.stamp = {clock, as};
        const QString value = tarvik::logging::EditValue(
            tarvik::logging::QsoKey(Time(1), "DL1XXX", "20m", "CW"),
            {Time(1), call, "20m", "CW", "599", "599", "14", "DL", "EU", "S1", "OP", "001", "1"});
        return Datagram(kEditQso, BuildQueueMessage(id, WithStamp(value, c), 1));
    }
    static qint64 Wall() { return QDateTime::currentMSecsSinceEpoch(); }
};

// A stranger sends both stations an edit in the other's name whose stamp no clock of the team
// can have: neither takes it, each counts it and tells its operator once (a number no log holds,
// and apart a stamp more than a day ahead, which is not taken now, a moment after it came), and the
// correction the operator then makes reaches both. A stamp hours ahead is taken, as a team with clocks hours
// apart needs, and the operator's later correction still wins.
TEST_F(Bounds, AStampNoClockOfTheTeamHasIsRefusedAndTheNextCorrectionReachesEveryone) {
    TwoWithQsos();
    const QString uid = UidOf(At(0), "DL1XXX");
    ASSERT_FALSE(uid.isEmpty());
    const struct {
        const char *name;
        qint64 clock;
    } forged[] = {
        {"the largest number", kInt64Max},
        {"past the bounds", LanMarks::kMaxClock + 1},
        {"two days ahead", Wall() + 2 * LanMarks::kMaxAheadMs},
        {"negative", -5},
    };
    int id = 900;
    for (const auto &f : forged) {
        SCOPED_TRACE(f.name);
        ++id;
        net.Inject(Ip(1), Ip(0), ForgedEdit(id, uid, "DL1FAK", f.clock, "S2"));
        net.Inject(Ip(0), Ip(1), ForgedEdit(id, uid, "DL1FAK", f.clock, "S1"));
        time.Advance(500);
        EXPECT_EQ(CallOf(At(0), Time(1)), "DL1XXX");
        EXPECT_EQ(CallOf(At(1), Time(1)), "DL1XXX");
    }
    time.Advance(2000); // the changes not taken now are told a moment after they came, as one
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(At(s).Link().Refused().bounds, 4);
        EXPECT_TRUE(RefusedText(At(s).Link().Refused()).contains("4 numbers out of bounds"));
        EXPECT_EQ(Told(At(s), "holding a number no log holds"), 1) << At(s).told.join("\n").toStdString();
        EXPECT_EQ(Told(At(s), "ahead of this station's clock, more than a day: it is not taken now"), 1)
            << At(s).told.join("\n").toStdString();
    }
    // The operator corrects the QSO: both logs hold the correction, and nobody hears of changes
    // that met.
    fw::DatabaseRecord r;
    r.Column("callsign", "DL1XXZ");
    ASSERT_TRUE(At(0).EditQso(IdOf(At(0), "DL1XXX"), r));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(CallOf(At(1), Time(1)), "DL1XXZ");
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(Told(At(s), "at two stations at once"), 0) << At(s).told.join("\n").toStdString();

    // Three hours ahead is within the bound: taken at both; the next correction still wins. One
    // forged edit, one stamp: both copies carry what the clock read once.
    const qint64 hoursAhead = Wall() + 3 * 3600 * 1000;
    net.Inject(Ip(1), Ip(0), ForgedEdit(++id, uid, "DL1HRS", hoursAhead, "S2"));
    net.Inject(Ip(0), Ip(1), ForgedEdit(id, uid, "DL1HRS", hoursAhead, "S2"));
    ASSERT_TRUE(time.RunUntil([&] { return CallOf(At(0), Time(1)) == "DL1HRS"; }, 5000));
    ASSERT_TRUE(time.RunUntil([&] { return CallOf(At(1), Time(1)) == "DL1HRS"; }, 5000));
    r.Column("callsign", "DL1XX2");
    ASSERT_TRUE(At(0).EditQso(IdOf(At(0), "DL1HRS"), r));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(CallOf(At(1), Time(1)), "DL1XX2");
    EXPECT_LE(LanMarks::StampOfRow(At(1).Db(), IdOf(At(1), "DL1XX2"), false)->clock, hoursAhead + 1000);
}

// A pairing answer in the partner's name with a range no log holds (or a count none has) is
// counted and not taken; the stations neither stop nor hear that a log is older.
TEST_F(Bounds, APairingAnswerWithARangeNoLogHoldsIsNotTaken) {
    TwoWithQsos();
    const QChar f(1);
    for (const QString &numbers : {QString("1") + f + "1-9223372036854775807,5",
                                   QString("9223372036854775807") + f + "1", QString("0") + f + "1-3,x"}) {
        net.Inject(Ip(1), Ip(0), Datagram(kPairingCheck, QString("S2") + f + "S2.rsd" + f + numbers));
        time.Advance(200);
    }
    EXPECT_EQ(At(0).Link().Refused().bounds, 3);
    ASSERT_GT(At(1).LogQso("DL2ZZZ", Time(3), "20m", "CW", "3"), 0);
    ASSERT_TRUE(Settled());
    time.Advance(10000);
    EXPECT_EQ(Told(At(0), "is older"), 0) << At(0).told.join("\n").toStdString();
    EXPECT_EQ(Told(At(1), "is older"), 0) << At(1).told.join("\n").toStdString();
}

// A stranger asks S1 for a pairing check in S2's name, and answers S1's question in S2's name
// before S2 does, with a range of S1's changes larger than S1 ever made: S1 records no
// acknowledgement of a change it never made, so S2's true answers, after restarts too, never
// make S2's log look older. (A count of 0 in S2's name looks like S2's log put back: S1 sends it
// everything once; S2 hears nothing of it, and S1 keeps what it holds of S2's.)
TEST_F(Bounds, AForgedQuestionAndAnswerPlantNoAcknowledgements) {
    const QChar f(1);
    const struct {
        const char *name;
        QString held;
        int olderNotices; // at S1: a count of 0 in S2's name looks like a log put back
    } cases[] = {
        {"beyond the bounds", "1-9223372036854775807", 0},
        {"beyond S1's changes", "1-999999", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        TwoWithQsos();
        for (int i = 0; i < 5; ++i)
            ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i)), Time(10 + i), "20m", "CW", "1"), 0);
        ASSERT_TRUE(Settled());
        time.Advance(5000); // nothing came from S2 for a while: S1's next question is judged
        // S2's own answers to S1 are lost meanwhile.
        net.Drop = [&](const QString &from, const QString &to, const QByteArray &) {
            return from == Ip(1) && to == Ip(0);
        };
        net.Inject(Ip(1), Ip(0), Datagram(kPairingCheck, {}));
        time.Advance(5);
        net.Inject(Ip(1), Ip(0),
                   Datagram(kPairingCheck, QString("S2") + f + "S2.rsd" + f + "0" + f + c.held));
        time.Advance(500);
        net.Drop = nullptr;
        ASSERT_TRUE(Settled());
        const LanMarks::Peer p = LanMarks::PeerOf(At(0).Db(), DBModul::SyncTableName("S2", "S2.rsd")).value();
        EXPECT_LE(p.acked.Last(), LanMarks::Changes(At(0).Db()).value()) << p.acked.Text().toStdString();
        QStringList told[2]; // over the restarts
        for (int round = 0; round < 2; ++round) {
            for (int s = 0; s < 2; ++s) {
                told[s] += At(s).told;
                Restart(s);
            }
            ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 30000));
            ASSERT_GT(At(round).LogQso(QString("DL9R%1").arg(round), Time(20 + round), "20m", "CW", "1"), 0);
            ASSERT_TRUE(Settled());
            time.Advance(10000);
        }
        for (int s = 0; s < 2; ++s) {
            told[s] += At(s).told;
            EXPECT_EQ(told[s].filter("is older").size(), s == 0 ? c.olderNotices : 0)
                << told[s].join("\n").toStdString();
        }
    }
}

// A log file whose LAN clock holds the largest number, and whose stamp of one QSO does at both
// stations (an earlier build took a forged edit): the operator is told once, the station's next
// changes get stamps of its clock, and its edit of that QSO reaches the partner.
TEST_F(Bounds, ALogWhoseClockOrStampHoldsTheLargestNumberGoesOnWithinTheBounds) {
    TwoWithQsos();
    for (int s = 0; s < 2; ++s)
        ASSERT_TRUE(At(s).Db().SQLExecute("UPDATE lanqso SET clock = ?1 WHERE row = ?2",
                                          {kInt64Max, static_cast<long long>(IdOf(At(s), "DL1XXX"))}));
    ASSERT_TRUE(At(0).Db().SQLExecute("UPDATE lanclock SET value = ?1 WHERE name = 'clock'", {kInt64Max}));
    Restart(0);
    EXPECT_EQ(Told(At(0), "The LAN clock kept in this log lies 12 hours or more ahead"), 1)
        << At(0).told.join("\n").toStdString();
    ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 30000));
    fw::DatabaseRecord r;
    r.Column("callsign", "DL1XXZ");
    ASSERT_TRUE(At(0).EditQso(IdOf(At(0), "DL1XXX"), r));
    ASSERT_GT(At(0).LogQso("DL1NEW", Time(5), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(CallOf(At(1), Time(1)), "DL1XXZ");
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(Told(At(s), "at two stations at once"), 0) << At(s).told.join("\n").toStdString();
    const auto stamp = LanMarks::StampOfRow(At(1).Db(), IdOf(At(1), "DL1NEW"), false);
    ASSERT_TRUE(stamp);
    EXPECT_LE(stamp->clock, Wall() + 1000);
    EXPECT_EQ(Told(At(0), "The LAN clock kept in this log"), 1);
}

} // namespace boundstest
