/*
 * Holds pure text functions without shared state, so they can be called in any order. Version
 * checks split texts into numbers and compare them with the program's own release. List names pass
 * one rule before they become SQL identifiers, and the editor helpers build on one line splitter.
 */
#include "ruleforge/core/RuleText.h"

#include <QRegularExpression>

namespace ruleforge {

namespace RuleText {

QString VersionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionBugFix);
}

static QVector<long long> VersionNumbers(const QString &text) {
    QVector<long long> out;
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    for (const QString &p : parts) {
        // leading digits of each part; anything else counts as 0
        long long v = 0;
        int i = 0;
        // The bound is tested before each step, so v stays below 10,000,000,000 and cannot
        // overflow; later digits are ignored.
        while (i < p.size() && p.at(i).isDigit() && v < 1000000000LL) {
            v = v * 10 + p.at(i).digitValue();
            ++i;
        }
        out.append(v);
    }
    return out;
}

int CompareVersions(const QString &a, const QString &b) {
    const auto va = VersionNumbers(a);
    const auto vb = VersionNumbers(b);
    const int n = std::max(va.size(), vb.size());
    for (int i = 0; i < n; ++i) {
        // The shorter version is padded with zeros, so "2.1" equals "2.1.0".
        const long long x = i < va.size() ? va[i] : 0;
        const long long y = i < vb.size() ? vb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsOlderVersion(const QString &fileVersion) {
    if (fileVersion.trimmed().isEmpty())
        return true;
    return CompareVersions(fileVersion, VersionText()) < 0;
}

bool IsValidListName(const QString &name) {
    if (name.isEmpty())
        return false;
    for (QChar c : name) {
        // Tests ASCII ranges because QChar::isLetter would also accept letters such as "ä".
        const ushort u = c.unicode();
        const bool ok =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!ok)
            return false;
    }
    if (name.compare(QLatin1String("prefs"), Qt::CaseInsensitive) == 0)
        return false;
    // SQLite reserves this prefix for its internal tables, and its table names ignore case.
    if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    return true;
}

std::optional<QString> ListTableIdentifier(const QString &name) {
    if (!IsValidListName(name))
        return std::nullopt;
    // The name needs no escaping, since the rule has already excluded quote characters.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString InvalidListNameMessage(const QString &name) {
    return QStringLiteral("\"%1\" is not a valid name for a multiplier list. Use only the letters A to Z, "
                          "the digits 0 to 9 and the underscore.")
        .arg(name);
}

QStringList SplitLines(const QString &text) {
    QString t = text;
    // CRLF must go first, or the next replacement would turn one line end into two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar(0x2029), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

QVector<Entry> ParseEntryLines(const QString &text) {
    QVector<Entry> out;
    for (const QString &line : SplitLines(text)) {
        // "DL, Germany,x" gives DL and Germany; further fields are dropped.
        const QStringList f = line.split(QLatin1Char(','));
        const QString s = f.value(0).trimmed();
        if (s.isEmpty())
            continue;
        out.append(Entry{s, f.size() > 1 ? f.at(1).trimmed() : QString()});
    }
    return out;
}

QString FormatEntryLines(const QVector<Entry> &entries) {
    QString out;
    for (const Entry &e : entries)
        out += e.shortname + QLatin1Char(',') + e.longname + QLatin1Char('\n');
    return out;
}

QString SwapEntryLines(const QString &text) {
    QString out;
    for (const QString &line : SplitLines(text)) {
        if (line.size() <= 2)
            continue;
        const QStringList f = line.split(QLatin1Char(','));
        // "DL,Germany" becomes "Germany,DL"; value(1) is empty when the line has no comma.
        out += f.value(1).trimmed() + QLatin1Char(',') + f.value(0).trimmed() + QLatin1Char('\n');
    }
    return out;
}

QStringList CategoryLines(const QString &text) {
    const QString t = text.trimmed();
    // Splitting an empty text would return one empty line, not none.
    if (t.isEmpty())
        return {};
    return SplitLines(t);
}

} // namespace RuleText

} // namespace ruleforge
