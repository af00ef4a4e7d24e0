#pragma once
// Layout of the country database files DXCC.rsd and WAE.rsd (plain SQLite 3).
// Column order is part of the format: the country editors read tables by
// position, the logger by column name. Tables are created in the order of
// kDxccTables / kWaeTables, then the two indexes. No other index, no key.

namespace CountryDb {

// --- DXCC.rsd -------------------------------------------------------------
inline constexpr const char *kCreateDxcc =
    "CREATE TABLE dxcc (dxcc varchar, cntry varchar, zone integer, itu integer, "
    "cnt varchar, adif integer, locator varchar)";
inline constexpr const char *kCreatePrefix =
    "CREATE TABLE prefix (prefix varchar, dxcc varchar, fromdate date, todate date)";
inline constexpr const char *kCreateFullcalls =
    "CREATE TABLE fullcalls (prefix varchar, dxcc varchar, fromdate date, todate date, "
    "privat boolean)";
inline constexpr const char *kCreateArea =
    "CREATE TABLE area (dxcc varchar, area varchar, zone integer, itu integer, "
    "cnt varchar, locator varchar)";
// Rows of `area` whose label starts with kZoneCallMark ("=DL1ABC") or ends with
// kZonePrefixMark ("UA9X*") are no sub-areas: they give the CQ and ITU zones of one call, or
// of the calls that the prefix row of that text places, within their entity.
inline constexpr char kZoneCallMark = '=';
inline constexpr char kZonePrefixMark = '*';
// Only created when the editor's template list holds at least one entry.
inline constexpr const char *kCreateTemplate = "CREATE TABLE template (entry varchar)";

inline constexpr const char *kCreatePrefixIndex = "CREATE INDEX prefixidx ON prefix (prefix)";
inline constexpr const char *kCreateDxccIndex = "CREATE INDEX dxccidx ON dxcc (dxcc)";

// Tables of DXCC.rsd in creation order (template left out: it is optional).
inline constexpr const char *kDxccTables[] = {kCreateDxcc, kCreatePrefix, kCreateFullcalls, kCreateArea};

// --- WAE.rsd: same layout, three tables, fullcalls without `privat` --------
inline constexpr const char *kCreateWaeFullcalls =
    "CREATE TABLE fullcalls (prefix varchar, dxcc varchar, fromdate date, todate date)";
inline constexpr const char *kWaeTables[] = {kCreateDxcc, kCreatePrefix, kCreateWaeFullcalls};

// Both files end with these two indexes, created after the tables.
inline constexpr const char *kIndexes[] = {kCreatePrefixIndex, kCreateDxccIndex};

// Inserts with bound parameters, columns in table order.
inline constexpr const char *kInsertDxcc =
    "INSERT INTO dxcc (dxcc, cntry, zone, itu, cnt, adif, locator) VALUES (?, ?, ?, ?, ?, ?, ?)";
inline constexpr const char *kInsertPrefix =
    "INSERT INTO prefix (prefix, dxcc, fromdate, todate) VALUES (?, ?, ?, ?)";
inline constexpr const char *kInsertFullcalls =
    "INSERT INTO fullcalls (prefix, dxcc, fromdate, todate, privat) VALUES (?, ?, ?, ?, ?)";
inline constexpr const char *kInsertWaeFullcalls =
    "INSERT INTO fullcalls (prefix, dxcc, fromdate, todate) VALUES (?, ?, ?, ?)";
inline constexpr const char *kInsertArea =
    "INSERT INTO area (dxcc, area, zone, itu, cnt, locator) VALUES (?, ?, ?, ?, ?, ?)";
inline constexpr const char *kInsertTemplate = "INSERT INTO template (entry) VALUES (?)";

// The `privat` flag is stored as the integers 1 (private) and 0.
inline constexpr int kPrivatTrue = 1;
inline constexpr int kPrivatFalse = 0;

// Validity of rows made without explicit dates.
inline constexpr const char *kEditorNewFrom = "1978-01-01"; // editor's new rows
inline constexpr const char *kEditorNewTo = "2030-12-31";
inline constexpr const char *kAlwaysFrom = "1900-01-01"; // generated default files
inline constexpr const char *kAlwaysTo = "9999-12-31";

// File names, resolved in the user data folder.
inline constexpr const char *kDxccFileName = "DXCC.rsd";
inline constexpr const char *kWaeFileName = "WAE.rsd";

} // namespace CountryDb
