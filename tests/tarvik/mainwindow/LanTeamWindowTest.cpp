// The main window on a team's log of 8,000 QSOs the LAN knows, paired with a station program
// (tarvik-lanstation) that holds the same log: the partner logs QSOs stamped after the newest of
// the log and before it (clocks apart, a QSO logged late), while the operator logs his own. Each
// partner QSO costs the window's process (every connection: the window's, its workers') about as
// much whatever its time, and far less than one read of the log; the on/off figures shown are the
// ones a count of the log gives; the digest the log keeps is the one its rows give; the logs end
// alike.
#include "SaveWindowSupport.h"

#include "tarvik/lan/Digest.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/stats/OperatingTime.h"

#include "framework/core/Thread.h"

#include "framework/core/UdpGroupSocket.h"

#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/WholeDigest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

using namespace wintest;

constexpr int kLogQsos = 5000;

// SQLite's virtual-machine steps of every statement of every connection of this process, and the
// most of one statement.
std::atomic<long long> steps{0};
std::atomic<int> most{0};
int Traced(unsigned, void *, void *statement, void *) {
    auto *st = static_cast<sqlite3_stmt *>(statement);
    const int n = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
    if (std::strstr(sqlite3_sql(st), "/* the test's */"))
        return 0;
    steps += n;
    for (int m = most; n > m && !most.compare_exchange_weak(m, n);) {
    }
    return 0;
}
int CountOnOpen(sqlite3 *db, const char **, const struct sqlite3_api_routines *) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, Traced, nullptr);
    return SQLITE_OK;
}

QString Time(int second) {
    return QString("2024-03-16 %1:%2:%3")
        .arg(second / 3600, 2, 10, QChar('0'))
        .arg(second / 60 % 60, 2, 10, QChar('0'))
        .arg(second % 60, 2, 10, QChar('0'));
}

