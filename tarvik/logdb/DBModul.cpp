#include "tarvik/logdb/DBModul.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/LogRecovery.h"
#include "tarvik/logdb/SyncQueries.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"
#include "framework/core/Thread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace DBModul {

std::unique_ptr<fw::Database> DBase;
fw::FolderItem DBfile;
bool DBisConnected = false;

namespace {

// The open log's checkpoints, made and dropped with DBase's connection.
std::unique_ptr<LogCheckpoints> checkpoints;
// What the check of the open log found and the operator was told; empty when it is sound.
QString damageTold;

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
    return "The log \"" + fi.fileName() + "\" can't be opened: its folder " + folder +
           " is not writable, and a log needs to write its journal beside it.";
}

std::unique_ptr<fw::Database> OpenLog(const QString &path, QString *problem) {
    auto refuse = [&](const QString &reason) -> std::unique_ptr<fw::Database> {
        if (problem)
            *problem = CantOpenText(path, reason);
        return nullptr;
    };
    auto db = std::make_unique<fw::Database>(path);
    if (!QFileInfo(path).isFile())
        return refuse(MissingFileReason(path));
    if (const QString folder = FolderProblem(path); !folder.isEmpty()) {
        if (problem)
            *problem = folder;
        return nullptr;
    }
    // SQLite reads the file's header only when a statement needs the schema.
    if (!db->Connect() || !db->SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master")).IsValid()) {
        const bool notADatabase = db->ErrorCode() == SQLITE_NOTADB;
        const QString detail = db->ErrorMessage();
        db->Close();
        if (notADatabase)
            return refuse(NotADatabaseReason(path));
        return refuse(QStringLiteral("the file ") +
                      QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()) +
                      QStringLiteral(" can't be read (") + detail + QLatin1Char(')'));
    }
    if (const QString schema = SchemaProblem(*db); !schema.isEmpty()) {
        db->Close();
        return refuse(schema);
    }
    db->EnableWAL(); // readers on their own connections run beside the writer
    // A commit is on the disk when it returns: a logged QSO outlives a crash or a power cut.
    db->SQLExecute(QStringLiteral("PRAGMA synchronous=FULL"));
    db->ClearError();
    return db;
}

namespace {

// A log that opened but whose pages or indexes are damaged is used (what it holds can still be
// read and exported), and the operator is told before the first QSO goes in.
void ReportDamage(fw::Database &db, const QString &path) {
    const QString found = DamageFound(db);
    db.ClearError();
    damageTold = found;
    if (!found.isEmpty())
        fw::ReportError(DamagedLogText(path, found));
}

void RemoveJournals(const QString &path) {
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Closes the open log's connection (the log stays selected).
void Release() {
    DBisConnected = false;
    damageTold.clear();
    checkpoints.reset();
    if (DBase)
        DBase->Close();
    DBase.reset();
}

// A log whose journal was taken away is opened anew and given back what only the old journal
// held before it is closed; the operator is told.
void KeepBeforeClosing() {
    const JournalRecovery r = RecoverLostJournal();
    if (r.happened)
        fw::ReportError(r.text);
}

} // namespace

LogCheckpoints *Checkpoints() {
    return checkpoints.get();
}

JournalRecovery RecoverLostJournal() {
    JournalRecovery r;
    if (!DBisConnected || !DBase || !DBfile.IsValid() || DBase->JournalIntact())
        return r;
    r.happened = true;
    const QString path = DBfile.Path();
    const QString name = QFileInfo(path).fileName();
    const QStringList taken = DBase->JournalTaken();
    // The program's jobs on the log end (their connections with them) before it is opened anew.
    fw::Thread::StopJobsOn(path);
    if (fw::ConnectionsTo(path) > 1) {
        r.text =
            RecoveryText(name, taken, r, QStringLiteral("another part of this program still has it open"));
        return r;
    }
    const UnsavedRows unsaved = ReadUnsaved(*DBase);
    Release();
    QString problem;
    std::unique_ptr<fw::Database> db = OpenLog(path, &problem);
    if (!db) {
        DBfile = fw::FolderItem();
        Host().SetMainTitle("No log database!");
        r.lost = StoredQsos(unsaved);
        r.text = RecoveryText(name, taken, r, problem);
        return r;
    }
    DBase = std::move(db);
    DBisConnected = true;
    checkpoints = std::make_unique<LogCheckpoints>(*DBase);
    r.reopened = true;
    r.lost = WriteBack(*DBase, unsaved, &r.rewritten);
    r.text = RecoveryText(name, taken, r, unsaved.problem);
    ReportDamage(*DBase, path);
    return r;
}

void DBInit(const QString &path) {
    KeepBeforeClosing();
    Release();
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
        fw::ReportError(problem.isEmpty() ? QStringLiteral("No log database!") : problem);
        return;
    }
    DBase = std::move(db);
    DBisConnected = true;
    checkpoints = std::make_unique<LogCheckpoints>(*DBase);
    ReportDamage(*DBase, DBfile.Path());
}

bool CreateLogFile(const QString &path, int contestIndex, const QList<PrefsRow> &prefs) {
    const QFileInfo target(path);
    // Replacing a log that is open here would take its journal away from under it.
    if (fw::OpenedHere(path) != fw::OpenHere::No) {
        fw::ReportError("Can't create the log file " + path +
                        "\nA log of that name is open in this program.");
        return false;
    }
    if (!QDir().mkpath(target.absolutePath())) {
        fw::ReportError("Can't create the log file " + path);
        return false;
    }
    // Build the log under a temporary name beside the target.
    QTemporaryFile tmp(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    if (!tmp.open()) {
        const QString folder = FolderProblem(path);
        fw::ReportError("Can't create the log file " + path + "\n" +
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
            fw::ReportError(message.isEmpty() ? QStringLiteral("Can't create the log file ") + path
                                              : message);
            return false;
        }
        db.Close();
    }
    // A new file, so the operator's umask decides who may read it (not the private temporary's 0600).
    ::chmod(QFile::encodeName(tmpPath).constData(), mode_t(fw::DefaultFileMode()));
    // Stale journals of a replaced file must not be replayed onto the new one.
    if (target.exists())
        RemoveJournals(path);
    if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(path).constData()) != 0) {
        fw::ReportError("Can't create the log file " + path);
        return false;
    }
    tmp.setAutoRemove(false);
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
    if (!rs.IsValid() || DBase->Error())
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
    KeepBeforeClosing();
    Release();
    DBase = std::move(db);
    DBfile = fw::FolderItem(path);
    DBisConnected = DBase != nullptr;
    if (DBase) {
        checkpoints = std::make_unique<LogCheckpoints>(*DBase);
        ReportDamage(*DBase, path);
    }
}

void ReportLogError(const QString &error) {
    const bool told = !damageTold.isEmpty() &&
                      (error == damageTold || error == QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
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
    KeepBeforeClosing();
    Release();
    DBfile = fw::FolderItem();
}

} // namespace DBModul
