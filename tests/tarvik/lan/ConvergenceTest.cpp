// Logs that meet whatever the order in which the changes arrive: a station edits, deletes or
// notes a QSO that another station logged; the change reaches a third station before the QSO
// does, a deleted QSO is sent again, two stations change one QSO while they cannot hear each
// other, and a network that loses, doubles, reorders, delays and splits carries all of it.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/SyncQueries.h"

#include "tarvik/logdb/LogSchema.h"

#include <QFile>
#include <QSet>

#include <random>
#include <utility>

namespace {

using namespace lantest;

qint64 Scalar(LanStation &s, const QString &sql) {
    return s.Db().SQLScalar(sql).IntegerValue();
}

QStringList Calls(LanStation &s) {
    QStringList out;
    fw::RecordSet rs = s.Db().SQLSelect("SELECT callsign FROM logbook ORDER BY datetime, callsign");
    for (; !rs.AtEOF(); rs.MoveNext())
        out << rs.Field(0).StringValue();
    return out;
}

// The id of the QSO of the date-time in the station's log (0: none).
std::int64_t RowAt(LanStation &s, const QString &datetime) {
    return s.Db().SQLScalar("SELECT id FROM logbook WHERE datetime = ?1", {datetime}).IntegerValue();
}

bool Edit(LanStation &s, const QString &call, const QString &column, const QString &value) {
    fw::DatabaseRecord r;
    if (column == "rsttx")
        r.IntegerColumn(column, value.toInt());
    else
        r.Column(column, value);
    return s.EditQso(IdOf(s, call), r);
}

class Converge : public FakeLan {
protected:
    void ThreePaired() {
        for (const char *name : {"A", "B", "C"})
            Add(name);
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_TRUE(Pair(0, 2));
        ASSERT_TRUE(Pair(1, 2));
    }
    // No station, no datagram on its way, new log files: for the next case.
    void Fresh() {
        nodes.clear();
        time.Advance(10000);
        QTemporaryDir fresh;
        dir.swap(fresh);
        net.rates = {};
    }
    void Split(bool cut) {
        for (int a = 0; a < int(nodes.size()); ++a)
            for (int b = a + 1; b < int(nodes.size()); ++b)
                net.CutLink(Ip(a), Ip(b), cut);
    }
    bool Settled(qint64 ms = 60000) {
        return time.RunUntil([&] { return Drained() && SameLogs(); }, ms);
    }
    // Nothing the stations were told means that a change was lost.
    void ExpectNothingDropped() {
        for (Node &n : nodes)
            for (const QString &t : n.station->told) {
                EXPECT_FALSE(t.contains("cannot be applied")) << t.toStdString();
                EXPECT_FALSE(t.contains("dropped")) << t.toStdString();
            }
    }
    // The rows that not every log holds.
    QString Differences() {
        QString out;
        const QStringList first = LogRows(At(0).Db());
        for (size_t i = 1; i < nodes.size(); ++i) {
            const QStringList other = LogRows(nodes[i].station->Db());
            for (const QString &r : first)
                if (!other.contains(r))
                    out += QString("\nonly at 0, not at %1: %2").arg(i).arg(r.left(120));
            for (const QString &r : other)
                if (!first.contains(r))
                    out += QString("\nat %1, not at 0: %2").arg(i).arg(r.left(120));
        }
        return out;
    }
    void ExpectSameScores() {
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(At(int(i)).Score().TotalPoints().score, At(0).Score().TotalPoints().score);
            EXPECT_EQ(At(int(i)).Score().Rebuild(), 0); // the marks are what the whole log gives
            EXPECT_TRUE(SyncQueries::IntegrityOk(At(int(i)).Db()));
        }
    }
};

