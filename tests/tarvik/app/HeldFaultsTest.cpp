// QSOs typed while the world beside the log goes wrong, in any order: the disk full, the log's
// folder read-only, the sqlite3 program holding the log (BEGIN EXCLUSIVE, or IMMEDIATE with a
// write of its own) for a random number of steps, the log moved away and back, the operator
// quitting (a last try) or the
// program killed (nothing more) and started again, pauses of random length. The model is the
// operator's: every QSO typed, in order, with the serial the TX field showed and the second of
// its Return. Once every fault is cleared the log holds exactly those QSOs, once each, in typed
// order, with those serials and times; no Return keeps the window longer than a keystroke's
// worth (a bound of 1.5 s against the 5-s waits of a busy connection); the serial shown never
// goes back.
//
// HELD_SEEDS seeds (default 6, from HELD_FIRST), each of HELD_STEPS steps (default 30);
// HELD_VERBOSE prints each seed's story.
#include "OperatorSupport.h"
#include "SqliteHolder.h"

#include "tests/common/FullDisk.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/logio/HeldQsos.h"

#include "framework/core/Paths.h"

#include <QElapsedTimer>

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

struct HeldTyped {
    QString call, serial, returned; // the second of Return, as the log keeps times
};

class HeldFaults : public apptest::OperatorTest {
protected:
    void TearDown() override {
        QFile::remove(fw::Paths::PreferencesFile(tarvik::logio::kHeldFileName));
        OperatorTest::TearDown();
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
        std::unique_ptr<SqliteHolder> other;
        int lockSteps = 0;
        bool full = false, moved = false, readOnly = false;
        QStringList story;
        for (int step = 0; step < steps; ++step) {
            const int roll = int(rng() % 100);
            if (other && --lockSteps <= 0) {
                other.reset(); // let go
                story << "unlock";
            }
            if (roll < 50) {
                const HeldTyped q{HeldCall(int(typed.size()) + 100 * seed), w->Entry().EditNumTX->Text(),
                                  Now()};
                ASSERT_EQ(q.serial, QString::number(typed.size() + 1).rightJustified(3, '0'))
                    << "the serial shown counts on: " << story.join(' ').toStdString();
                QElapsedTimer t;
                t.start();
                LogByKeys(q.call, "5");
                EXPECT_LT(t.elapsed(), 1500) << q.call.toStdString() << ": " << story.join(' ').toStdString();
                ASSERT_EQ(w->Entry().EditCall->Text(), "") << story.join(' ').toStdString();
                typed.push_back(q);
                story << q.call + (w->HeldQsos() > 0 ? "(held)" : "");
            } else if (roll < 55) {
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
            } else if (roll < 70 && !other && !readOnly) {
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
                if (readOnly)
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
        w->LogScoring().Close();
        DBModul::Close();
    }
}

} // namespace
