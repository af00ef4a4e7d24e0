// The groups, marks and points of a definition-file contest's QSOs.
#include "tarvik/contest/PluginEngine.h"

#include "tarvik/contest/PluginRules.h"
#include "tarvik/contest/WPXPrefix.h"

#include <initializer_list>

namespace Plugin {

using tarvik::KeyText;
using tarvik::Same;

namespace {

constexpr QChar kSep(0x1f);

QString Join(std::initializer_list<QString> parts) {
    QString out;
    for (const QString &p : parts) {
        if (!out.isEmpty() || &p != parts.begin())
            out += kSep;
        out += p;
    }
    return out;
}

bool IsStateEntity(const QString &dxcc) {
    return Same(dxcc, QStringLiteral("W")) || Same(dxcc, QStringLiteral("VE"));
}

MarkValue Mark(const char *kind, const QString &value) {
    if (value.isEmpty())
        return {};
    return {Join({QLatin1String(kind), KeyText(value)}), value};
}

} // namespace

namespace {

// The ADIF field that carries a text of the received exchange where a record has no exchange
// text, by the name the definition gives it: a DOK, a name, a power, a locator, a county; a
// state, province or canton otherwise (ADIF's STATE is the station's first subdivision).
const char *AdifFieldOfText(const QString &name) {
    const QString n = name.trimmed().toUpper();
    if (n.startsWith(QLatin1String("DOK")))
        return "darc_dok";
    if (n.startsWith(QLatin1String("NAM")))
        return "name";
    if (n.startsWith(QLatin1String("P")) &&
        (n.contains(QLatin1String("PW")) || n.startsWith(QLatin1String("POW"))))
        return "rx_pwr";
    if (n.startsWith(QLatin1String("LOC")) || n.startsWith(QLatin1String("GRID")))
        return "gridsquare";
    if (n.startsWith(QLatin1String("COUNT")) || n.startsWith(QLatin1String("CNTY")))
        return "cnty";
    return "state|ve_prov";
}

tarvik::ContestDescription DescriptionOf(const Rules &r) {
    using namespace tarvik;
    ContestDescription d;
    d.cases = 1;
    ExchangeForm &f = d.received[0].form;
    // The serial is stored at least three digits long, as the built-in contests store it.
    constexpr WordRule serial = contests::kSerialWord;
    WordRule text{.kind = WordKind::Text, .label = "Exchange", .missing = "Exchange missing"};
    text.adif = AdifFieldOfText(r.RXFixedName);
    f.missing = "Exchange missing";
    f.mayBeEmpty = r.ValidIfNoRxNum;
    switch (r.RxNumberType) {
    case 0:
        f.words = {serial, WordRule(), WordRule()};
        f.count = 1;
        f.tooMany = "Exchange must be one word";
        break;
    case 1:
        f.words = {text, WordRule(), WordRule()};
        f.count = 1;
        f.tooMany = "Exchange must be one word";
        break;
    case 2: {
        // A station may give the serial alone (a state only from those that have one); the text
        // alone only where it is the last word the multiplier is taken from.
        const bool lastWord = r.WhichPartIsMulti == 5;
        WordRule first = serial, second = text;
        first.optional = lastWord;
        second.optional = !lastWord;
        f.words = {first, second, WordRule()};
        f.count = 2;
        f.tooMany = "Exchange is two words at most";
        break;
    }
    case 3: {
        // Two texts: a name (where the first word is one) and the text the definition names.
        WordRule first = text;
        first.adif = "name";
        f.words = {first, text, WordRule()};
        f.count = 2;
        f.tooMany = "Exchange is two words at most";
        break;
    }
    default: // no definition read: nothing is said of the exchange
        f = ExchangeForm();
        break;
    }
    switch (r.TxNumberType) {
    case 0:
        d.sent = SentForm::Serial;
        break;
    case 2:
        d.sent = SentForm::SerialAndText;
        break;
    default:
        d.sent = SentForm::Text;
        break;
    }
    return d;
}

} // namespace

Engine::Engine(Rules rules) : r_(std::move(rules)), description_(DescriptionOf(r_)) {}

tarvik::ColumnRoles Engine::Roles() const {
    return {true, tarvik::ColumnRole::Mark, tarvik::ColumnRole::Mark};
}

QString Engine::WorkedKey(const QString &call, const QString &band, const QString &mode) const {
    const QString c = KeyText(call);
    switch (r_.QSOsPerModeOrBand) {
    case 0:
        return Join({c, KeyText(band), KeyText(mode)});
    case 1:
        return Join({c, KeyText(band), QString()});
    case 2:
        return Join({c, QString(), KeyText(mode)});
    case 3:
        return Join({c, QString(), QString()});
    default:
        return QString();
    }
}

QString Engine::MarkGroupKey(const QString &valueKey, const QString &band, const QString &mode) const {
    return Join({valueKey, r_.MultiOnEachBand ? KeyText(band) : QString(),
                 r_.MultiInEachMode ? KeyText(mode) : QString()});
}

MarkValue Engine::MarkOf(const tarvik::ContestContext &ctx, const tarvik::LogRow &row, int column) const {
    const QString dxcc = row.dxcc.trimmed();
    const bool known = !dxcc.isEmpty() && dxcc != QLatin1String("??");
    if (column == 0) {
        if (r_.Multi1.isEmpty() || !CheckSelDXCCasMulti1(r_, dxcc))
            return {};
        if (!r_.OwnDXCCAllowedForM1 && Same(dxcc, ctx.MyDXCC))
            return {};
        if (r_.StatesExtraM1 && IsStateEntity(dxcc)) {
            const QString state = StateValue(r_, row.numrx);
            if (!MultiIsValid(r_, state, 1, dxcc) || !MultiIsValidForM1(r_, state))
                return {};
            return Mark("S", state);
        }
        if (Same(r_.Multi1, QStringLiteral("DXCC"))) {
            if (!known)
                return {};
            return Mark("D", r_.UseCallAreas ? CallAreaValue(r_, dxcc, row.callsign) : dxcc);
        }
        const bool notSerial = Same(r_.Multi1, QStringLiteral("rprtnotserial"));
        if (Same(r_.Multi1, QStringLiteral("rprt")) || notSerial) {
            const QString value = ExchangeValue(r_, row.numrx);
            if (value.isEmpty() || (notSerial && CheckIfSerial(value)))
                return {};
            if (!MultiIsValid(r_, value, 1, dxcc) || !MultiIsValidForM1(r_, value))
                return {};
            return Mark("X", value);
        }
        if (Same(r_.Multi1, QStringLiteral("prefix")) && !row.callsign.trimmed().isEmpty())
            return Mark("P", tarvik::MakePrefix(row.callsign.trimmed()));
        return {};
    }
    if (column != 1 || !Same(r_.Multi2, QStringLiteral("DXCC")) || !CheckSelDXCCasMulti2(r_, dxcc))
        return {};
    if (!r_.OwnDXCCAllowedForM2 && Same(dxcc, ctx.MyDXCC))
        return {};
    if (r_.StatesExtraM2 && IsStateEntity(dxcc)) {
        const QString state = StateValue(r_, row.numrx);
        if (!MultiIsValid(r_, state, 2, dxcc))
            return {};
        return Mark("S", state);
    }
    if (!known)
        return {};
    if (r_.UseCallAreas) {
        // The call areas go to multiplier 1 when it is the entity.
        if (Same(r_.Multi1, QStringLiteral("DXCC")))
            return {};
        return Mark("D", CallAreaValue(r_, dxcc, row.callsign));
    }
    return Mark("D", dxcc);
}

tarvik::RowRules Engine::RulesOfRow(const tarvik::ContestContext &ctx, const tarvik::LogRow &row) const {
    tarvik::RowRules out;
    out.workedKey = WorkedKey(row.callsign, row.band, row.mode);
    if (out.workedKey.isEmpty())
        out.dupeKey = QStringLiteral("#") + QString::number(row.id); // no dupe rule: no dupes
    else if (r_.DoubleQcounts)
        out.dupeKey = Join({out.workedKey, KeyText(ExchangeValue(r_, row.numrx))});
    else
        out.dupeKey = out.workedKey;

    if (!CheckIfQSOisAllowed(r_, DBModul::QsoFromRow(row, ctx.ContestIdx), true) ||
        r_.MultiMultiplier[BandIndex(row.band)] <= 0)
        return out;
    for (int c = 0; c < 2; ++c) {
        const MarkValue m = MarkOf(ctx, row, c);
        if (!m.key.isEmpty())
            out.mark[c] = {MarkGroupKey(m.key, row.band, row.mode), m.value};
    }
    return out;
}

std::int64_t Engine::PointsOfRow(const tarvik::ContestContext &ctx, const tarvik::LogRow &row,
                                 bool dupe) const {
    QSO q = DBModul::QsoFromRow(row, ctx.ContestIdx);
    // The dupe state is the one the scoring decides, not the mark the row holds.
    q.doubble = dupe ? QStringLiteral("double") : QString();
    return MakePoints(r_, ctx, q);
}

void Engine::Annotate(const tarvik::ContestContext &, QSO &q) const {
    if (!CheckIfQSOisAllowed(r_, q, true)) {
        q.id = 99;
        return;
    }
    const QString dxcc = q.DXCC.trimmed();
    const bool known = !dxcc.isEmpty() && dxcc != QLatin1String("??");
    const bool mayCarry = CheckSelDXCCasMulti1(r_, dxcc) || CheckSelDXCCasMulti2(r_, dxcc);
    if (r_.UseCallAreas && known && mayCarry && r_.MultiMultiplier[BandIndex(q.Band)] > 0)
        q.note = CallAreaValue(r_, dxcc, q.Callsign);
}

} // namespace Plugin
