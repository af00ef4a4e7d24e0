// A team upgrades one PC at a time. A station of an earlier build of the logger is played by
// this build's station behind a transport that speaks that build's format exactly; at its
// upgrade its log is left as that build left it (its LAN tables as they were then) and the
// station starts again on this build. Its partners keep what it cannot take, say why, and
// afterwards every log holds the same QSOs once, with every change applied.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/SendQueue.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace lantest;
using tarvik::logging::JoinFields;
using tarvik::logging::kPartSep;
using tarvik::logging::SplitFields;

// The earlier builds a team may still run.
enum class Earlier { BeforeStamps, BeforeRanges, FirstRanges };

bool Stamped(const QString &text) {
    return !SplitStored(text).stamp.isEmpty();
}

// An earlier build as its partners hear it:
// - BeforeStamps, the build before the changes' stamps: it answers a pairing check with its
//   station and log alone and sends its changes without stamps. Of what carries a stamp it
//   stores a QSO (it takes the stamp for the pending count and the record's end for a field it
//   does not read) and refuses every other change with the entry's id, as its check of the
//   key's fields finds a control character in them; the counts of this build's pairing answer
//   it does not read.
// - BeforeRanges, the build before ranges: its pairing answer gives the highest number of the
//   asker's changes it holds (0 for none), always; this build's ranges it reads as no number.
// - FirstRanges, the first release with ranges: it gives them as this build does, but a single
//   number n bare for {n}, and says nothing after them (nor reads what this build says there).
class EarlierBuild : public Transport, private Transport::Sink {
public:
    EarlierBuild(std::unique_ptr<Transport> inner, Earlier format)
        : inner_(std::move(inner)), format_(format) {
        inner_->SetSink(this);
    }
    ~EarlierBuild() override { inner_->SetSink(nullptr); }
    void SetKey(const QByteArray &key) override { inner_->SetKey(key); }
    void SetPartners(const QStringList &a) override { inner_->SetPartners(a); }
    bool Start(int port) override { return inner_->Start(port); }
    void Stop() override { inner_->Stop(); }
    bool IsStarted() const override { return inner_->IsStarted(); }
    bool SendToGroup(int command, const QString &text) override {
        return inner_->SendToGroup(command, Out(command, text));
    }
    bool SendTo(const QString &member, int command, const QString &text) override {
        if (command == kPairingCheck && !text.isEmpty() && member == unheard)
            return true; // lost on the way
        return inner_->SendTo(member, command, Out(command, text));
    }
    void Announce() override { inner_->Announce(); }
    QStringList OwnAddresses() const override { return inner_->OwnAddresses(); }
    int refusedChanges = 0;
    QString unheard; // a member that never hears its answer to a pairing check

private:
    QString Out(int command, const QString &text) const {
        if (command == kPairingCheck && !text.isEmpty()) {
            QStringList f = SplitFields(text);
            if (format_ == Earlier::BeforeStamps)
                return JoinFields(f.mid(0, 2));
            if (format_ == Earlier::FirstRanges) {
                if (f.size() > 3)
                    f[3] = LanMarks::Numbers::Parse(f[3]).Text();
                return JoinFields(f.mid(0, 4));
            }
            while (f.size() < 4)
                f << QString();
            f[3] = QString::number(LanMarks::Numbers::Parse(f[3]).Last());
            return JoinFields(f.mid(0, 4));
        }
        if (format_ == Earlier::BeforeStamps && KindOfCommand(command))
            return SplitStored(text).value;
        return text;
    }
    void Received(const QString &sender, int command, const QString &text) override {
        QString in = text;
        if (command == kPairingCheck && !text.isEmpty()) {
            const QStringList f = SplitFields(text);
            bool number = false;
            f.value(3).toLongLong(&number);
            // The build before stamps reads no count (this build's link behind it reads 0, which
            // never makes a log look older).
            in = JoinFields(format_ == Earlier::BeforeStamps  ? QStringList{f.value(0), f.value(1), "0"}
                            : format_ == Earlier::FirstRanges ? f.mid(0, 4)
                            : number                          ? f
                                                              : f.mid(0, 3));
        } else if (format_ == Earlier::BeforeStamps && command == kAddQso && Stamped(text)) {
            in = SplitStored(text).value;
        } else if (format_ == Earlier::BeforeStamps && KindOfCommand(command) && Stamped(text)) {
            ++refusedChanges;
            inner_->SendTo(sender, kReject, text.section(kPartSep, 0, 0));
            return;
        }
        if (sink_)
            sink_->Received(sender, command, in);
    }
    void MemberJoined(const QString &m) override {
        if (sink_)
            sink_->MemberJoined(m);
    }
    void MemberLeft(const QString &m) override {
        if (sink_)
            sink_->MemberLeft(m);
    }
    void Error(int code) override {
        if (sink_)
            sink_->Error(code);
    }

    std::unique_ptr<Transport> inner_;
    Earlier format_;
};

