// Random operator sessions on logs kept in SQLite's rollback journal: typed QSOs, edits,
// deletions, notes, ADIF imports on a worker's connection of their own (duplicates among them),
// exports, new logs, switching logs and back, quitting and starting again; beside the logger a
// second program writing, updating and deleting (the sqlite3 program, killed at times at one of
// the syncs of its commit, and tarvik-lanstation, killed at times in the middle of its writes or
// at one of its syncs, which leaves a hot journal), a write-ahead log of another file put beside
// the log (before start, renamed over or copied in place while it is open, random bytes, an empty
// file), a rollback journal that is not the log's own (another log's, the log's own beside a
// backup put back over it after a crash, the journal of this PC's writer beside a copy of the log
// written on a laptop and copied back, another log's journal without a copy of page 1) or anything
// under that name that is no regular file, a
// copy of the log file alone taken between steps, and the main window's read connections on the
// log. A small model holds every column of every row of every table (logbook, qtc, the LAN
// tables, prefs); each step says what it wrote (a new row's other columns are empty), and the log
// must hold the model's rows exactly after every step: while it is open (as the logger and the
// sqlite3 program see it), in every copy, and after every close (sound, integrity_check). An
// imported row holds what its record and the contest's one derivation give; the marks the station
// program's scoring writes are those a full rescoring of the log gives. Every file beside a log
// that is not its own is moved aside and told exactly once, and what is told is true.
#pragma once

#include "tests/tarvik/logdb/LogSessionsSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"

#include "tests/common/CutWriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace log_sessions {

// Every column's value of a row as text (NULL as "<null>"), in the table's column order.
using Row = QStringList;
using Table = std::map<qint64, Row>;
using Tables = std::map<QString, Table>;

// A row as a program left it (its history: LogHistory.h), and the step of the session that did.
struct Left {
    int step = 0;
    Row row;              // the row as left (deleted: as it was before)
    bool deleted = false; // deleted by it
};

// A copy of a log file taken between steps, to be put back over it.
struct Backup {
    QString file;
    int step = 0;
    Tables tables;
};

struct ModelLog {
    QString path;
    int contest = 0;
    Tables tables;
    // What the logger stored, changed, deleted or noted in this log, in every session of it: a copy
    // put back that lacks one it left after the copy was taken (and that copy's program changed
    // nothing of it) has lost it, and the logger must name it (the oracle of its history check).
    std::map<qint64, Left> loggerLeft;
    // The same of the station program (every run, cut off or not).
    std::map<qint64, Left> stationRows;
    // Copies of the file to put back.
    std::vector<Backup> backups;
    // The calls of the station's QSOs a copy put back since its last start lost: what it may name
    // as it starts (nothing else: what another program changed is never a copy put back).
    std::set<QString> stationMayName;
};

inline int EnvInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

const char *const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
const char *const kModes[] = {"CW", "SSB"};
const int kContests[] = {0, 5, 6};
const QString kMyCall = QStringLiteral("DL1TST");

// Every table of the log on db with every row (by rowid) and column; nothing when it can't be read.
std::optional<Tables> ReadTables(fw::Database &db, QString *error = nullptr);
// The differences between two sets of tables, for the operator of the test ("logbook 3: ...").
QStringList Differences(const Tables &found, const Tables &expected);

// What a step changed: the logbook rows it wrote (their values as written; the other columns of a
// new row are empty, of a row written before as they were), those it deleted, and tables it may
// change as it likes (the LAN tables and prefs of a station).
struct Change {
    std::map<qint64, std::map<QString, QString>> written; // id -> column -> value
    std::set<qint64> deleted;
    std::set<QString> anyRowsOf;
    bool newRowsOnly = false; // written: new rows; any other new row is a fault
    // A row a program killed before it said so may have stored: when there, with these values.
    std::optional<std::map<QString, QString>> maybeNew;
    bool rescored = false;            // a station's scoring marked the rows (points, m1, m2, doub)
    std::map<QString, QString> prefs; // prefs entries written (entry -> value)
    bool outside = false;             // written by another program (the log's triggers note it)
};