// C cannot hear A. B edits, deletes and notes QSOs it got from A, whose entries for C B lost (its
// log put back from a copy taken before them); C keeps the changes (across a restart) and
// applies them when A's QSOs come; the deleted one is never stored.
TEST_F(Converge, AChangeThatComesBeforeItsQsoIsKeptUntilTheQsoComes) {
    ThreePaired();
    net.CutLink(Ip(0), Ip(2), true);
    net.CutLink(Ip(1), Ip(2), true);
    LanStation &a = At(0);
    for (int i = 1; i <= 3; ++i)
        ASSERT_GT(a.LogQso(QString("K1Q%1").arg(i), Time(i), "20m", "CW", "5"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Scalar(At(1), "SELECT count(*) FROM logbook") == 3; }, 20000));
    // B passed them on to C: those entries go.
    const auto tables = SyncQueries::SyncTables(At(1).Db());
    ASSERT_TRUE(tables);
    int dropped = 0;
    for (const QString &t : *tables)
        if (const auto p = SyncQueries::PartnerOf(At(1).Db(), t); p && p->station == "C")
            dropped +=
                int(At(1).Db().SQLExecute(QString("DELETE FROM \"%1\" WHERE entry = 'AddQSO'").arg(t)));
    ASSERT_EQ(dropped, 1);
    Restart(1);
    net.CutLink(Ip(1), Ip(2), false);

    LanStation &b = At(1);
    ASSERT_TRUE(Edit(b, "K1Q1", "callsign", "K1Q1/M"));
    ASSERT_TRUE(b.DeleteQso(IdOf(b, "K1Q2")));
    ASSERT_TRUE(b.NoteQso(IdOf(b, "K1Q3"), "QSL via bureau"));
    ASSERT_TRUE(time.RunUntil([&] { return b.Queued() == 0; }, 20000)) << Dump().toStdString();

    // C acknowledged all three and holds them, not the QSOs.
    EXPECT_EQ(Scalar(At(2), "SELECT count(*) FROM logbook"), 0);
    EXPECT_EQ(LanMarks::WaitingCount(At(2).Db()), 2);
    EXPECT_EQ(LanMarks::RowlessCount(At(2).Db()) - LanMarks::WaitingCount(At(2).Db()), 1);
    Restart(2);
    EXPECT_EQ(LanMarks::WaitingCount(At(2).Db()), 2);

    net.CutLink(Ip(0), Ip(2), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    LanStation &c = At(2);
    EXPECT_EQ(Calls(c), (QStringList{"K1Q1/M", "K1Q3"}));
    EXPECT_EQ(Scalar(c, "SELECT count(*) FROM logbook WHERE callsign = 'K1Q3' AND note = 'QSL via bureau'"),
              1);
    EXPECT_EQ(LanMarks::WaitingCount(c.Db()), 0);
    ExpectNothingDropped();
    ExpectSameScores();
}

