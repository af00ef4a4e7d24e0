/*
 * Pads or cuts texts by QString length; a width or count out of range gives an empty or unchanged
 * text.
 */
#include "common/country/Stringfunktionen.h"

namespace Stringfunktionen {

QString FillRight(const QString &s, qint32 n) {
    if (n <= 0)
        return QString();
    if (s.size() < n)
        return s + QString(n - s.size(), QLatin1Char(' '));
    return s.left(n);
}

QString FillLeft(const QString &s, qint32 n) {
    if (n <= 0)
        return QString();
    if (s.size() < n)
        return QString(n - s.size(), QLatin1Char(' ')) + s;
    return s.right(n);
}

QString FillMid(const QString &s, qint32 n) {
    if (s.size() >= n)
        return s;
    QString r = s;
    while (r.size() <= n - 2)
        r = QLatin1Char(' ') + r + QLatin1Char(' ');
    // The loop adds spaces in pairs, so an odd remainder goes to the left: "ab" at width 5 becomes
    // " ab " and then "  ab ".
    if ((r.size() % 2) != (n % 2))
        r.prepend(QLatin1Char(' '));
    return r;
}

QString UnLeft(const QString &s, qint32 n) {
    if (n < 0)
        n = 0;
    if (n < s.size())
        return s.right(s.size() - n);
    return QString();
}

QString UnRight(const QString &s, qint32 n) {
    if (n < 0)
        n = 0;
    if (n < s.size())
        return s.left(s.size() - n);
    return QString();
}

QString LogTime(const QString &dateTime) {
    // The separators at 13 and 16 are skipped; a text that ends early gives fewer characters or
    // none.
    return dateTime.mid(11, 2) + dateTime.mid(14, 2);
}

} // namespace Stringfunktionen