// One seed's session. Run() gives an empty text when every check held, else what failed.
class Session {
public:
    // told: what the log layer told the operator since the last call.
    // earlier: the previous release's station program.
    Session(quint32 seed, const QString &folder, const QString &sqlite3, const QString &station,
            const QString &earlier, std::function<QStringList()> told)
        : rng_(seed), seed_(seed), folder_(folder), sqlite3_(sqlite3), station_(station), earlier_(earlier),
          told_(std::move(told)) {
        history_->Listen(hub_);
        DBModul::FollowHistory(history_); // recorded with the log as it is left at its close
    }

    QString Run(int steps);
    const QStringList &Steps() const { return steps_; }

private:
    enum Op {
        Type,
        Edit,
        Delete,
        Note,
        Import,
        Export,
        New,
        Switch,
        Other,
        Station,
        ForeignBefore,
        ForeignOpen,
        Copy,
        Quit,
        Readers,
        CheckOpen,
        ForeignJournal,
        CutWriter,
        EarlierWriter,
        UserVersionWriter,
        CopyBetweenWrites,
        TakeBackup,
        PutBack,
        PutBackStopped,
        BigSession
    };
    void Step();

    // ---- random values -------------------------------------------------------------------
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QString Call();
    QString DateTime();
    QString Band() { return kBands[Uniform(0, 5)]; }
    QString Mode() { return kModes[Uniform(0, 1)]; }

    ModelLog &Current() { return logs_[size_t(current_)]; }
    Table &Logbook() { return Current().tables["logbook"]; }
    qint64 SomeId();
    void Fail(const QString &what);

    // ---- the model -------------------------------------------------------------------------
    // The open log read through the logger's connection after a step: what the step did not say
    // it changes is as before, what it wrote is there as written; then the model takes it.
    void Committed(const Change &c);
    QString Column(const QString &table, const Row &row, const QString &column) const;

    // ---- the logger's writes ---------------------------------------------------------------
    DBModul::LogWriter Writer() { return DBModul::LogWriter(*DBModul::DBase, hub_, Current().contest); }
    void TypeQso();
    void EditQso();
    void DeleteQso();
    void NoteQso();
    void ImportFile();
    // What the import of a record stores in the log's contest, every column.
    std::map<QString, QString> ImportedRow(const std::map<QString, QString> &record);
    void ExportFile();

    // ---- logs ------------------------------------------------------------------------------
    void NewLog();
    void SwitchLog();
    void Open(int index);
    void QuitAndStart(const std::function<void()> &meanwhile = {});
    void QuitAll();
    void CheckLog(const ModelLog &log, const QString &file, const QString &what);
    void CheckOpenLog();