// B ends after a burst of A's QSOs is committed but before the scoring's marks of it are:
// its log holds the QSOs without their points. Started again, B gives them their points, so
// that its score and rows are A's.
TEST_F(Converge, QsosStoredWithoutTheirMarksGetThemWhenTheStationStartsAgain) {
    for (const char *name : {"A", "B"})
        Add(name);
    ASSERT_TRUE(Pair(0, 1));
    for (int i = 1; i <= 4; ++i)
        ASSERT_GT(At(0).LogQso(QString("K1Q%1").arg(i), Time(i), i % 2 ? "20m" : "40m", "CW", "5"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ASSERT_GT(At(1).Score().TotalPoints().score, 0);
    // The rows as the burst's own commit stores them.
    ASSERT_TRUE(At(1).Db().SQLExecute("UPDATE logbook SET points = 0, doub = ''"));
    Restart(1);
    EXPECT_EQ(LogRows(At(1).Db()), LogRows(At(0).Db()));
    ExpectSameScores();
}

// A deleted QSO sent again, long after, or to a station that restarted, stays deleted.
TEST_F(Converge, ADeletedQsoSentAgainStaysDeleted) {
    LanStation &a = Add("A");
    Add("B");
    ASSERT_TRUE(Pair(0, 1));
    QByteArray added;
    net.Tap = [&](const QString &from, const QString &, const QByteArray &bytes) {
        const auto m = fw::MessageFramer().Feed(bytes);
        if (from == Ip(0) && !m.empty() && m[0].command == kAddQso && m[0].payload != "x" && added.isEmpty())
            added = bytes;
    };
    ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "5"), 0);
    ASSERT_TRUE(Settled());
    ASSERT_FALSE(added.isEmpty());
    ASSERT_TRUE(a.DeleteQso(IdOf(a, "K1AA")));
    ASSERT_TRUE(Settled());

    time.Advance(200000); // longer than the link remembers what it applied
    net.Inject(Ip(0), Ip(1), added);
    time.Advance(2000);
    EXPECT_EQ(Scalar(At(1), "SELECT count(*) FROM logbook"), 0);

    Restart(1);
    ASSERT_TRUE(time.RunUntil([&] { return Registered(1, 0); }, 20000));
    net.Inject(Ip(0), Ip(1), added);
    time.Advance(2000);
    EXPECT_EQ(Scalar(At(1), "SELECT count(*) FROM logbook"), 0);
    EXPECT_TRUE(At(1).told.isEmpty()) << At(1).told.join('\n').toStdString();
}

// The owner's later change wins over its earlier deletion: a QSO logged again after it was
// deleted, and an edit onto the key of a deleted QSO, reach the partner, also when either
// station restarted in between.
TEST_F(Converge, TheOwnersLaterChangeWinsOverItsEarlierDeletion) {
    for (const bool edit : {false, true})
        for (const int restart : {-1, 0, 1}) {
            SCOPED_TRACE(
                QString("%1, restart %2").arg(edit ? "edit" : "log again").arg(restart).toStdString());
            Fresh();
            Add("A");
            Add("B");
            ASSERT_TRUE(Pair(0, 1));
            const QString t = Time(3600); // 11:00:00
            ASSERT_GT(At(0).LogQso("DL2BBB", t, "20m", "CW", "5"), 0);
            ASSERT_TRUE(Settled());
            ASSERT_TRUE(At(0).DeleteQso(IdOf(At(0), "DL2BBB")));
            ASSERT_TRUE(Settled());
            if (restart >= 0) {
                Restart(restart);
                ASSERT_TRUE(time.RunUntil([&] { return Registered(0, 1) && Registered(1, 0); }, 20000));
            }
            if (!edit) {
                ASSERT_GT(At(0).LogQso("DL2BBB", t, "20m", "CW", "5"), 0);
            } else {
                ASSERT_GT(At(0).LogQso("DL2BBC", t, "20m", "CW", "5"), 0);
                ASSERT_TRUE(Settled());
                ASSERT_TRUE(Edit(At(0), "DL2BBC", "callsign", "DL2BBB"));
            }
            ASSERT_TRUE(Settled()) << Dump().toStdString() << Differences().toStdString();
            EXPECT_EQ(Calls(At(1)), QStringList{"DL2BBB"});
            ExpectNothingDropped();
        }
}

