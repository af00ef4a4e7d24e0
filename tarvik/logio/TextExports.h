#pragma once
// The plain-text exports of a log: the fixed-width text file in the layout of the log's
// contest, the WAEDC QTC list, CSV, the QSL-program list and the log-search list. Each builds
// the whole file as text (lines ending in kExportLineEnd, the log-search list in LF), or fails
// with a message when the log cannot be read or lacks a column its layout needs.

#include "tarvik/logio/ExportJob.h"

#include "common/country/ContestTypes.h"

#include <QString>

namespace fw {
class Database;
}

namespace DBModul {
struct LogRow;
}

namespace tarvik::logio {

// One fixed-width line of the text file (no line end); contestIdx picks the layout.
QString TextLine(const DBModul::LogRow &row, int contestIdx);
// The text file: one line per QSO.
TextResult TextFileText(fw::Database &db, const ExportJob &job);
// The QTC list of a WAEDC log: every row of `qtc` in time order.
TextResult QtcTextFileText(fw::Database &db);
// CSV (RFC 4180): the column names, then every QSO with every column; a value holding a
// comma or a quote is quoted, its quotes doubled. Every value of these files stays within its
// line (OneLine).
BytesResult CsvText(fw::Database &db, const ExportJob &job);
QString CsvField(const QString &value);
// The QSL-program list: the own call, then a numbered line per QSO.
TextResult QslListText(fw::Database &db, const ExportJob &job);
// "DD-Mon-YYYY" of an SQL date-time text; empty when it cannot be read.
QString MakeQSLDate(const QString &dateTime);
// The log-search list: call, band number and mode letter per QSO, each line ending in LF.
TextResult LogSearchText(fw::Database &db, const ExportJob &job);

// The contest index for which a format is refused (QSL list, Cabrillo, log search).
inline bool RefusedForVhf(int contestIdx) {
    return ContestCaps(contestIdx).vhfBands;
}

} // namespace tarvik::logio
