#pragma once
// The import's writes on a log: QSO rows stored in batches (one transaction each), the test
// for a QSO the log holds already, taking stored rows back out (a cancelled import), and for
// the QTC series of another log the copy and the recount of the QTC points. Another log of
// the program is recognised and its contest read here too.

#include "tarvik/logdb/LogRow.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace DBModul {

class ImportWriter {
public:
    ImportWriter();
    ~ImportWriter();
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    // Prepares the statements for the log's `logbook` layout; without points the rows leave
    // `points` empty (a contest that counts none). false with LastError().
    bool Open(fw::Database &db, bool points = true);
    // A transaction for the next batch. Once the log rolled it back by itself (a full disk), its
    // further inserts and its commit fail with why.
    bool Begin();
    bool Commit();
    void Rollback();
    // Whether a stored mode is the mode of the row (the row's mode as the import stores it).
    using SameMode = std::function<bool(const QString &storedMode)>;
    // Whether the log holds a QSO of the call (stored upper case) at that time on the band
    // (without regard to case) in the mode: sameMode decides, without it the modes compare
    // without regard to case. Nothing on a read error.
    std::optional<bool> Holds(const LogRow &row, const SameMode &sameMode = {});
    // Inserts the row's columns that the layout has; the id is SQLite's next one, or past the
    // greatest id there is a free one as every writer of the log takes it (IdPastTheTop). The new
    // id, nothing on failure.
    std::optional<std::int64_t> Insert(const LogRow &row);
    // Deletes the rows of these ids in one transaction.
    bool Remove(const std::vector<std::int64_t> &ids);
    QString LastError() const { return error_; }

private:
    bool Fail(const fw::Statement &st);
    bool Fail(const fw::Database &db);
    struct Prepared;
    fw::Database *db_ = nullptr;
    std::unique_ptr<Prepared> insert_, holds_;
    std::vector<int> members_;  // LogColumnIndex of each bound column
    std::vector<bool> integer_; // the column holds integers
    int idParam_ = 0;           // the insert's parameter of `id` (0: the table has none)
    bool atTop_ = false;        // SQLite has given the greatest id there is: each row takes a free one
    QString lost_;              // why the batch was rolled back by the log itself (empty: it was not)
    bool stampDue_ = false;     // the batch has no commit stamp yet
    QString error_;
};

// A log database of this program: its prefs row AppName is "Tarvik2011" (letter case ignored).
bool IsProgramLog(fw::Database &db);
// Its ContestNumber; 0 when the row is missing.
int LogContestNumber(fw::Database &db);

// One QTC line of the `qtc` table, every column but id and points.
struct QtcLine {
    QString datetime, callsign, band, mode, qtcnumber, time, dxcall, num, trx;
};
// Every QTC line of a log in time order; nothing on a read error.
std::optional<std::vector<QtcLine>> ReadQtcLines(fw::Database &db, QString *error = nullptr);
// Stores the lines the log does not hold already (the same values in every column), in one
// transaction; the number stored, nothing on failure (then none is stored).
std::optional<int> AddQtcLines(fw::Database &db, const std::vector<QtcLine> &lines, QString *error = nullptr);
// The QTC points of every line: per station in time order, the first ten lines that report
// neither own call nor the station itself score 1, every other line 0. One transaction.
bool RecountQtcPoints(fw::Database &db, const QString &ownCall, QString *error = nullptr);

} // namespace DBModul