class LanTeamWindow : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        OpenLog(6);
        ASSERT_TRUE(SyncQueries::DropSyncTable(*DBModul::DBase, PartnerTable()));
        port = 31000 + int(getpid() % 20000);
        w->AutoLAN->BindAddress = QHostAddress("127.0.0.2");
        w->AutoLAN->GroupTargets = {QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")};
    }
    void TearDown() override {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(CountOnOpen));
        if (DBModul::DBase)
            sqlite3_trace_v2(DBModul::DBase->Handle(), 0, nullptr, nullptr);
        if (station.state() == QProcess::Running) {
            station.write("quit\n");
            station.waitForFinished(10000);
        }
        w->State().LAN = {};
        w->RestartLan();
        w->AutoLAN->BindAddress = QHostAddress(QHostAddress::AnyIPv4);
        w->AutoLAN->GroupTargets.clear();
        SaveWindow::TearDown();
    }
    // The window's log of kLogQsos QSOs, every one known to the LAN as this station's, and the
    // station program's log a copy of it; each holds the other as its partner.
    void TeamLogs() {
        fw::Database &db = *DBModul::DBase;
        {
            fw::Transaction tx(db);
            std::vector<LanMarks::State> known;
            for (int i = 0; i < kLogQsos; ++i) {
                ASSERT_TRUE(
                    db.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, rstrx, rsttx, "
                                  "numrx, numtx, trcvr, op) VALUES (?1, ?2, '20m', 'CW', 599, 599, ?3, "
                                  "?3, 'Station 1', 'OP')",
                                  {Time(i * 10), QString("K%1XY").arg(i), QString::number(i + 1)}));
                LanMarks::State s;
                s.uid = QString("r%1").arg(0x100000 + i, 0, 16);
                s.row = db.SQLScalar("SELECT last_insert_rowid()").IntegerValue();
                s.stamp = s.noteStamp = {1700000000000 + i, "Station 1", "5eed"};
                known.push_back(s);
            }
            ASSERT_TRUE(LanMarks::PutNew(db, known));
            ASSERT_TRUE(tx.Commit());
        }
        ASSERT_EQ(tarvik::lan::CountDigest(db, kLogQsos + 1), 0);
        stationLog = dir.filePath("s2.rsd");
        ASSERT_TRUE(db.SQLExecute("VACUUM INTO ?1", {stationLog}));
        const QString mine = DBModul::DBfile.Name();
        ASSERT_TRUE(SyncQueries::CreateSyncTable(db, DBModul::SyncTableName("S2", "s2.rsd"), "s2.rsd", "S2"));
        ASSERT_TRUE(SyncQueries::SetPartnerAddress(db, DBModul::SyncTableName("S2", "s2.rsd"), "127.0.0.3"));
        fw::Database other(stationLog);
        ASSERT_TRUE(other.Connect());
        ASSERT_TRUE(SyncQueries::CreateSyncTable(other, DBModul::SyncTableName("Station 1", mine), mine,
                                                 "Station 1"));
        ASSERT_TRUE(
            SyncQueries::SetPartnerAddress(other, DBModul::SyncTableName("Station 1", mine), "127.0.0.2"));
        other.Close();
        tarvik::LogEvent reloaded; // the rows written behind the window's back
        reloaded.kind = tarvik::LogEvent::Kind::LogReloaded;
        w->Events().Publish(reloaded);
    }
    bool StartStation() {
        const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(exe, {"--name", "S2", "--log", stationLog, "--bind", "127.0.0.3", "--targets",
                            "127.0.0.2,127.0.0.3", "--port", QString::number(port), "--contest", "6"});
        return station.waitForStarted(5000);
    }
    QString Ask(const QString &command) {
        station.write((command + "\n").toUtf8());
        QElapsedTimer t;
        t.start();
        while (!station.canReadLine() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return QString::fromUtf8(station.readLine()).trimmed();
    }
    static bool Pump(const std::function<bool()> &pred, int ms) {
        QElapsedTimer t;
        t.start();
        while (!pred() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return pred();
    }
    int Calls(const QString &pattern) {
        return int(
            DBModul::DBase
                ->SQLScalar("SELECT count(*) /* the test's */ FROM logbook WHERE callsign = ?1", {pattern})
                .IntegerValue());
    }
    // The on/off sums a count of the whole log in time order gives.
    static tarvik::stats::OnOffSums Counted() {
        tarvik::stats::OnOffSums s;
        tarvik::stats::AddQsos(s,
                               DBModul::QsosInTimeOrder(*DBModul::DBase, std::nullopt, {}, nullptr).value());
        return s;
    }

    QProcess station;
    QString stationLog;
    int port = 0;
};

TEST_F(LanTeamWindow, APartnersQsosCostLittleWhateverTheirTimeAndTheFiguresStayRight) {
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
    if (!QFileInfo(exe).isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is missing");
    TeamLogs();
    w->CalcAllOnOff(0);
    ASSERT_TRUE(StartStation());
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->RestartLan();
    ASSERT_TRUE(Pump([&] { return w->Lan()->Partners().size() == 1; }, 30000)) << "the two never paired";
    ASSERT_TRUE(Pump([&] { return Ask("state").contains("partners=1"); }, 30000));

    // The count of the operating times and the pairing's own work are done.
    ASSERT_TRUE(Pump([] { return fw::Thread::RunningCount() == 0; }, 30000));
    Pump([] { return false; }, 1000);
    sqlite3_trace_v2(DBModul::DBase->Handle(), SQLITE_TRACE_PROFILE, Traced, nullptr);
    ASSERT_EQ(sqlite3_auto_extension(reinterpret_cast<void (*)()>(CountOnOpen)), SQLITE_OK);
    most = 0;
    // In turns: a partner QSO after the newest, one ten minutes before it, and now and then one of
    // the operator's (what it costs is not counted).
    const int newest = (kLogQsos - 1) * 10;
    long long cost[2] = {0, 0};
    int partner[2] = {0, 0};
    for (int i = 0; i < 16; ++i) {
        const bool late = i % 2 == 1;
        const QString call = QString("%1%2PT").arg(late ? "W" : "N").arg(i);
        const QString when = Time(late ? newest - 600 + i : newest + 60 + i);
        const long long before = steps;
        ASSERT_TRUE(Ask(QString("log %1 %2 20m CW 599").arg(QString(when).replace(' ', 'T'), call))
                        .startsWith("id "));
        ASSERT_TRUE(Pump([&] { return Calls(call) == 1; }, 10000)) << call.toStdString() << " never came";
        Pump([] { return false; }, 700); // what follows it (the acknowledgement, the digests)
        cost[late] += steps - before;
        ++partner[late];
        EXPECT_EQ(w->State().times.AllTimeOn, Counted().on) << "after " << call.toStdString();
        EXPECT_EQ(w->State().times.AllTimeOff, Counted().off) << "after " << call.toStdString();
        if (i % 4 == 3) {
            Enter(QString("DL%1OP").arg(i));
            Pump([] { return fw::Thread::RunningCount() == 0; }, 10000);
            Pump([] { return false; }, 300);
        }
    }
    const double inOrder = double(cost[0]) / partner[0], outOfOrder = double(cost[1]) / partner[1];
    // A read of the log steps through every row several times; a partner QSO here costs less than one.
    EXPECT_LT(inOrder, kLogQsos) << inOrder << " steps per QSO in order";
    EXPECT_LT(outOfOrder, kLogQsos) << outOfOrder << " steps per QSO stamped before the newest";
    // Over some 12 seconds, with digests between the two every 5 seconds: no statement read the log.
    EXPECT_LT(most, kLogQsos / 2) << "a statement ran " << most << " steps";
    EXPECT_LT(outOfOrder, 1.5 * inOrder) << inOrder << " in order, " << outOfOrder << " before the newest";
    EXPECT_EQ(w->StaticOn->Text(), tarvik::stats::OneDecimal(Counted().on));

    ASSERT_TRUE(
        Pump([&] { return w->Lan()->Partners().front().pending == 0 && Ask("state").contains("queued=0"); },
             30000));
    EXPECT_EQ(tarvik::lan::LogDigest(*DBModul::DBase), lantest::WholeDigest(*DBModul::DBase));
    station.write("quit\n");
    ASSERT_TRUE(station.waitForFinished(10000));
    fw::Database other(stationLog);
    ASSERT_TRUE(other.ConnectReadOnly());
    EXPECT_EQ(other.SQLScalar("SELECT count(*) FROM logbook").IntegerValue(),
              DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue());
}

} // namespace
