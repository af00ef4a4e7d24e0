// Random operator sessions on logs: typed QSOs, edits, deletions, notes, ADIF imports on a
// worker's connection of their own, exports into the log's folder, new logs, switching logs
// and back, another process (the sqlite3 program) reading and writing the open log, another
// program removing the open log's journal (its -wal, or its -wal and -shm) before anything
// copied it into the log, the main window's read connections on the log (the entry line's
// queries, a statistics job), and quitting and starting again. QSOs are typed through the
// entry line's store (which opens the log anew when its journal was taken away); the other
// steps first do what the window's timer does within a second of a removal. While it is open
// the log is checked as the sqlite3 program and the logger see it, and after every close: it
// must be sound (integrity_check) and hold exactly the rows a small model says it must. The
// operator is told once of every journal taken away, and what is said must be true.
#pragma once

#include "tests/tarvik/logdb/LogSessionsSupport.h"

#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <random>
#include <vector>

namespace log_sessions {

struct ModelRow {
    QString datetime, callsign, band, mode, note;
    bool operator==(const ModelRow &o) const = default;
    QString Text() const { return datetime + " " + callsign + " " + band + " " + mode + " [" + note + "]"; }
};

struct ModelLog {
    QString path;
    int contest = 0;
    std::map<qint64, ModelRow> rows;
    // What the log file itself holds (the rest is in its write-ahead log), while it is known.
    std::map<qint64, ModelRow> inFile;
    bool inFileKnown = true;
};

inline int EnvInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

inline bool ForeignDescriptorStep() {
    return EnvInt("TARVIK_LOG_FOREIGN_FD", 1) != 0;
}

const char *const kBands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
const char *const kModes[] = {"CW", "SSB"};
const int kContests[] = {0, 6};
const QString kMyCall = QStringLiteral("DL1TST");

// One seed's session. Run() gives an empty text when every check held, else what failed.
class Session {
public:
    // messages: what the log layer showed the operator since the last call.
    Session(quint32 seed, const QString &folder, const QString &sqlite3, bool foreignFd,
            std::function<QStringList()> messages)
        : rng_(seed), folder_(folder), sqlite3_(sqlite3), foreignFd_(foreignFd),
          messages_(std::move(messages)) {}

    QString Run(int steps);
    const QStringList &Steps() const { return steps_; }

private:
    enum Op {
        Type,
        Edit,
        Delete,
        Note,
        Import,
        ImportOwnExport,
        Export,
        Checkpoint,
        New,
        Switch,
        Other,
        Foreign,
        Quit,
        Remove,
        Readers,
        CheckOpen
    };

    void Step();

    // ---- random values -------------------------------------------------------------------
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QString Call();
    QString DateTime();
    QString Band() { return kBands[Uniform(0, 5)]; }
    QString Mode() { return kModes[Uniform(0, 1)]; }
    ModelRow NewRow() { return {DateTime(), Call(), Band(), Mode(), {}}; }

    ModelLog &Current() { return logs_[size_t(current_)]; }
    // A row of the open log's model; 0 when it has none.
    qint64 SomeId() {
        auto &rows = Current().rows;
        if (rows.empty())
            return 0;
        auto it = rows.begin();
        std::advance(it, Uniform(0, int(rows.size()) - 1));
        return it->first;
    }

    void Fail(const QString &what);

    // ---- the logger's writes ---------------------------------------------------------------
    DBModul::LogWriter Writer() { return DBModul::LogWriter(*DBModul::DBase, hub_, Current().contest); }

    // A write the log refused: only a log whose locks were dropped may refuse (its journal
    // may have been taken away); the logger then closes and reopens it.
    void Refused(const QString &error);
    void TypeQso();

    // Missing on a log whose view may be stale is a refusal; on a sound log a fault.
    bool Written(const DBModul::UpdateResult &u, qint64 id);
    void EditQso();
    void DeleteQso();
    void NoteQso();
    void CheckpointNow();

    // ---- import and export -------------------------------------------------------------------
    // What the import adds: the records the log does not hold (call, time, band and mode).
    static bool Holds(const std::map<qint64, ModelRow> &rows, const ModelRow &r);

    // An ADIF file of a few new QSOs and some the log holds already, or the log's own export,
    // imported on a connection of its own as the import window's worker does.
    void ImportFile(bool ownExport);

    // An export of the open log written into its folder; the ADIF one holds every QSO.
    void ExportFile();

    // ---- logs ------------------------------------------------------------------------------
    // Log > New: a new log beside the others becomes the open log.
    void NewLog();

    // Log > Open of another log (and later back).
    void SwitchLog();

    // Opens logs_[index] as the open log, closing (and checking) the one before.
    void Open(int index);
    void ReopenCurrent();

    // Quit and start again: every log closed and checked, the last one opened at start.
    void QuitAndStart();
    void QuitAll();

    // A closed log: sound, and holding the rows of the model.
    void CheckLog(const ModelLog &log);

    // ---- outside the logger ------------------------------------------------------------------
    // The sqlite3 program on the open log: a quick check, a count, or a QSO of its own.
    void OtherProcess();

    // Something in the process opens and closes a descriptor of the open log or its journal
    // outside SQLite: the process's locks on that file are gone.
    // Left out, the step draws the same numbers, so that a seed runs the same sequence otherwise.
    void ForeignDescriptor();

    // ---- the journal taken away -----------------------------------------------------------
    // Another program removes the open log's journal before anything copied it into the log.
    void RemoveJournal();

    // Whether the log layer finds the open log's journal taken away; only where it was.
    bool JournalGone();

    // What the window's timer does: a journal taken away is noticed and the log opened anew.
    void WatchTick();

    // The log opened anew with what only its old journal held; true when it is open again.
    bool Recover();

    // A message of a journal taken away, shown to the operator by the window.
    void Told(const QString &text);

    // Closing or replacing the open log: a journal taken away is told by the log layer itself.
    void ClosingLog();
    void ClosedLog() { Reopened(); }

    // Every connection of the program to the log opened anew (or another log open): the
    // window's read connections start again on it and read it as it is.
    void Reopened();

    // Exactly the messages of journals taken away since the last step, each of them true.
    void CheckMessages();

    // ---- the window's read connections and the log while it is open -----------------------
    void OpenReaders();

    // The open log as the sqlite3 program and as the logger see it: sound, and the model's rows.
    void CheckOpenLog();

    std::mt19937 rng_;
    QString folder_, sqlite3_;
    bool foreignFd_;
    std::function<QStringList()> messages_;
    tarvik::LogEvents hub_;
    std::vector<ModelLog> logs_;
    int current_ = -1;
    bool dropped_ = false; // the open log's connection lost its locks
    bool removed_ = false; // another program took the open log's journal away
    ReadConnections readers_;
    bool readersWanted_ = false; // the window has them open, on whichever log is open
    int toldExpected_ = 0;       // messages of journals taken away the operator must have been shown
    QStringList told_;           // those shown by the store and the timer
    QStringList steps_;
    QString failure_;
};

} // namespace log_sessions
