// A QSO's id at a station is never given to another QSO, also where another program (`sqlite3`)
// deleted the station's newest QSO behind its back: the next QSO stored there, logged at the
// station or by a partner, takes a new id, and the partner's later edit and deletion of the QSO
// that went touch nothing else; every log ends with the same QSOs. Two station programs on their
// own loopback addresses, the deletion by a real sqlite3 process.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/lan/StationProc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <unistd.h>

namespace {

using lantest::Proc;
using lantest::WaitFor;

// Runs sqlite3 on the log with one statement; its standard output, or nothing when it failed.
std::optional<QString> Sqlite3(const QString &log, const QString &sql) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("sqlite3"), {"-cmd", ".timeout 5000", log, sql});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "sqlite3: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class QsoIdsNet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(lantest::StationExe()))
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
        ASSERT_TRUE(dir.isValid());
        for (int i = 0; i < 2; ++i) {
            stations.push_back(std::make_unique<Proc>(
                QStringList{},
                QStringList{"--name", QString("S%1").arg(i), "--log", Log(i), "--port", QString::number(port),
                            "--bind", ips[i], "--targets", ips.join(',')}));
            ASSERT_TRUE(stations.back()->Start());
        }
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(WaitFor([&] { return S(i).StateValue("members") == 1; }, 20000)) << Diag();
        for (int attempt = 0; attempt < 10 && S(1).StateValue("partners") != 1; ++attempt) {
            ASSERT_EQ(S(0).One("pair " + ips[1]), "ok");
            WaitFor([&] { return S(0).StateValue("partners") == 1 && S(1).StateValue("partners") == 1; },
                    3000);
        }
        ASSERT_EQ(S(1).StateValue("partners"), 1) << Diag();
    }

    Proc &S(int i) { return *stations[size_t(i)]; }
    QString Log(int i) const { return dir.filePath(QString("s%1.rsd").arg(i)); }
    // Every queue is empty and both logs hold the same rows.
    bool Settled() {
        return WaitFor(
            [&] {
                return S(0).StateValue("queued") == 0 && S(1).StateValue("queued") == 0 &&
                       S(0).Ask("rows") == S(1).Ask("rows");
            },
            30000);
    }
    // The calls of a log in id order, read by sqlite3.
    QStringList Calls(int i) {
        return Sqlite3(Log(i), "SELECT callsign FROM logbook ORDER BY id").value_or("").split('\n');
    }
    qint64 Id(int i, const QString &call) {
        return Sqlite3(Log(i), "SELECT id FROM logbook WHERE callsign = '" + call + "'")
            .value_or("0")
            .toLongLong();
    }
    std::string Diag() {
        std::string out;
        for (int i = 0; i < int(stations.size()); ++i)
            out += "\nstation " + std::to_string(i) + ": " + S(i).One("state").toStdString() + "\n" +
                   S(i).Errors().right(2000).toStdString();
        return out;
    }

    QTemporaryDir dir;
    const QStringList ips{"127.0.0.4", "127.0.0.5"};
    int port = 21000 + int(getpid() % 20000);
    std::vector<std::unique_ptr<Proc>> stations;
};

TEST_F(QsoIdsNet, AQsoAnotherProgramDeletedLendsItsIdToNoOther) {
    ASSERT_TRUE(S(0).One("log 2024-03-16T10:00:00 K1AA 20m CW 5").startsWith("id "));
    ASSERT_TRUE(S(0).One("log 2024-03-16T10:01:00 K1BB 20m CW 5").startsWith("id "));
    ASSERT_TRUE(Settled()) << Diag();
    const qint64 gone = Id(0, "K1BB");

    // The newest QSO of station 0 goes by another program's hand; station 1 still holds it.
    ASSERT_TRUE(Sqlite3(Log(0), "DELETE FROM logbook WHERE id = (SELECT max(id) FROM logbook)"));
    ASSERT_EQ(Calls(0), (QStringList{"K1AA"}));
    // The next QSOs there: one from the partner, one logged at the station.
    ASSERT_TRUE(S(1).One("log 2024-03-16T10:02:00 K1CC 20m CW 5").startsWith("id "));
    ASSERT_TRUE(WaitFor([&] { return Calls(0).contains("K1CC"); }, 20000)) << Diag();
    ASSERT_TRUE(S(0).One("log 2024-03-16T10:03:00 K1DD 20m CW 5").startsWith("id "));
    EXPECT_GT(Id(0, "K1CC"), gone);
    EXPECT_GT(Id(0, "K1DD"), gone);

    // The partner edits the QSO that went, then deletes it: nothing else changes at station 0.
    ASSERT_EQ(S(1).One("edit 2024-03-16T10:01:00 K1BB 20m CW K1ZZ"), "ok");
    ASSERT_TRUE(WaitFor([&] { return S(1).StateValue("queued") == 0; }, 20000))
        << "the edit is taken" << Diag();
    EXPECT_EQ(Calls(0), (QStringList{"K1AA", "K1CC", "K1DD"}));
    ASSERT_EQ(S(1).One("delete 2024-03-16T10:01:00 K1ZZ 20m CW"), "ok");
    ASSERT_TRUE(Settled()) << Diag();
    EXPECT_EQ(Calls(0), (QStringList{"K1AA", "K1CC", "K1DD"}));
    EXPECT_EQ(Calls(1), (QStringList{"K1AA", "K1CC", "K1DD"}));
    const QString rows = S(0).Ask("rows").join('\n');
    EXPECT_TRUE(rows.contains("datetime=2024-03-16 10:02:00|callsign=K1CC|")) << rows.toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(S(i).StateValue("integrity"), 1) << i;
}

} // namespace