class Upgrade : public FakeLan {
protected:
    // S2 (or station i) starts (again) on its log, of the earlier build; on a copy of its log when
    // one is given.
    void StartEarlier(Earlier earlier, const QString &copy = {}, int i = 1) {
        Node &n = nodes[size_t(i)];
        const LanStation::Config c = n.station->Cfg();
        n.station.reset();
        PutCopy(c.logPath, copy);
        auto wrapped = std::make_unique<EarlierBuild>(net.Join(n.ip), earlier);
        old = wrapped.get();
        n.transport = std::move(wrapped);
        n.clock = time.MakeClock();
        time.Advance(3000);
        // The earlier builds numbered their changes 1, 2, 3 ...: the run's distance is one.
        n.settings.random = [count = quint64(0)]() mutable { return ++count * quint64(LanMarks::kRunJump); };
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
        n.station->Link().Init();
    }
    // Three paired stations; the second runs the earlier build.
    void Team(Earlier earlier) {
        AddThree();
        StartEarlier(earlier);
        PairAll();
    }
    void AddThree() {
        Add("S1");
        Add("S2");
        Add("S3");
    }
    void PairAll() {
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_TRUE(Pair(0, 2));
        ASSERT_TRUE(Pair(1, 2));
    }
    // Station i logs its QSOs n = 1..4, K<i>Q<n>.
    void LogFour(int i) {
        for (int n = 1; n <= 4; ++n)
            ASSERT_GT(At(i).LogQso(Call(i, n), Time(i * 100 + n), "20m", "CW", QString::number(n)), 0);
    }
    static QString Call(int i, int n) { return QString("K%1Q%2").arg(i).arg(n); }
    bool Edit(int at, const QString &call, const QString &to) {
        fw::DatabaseRecord r;
        r.Column("callsign", to);
        return At(at).EditQso(IdOf(At(at), call), r);
    }
    int Rows(int i, const QString &where = "1") {
        return int(At(i).Db().SQLScalar("SELECT count(*) FROM logbook WHERE " + where).IntegerValue());
    }
    QString Told(int i) { return At(i).told.join("\n"); }
    // The station starts again on this build, on its log as the earlier build left it.
    void Upgraded(int i, Earlier earlier) {
        Node &n = nodes[size_t(i)];
        const LanStation::Config c = n.station->Cfg();
        if (earlier == Earlier::BeforeStamps) {
            ASSERT_NO_FATAL_FAILURE(AsBeforeStamps(At(i).Db()));
        } else {
            // That build kept the highest numbers only.
            std::vector<std::pair<QString, LanMarks::Peer>> peers;
            const QStringList tables = SyncQueries::SyncTables(At(i).Db()).value_or(QStringList());
            for (const QString &t : tables)
                peers.push_back({t, *LanMarks::PeerOf(At(i).Db(), t)});
            ASSERT_TRUE(At(i).Db().SQLExecute("DROP TABLE lanpeer"));
            ASSERT_TRUE(At(i).Db().SQLExecute("CREATE TABLE lanpeer (source VarChar PRIMARY KEY, changes "
                                              "INTEGER, clock INTEGER, acked INTEGER)"));
            for (const auto &[t, p] : peers)
                ASSERT_TRUE(At(i).Db().SQLExecute(
                    "INSERT INTO lanpeer VALUES (?1, ?2, ?3, ?4)",
                    {t, (long long)p.got.Last(), (long long)p.clock, (long long)p.acked.Last()}));
        }
        n.station.reset();
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        time.Advance(3000);
        n.settings.random = {};
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, n.settings);
        n.station->Link().Init();
    }
    // The LAN tables of the log as the build before stamps leaves them: none of this build's, but
    // tables of its own, with a mark of each key it deleted; its queued entries carry no stamps.
    static void AsBeforeStamps(fw::Database &db) {
        const auto states = LanMarks::All(db);
        ASSERT_TRUE(states);
        for (const char *sql :
             {"DROP TABLE lanqso", "DROP TABLE lanclock", "DROP TABLE lanpeer",
              "CREATE TABLE lanseq (source VarChar, seq INTEGER)",
              "CREATE TABLE lanmarks (id INTEGER PRIMARY KEY AUTOINCREMENT, kind VarChar, datetime VarChar, "
              "callsign VarChar, band VarChar, mode VarChar, todatetime VarChar, tocallsign VarChar, toband "
              "VarChar, tomode VarChar, vals VarChar, source VarChar)"})
            ASSERT_TRUE(db.SQLExecute(sql)) << sql;
        for (const LanMarks::State &st : *states) {
            if (!st.deleted)
                continue;
            const QStringList k = SplitFields(st.key);
            ASSERT_TRUE(db.SQLExecute("INSERT INTO lanmarks (kind, datetime, callsign, band, mode, source) "
                                      "VALUES ('deleted', ?1, ?2, ?3, ?4, '')",
                                      {k.value(0), k.value(1), k.value(2), k.value(3)}));
        }
        for (const QString &table : SyncQueries::SyncTables(db).value_or(QStringList())) {
            const auto entries = SyncQueries::EntriesAfter(db, table, 0, 100000);
            ASSERT_TRUE(entries);
            for (const SyncQueries::Entry &e : *entries)
                ASSERT_TRUE(db.SQLExecute("UPDATE " + DBModul::QuotedTableName(table) +
                                              " SET value = ?1 WHERE id = ?2",
                                          {SplitStored(e.value).value, (long long)e.id}));
        }
    }
    bool Settled(qint64 ms = 60000) {
        return time.RunUntil([&] { return Drained() && SameLogs(); }, ms);
    }
    bool SameLogsOf(int a, int b) { return LogRows(At(a).Db()) == LogRows(At(b).Db()); }
    // Every log ends with the QSO once, under the call, and nobody heard of a clash over it.
    void ExpectEveryLogEndsWith(const QString &call) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Rows(i), 1);
            EXPECT_EQ(Rows(i, "callsign = '" + call + "'"), 1)
                << LogRows(At(i).Db()).join("\n").toStdString();
            EXPECT_FALSE(Told(i).contains("at two stations at once")) << Told(i).toStdString();
            EXPECT_FALSE(Told(i).contains("under a stamp this log already holds")) << Told(i).toStdString();
        }
        ExpectNoLogPutBack();
    }
    void ExpectNoLogPutBack() {
        for (int i = 0; i < int(nodes.size()); ++i) {
            EXPECT_FALSE(Told(i).contains("older copy")) << i << ": " << Told(i).toStdString();
            EXPECT_FALSE(Told(i).contains("dropped")) << i << ": " << Told(i).toStdString();
        }
    }
    // The changes made while S2 ran the earlier build: S1 edits and deletes its own and S2's,
    // S3 edits S1's and deletes S2's, S2 edits its own.
    void Changes() {
        ASSERT_TRUE(Edit(0, Call(0, 1), "K0Q1/P"));
        ASSERT_TRUE(At(0).DeleteQso(IdOf(At(0), Call(0, 2))));
        ASSERT_TRUE(Edit(0, Call(1, 1), "K1Q1/P"));
        ASSERT_TRUE(At(0).NoteQso(IdOf(At(0), Call(2, 1)), "worked on the beam"));
        ASSERT_TRUE(time.RunUntil([&] { return Rows(2, "callsign = 'K0Q1/P'") == 1; }, 20000));
        ASSERT_TRUE(Edit(2, Call(0, 3), "K0Q3/M"));
        ASSERT_TRUE(At(2).DeleteQso(IdOf(At(2), Call(1, 2))));
        ASSERT_TRUE(Edit(1, Call(1, 3), "K1Q3/QRP"));
    }

    // The team logs, and changes QSOs while S2 runs the earlier build; S1 and S3 end alike.
    void ChangedWhileEarlier() {
        Team(Earlier::BeforeStamps);
        for (int i = 0; i < 3; ++i)
            LogFour(i);
        ASSERT_TRUE(time.RunUntil([&] { return Rows(0) == 12 && Rows(1) == 12 && Rows(2) == 12; }, 30000));
        ASSERT_NO_FATAL_FAILURE(Changes());
        ASSERT_TRUE(
            time.RunUntil([&] { return Rows(0, "callsign LIKE '%/%'") == 4 && SameLogsOf(0, 2); }, 30000))
            << Dump().toStdString() << Told(0).toStdString() << Told(1).toStdString();
    }

    // The QSO S3 logged, deleted by S3 while S1 and S2 run the earlier build, or by S1 after its
    // upgrade, before S2 (upgraded first) sends S1 its copy under the id its values give.
    void DeletedBeforeACopyUnderTheIdOfItsValues(bool byS1) {
        AddThree();
        StartEarlier(Earlier::BeforeStamps, {}, 0);
        StartEarlier(Earlier::BeforeStamps, {}, 1);
        ASSERT_NO_FATAL_FAILURE(PairAll());
        const QString call = Call(2, 1);
        bool upgraded = false, deleting = false, deletingHere = false, deleted = false, released = false,
             copied = false;
        net.Drop = [&](const QString &from, const QString &to, const QByteArray &bytes) {
            if (!bytes.contains(call.toLatin1()))
                return false;
            if (from == Ip(2) && to == Ip(0)) // nothing while it runs the earlier build, nor once it deletes
                return !upgraded || (deletingHere && !released);
            if (from == Ip(1) && to == Ip(0)) {
                copied = copied || deleted;
                return !deleted; // S2's copy reaches S1 once S1 holds the deletion
            }
            return to == Ip(1) && (from == Ip(0) || deleting) && !released; // the deletion waits
        };
        ASSERT_GT(At(2).LogQso(call, Time(201), "20m", "CW", "1"), 0);
        ASSERT_TRUE(time.RunUntil([&] { return Rows(1) == 1; }, 30000));
        const QString uid = LanMarks::FindRow(At(2).Db(), IdOf(At(2), call))->value().uid;
        deleting = true;
        if (!byS1) {
            ASSERT_TRUE(At(2).DeleteQso(IdOf(At(2), call)));
        }
        time.Advance(5000);
        Upgraded(1, Earlier::BeforeStamps);
        time.Advance(10000);
        ASSERT_EQ(Rows(1), 1);
        upgraded = true;
        Upgraded(0, Earlier::BeforeStamps);
        if (byS1) {
            // S3 sent S1 all it had for it: S3's record of the QSO comes no more.
            const auto sentAll = [&] {
                for (const PartnerInfo &p : At(2).Link().Partners())
                    if (p.ip == Ip(0))
                        return p.pending == 0 && p.inFlight == 0;
                return false;
            };
            ASSERT_TRUE(time.RunUntil([&] { return Rows(0) == 1 && sentAll(); }, 30000))
                << Dump().toStdString();
            deletingHere = true;
            ASSERT_TRUE(At(0).DeleteQso(IdOf(At(0), call)));
        }
        ASSERT_TRUE(time.RunUntil(
            [&] {
                const auto st = LanMarks::Find(At(0).Db(), uid);
                return st && *st && (*st)->deleted;
            },
            60000))
            << Dump().toStdString();
        deleted = true;
        time.Advance(10000);
        released = true;
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        net.Drop = {};
        EXPECT_TRUE(copied);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Rows(i), 0) << i << ": " << LogRows(At(i).Db()).join("\n").toStdString();
        ExpectNoLogPutBack();
    }

    EarlierBuild *old = nullptr;
};

