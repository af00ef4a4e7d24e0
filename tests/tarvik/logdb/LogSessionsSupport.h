#pragma once
// What the random log sessions have beside the logger's writes: the main window's read
// connections on the open log, and the open log as another program sees it.

#include "tarvik/logdb/EntryQueries.h"

#include "framework/core/Database.h"
#include "framework/core/Thread.h"

#include <QProcess>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace log_sessions {

// The main window's read connections: the entry line's queries, prepared on the log's own
// connection and kept there, and a statistics job that reads the log on a connection of its own
// and keeps it open until it is stopped (as the window's statistics do while they run).
class ReadConnections {
public:
    ~ReadConnections() { Close(); }

    void Open(fw::Database &log, const QString &path, const QString &call) {
        Close();
        open_ = true;
        entry_.Use(&log);
        entry_.History(call);
        count_ = kNotYet;
        job_.DatabasePath = path;
        job_.ReadOnlyDatabase = true;
        job_.Body = [this](fw::Thread &th) {
            {
                fw::Statement st(th.DB(), QStringLiteral("SELECT count(*) FROM logbook"));
                count_ = st.IsValid() && st.Step() ? st.ColumnInt(0) : -1;
            } // done with: a statement left in the middle of its rows would keep the log locked

            while (th.Sleep(10)) {
            }
        };
        job_.Run();
        // Its read is done before the session goes on: a read of its own later on would meet
        // (and judge) a journal another program's cut write left at a moment no step chose.
        Counted();
    }
    // The job stopped, the entry line's queries let go.
    void Close() {
        job_.Kill();
        job_.Wait();
        entry_.Use(nullptr);
        open_ = false;
    }
    bool IsOpen() const { return open_; }
    // What the job counted once it read the log (-1: it could not read it).
    std::int64_t Counted() {
        for (int i = 0; i < 2000 && count_ == kNotYet; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return count_;
    }
    // The entry line's look-up of a call's QSOs on the log's connection; -1 when it failed.
    int History(fw::Database &log, const QString &call) {
        entry_.Use(&log);
        const auto rows = entry_.History(call);
        return rows ? int(rows->size()) : -1;
    }

private:
    static constexpr std::int64_t kNotYet = -2;
    DBModul::EntryQueries entry_;
    fw::Thread job_;
    std::atomic<std::int64_t> count_{kNotYet};
    bool open_ = false;
};

// The open log as the sqlite3 program sees it: its check and every column of its rows by id (NULL
// as "<null>"), or what went wrong.
struct OtherView {
    QString check, error;
    std::map<qint64, QStringList> rows;
};
inline OtherView SeenBySqlite3(const QString &sqlite3, const QString &path) {
    OtherView v;
    QProcess p;
    p.start(sqlite3, {"-batch", "-bail", "-separator", QString(QChar(0x1f)), "-nullvalue", "<null>", "-cmd",
                      ".timeout 10000", path, "PRAGMA integrity_check; SELECT rowid, * FROM logbook;"});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        v.error = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return v;
    }
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        v.check = lines.takeFirst();
    for (const QString &line : lines) {
        QStringList cells = line.split(QChar(0x1f));
        v.rows[cells.takeFirst().toLongLong()] = cells;
    }
    return v;
}

} // namespace log_sessions
