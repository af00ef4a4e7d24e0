// Forms of portable calls: operating marks after the call, and calls with more than one "/".

#include "common/country/DXCC.h"

namespace DXCC {

namespace {

bool IsNumber(const QString &s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool IsOperatingMark(const QString &part) {
    static const char *const kMarks[] = {"P", "M", "MM", "AM", "QRP", "QRPP", "A", "B", "LH"};
    for (const char *m : kMarks)
        if (part.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString WithOneSlash(const QString &call) {
    if (call.count(QLatin1Char('/')) < 2)
        return call;
    const QStringList all = call.split(QLatin1Char('/'));
    QStringList parts;
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!all[i].isEmpty() && (i == 0 || !IsOperatingMark(all[i])))
            parts << all[i];
    if (parts.size() <= 2)
        return parts.join(QLatin1Char('/'));
    // The home call is the longest part; a designator goes before it, else the first number
    // after it stays as the area.
    qsizetype home = 0;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() > parts[home].size())
            home = i;
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (i != home && !IsNumber(parts[i]))
            return parts[i] + QLatin1Char('/') + parts[home];
    for (qsizetype i = home + 1; i < parts.size(); ++i)
        if (IsNumber(parts[i]))
            return parts[home] + QLatin1Char('/') + parts[i];
    return parts[home];
}

QString WithoutLastMark(const QString &call) {
    const qsizetype slash = call.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0 || !IsOperatingMark(call.mid(slash + 1)))
        return QString();
    return call.left(slash);
}

} // namespace DXCC
