#include "tarvik/logdb/DBModul.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Paths.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"
#include "framework/core/ShownText.h"
#include "framework/core/Thread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QThread>
#include <functional>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace DBModul {

std::unique_ptr<fw::Database> DBase;
fw::FolderItem DBfile;
bool DBisConnected = false;

namespace {

std::function<void(const QString &)> &Teller() {
    static std::function<void(const QString &)> tell;
    return tell;
}

// Told on the main thread (a worker's connection, the import's, may be the one that found it).
void Tell(const QString &text) {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        if (Teller())
            Teller()(text);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [text] {
            if (Teller())
                Teller()(text);
        },
        Qt::QueuedConnection);
}

// A file's name as a message shows it (ShownText).
QString FileName(const QString &path) {
    return fw::ShownText(QFileInfo(path).fileName());
}

// What the check of the open log found and the operator was told; empty when it is sound.
QString damageTold;
// The open log's number: a check's finding that arrives once another log is open is dropped.
std::uint64_t logNumber = 0;

DamageHandler &Damage() {
    static DamageHandler handler;
    return handler;
}

// The check of the open log on a worker's read-only connection.
fw::Thread &CheckJob() {
    static auto *job = new fw::Thread; // never destroyed: the program's end stops every job
    return *job;
}

// The open log's file as it is now, byte for byte, beside it under a free name with the suffix and
// the log's permissions; empty (why in *error) when it could not be copied.
QString KeepAsFound(const QString &path, const QString &suffix, QString *error) {
    const QString keep = fw::SetAsideName(path, suffix);
    QFile from(path);
    if (!from.copy(keep)) {
        *error = from.errorString();
        return {};
    }
    QFile::setPermissions(keep, QFile::permissions(path));
    return keep;
}

// A check's finding told: through the program's handler, or as a message. A log whose tables are
// damaged is kept as found (".damaged") and gets no write until the operator chose.
void Handle(const QString &path, const LogDamage &found) {
    // A check the file system refused to read (a journal of a refused write it cannot roll back
    // yet) found nothing: no damage, nothing set aside, the next open checks again.
    if (FileSystemRefusedText(found.found))
        return;
    if (found.Damaged() && found.found == damageTold)
        return; // told already (a check that ran as SQLite met the damage, and the worker's)
    damageTold = found.found;
    if (!found.Damaged())
        return;
    LogDamage d = found;
    if (!d.indexesOnly && DBase && DBase->IsConnected() && !DBase->IsReadOnly() &&
        DBase->WritesHeld().isEmpty()) {
        DBase->HoldWrites(DamagedWritesHeldText(path));
        d.kept = KeepAsFound(path, QStringLiteral(".damaged"), &d.keptError);
    }
    if (Damage())
        Damage()(path, d);
    else
        fw::ReportError(d.indexesOnly ? DamagedLogText(path, d.found) : DamagedTableText(path, d));
}

// The check whose finding is still wanted: one stopped, or overtaken by a check run on the main
// thread, is dropped.
std::uint64_t checkNumber = 0;

void StopCheck() {
    ++checkNumber;
    fw::Thread &job = CheckJob();
    job.Kill();
    job.Wait();
}

QString Canonical(const QString &path);

// The logs this program last left sound (found so by the full check, or closed after its own
// writes): the file's size, change counter, stamp and the digest of its bytes then, by its full
// path. A log found byte for byte as it was left needs no full check as it opens.
//   What it misses: nothing of the file's bytes (any byte changed outside, page 1 and size kept,
//   gives another digest); a file damaged by this program's own writes (SQLite's) is taken as sound.
//   What it costs: one read of the whole file at open and at close (a few hundredths of a second at
//   50,000 QSOs), under a read lock, so that no writer changes the file meanwhile.
//   What collides: two programs closing logs at once each write the record whole (the last one
//   wins): a log lost from it is only checked whole at its next open.
//   What it overwrites: the record of the same path; at most kKept logs are kept, the oldest go.
QString SoundLogsFile() {
    return fw::Paths::DataFile(QStringLiteral("sound-logs"));
}