// S2 of the build before stamps stores every QSO; from its first refusal on, the other
// changes wait at S1 and S3 (told why, nothing dropped); after its upgrade every log holds the 10 QSOs once
// with every change, nobody hears of a log put back, and S2's next edit reaches the others.
TEST_F(Upgrade, ABuildBeforeStampsGetsTheChangesItRefusedOnceItRunsThisBuild) {
    ASSERT_NO_FATAL_FAILURE(ChangedWhileEarlier());
    time.Advance(10000);
    // S2 has every QSO as logged (and its own edit); the rest waits for it.
    EXPECT_EQ(Rows(1), 12);
    EXPECT_EQ(Rows(1, "callsign LIKE '%/%'"), 1);
    EXPECT_EQ(Rows(0), 10);
    EXPECT_EQ(old->refusedChanges, 2) << "after one refusal, what it cannot take is not sent to it";
    for (int i : {0, 2}) {
        EXPECT_TRUE(
            Told(i).contains(QString("The station 'S2' at %1 runs an older version of the logger: it "
                                     "takes the QSOs logged here, but not their edits, deletions and notes.")
                                 .arg(Ip(1))))
            << Told(i).toStdString();
        EXPECT_EQ(Told(i).count("runs an older version"), 1);
        EXPECT_GT(At(i).Queued(), 0);
    }
    ExpectNoLogPutBack();

    Upgraded(1, Earlier::BeforeStamps);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 10);
        EXPECT_EQ(Rows(i, "doub <> ''"), 0);
        EXPECT_EQ(Rows(i, "callsign IN ('K0Q1/P', 'K0Q3/M', 'K1Q1/P', 'K1Q3/QRP')"), 4);
        EXPECT_EQ(Rows(i, "note = 'worked on the beam'"), 1);
        EXPECT_EQ(At(i).Score().Rebuild(), 0);
        EXPECT_EQ(LanMarks::WaitingCount(At(i).Db()), 0);
    }
    ExpectNoLogPutBack();
    EXPECT_TRUE(Told(0).contains("The station 'S2' runs this version of the logger now"))
        << Told(0).toStdString();
    EXPECT_TRUE(Told(1).contains("This log was synced by an older version of the logger"))
        << Told(1).toStdString();
    // It knows the QSOs by their LAN ids now: its edit of one of S1's reaches every log.
    ASSERT_TRUE(Edit(1, Call(0, 4), "K0Q4/AM"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Rows(0, "callsign = 'K0Q4/AM'"), 1);
    EXPECT_EQ(Rows(2), 10);
}

