// The steps of the random log sessions (LogSessions.h) about rollback journals: one that is not the
// log's own put beside it (another log's, the log's own beside a backup put back over the log after
// a crash), anything under that name that is no regular file, and a writer killed at one of the
// syncs of its commit; and the check of the marks a station's scoring wrote.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/common/CutWriter.h"
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <optional>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace log_sessions {

// Builds a small log with the current log's file name in a folder of its own, gives it a distant
// change counter, then has sqlite3 killed while committing to it. The result is the path of the
// hot journal left behind, not yet beside the log; callers put it there with cp. An empty string
// means no journal was made, so callers must test for it before using the path.
QString Session::OtherLogsJournal() {
    const QString folder = folder_ + QString("/other-pc%1").arg(++others_);
    QDir().mkpath(folder);
    const QString other = folder + "/" + QFileInfo(Current().path).fileName();
    {
        // The inner block ends this object's life before the file's header is edited as raw bytes
        // below, so the edit does not happen under a live connection object.
        fw::Database o(other);
        if (!o.CreateDatabaseFile())
            return {};
        for (const QString &sql : DBModul::SchemaStatements(Current().contest))
            o.SQLExecute(sql);
        for (int i = Uniform(3, 40); i > 0; --i)
            o.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES (?, ?, ?, ?)",
                         {DateTime(), "OTHER" + QString::number(i), Band(), Mode()});
    }
    // A history of its own, a contest long: its change counter far from the log's (a journal is
    // told apart from the log's own by its copy of page 1; one of a log with the same count of
    // changes, or one fewer, would be taken for the log's own).
    {
        QFile f(other);
        if (!f.open(QIODevice::ReadWrite))
            return {};
        // SQLite keeps its header numbers big-endian, the change counter at byte 24 and the number
        // at byte 92 that must equal it for the header's size to count as valid. So both places
        // get the same four bytes: 100000, which is hex 000186A0, is written as 00 01 86 A0.
        const quint32 changes = quint32(100000 + Uniform(0, 100000));
        QByteArray be(4, '\0');
        for (int i = 0; i < 4; ++i)
            be[i] = char(changes >> (24 - 8 * i));
        for (const qint64 at : {24, 92})
            if (!f.seek(at) || f.write(be) != 4)
                return {};
    }
    // A commit deletes its journal as its last act, so stopping the writer at the fourth sync
    // should leave the journal complete and still in place. The test that follows proves it rather
    // than trusting the number.
    const testsupport::CutRun r =
        testsupport::Sqlite3CutAtSync(other, "UPDATE logbook SET note = 'the other computer'", 4);
    if (!r.killed || !testsupport::HotJournalBeside(other)) {
        Fail("no hot journal of another log could be made");
        return {};
    }
    return other + "-journal";
}

