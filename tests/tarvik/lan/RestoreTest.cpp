// A log put back from a copy while a partner's clock runs hours ahead (so the log's clock was
// pushed past its own): it never gives a stamp it gave before, its partners notice it and send it
// what it lacks, and every log ends alike; once it heard its partners its operator's next change
// wins over the lost ones and takes a number it never gave. A change under a stamp a log holds
// with other values (a station that names no run, or a forgery) is told and ends alike too.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logging/LanTexts.h"

#include "framework/core/UdpGroupSocket.h"

#include <QDateTime>

#include <utility>

namespace restoretest {

using namespace lantest;

constexpr qint64 kTwoHours = 2 * 3600 * 1000;

class Restore : public FakeLan {
protected:
    // S1, S2 and S3 paired; S3's clock runs `ahead` ms ahead of the others'.
    void Team(qint64 ahead) {
        Add("S1");
        Add("S2");
        LanLink::Settings s3;
        s3.wallClock = [ahead] { return QDateTime::currentMSecsSinceEpoch() + ahead; };
        Add("S3", 6, s3);
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_TRUE(Pair(0, 2));
        ASSERT_TRUE(Pair(1, 2));
    }
    bool Settled() {
        return time.RunUntil([&] { return Drained() && SameLogs(); }, 120000);
    }
    QString Copy(int s) {
        const QString file = dir.filePath(QString("copy%1-%2.rsd").arg(s).arg(++copies));
        EXPECT_TRUE(At(s).Db().SQLExecute("VACUUM INTO ?1", {file}));
        return file;
    }
    QString CallAt(int s, int second) {
        return At(s)
            .Db()
            .SQLScalar("SELECT callsign FROM logbook WHERE datetime = ?1", {Time(second)})
            .StringValue();
    }
    bool EditCall(int s, const QString &from, const QString &to) {
        fw::DatabaseRecord r;
        r.Column("callsign", to);
        return At(s).EditQso(IdOf(At(s), from), r);
    }
    LanMarks::Stamp StampAt(int s, int second) {
        const std::int64_t id =
            At(s).Db().SQLScalar("SELECT id FROM logbook WHERE datetime = ?1", {Time(second)}).IntegerValue();
        return LanMarks::StampOfRow(At(s).Db(), id, false).value_or(LanMarks::Stamp());
    }
    int Told(int s, const QString &text) { return int(At(s).told.filter(text).size()); }
    // A deletion in S1's name under a run S1 never named, numbered far past S1's, then a restart
    // of S1: S2 is told nothing more of an older log.
    void AForgedDeletionAndARestartOfS1CallNothingOlder() {
        ChangeStamp forged;
        forged.uid = QString("k%1").arg(0xabc001, 24, 16, QChar('0'));
        forged.run = "5eed01";
        forged.number = qint64(1) << 50;
        forged.first = 1;
        forged.stamp = {QDateTime::currentMSecsSinceEpoch(), "S1", forged.run};
        net.Inject(
            Ip(0), Ip(1),
            fw::UdpGroupSocket::Encode(
                kDeleteQso,
                BuildQueueMessage(
                    900, WithStamp(tarvik::logging::QsoKey(Time(9), "K9NB", "20m", "CW"), forged), 1)));
        Restart(0);
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        time.Advance(10000);
        EXPECT_EQ(Told(1, "is older"), 1) << At(1).told.join("\n").toStdString();
    }
    int copies = 0;
};

// The copy of S1's log is taken, S1 edits DL1XXX three times (the edits reach S2 and S3), and S1
// is put back from the copy; its operator edits the QSO he sees at once, or after a few seconds.
// Either way S1's stamp is none it gave before, its number is a new one, S2 and S3 hear that S1's
// log is older, and every log ends with the operator's last edit: at once, S1's clock still lies
// below the stamps of the lost edits, and its edit goes again past them when they come back.
TEST_F(Restore, ALogPutBackWhileAPartnersClockIsAheadGivesNoStampTwiceAndEveryLogEndsAlike) {
    for (const bool heard : {false, true}) {
        SCOPED_TRACE(heard ? "edited after its partners answered" : "edited at once");
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        Team(kTwoHours);
        ASSERT_GT(At(0).LogQso("DL1XXX", Time(1), "20m", "CW", "1"), 0);
        ASSERT_GT(At(2).LogQso("K3AAA", Time(2), "20m", "CW", "2"), 0); // its stamp is two hours ahead
        ASSERT_TRUE(Settled());
        ASSERT_GT(LanMarks::Clock(At(0).Db()).value(), QDateTime::currentMSecsSinceEpoch() + kTwoHours / 2)
            << "S1's clock was not pushed ahead";
        const QString copy = Copy(0);
        const qint64 copied = LanMarks::Changes(At(0).Db()).value();
        QString was = "DL1XXX";
        for (const char *call : {"DL1XX1", "DL1XXA", "DL1XXB"}) {
            ASSERT_TRUE(EditCall(0, was, call));
            was = call;
            ASSERT_TRUE(Settled());
        }
        const LanMarks::Stamp lost = StampAt(1, 1);
        const qint64 gave = LanMarks::Changes(At(0).Db()).value();

        PutBack(0, copy);
        if (heard)
            time.Advance(2000); // its partners noticed it and sent it the lost edits
        const QString sees = CallAt(0, 1);
        ASSERT_EQ(sees, heard ? "DL1XXB" : "DL1XXX");
        ASSERT_TRUE(EditCall(0, sees, "DL1XX2"));
        const LanMarks::Stamp mine = StampAt(0, 1);
        EXPECT_NE(mine, lost) << "the stamp " << mine.clock << " was given twice";
        EXPECT_NE(mine.run, lost.run);
        EXPECT_GT(LanMarks::Changes(At(0).Db()).value(), gave) << "a number given before";
        EXPECT_GT(LanMarks::RunOf(At(0).Db(), {})->first, copied);
        if (heard) {
            EXPECT_LT(lost, mine);
        }
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(CallAt(s, 1).toStdString(), "DL1XX2") << "S" << s + 1;
        for (int s = 1; s < 3; ++s)
            EXPECT_EQ(Told(s, "The log of the station 'S1' is older"), 1)
                << At(s).told.join("\n").toStdString();
        // It ends: nothing more is sent, nobody is told more.
        const QStringList before[] = {At(0).told, At(1).told, At(2).told};
        time.Advance(30000);
        ASSERT_TRUE(Settled());
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(At(s).told, before[s]) << "S" << s + 1;
    }
}

// A copy of S2's log is taken. Cut off from S2, S1 logs DL1YYY, which reaches S3 only, and S1's
// log is put back from a copy taken before (its entry for S2 goes with the old file). S3 sends S1
// the QSO back and S1 passes it on to S2, the only way DL1YYY reaches S2. Then S2's log is put back
// from its copy: S1 hears that S2's log is older, and S2 gets DL1YYY back.
TEST_F(Restore, AQsoPassedOnToALogPutBackLaterComesBackToIt) {
    Team(0);
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    const QString s1Copy = Copy(0), s2Copy = Copy(1);
    net.CutLink(Ip(0), Ip(1), true);
    ASSERT_GT(At(0).LogQso("DL1YYY", Time(2), "20m", "CW", "2"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return CallAt(2, 2) == "DL1YYY"; }, 30000)) << Dump().toStdString();
    PutBack(0, s1Copy);
    net.CutLink(Ip(0), Ip(1), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ASSERT_EQ(CallAt(1, 2), "DL1YYY") << "S1 passed it on";
    EXPECT_EQ(Told(0, "holds 1 QSO logged at this station that this log lacked"), 1)
        << At(0).told.join("\n").toStdString();

    PutBack(1, s2Copy);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(CallAt(s, 2), "DL1YYY") << "S" << s + 1;
    EXPECT_EQ(Told(0, "The log of the station 'S2' is older"), 1) << At(0).told.join("\n").toStdString();
}

// The lost change was a new QSO, and the operator logs the next one at once: S1 gets the lost
// one back, and hears how many of its own QSOs came back.
TEST_F(Restore, ALostQsoComesBackThoughTheOperatorLoggedTheNextAtOnce) {
    Team(kTwoHours);
    ASSERT_GT(At(2).LogQso("K3AAA", Time(2), "20m", "CW", "2"), 0);
    ASSERT_TRUE(Settled());
    const QString copy = Copy(0);
    ASSERT_GT(At(0).LogQso("DL1YYY", Time(3), "20m", "CW", "3"), 0);
    ASSERT_TRUE(Settled());
    PutBack(0, copy);
    ASSERT_GT(At(0).LogQso("DL1ZZZ", Time(4), "20m", "CW", "4"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(CallAt(s, 3), "DL1YYY") << "S" << s + 1;
        EXPECT_EQ(CallAt(s, 4), "DL1ZZZ") << "S" << s + 1;
        EXPECT_EQ(At(s).Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 3);
    }
    EXPECT_EQ(Told(0, "holds 1 QSO logged at this station that this log lacked"), 1)
        << At(0).told.join("\n").toStdString();
}

// A change under the stamp a partner holds, with another call (a station of a build that names
// no run, put back from a copy, or a forgery): the partner is told, and both logs end with the
// greater of the two values.
TEST_F(Restore, OtherValuesUnderAStampALogHoldsAreToldAndEndAlike) {
    for (const QString &call : {QString("DL1BBB"), QString("DL0AAA")}) {
        SCOPED_TRACE(call.toStdString());
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        Add("S1");
        Add("S2");
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_GT(At(0).LogQso("DL1XXX", Time(1), "20m", "CW", "1"), 0);
        ASSERT_TRUE(EditCall(0, "DL1XXX", "DL1AAA"));
        ASSERT_TRUE(Settled());
        const auto st = LanMarks::FindRow(At(1).Db(), IdOf(At(1), "DL1AAA")).value().value();
        ChangeStamp c;
        c.uid = st.uid;
        c.stamp = st.stamp;
        c.base = st.base;
        const QString value = tarvik::logging::EditValue(
            tarvik::logging::QsoKey(Time(1), "DL1AAA", "20m", "CW"),
            {Time(1), call, "20m", "CW", "599", "599", "14", "DL", "EU", "S1", "OP", "001", "1"});
        net.Inject(Ip(0), Ip(1),
                   fw::UdpGroupSocket::Encode(kEditQso, BuildQueueMessage(900, WithStamp(value, c), 1)));
        time.Advance(100);
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        const QString kept = call > "DL1AAA" ? call : QString("DL1AAA");
        EXPECT_EQ(CallAt(0, 1), kept);
        EXPECT_EQ(CallAt(1, 1), kept);
        EXPECT_EQ(Told(1, "came with other values under a stamp this log already holds"), 1)
            << At(1).told.join("\n").toStdString() << RefusedText(At(1).Link().Refused()).toStdString();
    }
}

// A copy of S1's log is started on another PC under a new name and pairs with S2: it takes none
// of S2's answers for a log older than what S2 acknowledged (those were S1's changes).
TEST_F(Restore, ALogCopiedToAnotherStationUnderANewNameCallsNoPartnerOlder) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    for (int i = 1; i <= 5; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i)), Time(i), "20m", "CW", "1"), 0);
    ASSERT_GT(At(1).LogQso("DL2ZZ", Time(9), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(At(0).Db().SQLExecute("VACUUM INTO ?1", {dir.filePath("S4.rsd")}));
    Add("S4");
    ASSERT_TRUE(Pair(2, 1));
    ASSERT_GT(At(2).LogQso("DL4AA", Time(20), "20m", "CW", "1"), 0);
    // S1 and S4 know nothing of each other: S2 and S4 end alike.
    const auto settled = [&] { return Drained() && LogRows(At(1).Db()) == LogRows(At(2).Db()); };
    ASSERT_TRUE(time.RunUntil(settled, 60000)) << Dump().toStdString();
    time.Advance(20000);
    ASSERT_TRUE(time.RunUntil(settled, 60000));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Told(s, "is older"), 0) << "S" << s + 1 << ": " << At(s).told.join("\n").toStdString();
}

