// An import (Log > Import) into a log whose disk fills in its course: the QSOs stored before are
// kept, the report says how many could not be stored and that their points and multipliers wait
// for room on the disk; once the operator makes room, the window's one-second timer writes the
// marks of every QSO stored and the score line counts them, without a restart.
#include "tests/common/FullDisk.h"
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/contest/ScoreLine.h"

#include <QStorageInfo>
#include <QTime>

namespace {

class ImportOnFullDisk : public wintest::StartupTest {};

TEST_F(ImportOnFullDisk, TheMarksOfTheStoredQsosAreWrittenOnceThereIsRoom) {
    testsupport::FullDisk disk(6144);
    TARVIK_REQUIRE_FULL_DISK(disk);
    Seed();
    // A CQ WW log on the small disk, and 20,000 QSOs with US stations (three points each).
    const QString log = disk.File("full.rsd");
    ASSERT_TRUE(DBModul::CreateLogFile(log, 1,
                                       {{"AppName", "Tarvik2011"},
                                        {"MyCall", "DL1ABC"},
                                        {"ContestNumber", "1"},
                                        {"MyInfo_1", "DL"},
                                        {"MyInfo_2", "14"},
                                        {"MyInfo_3", "Eu"},
                                        DBModul::PrefsRow("MyLocator", "JO31AB")}));
    ASSERT_TRUE(DXCC::LoadTables(fw::Paths::DataFile("DXCC.rsd")).ok());
    QByteArray adi = "<eoh>\n";
    for (int i = 0, n = 0; n < 20000; ++i) {
        const QByteArray call = "K" + QByteArray::number(i % 10) + QByteArray(1, char('A' + i / 10 % 26)) +
                                QByteArray(1, char('A' + i / 260 % 26)) + QByteArray(1, char('A' + i / 6760));
        if (DXCC::GetDXCC(QString::fromLatin1(call), QString("2024-10-26")).DXCC != "W")
            continue;
        const QByteArray time = QTime(0, 0).addSecs(n++).toString("HHmmss").toLatin1();
        adi += "<call:5>" + call + "<qso_date:8>20241026<time_on:6>" + time +
               "<band:3>20m<mode:2>CW<srx_string:1>5<stx_string:2>14<dxcc:3>291<eor>\n";
    }
    DXCC::ClearTables();
    const QString file = Home("big.adi");
    ASSERT_TRUE(wintest::WriteFileBytes(file, adi));

    tarvik::WinMain &w = StartWith(log);
    Messages();
    // The rest of the disk taken by another file but for room for some thousand QSOs.
    const QString other = disk.File("other.bin");
    {
        QStorageInfo room(disk.Path());
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(room.bytesAvailable() - 1400 * 1024));
        ASSERT_EQ(f.write(QByteArray(int(f.size()), 'x')), f.size()); // blocks taken, not a hole
    }
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *dialog = dynamic_cast<tarvik::WinImport *>(&win);
        ASSERT_NE(dialog, nullptr);
        fw::DialogScript::PushFile(file);
        fw::DialogScript::Push("OK"); // the log's error as the marks are written
        fw::DialogScript::Push("OK"); // the run's report
        dialog->PushImport->Push();
        ASSERT_TRUE(
            testsupport::PumpUntil([] { return fw::InstanceIfOpen<tarvik::WinImport>() == nullptr; }, 60000));
    });
    EXPECT_TRUE(w._LogImport_Action());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_EQ(shown[0], "database or disk is full");
    const QString report = shown[1];
    const std::int64_t stored = DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue();
    ASSERT_GT(stored, 500) << report.toStdString();
    ASSERT_LT(stored, 20000) << report.toStdString();
    EXPECT_TRUE(report.startsWith(
        QString("%1 QSOs imported, %2 could not be stored\n").arg(stored).arg(20000 - stored)))
        << report.toStdString();
    EXPECT_TRUE(
        report.contains("The points and multipliers of the QSOs stored could not be written into the log "
                        "yet: they are written, and counted in the score, as soon as the disk has room "
                        "again."))
        << report.toStdString();
    EXPECT_LT(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE points = 3").IntegerValue(),
              stored);
    EXPECT_EQ(w.State().contest.TotalPoints, 0) << "the score waits for them";

    // Room made: within a few ticks of the timer every QSO has its marks.
    testsupport::PumpUntil([] { return false; }, 1500);
    EXPECT_TRUE(Messages().isEmpty()) << "no retry while the disk is as full";
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            return DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE points = 3 AND doub = ''")
                       .IntegerValue() == stored;
        },
        5000));
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE m1 <> ''").IntegerValue(), 1);
    EXPECT_EQ(DBModul::DBase->SQLScalar("SELECT count(*) FROM logbook WHERE m2 <> ''").IntegerValue(), 1);
    EXPECT_EQ(w.State().contest.TotalPoints, 3 * stored * 2);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(DBModul::DBase->SQLScalar("PRAGMA integrity_check").StringValue(), "ok");
}

} // namespace
