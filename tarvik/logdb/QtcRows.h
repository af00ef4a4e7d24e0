#pragma once
// The QTC rows of a WAEDC log (`qtc`) and the QTC marks of its `logbook`: the count for one
// station, the next series number, the QSOs not yet reported, storing a whole series, the
// list of stored rows, and correcting or deleting one row. Values always travel bound; a
// failure gives nothing (or false) and the database's text in *error.

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace DBModul {

// One stored QTC line (every column but id).
struct QtcRow {
    QString datetime, callsign, band, mode, qtcnumber, time, dxcall, num;
    std::int64_t points = 0;
    QString trx; // "RX" or "TX"
};

// A logged QSO not yet reported in a QTC.
struct QtcCandidate {
    std::int64_t id = 0;
    QString datetime, callsign, numrx;
};

// Makes the indexes the QTC queries use (the QSOs not yet reported in time order, the
// rows of a station); an extra index never changes the log's meaning.
bool EnsureQtcIndexes(fw::Database &db, QString *error = nullptr);
// The statements that make them (the log's guard knows them by their SQL).
QStringList QtcIndexStatements();

// QTC rows exchanged with the station (both directions), its call compared as typed and in
// upper case.
std::optional<int> QtcCountFor(fw::Database &db, const QString &station, QString *error = nullptr);

// The highest series number this station sent (the leading number of the qtcnumber of its
// "TX" rows); 0 when it has sent none.
std::optional<int> LastSentSeries(fw::Database &db, QString *error = nullptr);

// At most limit QSOs whose `qtc` is empty or NULL, that count points (a dupe, or a QSO of two
// stations outside Europe in CW or SSB, counts none and is no QSO to report) and whose call is
// not the station's, the oldest first (datetime, then id).
std::optional<std::vector<QtcCandidate>> QtcCandidates(fw::Database &db, const QString &station, int limit,
                                                       QString *error = nullptr);

// Stores a series in one transaction: every row into `qtc` and, for each id in marks, the
// series text into that QSO's `logbook`.`qtc`. Either all of it is stored or nothing.
// Returns the ids of the logbook rows marked (those that exist).
std::optional<std::vector<std::int64_t>> StoreQtcSeries(fw::Database &db, const std::vector<QtcRow> &rows,
                                                        const std::vector<std::int64_t> &marks,
                                                        const QString &series, QString *error = nullptr);

// The list of the QTC list window: every column of the rows of one direction ("" for all,
// "RX" or "TX"), ordered by datetime or by callsign (then id), each value as text.
enum class QtcOrder { Time, Station };
std::optional<std::vector<QStringList>> QtcListRows(fw::Database &db, const QString &trx, QtcOrder order,
                                                    QString *error = nullptr);

// Rewrites datetime .. points of the row of id (id and trx stay). false when the row is
// gone or the write failed.
bool UpdateQtcRow(fw::Database &db, std::int64_t id, const QtcRow &row, QString *error = nullptr);
// Deletes the row of id. false when there is none or the write failed.
bool DeleteQtcRow(fw::Database &db, std::int64_t id, QString *error = nullptr);

} // namespace DBModul