// The file's bytes' digest (hex); empty when they can't be read.
// Read a piece at a time; stop() asked between pieces ends it with no digest (a read lock is
// held meanwhile, and a write of this program must not wait for the whole file's read).
QString FileDigest(const QString &file, const std::function<bool()> &stop) {
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray piece(1 << 18, Qt::Uninitialized);
    for (;;) {
        if (stop && stop())
            return {};
        const qint64 n = f.read(piece.data(), piece.size());
        if (n < 0)
            return {};
        if (n == 0)
            break;
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The record's line for the log file as it is now (read under a read lock of its connection, with
// page1 read meanwhile); empty when its bytes can't be read or stop() ended the read.
QString StateOf(const QString &file, const std::pair<std::uint32_t, std::uint32_t> &page1,
                const std::function<bool()> &stop = {}) {
    const QString digest = FileDigest(file, stop);
    if (digest.isEmpty())
        return {};
    return QStringLiteral("%1 %2 %3 %4 ")
               .arg(QFileInfo(file).size())
               .arg(page1.first)
               .arg(page1.second)
               .arg(digest) +
           Canonical(file);
}

QStringList SoundLogs() {
    QFile f(SoundLogsFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(1 << 20)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The state line of the log's file recorded as left sound: its path is what follows the fourth space.
QString PathOfState(const QString &line) {
    return line.section(QLatin1Char(' '), 4);
}

void RecordSound(const QString &line) {
    constexpr int kKept = 64;
    if (line.isEmpty())
        return;
    const QString path = PathOfState(line);
    QStringList lines = SoundLogs();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&path](const QString &l) {
                                   return l.section(QLatin1Char(' '), 3) == path || PathOfState(l) == path;
                               }),
                lines.end());
    lines << line;
    while (lines.size() > kKept)
        lines.removeFirst();
    QDir().mkpath(QFileInfo(SoundLogsFile()).absolutePath());
    // An internal record: rewritten whole, without the backups a settings file keeps.
    fw::WriteWholeFile(SoundLogsFile(), (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

// The check of the log found sound in this session, the log's state then: recorded as left sound
// where it closes as this session's writes left it.
bool checkedSound = false;
CheckTaken lastCheck = CheckTaken::None;

// Checks the log on a read-only connection of a worker (on file, the file SQLite opened): where the
// file opened byte for byte as this program last left it sound (asLeftSound, judged before this
// program wrote into it), every index counted against its table,
// and SQLite's full check where they disagree or the file is not as it was left; what it finds is
// handled on the main thread, for the log at path as the operator named it, while it is still the
// open one.
void StartCheck(const QString &file, const QString &path, bool asLeftSound) {
    StopCheck();
    fw::Thread &job = CheckJob();
    job.DatabasePath = file;
    job.ReadOnlyDatabase = true;
    const std::uint64_t number = logNumber, check = checkNumber;
    job.Body = [number, check, path, file, asLeftSound](fw::Thread &th) {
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
            full = !asLeftSound || !IndexCountsAgree(th.DB());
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
            if (number != logNumber || check != checkNumber || !DBisConnected)
                return;
            checkedSound = !d.Damaged();
            lastCheck = full ? CheckTaken::Full : CheckTaken::Counted;
            if (checkedSound && full)
                RecordSound(state);
            Handle(path, d);
        });
    };
    job.Run();
}
// The connection of which the operator was told that another program holds its log in WAL mode.
const fw::Database *walToldFor = nullptr;

// The journals recovered beside each log (fw::JournalsRecovered) at its last check.
std::map<QString, std::uint64_t> &RecoveriesChecked() {
    static std::map<QString, std::uint64_t> seen;
    return seen;
}

// Whether a journal beside the log on db was rolled back or set aside since its last check.
bool JournalRecovered(const fw::Database &db) {
    const QString file = db.SqlitePath();
    const std::uint64_t now = fw::JournalsRecovered(file);
    return std::exchange(RecoveriesChecked()[file], now) != now;
}

void ReportDbError(const fw::Database &db) {
    fw::ReportError(db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage());
}

QString Canonical(const QString &path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

} // namespace

bool IsOpenLog(const QString &path) {
    if (!DBfile.IsValid() || !DBase || !DBase->IsConnected())
        return false;
    return Canonical(path) == Canonical(DBfile.Path());
}

QString FolderProblem(const QString &path) {
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    return "The log \"" + fw::ShownText(fi.fileName()) + "\" can't be opened: its folder " +
           fw::ShownText(folder) + " is not writable, and a log needs to write its journal beside it.";
}

void SetDamageHandler(DamageHandler handler) {
    Damage() = std::move(handler);
}

CheckTaken LastCheckTaken() {
    return lastCheck;
}

bool WaitForCheck(int ms) {
    return CheckJob().Wait(ms);
}

QString RebuildIndexes() {
    if (!DBisConnected || !DBase)
        return {};
    const QString path = DBfile.Path();
    const QString keep = fw::SetAsideName(path, QStringLiteral(".damaged"));
    // QSOs the table lost that its indexes still hold: the rebuild drops them from the indexes, the
    // copy keeps them, and the operator is told which.
    const QStringList onlyIndexed = OnlyIndexedQsos(*DBase);
    const QString lost =
        onlyIndexed.isEmpty()
            ? QString()
            : QStringLiteral(" Not in the log: the %1 QSO%2 that only its indexes held (%3); the copy still "
                             "holds %4 in its index Indexe.")
                  .arg(onlyIndexed.size())
                  .arg(onlyIndexed.size() == 1 ? QString() : QStringLiteral("s"),
                       onlyIndexed.join(QStringLiteral(", ")),
                       onlyIndexed.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (!DBase->SaveCopy(keep)) {
        const QString why = DBase->ErrorMessage();
        DBase->ClearError();
        return QStringLiteral("The log \"") + FileName(path) + QStringLiteral("\" could not be kept as ") +
               ShownPath(keep) + QStringLiteral(" (") + why +
               QStringLiteral("): its indexes were not built again, nothing was changed.");
    }
    if (!DBase->SQLExecute(QStringLiteral("REINDEX"))) {
        const QString why = DBase->ErrorMessage();
        DBase->ClearError();
        return QStringLiteral("The indexes of the log \"") + FileName(path) +
               QStringLiteral("\" could not be built again (") + why +
               QStringLiteral("). The file as it was is kept as ") + ShownPath(keep) + QLatin1Char('.');
    }
    const LogDamage d = CheckLog(*DBase);
    damageTold = d.found;
    if (d.Damaged())
        return QStringLiteral("The indexes of the log \"") + FileName(path) +
               QStringLiteral("\" were built again, but SQLite's check still finds: ") + d.found +
               QStringLiteral(". The file as it was is kept as ") + ShownPath(keep) +
               QStringLiteral(". Keep a copy of the file and start a new log before you go on.") + lost;
    return QStringLiteral("The indexes of the log \"") + FileName(path) +
           QStringLiteral(
               "\" were built again from its QSOs; SQLite's check finds it sound now. The file as it "
               "was is kept as ") +
           ShownPath(keep) + QLatin1Char('.') + lost;
}

void SetTeller(std::function<void(const QString &)> tell) {
    Teller() = std::move(tell);
    fw::SetForeignJournalHandler([](const fw::ForeignJournal &found) { Tell(ForeignJournalText(found)); });
}

QString DamageAfterJournal(fw::Database &db) {
    if (!JournalRecovered(db))
        return {};
    const QString found = DamageFound(db, true);
    db.ClearError();
    return found;
}

QString ForeignJournalText(const fw::ForeignJournal &found) {
    const QString log = FileName(found.database);
    QString text;
    if (found.undecided)
        text =
            QStringLiteral("A journal file whose bytes can't show whether it is the log's own lay beside the "
                           "log \"") +
            log + QStringLiteral("\": ") + FileName(found.file) + QStringLiteral(" (") + found.why +
            QStringLiteral("). ");
    else if (!found.what.isEmpty())
        text = QStringLiteral("A file that is not the log's own journal lay beside the log \"") + log +
               QStringLiteral("\": ") + FileName(found.file) + QStringLiteral(" is ") + found.what +
               QStringLiteral(". ");
    else
        text = QStringLiteral("A journal file that is not the log's own lay beside the log \"") + log +
               QStringLiteral("\": ") + FileName(found.file) +
               (found.shm.isEmpty() ? QString() : QStringLiteral(" and ") + FileName(found.shm)) +
               (found.rollback ? QStringLiteral(" (a journal of another file or of another copy of the log, "
                                                "left by a copy, a restore or another computer). ")
                               : QStringLiteral(" (left by another program, a copy or a restore). "));
    if (!found.fileTo.isEmpty()) {
        text += QStringLiteral("It was moved aside as ") + FileName(found.fileTo) +
                (found.shmTo.isEmpty() ? QString() : QStringLiteral(" and ") + FileName(found.shmTo)) +
                QStringLiteral(" in the log's folder");
    } else {
        text +=
            QStringLiteral("It could not be moved aside (") + found.error +
            (found.rollback ? QStringLiteral("): no QSO can be stored in the log while it lies there; remove "
                                             "it from the log's folder")
                            : QStringLiteral("); remove it from the log's folder"));
    }
    if (found.undecided)
        return text +
               QStringLiteral(". Nothing of it was taken into the log, which is checked whole now. If it "
                              "is the log's own (a write of sqlite3 or another tool on this log that was "
                              "cut off), quit the logger, name it ") +
               FileName(found.file) +
               QStringLiteral(" again and open the log once with sqlite3, which rolls it "
                              "back.");
    return text + QStringLiteral(". Nothing of it was taken into the log: the log's own QSOs are all kept.");
}

QString HeldInWalText(const QString &path) {
    return QStringLiteral("The log \"") + FileName(path) +
           QStringLiteral("\" is open in another program that keeps it in WAL mode (an earlier release "
                          "of the logger?). It is used as it is and becomes one file again as soon as "
                          "no other program has it open. Run the same version on every station of a log.");
}

QString IdsNotKeptText(const QString &path, const QString &why) {
    return QStringLiteral("The log \"") + FileName(path) +
           QStringLiteral("\" could not be set to give each QSO id once (") + why +
           QStringLiteral("): it is used as it is, and an id freed by another program may be given again.");
}

QString LogFileProblem(const QString &path) {
    if (!QFileInfo(path).isFile())
        return CantOpenText(path, MissingFileReason(path));
    if (const QString folder = FolderProblem(path); !folder.isEmpty())
        return folder;
    // What the file is, read only: a file refused is left as it was.
    fw::Database probe(path);
    if (!probe.ConnectReadOnly()) {
        if (probe.ErrorCode() == SQLITE_NOTADB)
            return CantOpenText(path, NotADatabaseReason(path));
        // A read-only connection can't roll back a write cut off by a crash (a hot journal):
        // the log is then checked once it is open.
        if (probe.ErrorCode() == SQLITE_READONLY)
            return QString();
        return CantOpenText(
            path, QStringLiteral("the file ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                      QStringLiteral(" can't be read (") + probe.ErrorMessage() + QLatin1Char(')'));
    }
    if (const QString schema = SchemaProblem(probe); !schema.isEmpty())
        return CantOpenText(path, schema);
    if (const SchemaCode code = CodeOfLog(probe); !code.foreign.isEmpty())
        return CantOpenText(path, ForeignSqlReason(code.foreign));
    return QString();
}

namespace {

// The log's connection lets no trigger but the digest's write: a statement that would run another
// (one put into the file since it opened: a copy put back in place, another program's SQL) is
// refused as it is prepared (SQLITE_AUTH), so that it writes nothing.
//   What it lets through: a trigger under a digest name (this build's or another build's, which
//   the LAN's start replaces); at open every trigger and view is judged by its SQL (CodeOfLog).
//   Reads are let through whatever names them: SQLite names a statement's own common table
//   expressions as it names views, and a view that only reads changes nothing (the untrusted
//   schema setting keeps it from functions that could).
//   What it blocks: every write of this connection that such a trigger would follow, until the log
//   is opened again (and then refused, with the reason).
int OwnTriggersOnly(void *, int action, const char *, const char *, const char *, const char *inner) {
    if (!inner || LanMarks::IsOwnTriggerName(inner))
        return SQLITE_OK;
    if (action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION ||
        action == SQLITE_RECURSIVE)
        return SQLITE_OK;
    const QString name = QString::fromUtf8(inner);
    return LanMarks::KindOfTrigger(name, QString()) == LanMarks::TriggerKind::OtherBuild ? SQLITE_OK
                                                                                         : SQLITE_DENY;
}

// The digest's triggers of another build taken out of the log (this build makes its own as the LAN
// starts), so that none of them runs here. False when they could not be.
bool DropOtherBuilds(fw::Database &db, const QStringList &names) {
    if (names.isEmpty())
        return true;
    bool ok = db.BeginTransaction();
    for (const QString &name : names)
        ok = ok && db.SQLExecute(QStringLiteral("DROP TRIGGER IF EXISTS ") + fw::QuotedName(name));
    if (ok)
        return db.Commit();
    db.Rollback();
    return false;
}

} // namespace

bool ConnectLog(fw::Database &db, const QString &path, QString *problem) {
    // A write-ahead log beside a log in rollback mode is another file's: moved aside before the
    // log is opened, so that no program takes it in.
    fw::TellForeignJournal(fw::SetAsideForeignJournal(path));
    db.DatabaseFile = path;
    QString refused;
    if (!db.Connect())
        refused = CantOpenText(
            path, QStringLiteral("the file ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                      QStringLiteral(" can't be read (") + db.ErrorMessage() + QLatin1Char(')'));
    else if (const QString schema = SchemaProblem(db); !schema.isEmpty())
        refused = CantOpenText(path, schema); // seen only once a cut-off write was rolled back
    else if (const SchemaCode code = CodeOfLog(db); code.unread)
        refused = CantOpenText(path, QStringLiteral("its list of tables can't be read (") +
                                         db.ErrorMessage() + QLatin1Char(')'));
    else if (!code.foreign.isEmpty())
        refused = CantOpenText(path, ForeignSqlReason(code.foreign));
    else if (!DropOtherBuilds(db, code.otherBuild))
        refused = CantOpenText(path, QStringLiteral("the triggers another build made in it (") +
                                         fw::ShownText(code.otherBuild.join(QStringLiteral(", "))) +
                                         QStringLiteral(") could not be replaced (") + db.ErrorMessage() +
                                         QLatin1Char(')'));
    if (!refused.isEmpty()) {
        db.Close();
        if (problem)
            *problem = refused;
        return false;
    }
    sqlite3_set_authorizer(db.Handle(), &OwnTriggersOnly, nullptr);
    // A log of an earlier release is in WAL mode: back to the rollback journal when it can.
    if (!db.IsRollback() && !db.UseRollbackJournal()) {
        walToldFor = &db;
        Tell(HeldInWalText(path));
    }
    db.ClearError();
    if (QString why; !GiveIdsOnce(db, &why))
        Tell(IdsNotKeptText(path, why));
    return true;
}

namespace {
std::pair<QString, HeldRows> &PendingCarried();
void TakeCarried(const QString &path);
void RecordOpenLog();
} // namespace

namespace {

// The ids up to id are given no QSO again in the file on db; written with this program's first
// write into it (a file found damaged gets nothing until the operator chose).
void GiveIdsAboveWhenWritten(fw::Database &db, std::int64_t id, const QString &path) {
    if (id <= 0)
        return;
    db.OnFirstWrite([id, path](fw::Database &on) {
        if (QString why; !GiveIdsAbove(on, id, &why))
            Tell(QStringLiteral("In the log \"%1\" the ids of the QSOs it lost may be given again: %2.")
                     .arg(QFileInfo(path).completeBaseName(), why));
    });
}

} // namespace

std::unique_ptr<fw::Database> OpenLog(const QString &path, QString *problem) {
    if (const QString refused = LogFileProblem(path); !refused.isEmpty()) {
        if (problem)
            *problem = refused;
        return nullptr;
    }
    // How this program last left the file, judged before anything is written to it.
    LeftJudged left = JudgeLeft(path);
    auto db = std::make_unique<fw::Database>(path);
    if (!ConnectLog(*db, path, problem))
        return nullptr;
    db->SetBusyTimeout(kWindowBusyMs, kWindowBusyHoldOffMs);
    GiveIdsAboveWhenWritten(*db, left.giveAbove, path);
    if (!left.text.isEmpty())
        Tell(left.text);
    PendingCarried() = {Canonical(path), std::move(left.carried)};
    return db;
}

bool KeepOneFile() {
    if (!DBisConnected || !DBase || !DBase->IsConnected())
        return false;
    if (DBase->FileReplaced() || DBase->FileWentBack())
        return true;
    if (DBase->IsRollback())
        DBase->CheckForeignJournal(); // also notices another program's switch to WAL mode
    fw::JournalBlocksWrites(DBase->SqlitePath());
    if (JournalRecovered(*DBase)) {
        if (const LogDamage d = CheckLog(*DBase); d.found != damageTold)
            Handle(DBfile.Path(), d);
    }
    if (DBase->IsRollback() || DBase->UseRollbackJournal()) {
        walToldFor = nullptr;
    } else if (walToldFor != DBase.get()) {
        walToldFor = DBase.get();
        Tell(HeldInWalText(DBfile.Path()));
    }
    DBase->ClearError();
    return false;
}

void HeldRows::Hold(const QStringList &columns, const QStringList &values, size_t kept,
                    const QStringList &before) {
    constexpr size_t kEarlierKept = 8;
    const qsizetype at = columns.indexOf(QStringLiteral("id"));
    const std::int64_t id = at < 0 ? 0 : values.value(at).toLongLong();
    if (id <= 0)
        return;
    const bool sameColumns = names.isEmpty() || names == columns;
    names = columns;
    deleted.erase(id);
    // What the row held before this program's change: the value it held here, or the file's.
    const auto it = rows.find(id);
    const QStringList &was = it != rows.end() ? it->second : before;
    if (sameColumns && !was.isEmpty() && was.size() == values.size() && was != values) {
        std::vector<QStringList> &e = earlier[id];
        e.push_back(was);
        if (e.size() > kEarlierKept)
            e.erase(e.begin());
    }
    if (rows.insert_or_assign(id, values).second)
        order.push_back(id);
    maxId = std::max(maxId, id);
    while (order.size() > kept) {
        rows.erase(order.front());
        earlier.erase(order.front());
        order.pop_front();
    }
}

void HeldRows::Rescored(const QStringList &columns, const QStringList &values, size_t kept) {
    const qsizetype at = columns.indexOf(QStringLiteral("id"));
    if (at >= 0 && rows.count(values.value(at).toLongLong()))
        Hold(columns, values, kept);
}

void HeldRows::LetGo(std::int64_t id, const QStringList &columns, const QStringList &values, size_t kept) {
    if (id <= 0)
        return;
    QStringList was;
    if (const auto it = rows.find(id); it != rows.end()) {
        was = it->second;
        rows.erase(it);
        std::erase(order, id);
    }
    earlier.erase(id);
    // The row as it was, in the held columns' order.
    if (was.isEmpty() && !columns.isEmpty()) {
        if (names.isEmpty())
            names = columns;
        for (const QString &name : std::as_const(names))
            was << values.value(columns.indexOf(name));
    }
    deleted.insert_or_assign(id, was);
    while (deleted.size() > kept)
        deleted.erase(deleted.begin());
}

namespace {

// What was logged of a QSO and its note: what another history shows of it. Its marks, points and
// country are worked out again by rescoring.
const QStringList &Logged() {
    static const QStringList kLogged = {"datetime", "callsign", "band",  "mode", "rsttx", "rstrx",
                                        "numtx",    "numrx",    "trcvr", "op",   "note"};
    return kLogged;
}

// The held QSOs the file on db no longer holds as held (every one of them) and the deleted ones it
// holds again; nothing on an error.
// The held QSOs whose change by this program the file on db no longer holds (every one of them),
// and the deleted ones it holds again; nothing on an error. A QSO this program stored is lost where
// it is gone or another QSO (call and time both other) is under its id; a change it made is lost
// where a column holds again a value the row had before this program's change; a deletion where the
// row is back as it was. A column another program changed since to a value of its own is that
// program's change (another logger on this very file).
//   What it misses: the same column changed there too, to a value of its own, by a copy that never
//   saw this program's change.
std::optional<std::vector<std::int64_t>> Differing(fw::Database &db, const HeldRows &held) {
    std::vector<std::int64_t> out;
    const QStringList there = db.ColumnNamesOf(QStringLiteral("logbook"));
    QStringList columns;
    std::vector<qsizetype> at;
    for (const QString &c : Logged()) {
        const qsizetype i = held.names.indexOf(c);
        if (i >= 0 && there.contains(c, Qt::CaseInsensitive)) {
            columns << fw::SafeIdentifier(c);
            at.push_back(i);
        }
    }
    if (columns.isEmpty())
        return held.rows.empty() && held.deleted.empty() ? std::optional(out) : std::nullopt;
    const qsizetype callAt = held.names.indexOf(QStringLiteral("callsign"));
    const qsizetype timeAt = held.names.indexOf(QStringLiteral("datetime"));
    const int callCol = int(std::find(at.begin(), at.end(), callAt) - at.begin());
    const int timeCol = int(std::find(at.begin(), at.end(), timeAt) - at.begin());
    fw::Statement st(db, QStringLiteral("SELECT ") + columns.join(',') +
                             QStringLiteral(" FROM logbook WHERE id = ?1"));
    if (!st.IsValid())
        return std::nullopt;
    // Another QSO under the id: call and time both other than values'.
    const auto otherQso = [&](const QStringList &values) {
        return callAt >= 0 && timeAt >= 0 && callCol < int(at.size()) && timeCol < int(at.size()) &&
               st.ColumnText(callCol) != values.value(callAt) &&
               st.ColumnText(timeCol) != values.value(timeAt);
    };
    for (const auto &[id, values] : held.rows) {
        st.Reset();
        st.Bind(1, static_cast<long long>(id));
        const bool found = st.Step();
        if (st.Error())
            return std::nullopt;
        bool lost = !found || otherQso(values);
        const auto before = held.earlier.find(id);
        for (int i = 0; found && !lost && before != held.earlier.end() && i < int(at.size()); ++i) {
            const qsizetype c = at[size_t(i)];
            const QString now = st.ColumnText(i);
            if (c >= values.size() || values.at(c) == now)
                continue;
            for (const QStringList &was : before->second)
                lost = lost || (c < was.size() && was.at(c) == now);
        }
        if (lost)
            out.push_back(id);
    }
    for (const auto &[id, was] : held.deleted) {
        st.Reset();
        st.Bind(1, static_cast<long long>(id));
        if (st.Step() && (was.isEmpty() || !otherQso(was)))
            out.push_back(id);
        if (st.Error())
            return std::nullopt;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::optional<std::vector<std::int64_t>> LostRows(const QString &path, const HeldRows &held) {
    if (held.rows.empty() && held.deleted.empty())
        return std::vector<std::int64_t>{};
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return std::nullopt;
    return Differing(db, held);
}

bool SameHistory(const QString &path, const HeldRows &held, bool strict) {
    if (held.rows.empty() && held.deleted.empty())
        return true;
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return true; // nothing to tell it by; SQLite's own reads say what is wrong with it
    if (strict) {
        // Another copy's program: whatever it holds otherwise than this program left it is named.
        const auto differing = Differing(db, held);
        return !differing || differing->empty();
    }
    // The highest id the file ever gave: a held QSO gone under an id it never gave was stored in
    // another history.
    const fw::SqlValue seq =
        db.SQLScalar(QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = "
                                    "'logbook'), 0), coalesce((SELECT max(id) FROM logbook), 0))"));
    const std::int64_t given = seq.IsNull() ? std::numeric_limits<std::int64_t>::max() : seq.IntegerValue();
    db.ClearError();
    const qsizetype callAt = held.names.indexOf(QStringLiteral("callsign"));
    const qsizetype timeAt = held.names.indexOf(QStringLiteral("datetime"));
    fw::Statement st(db, QStringLiteral("SELECT callsign, datetime FROM logbook WHERE id = ?1"));
    for (const auto &[id, values] : held.rows) {
        if (!st.IsValid())
            break;
        st.Reset();
        st.Bind(1, static_cast<long long>(id));
        if (!st.Step()) {
            if (!st.Error() && id > given)
                return false;
            continue; // deleted by another program, or unreadable: not another history by itself
        }
        // Another QSO under its id (call and time both other): the id was given again elsewhere.
        if (callAt >= 0 && timeAt >= 0 && st.ColumnText(0) != values.value(callAt) &&
            st.ColumnText(1) != values.value(timeAt))
            return false;
    }
    return true;
}

fw::Database::HistoryCheck HeldCheck(std::weak_ptr<const HeldRows> held) {
    // Every QSO this program stored, changed, deleted or noted since the log opened.
    return [held = std::move(held)](const QString &file, bool stampedElsewhere) {
        const std::shared_ptr<const HeldRows> h = held.lock();
        return !h || SameHistory(file, *h, stampedElsewhere);
    };
}

namespace {

QString Named(const HeldRows &held, std::int64_t id) {
    const auto it = held.rows.find(id);
    const bool gone = it == held.rows.end();
    const QStringList &v = gone ? held.deleted.at(id) : it->second;
    const auto value = [&](const char *column) { return v.value(held.names.indexOf(QLatin1String(column))); };
    return fw::ShownText(value("callsign") + QLatin1Char(' ') + value("datetime") + QLatin1Char(' ') +
                         value("band") + QLatin1Char(' ') + value("mode")) +
           (gone ? QStringLiteral(" (deleted here, back in it)") : QString());
}

// A copy of the log as it is now at keep, with the rows of held that it lost put back in it.
bool KeepLost(const QString &file, const QString &keep, const HeldRows &held,
              const std::vector<std::int64_t> &lost, QString *error) {
    // Read on a connection of its own: the log's may hold pages of the file it replaced.
    fw::Database db(file);
    if (!db.ConnectReadOnly() || !db.SaveCopy(keep)) {
        *error = db.ErrorMessage();
        return false;
    }
    fw::Database copy(keep);
    if (!copy.Connect()) {
        *error = copy.ErrorMessage();
        return false;
    }
    const QStringList there = copy.ColumnNamesOf(QStringLiteral("logbook"));
    fw::Transaction tx(copy);
    bool ok = tx.IsActive();
    for (const std::int64_t id : lost) {
        if (!held.rows.count(id)) { // deleted here: deleted in the copy too
            ok = ok && copy.SQLExecute(QStringLiteral("DELETE FROM logbook WHERE id = ?1"),
                                       {static_cast<long long>(id)});
            continue;
        }
        const QStringList &values = held.rows.at(id);
        QStringList columns, marks;
        fw::SqlParams params;
        for (qsizetype i = 0; i < held.names.size() && i < values.size(); ++i)
            if (there.contains(held.names.at(i), Qt::CaseInsensitive)) {
                columns << fw::SafeIdentifier(held.names.at(i));
                marks << QStringLiteral("?");
                params.push_back(values.at(i));
            }
        ok = ok && copy.SQLExecute(QStringLiteral("INSERT OR REPLACE INTO logbook (") + columns.join(',') +
                                       QStringLiteral(") VALUES (") + marks.join(',') + QLatin1Char(')'),
                                   params);
    }
    if (!ok || !tx.Commit()) {
        *error = copy.ErrorMessage();
        return false;
    }
    return true;
}

ReplacedLog ReopenWentBack(const HeldRows &held) {
    ReplacedLog r;
    const QString path = DBfile.Path();
    const WentBackKept k = KeepWentBack(*DBase, path, held);
    r.kept = k.kept;
    QString said = k.text;
    if (!k.ok) {
        r.text = said;
        return r;
    }
    QString problem;
    r.db = OpenLog(path, &problem);
    if (!r.db) {
        r.text = said + problem + QStringLiteral(" Open a log with Log > Open.");
        return r;
    }
    GiveIdsAboveWhenWritten(*r.db, held.maxId, path);
    r.text = said + QStringLiteral("The logger opened the log as it is now.");
    return r;
}

} // namespace

WentBackKept KeepWentBack(fw::Database &db, const QString &path, const HeldRows &held) {
    WentBackKept r;
    const QString file = db.SqlitePath();
    const std::optional<std::vector<std::int64_t>> found = LostRows(file, held);
    r.text =
        QStringLiteral("The log \"") + FileName(path) +
        QStringLiteral("\" went back to an earlier state while it was open here (an earlier copy put back "
                       "over it?). ");
    if (!found) {
        r.text +=
            QStringLiteral("It can't be read to find which QSOs it lost: it stays open as it was, but no "
                           "QSO can be stored in it. Export what you need (Log > Export), then open the "
                           "log again (Log > Open).");
        return r;
    }
    const std::vector<std::int64_t> &lost = *found;
    if (lost.empty()) {
        r.text += QStringLiteral("Every QSO the logger holds is in it as it was. ");
        r.ok = true;
        return r;
    }
    QStringList names;
    for (const std::int64_t id : lost)
        names << Named(held, id);
    r.text += QString::number(qsizetype(lost.size())) +
              (lost.size() == 1
                   ? QStringLiteral(" QSO the logger showed as stored is no longer in it as it was: ")
                   : QStringLiteral(" QSOs the logger showed as stored are no longer in it as they were: ")) +
              names.join(QStringLiteral(", ")) + QStringLiteral(". ");
    const QString keep = fw::SetAsideName(path, QStringLiteral(".replaced"));
    QString error;
    if (!KeepLost(file, keep, held, lost, &error)) {
        r.text += QStringLiteral("What the logger holds of them could not be kept (") + error +
                  QStringLiteral("): the log stays open as it was, but no QSO can be stored in it. Export "
                                 "what you need (Log > Export), then open the log again (Log > Open).");
        return r;
    }
    r.ok = true;
    r.kept = keep;
    r.text += QStringLiteral("What the logger holds of them is kept in ") + ShownPath(keep) +
              QStringLiteral(" (the log as it is now, with them in it as the logger held them). ");
    return r;
}

ReplacedKept KeepReplaced(fw::Database &db, const QString &path, const HeldRows &held) {
    ReplacedKept r;
    r.gone = db.FileGone();
    const QString folder = QFileInfo(path).absolutePath();
    r.said = r.gone ? QStringLiteral("The log \"") + FileName(path) +
                          QStringLiteral("\" is no longer in its folder ") + ShownPath(folder) +
                          QStringLiteral(" (removed, moved, or its disk unmounted) while it was open here. ")
                    : QStringLiteral("The log \"") + FileName(path) +
                          QStringLiteral("\" was replaced by another file while it was open here (a restore "
                                         "or a sync tool?). ");
    // What the file now under the name lacks of what this program stored, read on a connection of
    // its own.
    if (!r.gone)
        if (const auto lost = LostRows(path, held); lost && !lost->empty()) {
            QStringList names;
            for (const std::int64_t id : *lost)
                names << Named(held, id);
            r.said +=
                QString::number(qsizetype(lost->size())) +
                (lost->size() == 1
                     ? QStringLiteral(" QSO the logger showed as stored is not in that file as it was: ")
                     : QStringLiteral(
                           " QSOs the logger showed as stored are not in that file as they were: ")) +
                names.join(QStringLiteral(", ")) + QStringLiteral(". ");
        }
    // The copy goes beside the log where its folder is still on the disk the log was on and takes
    // files; else (a disk unmounted under the log: its next mount would hide what lies in the
    // mount point) into the data folder.
    struct stat st {};
    const bool beside = ::stat(QFile::encodeName(folder).constData(), &st) == 0 &&
                        std::uint64_t(st.st_dev) == db.FileDevice() &&
                        ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
    const QString keep = fw::SetAsideName((beside ? folder : fw::Paths::DataFolder()) + QLatin1Char('/') +
                                              QFileInfo(path).fileName(),
                                          QStringLiteral(".replaced"));
    if (!db.SaveCopy(keep)) {
        r.keptText =
            QStringLiteral("What the log held could not be kept (") + db.ErrorMessage() +
            QStringLiteral("): it stays open as it was, but no QSO can be stored in it. Export what you need "
                           "(Log > Export), then open the log again (Log > Open).");
        db.ClearError();
        return r;
    }
    r.ok = true;
    r.kept = keep;
    r.keptText =
        QStringLiteral("What the log held is kept as ") + ShownPath(keep) +
        (beside ? QStringLiteral(".")
                : QStringLiteral(" (not in the log's folder, which is no longer on the log's disk)."));
    return r;
}

ReplacedLog ReopenReplaced(const HeldRows &held) {
    ReplacedLog r;
    if (!DBisConnected || !DBase)
        return r;
    if (!DBase->FileReplaced()) {
        if (DBase->FileWentBack())
            return ReopenWentBack(held);
        return r;
    }
    const QString path = DBfile.Path();
    const ReplacedKept k = KeepReplaced(*DBase, path, held);
    r.kept = k.kept;
    if (!k.ok) {
        r.text = k.said + k.keptText;
        return r;
    }
    if (k.gone) {
        r.text = k.said + k.keptText + QStringLiteral(" Open a log with Log > Open.");
        return r;
    }
    QString problem;
    if (SetupQueries::CheckLogFile(path) == SetupQueries::LogKind::TarvikLog)
        r.db = OpenLog(path, &problem);
    else
        problem = CantOpenText(path, QStringLiteral("it is no log of the logger"));
    if (r.db) {
        GiveIdsAboveWhenWritten(*r.db, held.maxId, path);
        r.db->ClearError();
    }
    r.text = r.db ? k.said + QStringLiteral("The logger opened the file now under that name. ") + k.keptText
                  : k.said + problem + QStringLiteral(" ") + k.keptText +
                        QStringLiteral(" Open a log with Log > Open.");
    return r;
}

HeldRows MergedHeld(const HeldRows &older, const HeldRows &newer) {
    HeldRows out =
        older.names == newer.names || newer.names.isEmpty() || older.names.isEmpty() ? older : HeldRows{};
    for (const std::int64_t id : newer.order)
        if (const auto it = newer.rows.find(id); it != newer.rows.end()) {
            if (const auto e = newer.earlier.find(id); e != newer.earlier.end())
                for (const QStringList &was : e->second)
                    out.Hold(newer.names, was);
            out.Hold(newer.names, it->second);
        }
    for (const auto &[id, was] : newer.deleted) {
        out.LetGo(id, newer.names, was);
    }
    if (out.names.isEmpty())
        out.names = newer.names;
    out.maxId = std::max(out.maxId, newer.maxId);
    return out;
}

namespace {

// The record of how this program last left the log at path (JSON, one file per log).
QString LeftFile(const QString &path) {
    const QByteArray key =
        QCryptographicHash::hash(Canonical(path).toUtf8(), QCryptographicHash::Blake2b_256);
    return fw::Paths::DataFile(QStringLiteral("left-logs/") + QString::fromLatin1(key.toHex().left(32)) +
                               QStringLiteral(".json"));
}

struct LeftRecord {
    bool found = false;
    bool closed = false; // the state below is the one at a close
    qint64 size = 0;
    qint64 counter = 0, stamp = 0;
    HeldRows held;
};

QJsonObject RowsJson(const std::map<std::int64_t, QStringList> &rows) {
    QJsonObject o;
    for (const auto &[id, values] : rows)
        o.insert(QString::number(id), QJsonArray::fromStringList(values));
    return o;
}

// Rows read back from the record; false when they are not what it writes.
bool RowsFrom(const QJsonValue &v, std::map<std::int64_t, QStringList> *rows) {
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool ok = false;
        const std::int64_t id = it.key().toLongLong(&ok);
        if (!ok || id <= 0 || !it.value().isArray())
            return false;
        QStringList values;
        for (const QJsonValue &x : it.value().toArray()) {
            if (!x.isString())
                return false;
            values << x.toString();
        }
        rows->insert_or_assign(id, values);
    }
    return true;
}

LeftRecord ReadLeft(const QString &path) {
    constexpr qint64 kMostBytes = 256LL << 20;
    LeftRecord r;
    QFile f(LeftFile(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMostBytes)
        return r;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonObject o = doc.object();
    if (!doc.isObject() || o.value(QStringLiteral("path")).toString() != Canonical(path))
        return r;
    LeftRecord out;
    for (const QJsonValue &n : o.value(QStringLiteral("names")).toArray())
        out.held.names << n.toString();
    if (!RowsFrom(o.value(QStringLiteral("rows")), &out.held.rows) ||
        !RowsFrom(o.value(QStringLiteral("deleted")), &out.held.deleted))
        return r;
    for (const auto &[id, values] : out.held.rows) {
        (void)values;
        out.held.order.push_back(id);
    }
    const QJsonObject earlier = o.value(QStringLiteral("earlier")).toObject();
    for (auto it = earlier.begin(); it != earlier.end(); ++it) {
        std::map<std::int64_t, QStringList> list;
        QJsonObject numbered;
        const QJsonArray a = it.value().toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            numbered.insert(QString::number(i + 1), a.at(i));
        const std::int64_t id = it.key().toLongLong();
        if (id <= 0 || !out.held.rows.count(id) || !RowsFrom(numbered, &list))
            return r;
        for (auto &[n, was] : list) {
            (void)n;
            out.held.earlier[id].push_back(std::move(was));
        }
    }
    out.held.maxId = std::clamp<qint64>(o.value(QStringLiteral("maxId")).toInteger(), 0,
                                        std::numeric_limits<qint64>::max());
    const QJsonArray state = o.value(QStringLiteral("state")).toArray();
    if (state.size() == 3) {
        out.closed = true;
        out.size = state.at(0).toInteger(-1);
        out.counter = state.at(1).toInteger(-1);
        out.stamp = state.at(2).toInteger(-1);
    }
    out.found = true;
    return out;
}

void WriteLeft(const QString &path, const HeldRows &held, const std::optional<std::array<qint64, 3>> &state) {
    QJsonObject o;
    o.insert(QStringLiteral("path"), Canonical(path));
    o.insert(QStringLiteral("names"), QJsonArray::fromStringList(held.names));
    o.insert(QStringLiteral("rows"), RowsJson(held.rows));
    o.insert(QStringLiteral("deleted"), RowsJson(held.deleted));
    QJsonObject earlier;
    for (const auto &[id, list] : held.earlier) {
        QJsonArray a;
        for (const QStringList &was : list)
            a.append(QJsonArray::fromStringList(was));
        earlier.insert(QString::number(id), a);
    }
    o.insert(QStringLiteral("earlier"), earlier);
    o.insert(QStringLiteral("maxId"), qint64(held.maxId));
    if (state)
        o.insert(QStringLiteral("state"), QJsonArray{(*state)[0], (*state)[1], (*state)[2]});
    const QString file = LeftFile(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    fw::WriteWholeFile(file, QJsonDocument(o).toJson(QJsonDocument::Compact), fw::FileAccess::OwnerOnly);
}

// The file's size, change counter and stamp as it is now, read on a connection of its own.
std::optional<std::array<qint64, 3>> FileStateNow(const QString &path) {
    fw::Database probe(path);
    if (!probe.ConnectReadOnly())
        return std::nullopt;
    probe.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const auto page1 = probe.PageOneState();
    probe.ClearError();
    if (!page1)
        return std::nullopt;
    return std::array<qint64, 3>{QFileInfo(path).size(), qint64(page1->first), qint64(page1->second)};
}

std::weak_ptr<const HeldRows> &Followed() {
    static std::weak_ptr<const HeldRows> held;
    return held;
}

// The rows of the open log's last run, recorded again at its close (the file was as it was left).
HeldRows carriedForOpenLog;

// Those of the log OpenLog opened last, by its full path, until it becomes the open log.
std::pair<QString, HeldRows> &PendingCarried() {
    static std::pair<QString, HeldRows> pending;
    return pending;
}

void TakeCarried(const QString &path) {
    std::pair<QString, HeldRows> p = std::exchange(PendingCarried(), {});
    carriedForOpenLog = p.first == Canonical(path) ? std::move(p.second) : HeldRows{};
}

// The open log's record of how it is left, with the rows of its last run and this one's.
void RecordOpenLog() {
    if (DBase && DBase->IsConnected() && DBfile.IsValid()) {
        const std::shared_ptr<const HeldRows> held = Followed().lock();
        RecordLeft(*DBase, DBfile.Path(), held ? MergedHeld(carriedForOpenLog, *held) : carriedForOpenLog);
    }
    carriedForOpenLog = HeldRows{};
}

} // namespace

void FollowHeld(std::weak_ptr<const HeldRows> held) {
    Followed() = std::move(held);
}

void ForgetLeft(const QString &path) {
    QFile::remove(LeftFile(path));
}

void RecordLeft(fw::Database &db, const QString &path, const HeldRows &held) {
    if (!db.IsConnected() || db.IsReadOnly() || !db.IsRollback() || db.FileReplaced() || db.FileWentBack())
        return;
    // Read under a read lock: no writer changes the file between its page 1 and its size.
    if (!db.SQLExecute(QStringLiteral("BEGIN"))) {
        db.ClearError();
        return;
    }
    db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const auto page1 = db.PageOneState();
    const qint64 size = QFileInfo(db.SqlitePath()).size();
    db.SQLExecute(QStringLiteral("COMMIT"));
    db.ClearError();
    if (page1)
        WriteLeft(path, held, std::array<qint64, 3>{size, qint64(page1->first), qint64(page1->second)});
}

LeftJudged JudgeLeft(const QString &path) {
    LeftJudged out;
    const LeftRecord left = ReadLeft(path);
    if (!left.found)
        return out;
    const auto now = FileStateNow(path);
    if (!now)
        return out; // nothing to judge it by: the record stays
    const bool asLeft =
        left.closed && now && (*now)[0] == left.size && (*now)[1] == left.counter && (*now)[2] == left.stamp;
    if (asLeft) {
        out.carried = left.held;
    } else {
        // Another copy put in its place: its stamp is another, or its counter lower than at the close.
        // A run cut off left no state: judged as a writer on this very file is.
        const bool strict = left.closed && ((*now)[2] != left.stamp || (*now)[1] < left.counter);
        if (!SameHistory(path, left.held, strict)) {
            const auto lost = LostRows(path, left.held);
            QStringList names;
            if (lost)
                for (const std::int64_t id : *lost)
                    names << Named(left.held, id);
            out.giveAbove = left.held.maxId;
            out.text = QStringLiteral("The log \"") + FileName(path) +
                       QStringLiteral("\" is not the file this program left when it last closed it (another "
                                      "copy put in its place?). ");
            if (names.isEmpty()) {
                out.text += QStringLiteral("The QSOs of its last session here it no longer holds could not "
                                           "be named. ");
            } else {
                out.text +=
                    QString::number(names.size()) +
                    (names.size() == 1
                         ? QStringLiteral(" QSO of its last session here is no longer in it as it was: ")
                         : QStringLiteral(
                               " QSOs of its last session here are no longer in it as they were: ")) +
                    names.join(QStringLiteral(", ")) + QStringLiteral(". ");
                const QString keep = fw::SetAsideName(path, QStringLiteral(".replaced"));
                QString error;
                if (KeepLost(path, keep, left.held, *lost, &error)) {
                    out.kept = keep;
                    out.text += QStringLiteral("What the logger held of them is kept in ") + ShownPath(keep) +
                                QStringLiteral(" (the log as it is now, with them in it as they were). ");
                } else {
                    out.text += QStringLiteral("What the logger held of them could not be kept (") + error +
                                QStringLiteral("). ");
                }
            }
            out.text += QStringLiteral("The log is opened as it is now.");
        }
    }
    // Taken as open: a run cut off leaves no state of a close.
    WriteLeft(path, out.carried, std::nullopt);
    return out;
}

namespace {

// Whether the file on db is byte for byte as this program last left it sound: read as it opened,
// before this program writes into it (its own writes change the file as much as another's). The
// file is read whole only where its size and page 1 are those recorded.
bool AsLeftSound(fw::Database &db) {
    if (!db.IsRollback() || !db.SQLExecute(QStringLiteral("BEGIN")))
        return false;
    bool asLeft = false;
    db.SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (const auto page1 = db.PageOneState()) {
        const QString file = db.SqlitePath(), named = Canonical(file);
        const QString head =
            QStringLiteral("%1 %2 %3 ").arg(QFileInfo(file).size()).arg(page1->first).arg(page1->second);
        const QStringList known = SoundLogs();
        if (std::any_of(known.begin(), known.end(),
                        [&](const QString &l) { return l.startsWith(head) && PathOfState(l) == named; }))
            asLeft = known.contains(StateOf(file, *page1));
    }
    db.SQLExecute(QStringLiteral("COMMIT"));
    db.ClearError();
    return asLeft;
}

// A log that opened but whose pages or indexes are damaged is used (what it holds can still be
// read and exported), and the operator is told: a damage of its pages (SQLite's quick check, a
// tenth of a second at 50,000 QSOs) before the first QSO goes in; of its indexes once the full
// check on a worker's connection ends. A log beside which a journal was rolled back or set aside
// is checked whole at once.
void ReportDamage(fw::Database &db, const QString &path) {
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
    StartCheck(db.SqlitePath(), path, AsLeftSound(db));
}

void RemoveJournals(const QString &path) {
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Closes the open log's connection (the log stays selected); a log another program switched to
// WAL mode goes back to the rollback journal when no other program has it open.
void Release() {
    DBisConnected = false;
    ++logNumber;
    StopCheck();
    // Found sound as it opened, written since by nothing but whole commits, still this log's history:
    // left sound.
    if (checkedSound && damageTold.isEmpty() && DBase && DBase->IsConnected() && DBase->IsRollback() &&
        !DBase->FileReplaced() && !DBase->FileWentBack() && !JournalRecovered(*DBase) &&
        DBase->SQLExecute(QStringLiteral("BEGIN"))) {
        // Read under a read lock: no writer changes the file between its page 1 and its digest.
        DBase->SQLScalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (const auto page1 = DBase->PageOneState())
            RecordSound(StateOf(DBase->SqlitePath(), *page1));
        DBase->SQLExecute(QStringLiteral("COMMIT"));
    }
    checkedSound = false;
    damageTold.clear();
    RecordOpenLog();
    if (DBase && DBase->IsConnected() && !DBase->IsRollback() && !DBase->IsReadOnly())
        DBase->UseRollbackJournal();
    if (DBase)
        DBase->Close();
    DBase.reset();
}

} // namespace

namespace {

// The open log is closed once the program's event loop ended (its quit), while the window still
// holds what it showed: how it was left is recorded (RecordSound, RecordLeft).
void CloseAtQuit() {
    static QCoreApplication *hooked = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || hooked == app)
        return;
    hooked = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { Release(); });
}

} // namespace

void DBInit(const QString &path, const QString &heldNote) {
    Release();
    CloseAtQuit();
    DBase = std::make_unique<fw::Database>();
    DBfile = path.trimmed().isEmpty() ? fw::FolderItem() : fw::FolderItem(path);
    if (!DBfile.IsValid()) {
        Host().SetMainTitle("No log database!");
        return;
    }
    QString problem;
    auto db = OpenLog(DBfile.Path(), &problem);
    if (!db) {
        DBfile = fw::FolderItem();
        DBase.reset();
        Host().SetMainTitle("No log database!");
        const QString text = problem.isEmpty() ? QStringLiteral("No log database!") : problem;
        fw::ReportError(heldNote.isEmpty() ? text : text + QStringLiteral("\n\n") + heldNote);
        return;
    }
    DBase = std::move(db);
    DBisConnected = true;
    TakeCarried(DBfile.Path());
    ReportDamage(*DBase, DBfile.Path());
}

QString HeldOpenText(const QString &path) {
    const QStringList holders = fw::ProgramsHolding(path);
    if (holders.isEmpty())
        return {};
    return QStringLiteral("The log \"") + FileName(path) + QStringLiteral("\" is open in ") +
           (holders.size() == 1 ? QStringLiteral("another program (") : QStringLiteral("other programs (")) +
           holders.join(QStringLiteral(", ")) +
           QStringLiteral(
               ") and can't be replaced! It is kept as it is; choose another name, or close it there "
               "first.");
}

bool CreateLogFile(const QString &path, int contestIndex, const QList<PrefsRow> &prefs) {
    const QFileInfo target(path);
    // Replacing a log that is open here would drop this program's locks on it.
    if (fw::OpenedHere(path) != fw::OpenHere::No) {
        fw::ReportError("Can't create the log file " + fw::ShownText(path) +
                        "\nA log of that name is open in this program.");
        return false;
    }
    // One that another program has open would go on in that program, unseen, and be lost.
    if (const QString held = HeldOpenText(path); !held.isEmpty()) {
        fw::ReportError(held);
        return false;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        fw::ReportError("Can't create the log file " + fw::ShownText(path));
        return false;
    }
    // Build the log under a temporary name beside the target.
    QTemporaryFile tmp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!tmp.open()) {
        const QString folder = FolderProblem(path);
        fw::ReportError("Can't create the log file " + fw::ShownText(path) + "\n" +
                        (folder.isEmpty() ? tmp.errorString() : "Its folder is not writable."));
        return false;
    }
    const QString tmpPath = tmp.fileName();
    tmp.close();

    bool ok = false;
    {
        fw::Database db(tmpPath);
        if (!db.CreateDatabaseFile()) {
            ReportDbError(db);
            return false;
        }
        fw::Transaction tx(db);
        ok = tx.IsActive();
        for (const QString &statement : SchemaStatements(contestIndex)) {
            if (!ok)
                break;
            ok = db.SQLExecute(statement);
        }
        for (const PrefsRow &row : prefs) {
            if (!ok)
                break;
            fw::DatabaseRecord rec;
            rec.Column("entry", row.first);
            rec.Column("value", row.second);
            ok = db.InsertRecord("prefs", rec);
        }
        if (ok)
            ok = tx.Commit();
        if (!ok) {
            const QString message = db.ErrorMessage();
            tx.Rollback();
            db.Close();
            fw::ReportError(message.isEmpty()
                                ? QStringLiteral("Can't create the log file ") + fw::ShownText(path)
                                : message);
            return false;
        }
        db.Close();
    }
    // A new file, so the operator's umask decides who may read it (not the private temporary's 0600).
    ::chmod(QFile::encodeName(tmpPath).constData(), mode_t(fw::DefaultFileMode()));
    if (const QString held = HeldOpenText(path); !held.isEmpty()) {
        fw::ReportError(held);
        return false;
    }
    // Journals of a replaced file must not be taken for the new one's.
    if (target.exists())
        RemoveJournals(path);
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(path).constData()) != 0) {
        fw::ReportError("Can't create the log file " + fw::ShownText(path));
        return false;
    }
    tmp.setAutoRemove(false);
    ForgetLeft(path); // a new log under the name: not the one this program last left there
    return true;
}

namespace {

// Runs one of this layer's queries on the open log; an invalid record set when no log is
// connected or the query failed (reported).
fw::RecordSet SQLquery(const QString &sql, const fw::SqlParams &params) {
    if (!DBisConnected || !DBase)
        return {};
    DBase->ClearError();
    fw::RecordSet rs = DBase->SQLSelect(sql, params);
    // A read that meets another program's lock gives up without a box: the list stays as it was.
    if ((!rs.IsValid() || DBase->Error()) && !LockedText(DBase->ErrorMessage()))
        ReportLogError(DBase->ErrorMessage().isEmpty() ? QStringLiteral("Database error")
                                                       : DBase->ErrorMessage());
    return rs;
}

std::vector<QStringList> TextRows(fw::RecordSet &rs) {
    std::vector<QStringList> rows;
    const int n = rs.FieldCount();
    // (EOF is a C macro; walk by count)
    for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext()) {
        QStringList cells;
        cells.reserve(n);
        for (int i = 0; i < n; ++i)
            cells << rs.Field(i).StringValue();
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

std::optional<std::vector<QStringList>> ListRows(const BoundQuery &query) {
    fw::RecordSet rs = SQLquery(query.sql, query.params);
    if (!rs.IsValid())
        return std::nullopt;
    return TextRows(rs);
}

void Adopt(std::unique_ptr<fw::Database> db, const QString &path) {
    Release();
    CloseAtQuit();
    DBase = std::move(db);
    DBfile = fw::FolderItem(path);
    DBisConnected = DBase != nullptr;
    TakeCarried(path);
    if (DBase)
        ReportDamage(*DBase, path);
}

bool LockedText(const QString &error) {
    return error == QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)) ||
           error == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED));
}

bool FileSystemRefusedText(const QString &error) {
    return error == QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)) ||
           error == QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));
}

