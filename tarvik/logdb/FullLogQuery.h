#pragma once
// The full-log window's choice of QSOs as a value: the rows of one operator, station, band,
// continent, mode, hour of day, date or country (any of them together), in one of the
// window's sort orders. The log layer turns the value into one statement whose values are
// all bound; the window and the exports pass the value around, never SQL text.

#include "tarvik/logdb/EntryQueries.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace DBModul {

struct LogFilter {
    // The orders of the window's sort popup (ascending; rows of equal value by id).
    enum class Sort { DateTime, Time, Call, Band, Mode, Dxcc, Zone, Continent, Station, Op, M1, M2, Points };

    // An unset condition lets every row pass; a set one compares the column's text with the
    // value. An empty operator or station selects the rows without one (empty or NULL), an
    // empty dxcc the rows whose country was not resolved (empty or NULL). The hour is the
    // two digits of the time ("05"), the date "YYYY-MM-DD".
    std::optional<QString> op, station, band, continent, mode, hour, date, dxcc;
    Sort sort = Sort::DateTime;

    bool operator==(const LogFilter &) const = default;
};

// The window's nine popups as the operator left them: the selected texts of the operator
// and station popups ("All", "Nil", a value; empty when none is selected), the selected
// index (0 is "All") and text of the others, and the sort popup's index and text.
struct FilterChoice {
    QString op, station;
    int band = 0, continent = 0, mode = 0, hour = 0, date = 0, dxcc = 0;
    QString bandText, continentText, modeText, hourText, dateText, dxccText;
    int sort = 0;
    QString sortText;
};
// "All" sets no condition, "Nil" (or no selection) asks for no operator or station, the
// date item counts by its first ten characters, "??" is the unresolved country; the sort
// item "Points" sorts by points whatever its place. Letter case of these words is ignored.
LogFilter FilterOf(const FilterChoice &c);

// Every column of the chosen QSOs, in table order, in the chosen order (with its pieces).
BoundQuery FilteredQsos(const LogFilter &f);
// The chosen QSOs with the select list columns, to read in pieces (PieceRead.h) and put in
// the chosen order: columns first, then the sort value and the id.
PieceQuery FilteredPieces(const LogFilter &f, const QString &columns);
// The id and the sort value of each chosen QSO, in the chosen order.
BoundQuery FilteredKeys(const LogFilter &f);
// The sort value of the QSO of id when the filter chooses it; no row when it does not.
BoundQuery FilteredKeyOf(const LogFilter &f, std::int64_t id);
// Every column of the QSOs of these ids (any order).
BoundQuery QsosById(const std::vector<std::int64_t> &ids);

// Adds the indexes the window's filters and their items are read by (time, station,
// operator, country) where the log lacks them. A log that cannot be written is read without
// them. True when they all exist.
bool EnsureFullLogIndexes(fw::Database &db);

// What the window's operator, station, date and country filters offer: the distinct
// non-empty operators and stations, the dates ("YYYY-MM-DD") and the country keys ("" for
// an unresolved country, once), each sorted.
struct FilterValues {
    QStringList operators, stations, dates, dxccs;
};
// Read through the indexes where they exist (a few look-ups per value), else by scanning
// the log. Nothing, with the database's text in *error, when the log cannot be read.
std::optional<FilterValues> ReadFilterValues(fw::Database &db, QString *error = nullptr);

} // namespace DBModul