// Draws one of six situations. Kinds 0 and 1 put another log's journal beside the log, 2 the log's
// own journal beside an older backup, 3 something that is no regular file; 4 and 5 go to methods
// of their own. Kinds 0, 1 and 3 share the check at the end, which expects one message and nothing
// left under the journal's name. Kinds 2, 4 and 5 check for themselves, as what they expect
// differs.
void Session::ForeignJournalStep() {
    const QString journal = Current().path + "-journal";
    const QString name = QFileInfo(Current().path).fileName();
    const int kind = Uniform(0, 5);
    if (kind == 4)
        return CopyBackStep();
    if (kind == 5)
        return PageOneLessStep();
    if (kind <= 1) { // another log's journal, while the log is open or before it starts
        const QString other = OtherLogsJournal();
        if (other.isEmpty())
            return;
        const bool open = kind == 0;
        steps_ << "another log's journal beside " + name + (open ? " while it is open" : " before start");
        // cp replaces an existing target, while QFile::copy refuses one, and a journal may already
        // lie there.
        const auto put = [&] { // over what lies there (a journal the log's writer never synced)
            if (QProcess::execute("cp", {other, journal}) != 0)
                Fail("can't copy the other log's journal");
        };
        if (open) {
            put();
            Committed({}); // the logger's next read
        } else {
            QuitAndStart(put);
        }
    } else if (kind == 2) { // the log's own journal beside a backup put back over it
        const QString backup = folder_ + QString("/backup%1.rsd").arg(++copies_);
        steps_ << "cp " + name + " " + QFileInfo(backup).fileName() +
                      ", QSOs, a writer killed, the backup put back";
        if (QProcess::execute("cp", {Current().path, backup}) != 0)
            return Fail("cp failed");
        // The tables and the sequence number are noted right after the copy and before any QSO is
        // typed, so together they describe the backup. Taken after the loop they would count the
        // new QSOs as part of it, and nothing would seem lost when it is put back.
        const Tables kept = Current().tables;
        const int copiedAt = seq_;
        for (int i = Uniform(1, 3); i > 0 && failure_.isEmpty(); --i)
            TypeQso();
        if (!failure_.isEmpty())
            return;
        // The session's own connections are closed first, so the killed writer's journal is first
        // met by DBInit, after the file under it has been replaced.
        readers_.Close();
        DBModul::Close();
        const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(
            Current().path,
            "UPDATE logbook SET note = 'cut off' WHERE id IN (SELECT id FROM logbook LIMIT 3)", 4);
        // The update may leave no hot journal, for instance when the logbook has no rows to
        // change. The number of messages expected later therefore follows from what is found here,
        // not from the attempt.
        const bool hot = testsupport::HotJournalBeside(Current().path);
        steps_ << QString("    sqlite3 killed inside its commit: %1")
                      .arg(hot ? "a hot journal left" : "no hot journal");
        if (QProcess::execute("cp", {backup, Current().path}) != 0)
            return Fail("cp failed");
        (void)r;
        const QStringList keptBefore = KeptFiles(folder_);
        DBModul::DBInit(Current().path);
        if (!DBModul::DBisConnected)
            return Fail("the backup put back did not open");
        FollowLog();
        // The QSOs typed after the backup are lost: named and kept as the logger left them.
        PutBackSaid(OracleLost(Current().loggerLeft, copiedAt, kept), copiedAt, kept, keptBefore);
        Current().tables = kept;
        Reopened();
        Committed({});
        CheckTold(hot ? 1 : 0, true);
        if (QFileInfo::exists(journal))
            Fail("the journal is still beside the log");
        return;
    } else { // no regular file under the journal's name
        static const char *const what[] = {"a fifo", "a folder", "a dangling link"};
        const int w = Uniform(0, 2);
        const bool open = Uniform(0, 1);
        steps_
            << QString("%1 as %2-journal %3").arg(what[w], name, open ? "while it is open" : "before start");
        // The old name has to be freed first: mkfifo, mkdir and link all fail where something
        // already exists. A failure inside put is recorded in failure_, which is tested once the
        // helper thread has been joined.
        const auto put = [&] {
            QFile::remove(journal); // in place of a journal the log's writer never synced
            // The link's target lies in a folder that does not exist. Even an open that may create
            // files can't bring the target into being through the link, so it stays dangling.
            const bool made = w == 0   ? ::mkfifo(QFile::encodeName(journal).constData(), 0644) == 0
                              : w == 1 ? QDir().mkdir(journal)
                                       : QFile::link(journal + ".nowhere/x", journal);
            if (!made)
                Fail("can't make " + QString(what[w]));
        };
        // Opening a fifo can block until its other end is opened, so a helper thread stands by
        // before the fifo is made; without it a logger that opens the fifo could hang the whole
        // session. Setting done comes before join, since that flag is what the helper is given to
        // end by.
        std::atomic<bool> done{false};
        std::thread unblock([&] { testsupport::UnblockFifo(journal, done); });
        QElapsedTimer t;
        t.start();
        if (open) {
            put();
            // Either a write or a plain read is the first to meet the object, so both ways into
            // the log get tried.
            Uniform(0, 1) ? TypeQso() : Committed({});
        } else {
            QuitAndStart(put);
        }
        const qint64 ms = t.elapsed();
        done = true;
        unblock.join();
        // The time limit applies to the fifo alone: 2500 ms with a fifo fails the step, the same
        // 2500 ms with a folder or a link does not.
        if (ms > 2000 && w == 0)
            return Fail(QString("the logger waited %1 ms on the fifo").arg(ms));
    }
    if (!failure_.isEmpty())
        return;
    CheckTold(1, true);
    // QFileInfo::exists follows links and answers false for a dangling one, so the link itself
    // needs the second test; without it a link left in place would pass.
    if (QFileInfo::exists(journal) || QFileInfo(journal).isSymLink())
        Fail("what lay under the journal's name is still there");
}

