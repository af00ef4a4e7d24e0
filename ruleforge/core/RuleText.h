// Text helpers of the contest-definition maker that need no window:
// list-name rule, version numbers, the entry lines of the multiplier-list
// editor and the category lines of the Cabrillo tab.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace ruleforge {

namespace RuleText {

// Release of this program, written as App-Version.
inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionBugFix = 0;

// "2.1.0"
QString VersionText();

// Compares two version texts number by number ("10.0.0" > "2.1.0").
// Missing or non-numeric parts count as 0. Result <0, 0 or >0.
int CompareVersions(const QString &a, const QString &b);

// True when a definition with file version `fileVersion` was written by an
// older program than this one (or carries no version at all).
bool IsOlderVersion(const QString &fileVersion);

// A multiplier-list name may become a table name only when it is not empty,
// holds only A-Z, a-z, 0-9 and "_", and is not the program's own table.
bool IsValidListName(const QString &name);

// The one place that turns a list name into an SQL table identifier:
// the quoted name, or nothing when the name fails IsValidListName.
std::optional<QString> ListTableIdentifier(const QString &name);

// Message shown for a name that fails the rule.
QString InvalidListNameMessage(const QString &name);

struct Entry {
    QString shortname;
    QString longname;
    bool operator==(const Entry &) const = default;
};

// Lines of a text area, split at any line end.
QStringList SplitLines(const QString &text);

// "<--- OVRD" / "<--- Add": one entry per line with a non-empty short form.
QVector<Entry> ParseEntryLines(const QString &text);

// "--->": short "," long and a line end per entry, texts unchanged.
QString FormatEntryLines(const QVector<Entry> &entries);

// "<-->": swap short and long form of every line longer than 2 characters.
QString SwapEntryLines(const QString &text);

// Lines that one "Add" of the Category list appends (trimmed text split at
// line ends; a text of blanks only gives no line).
QStringList CategoryLines(const QString &text);

} // namespace RuleText

} // namespace ruleforge
