#include "tarvik/contest/WPXPrefix.h"

#include "common/country/DXCC.h"

namespace tarvik {

namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString MakePrefix(const QString &callIn) {
    // Calls with more "/" parts first lose their marks and extra parts (HB9BE/P/P).
    const QString call = DXCC::WithOneSlash(callIn);
    QString text = call;
    QString areaDigit;

    const qsizetype slash = call.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        const QString before = call.left(slash);
        const QString after = call.mid(slash + 1);
        QString chosen;
        if (DXCC::IsOperatingMark(after)) {
            chosen = before;
        } else if (after.size() == 1 && IsDigit(after.at(0))) {
            chosen = before;
            areaDigit = after;
        }
        if (after.isEmpty())
            chosen = before;
        if (chosen.isEmpty())
            chosen = after.size() < before.size() ? after : before;
        text = chosen;
    }

    const qsizetype length = text.size();
    if (length == 1)
        return text + QLatin1Char('0');
    if (length == 2)
        return IsDigit(text.at(1)) ? text : text + QLatin1Char('0');

    qsizetype digit = -1;
    for (qsizetype i = 1; i < length; ++i) {
        if (IsDigit(text.at(i))) {
            digit = i;
            break;
        }
    }
    if (digit < 0)
        return text.left(2) + QLatin1Char('0');
    if (!areaDigit.isEmpty())
        return text.left(digit) + areaDigit;
    qsizetype end = digit + 1;
    while (end < length && IsDigit(text.at(end)))
        ++end;
    return text.left(end);
}

} // namespace tarvik