// Runs the station program on the given file with the commands as its standard input, followed by
// quit, and gives back its non-empty output lines. With nth above 0 it is to be killed at that
// sync, and nullopt means just that it did not start. With nth at 0 it must end by itself within
// 30 seconds and with exit code 0, otherwise the result is nullopt as well.
std::optional<QStringList> Session::StationRun(const QString &file, const QStringList &commands, int nth) {
    // For a seed that is not negative the port lies between 30000 and 59998, within the range of
    // port numbers. Seed 123456 with a draw of 500 gives 30000 + 3456 + 500 = 33956.
    const int port = 30000 + int(seed_ % 20000) + Uniform(0, 9999);
    const QStringList args{"--name",    "S3",        "--log",     file,
                           "--bind",    "127.0.0.1", "--port",    QString::number(port),
                           "--targets", "127.0.0.1", "--contest", QString::number(Current().contest)};
    const QByteArray input = (commands.join("\n") + "\nquit\n").toUtf8();
    if (nth > 0) {
        const testsupport::CutRun r = testsupport::RunCutAtSync(station_, args, nth, input);
        if (!r.started)
            return std::nullopt;
        return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    }
    QProcess p;
    p.start(station_, args);
    if (!p.waitForStarted(10000))
        return std::nullopt;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The log is copied to a second file, then both go separate ways: QSOs are typed here and a
// station is killed on the original, while the copy gets QSOs of its own. Copying the second file
// back over the first leaves the original's journal beside contents it was not written for. The
// log must then hold exactly what the copy held, and the QSOs typed here since must be reported as
// lost.
void Session::CopyBackStep() {
    if (testsupport::KillAtSyncLibrary().isEmpty() || !QFileInfo(station_).isExecutable()) {
        steps_ << "(no kill-at-sync library or station program)";
        return;
    }
    const QString name = QFileInfo(Current().path).fileName();
    const QString laptop = folder_ + QString("/laptop%1.rsd").arg(++copies_);
    steps_ << "cp " + name + " " + QFileInfo(laptop).fileName() + " (used on a laptop)";
    if (QProcess::execute("cp", {Current().path, laptop}) != 0)
        return Fail("cp failed");
    const int copiedAt = seq_;
    for (int i = Uniform(0, 2); i > 0 && failure_.isEmpty(); --i)
        TypeQso();
    if (!failure_.isEmpty())
        return;
    readers_.Close();
    DBModul::Close();
    const auto logCommand = [this](const QString &call) {
        QString at = DateTime();
        // The station's commands are words separated by spaces, so the space within the date-time
        // has to go: 2024-03-16 10:00:00 is sent as 2024-03-16T10:00:00.
        at.replace(' ', 'T');
        return QString("log %1 %2 %3 %4 599").arg(at, call, Band(), Mode());
    };
    const int at = Uniform(1, 8);
    const QString cut = Call();
    Current().stationMayName.insert(cut); // its QSO, if the record of its run was written, is lost
    if (!StationRun(Current().path, {logCommand(cut)}, at))
        return Fail("the station program did not start");
    // The station may finish before the drawn sync is reached, or be killed when no journal is
    // needed any more. The checks below depend on this finding and not on the number drawn.
    const bool hot = testsupport::HotJournalBeside(Current().path);
    steps_ << QString("    the station killed at its sync %1 on %2%3")
                  .arg(at)
                  .arg(name, hot ? ", a hot journal left" : "");
    QStringList there;
    for (int i = Uniform(1, 3); i > 0; --i)
        there << logCommand(Call());
    const bool bySqlite3 = Uniform(0, 3) == 0;
    if (bySqlite3) {
        QProcess p;
        p.start(sqlite3_, {"-batch", "-bail", "-cmd", ".timeout 10000", laptop,
                           "INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('" + DateTime() +
                               "', '" + Call() + "', '20m', 'CW');"});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return Fail("sqlite3 failed on the laptop's copy");
    } else if (!StationRun(laptop, there)) {
        return Fail("the station program failed on the laptop's copy");
    }
    steps_ << QString("    the laptop stores %1, its file copied back over %2")
                  .arg(bySqlite3 ? QString("a QSO with sqlite3") : there.join("; "), name);
    // The expected tables are read from the copy while it still stands alone, with no journal
    // beside it. Read after it is back in place, they would already show whatever the logger made
    // of the journal.
    std::optional<Tables> copied;
    {
        fw::Database db(laptop);
        QString error;
        if (!db.ConnectReadOnly() || !(copied = ReadTables(db, &error)))
            return Fail("the laptop's copy can't be read: " + error);
    }
    if (QProcess::execute("cp", {laptop, Current().path}) != 0)
        return Fail("cp failed");
    // A journal whose rollback would change nothing the log holds may rightly be taken without a
    // word; one whose rollback would change it is set aside and told.
    const bool harmless =
        hot && testsupport::RollbackChangesOnlyPageOne(Current().path, Current().path + "-journal");
    // This list and the harmless test above must both come before DBInit. Opening the log may roll
    // the journal back, move it or keep further files, after which the state before can't be
    // learned.
    const QStringList keptBefore = KeptFiles(folder_);
    DBModul::DBInit(Current().path);
    if (!DBModul::DBisConnected)
        return Fail("the laptop's log did not open");
    FollowLog();
    // The QSOs typed here after the laptop's copy are lost: named and kept as the logger left them.
    PutBackSaid(OracleLost(Current().loggerLeft, copiedAt, *copied), copiedAt, *copied, keptBefore);
    Current().tables = *copied;
    Reopened();
    Committed({});
    // A harmless journal allows no message or one, and two fail. In the other case the count is
    // exact: one message if a hot journal was left, none if not.
    if (harmless) {
        // Events are run before the messages are taken, so that one still queued is counted here
        // and not in a later step.
        QCoreApplication::processEvents();
        const QStringList told = TakeTold();
        for (const QString &t : told)
            steps_ << "    told: " + t;
        if (told.size() > 1)
            Fail(QString("told %1 times of a journal whose rollback changes nothing").arg(told.size()));
    } else {
        CheckTold(hot ? 1 : 0, true, true);
    }
    if (hot && QFileInfo::exists(Current().path + "-journal"))
        Fail("the journal is still beside the log");
}

// Another log's journal is usually known by its copy of page 1, so this step makes one that has no
// such record. It starts from a copy of the log itself, changes it, and tries one cut after
// another until a hot journal without page 1 turns up. That journal is then put beside the log,
// open or closed, and must be told of once and be gone from its name.
void Session::PageOneLessStep() {
    if (testsupport::KillAtSyncLibrary().isEmpty()) {
        steps_ << "(no kill-at-sync library)";
        return;
    }
    const QString name = QFileInfo(Current().path).fileName();
    const QString folder = folder_ + QString("/other-pc%1").arg(++others_);
    QDir().mkpath(folder);
    const QString base = folder + "/base.rsd", other = folder + "/" + name;
    if (QProcess::execute("cp", {Current().path, base}) != 0)
        return Fail("cp failed");
    // Another log of the same size (another copy, its calls changed), or larger where the log is
    // too small for a cache of three pages.
    QString journal;
    // The second round works on the same base file, so its 400 added rows come on top of the
    // changed calls. With cuts 3 to 30 in each round there are at most 56 attempts.
    for (int round = 0; round < 2 && journal.isEmpty(); ++round) {
        const QString change = round == 0
                                   ? "UPDATE logbook SET callsign = 'OTHER' || id;"
                                   : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 400) INSERT INTO logbook (datetime, callsign, band, mode) "
                                     "SELECT '2024-03-16 10:00:00', 'OTHER' || i, '20m', 'CW' FROM n;";
        if (QProcess::execute(sqlite3_, {"-batch", "-bail", base, change}) != 0)
            return Fail("sqlite3 failed on the other log");
        for (int k = 3; k <= 30 && journal.isEmpty(); ++k) {
            // Each attempt needs a fresh start: QFile::copy does not overwrite, and a journal left
            // by the attempt before would be rolled back into the new copy when sqlite3 opens it.
            QFile::remove(other);
            QFile::remove(other + "-journal");
            if (!QFile::copy(base, other))
                return Fail("can't copy the other log");
            // A cache of three pages makes SQLite write changed pages to the file before the
            // commit, and it syncs the journal ahead of them. Page 1 normally joins the journal
            // when the commit raises the change counter. A cut early enough can therefore leave a
            // journal that is hot but lacks page 1.
            const testsupport::CutRun r = testsupport::Sqlite3CutAtSync(
                other, "PRAGMA cache_size = 3; UPDATE logbook SET band = 'x' || substr(band, 2);", k);
            const QList<quint32> pages = testsupport::JournalRecordPages(other + "-journal");
            // An empty list doesn't contain page 1 either, so it is ruled out separately. Once
            // journal is set both loops end, which keeps the found file from being removed by
            // another pass.
            if (r.killed && testsupport::HotJournalBeside(other) && !pages.isEmpty() && !pages.contains(1))
                journal = other + "-journal";
        }
    }
    if (journal.isEmpty())
        return Fail("no journal without page 1 could be made");
    const bool open = Uniform(0, 1);
    steps_ << "another log's journal without page 1 beside " + name +
                  (open ? " while it is open" : " before start");
    const auto put = [&] {
        if (QProcess::execute("cp", {journal, Current().path + "-journal"}) != 0)
            Fail("can't copy the other log's journal");
    };
    if (open) {
        put();
        Committed({});
    } else {
        QuitAndStart(put);
    }
    if (!failure_.isEmpty())
        return;
    CheckTold(1, true, true);
    if (QFileInfo::exists(Current().path + "-journal"))
        Fail("the journal is still beside the log");
}

