// QSOs typed while the world beside the log goes wrong, in any order: the disk full, the log's
// folder read-only, the log file itself refusing every write (the immutable attribute), the
// sqlite3 program holding the log (BEGIN EXCLUSIVE, or IMMEDIATE with a write of its own) for a
// random number of steps, the log moved away and back, the file of waiting QSOs refusing every
// change, the operator quitting (a last try) or the program killed (nothing more) and started
// again, with a waiting row of another layout of log (a column this log lacks) or a damaged record
// found in the file at the start, pauses of random length; calls typed twice within a second. The
// model is the operator's: every QSO typed, in order, with the serial the TX field showed and the
// second of its Return. Once every fault is cleared the log holds exactly those QSOs, once each,
// in typed order, with those serials and times; the rows of the other layout are set aside, once
// each, and none is in the log; no box took the keyboard; no Return keeps the window longer than
// a keystroke's worth (a bound of 1.5 s against the 5-s waits of a busy connection); the serial
// shown never goes back.
//
// HELD_SEEDS seeds (default 6, from HELD_FIRST), each of HELD_STEPS steps (default 30);
// HELD_VERBOSE prints each seed's story.
#include "OperatorSupport.h"
#include "SqliteHolder.h"

#include "tests/common/FullDisk.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/logio/HeldQsos.h"

#include "framework/core/Paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <random>
#include <sys/mount.h>

