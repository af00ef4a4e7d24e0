#pragma once
// The queries that set the logger up for an open log and refresh its views: the log's
// prefs rows, the last QSO of this station, the QSO counter, the recent-QSO list, the next
// sent serial and the log-kind marker of a file. Values travel as bound parameters.

#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/NewLogRows.h"

#include "framework/core/Database.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace SetupQueries {

// The log-kind marker: prefs row "AppName" with this value (letter case ignored).
inline const QString kLogMarker = QStringLiteral("Tarvik2011");

// Every prefs row of the log, entry -> value (the first row of an entry wins). Empty when
// the table cannot be read.
std::map<QString, QString> PrefsRows(fw::Database &db);

// Sets each row's entry to its value, adding the rows the log lacks, in one transaction.
// false, with the database's text in *error, when the database refused: then none is stored.
bool StorePrefsRows(fw::Database &db, const QList<DBModul::PrefsRow> &rows, QString *error = nullptr);

// band and mode of this station's last QSO (largest id with trcvr = station); nothing when
// there is none.
struct BandMode {
    QString band;
    QString mode;
};
std::optional<BandMode> LastQsoBandMode(fw::Database &db, const QString &station);
// Call and receive frequency (kHz as stored) of the log's newest QSO by date-time, whoever
// logged it; nothing for an empty log or when it cannot be read.
struct CallQrg {
    QString call;
    QString qrgrx;
};
std::optional<CallQrg> NewestQso(fw::Database &db);

// QSOs of all stations, or of one station.
std::int64_t QsoCount(fw::Database &db, const std::optional<QString> &station);

// One more than the highest sent serial (numtx read as a number), on one band or in the
// whole log; 1 for an empty log and for a log without sent serials. read, where given, says
// whether the log could be read (not locked, not gone).
int NextTxSerial(fw::Database &db, const std::optional<QString> &band = std::nullopt, bool *read = nullptr);

// The rows stored without a country (empty or NULL `dxcc`), in id order; nothing when they
// cannot be read (*error then holds the database's text, when given).
std::optional<std::vector<DBModul::LogRow>> RowsWithoutCountry(fw::Database &db, QString *error = nullptr);
// A piece of them: at most `most` with ids above afterId (served by the key).
std::optional<std::vector<DBModul::LogRow>> RowsWithoutCountry(fw::Database &db, std::int64_t afterId,
                                                               int most, QString *error = nullptr);

// What the marker check of a chosen file found.
enum class LogKind {
    NoDatabase, // the file can't be opened as a database
    WrongFile,  // no prefs table, or no "AppName" row in it
    OtherLog,   // a prefs "AppName" row of another value
    TarvikLog,
};
// Opens the file on a connection of its own, reads the marker and closes it again.
LogKind CheckLogFile(const QString &path);

} // namespace SetupQueries