// A change recorded on the wire and sent again later, from the partner's address, after the
// receiver restarted or long after, changes nothing: an old edit of a QSO that was edited back.
TEST_F(Converge, AnOldEditSentAgainChangesNothing) {
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        Fresh();
        LanStation &a = Add("A");
        Add("B");
        ASSERT_TRUE(Pair(0, 1));
        QByteArray edited;
        net.Tap = [&](const QString &from, const QString &, const QByteArray &bytes) {
            const auto m = fw::MessageFramer().Feed(bytes);
            if (from == Ip(0) && !m.empty() && m[0].command == kEditQso && edited.isEmpty())
                edited = bytes;
        };
        ASSERT_GT(a.LogQso("K1AA", Time(1), "20m", "CW", "5"), 0);
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(Edit(a, "K1AA", "callsign", "K1AB"));
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(Edit(At(0), "K1AB", "callsign", "K1AA"));
        ASSERT_TRUE(Edit(At(0), "K1AA", "rsttx", "559"));
        ASSERT_TRUE(Settled());
        net.Tap = nullptr;
        ASSERT_FALSE(edited.isEmpty());
        if (restart) {
            Restart(1);
            ASSERT_TRUE(time.RunUntil([&] { return Registered(1, 0); }, 20000));
        } else {
            time.Advance(200000); // longer than the link remembers what it applied
        }
        net.Inject(Ip(0), Ip(1), edited);
        time.Advance(2000);
        EXPECT_EQ(Calls(At(1)), QStringList{"K1AA"});
        EXPECT_TRUE(SameLogs()) << Differences().toStdString();
    }
}

// Two stations change one QSO while nobody hears anybody; the third hears them in either order.
TEST_F(Converge, ChangesOfOneQsoMadeApartEndAlike) {
    struct Case {
        const char *name;
        std::function<void(LanStation &a, LanStation &b)> apart;
        QStringList calls; // what every log holds in the end
    };
    const Case cases[] = {
        {"two new calls: the larger wins",
         [](LanStation &a, LanStation &b) {
             Edit(a, "K1ZZ", "callsign", "K1ZZ/A");
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
         },
         {"K1ZZ/B", "K2YY"}},
        {"a deletion against a new call",
         [](LanStation &a, LanStation &b) {
             a.DeleteQso(IdOf(a, "K1ZZ"));
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
         },
         {"K2YY"}},
        {"the losing call deleted",
         [](LanStation &a, LanStation &b) {
             Edit(a, "K1ZZ", "callsign", "K1ZZ/A");
             a.DeleteQso(IdOf(a, "K1ZZ/A"));
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
         },
         {"K2YY"}},
        {"the winning call deleted",
         [](LanStation &a, LanStation &b) {
             Edit(a, "K1ZZ", "callsign", "K1ZZ/A");
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
             b.DeleteQso(IdOf(b, "K1ZZ/B"));
         },
         {"K2YY"}},
        {"the losing call edited again",
         [](LanStation &a, LanStation &b) {
             Edit(a, "K1ZZ", "callsign", "K1ZZ/A");
             Edit(a, "K1ZZ/A", "callsign", "K1ZZ/AZ");
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
         },
         {"K1ZZ/B", "K2YY"}},
        {"a report against a new call",
         [](LanStation &a, LanStation &b) {
             Edit(a, "K1ZZ", "rsttx", "559");
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
         },
         {"K1ZZ/B", "K2YY"}},
        {"a note against a new call and a deletion of another",
         [](LanStation &a, LanStation &b) {
             a.NoteQso(IdOf(a, "K1ZZ"), "op was QRP");
             Edit(b, "K1ZZ", "callsign", "K1ZZ/B");
             b.DeleteQso(IdOf(b, "K2YY"));
         },
         {"K1ZZ/B"}},
    };
    for (const Case &c : cases)
        for (int first : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (first ? ", C hears B first" : ", C hears A first"));
            Fresh();
            ThreePaired();
            ASSERT_GT(At(0).LogQso("K1ZZ", Time(1), "20m", "CW", "5"), 0);
            ASSERT_GT(At(0).LogQso("K2YY", Time(2), "20m", "CW", "6"), 0);
            ASSERT_TRUE(Settled());
            Split(true);
            c.apart(At(0), At(1));
            time.Advance(1000);
            net.CutLink(Ip(first), Ip(2), false);
            time.Advance(5000);
            net.CutLink(Ip(1 - first), Ip(2), false);
            time.Advance(5000);
            net.CutLink(Ip(0), Ip(1), false);
            ASSERT_TRUE(Settled()) << Dump().toStdString();
            EXPECT_EQ(Calls(At(2)), c.calls);
            if (QString(c.name).startsWith("a note")) {
                EXPECT_EQ(Scalar(At(2), "SELECT count(*) FROM logbook WHERE note = 'op was QRP'"), 1);
            }
            ExpectSameScores();
        }
}