namespace {

using apptest::SqliteHolder;

int HeldSetting(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// The folder read-only from now on for every new open (a read-only bind mount over it; what is
// open stays as it was opened), until Writable.
bool ReadOnly(const QString &folder) {
    const QByteArray f = QFile::encodeName(folder);
    if (::mount(f.constData(), f.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    if (::mount(nullptr, f.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0)
        return true;
    ::umount2(f.constData(), 0);
    return false;
}
bool Writable(const QString &folder) {
    return ::umount2(QFile::encodeName(folder).constData(), 0) == 0;
}

// The attribute that makes a file refuse every change, root included; false where there is none.
bool Immutable(const QString &path, bool on) {
    QProcess p;
    p.start("chattr", {on ? "+i" : "-i", path});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every file a seed made immutable is changeable again when it ends, however it ends.
struct Immutables {
    QStringList paths;
    bool Set(const QString &path) {
        if (!Immutable(path, true))
            return false;
        paths << path;
        return true;
    }
    void Clear(const QString &path) {
        Immutable(path, false);
        paths.removeAll(path);
    }
    ~Immutables() {
        for (const QString &p : paths)
            Immutable(p, false);
    }
};

QStringList HeldFolders() {
    return {fw::Paths::PreferencesFolder(), fw::Paths::DataFolder(), fw::Paths::RuntimeFolder()};
}

struct HeldTyped {
    QString call, serial, returned; // the second of Return, as the log keeps times
};

class HeldFaults : public apptest::OperatorTest {
protected:
    void TearDown() override {
        RemoveHeldFiles();
        OperatorTest::TearDown();
    }
    static void RemoveHeldFiles() {
        for (const QString &folder : HeldFolders())
            for (const QString &name : QDir(folder).entryList({"Tarvik *.adi*"}, QDir::Files))
                QFile::remove(QDir(folder).filePath(name));
    }
    // The window gone without a quit and the program started again on the log (its start: what
    // was written down taken in, the log's set-up).
    void Restart() {
        tarvik::WinMain::ReleaseInstance();
        w = &tarvik::WinMain::Instance();
        w->Entry().Checks().Vault()->SetPath(dir.filePath("Callvault.rsd"));
        w->Entry().SetEntryLinks(&links);
        w->RestoreHeldQsos();
        // The log's set-up at the start (as the fixture's), then the next serial and the QSO
        // number from the log and the held QSOs.
        tarvik::MainState &st = w->State();
        st.contest.ContestIdx = 6;
        st.contest.Contest = "WPX";
        st.own.MyCnt = "Eu";
        st.own.MyDXCC = "DL";
        st.own.DL = true;
        st.own.MyLocator = "JO31AB";
        st.own.station = "Station 1";
        st.own.AutoInc = true;
        tarvik::ContestContext ctx;
        ctx.ContestIdx = 6;
        ctx.MyDXCC = "DL";
        ctx.MyCnt = "Eu";
        ctx.DL = true;
        ctx.MyLocator = "JO31AB";
        ctx.BandIndex = 5;
        ASSERT_TRUE(w->LogScoring().Open(*DBModul::DBase, ctx));
        w->Entry().PopBand->SetListIndex(4);
        w->Entry().PopMode->SetListIndex(0);
        tarvik::LogEvent opened;
        opened.kind = tarvik::LogEvent::Kind::LogOpened;
        w->Events().Publish(opened);
        w->Entry().EditNumTX->SetText(Plugin::FormatSerial(w->GetNextTxNumber()));
        w->RecountQSOs();
        w->Show();
        Activate();
    }
    static QString Now() { return QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm:ss"); }
};

QString HeldCall(int i) {
    return QStringLiteral("W%1%2%3Z")
        .arg(i % 10)
        .arg(QChar('A' + (i / 10) % 26))
        .arg(QChar('A' + (i / 260) % 26));
}

TEST_F(HeldFaults, EveryQsoTypedIsStoredOnceInOrderWithItsSerialAndTimeWhateverGoesWrong) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    const int first = HeldSetting("HELD_FIRST", 1), seeds = HeldSetting("HELD_SEEDS", 6),
              steps = HeldSetting("HELD_STEPS", 30);
    for (int seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(static_cast<unsigned>(seed));
        auto chance = [&](int percent) { return int(rng() % 100) < percent; };
        testsupport::FullDisk disk(2048);
        TARVIK_REQUIRE_FULL_DISK(disk);
        OpenLog(6, "Eu", "DL", disk.Path());
        w->State().contest.Contest = "WPX";
        w->State().own.AutoInc = true;
        w->Entry().EditNumTX->SetText("001");
        Activate();
        const QString log = DBModul::DBfile.Path(), away = disk.File("moved-away.rsd");
        std::vector<HeldTyped> typed;
        QStringList foreign, damaged; // rows of another layout, damaged records put in the file
        std::unique_ptr<SqliteHolder> other;
        Immutables fixed;
        int lockSteps = 0;
        bool full = false, moved = false, readOnly = false;
        QString logFixed; // the log's file while it refuses every write
        const QString heldFile = fw::Paths::PreferencesFile(tarvik::logio::kHeldFileName);
        QStringList story;
        auto endLogFixed = [&] {
            if (!logFixed.isEmpty()) {
                fixed.Clear(logFixed);
                logFixed.clear();
                story << "log-writable";
            }
        };
        for (int step = 0; step < steps; ++step) {
            const int roll = int(rng() % 100);
            if (other && --lockSteps <= 0) {
                other.reset(); // let go
                story << "unlock";
            }
            if (roll < 50) {
                // A call typed twice within a second now and then: two QSOs.
                const bool again = roll >= 42 && !typed.empty();
                const HeldTyped q{again ? typed.back().call : HeldCall(int(typed.size()) + 100 * seed),
                                  w->Entry().EditNumTX->Text(), Now()};
                ASSERT_EQ(q.serial, QString::number(typed.size() + 1).rightJustified(3, '0'))
                    << "the serial shown counts on: " << story.join(' ').toStdString();
                QElapsedTimer t;
                t.start();
                LogByKeys(q.call, "5");
                EXPECT_LT(t.elapsed(), 1500) << q.call.toStdString() << ": " << story.join(' ').toStdString();
                ASSERT_EQ(w->Entry().EditCall->Text(), "") << story.join(' ').toStdString();
                typed.push_back(q);
                story << q.call + (w->HeldQsos() > 0 ? "(held)" : "");
            } else if (roll < 53) {
                if (!logFixed.isEmpty()) {
                    endLogFixed();
                    continue;
                }
                if (readOnly || other)
                    continue;
                if (!fixed.Set(moved ? away : log))
                    continue;
                logFixed = moved ? away : log;
                story << "log-immutable";
            } else if (roll < 55) {
                if (fixed.paths.contains(heldFile)) {
                    fixed.Clear(heldFile);
                    story << "file-changeable";
                } else if (QFileInfo::exists(heldFile) && fixed.Set(heldFile)) {
                    story << "file-immutable";
                }
            } else if (roll < 57) {
                if (readOnly)
                    ASSERT_TRUE(Writable(disk.Path()));
                else if (other || !ReadOnly(disk.Path())) // the other program's file stays its own
                    continue;
                readOnly = !readOnly;
                story << (readOnly ? "read-only" : "writable");
            } else if (roll < 60) {
                if (readOnly)
                    continue;
                if (full)
                    disk.Free();
                else
                    ASSERT_TRUE(disk.Fill());
                full = !full;
                story << (full ? "full" : "room");
            } else if (roll < 70 && !other && !readOnly && logFixed.isEmpty()) {
                const bool exclusive = chance(50);
                other = std::make_unique<SqliteHolder>(moved ? away : log,
                                                       exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
                if (!other->Holding()) { // its write needs room on a full disk
                    other.reset();
                    continue;
                }
                lockSteps = 1 + int(rng() % 6);
                story << (exclusive ? "exclusive" : "immediate");
            } else if (roll < 78) {
                if (readOnly || !logFixed.isEmpty())
                    continue;
                ASSERT_TRUE(moved ? QFile::rename(away, log) : QFile::rename(log, away));
                moved = !moved;
                story << (moved ? "moved" : "back");
            } else if (roll < 84) {
                if (chance(50)) {
                    w->StoreHeldQsos(); // the quit's last try
                    story << "quit";
                } else {
                    story << "kill";
                }
                if (other) { // the next start reads the whole log: the other program is done by then
                    other.reset();
                    story << "unlock";
                }
                endLogFixed(); // and can read it
                // What the next start finds in the file: a row of a log of another layout under
                // this name (a column this one lacks), a damaged record.
                const QString file = w->HeldQsosFile();
                if (!file.isEmpty() && !fixed.paths.contains(file) && chance(40)) {
                    QFile f(file);
                    ASSERT_TRUE(f.open(QIODevice::Append));
                    if (chance(50)) {
                        tarvik::logio::HeldQso h;
                        h.call = QStringLiteral("QQ%1X").arg(foreign.size() + 10 * seed);
                        h.row.Column("datetime", Now());
                        h.row.Column("callsign", h.call);
                        h.row.Column("band", "20m");
                        h.row.Column("mode", "CW");
                        h.row.Column("qtc", "");
                        h.logPath = log;
                        h.key = h.call;
                        const QByteArray bytes = tarvik::logio::HeldAdif({h});
                        f.write(bytes.mid(bytes.indexOf("<eoh>") + 5));
                        foreign << h.call;
                        story << "foreign-" + h.call;
                    } else {
                        const QByteArray cut =
                            QStringLiteral("<call:6>GARB%1 <app_tarvik_log:2>/x").arg(seed).toUtf8();
                        f.write(cut);
                        damaged << QString::fromUtf8(cut);
                        story << "damaged";
                    }
                }
                Restart();
            } else {
                const int ms = int(rng() % 700);
                testsupport::PumpUntil([] { return false; }, ms);
                story << QString("wait%1").arg(ms);
            }
        }
        if (qEnvironmentVariableIsSet("HELD_VERBOSE"))
            std::fprintf(stderr, "seed %d: %s\n", seed, qPrintable(story.join(' ')));
        other.reset();
        endLogFixed();
        if (readOnly) {
            ASSERT_TRUE(Writable(disk.Path()));
        }
        if (full)
            disk.Free();
        if (moved) {
            ASSERT_TRUE(QFile::rename(away, log));
        }
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 15000))
            << w->HeldQsos() << " still held; " << w->State().entry.status.toStdString() << "; "
            << story.join(' ').toStdString();
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect("SELECT callsign, numtx, datetime FROM logbook ORDER BY id");
        std::vector<HeldTyped> logged;
        for (; !rs.AtEOF(); rs.MoveNext())
            logged.push_back(
                {rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue()});
        ASSERT_EQ(logged.size(), typed.size()) << story.join(' ').toStdString();
        for (size_t i = 0; i < typed.size(); ++i) {
            SCOPED_TRACE(typed[i].call.toStdString());
            EXPECT_EQ(logged[i].call, typed[i].call);
            EXPECT_EQ(logged[i].serial, typed[i].serial);
            const QDateTime want = QDateTime::fromString(typed[i].returned, "yyyy-MM-dd hh:mm:ss");
            const QDateTime got = QDateTime::fromString(logged[i].returned, "yyyy-MM-dd hh:mm:ss");
            EXPECT_TRUE(got >= want && got <= want.addSecs(1))
                << logged[i].returned.toStdString() << " for a Return at " << typed[i].returned.toStdString();
        }
        EXPECT_EQ(w->State().entry.status.contains("to be stored"), false) << "the word goes once none waits";
        // The rows of the other layout: set aside once each, beside the file; none in the log.
        QStringList set;
        QByteArray unreadable;
        for (const QString &folder : HeldFolders()) {
            QFile f(QDir(folder).filePath(tarvik::logio::kSetAsideFileName));
            if (f.open(QIODevice::ReadOnly))
                for (const tarvik::logio::HeldQso &h : tarvik::logio::ReadHeldAdif(f.readAll()))
                    set << h.call;
            for (const QString &name :
                 QDir(folder).entryList({"Tarvik held QSOs.adi.unreadable*"}, QDir::Files)) {
                QFile u(QDir(folder).filePath(name));
                if (u.open(QIODevice::ReadOnly))
                    unreadable += u.readAll();
            }
        }
        EXPECT_EQ(set, foreign) << story.join(' ').toStdString();
        for (const QString &cut : damaged)
            EXPECT_TRUE(unreadable.contains(cut.toUtf8()))
                << cut.toStdString() << ": " << story.join(' ').toStdString();
        fixed.Clear(heldFile);
        RemoveHeldFiles();
        w->LogScoring().Close();
        DBModul::Close();
    }
}

} // namespace
