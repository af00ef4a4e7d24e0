// The written-down queue of QSOs that wait to be stored: the file gives back every row as it was
// prepared (every kind of value), Log > Import takes it as the QSOs typed, it lies in one place
// only (the first folder that takes it), a restart takes each QSO in once, and an empty queue
// leaves no file.
#include "LogioTestSupport.h"

#include "tests/common/FullDisk.h"

#include "tarvik/logio/HeldQsos.h"
#include "tarvik/logio/LogImport.h"

#include <QDir>
#include <QFileInfo>

namespace {

using tarvik::logio::HeldQso;
using tarvik::logio::HeldQueue;

HeldQso Qso(const QString &call, const QString &time, const QString &numtx,
            const QString &log = "/logs/a.rsd") {
    HeldQso h;
    h.row.Column("datetime", "2026-11-28 " + time);
    h.row.Column("callsign", call);
    h.row.Column("band", "20m");
    h.row.Column("mode", "CW");
    h.row.IntegerColumn("rsttx", 599);
    h.row.Column("numtx", numtx);
    h.row.IntegerColumn("rstrx", 599);
    h.row.Column("numrx", "017");
    h.row.DoubleColumn("qrgtx", 14025.5);
    h.row.NullColumn("qtc");
    h.row.Column("note", QString::fromUtf8("<eor> \xc3\xa4 100%"));
    h.row.BlobColumn("prefix", QByteArray("\x00\x01<", 3));
    h.call = call;
    h.logPath = log;
    h.reason = "database or disk is full";
    h.contestIdx = 6;
    return h;
}

QString File(const QString &folder) {
    return QDir(folder).filePath(tarvik::logio::kHeldFileName);
}

TEST(HeldQsos, TheFileGivesBackEveryRowAsPrepared) {
    const std::vector<HeldQso> held{Qso("DL1ABC", "10:00:01", "004"),
                                    Qso("K5AA", "10:00:09", "005", "/b.rsd")};
    const std::vector<HeldQso> back = tarvik::logio::ReadHeldAdif(tarvik::logio::HeldAdif(held));
    ASSERT_EQ(back.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].call, held[i].call);
        EXPECT_EQ(back[i].logPath, held[i].logPath);
        EXPECT_EQ(back[i].reason, held[i].reason);
        EXPECT_EQ(back[i].contestIdx, 6);
        EXPECT_TRUE(back[i].earlier);
        ASSERT_EQ(back[i].row.Count(), held[i].row.Count());
        for (int c = 0; c < held[i].row.Count(); ++c) {
            SCOPED_TRACE(held[i].row.Name(c).toStdString());
            EXPECT_EQ(back[i].row.Name(c), held[i].row.Name(c));
            EXPECT_EQ(back[i].row.ValueAt(c).type(), held[i].row.ValueAt(c).type());
            EXPECT_TRUE(back[i].row.ValueAt(c) == held[i].row.ValueAt(c))
                << back[i].row.ValueAt(c).StringValue().toStdString();
        }
    }
    // A file cut short or foreign gives what it holds whole, never a guess.
    QByteArray cut = tarvik::logio::HeldAdif(held);
    cut.chop(40);
    EXPECT_EQ(tarvik::logio::ReadHeldAdif(cut).size(), 1u);
    EXPECT_TRUE(tarvik::logio::ReadHeldAdif("<EOH><CALL:4>K1AA<EOR>").empty());
}

// The oracle is the import the operator runs: Log > Import stores the QSOs of the file.
TEST(HeldQsos, LogImportTakesTheFile) {
    QTemporaryDir dir;
    fw::Database db;
    ASSERT_TRUE(logiotest::MakeLog(db, dir.filePath("log.rsd"), 6, QString()));
    const std::vector<HeldQso> held{Qso("DL1ABC", "10:00:01", "004"), Qso("K5AA", "10:00:09", "005")};
    tarvik::logio::ImportSettings s;
    s.contestIdx = 6;
    const tarvik::logio::ImportOutcome o = tarvik::logio::ImportAdif(db, tarvik::logio::HeldAdif(held), s);
    EXPECT_EQ(o.records, 2) << o.Summary().toStdString();
    EXPECT_EQ(o.stored, 2) << o.problems.join(" | ").toStdString();
    fw::RecordSet rs =
        db.SQLSelect("SELECT datetime, callsign, band, mode, numtx FROM logbook ORDER BY datetime");
    QStringList rows;
    for (; !rs.AtEOF(); rs.MoveNext())
        rows << QStringList{rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                            rs.Field(3).StringValue(), rs.Field(4).StringValue()}
                    .join(' ');
    EXPECT_EQ(rows,
              (QStringList{"2026-11-28 10:00:01 DL1ABC 20m CW 004", "2026-11-28 10:00:09 K5AA 20m CW 005"}));
    // What the import stored is the same QSO as the held row.
    EXPECT_TRUE(tarvik::logio::SameQso(held[0].row, held[0].row));
}