// S1 is cut off from the upgraded S2 for a while: S3 sends S2 its log first (with S1's edit of
// S1's QSO, which S2 stored unedited), then S1 its waiting edit of it. The row the earlier
// build stored is taken for the QSO at once (it holds what an edit of the call leaves), so the
// log never holds the QSO twice, and every log ends alike.
TEST_F(Upgrade, AQsoTheEarlierBuildStoredAndAPartnerSentEditedEndsOnce) {
    ASSERT_NO_FATAL_FAILURE(ChangedWhileEarlier());
    net.CutLink(Ip(0), Ip(1), true);
    Upgraded(1, Earlier::BeforeStamps);
    ASSERT_TRUE(
        time.RunUntil([&] { return At(2).Queued() == 0 && Rows(1, "callsign = 'K0Q1/P'") == 1; }, 60000));
    EXPECT_EQ(Rows(1, "datetime = '2024-03-16 10:00:01'"), 1) << LogRows(At(1).Db()).join("\n").toStdString();
    net.CutLink(Ip(0), Ip(1), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(0).Db()).join("\n").toStdString() << "\n\n"
                           << LogRows(At(1).Db()).join("\n").toStdString() << Told(1).toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Rows(i), 10) << i;
        EXPECT_EQ(Rows(i, "callsign IN ('K0Q1/P', 'K0Q3/M', 'K1Q1/P', 'K1Q3/QRP')"), 4) << i;
    }
    EXPECT_FALSE(Told(1).contains("was in the log twice")) << Told(1).toStdString();
    ExpectNoLogPutBack();
}

// S2 of the build before stamps logs two QSOs in the same second on one band and mode; they come to
// S1 and S3 together, or one after the other. Every log holds both, and once S2 runs this build and
// sends its log again, still each once.
TEST_F(Upgrade, TwoQsosTheBuildBeforeStampsLogsInOneSecondAreBothStored) {
    for (const bool together : {true, false}) {
        SCOPED_TRACE(together ? "together" : "one after the other");
        nodes.clear();
        QTemporaryDir fresh;
        dir.swap(fresh);
        Team(Earlier::BeforeStamps);
        ASSERT_GT(At(1).LogQso("DL2AAA", Time(7), "20m", "CW", "1"), 0);
        if (!together) {
            ASSERT_TRUE(time.RunUntil([&] { return Rows(0) == 1 && Rows(2) == 1; }, 20000));
        }
        ASSERT_GT(At(1).LogQso("DL2BBB", Time(7), "20m", "CW", "2"), 0);
        ASSERT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 30000)) << Dump().toStdString();
        Upgraded(1, Earlier::BeforeStamps);
        ASSERT_TRUE(Settled()) << Dump().toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Rows(i), 2) << i << ": " << LogRows(At(i).Db()).join("\n").toStdString();
            EXPECT_EQ(Rows(i, "callsign IN ('DL2AAA', 'DL2BBB')"), 2) << i;
        }
        ExpectNoLogPutBack();
    }
}

// S2 of the build before stamps deletes a QSO of its own, which its partners do not hear of, and
// is upgraded: S3 sends S2 its log once more, with the QSO, before S2's deletion, still queued,
// reaches anybody. The QSO stays deleted at S2 (that build marked its key), every log ends
// without it, and nobody hears of a log put back.
TEST_F(Upgrade, AQsoTheBuildBeforeStampsDeletedStaysDeletedWhenAPartnerSendsItFirst) {
    Team(Earlier::BeforeStamps);
    for (int n = 1; n <= 2; ++n)
        ASSERT_GT(At(1).LogQso(Call(1, n), Time(100 + n), "20m", "CW", QString::number(n)), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Rows(0) == 2 && Rows(2) == 2; }, 30000));
    // Nothing of the QSO reaches S1 or S3 until S3's log went to the upgraded S2.
    bool upgraded = false, resent = false;
    net.Drop = [&](const QString &from, const QString &to, const QByteArray &bytes) {
        if (!bytes.contains("K1Q1"))
            return false;
        if (upgraded && from == Ip(2) && to == Ip(1))
            resent = true;
        return to != Ip(1) && !resent;
    };
    ASSERT_TRUE(At(1).DeleteQso(IdOf(At(1), Call(1, 1))));
    time.Advance(5000);
    ASSERT_EQ(Rows(0), 2);
    ASSERT_EQ(Rows(2), 2);
    upgraded = true;
    Upgraded(1, Earlier::BeforeStamps);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(1).Db()).join("\n").toStdString();
    EXPECT_TRUE(resent);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Rows(i), 1) << i;
        EXPECT_EQ(Rows(i, "callsign = 'K1Q2'"), 1) << i;
    }
    ExpectNoLogPutBack();
}

