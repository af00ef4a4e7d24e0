// The one open log: its connection, opened and closed, created anew, and the queries that fill
// the lists from it. Opening (LogOpen), the log's guard (LogGuard), its damage (LogDamage), the
// check job (LogCheckJob), its history (LogHistory) and how it was left (LeftLogs) have files of
// their own.
#include "tarvik/logdb/DBModul.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/LogParts.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"
#include "framework/core/ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>

namespace DBModul {

std::unique_ptr<fw::Database> DBase;
fw::FolderItem DBfile;
bool DBisConnected = false;

namespace parts {

QString Canonical(const QString &path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

QString FileName(const QString &path) {
    return fw::ShownText(QFileInfo(path).fileName());
}

} // namespace parts

namespace {

void ReportDbError(const fw::Database &db) {
    fw::ReportError(db.ErrorMessage().isEmpty() ? QStringLiteral("Database error") : db.ErrorMessage());
}

void RemoveJournals(const QString &path) {
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Closes the open log's connection (the log stays selected); a log another program switched to
// WAL mode goes back to the rollback journal when no other program has it open.
void Release() {
    DBisConnected = false;
    const std::uint64_t opening = parts::logNumber++;
    parts::StopCheck();
    if (DBase)
        parts::RecordSoundAtClose(*DBase);
    parts::damageTold.clear();
    if (DBase && DBase->IsConnected() && DBfile.IsValid())
        RecordOpenLog(*DBase, DBfile.Path(), opening);
    if (DBase && DBase->IsConnected() && !DBase->IsRollback() && !DBase->IsReadOnly())
        DBase->UseRollbackJournal();
    if (DBase)
        DBase->Close();
    DBase.reset();
}

// The open log is closed once the program's event loop ended (its quit), while the window still
// holds what it showed: how it was left is recorded (the sound logs, LeftLogs).
void CloseAtQuit() {
    static QCoreApplication *hooked = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || hooked == app)
        return;
    hooked = app;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { Release(); });
}

// The keeper of the window's history follows the log opened now, from its first write on.
void FollowOpenLog() {
    if (const std::shared_ptr<LogHistory> history = FollowedHistory())
        history->Follow(DBase.get(), DBfile.Path(), TakeCarried(DBfile.Path()), parts::logNumber);
}

} // namespace

bool IsOpenLog(const QString &path) {
    if (!DBfile.IsValid() || !DBase || !DBase->IsConnected())
        return false;
    return parts::Canonical(path) == parts::Canonical(DBfile.Path());
}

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
    parts::StartChecks(*DBase, DBfile.Path());
    FollowOpenLog();
}

QString HeldOpenText(const QString &path) {
    const QStringList holders = fw::ProgramsHolding(path);
    if (holders.isEmpty())
        return {};
    return QStringLiteral("The log \"") + parts::FileName(path) + QStringLiteral("\" is open in ") +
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
    if (DBase) {
        parts::StartChecks(*DBase, path);
        FollowOpenLog();
    }
}

bool LockedText(const QString &error) {
    return error == QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)) ||
           error == QString::fromUtf8(sqlite3_errstr(SQLITE_LOCKED));
}

bool FileSystemRefusedText(const QString &error) {
    return error == QString::fromUtf8(sqlite3_errstr(SQLITE_IOERR)) ||
           error == QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));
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