std::uint64_t LogOpening() {
    return logNumber;
}

void WriteDamagedLog(const QString &path, std::uint64_t opening) {
    if (opening == logNumber && IsOpenLog(path))
        DBase->HoldWrites({});
}

void ReportLogError(const QString &error) {
    // The file system refused a read or a write (the file made read-only or immutable while open,
    // a share gone): no damage, and no box over the entry line. A QSO that meets it waits and the
    // status line says why; a read gives up and shows what it showed.
    if (FileSystemRefusedText(error))
        return;
    const bool corrupt = error == QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
    // SQLite met damage before the check of the log told any: the log is checked at once (once the
    // statement that met it is done with), and what the check finds is told instead of SQLite's word.
    QCoreApplication *app = QCoreApplication::instance();
    if (corrupt && damageTold.isEmpty() && DBisConnected && DBase && app &&
        app->thread() == QThread::currentThread()) {
        static std::uint64_t checkDueFor = 0;
        if (checkDueFor != logNumber) {
            checkDueFor = logNumber;
            const std::uint64_t number = logNumber;
            QMetaObject::invokeMethod(
                app,
                [number] {
                    if (number != logNumber || !DBisConnected || !DBase || !damageTold.isEmpty())
                        return;
                    // Sound now (its indexes built again meanwhile): nothing left to tell.
                    StopCheck();
                    if (const LogDamage d = CheckLog(*DBase); d.Damaged())
                        Handle(DBfile.Path(), d);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const bool told =
        !damageTold.isEmpty() && (error == damageTold || corrupt || (DBase && error == DBase->WritesHeld()));
    if (!told)
        fw::ReportError(error);
}

bool CreateSyncTable(const QString &logname, const QString &station) {
    if (!DBisConnected || !DBase)
        return false;
    QString error;
    if (SyncQueries::CreateSyncTable(*DBase, SyncTableName(station, logname), logname, station, &error))
        return true;
    fw::ReportError(error);
    return false;
}

void Close() {
    Release();
    DBfile = fw::FolderItem();
}

} // namespace DBModul
