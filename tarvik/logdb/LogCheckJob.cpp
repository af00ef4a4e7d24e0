// The check of the open log as it opens: SQLite's quick check of its pages before the first QSO
// goes in, then, on a worker's read-only connection, every index against its table (or, for a log
// found byte for byte as this program last left it sound, every index counted against its table),
// and the record of the logs left sound ("sound-logs" in the data folder).
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LeftLogs.h"
#include "tarvik/logdb/LogParts.h"

#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/core/Thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace DBModul {

using parts::Canonical;

namespace {

// The check of the open log on a worker's read-only connection.
fw::Thread &CheckJob() {
    static auto *job = new fw::Thread; // never destroyed: the program's end stops every job
    return *job;
}

// The check whose finding is still wanted: one stopped, or overtaken by a check run on the main
// thread, is dropped.
std::uint64_t checkNumber = 0;

// The check of the log found sound in this session: recorded as left sound where it closes as this
// session's writes left it.
bool checkedSound = false;
CheckTaken lastCheck = CheckTaken::None;

// The logs this program last left sound (found so by the full check, or closed after its own
// writes): the file's size, change counter, stamp and the digest of its bytes then, by its full
// path. A log found byte for byte as it was left needs no full check as it opens.
//   What it misses: nothing of the file's bytes (any byte changed outside, page 1 and size kept,
//   gives another digest); a file damaged by this program's own writes (SQLite's) is taken as sound.
//   What it costs: one read of the whole file on the check's worker as the log opens (under the
//   worker's read lock: a write of this program meanwhile makes it the full check), and one at the
//   close on the window's thread (some milliseconds at 10,000 QSOs), under a read lock, so that no
//   writer changes the file meanwhile.
//   What collides: two programs closing logs at once each write the record whole (the last one
//   wins): a log lost from it is only checked whole at its next open.
//   What it overwrites: the record of the same path; at most kKept logs are kept, the oldest go.
//   What is left alone: a record that is no regular file (a named pipe), named to the operator once.
QString SoundLogsFile() {
    return fw::Paths::DataFile(QStringLiteral("sound-logs"));
}

QString SoundMeaning() {
    return QStringLiteral("the logger's record of the logs it left sound");
}

// The file's bytes' digest (hex, 128 bits); empty when they can't be read. Four lanes of 64 bits,
// each word of a lane mixed into it by a step that is one to one: any change of the bytes gives
// another digest but by a chance of 2^-128. It tells a file from itself as it was left, not from a
// forgery (whoever can write the file can write the record too), at several GB a second.
// Read a piece at a time; stop() asked between pieces ends it with no digest (a read lock is
// held meanwhile, and a write of this program must not wait for the whole file's read).
QString FileDigest(const QString &file, const std::function<bool()> &stop) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    constexpr std::uint64_t kMul = 0xff51afd7ed558ccdULL;
    std::uint64_t lane[4] = {0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL,
                             0x27d4eb2f165667c5ULL};
    const auto mix = [](std::uint64_t &h, std::uint64_t w) {
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    };
    QByteArray piece(1 << 18, Qt::Uninitialized); // a multiple of 32: lanes go on across pieces
    qint64 total = 0;
    for (;;) {
        if (stop && stop())
            return {};
        qint64 n = 0;
        while (n < piece.size()) { // a whole piece, but at the end
            const qint64 got = f.read(piece.data() + n, piece.size() - n);
            if (got < 0)
                return {};
            if (got == 0)
                break;
            n += got;
        }
        if (n == 0)
            break;
        total += n;
        if (n % 32) // the tail: zeros after it, the length counts below
            std::memset(piece.data() + n, 0, size_t(32 - n % 32));
        const qint64 words = (n + 31) / 32 * 4;
        for (qint64 i = 0; i < words; ++i) {
            std::uint64_t w;
            std::memcpy(&w, piece.constData() + i * 8, 8);
            mix(lane[i % 4], w);
        }
        if (n < piece.size())
            break;
    }
    const auto fmix = [](std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        return h ^ (h >> 33);
    };
    const std::uint64_t a = fmix(lane[0] ^ std::uint64_t(total)) ^ fmix(lane[2] + 0x2545f4914f6cdd1dULL);
    const std::uint64_t b = fmix(lane[1] ^ std::uint64_t(total)) ^ fmix(lane[3] + 0x9e3779b97f4a7c15ULL);
    return QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0'));
}