// S1 and S2 run the build before stamps. S3 logs a QSO, which S2 stores and S1 does not get.
// S2 is upgraded, then S1 is; S3 deletes the QSO before the upgrades, or S1 after its own once
// S3's record came. The deletion reaches S2 only after S2 sent S1 the QSO under the id its values
// give: the QSO stays deleted at each.
TEST_F(Upgrade, AQsoDeletedBeforeAPartnerOfTheBuildBeforeStampsSendsItUnderTheIdOfItsValuesStaysDeleted) {
    DeletedBeforeACopyUnderTheIdOfItsValues(false);
}
TEST_F(Upgrade, AQsoDeletedHereBeforeAPartnerOfTheBuildBeforeStampsSendsItUnderTheIdOfItsValuesStaysDeleted) {
    DeletedBeforeACopyUnderTheIdOfItsValues(true);
}

// S3 never hears S2's answer to a pairing check while S2 runs the build before stamps, so it
// does not know that build. S1, cut off, edits S2's QSO; a second later S2 edits it too, which
// S3 stamps. S2 is upgraded and hears from S1 first (its log, with its edit), S3 later: every
// log ends with the later edit, and what the operators heard names it.
TEST_F(Upgrade, AnEditOfTheBuildBeforeStampsThatAPartnerStampedReachesItsMaker) {
    AddThree();
    StartEarlier(Earlier::BeforeStamps);
    old->unheard = Ip(2);
    ASSERT_NO_FATAL_FAILURE(PairAll());
    ASSERT_GT(At(1).LogQso("DL2QQQ", Time(61), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i : {1, 2})
        net.CutLink(Ip(0), Ip(i), true);
    ASSERT_TRUE(Edit(0, "DL2QQQ", "DL2YYY"));
    time.Advance(1000);
    ASSERT_TRUE(Edit(1, "DL2QQQ", "DL2XXX"));
    ASSERT_TRUE(time.RunUntil([&] { return Rows(2, "callsign = 'DL2XXX'") == 1; }, 20000));
    time.Advance(10000);
    Upgraded(1, Earlier::BeforeStamps);
    net.CutLink(Ip(0), Ip(1), false);
    time.Advance(20000);
    net.CutLink(Ip(0), Ip(2), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(1).Db()).join("\n").toStdString();
    const QRegularExpression keeps("every log keeps (\\S+) ");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 1);
        EXPECT_EQ(Rows(i, "callsign = 'DL2XXX'"), 1);
        for (auto m = keeps.globalMatch(Told(i)); m.hasNext();)
            EXPECT_EQ(m.next().captured(1), "DL2XXX") << Told(i).toStdString();
    }
    ExpectNoLogPutBack();
}

// S2 of the build before stamps edits its QSO twice, the second time after its upgrade, while S3
// is cut off; S3 hears from S2 first, the first edit without a stamp and the second with one, and
// stamps the first as it comes. S2's later edit goes over it there, and every log, S2's too,
// ends with that edit.
TEST_F(Upgrade, AnEditOfTheBuildBeforeStampsThatWaitedForAPartnerGoesBeforeItsMakersLaterEdits) {
    Team(Earlier::BeforeStamps);
    ASSERT_GT(At(1).LogQso("DL2QQQ", Time(61), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i : {0, 1})
        net.CutLink(Ip(i), Ip(2), true);
    ASSERT_TRUE(Edit(1, "DL2QQQ", "DL2XXX"));
    ASSERT_TRUE(time.RunUntil([&] { return Rows(0, "callsign = 'DL2XXX'") == 1; }, 20000));
    Upgraded(1, Earlier::BeforeStamps);
    time.Advance(10000);
    ASSERT_TRUE(Edit(1, "DL2XXX", "DL2YYY"));
    time.Advance(10000);
    ASSERT_EQ(Rows(2, "callsign = 'DL2QQQ'"), 1) << "S3 is cut off";
    net.CutLink(Ip(1), Ip(2), false);
    time.Advance(20000);
    net.CutLink(Ip(0), Ip(2), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(2).Db()).join("\n").toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 1);
        EXPECT_EQ(Rows(i, "callsign = 'DL2YYY'"), 1) << LogRows(At(i).Db()).join("\n").toStdString();
    }
    ExpectNoLogPutBack();
}