// S1 drops its sync table of S2 and pairs again a moment after S2 acknowledged DL1BBB, and an
// answer S2 gave before it held DL1BBB comes again (late, or a copy) after each of S1's questions
// of the next second: S1 judges each by what it held a while before it asked, and calls nothing
// older.
TEST_F(Restore, AnAnswerFromBeforeTheLatestAcknowledgementAfterANewPairingCallsNoPartnerOlder) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    // A pairing check's question (it carries nothing) or answer.
    const auto pairingCheck = [](const QByteArray &bytes, bool question) {
        for (const fw::MessageFramer::Message &m : fw::MessageFramer().Feed(bytes))
            if (m.command == kPairingCheck && m.payload.isEmpty() == question)
                return true;
        return false;
    };
    QByteArray early; // S2's latest answer to S1 while it held DL1AAA only
    bool replay = false;
    int replayed = 0;
    net.Tap = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        if (from == Ip(1) && to == Ip(0) && pairingCheck(bytes, false) && !replay)
            early = bytes;
        if (from == Ip(0) && to == Ip(1) && pairingCheck(bytes, true) && replay) {
            ++replayed;
            net.Inject(Ip(1), Ip(0), early); // it arrives before S2's answer to the question
        }
    };
    const QString table = DBModul::SyncTableName("S2", "S2.rsd");
    ASSERT_TRUE(At(0).Link().DropSyncTable(table));
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Settled());
    time.Advance(5000);
    ASSERT_FALSE(early.isEmpty());

    ASSERT_GT(At(0).LogQso("DL1BBB", Time(2), "20m", "CW", "2"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 1000));
    ASSERT_TRUE(At(0).Link().DropSyncTable(table));
    replay = true;
    ASSERT_TRUE(Pair(0, 1));
    time.Advance(1000);
    replay = false;
    EXPECT_GE(replayed, 2) << "S1 asked once at most after pairing again";
    time.Advance(10000);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(Told(0, "is older"), 0) << At(0).told.join("\n").toStdString();
    net.Tap = nullptr;
}

