// Opening a log file: what makes a file no log (read only, the file left as it is), the connection
// in SQLite's rollback-journal mode with the log's guard, how this program last left it, and what
// the window's timer keeps an eye on while it is open (a write-ahead log or another file put beside
// or in place of it).
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LeftLogs.h"
#include "tarvik/logdb/LogGuard.h"
#include "tarvik/logdb/LogParts.h"
#include "tarvik/logdb/SetupQueries.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <unistd.h>

namespace DBModul {

using parts::FileName;
using parts::Tell;

namespace {

std::function<void(const QString &)> &Teller() {
    static std::function<void(const QString &)> tell;
    return tell;
}

} // namespace

namespace parts {

const fw::Database *walToldFor = nullptr;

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

void GiveIdsAboveWhenWritten(fw::Database &db, std::int64_t id, const QString &path) {
    if (id <= 0)
        return;
    db.OnFirstWrite([id, path](fw::Database &on) {
        if (QString why; !GiveIdsAbove(on, id, &why))
            Tell(QStringLiteral("In the log \"%1\" the ids of the QSOs it lost may be given again: %2.")
                     .arg(QFileInfo(path).completeBaseName(), why));
    });
}

} // namespace parts

void SetTeller(std::function<void(const QString &)> tell) {
    Teller() = std::move(tell);
    fw::SetForeignJournalHandler([](const fw::ForeignJournal &found) { Tell(ForeignJournalText(found)); });
}

QString FolderProblem(const QString &path) {
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return QString();
    return "The log \"" + fw::ShownText(fi.fileName()) + "\" can't be opened: its folder " +
           fw::ShownText(folder) + " is not writable, and a log needs to write its journal beside it.";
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

bool ConnectLog(fw::Database &db, const QString &path, QString *problem) {
    // A write-ahead log beside a log in rollback mode is another file's: moved aside before the
    // log is opened, so that no program takes it in.
    fw::TellForeignJournal(fw::SetAsideForeignJournal(path));
    db.DatabaseFile = path;
    QString refused;
    SchemaCode code;
    if (!db.Connect())
        refused = CantOpenText(
            path, QStringLiteral("the file ") + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                      QStringLiteral(" can't be read (") + db.ErrorMessage() + QLatin1Char(')'));
    else if (const QString schema = SchemaProblem(db); !schema.isEmpty())
        refused = CantOpenText(path, schema); // seen only once a cut-off write was rolled back
    else if (code = CodeOfLog(db); code.unread)
        refused = CantOpenText(path, QStringLiteral("its list of tables can't be read (") +
                                         db.ErrorMessage() + QLatin1Char(')'));
    else if (!code.foreign.isEmpty())
        refused = CantOpenText(path, ForeignSqlReason(code.foreign));
    else if (!DropOtherBuilds(db, code))
        refused = CantOpenText(
            path, QStringLiteral("the objects another build made in it (") +
                      fw::ShownText((code.otherBuild + code.otherBuildIndexes).join(QStringLiteral(", "))) +
                      QStringLiteral(") could not be replaced (") + db.ErrorMessage() + QLatin1Char(')'));
    if (!refused.isEmpty()) {
        db.Close();
        if (problem)
            *problem = refused;
        return false;
    }
    GuardConnection(db);
    // A log of an earlier release is in WAL mode: back to the rollback journal when it can.
    if (!db.IsRollback() && !db.UseRollbackJournal()) {
        parts::walToldFor = &db;
        Tell(HeldInWalText(path));
    }
    db.ClearError();
    if (QString why; !GiveIdsOnce(db, &why))
        Tell(IdsNotKeptText(path, why));
    return true;
}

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
    parts::GiveIdsAboveWhenWritten(*db, left.giveAbove, path);
    if (!left.text.isEmpty())
        Tell(left.text);
    PendCarried(path, std::move(left.carried));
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
    if (parts::JournalRecovered(*DBase)) {
        if (const LogDamage d = CheckLog(*DBase); d.found != parts::damageTold)
            parts::Handle(DBfile.Path(), d);
    }
    // SQL of the file's own put into it while it is open: told once, every write held.
    static QString guardTold;
    if (const QString held = GuardSchema(*DBase); held != guardTold) {
        guardTold = held;
        if (!held.isEmpty())
            Tell(held);
    }
    if (DBase->IsRollback() || DBase->UseRollbackJournal()) {
        parts::walToldFor = nullptr;
    } else if (parts::walToldFor != DBase.get()) {
        parts::walToldFor = DBase.get();
        Tell(HeldInWalText(DBfile.Path()));
    }
    DBase->ClearError();
    return false;
}

namespace {

ReplacedLog ReopenWentBack(const StoredRows &rows) {
    ReplacedLog r;
    const QString path = DBfile.Path();
    const WentBackKept k = KeepWentBack(*DBase, path, rows);
    r.kept = k.kept;
    const QString said = k.text;
    if (!k.ok) {
        r.text = said;
        return r;
    }
    // The rows it did not lose are judged on as the log opens anew; those told are not.
    RecordOpen(path, rows.Without(k.lost));
    QString problem;
    r.db = OpenLog(path, &problem);
    if (!r.db) {
        r.text = said + problem + QStringLiteral(" Open a log with Log > Open.");
        return r;
    }
    parts::GiveIdsAboveWhenWritten(*r.db, rows.maxId, path);
    r.text = said + QStringLiteral("The logger opened the log as it is now.");
    return r;
}

} // namespace

ReplacedLog ReopenReplaced(const StoredRows &rows) {
    ReplacedLog r;
    if (!DBisConnected || !DBase)
        return r;
    if (!DBase->FileReplaced()) {
        if (DBase->FileWentBack())
            return ReopenWentBack(rows);
        return r;
    }
    const QString path = DBfile.Path();
    const ReplacedKept k = KeepReplaced(*DBase, path, rows);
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
    RecordOpen(path, rows.Without(k.lost));
    if (SetupQueries::CheckLogFile(path) == SetupQueries::LogKind::TarvikLog)
        r.db = OpenLog(path, &problem);
    else
        problem = CantOpenText(path, QStringLiteral("it is no log of the logger"));
    if (r.db) {
        parts::GiveIdsAboveWhenWritten(*r.db, rows.maxId, path);
        r.db->ClearError();
    }
    r.text = r.db ? k.said + QStringLiteral("The logger opened the file now under that name. ") + k.keptText
                  : k.said + problem + QStringLiteral(" ") + k.keptText +
                        QStringLiteral(" Open a log with Log > Open.");
    return r;
}

} // namespace DBModul