    // ---- outside the logger ----------------------------------------------------------------
    void OtherProcess();
    void StationWrites();
    // A write-ahead log of another file with a logbook of its own.
    QByteArray ForeignWal();
    void PutForeign(const QString &how);
    void ForeignBeforeStart();
    void ForeignWhileOpen();
    void CopyAlone();
    // Rollback journals: one that is not the log's own (another log's, the log's own beside a
    // backup put back over it), anything under that name that is no regular file, and a writer
    // (sqlite3) killed at one of the syncs of its commit.
    void ForeignJournalStep();
    void CutWriterStep();
    // A copy of the log used on a laptop while this PC's writer (the station) is killed inside a
    // commit on the log; the laptop's file copied back over the log, the journal beside it.
    void CopyBackStep();
    // The hot journal of another log that holds no copy of page 1 (sqlite3 with a small cache).
    void PageOneLessStep();
    // The previous release's station program writing the open log, cut off at a write or a sync.
    void EarlierWriterStep();
    // sqlite3 setting the log's user version inside a write, cut off at a write or a sync.
    void UserVersionStep();
    // A copy of the log file alone taken by another program between two page writes of a commit:
    // opened, its damage is told when it has any.
    void CopyBetweenWritesStep();
    // A random point of a writer's commit to cut it at: a write into the open log or a sync.
    testsupport::CutPoint SomeCutPoint(int mostWrites, int mostSyncs);
    // What the logger's next read leaves of a journal a writer cut off left beside the open log:
    // SQLite's own rollback of the two files, nothing told; or, told as undecided, the log as it
    // stands and the journal kept as it was. The model takes it.
    void JournalOutcome();
    // The station program on file with commands, to its end or killed at its nth sync; its
    // replies.
    std::optional<QStringList> StationRun(const QString &file, const QStringList &commands, int nth = 0);
    // A hot journal of another log of the same name: a whole-table update on it cut off.
    QString OtherLogsJournal();
    // The marks of every row as a full rescoring of the open log gives them (the station's
    // scoring context), compared with the log's.
    void CheckMarks();
    void OpenReaders();
    void Reopened();
    // Exactly `expected` notices of foreign journals since the last check, each true of the file
    // (the write-ahead log, or the rollback journal: `journal`; one whose bytes may not show whose
    // it is, told as another's or as undecided: `undecided`).
    void CheckTold(int expected, bool journal = false, bool undecided = false);
    // What the log layer told since the last look (and what a step left for the next look).
    QStringList TakeTold();

    // ---- the history (LogHistory.h): copies put back, big sessions, two writers ---------------
    // The logger's history keeper follows the log open now (as the window's does).
    void FollowLog();
    // The logger (or the station: station) left the row of id so at the step now.
    void LoggerLeft(qint64 id, bool deleted, const Row &before = {});
    // The rows of left that a file holding tables lost: left after step, no longer as left.
    std::vector<qint64> OracleLost(const std::map<qint64, Left> &left, int step, const Tables &tables) const;
    // A copy of the open log kept to be put back.
    void TakeBackupStep();
    // A copy put back over the open log with cp, rsync -I --inplace, rsync -I or mv; or while the
    // logger is stopped.
    void PutBackStep();
    void PutBackStoppedStep();
    // Past ten thousand QSOs in one session.
    void BigSessionStep();
    // What the logger said of a put-back: the count of the lost, only QSOs lost named, and each kept
    // as left in the copy beside the log (kept; nothing for a file renamed over the log).
    void CheckPutBackText(const QString &text, const std::vector<qint64> &lost, const QString &kept);
    // After a start on a copy put back (of the step, holding tables): what the logger said of it
    // (once, where it lost QSOs; nothing where it lost none) taken from what it told.
    void PutBackSaid(const std::vector<qint64> &lost, int step, const Tables &tables,
                     const QStringList &keptBefore);
    static QStringList KeptFiles(const QString &folder);
    // The station's QSOs a file of these tables lost since step: it may name them.
    void StationMayName(int step, const Tables &tables);

    std::mt19937 rng_;
    quint32 seed_;
    QString folder_, sqlite3_, station_, earlier_;
    std::function<QStringList()> told_;
    tarvik::LogEvents hub_;
    std::shared_ptr<DBModul::LogHistory> history_ = std::make_shared<DBModul::LogHistory>();
    int seq_ = 0;          // the number of the session's last change of a row
    bool bigDone_ = false; // a session past ten thousand QSOs ran
    QStringList pendingTold_;
    std::vector<ModelLog> logs_;
    int current_ = -1;
    QByteArray foreignWal_;
    QString foreignKind_; // how the last foreign journal was put beside the log
    ReadConnections readers_;
    bool readersWanted_ = false;
    int copies_ = 0;
    int others_ = 0;
    QStringList steps_;
    QString failure_;
};

} // namespace log_sessions