// S1's log is put back from a copy taken before it logged DL1YYY, which S2 holds; cut off, S1
// logs DL1ZZZ and is started again. S2 hears S1's new run first and only then DL1ZZZ, under the
// run before it, which began where the run of DL1YYY began: at DL1YYY's number, or far below it
// when S1 had started again just before the copy (that run's numbers began a distance past the
// count, and those of the run put back a greater one, past DL1YYY's). Either way S2 finds S1's log
// older and sends DL1YYY back.
TEST_F(Restore, ARunThatReusedNumbersComingAfterALaterRunTellsALogPutBack) {
    // The distance past the count at which S1's next run begins its numbers.
    quint64 drawn = 0, jump = 1;
    LanLink::Settings s1;
    s1.random = [&] { return (++drawn << 36) | (jump - 1); };
    for (const bool startedBeforeCopy : {false, true}) {
        SCOPED_TRACE(startedBeforeCopy ? "started again before the copy" : "copied while running");
        net.Drop = nullptr;
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        jump = 1;
        Add("S1", 6, s1);
        Add("S2");
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_GT(At(0).LogQso("DL1AAA", Time(1), "20m", "CW", "1"), 0);
        ASSERT_TRUE(Settled());
        if (startedBeforeCopy) {
            jump = 1000;
            Restart(0);
            time.Advance(5000); // S2 knows the run
        }
        const QString copy = Copy(0);
        const qint64 copied = LanMarks::Changes(At(0).Db()).value();
        ASSERT_GT(At(0).LogQso("DL1YYY", Time(2), "20m", "CW", "2"), 0);
        const qint64 lost = LanMarks::Changes(At(0).Db()).value();
        ASSERT_EQ(lost, copied + qint64(jump));
        ASSERT_TRUE(Settled());
        net.Cut(Ip(0), true);
        jump = 1000000;
        PutBack(0, copy);
        ASSERT_GT(At(0).LogQso("DL1ZZZ", Time(3), "20m", "CW", "3"), 0);
        ASSERT_GT(LanMarks::Changes(At(0).Db()).value(), lost);
        jump = 1;
        Restart(0);
        bool hold = true; // DL1ZZZ waits until S2 knows S1's new run
        net.Drop = [&](const QString &from, const QString &, const QByteArray &bytes) {
            return hold && from == Ip(0) && bytes.contains("DL1ZZZ");
        };
        net.Cut(Ip(0), false);
        time.Advance(15000);
        hold = false;
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(CallAt(s, 2), "DL1YYY") << "S" << s + 1;
            EXPECT_EQ(CallAt(s, 3), "DL1ZZZ") << "S" << s + 1;
        }
        EXPECT_EQ(Told(1, "The log of the station 'S1' is older"), 1) << At(1).told.join("\n").toStdString();
    }
    net.Drop = nullptr;

    AForgedDeletionAndARestartOfS1CallNothingOlder();
}

