/*
 * Connects the contest's own-station settings with the form that edits them. LayoutInfo turns the
 * running values into fields, ProposeFromCall suggests contents for a call sign, OwnStationRows
 * converts the filled form into preference rows, and StoreOwnStationRows writes those to the
 * database. The contest's ownInfo selects the case in the first three, so a new kind needs a
 * decision in each. Field positions are shared: index i means the same field in the contest's
 * field set, the layout and the form.
 */
#include "tarvik/settings/OwnStation.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/SetupQueries.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Report.h"

namespace tarvik::settings {

namespace {
// Returns a reference so that SetDefinitionSource can replace the function held here. It is empty
// until then, and CurrentDefinition answers with a default DefinitionInfo.
std::function<DefinitionInfo()> &Source() {
    static std::function<DefinitionInfo()> source;
    return source;
}

InfoField Row(const QString &caption, const QString &value, bool readOnly) {
    return InfoField{true, caption, value, readOnly};
}

QString OwnText(const MainState &s, OwnValue value) {
    switch (value) {
    case OwnValue::Dxcc:
        return s.own.MyDXCC;
    case OwnValue::CqZone:
        return QString::number(s.own.MyCQ);
    case OwnValue::ItuZone:
        return QString::number(s.own.MyITU);
    case OwnValue::Continent:
        return s.own.MyCnt;
    case OwnValue::Number:
        return s.own.MyNum;
    case OwnValue::None:
        break;
    }
    return {};
}

// The contest's own-station fields with the running values.
void LayOwnFields(const OwnFieldSet &fields, const MainState &s, InfoLayout &l) {
    // An unused field is skipped without closing the gap, so later fields keep their index and the
    // skipped one keeps the layout's default.
    for (size_t i = 0; i < fields.size(); ++i) {
        const OwnField &f = fields[i];
        if (!f.used)
            continue;
        l.field[i] = InfoField{true, QString::fromLatin1(f.caption), OwnText(s, f.value), std::nullopt};
        // For Kept, readOnly stays without a value, so the layout says neither locked nor
        // unlocked.
        if (f.lock != OwnLock::Kept)
            l.field[i].readOnly = f.lock == OwnLock::ReadOnly;
    }
}
} // namespace

void SetDefinitionSource(std::function<DefinitionInfo()> source) {
    Source() = std::move(source);
}

DefinitionInfo CurrentDefinition() {
    return Source() ? Source()() : DefinitionInfo{};
}

InfoLayout LayoutInfo(const MainState &s, const DefinitionInfo &def) {
    InfoLayout l;
    const ContestType &contest = ContestCaps(s.contest.ContestIdx);
    const OwnFieldSet own = contest.OwnStation();
    switch (contest.ownInfo) {
    case OwnInfo::None:
    case OwnInfo::Locator:
        break;
    case OwnInfo::DxccZoneCnt:
    case OwnInfo::NumItuCnt:
    case OwnInfo::Cnt:
    case OwnInfo::DxccCnt:
    case OwnInfo::Num:
        LayOwnFields(own, s, l);
        break;
    case OwnInfo::FieldDay:
        LayOwnFields(own, s, l);
        l.multiShown = true;
        // FDMulti 1, 2 and 5 are entries 0, 1 and 2 of the list. Any other value leaves multiIndex
        // at its default.
        if (s.own.FDMulti == 1 || s.own.FDMulti == 2 || s.own.FDMulti == 5)
            l.multiIndex = s.own.FDMulti == 1 ? 0 : s.own.FDMulti == 2 ? 1 : 2;
        break;
    case OwnInfo::WAG:
        // Caption and lock are set even when DL is false; only the value and the shown flag depend
        // on it.
        l.field[0].caption = QString::fromLatin1(own[0].caption);
        l.field[0].readOnly = false;
        if (s.own.DL) {
            l.field[0].value = s.own.MyNum;
            l.field[0].shown = true;
        }
        break;
    case OwnInfo::AutoInc:
        l.incShown = true;
        l.incChecked = s.own.AutoInc;
        break;
    case OwnInfo::Definition:
        l.pluginLabelShown = true;
        if (def.fileKnown)
            l.pluginLabel = QStringLiteral("Plugin Filename: ") + def.fileName;
        else
            l.pluginMissing = true;
        LayOwnFields(own, s, l);
        // Must come after LayOwnFields, because it replaces whatever that laid in the third field:
        // an editable number captioned with the definition's own name, or a hidden field when
        // TxNumberType is below 1.
        if (def.TxNumberType >= 1)
            l.field[2] = Row(def.TXFixedName + QLatin1Char(':'), s.own.MyNum, false);
        else
            l.field[2] = InfoField{false, QString(), QString(), false};
        break;
    }
    return l;
}

CallProposal ProposeFromCall(int contest, const QString &call,
                             const std::function<Country(const QString &)> &resolve) {
    CallProposal p;
    const OwnInfo info = ContestCaps(contest).ownInfo;
    // These kinds take nothing from the call, so they return before resolve is called.
    switch (info) {
    case OwnInfo::None:
    case OwnInfo::FieldDay:
    case OwnInfo::Num:
    case OwnInfo::AutoInc:
    case OwnInfo::Locator:
        return p;
    default:
        break;
    }
    // Under three characters the call is not resolved. Cnt gets an empty text as its proposal,
    // while the other kinds get no proposal at all.
    if (call.size() < 3) {
        if (info == OwnInfo::Cnt)
            p.info[0] = QString();
        return p;
    }
    const Country c = resolve(call);
    switch (info) {
    case OwnInfo::DxccZoneCnt:
        p.info = {c.DXCC, QString::number(c.Zone), c.Cnt};
        break;
    case OwnInfo::NumItuCnt:
        p.info = {QString::number(c.ITU), QString::number(c.ITU), c.Cnt};
        break;
    case OwnInfo::WAG:
        // Only the visibility of the field is proposed here; its text is left alone.
        p.germanShown = c.DXCC.compare(QLatin1String("DL"), Qt::CaseInsensitive) == 0;
        break;
    case OwnInfo::Cnt:
        p.info[0] = c.Cnt;
        break;
    // DxccCnt and Definition end up here and fill the first two fields.
    default:
        p.info[0] = c.DXCC;
        p.info[1] = c.Cnt;
        break;
    }
    return p;
}

// The call comes first and the locator last for every contest, with the rows of the contest's kind
// between them.
QList<DBModul::PrefsRow> OwnStationRows(int contest, const OwnStationForm &f) {
    QList<DBModul::PrefsRow> rows{{"MyCall", f.call.trimmed()}};
    auto add = [&rows](const char *entry, const QString &value) {
        rows.append({QLatin1String(entry), value});
    };
    const OwnFieldSet own = ContestCaps(contest).OwnStation();
    // Pairs each used field's row name with the form text at the same index, so the form must be
    // filled in the order LayoutInfo laid out.
    auto addOwn = [&]() {
        for (size_t i = 0; i < own.size(); ++i)
            if (own[i].used)
                add(own[i].prefsRow, f.info[i]);
    };
    switch (ContestCaps(contest).ownInfo) {
    case OwnInfo::None:
    case OwnInfo::Locator:
        break;
    case OwnInfo::DxccZoneCnt:
    case OwnInfo::NumItuCnt:
    case OwnInfo::Cnt:
    case OwnInfo::Num:
    case OwnInfo::DxccCnt:
    case OwnInfo::Definition:
        addOwn();
        break;
    case OwnInfo::FieldDay:
        addOwn();
        // Stores the list index, not the FDMulti number: the third entry, laid out for FDMulti 5,
        // is written as "2".
        add("MyInfo_2", QString::number(f.multiIndex));
        break;
    case OwnInfo::WAG:
        // Whether the field is visible decides between DL and DX, and the field's own row is added
        // only for DL.
        if (f.info0Shown) {
            add("MyInfo_1", QStringLiteral("DL"));
            addOwn();
        } else {
            add("MyInfo_1", QStringLiteral("DX"));
        }
        break;
    case OwnInfo::AutoInc:
        add("MyInfo_1", f.incChecked ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    add("MyLocator", f.locator);
    return rows;
}

// Without an open database it returns false silently; a failed write is reported to the
// user-facing error channel first, so the caller need not report that one again.
bool StoreOwnStationRows(const QList<DBModul::PrefsRow> &rows) {
    if (!DBModul::DBisConnected || !DBModul::DBase)
        return false;
    QString error;
    if (!SetupQueries::StorePrefsRows(*DBModul::DBase, rows, &error)) {
        fw::ReportError(error);
        return false;
    }
    return true;
}

} // namespace tarvik::settings