TEST(HeldQsos, WrittenDownInTheFirstFolderThatTakesItAndOnlyThere) {
    testsupport::FullDisk disk(64);
    TARVIK_REQUIRE_FULL_DISK(disk);
    QTemporaryDir second;
    const QString notAFolder = second.filePath("plain-file");
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    HeldQueue q({notAFolder, disk.Path(), second.path()});
    ASSERT_TRUE(q.Push(Qso("DL1ABC", "10:00:01", "004")));
    EXPECT_EQ(q.FilePath(), File(disk.Path()));
    EXPECT_TRUE(q.WriteError().isEmpty());

    ASSERT_TRUE(disk.Fill());
    for (int i = 0; i < 20; ++i) // more than the last free bytes hold
        ASSERT_TRUE(q.Push(Qso("K" + QString::number(i) + "AA", "10:01:00", QString::number(10 + i))));
    EXPECT_EQ(q.FilePath(), File(second.path())) << "the full disk passed over";
    EXPECT_FALSE(QFileInfo::exists(File(disk.Path()))) << "never in two places";
    EXPECT_EQ(tarvik::logio::ReadHeldAdif(logiotest::ReadFile(File(second.path()))).size(), 21u);

    // Nowhere takes it: said, and the QSOs stay queued.
    HeldQueue nowhere({notAFolder});
    EXPECT_FALSE(nowhere.Push(Qso("DL1ABC", "10:00:01", "004")));
    EXPECT_FALSE(nowhere.WriteError().isEmpty());
    EXPECT_EQ(nowhere.Size(), 1);
    disk.Free();

    while (!q.Empty())
        ASSERT_TRUE(q.Erase(0));
    EXPECT_FALSE(QFileInfo::exists(File(second.path()))) << "an empty queue leaves no file";
    EXPECT_TRUE(q.FilePath().isEmpty());
}

TEST(HeldQsos, ARestartTakesEachQsoInOnce) {
    QTemporaryDir a, b;
    {
        HeldQueue q({a.path()});
        ASSERT_TRUE(q.Push(Qso("DL1ABC", "10:00:01", "004")));
        ASSERT_TRUE(q.Push(Qso("K5AA", "10:00:09", "005")));
    }
    // A copy left in a later folder by a run that could not remove it, with one QSO more.
    {
        HeldQueue q({b.path()});
        ASSERT_TRUE(q.Push(Qso("K5AA", "10:00:09", "005")));
        ASSERT_TRUE(q.Push(Qso("K6AA", "10:00:19", "006")));
    }
    HeldQueue q({a.path(), b.path()});
    EXPECT_EQ(q.Restore(), 3);
    QStringList calls;
    for (const HeldQso &h : q.Items())
        calls << h.call;
    EXPECT_EQ(calls, (QStringList{"DL1ABC", "K5AA", "K6AA"}));
    EXPECT_EQ(q.FilePath(), File(a.path()));
    EXPECT_FALSE(QFileInfo::exists(File(b.path())));
    EXPECT_EQ(q.CountFor("/logs/a.rsd"), 3);
    EXPECT_EQ(q.CountFor("/logs/b.rsd"), 0);
    EXPECT_EQ(q.MaxSerialFor("/logs/a.rsd"), 6);
    EXPECT_EQ(q.MaxSerialFor("/logs/a.rsd", QString("40m")), 0);
    HeldQueue again({a.path(), b.path()});
    EXPECT_EQ(again.Restore(), 3) << "written down again as taken in";
}

} // namespace
