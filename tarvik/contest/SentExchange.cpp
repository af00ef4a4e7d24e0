#include "tarvik/contest/SentExchange.h"

#include "tarvik/contest/ContestDescription.h"

#include <QStringList>

namespace tarvik {

namespace {

QString Joined(const QString &a, const QString &b) {
    return (a + QLatin1Char(' ') + b).trimmed();
}

} // namespace

QString OwnZoneSent(const OwnExchange &own) {
    const QString state = own.myNum.simplified().section(QLatin1Char(' '), 1);
    return state.isEmpty() ? QString::number(own.myCQ) : QString::number(own.myCQ) + QLatin1Char(' ') + state;
}

QString SentExchange(const ContestContext &ctx, const DefinitionRules *definition, const OwnExchange &own,
                     const QString &givenText) {
    const QString given = givenText.simplified();
    const QString first = given.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // A serial alone, to which the own part is added.
    const bool serialAlone = !given.contains(QLatin1Char(' ')) && AllDigits(first);
    switch (SentFormOf(DescriptionOf(ctx, definition), ctx, own.autoInc)) {
    case SentForm::None:
        return QString();
    case SentForm::Zone:
        // The own zone, with the own state or province after it where one is sent (myNum).
        return given.isEmpty() ? OwnZoneSent(own) : given;
    case SentForm::Text:
        return given.isEmpty() ? own.myNum : given;
    case SentForm::Serial:
        return given;
    case SentForm::SerialAndText:
        return given.isEmpty() || serialAlone ? Joined(given, own.myNum) : given;
    case SentForm::SerialAndLocator:
        return given.isEmpty() || serialAlone ? Joined(given, own.myLocator) : given;
    }
    return given;
}

} // namespace tarvik
