// WAE.rsd: the WAE country list. These five statements make a new file; the
// file's schema records hold their text exactly (the logger reads the tables
// by column name, this editor by column position).
#pragma once

namespace zonelist {

namespace WaeSchema {

inline constexpr const char *kFileName = "WAE.rsd";

inline constexpr const char *kStatements[] = {
    "create table dxcc (dxcc varchar,   cntry  varchar, zone integer, itu integer, cnt varchar, adif "
    "integer, "
    "locator varchar)",
    "create table  prefix (prefix varchar, dxcc varchar, fromdate  date, todate date)",
    "create table  fullcalls (prefix varchar, dxcc varchar, fromdate  date, todate date)",
    "Create Index prefixidx  on  prefix(prefix)",
    "Create Index dxccidx on dxcc(dxcc)",
};
// Statements 1 to 3 are committed, then 4 and 5.
inline constexpr int kTableStatements = 3;

} // namespace WaeSchema

} // namespace zonelist