// S2 of the build before stamps edits its QSO twice; its partners stamp the edits and keep them
// for S2, which refuses them. S3 hears of the second edit only after S2's upgrade: S2 gets the
// first edit back, and S3's log with it, before anything that names the second. Its row never goes
// back to the first edit's call, every log ends with the second, and nobody is told of a clash.
TEST_F(Upgrade, AQsoItsMakerEditedTwiceBeforeStampsNeverGoesBackToTheFirstEdit) {
    Team(Earlier::BeforeStamps);
    ASSERT_GT(At(1).LogQso("DL2QQQ", Time(61), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ASSERT_TRUE(Edit(1, "DL2QQQ", "DL2AAA"));
    ASSERT_TRUE(time.RunUntil(
        [&] { return Rows(0, "callsign = 'DL2AAA'") == 1 && Rows(2, "callsign = 'DL2AAA'") == 1; }, 20000));
    bool hold = true;
    int firstBack = 0; // what came to S2 with the first edit's call and a stamp
    net.Drop = [&](const QString &, const QString &to, const QByteArray &bytes) {
        if (!hold)
            return false;
        if (bytes.contains("DL2BBB"))
            return to != Ip(0);
        firstBack += to == Ip(1) && bytes.contains("DL2AAA") && bytes.contains("\x1bL1");
        return false;
    };
    ASSERT_TRUE(Edit(1, "DL2AAA", "DL2BBB"));
    ASSERT_TRUE(time.RunUntil([&] { return Rows(0, "callsign = 'DL2BBB'") == 1; }, 20000));
    time.Advance(5000);
    Upgraded(1, Earlier::BeforeStamps);
    bool wentBack = false;
    time.RunUntil([&] { return (wentBack = wentBack || Rows(1, "callsign = 'DL2AAA'") > 0); }, 20000);
    EXPECT_FALSE(wentBack) << LogRows(At(1).Db()).join("\n").toStdString();
    EXPECT_GT(firstBack, 0);
    EXPECT_EQ(Rows(2, "callsign = 'DL2AAA'"), 1) << "S3 has not heard of the second edit";
    hold = false;
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(1).Db()).join("\n").toStdString();
    ExpectEveryLogEndsWith("DL2BBB");
}

// S3's clock runs 10 minutes ahead. S2, of the build before stamps, edits its QSO; S3 stamps the
// edit with its clock. S2 is upgraded and edits the QSO again before anything of S3 reaches it;
// then the first edit comes back with S3's stamp, past the second's: every log ends with the
// second edit, and nobody hears of changes made at two stations at once.
TEST_F(Upgrade, AnOwnEditBackWithAStampPastTheMakersLaterEditNeverUndoesIt) {
    Add("S1");
    Add("S2");
    LanLink::Settings ahead;
    ahead.wallClock = [] { return QDateTime::currentMSecsSinceEpoch() + 600000; };
    Add("S3", 6, ahead);
    StartEarlier(Earlier::BeforeStamps);
    ASSERT_NO_FATAL_FAILURE(PairAll());
    ASSERT_GT(At(1).LogQso("DL2QQQ", Time(61), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ASSERT_TRUE(Edit(1, "DL2QQQ", "DL2AAA"));
    ASSERT_TRUE(time.RunUntil(
        [&] { return Rows(0, "callsign = 'DL2AAA'") == 1 && Rows(2, "callsign = 'DL2AAA'") == 1; }, 20000));
    time.Advance(5000);
    bool hold = true;
    net.Drop = [&](const QString &, const QString &to, const QByteArray &) { return hold && to == Ip(1); };
    Upgraded(1, Earlier::BeforeStamps);
    ASSERT_TRUE(Edit(1, "DL2AAA", "DL2BBB"));
    time.Advance(2000);
    hold = false;
    ASSERT_TRUE(Settled()) << Dump().toStdString() << LogRows(At(1).Db()).join("\n").toStdString();
    ExpectEveryLogEndsWith("DL2BBB");
}

// The id of a row an older build stored follows what an edit of the call leaves; where that does
// not single the row out, the call is taken too.
// The rows of S1's QSOs as an older build leaves them: no station holds an id for them.
void Unmarked(LanStation &s) {
    ASSERT_TRUE(s.Db().SQLExecute("DELETE FROM lanqso"));
}

TEST_F(Upgrade, TheIdOfAnOlderRowFollowsWhatAnEditOfTheCallLeaves) {
    const QString at = Time(1);
    EXPECT_EQ(RowUid(at, "20m", "CW", "S2"), RowUid(at, "20m", "CW", "S2"));
    for (const auto &[band, mode, station] :
         {std::tuple{"40m", "CW", "S2"}, std::tuple{"20m", "SSB", "S2"}, std::tuple{"20m", "CW", "S3"}})
        EXPECT_NE(RowUid(at, band, mode, station), RowUid(at, "20m", "CW", "S2")) << band << mode << station;
    EXPECT_TRUE(RowUid(at, "20m", "CW", "S2").startsWith('o'));
    EXPECT_TRUE(IsDerivedUid(RowUid(at, "20m", "CW", "S2")));
    EXPECT_TRUE(IsDerivedUid(KeyUid(at, "K1A", "20m", "CW", "S2")));
    EXPECT_FALSE(IsDerivedUid("r1f"));

    LanStation &s = Add("S2");
    const std::int64_t a = s.LogQso("K1A", at, "20m", "CW", "1");
    ASSERT_GT(a, 0);
    EXPECT_EQ(OlderRowUid(s.Db(), a, at, "K1A", "20m", "CW", "S2"), RowUid(at, "20m", "CW", "S2"));
    EXPECT_EQ(OlderRowUid(s.Db(), -1, at, "K1B", "20m", "CW", "S2"), KeyUid(at, "K1B", "20m", "CW", "S2"));
    EXPECT_EQ(OlderRowUid(s.Db(), -1, at, "K1B", "40m", "CW", "S2"), RowUid(at, "40m", "CW", "S2"));
    ASSERT_GT(s.LogQso("K1B", at, "20m", "CW", "2"), 0);
    EXPECT_EQ(OlderRowUid(s.Db(), a, at, "K1A", "20m", "CW", "S2"), KeyUid(at, "K1A", "20m", "CW", "S2"));
}

// S3 runs the first build with ids: it knows a row an older build stored by the id of its key
// (with the call). S2 knows it by this build's id, after an edit of the call; each gets the
// other's edits and S3's deletion of another such row, and no log holds a QSO twice.
TEST_F(Upgrade, AnOlderRowKnownByTheIdOfItsKeyElsewhereEndsOnce) {
    AddThree();
    ASSERT_NO_FATAL_FAILURE(PairAll());
    LogFour(0);
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Unmarked(At(i)));
    for (int n : {1, 2, 3}) {
        LanMarks::State k;
        k.row = IdOf(At(2), Call(0, n));
        k.uid = KeyUid(Time(n), Call(0, n), "20m", "CW", "S1");
        ASSERT_TRUE(LanMarks::Put(At(2).Db(), k));
    }
    ASSERT_TRUE(Edit(1, Call(0, 1), "K0Q1/A"));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(Rows(2, "callsign = 'K0Q1/A'"), 1);
    ASSERT_TRUE(Edit(2, "K0Q1/A", "K0Q1/B"));
    ASSERT_TRUE(At(2).DeleteQso(IdOf(At(2), Call(0, 2))));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 3);
        EXPECT_EQ(Rows(i, "callsign = 'K0Q1/B'"), 1);
    }
    // A record S3 sends again under the id of the key finds the QSO here, under the other id.
    Restart(1);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(Rows(1), 3);
    // S3 edits a QSO that S2 deleted meanwhile: the deletion S2 keeps under its id decides it.
    for (int i : {0, 1})
        net.CutLink(Ip(i), Ip(2), true);
    ASSERT_TRUE(At(1).DeleteQso(IdOf(At(1), Call(0, 3))));
    ASSERT_TRUE(Edit(2, Call(0, 3), "K0Q3/X"));
    for (int i : {0, 1})
        net.CutLink(Ip(i), Ip(2), false);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 2);
        EXPECT_EQ(LanMarks::WaitingCount(At(i).Db()), 0);
    }
    ExpectNoLogPutBack();
}

