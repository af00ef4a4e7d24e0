#include "tarvik/contest/ContestDescription.h"

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/QsoGate.h"

#include <QStringList>

namespace tarvik {

namespace {

bool Is(const QString &dxcc, const char *key) {
    return dxcc.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
}

bool ForStation(WorkedStation s, const QString &dxcc) {
    switch (s) {
    case WorkedStation::Any:
        return true;
    case WorkedStation::German:
        return Is(dxcc, "DL");
    case WorkedStation::WorVE:
        return Is(dxcc, "W") || Is(dxcc, "VE");
    }
    return false;
}

} // namespace

const ExchangeForm &ContestDescription::Received(const ContestContext &ctx, const QString &dxcc,
                                                 const QString &mode) const {
    for (int i = 0; i < cases; ++i) {
        const ReceivedCase &c = received[static_cast<size_t>(i)];
        if (!ForStation(c.worked, dxcc.trimmed()))
            continue;
        if (c.ownGerman >= 0 && (c.ownGerman == 1) != ctx.DL)
            continue;
        if (c.mode && mode.compare(QLatin1String(c.mode), Qt::CaseInsensitive) != 0)
            continue;
        return c.form;
    }
    static const ExchangeForm none;
    return none;
}

const RelationPoints *ContestDescription::PointsIn(const QString &mode) const {
    for (int i = 0; i < pointCases; ++i) {
        const RelationPoints &p = points[static_cast<size_t>(i)];
        if (!p.mode || mode.compare(QLatin1String(p.mode), Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const ContestDescription &DescriptionOf(const ContestContext &ctx, const DefinitionRules *definition) {
    if (!ctx.Caps().builtin && definition)
        return definition->Description();
    return ctx.Caps().description;
}

QString ExchangeMultiplierOf(const ContestContext &ctx, const QString &dxcc, const QString &mode,
                             const QString &numrx) {
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    if (!d.extra.mode || mode.compare(QLatin1String(d.extra.mode), Qt::CaseInsensitive) != 0)
        return QString();
    return ExchangeWordOf(d.Received(ctx, dxcc, mode), numrx, d.extra.word);
}

QString CabrilloExchangeText(int contestIdx, const QString &mode, const QString &exchange) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    if (!d.extra.mode || mode.compare(QLatin1String(d.extra.mode), Qt::CaseInsensitive) != 0)
        return exchange;
    const QStringList words = exchange.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.size() == 1 ? words[0] + QStringLiteral(" DX") : exchange;
}

namespace {

// The form a station of the own kind sends with a state or province word, where the contest's
// sent exchange is the zone; nullptr when none.
const ReceivedCase *OwnStateCase(int contestIdx, const QString &ownDxcc) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    if (d.sent != SentForm::Zone)
        return nullptr;
    for (int i = 0; i < d.cases; ++i) {
        const ReceivedCase &c = d.received[static_cast<size_t>(i)];
        if (c.worked == WorkedStation::Any || !ForStation(c.worked, ownDxcc.trimmed()))
            continue;
        for (int w = 0; w < c.form.count; ++w)
            if (c.form.Word(w).kind == WordKind::State)
                return &c;
    }
    return nullptr;
}

} // namespace

std::optional<QString> OwnStateMode(int contestIdx, const QString &ownDxcc) {
    const ReceivedCase *c = OwnStateCase(contestIdx, ownDxcc);
    if (!c)
        return std::nullopt;
    return c->mode ? QString::fromLatin1(c->mode) : QString();
}

std::optional<QString> OwnStateRefusal(int contestIdx, const QString &ownDxcc, const QString &state) {
    const ReceivedCase *c = OwnStateCase(contestIdx, ownDxcc);
    if (!c)
        return std::nullopt;
    for (int w = 0; w < c->form.count; ++w) {
        const WordRule &rule = c->form.Word(w);
        if (rule.kind != WordKind::State)
            continue;
        const QString given = state.trimmed();
        if (given.isEmpty())
            return QStringLiteral("State or province missing (MA)");
        if (given.contains(QLatin1Char(' ')) || !StateOrProvince(given, rule.states))
            return QStringLiteral("The state sent must be your state or province, as 'MA'!");
    }
    return std::nullopt;
}

QString StoredSentInMode(int contestIdx, SentForm form, const QString &given, const QString &mode,
                         QStringList *missing) {
    const QString stored = StoredSent(form, given, missing);
    if (form != SentForm::Zone || !stored.contains(QLatin1Char(' ')))
        return stored;
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    if (d.extra.mode && mode.compare(QLatin1String(d.extra.mode), Qt::CaseInsensitive) == 0)
        return stored;
    return stored.section(QLatin1Char(' '), 0, 0); // the zone alone
}

QString OwnExchangeInMode(int contestIdx, const QString &ownNum, const QString &mode) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    if (DescriptionOf(ctx, nullptr).sent != SentForm::Zone || !ownNum.trimmed().contains(QLatin1Char(' ')))
        return ownNum;
    return StoredSentInMode(contestIdx, SentForm::Zone, ownNum, mode);
}

std::optional<QString> OwnExchangeRefusal(int contestIdx, const QString &ownNum) {
    ContestContext ctx;
    ctx.ContestIdx = contestIdx;
    const ContestDescription &d = DescriptionOf(ctx, nullptr);
    if (d.own.count == 0)
        return std::nullopt;
    const QStringList words = ownNum.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::optional<QsoFault> fault = JudgeExchange(d.own, words, ZoneFill());
    if (!fault)
        return std::nullopt;
    // An empty one is named as missing.
    return words.isEmpty() ? fault->reason : QString::fromLatin1(d.ownRefusal);
}

SentForm SentFormOf(const ContestDescription &d, const ContestContext &ctx, bool autoInc) {
    if (d.sent == SentForm::Text && ctx.Caps().SentSerial(ctx.DL, autoInc))
        return SentForm::Serial;
    return d.sent;
}

QString StoredSent(SentForm form, const QString &givenText, QStringList *missing) {
    const QString given = givenText.simplified().toUpper();
    QStringList words = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto lacks = [&](const char *part) {
        if (missing)
            *missing << QLatin1String(part);
    };
    switch (form) {
    case SentForm::None:
        return QString();
    case SentForm::Text:
        return given;
    case SentForm::Zone:
        // The zone without leading zeros, a state or province after it as given.
        if (!words.isEmpty() && AllDigits(words[0]) && words[0].size() <= 9)
            words[0] = QString::number(words[0].toInt());
        return words.join(QLatin1Char(' '));
    case SentForm::Serial:
    case SentForm::SerialAndText:
    case SentForm::SerialAndLocator:
        break;
    }
    if (words.isEmpty() || !AllDigits(words[0])) {
        lacks("serial");
    } else {
        words[0] = SerialWord(words[0]);
    }
    if (form == SentForm::SerialAndLocator && (words.isEmpty() || AllDigits(words.back())))
        lacks("locator");
    return words.join(QLatin1Char(' '));
}

} // namespace tarvik