QString HeadOf(const QString &file, const std::pair<std::uint32_t, std::uint32_t> &page1) {
    return QStringLiteral("%1 %2 %3 ").arg(QFileInfo(file).size()).arg(page1.first).arg(page1.second);
}

// The record's line for the log file as it is now (read under a read lock of its connection, with
// page1 read meanwhile); empty when its bytes can't be read or stop() ended the read.
QString StateOf(const QString &file, const std::pair<std::uint32_t, std::uint32_t> &page1,
                const std::function<bool()> &stop = {}) {
    const QString digest = FileDigest(file, stop);
    if (digest.isEmpty())
        return {};
    return HeadOf(file, page1) + digest + QLatin1Char(' ') + Canonical(file);
}

// The record's lines; told (once) and none where it is no regular file.
QStringList SoundLogs(bool tell) {
    QString what;
    const std::optional<QByteArray> bytes = ReadDataFile(SoundLogsFile(), 1 << 20, &what);
    if (!what.isEmpty() && tell)
        TellNotAFile(SoundLogsFile(), what, SoundMeaning());
    if (!bytes)
        return {};
    return QString::fromUtf8(*bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The state line of the log's file recorded as left sound: its path is what follows the fourth space.
QString PathOfState(const QString &line) {
    return line.section(QLatin1Char(' '), 4);
}

void RecordSound(const QString &line) {
    constexpr int kKept = 64;
    if (line.isEmpty())
        return;
    if (const QString what = fw::NoRegularFile(SoundLogsFile()); !what.isEmpty()) {
        TellNotAFile(SoundLogsFile(), what, SoundMeaning());
        return;
    }
    const QString path = PathOfState(line);
    QStringList lines = SoundLogs(true);
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&path](const QString &l) {
                                   return l.section(QLatin1Char(' '), 3) == path || PathOfState(l) == path;
                               }),
                lines.end());
    lines << line;
    while (lines.size() > kKept)
        lines.removeFirst();
    QDir().mkpath(QFileInfo(SoundLogsFile()).absolutePath());
    // An internal record (a hint: a line a crash spoilt matches no file): rewritten whole, without
    // the backups a settings file keeps, left to the page cache.
    fw::WriteWholeFile(SoundLogsFile(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                       fw::FileAccess::Keep, fw::Durability::Unsynced);
}