// Two stations edit the calls of the same QSOs at once for a minute, each the QSO as it holds
// it now, and now and then delete one, through loss, doubles and reordering: both logs end
// with the same rows, and a QSO deleted anywhere is gone everywhere (in seed 9 one station
// deletes a QSO that the other edits at once).
TEST_F(Converge, AnEditWarEndsAlike) {
    const unsigned one = qEnvironmentVariableIntValue("LAN_SEED");
    for (const unsigned seed : one ? std::vector<unsigned>{one} : std::vector<unsigned>{1, 2, 3, 4, 9}) {
        SCOPED_TRACE(seed);
        Fresh();
        Add("S1");
        Add("S2");
        ASSERT_TRUE(Pair(0, 1));
        const int qsos = 24;
        for (int i = 0; i < qsos; ++i)
            ASSERT_GT(At(0).LogQso(QString("X%1").arg(i), Time(i), "20m", "CW", "1"), 0);
        ASSERT_TRUE(Settled());
        net.rates = {.loss = 0.3, .duplicate = 0.05, .reorder = 0.2, .maxExtraMs = 1000};
        std::mt19937 rnd(seed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rnd); };
        QSet<QString> deleted; // by date-time: an edit of the call keeps it
        int edits = 0;
        for (int step = 0; step < 480; ++step) { // 8 changes a second
            LanStation &st = At(pick(2));
            const QString t = Time(pick(qsos));
            if (const std::int64_t id = RowAt(st, t)) {
                if (pick(100) < 3) {
                    ASSERT_TRUE(st.DeleteQso(id));
                    deleted << t;
                } else {
                    fw::DatabaseRecord e;
                    e.Column("callsign", QString("X%1").arg(pick(100)));
                    if (st.EditQso(id, e))
                        ++edits;
                }
            }
            time.Advance(125);
        }
        EXPECT_GT(edits, 240);
        net.rates = {};
        EXPECT_TRUE(Settled(180000)) << Dump().toStdString() << Differences().toStdString();
        for (int s = 0; s < 2; ++s)
            for (const QString &t : deleted)
                EXPECT_FALSE(RowAt(At(s), t))
                    << "S" << s + 1 << " holds the QSO of " << t.toStdString() << ", deleted at a station";
        ExpectNothingDropped();
        ExpectSameScores();
    }
}

// One key logged at two stations in the same second: both rows everywhere, and every log
// marks the same one as the double.
TEST_F(Converge, OneKeyLoggedAtTwoStationsInTheSameSecondIsMarkedAlike) {
    ThreePaired();
    ASSERT_GT(At(0).LogQso("DL9SAME", Time(20), "20m", "CW", "1"), 0);
    ASSERT_GT(At(2).LogQso("DL9SAME", Time(20), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << Differences().toStdString();
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Scalar(At(s), "SELECT count(*) FROM logbook WHERE callsign = 'DL9SAME'"), 2);
        EXPECT_EQ(Scalar(At(s), "SELECT count(*) FROM logbook WHERE doub = 'double'"), 1);
        EXPECT_EQ(Scalar(At(s), "SELECT count(*) FROM logbook WHERE doub = 'double' AND trcvr = 'C'"), 1);
    }
    ExpectSameScores();
}

