#include "tarvik/logio/CabrilloForm.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"

#include <QRegularExpression>

namespace tarvik::logio {

namespace {

const char *const kTags[kLastCaptionRow + 1] = {"",
                                                "CALLSIGN:",
                                                "LOCATION:",
                                                "CATEGORY-OPERATOR:",
                                                "CATEGORY-BAND:",
                                                "CATEGORY-POWER:",
                                                "CATEGORY-MODE:",
                                                "CATEGORY-ASSISTED:",
                                                "CATEGORY-TRANSMITTER:",
                                                "CATEGORY-TIME:",
                                                "CATEGORY-STATION:",
                                                "CATEGORY-OVERLAY:",
                                                "CLAIMED-SCORE:",
                                                "CONTEST:",
                                                "CLUB:",
                                                "CREATED-BY:",
                                                "NAME:",
                                                "ADDRESS:",
                                                "ADDRESS:",
                                                "ADDRESS:",
                                                "OPERATORS:",
                                                "SOAPBOX:",
                                                "OFFTIME:",
                                                "OFFTIME:",
                                                "OFFTIME:",
                                                "Begin     YYYY-MM-DD HHMM     End",
                                                "CATEGORY (Ver.2)"};

const char *const kOperator[] = {"", "SINGLE-OP", "MULTI-OP", "CHECKLOG"};
const char *const kBand[] = {"", "ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
const char *const kPower[] = {"", "HIGH", "LOW", "QRP"};
const char *const kMode[] = {"", "SSB", "CW", "RTTY", "MIXED"};
const char *const kAssisted[] = {"", "ASSISTED", "NON-ASSISTED"};
const char *const kTransmitter[] = {"", "ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"};
const char *const kTime[] = {"", "6-HOURS", "12-HOURS", "24-HOURS"};
const char *const kStation[] = {"", "FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL"};
const char *const kOverlay[] = {"", "ROOKIE", "TB-WIRES", "NOVICE-TECH", "OVER-50"};

template <size_t N> QStringList List(const char *const (&items)[N]) {
    QStringList out;
    for (const char *s : items)
        out << QString::fromLatin1(s);
    return out;
}

QString WithoutTrailingBlanks(QString s) {
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QString RowTag(int i) {
    if (i < 1 || i > kLastCaptionRow)
        return QString();
    return QString::fromLatin1(kTags[i]);
}

QStringList CategoryItems(int i) {
    switch (i) {
    case 3:
        return List(kOperator);
    case 4:
        return List(kBand);
    case 5:
        return List(kPower);
    case 6:
        return List(kMode);
    case 7:
        return List(kAssisted);
    case 8:
        return List(kTransmitter);
    case 9:
        return List(kTime);
    case 10:
        return List(kStation);
    case 11:
        return List(kOverlay);
    default:
        return {};
    }
}

QString CabrilloForm::Value(int i) const {
    if (i < 1 || i > kLastHeaderRow)
        return QString();
    QString v = field[static_cast<size_t>(i)];
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return i == kContestRow ? WithoutTrailingBlanks(v) : v;
}

std::optional<QString> Refusal(const CabrilloForm &form) {
    if (!form.contestChosen)
        return QStringLiteral("No Contest selected !");
    if (form.field[1].isEmpty())
        return QStringLiteral("No Call given !");
    return std::nullopt;
}

bool TransmitterNumbered(const CabrilloForm &form) {
    if (!form.version2) {
        const QString t = form.field[8].trimmed().toUpper();
        return t == QLatin1String("TWO") || t == QLatin1String("LIMITED") || t == QLatin1String("UNLIMITED");
    }
    static const QRegularExpression separators(QStringLiteral("[\\s\\-]+"));
    const QStringList words = form.category2.toUpper().split(separators, Qt::SkipEmptyParts);
    for (const char *w : {"TWO", "LIMITED", "UNLIMITED", "DISTRIBUTED"})
        if (words.contains(QLatin1String(w)))
            return true;
    return words.count(QStringLiteral("MULTI")) >= 2;
}

QStringList ContestNames(int contestIdx) {
    QStringList names;
    for (const char *name : ContestCaps(contestIdx).cabrilloNames)
        names << QString::fromLatin1(name);
    return names;
}

int PreselectedContest(int contestIdx, int modeIndex) {
    switch (ContestCaps(contestIdx).cabrilloChoice) {
    case CabrilloChoice::ByMode:
        return modeIndex >= 0 && modeIndex < 3 ? modeIndex : -1;
    case CabrilloChoice::CwOrPhone:
        return modeIndex == 0 ? 0 : 1;
    case CabrilloChoice::First:
        return 0;
    case CabrilloChoice::None:
        break;
    }
    return -1;
}

QString CreatedBy(int major, int minor, int third) {
    return QStringLiteral("Tarvik Ver. %1.%2.%3  by Ulvo, QQ0XYZ").arg(major).arg(minor).arg(third);
}

QString ClaimedScoreText(std::int64_t score) {
    return fw::Format(static_cast<double>(score), QStringLiteral("###################"));
}

QString StoredFieldKey(int row) {
    return QStringLiteral("CabField") + QString::number(row);
}

DefinitionChoices ChoicesOf(const contestdef::ContestDefinition &def) {
    return DefinitionChoices{def.Category, def.CategoryOverlay, def.ContestCabrilloName};
}

} // namespace tarvik::logio