// S1 starts again and S2 never hears its answers, so S2 does not know S1's new run; a copy of S1's
// log is taken, S1 logs DL1YYY (S2 gets it under that run), and S1 is put back from the copy.
// S1's answer names the run before its own: S2 finds S1's log older and sends DL1YYY back. Then a
// deletion in S1's name under a run S1 never named, numbered far past S1's, and a restart of S1
// call nothing older again.
TEST_F(Restore, ANumberOfARunThePartnerNamesOnlyAfterItWasPutBackTellsALogPutBack) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    bool hold = true; // S1's pairing answers do not reach S2
    net.Drop = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        return hold && from == Ip(0) && to == Ip(1) && bytes.contains("S1.rsd");
    };
    Restart(0);
    time.Advance(5000);
    const QString copy = Copy(0);
    const QString ran = LanMarks::RunOf(At(0).Db(), {})->id;
    ASSERT_GT(At(0).LogQso("DL1YYY", Time(2), "20m", "CW", "2"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return CallAt(1, 2) == "DL1YYY"; }, 30000)) << Dump().toStdString();
    const QString table = At(1).Link().Partners().at(0).table;
    ASSERT_NE(LanMarks::PeerOf(At(1).Db(), table)->run, ran) << "S2 knew S1's run";

    hold = false;
    PutBack(0, copy);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(LanMarks::RunOf(At(0).Db(), {})->before.value(1), ran)
        << "the copy names the run it was taken in";
    for (int s = 0; s < 2; ++s)
        EXPECT_EQ(CallAt(s, 2), "DL1YYY") << "S" << s + 1;
    EXPECT_EQ(Told(1, "The log of the station 'S1' is older"), 1) << At(1).told.join("\n").toStdString();
    net.Drop = nullptr;

    AForgedDeletionAndARestartOfS1CallNothingOlder();
}

} // namespace restoretest