// A station drops its sync table of a partner and pairs again: its next edit of a QSO it had
// edited before is applied at the partner.
TEST_F(Converge, AnEditAfterANewPairingIsApplied) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    for (int i = 1; i <= 40; ++i)
        ASSERT_GT(At(0).LogQso(QString("DL1A%1").arg(QChar('A' + i % 26)) + QString::number(i), Time(i),
                               "20m", "CW", "1"),
                  0);
    ASSERT_GT(At(0).LogQso("DL1AAA", Time(100), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    QString was = "DL1AAA";
    for (const char *call : {"DL1AAB", "DL1AAX", "DL1AAY"}) {
        ASSERT_TRUE(Edit(At(1), was, "callsign", call));
        ASSERT_TRUE(Settled());
        was = call;
    }
    const QString table = DBModul::SyncTableName("S1", "S1.rsd");
    ASSERT_TRUE(At(1).Link().DropSyncTable(table));
    ASSERT_TRUE(Pair(1, 0));
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(Edit(At(1), "DL1AAY", "callsign", "DL1AAC"));
    ASSERT_TRUE(Settled()) << Dump().toStdString() << Differences().toStdString();
    EXPECT_EQ(Scalar(At(0), "SELECT count(*) FROM logbook WHERE callsign = 'DL1AAC'"), 1);
    ExpectNothingDropped();
}

// A station's log is put back from a copy taken 30 QSOs earlier: its partner sends it
// everything again, its operator hears how many of its own QSOs came back, and its next
// edit wins.
TEST_F(Converge, ALogPutBackFromAnOlderCopyGetsEverythingBack) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    for (int i = 1; i <= 6; ++i)
        ASSERT_GT(At(1).LogQso(QString("K2B%1").arg(QChar('A' + i)), Time(i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_TRUE(At(1).Db().SQLExecute("VACUUM INTO ?1", {copy}));
    for (int i = 7; i <= 36; ++i)
        ASSERT_GT(At(1).LogQso(QString("K2C%1").arg(i), Time(i), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Edit(At(1), "K2BB", "callsign", "K2BX"));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Scalar(At(0), "SELECT count(*) FROM logbook"), 36);

    PutBack(1, copy);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << Differences().toStdString();
    EXPECT_EQ(Scalar(At(1), "SELECT count(*) FROM logbook"), 36);
    EXPECT_EQ(Calls(At(1)).filter("K2BX").size(), 1);
    // It hears at which partner, and how many.
    EXPECT_TRUE(At(1).told.join("\n").contains(
        "The station 'S1' at 10.0.0.1 holds 30 QSOs logged at this station that this log lacked"))
        << At(1).told.join("\n").toStdString();
    for (int s = 0; s < 2; ++s)
        for (const QString &t : At(s).told)
            EXPECT_FALSE(t.contains("at two stations at once"))
                << "nobody changed a QSO at once: " << t.toStdString();
    // Its next edit wins, although its log's numbers went back.
    ASSERT_TRUE(Edit(At(1), "K2BX", "callsign", "K2BY"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Calls(At(0)).filter("K2BY").size(), 1);
    ExpectNothingDropped();
}

// A partner's two QSOs arrive the wrong way round, and the log is copied between them: put back
// from the copy, it lacks the QSO that came last although it holds the partner's later one,
// and the partner sends it again (the highest number held does not tell what was held).
TEST_F(Converge, ALogCopiedWhileAPartnersChangesCameOutOfOrderGetsTheLateOneBack) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_TRUE(Settled());
    bool lost = false; // the first K2LATE is lost on the way; K2SOON comes at once
    net.Drop = [&](const QString &, const QString &to, const QByteArray &bytes) {
        return to == Ip(0) && bytes.contains("K2LATE") && !std::exchange(lost, true);
    };
    ASSERT_GT(At(1).LogQso("K2LATE", Time(1), "20m", "CW", "1"), 0);
    ASSERT_GT(At(1).LogQso("K2SOON", Time(2), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Calls(At(0)).contains("K2SOON"); }, 10000));
    ASSERT_FALSE(Calls(At(0)).contains("K2LATE")) << "the QSOs did not come the wrong way round";
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_TRUE(At(0).Db().SQLExecute("VACUUM INTO ?1", {copy}));
    ASSERT_TRUE(Settled());

    PutBack(0, copy);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << Differences().toStdString();
    EXPECT_EQ(Calls(At(0)), (QStringList{"K2LATE", "K2SOON"}));
    EXPECT_TRUE(At(1).told.join("\n").contains(
        "The log of the station 'S1' is older than what it sent and acknowledged"))
        << At(1).told.join("\n").toStdString();
    ExpectNothingDropped();
}

// Four stations log, and edit, delete and note each other's QSOs on a network that loses 30 %
// of the datagrams, doubles and delays others by up to two seconds, splits now and then, and
// sees stations die and come back. Every QSO logged and not deleted is in every log once.
TEST_F(Converge, ManyStationsMeetThroughABadNetwork) {
    const unsigned first = qEnvironmentVariableIntValue("LAN_SEED");
    for (unsigned seed = first ? first : 1; seed < (first ? first + 1 : 4); ++seed) {
        SCOPED_TRACE(seed);
        Fresh();
        for (const char *name : {"A", "B", "C", "D"})
            Add(name);
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                ASSERT_TRUE(Pair(a, b));
        net.rates.loss = 0.3;
        net.rates.duplicate = 0.1;
        net.rates.reorder = 0.5;
        net.rates.maxExtraMs = 2000;
        std::mt19937 rnd(seed);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rnd); };
        QSet<QString> logged, deleted; // by date-time: a QSO keeps it through every edit
        int second = 0, restarts = 0;
        for (int step = 0; step < 240; ++step) {
            const int s = pick(4);
            LanStation &st = At(s);
            const int what = pick(20);
            fw::RecordSet rows =
                st.Db().SQLSelect("SELECT id, datetime, callsign, trcvr FROM logbook ORDER BY id");
            const bool any = rows.RecordCount() > 0;
            for (int skip = any ? pick(rows.RecordCount()) : 0; skip > 0; --skip)
                rows.MoveNext();
            if (what < 9 || !any) {
                const QString t = Time(++second);
                ASSERT_GT(st.LogQso(QString("K%1Q%2").arg(s).arg(second), t, second % 2 ? "20m" : "40m", "CW",
                                    QString::number(second)),
                          0);
                logged << t;
            } else if (what < 13) {
                const QString call = rows.Field(2).StringValue();
                if (call.count('/') < 4) {
                    fw::DatabaseRecord e;
                    e.Column("callsign", call + "/" + QChar('A' + pick(3)));
                    ASSERT_TRUE(st.EditQso(rows.Field(0).IntegerValue(), e));
                }
            } else if (what < 16) {
                deleted << rows.Field(1).StringValue();
                ASSERT_TRUE(st.DeleteQso(rows.Field(0).IntegerValue()));
            } else if (what < 18) {
                if (rows.Field(3).StringValue() == st.Cfg().name) { // a station notes its own QSOs
                    ASSERT_TRUE(st.NoteQso(rows.Field(0).IntegerValue(), QString("note %1").arg(step)));
                }
            } else if (what == 18) {
                const int a = pick(4), b = pick(4);
                if (a != b)
                    net.CutLink(Ip(a), Ip(b), pick(2) == 0);
            } else if (restarts < 3) {
                ++restarts;
                Restart(s, 1000 + pick(4000));
            }
            time.Advance(pick(300));
        }
        Split(false);
        net.rates.loss = 0.1;
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 600000))
            << Dump().toStdString() << Differences().toStdString();
        QStringList expected = (logged - deleted).values();
        expected.sort();
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            QStringList times;
            fw::RecordSet rs = At(s).Db().SQLSelect("SELECT datetime FROM logbook ORDER BY datetime");
            for (; !rs.AtEOF(); rs.MoveNext())
                times << rs.Field(0).StringValue();
            EXPECT_EQ(times, expected); // none lost, none twice, none back from the dead
        }
        ExpectNothingDropped();
        ExpectSameScores();
    }
}

} // namespace