// Sets either a write or a sync to cut at and leaves the other as it was by default. The draw may
// lie beyond what the writer does, in which case the writer ends whole; callers must accept both
// endings.
testsupport::CutPoint Session::SomeCutPoint(int mostWrites, int mostSyncs) {
    testsupport::CutPoint at;
    at.file = Current().path;
    if (Uniform(0, 1))
        at.write = Uniform(1, mostWrites);
    else
        at.sync = Uniform(1, mostSyncs);
    return at;
}

namespace {

// Every table of the database file at path, read on a connection of its own.
std::optional<Tables> TablesOf(const QString &path, QString *error) {
    fw::Database db(path);
    if (!db.ConnectReadOnly()) {
        *error = db.ErrorMessage();
        return std::nullopt;
    }
    return ReadTables(db, error);
}

// A file that can't be opened gives the same empty result as an empty file, so a caller that cares
// must compare it with contents known not to be empty.
QByteArray FileBytes(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Judges the logger's first read after another program wrote to the log. Two outcomes pass: no
// message and the tables as SQLite's own rollback leaves them, or one message that the journal
// could not be decided on, with the journal kept byte for byte and the tables as the file stood.
// Both expected states and the journal's bytes are gathered before that read, because the read
// itself may change the log and move the journal.
void Session::JournalOutcome() {
    if (!failure_.isEmpty())
        return;
    const QString log = Current().path, journal = log + "-journal";
    const bool hot = testsupport::HotJournalBeside(log);
    // SQLite's own rollback of the two files, and the file as it stands.
    const QString scratch = folder_ + "/oracle";
    // A step that failed earlier returns without clearing this folder, and QFile::copy below would
    // refuse an asis.rsd still lying in it.
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    QString check, error;
    const QByteArray rolled = testsupport::RolledBackBySqlite(log, journal, &check);
    QFile out(scratch + "/rolled.rsd");
    if (rolled.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(rolled) != rolled.size())
        return Fail("SQLite's rollback could not be had");
    out.close();
    // The copy goes without its journal and under another name, so opening it shows the bytes as
    // they stand and starts no rollback.
    if (!QFile::copy(log, scratch + "/asis.rsd"))
        return Fail("the log could not be copied");
    const std::optional<Tables> bySqlite = TablesOf(scratch + "/rolled.rsd", &error);
    if (!bySqlite)
        return Fail("SQLite's rollback can't be read: " + error);
    const QByteArray journalBytes = hot ? FileBytes(journal) : QByteArray();
    // The logger's next read.
    const std::optional<Tables> now = ReadTables(*DBModul::DBase, &error);
    QCoreApplication::processEvents();
    const QStringList told = TakeTold();
    for (const QString &t : told)
        steps_ << "    told: " + t;
    if (!now)
        return Fail("the logger can't read its log: " + error);
    if (told.isEmpty()) {
        if (const QStringList d = Differences(*now, *bySqlite); !d.isEmpty())
            return Fail("the log is not as SQLite's rollback leaves it: " + d.mid(0, 6).join("; "));
        if (check != "ok")
            return Fail("SQLite's rollback leaves the log damaged: " + check);
    } else {
        const QString name = QFileInfo(log).fileName();
        if (told.size() != 1 || !hot ||
            !told[0].contains("whose bytes can't show whether it is the log's own") ||
            !told[0].contains("moved aside as " + name + "-journal.foreign"))
            return Fail("told of a journal that is the log's own: " + told.join(" / "));
        // Where it was moved, as told.
        const qsizetype from = told[0].indexOf("moved aside as ") + 15;
        // The file name is cut out of the message, as the test above fixes just its beginning. The
        // 15 skipped characters are the length of "moved aside as "; for a log a.rsd the text up
        // to " in the log's folder" is a.rsd-journal.foreign, or that with something added.
        const QString aside = QFileInfo(log).absolutePath() + "/" +
                              told[0].mid(from, told[0].indexOf(" in the log's folder") - from);
        // A file that is missing where the message says reads as empty. The comparison then stops
        // at once and reports a difference from byte 0.
        if (const QByteArray kept = FileBytes(aside); kept != journalBytes) {
            int first = 0;
            while (first < kept.size() && first < journalBytes.size() && kept[first] == journalBytes[first])
                ++first;
            return Fail(QString("the journal set aside (%1) is not kept as it was: it differs from byte %2")
                            .arg(QFileInfo(aside).fileName())
                            .arg(first));
        }
        // The untouched copy is read in this branch alone. Where the journal was rolled back, the
        // file as it stood may have been half written, and being unreadable then would be no
        // failure.
        const std::optional<Tables> asIs = TablesOf(scratch + "/asis.rsd", &error);
        if (!asIs)
            return Fail("set aside as undecided beside a log that can't be read as it stood: " + error);
        if (const QStringList d = Differences(*now, *asIs); !d.isEmpty())
            return Fail("the log is not as it stood: " + d.mid(0, 6).join("; "));
    }
    steps_ << QString("    %1: the log as %2")
                  .arg(hot ? "a hot journal" : "no hot journal",
                       told.isEmpty() ? "SQLite's rollback leaves it" : "it stood, the journal set aside");
    QDir(scratch).removeRecursively();
    // The cut write may have taken effect or not, and either is right. What the logger read has
    // just been matched with one of the two expected states, so it becomes the content later steps
    // build on.
    Current().tables = *now;
}

// One random statement is run by sqlite3 on the log while the logger has it open, with a cut drawn
// somewhere in its writes or syncs. What became of the statement is left to JournalOutcome, which
// needs no knowledge of what it was.
void Session::CutWriterStep() {
    if (testsupport::KillAtSyncLibrary().isEmpty()) {
        steps_ << "(no kill-at-sync library)";
        return;
    }
    // sqlite3 commits one write with four syncs, its pages one write each: cut off at one of them,
    // or ending whole.
    const testsupport::CutPoint at = SomeCutPoint(12, 5);
    const qint64 some = SomeId();
    // The other three kinds are for a log with a QSO in it; when SomeId gives 0 the insert is the
    // one choice.
    const int kind = some ? Uniform(0, 3) : 0;
    const QString call = Call(), note = QString("cut %1").arg(Uniform(1, 999));
    const std::map<QString, QString> v{
        {"datetime", DateTime()}, {"callsign", call}, {"band", Band()}, {"mode", Mode()}, {"note", note}};
    // The last of the four statements has no WHERE and so changes every row, which spreads it over
    // more pages than the others on a larger log.
    QString sql;
    if (kind == 0)
        sql =
            QString(
                "INSERT INTO logbook (datetime, callsign, band, mode, note) VALUES ('%1', '%2', '%3', '%4', "
                "'%5'); SELECT last_insert_rowid();")
                .arg(v.at("datetime"), call, v.at("band"), v.at("mode"), note);
    else if (kind == 1)
        sql = QString("UPDATE logbook SET callsign = '%1' WHERE id = %2;").arg(call).arg(some);
    else if (kind == 2)
        sql = QString("DELETE FROM logbook WHERE id = %1;").arg(some);
    else
        sql = QString("UPDATE logbook SET note = '%1';").arg(note);
    const testsupport::CutRun r = testsupport::Sqlite3Cut(Current().path, sql, at);
    const bool hot = testsupport::HotJournalBeside(Current().path);
    steps_ << QString("sqlite3 \"%1\" cut at %2 -> %3%4%5")
                  .arg(sql, at.Name(), r.killed ? "killed" : "ended", hot ? ", a hot journal left" : "",
                       r.killed ? QString() : " " + QString::fromUtf8(r.out).trimmed());
    if (!r.started)
        return Fail("sqlite3 did not start");
    // An exit code means something just for a run that ended by itself; a killed one is expected
    // not to succeed.
    if (!r.killed && r.exitCode != 0)
        return Fail("sqlite3 failed: " + QString::fromUtf8(r.err));
    JournalOutcome();
}

// SQLite stores user_version in the header on page 1. Setting it first in the transaction changes
// that page at the start, and not just when the commit raises the change counter, so the journal's
// records come in another order than in CutWriterStep. BEGIN and COMMIT tie both changes together,
// so a rollback must undo them both.
void Session::UserVersionStep() {
    if (testsupport::KillAtSyncLibrary().isEmpty()) {
        steps_ << "(no kill-at-sync library)";
        return;
    }
    const testsupport::CutPoint at = SomeCutPoint(14, 5);
    const qint64 some = SomeId();
    const QString version = QString::number(Uniform(1, 1000000));
    const QString change =
        some && Uniform(0, 1)
            ? QString("UPDATE logbook SET note = 'version %1' WHERE id >= %2;").arg(version).arg(some)
            : QString("INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('%1', '%2', '%3', '%4');")
                  .arg(DateTime(), Call(), Band(), Mode());
    const QString sql = "BEGIN; PRAGMA user_version = " + version + "; " + change + " COMMIT;";
    const testsupport::CutRun r = testsupport::Sqlite3Cut(Current().path, sql, at);
    steps_ << QString("sqlite3 \"%1\" cut at %2 -> %3%4")
                  .arg(sql, at.Name(), r.killed ? "killed" : "ended",
                       testsupport::HotJournalBeside(Current().path) ? ", a hot journal left" : "");
    if (!r.started || (!r.killed && r.exitCode != 0))
        return Fail("sqlite3 failed: " + QString::fromUtf8(r.err));
    JournalOutcome();
}

// Lets another build of the station write to the log while the logger has it open: one to three
// new QSOs, perhaps an edit or a deletion, then quit. The run is cut short or allowed to end, and
// JournalOutcome judges the log in both cases.
void Session::EarlierWriterStep() {
    if (earlier_.isEmpty() || testsupport::KillAtSyncLibrary().isEmpty()) {
        steps_ << "(no previous release's station program)";
        return;
    }
    QStringList commands;
    for (int i = Uniform(1, 3); i > 0; --i) {
        QString at = DateTime();
        at.replace(' ', 'T');
        commands << QString("log %1 %2 %3 %4 599").arg(at, Call(), Band(), Mode());
    }
    // An edit or a deletion of a QSO its date-time, call, band and mode name.
    const qint64 some = SomeId();
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    if (some) {
        const Row &row = Logbook()[some];
        const auto cell = [&](const char *col) { return row.value(int(columns.indexOf(col))); };
        QString at = cell("datetime");
        at.replace(' ', 'T');
        const bool edit = Uniform(0, 1);
        // The command names the QSO by words between spaces, so a call that is empty, null or has
        // a space in it can't be passed on; for such a QSO no edit or deletion is sent.
        if (!cell("callsign").isEmpty() && cell("callsign") != QLatin1String("<null>") &&
            !cell("callsign").contains(' '))
            commands << QString("%1 %2 %3 %4 %5%6")
                            .arg(edit ? "edit" : "delete", at, cell("callsign"), cell("band"), cell("mode"),
                                 edit ? " " + Call() : QString());
    }
    // One run in five is given an empty cut point and goes to its end. The ranges are wider than
    // in the sqlite3 steps, since a single run may carry out up to four commands.
    const testsupport::CutPoint at = Uniform(0, 4) == 0 ? testsupport::CutPoint{} : SomeCutPoint(40, 14);
    const int port = 30000 + int(seed_ % 20000) + Uniform(0, 9999);
    const QStringList args{"--name",    "S4",        "--log",     Current().path,
                           "--bind",    "127.0.0.1", "--port",    QString::number(port),
                           "--targets", "127.0.0.1", "--contest", QString::number(Current().contest)};
    testsupport::CutRun r;
    if (at.write || at.sync) {
        r = testsupport::RunCut(earlier_, args, at, (commands.join('\n') + "\nquit\n").toUtf8());
    } else {
        QProcess p;
        p.start(earlier_, args);
        r.started = p.waitForStarted(10000);
        p.write((commands.join('\n') + "\nquit\n").toUtf8());
        p.closeWriteChannel();
        // The field started takes on a second meaning here: a run not finished within 60 seconds
        // also counts as not started and fails the step below.
        r.started = r.started && p.waitForFinished(60000);
        r.exitCode = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
    }
    steps_ << QString("the previous release's station: %1 (%2) -> %3%4")
                  .arg(commands.join("; "),
                       at.write || at.sync ? "cut at " + at.Name() : QString("to its end"),
                       r.killed ? "killed" : QString::fromUtf8(r.out).simplified(),
                       testsupport::HotJournalBeside(Current().path) ? ", a hot journal left" : "");
    if (!r.started)
        return Fail("the previous release's station program did not start");
    JournalOutcome();
}

// Here sqlite3 is not killed; the log is copied just before one of its writes, without the
// journal. The copy can thus mix pages from before and after the change. The log itself is judged
// first, as after a whole write, and then the logger's check of the copy is held against sqlite3's
// integrity check.
void Session::CopyBetweenWritesStep() {
    if (testsupport::KillAtSyncLibrary().isEmpty()) {
        steps_ << "(no kill-at-sync library)";
        return;
    }
    // Another program copies the file alone while sqlite3 writes it.
    const QString copy = folder_ + QString("/between%1.rsd").arg(++copies_);
    testsupport::CutPoint at;
    at.file = Current().path;
    at.copyAt = Uniform(1, 8);
    at.copyTo = copy;
    const qint64 some = SomeId();
    const QString sql =
        some && Uniform(0, 1)
            ? QString("UPDATE logbook SET callsign = callsign || 'X' WHERE id = %1;").arg(some)
            : QString("INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('%1', '%2', "
                      "'%3', '%4');")
                  .arg(DateTime(), Call(), Band(), Mode());
    const testsupport::CutRun r = testsupport::Sqlite3Cut(Current().path, sql, at);
    if (!r.started || r.exitCode != 0)
        return Fail("sqlite3 failed: " + QString::fromUtf8(r.err));
    steps_ << QString("sqlite3 \"%1\" on %2, copied before its write %3")
                  .arg(sql, QFileInfo(Current().path).fileName())
                  .arg(at.copyAt);
    JournalOutcome(); // the write itself is whole
    if (!QFileInfo::exists(copy)) {
        steps_ << "    no copy (fewer writes)";
        return;
    }
    // The copy opened as the operator opens it: a damage it has is told.
    QString found;
    {
        // sqlite3's own check (a copy torn where its schema is makes it end with an error).
        QProcess check;
        check.start(sqlite3_, {"-batch", copy, "PRAGMA integrity_check;"});
        check.waitForFinished(60000);
        found = QString::fromUtf8(check.readAllStandardOutput()).trimmed();
    }
    fw::Database db(copy);
    if (!db.ConnectReadOnly()) {
        // A copy torn where its schema is (a big log's pages split by the write): SQLite's own word
        // of its damage as it opens, as sqlite3's check finds it.
        if (found == "ok" || db.ErrorCode() != SQLITE_CORRUPT)
            return Fail("the copy can't be opened: " + db.ErrorMessage());
        steps_ << QString("    the copy: %1 (it does not open: %2)")
                      .arg(found.section('\n', 0, 0), db.ErrorMessage());
        QFile::remove(copy);
        return;
    }
    const DBModul::LogDamage d = DBModul::CheckLog(db);
    db.Close();
    steps_ << QString("    the copy: %1").arg(found.section('\n', 0, 0));
    // The two verdicts must agree both ways: damage found where sqlite3 says ok fails, and so does
    // none found where it reports some. Anything but exactly "ok" counts as damage, an empty
    // answer included.
    if (d.Damaged() != (found != "ok"))
        return Fail("the check of the copy finds \"" + d.found + "\", sqlite3's \"" + found + "\"");
    QFile::remove(copy);
}

// Compares the marks stored in the log with those a complete rescoring gives. The rescoring writes
// its results, so it runs on a saved copy and the log stays as it is. The contest and the home
// data must be those the station scores with, or right marks would show up as differences.
void Session::CheckMarks() {
    const QString copy = folder_ + "/rescored.rsd";
    QFile::remove(copy);
    if (!DBModul::DBase->SaveCopy(copy))
        return Fail("the log can't be copied: " + DBModul::DBase->ErrorMessage());
    QString error;
    std::optional<Tables> rescored;
    {
        fw::Database db(copy);
        if (!db.Connect())
            return Fail("the copy can't be opened");
        tarvik::ContestContext ctx; // the station program's
        ctx.ContestIdx = Current().contest;
        ctx.MyDXCC = QStringLiteral("DL");
        ctx.MyCnt = QStringLiteral("EU");
        ctx.MyITU = 28;
        tarvik::Scoring scoring;
        if (!scoring.Open(db, ctx) || scoring.Rebuild() < 0)
            return Fail("the copy can't be rescored");
        scoring.Close();
        rescored = ReadTables(db, &error);
    }
    QFile::remove(copy);
    const std::optional<Tables> now = ReadTables(*DBModul::DBase, &error);
    if (!rescored || !now)
        return Fail("the log can't be read: " + error);
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    const Table &full = rescored->at("logbook"), &found = now->at("logbook");
    QStringList d;
    // Rows are matched by id, and an id or a mark column found on one side alone is passed over,
    // so this compares marks and not which QSOs exist. If QSO 7 holds points 1 and the rescoring
    // gives 3, the list gets "QSO 7 holds points = 1, a full rescoring gives 3"; the first four
    // such entries are reported.
    for (const auto &[id, row] : found)
        for (const char *mark : {"points", "m1", "m2", "doub"})
            if (const int i = int(columns.indexOf(mark));
                i >= 0 && full.count(id) && full.at(id).value(i) != row.value(i))
                d << QString("QSO %1 holds %2 = %3, a full rescoring gives %4")
                         .arg(id)
                         .arg(mark, row.value(i), full.at(id).value(i));
    if (!d.isEmpty())
        Fail("the station's marks are not those of its rules: " + d.mid(0, 4).join("; "));
}

} // namespace log_sessions