// S1 and S2 stored S3's QSOs with an older build: they know the rows of three by the id their
// values give (as they do once they sent their log on), the fourth by no id; S3 knows each by the
// id it gave the QSO. S3's deletions and edit reach those rows, and S1's deletion reaches S3's row;
// every log ends alike, and a deleted QSO stays deleted under either id where a partner may name
// it by the other.
TEST_F(Upgrade, AQsoKnownHereByTheIdOfItsValuesAndElsewhereByItsOwnIdEndsOnce) {
    AddThree();
    ASSERT_NO_FATAL_FAILURE(PairAll());
    for (int n = 1; n <= 4; ++n)
        ASSERT_GT(At(2).LogQso(Call(2, n), Time(200 + n), "20m", "CW", QString::number(n)), 0);
    ASSERT_TRUE(Settled());
    QStringList own, derived; // of K2Q1 to K2Q4
    for (int n = 1; n <= 4; ++n) {
        own << LanMarks::FindRow(At(2).Db(), IdOf(At(2), Call(2, n)))->value().uid;
        derived << RowUid(Time(200 + n), "20m", "CW", "S3");
    }
    for (int i : {0, 1}) {
        for (int n = 1; n <= 4; ++n) {
            const std::int64_t row = IdOf(At(i), Call(2, n));
            ASSERT_TRUE(At(i).Db().SQLExecute("DELETE FROM lanqso WHERE row = ?1", {(long long)row}));
            ASSERT_EQ(OlderRowUid(At(i).Db(), row, Time(200 + n), Call(2, n), "20m", "CW", "S3"),
                      derived[n - 1]);
            LanMarks::State s;
            s.uid = derived[n - 1];
            s.row = row;
            if (n < 4) {
                ASSERT_TRUE(LanMarks::Put(At(i).Db(), s));
            }
        }
    }
    ASSERT_TRUE(At(2).DeleteQso(IdOf(At(2), Call(2, 1))));
    ASSERT_TRUE(At(2).DeleteQso(IdOf(At(2), Call(2, 4))));
    ASSERT_TRUE(Edit(2, Call(2, 2), "K2Q2/P"));
    ASSERT_TRUE(At(0).DeleteQso(IdOf(At(0), Call(2, 3))));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 1);
        EXPECT_EQ(Rows(i, "callsign = 'K2Q2/P'"), 1);
        EXPECT_EQ(LanMarks::WaitingCount(At(i).Db()), 0);
    }
    for (const auto &[station, n] :
         {std::pair{0, 1}, std::pair{1, 1}, std::pair{0, 4}, std::pair{1, 4}, std::pair{2, 3}}) {
        for (const QString &uid : {own[n - 1], derived[n - 1]}) {
            const auto st = LanMarks::Find(At(station).Db(), uid);
            ASSERT_TRUE(st && *st) << station << " " << uid.toStdString();
            EXPECT_TRUE((*st)->deleted) << station << " " << uid.toStdString();
        }
    }
    ExpectNoLogPutBack();
}

// S1 logged two QSOs at one second on one band and mode with an older build: what an edit of the
// call leaves does not single either out, so each gets the id of its key, and each change reaches
// its own row.
TEST_F(Upgrade, OlderRowsAlikeButForTheCallAreNotTakenForEachOther) {
    Add("S1");
    Add("S2");
    ASSERT_TRUE(Pair(0, 1));
    ASSERT_GT(At(0).LogQso("K0A", Time(1), "20m", "CW", "1"), 0);
    ASSERT_GT(At(0).LogQso("K0B", Time(1), "20m", "CW", "1"), 0);
    ASSERT_TRUE(Settled());
    for (int i = 0; i < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(Unmarked(At(i)));
    ASSERT_TRUE(Edit(0, "K0A", "K0A/P"));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ASSERT_TRUE(Edit(1, "K0B", "K0B/M"));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(i), 2);
        EXPECT_EQ(Rows(i, "callsign IN ('K0A/P', 'K0B/M')"), 2);
    }
}

// S2 of the build before ranges takes everything; neither its answers (one number) nor, after
// its upgrade, what its log kept (the highest numbers) make a log look put back.
TEST_F(Upgrade, ABuildBeforeRangesIsNotTakenForALogPutBack) {
    Team(Earlier::BeforeRanges);
    for (int i = 0; i < 3; ++i)
        LogFour(i);
    ASSERT_TRUE(time.RunUntil([&] { return Rows(0) == 12 && Rows(1) == 12 && Rows(2) == 12; }, 30000));
    ASSERT_NO_FATAL_FAILURE(Changes());
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    Restart(0); // its log is checked again
    Restart(2);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    ExpectNoLogPutBack();

    Upgraded(1, Earlier::BeforeRanges);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    Restart(0);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(Rows(1), 10);
    ExpectNoLogPutBack();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Told(i).contains("older version")) << Told(i).toStdString();
}