// Checks the log on a read-only connection of a worker (on file, the file SQLite opened): where the
// file is byte for byte as this program last left it sound (judged from the bytes the worker reads
// before any write of this program: a write that came first makes it the full check), every index
// counted against its table, and SQLite's full check where they disagree or the file is not as it
// was left; what it finds is handled on the main thread, for the log at path as the operator named
// it, while it is still the open one.
void StartCheck(const QString &file, const QString &path) {
    parts::StopCheck();
    fw::Thread &job = CheckJob();
    job.DatabasePath = file;
    job.ReadOnlyDatabase = true;
    const std::uint64_t number = parts::logNumber, check = checkNumber;
    // What this program wrote up to the log's open: a write after it changes the file as another's would.
    const std::uint64_t writesAtOpen = fw::Database::WriteActivity();
    job.Body = [number, check, path, file, writesAtOpen](fw::Thread &th) {
        if (!th.DB().IsConnected())
            return;
        // The check reads the whole log in one read transaction (the state recorded is the one
        // checked), its read lock held throughout: when this program writes (a Return), it stops
        // and starts again once no write has come for a moment, so that the write waits for no
        // more than a piece of it. It gives way so often at most, then goes to its end. Stopped
        // when another log opens or the program ends.
        constexpr int kGiveWayMost = 30;
        constexpr int kQuietMs = 500;
        struct Watch {
            fw::Thread *th;
            std::uint64_t writes;
            bool giveWay, gaveWay;
        };
        LogDamage d;
        QString state;
        bool full = false;
        std::optional<bool> asLeftSound; // judged at the first read that no write overtook
        for (int attempt = 0;; ++attempt) {
            Watch watch{&th, fw::Database::WriteActivity(), attempt < kGiveWayMost, false};
            sqlite3_progress_handler(
                th.DB().Handle(), 1000,
                [](void *p) {
                    auto *w = static_cast<Watch *>(p);
                    if (w->giveWay && fw::Database::WriteActivity() != w->writes)
                        w->gaveWay = true;
                    return w->th->Cancelled() || w->gaveWay ? 1 : 0;
                },
                &watch);
            th.DB().SQLExecute(QStringLiteral("BEGIN"));
            th.DB().SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            const auto page1 = th.DB().PageOneState();
            const auto writeCame = [&watch] {
                if (watch.giveWay && fw::Database::WriteActivity() != watch.writes)
                    watch.gaveWay = true;
                return watch.th->Cancelled() || watch.gaveWay;
            };
            if (!asLeftSound && page1) {
                // As the log opened, before this program wrote into it: its bytes as recorded.
                const QStringList known = SoundLogs(false);
                const QString head = HeadOf(file, *page1), named = Canonical(file);
                if (std::none_of(known.begin(), known.end(), [&](const QString &l) {
                        return l.startsWith(head) && PathOfState(l) == named;
                    }))
                    asLeftSound = false;
                else if (const QString now = StateOf(file, *page1, writeCame); !now.isEmpty())
                    asLeftSound = fw::Database::WriteActivity() == writesAtOpen && known.contains(now);
                else if (writeCame())
                    asLeftSound = false; // this program wrote first: the file is no longer as it opened
            }
            full = !asLeftSound.value_or(false) || !IndexCountsAgree(th.DB());
            // The state a sound full check records: the file as it read it.
            state = full && page1 ? StateOf(file, *page1, writeCame) : QString();
            if (!writeCame())
                d = full ? CheckLog(th.DB()) : LogDamage{};
            sqlite3_progress_handler(th.DB().Handle(), 0, nullptr, nullptr);
            th.DB().SQLExecute(QStringLiteral("COMMIT"));
            if (th.Cancelled())
                return;
            if (!watch.gaveWay)
                break;
            for (std::uint64_t seen = ~std::uint64_t(0); seen != fw::Database::WriteActivity();)
                if (seen = fw::Database::WriteActivity(); !th.Sleep(kQuietMs))
                    return;
        }
        fw::Thread::PostToMain([number, check, path, d, full, state] {
            if (number != parts::logNumber || check != checkNumber || !DBisConnected)
                return;
            checkedSound = !d.Damaged();
            lastCheck = full ? CheckTaken::Full : CheckTaken::Counted;
            if (checkedSound && full)
                RecordSound(state);
            parts::Handle(path, d);
        });
    };
    job.Run();
}

} // namespace

namespace parts {

void StopCheck() {
    ++checkNumber;
    fw::Thread &job = CheckJob();
    job.Kill();
    job.Wait();
}

// A log that opened but whose pages or indexes are damaged is used (what it holds can still be
// read and exported), and the operator is told: a damage of its pages (SQLite's quick check, a
// tenth of a second at 50,000 QSOs) before the first QSO goes in; of its indexes once the full
// check on a worker's connection ends. A log beside which a journal was rolled back or set aside
// is checked whole at once.
void StartChecks(fw::Database &db, const QString &path) {
    ++logNumber;
    StopCheck();
    damageTold.clear();
    checkedSound = false;
    lastCheck = CheckTaken::None;
    if (JournalRecovered(db)) {
        Handle(path, CheckLog(db));
        return;
    }
    if (const QString found = DamageFound(db, false); !found.isEmpty()) {
        db.ClearError();
        Handle(path, LogDamage{found, false, {}, {}, {}});
        return;
    }
    db.ClearError();
    StartCheck(db.SqlitePath(), path);
}

void RecordSoundAtClose(fw::Database &db) {
    // Found sound as it opened, written since by nothing but whole commits, still this log's history:
    // left sound.
    if (checkedSound && damageTold.isEmpty() && db.IsConnected() && db.IsRollback() && !db.FileReplaced() &&
        !db.FileWentBack() && !JournalRecovered(db) && db.SQLExecute(QStringLiteral("BEGIN"))) {
        // Read under a read lock: no writer changes the file between its page 1 and its digest.
        db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (const auto page1 = db.PageOneState())
            RecordSound(StateOf(db.SqlitePath(), *page1));
        db.SQLExecute(QStringLiteral("COMMIT"));
    }
    checkedSound = false;
}

} // namespace parts

CheckTaken LastCheckTaken() {
    return lastCheck;
}

bool WaitForCheck(int ms) {
    return CheckJob().Wait(ms);
}

} // namespace DBModul
