#include "tarvik/entry/EntryTexts.h"

#include "tarvik/core/MainState.h"

#include <QRegularExpression>

namespace tarvik::entry {

QString NeededCountry(const QString &value) {
    return "*** " + value + " needed country  ***";
}

QString NeededZone(const QString &value) {
    return "*** " + value + " needed zone  ***";
}

QString NeededMulti(const QString &value) {
    return "*** " + value + " needed multi  ***";
}

QString NeededMultiPrev(const QString &value) {
    return "*** " + value + " needed Multi  ***";
}

QString NeededCall(const QString &call) {
    return "*** " + call + " needed call  ***";
}

QString DupeText(const QString &call) {
    return "*** " + call + " double ***";
}

QString UnitText(int distancesIn) {
    switch (distancesIn) {
    case 0:
        return QStringLiteral("km  ");
    case 1:
        return QStringLiteral("miles  ");
    case 2:
        return QStringLiteral("nm  ");
    default:
        return QString();
    }
}

namespace {

// Length of the leading number of text (0 when there is none).
int NumberLength(const QString &text) {
    int i = 0;
    const int n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    const int digits = i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    if (i == digits)
        return 0;
    if (i + 1 < n && text[i] == '.' && text[i + 1].isDigit() && text[i + 1].unicode() < 128) {
        i += 2;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
    }
    return i;
}

} // namespace

double LeadingNumber(const QString &text) {
    const int len = NumberLength(text);
    return len == 0 ? 0.0 : text.left(len).toDouble();
}

bool IsPlainNumber(const QString &text) {
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]*[1-9])?$"));
    return plain.match(text).hasMatch() && text != QLatin1String("-0");
}

bool IsCheckedText(const QString &text) {
    return text.size() >= 2 && LeadingNumber(text) < 10;
}

QString WithoutPortable(const QString &call, bool stripSlash) {
    QString s = call;
    if (s.endsWith(QLatin1String("/P"), Qt::CaseInsensitive))
        s.chop(2);
    if (stripSlash && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QDateTime UtcNow(const MainState &state, const QDateTime &localNow) {
    if (state.times.AutoUTC) {
        const QDateTime utc = localNow.toUTC();
        return QDateTime(utc.date(), utc.time(), Qt::UTC);
    }
    return QDateTime(localNow.date(), localNow.time(), Qt::UTC).addSecs(-60LL * state.times.utcOffset);
}

QString SqlDateTime(const QDateTime &t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace tarvik::entry
