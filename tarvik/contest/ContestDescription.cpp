#include "tarvik/contest/ContestDescription.h"

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/QsoGate.h"

#include <QStringList>

namespace tarvik {

namespace {

// The words of the built-in contests' exchanges.
constexpr WordRule kSerialWord{
    .kind = WordKind::Serial, .form = WordForm::Serial, .label = "Number", .adif = "srx"};
// A zone left out is the zone of the station's country.
constexpr WordRule kCqZoneWord{
    .kind = WordKind::CqZone, .optional = true, .form = WordForm::Number, .label = "CQ zone", .adif = "cqz"};
constexpr WordRule kItuZoneWord{.kind = WordKind::ItuZone,
                                .optional = true,
                                .form = WordForm::Number,
                                .label = "ITU zone",
                                .adif = "ituz"};
constexpr WordRule kClassWord{
    .kind = WordKind::FdClass, .label = "Class", .missing = "Class missing (2A EPA)", .adif = "class"};
constexpr WordRule kSectionWord{.kind = WordKind::FdSection,
                                .label = "Section",
                                .missing = "Section missing (2A EPA)",
                                .adif = "arrl_sect"};
constexpr WordRule kDokWord{.kind = WordKind::Dok, .label = "DOK", .adif = "darc_dok|srx"};
// ARRL DX: a station in the USA or Canada gives its state or province; one without counts nothing.
constexpr WordRule kArrlStateWord{
    .kind = WordKind::State, .optional = true, .label = "State", .adif = "state|ve_prov"};
// CQ WW RTTY: a station in the 48 states or Canada gives its state or province after the zone.
constexpr WordRule kCqWwStateWord{.kind = WordKind::State,
                                  .label = "State",
                                  .missing = "State or province missing (05 MA)",
                                  .states = StateList::CqWw,
                                  .adif = "state|ve_prov"};
constexpr WordRule kLocatorWord{.kind = WordKind::Locator,
                                .label = "Locator",
                                .missing = "Locator missing (JO62QM)",
                                .locatorField = true,
                                .adif = "gridsquare"};
// Whatever a station sends that the contest counts nothing of.
constexpr WordRule kAnyWord{.kind = WordKind::Text, .optional = true};
constexpr WordRule kAnySerialWord{.kind = WordKind::Text, .optional = true, .adif = "srx"};
constexpr WordRule kPowerWord{.kind = WordKind::Text, .optional = true, .adif = "rx_pwr"};
// The own station's state or power in ARRL DX.
constexpr WordRule kOwnStateWord{.kind = WordKind::State, .label = "State", .missing = "State missing (MA)"};
constexpr WordRule kOwnPowerWord{.kind = WordKind::Text, .label = "Power", .missing = "Power missing (100)"};

constexpr ExchangeForm Form(const WordRule &a) {
    ExchangeForm f;
    f.words = {a, WordRule(), WordRule()};
    f.count = 1;
    return f;
}
constexpr ExchangeForm Form(const WordRule &a, const WordRule &b, const char *missing, const char *tooMany) {
    ExchangeForm f;
    f.words = {a, b, WordRule()};
    f.count = 2;
    f.missing = missing;
    f.tooMany = tooMany;
    return f;
}

// An exchange without a report before it (ARRL Field Day's class and section).
constexpr ExchangeForm NoReport(ExchangeForm f) {
    f.afterReport = false;
    return f;
}

constexpr ReceivedCase Case(const ExchangeForm &form, WorkedStation worked = WorkedStation::Any,
                            int ownGerman = -1, const char *mode = nullptr) {
    return {worked, ownGerman, mode, form};
}

template <class... Cases>
constexpr ContestDescription Describe(ContestRules rules, SentForm sent, const Cases &...cases) {
    ContestDescription d;
    d.rules = rules;
    d.received = {cases...};
    d.cases = static_cast<int>(sizeof...(cases));
    d.sent = sent;
    return d;
}

// The own fixed exchange held to a form.
constexpr ContestDescription WithOwn(ContestDescription d, const ExchangeForm &own, const char *refusal) {
    d.own = own;
    d.ownRefusal = refusal;
    return d;
}

// Points by where the station is, by mode, and a multiplier of the exchange no column holds.
constexpr ContestDescription Scored(ContestDescription d, const RelationPoints &a, const RelationPoints &b,
                                    const ExchangeMultiplier &extra) {
    d.points = {a, b};
    d.pointCases = 2;
    d.extra = extra;
    return d;
}

// The built-in contests, in the order of their rule sets (ContestRules).
constexpr ContestDescription kBuiltin[] = {
    // The received field is the QSO's note.
    Describe(ContestRules::DXpedition, SentForm::None, Case(ExchangeForm())),
    // No rules: the exchange is what was received.
    Describe(ContestRules::Unsupported, SentForm::Text, Case(ExchangeForm())),
    // CQ WW in RTTY: the states and provinces after the zone, a multiplier on each band beside
    // countries and zones; its own points.
    Scored(Describe(ContestRules::WWDX, SentForm::Zone,
                    Case(Form(kCqZoneWord, kCqWwStateWord, nullptr, "CQ zone and state only (05 MA)"),
                         WorkedStation::WorVE, -1, "RTTY"),
                    Case(Form(kCqZoneWord))),
           RelationPoints{"RTTY", 1, 2, 2, 3}, RelationPoints{nullptr, 0, 1, 2, 3},
           ExchangeMultiplier{"RTTY", WordKind::State}),
    WithOwn(Describe(ContestRules::FieldDay, SentForm::Text,
                     Case(NoReport(Form(kClassWord, kSectionWord, "Class and section missing (2A EPA)",
                                        "Class and section only (2A EPA)")))),
            Form(kClassWord, kSectionWord, "Class and section missing (2A EPA)", nullptr),
            "The exchange sent must be the transmitters, the class and the section, as '2A EPA'!"),
    Describe(ContestRules::IARU, SentForm::Text, Case(Form(kItuZoneWord))),
    Describe(ContestRules::WAG, SentForm::Text, Case(Form(kDokWord), WorkedStation::German),
             Case(Form(kSerialWord), WorkedStation::Any, 1), Case(Form(kAnySerialWord))),
    Describe(ContestRules::WAEDC, SentForm::Serial, Case(Form(kSerialWord))),
    Describe(ContestRules::WPX, SentForm::Serial, Case(Form(kSerialWord))),
    // Every QSO sends the own power (DX side), the own state or province (W/VE side).
    WithOwn(Describe(ContestRules::ARRLDXSide, SentForm::Text,
                     Case(Form(kArrlStateWord), WorkedStation::WorVE), Case(Form(kAnyWord))),
            Form(kOwnPowerWord), "The exchange sent must be your power, as '100'!"),
    WithOwn(Describe(ContestRules::ARRLWVESide, SentForm::Text, Case(Form(kPowerWord))), Form(kOwnStateWord),
            "The exchange sent must be your state or province, as 'MA'!"),
    Describe(ContestRules::VHF, SentForm::SerialAndLocator,
             Case(Form(kSerialWord, kLocatorWord, nullptr, "Number and locator only"))),
    // A definition's description comes from its rules; this is one without rules read.
    Describe(ContestRules::Definition, SentForm::Text, Case(ExchangeForm())),
};

constexpr bool InOrder() {
    for (size_t i = 0; i < std::size(kBuiltin); ++i)
        if (static_cast<size_t>(kBuiltin[i].rules) != i)
            return false;
    return std::size(kBuiltin) == static_cast<size_t>(ContestRules::Definition) + 1;
}
static_assert(InOrder(), "one description per rule set, in their order");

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
    return kBuiltin[static_cast<size_t>(ctx.Caps().rules)];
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