// The first release with ranges wrote a single number n bare for {n}, a build before ranges for
// every number up to n. S2 of that release holds only the second of S1's two QSOs (the first was
// lost on the way) when its log is copied, and is put back from the copy: S1 reads its answer
// as S2 meant it, for S2 answered in ranges before, and sends S2 its log again.
TEST_F(Upgrade, TheFirstReleaseWithRangesIsReadAsItMeantASingleNumber) {
    Team(Earlier::FirstRanges);
    ASSERT_TRUE(Settled());
    bool lost = false;
    net.Drop = [&](const QString &, const QString &to, const QByteArray &bytes) {
        return to == Ip(1) && bytes.contains("K0LATE") && !std::exchange(lost, true);
    };
    ASSERT_GT(At(0).LogQso("K0LATE", Time(1), "20m", "CW", "1"), 0);
    ASSERT_GT(At(0).LogQso("K0SOON", Time(2), "20m", "CW", "1"), 0);
    ASSERT_TRUE(time.RunUntil([&] { return Rows(1, "callsign = 'K0SOON'") == 1; }, 10000));
    ASSERT_EQ(Rows(1, "callsign = 'K0LATE'"), 0) << "the QSOs did not come the wrong way round";
    const QString copy = dir.filePath("copy.rsd");
    ASSERT_TRUE(At(1).Db().SQLExecute("VACUUM INTO ?1", {copy}));
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    StartEarlier(Earlier::FirstRanges, copy);
    ASSERT_TRUE(Settled()) << Dump().toStdString();
    EXPECT_EQ(Rows(1), 2);
    EXPECT_TRUE(Told(0).contains("The log of the station 'S2' is older")) << Told(0).toStdString();
}

// What a pairing check's answer tells of the build that sent it.
TEST(UpgradeFormats, APairingAnswerTellsTheBuildThatSentIt) {
    const QString S1(QChar(1));
    const struct {
        QString payload;
        PeerFormat format;
        QString held; // "-": not said
    } cases[] = {
        {"S2" + S1 + "s2.rsd", PeerFormat::NoStamps, "-"},
        {"S2" + S1 + "s2.rsd" + S1 + "7" + S1 + "5", PeerFormat::HighestHeld, "1-5"},
        {"S2" + S1 + "s2.rsd" + S1 + "7" + S1 + "0", PeerFormat::HighestHeld, ""},
        {"S2" + S1 + "s2.rsd" + S1 + "7" + S1 + "1-4,6", PeerFormat::Ranges, "1-4,6"},
        {"S2" + S1 + "s2.rsd" + S1 + "7" + S1 + "5-5", PeerFormat::Ranges, "5"},
        {"S2" + S1 + "s2.rsd" + S1 + "7", PeerFormat::Ranges, "-"},
        {PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("5")), PeerFormat::Ranges, "5"},
        {PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers()), PeerFormat::Ranges, ""},
    };
    for (const auto &c : cases) {
        const StationAndLog sl = ParseStationLog(c.payload);
        EXPECT_EQ(sl.format, c.format) << c.payload.toStdString();
        EXPECT_EQ(sl.held ? sl.held->Text() : QString("-"), c.held) << c.payload.toStdString();
    }
}

// The values of the entries sent (not the end mark).
QStringList Values(const RecordingTransport &net) {
    QStringList out;
    for (const auto &[command, m] : net.sent)
        if (command != kAddQso || !IsEndMark(m.id))
            out << m.value;
    return out;
}

// For a partner that takes QSOs only, the other entries stay in the table unsent (the QSOs
// after them go), its acknowledgements are not taken for what its log will hold, and an entry
// it refuses stays too; once it takes everything, all of it goes, oldest first.
TEST(UpgradeQueue, WhatAPartnerCannotTakeWaitsInTheTable) {
    QTemporaryDir dir;
    fw::Database db;
    db.DatabaseFile = dir.filePath("log.rsd");
    ASSERT_TRUE(db.CreateDatabaseFile());
    const QString table = "xB_b_rsd";
    ASSERT_TRUE(SyncQueries::CreateSyncTable(db, table, "b.rsd", "B"));
    ChangeStamp own;
    own.uid = "r1";
    own.number = 1;
    ASSERT_TRUE(SyncQueries::EnqueueMany(db, table, "AddQSO", {WithStamp("q1", own)}));
    ASSERT_TRUE(SyncQueries::EnqueueMany(db, table, "EditQSO", {"k" + QString(kPartSep) + "e1"}));
    ASSERT_TRUE(SyncQueries::EnqueueMany(db, table, "AddQSO", {"q2", "q3"}));
    const auto ids = SyncQueries::EntriesAfter(db, table, 0, 10);
    ASSERT_TRUE(ids && ids->size() == 4);
    const QString q1 = QString::number((*ids)[0].id), q2 = QString::number((*ids)[2].id),
                  q3 = QString::number((*ids)[3].id);

    RecordingTransport net;
    SendQueue queue("10.0.0.2", table, SendSettings());
    SendContext c{&db, net, 0, {}};
    queue.SetKeepsNoNumbers(true);
    queue.SetQsosOnly(true);
    queue.StartAt(0);
    queue.Pump(c);
    EXPECT_EQ(Values(net), (QStringList{"q1", "q2", "q3"}));
    EXPECT_EQ(queue.Waiting(), 1);
    ASSERT_TRUE(queue.Acknowledge(c, q1));
    ASSERT_TRUE(queue.Acknowledge(c, q2));
    EXPECT_TRUE(queue.Hold(c, q3)); // refused: it stays
    queue.Flush(c);
    EXPECT_TRUE(LanMarks::PeerOf(db, table)->acked.IsEmpty());
    EXPECT_EQ(SyncQueries::PendingCount(db, table), 2);
    c.now = 5000;
    queue.Retransmit(c);
    EXPECT_EQ(Values(net).size(), 3) << "a held entry does not go again";

    net.sent.clear();
    queue.SetKeepsNoNumbers(false);
    queue.SetQsosOnly(false);
    queue.Restart(c);
    queue.Pump(c);
    EXPECT_EQ(Values(net), QStringList{"k" + QString(kPartSep) + "e1"}); // alone: the QSO after it waits
    EXPECT_EQ(queue.Waiting(), 0);
}

} // namespace
