#include "tarvik/contest/SentExchange.h"

#include "tarvik/contest/Plugin.h"
#include "tarvik/contest/QsoGate.h"

#include <QStringList>

namespace tarvik {

namespace {

// The serial a given exchange begins with, as "#000"; empty when it begins with none.
QString SerialOf(const QString &given) {
    const QString first = given.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    return AllDigits(first) && first.size() <= 9 ? Plugin::FormatSerial(first.toLongLong()) : QString();
}

QString Joined(const QString &a, const QString &b) {
    return (a + QLatin1Char(' ') + b).trimmed();
}

} // namespace

QString SentExchange(const ContestType &contest, const OwnExchange &own, const QString &givenText) {
    const QString given = givenText.simplified();
    const bool twoWords = given.contains(QLatin1Char(' '));
    if (!contest.exchange)
        return QString();
    if (contest.rules == ContestRules::WWDX)
        return given.isEmpty() ? QString::number(own.myCQ) : given;
    if (contest.rules == ContestRules::Definition) {
        switch (own.txNumberType) {
        case 0:
            return SerialOf(given).isEmpty() ? given : SerialOf(given);
        case 2:
            return twoWords || (!given.isEmpty() && SerialOf(given).isEmpty())
                       ? given
                       : Joined(SerialOf(given), own.myNum);
        default:
            return given.isEmpty() ? own.myNum : given;
        }
    }
    if (contest.locator) // the serial and the own locator
        return twoWords || (!given.isEmpty() && SerialOf(given).isEmpty())
                   ? given
                   : Joined(SerialOf(given), own.myLocator);
    if (contest.SentSerial(own.dl, own.autoInc))
        return SerialOf(given).isEmpty() ? given : SerialOf(given);
    return given.isEmpty() ? own.myNum : given;
}

} // namespace tarvik
