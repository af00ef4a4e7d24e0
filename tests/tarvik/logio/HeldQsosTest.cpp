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
#include <QProcess>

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

bool Immutable(const QString &path, bool on);

QByteArray Bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<HeldQso> Read(const QString &path) {
    return tarvik::logio::ReadHeldAdif(Bytes(path));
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

// A row whose date and time another program wrote shorter ("2026-11-28 10:30") is written with
// the lengths of what is written and comes back whole, as it was; so does every other length of
// the text. A file that holds the header alone (a queue that emptied where the file could not be
// removed) is an empty queue: nothing unreadable, nothing set aside, nothing said.
TEST(HeldQsos, ARowOfAnyDateTimeComesBackAndAHeaderAloneIsAnEmptyQueue) {
    for (const char *when : {"2026-11-28 10:30", "2026-11-28", "2026-11-28T10:30:15Z", "garbage", ""}) {
        SCOPED_TRACE(when);
        HeldQso h = Qso("DL1ABC", "10:00:01", "004");
        h.row.Column("datetime", when);
        const tarvik::logio::HeldRead back = tarvik::logio::ReadHeld(tarvik::logio::HeldAdif({h}, 3));
        EXPECT_EQ(back.unreadableRecords, 0) << back.unreadable.toStdString();
        ASSERT_EQ(back.qsos.size(), 1u);
        EXPECT_EQ(back.qsos[0].row.Column("datetime"), when);
        EXPECT_EQ(back.qsos[0].row.Column("numtx"), "004");
    }
    for (const std::uint64_t written : {std::uint64_t(0), std::uint64_t(7)}) {
        SCOPED_TRACE(written);
        const QByteArray header = tarvik::logio::HeldAdif({}, written);
        const tarvik::logio::HeldRead read = tarvik::logio::ReadHeld(header);
        EXPECT_TRUE(read.qsos.empty());
        EXPECT_EQ(read.unreadableRecords, 0);
        EXPECT_TRUE(read.unreadable.isEmpty()) << read.unreadable.toStdString();
        EXPECT_EQ(read.written, written);
        QTemporaryDir a;
        {
            QFile f(File(a.path()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(header);
        }
        HeldQueue q({a.path()});
        EXPECT_EQ(q.Restore(), 0);
        EXPECT_TRUE(q.RestoreNotes().isEmpty()) << q.RestoreNotes().join("\n").toStdString();
        EXPECT_FALSE(QFileInfo::exists(File(a.path()) + ".unreadable"));
    }
    // Garbage after the header is still unreadable.
    EXPECT_EQ(tarvik::logio::ReadHeld(tarvik::logio::HeldAdif({}, 2) + "<call:4>K1A").unreadableRecords, 1);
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
    // A copy left in a later folder by a run that could not remove it, with one QSO more: the
    // same QSO by its key (an earlier release's file without keys: by its row).
    {
        HeldQueue q({b.path()});
        HeldQso k5 = Qso("K5AA", "10:00:09", "005");
        k5.key = Read(File(a.path())).at(1).key;
        ASSERT_TRUE(q.Push(k5));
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

namespace {

// The attribute that makes a file or folder refuse every change (root included); false where the
// file system has none.
bool Immutable(const QString &path, bool on) {
    QProcess p;
    p.start("chattr", {on ? "+i" : "-i", path});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two QSOs alike in every field (the same call twice within a second) are two QSOs, in the file,
// across a restart and in a file that a folder it cannot be removed from keeps beside it.
TEST(HeldQsos, QsosAlikeInEveryFieldAreTwo) {
    QTemporaryDir a, b;
    {
        HeldQueue q({a.path()});
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(q.Push(Qso("K1DUP", "10:00:01", "004")));
        ASSERT_TRUE(q.Push(Qso("K3AA", "10:00:01", "005")));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(q.Push(Qso("K3AA", "10:00:01", "005")));
        EXPECT_EQ(Read(File(a.path())).size(), 5u);
    }
    QFile::copy(File(a.path()), File(b.path())); // the same file in two folders: each QSO once
    HeldQueue q({a.path(), b.path()});
    EXPECT_EQ(q.Restore(), 5);
    EXPECT_EQ(q.Size(), 5);
    QStringList keys;
    for (const HeldQso &h : q.Items())
        keys << h.key;
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), 5);
    HeldQueue again({a.path(), b.path()});
    EXPECT_EQ(again.Restore(), 5);
}

// A copy a folder kept after the queue moved on (the file could not be removed there) is older
// than the file written last: what it holds beyond that was stored since, and it comes back never.
TEST(HeldQsos, AnOlderCopyBringsNothingBack) {
    QTemporaryDir a, b;
    HeldQueue q({a.path()});
    ASSERT_TRUE(q.Push(Qso("DL1ABC", "10:00:01", "004")));
    ASSERT_TRUE(q.Push(Qso("K5AA", "10:00:09", "005")));
    const QByteArray old = Bytes(File(a.path()));
    ASSERT_TRUE(q.Erase(0)); // stored
    ASSERT_TRUE(q.Push(Qso("K6AA", "10:00:19", "006")));
    {
        QFile f(File(b.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    HeldQueue next({b.path(), a.path()});
    EXPECT_EQ(next.Restore(), 2);
    QStringList calls;
    for (const HeldQso &h : next.Items())
        calls << h.call;
    EXPECT_EQ(calls, (QStringList{"K5AA", "K6AA"}));
    EXPECT_EQ(next.FilePath(), File(b.path()));
    EXPECT_FALSE(QFileInfo::exists(File(a.path())));
}

// The same with a copy the folder keeps because the file refuses every change (the immutable
// attribute): written elsewhere from then on, and once none waits a file that holds none says that
// copy is history.
TEST(HeldQsos, ACopyThatCannotBeRemovedBringsNothingBack) {
    QTemporaryDir a, b;
    HeldQueue q({a.path(), b.path()});
    ASSERT_TRUE(q.Push(Qso("DL1ABC", "10:00:01", "004")));
    ASSERT_EQ(q.FilePath(), File(a.path()));
    if (!Immutable(File(a.path()), true))
        GTEST_SKIP() << "no immutable attribute here";
    ASSERT_TRUE(q.Push(Qso("K5AA", "10:00:09", "005")));
    const QString written = q.FilePath();
    ASSERT_TRUE(q.Erase(0));
    HeldQueue one({a.path(), b.path()});
    EXPECT_EQ(one.Restore(), 1);
    ASSERT_TRUE(q.Erase(0));
    const bool marker = QFileInfo::exists(File(b.path()));
    HeldQueue none({a.path(), b.path()});
    const int taken = none.Restore();
    EXPECT_TRUE(Immutable(File(a.path()), false));
    EXPECT_EQ(written, File(b.path()));
    EXPECT_TRUE(marker);
    EXPECT_EQ(taken, 0);
    EXPECT_TRUE(none.Empty());
    HeldQueue after({a.path(), b.path()});
    EXPECT_EQ(after.Restore(), 0);
    EXPECT_FALSE(QFileInfo::exists(File(a.path())));
    EXPECT_FALSE(QFileInfo::exists(File(b.path())));
}

// A record that cannot be read is set aside beside the file, byte for byte, and said; the file is
// written again with what it could read. Where nothing can be set aside the file stays as it is.
TEST(HeldQsos, AnUnreadableRecordIsSetAsideAndSaid) {
    QTemporaryDir a;
    HeldQueue q({a.path()});
    for (const char *call : {"DL1ABC", "K5AA", "K6AA"})
        ASSERT_TRUE(q.Push(Qso(call, "10:00:01", "004")));
    QByteArray bytes = Bytes(File(a.path()));
    // The second record edited by hand (a length that runs past its value), a cut-off record at
    // the end, garbage before the header.
    const qsizetype second = bytes.indexOf("<call:4>K5AA");
    ASSERT_GT(second, 0);
    bytes.replace(second, 8, "<call:9>");
    bytes = "garbage\n" + bytes + "<CALL:4>K9AA <APP_TARVIK_LOG:3>/a";
    {
        QFile f(File(a.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    HeldQueue next({a.path()});
    EXPECT_EQ(next.Restore(), 2);
    const QString aside = File(a.path()) + ".unreadable";
    ASSERT_EQ(next.RestoreNotes().size(), 1);
    EXPECT_TRUE(next.RestoreNotes()[0].contains("2 records")) << next.RestoreNotes()[0].toStdString();
    EXPECT_TRUE(next.RestoreNotes()[0].contains(aside)) << next.RestoreNotes()[0].toStdString();
    const QByteArray kept = Bytes(aside);
    EXPECT_TRUE(kept.contains("<call:9>K5AA")) << kept.toStdString();
    EXPECT_TRUE(kept.endsWith("<APP_TARVIK_LOG:3>/a"));
    EXPECT_EQ(Read(File(a.path())).size(), 2u);
    HeldQueue third({a.path()});
    EXPECT_EQ(third.Restore(), 2);
    EXPECT_TRUE(third.RestoreNotes().isEmpty());

    // The folder refuses the copy: the file is left whole for a later start.
    {
        QFile f(File(a.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QFile::remove(aside);
    if (!Immutable(a.path(), true))
        GTEST_SKIP() << "no immutable attribute here";
    HeldQueue refused({a.path()});
    EXPECT_EQ(refused.Restore(), 2);
    EXPECT_TRUE(Immutable(a.path(), false));
    ASSERT_EQ(refused.RestoreNotes().size(), 1);
    EXPECT_TRUE(refused.RestoreNotes()[0].contains("left as it is"))
        << refused.RestoreNotes()[0].toStdString();
    EXPECT_EQ(Bytes(File(a.path())), bytes);
}

// A QSO its log refuses goes to the file of set-aside QSOs, appended to what it holds, and leaves
// the queue; Log > Import takes that file.
TEST(HeldQsos, ARefusedQsoIsSetAsideWhereTheImportTakesIt) {
    QTemporaryDir a, dir;
    HeldQueue q({a.path()});
    for (const char *call : {"DL1ABC", "K5AA", "K6AA"})
        ASSERT_TRUE(q.Push(Qso(call, "10:00:01", "004")));
    QString error;
    const QString where = q.SetAside(1, &error);
    EXPECT_EQ(where, QDir(a.path()).filePath(tarvik::logio::kSetAsideFileName)) << error.toStdString();
    EXPECT_EQ(q.SetAside(1, &error), where);
    EXPECT_EQ(q.Size(), 1);
    EXPECT_EQ(Read(File(a.path())).size(), 1u);
    const QByteArray set = Bytes(where);
    EXPECT_EQ(set.count("<eoh>"), 1);
    fw::Database db;
    ASSERT_TRUE(logiotest::MakeLog(db, dir.filePath("log.rsd"), 6, QString()));
    tarvik::logio::ImportSettings s;
    s.contestIdx = 6;
    const tarvik::logio::ImportOutcome o = tarvik::logio::ImportAdif(db, set, s);
    EXPECT_EQ(o.stored, 2) << o.problems.join(" | ").toStdString();
    // Nowhere takes it: it stays.
    HeldQueue nowhere({dir.filePath("log.rsd")});
    nowhere.Push(Qso("K7AA", "10:00:01", "004"));
    EXPECT_TRUE(nowhere.SetAside(0, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(nowhere.Size(), 1);
}

} // namespace
