#include "tarvik/logdb/NewLogRows.h"

#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"

namespace DBModul {

int LeadingInt(const QString &text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        neg = t[i] == '-';
        ++i;
    }
    long long v = 0;
    const qsizetype start = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
        v = v * 10 + (t[i].unicode() - '0');
        if (v > 2147483647LL)
            v = 2147483647LL;
        ++i;
    }
    if (i == start)
        return 0;
    return static_cast<int>(neg ? -v : v);
}

std::optional<QString> NewLogLocatorRefusal(int row, bool isPlugin, const QString &locator) {
    if (Calculations::CheckLocatorIsValid(locator))
        return std::nullopt;
    const bool empty = locator.trimmed().isEmpty();
    if (empty && !isPlugin && !tarvik::ContestCaps(row).ownLocator)
        return std::nullopt;
    return QString::fromLatin1(empty ? "No locator given !" : "Locator is invalid !");
}

NewLogPlan PlanNewLog(const NewLogInput &in) {
    NewLogPlan plan;
    auto &rows = plan.prefs;
    auto &v = plan.values;
    rows << PrefsRow("AppName", "Tarvik2011") << PrefsRow("MyCall", in.call.trimmed());
    plan.contestNumber = in.isPlugin ? int(tarvik::kDefinitionFile) : in.row;
    rows << PrefsRow("ContestNumber", QString::number(plan.contestNumber));
    v.PluginContest = false;

    if (in.isPlugin) {
        // The row's name without the " (Plugin)" the dialog put after it (a name may hold those
        // words itself).
        QString name = in.rowText;
        if (name.endsWith(QLatin1String("(Plugin)")))
            name.chop(8);
        rows << PrefsRow("MyInfo_1", in.info[0]) << PrefsRow("MyInfo_2", in.info[1])
             << PrefsRow("ContestName", name.trimmed()) << PrefsRow("PluginFilename", in.pluginFileName);
        v.PluginContest = true;
        v.MyDXCC = in.info[0];
        v.MyCnt = in.info[1];
        const QString fixed = in.info[2].trimmed();
        v.MyNum = fixed;
        if (!fixed.isEmpty())
            rows << PrefsRow("Fixed_Number", fixed);
    } else {
        // The own station's rows as the contest's record names them.
        const tarvik::OwnFieldSet own = tarvik::ContestCaps(in.row).OwnStation();
        const auto ownRows = [&] {
            for (size_t i = 0; i < own.size(); ++i)
                if (own[i].used)
                    rows << PrefsRow(own[i].prefsRow, in.info[i]);
        };
        // The main window's values of the fields (it keeps no ITU zone from here).
        const auto ownValues = [&] {
            for (size_t i = 0; i < own.size(); ++i) {
                if (!own[i].used)
                    continue;
                switch (own[i].value) {
                case tarvik::OwnValue::Dxcc:
                    v.MyDXCC = in.info[i];
                    break;
                case tarvik::OwnValue::CqZone:
                    v.MyCQ = LeadingInt(in.info[i]);
                    break;
                case tarvik::OwnValue::Continent:
                    v.MyCnt = in.info[i];
                    break;
                case tarvik::OwnValue::Number:
                    v.MyNum = in.info[i];
                    break;
                case tarvik::OwnValue::ItuZone:
                case tarvik::OwnValue::None:
                    break;
                }
            }
        };
        switch (tarvik::ContestCaps(in.row).ownInfo) {
        case tarvik::OwnInfo::DxccZoneCnt:
            ownRows();
            ownValues();
            v.MyNum = QString::number(LeadingInt(in.info[1]));
            if (!in.state.trimmed().isEmpty()) {
                rows << PrefsRow("MyInfo_4", in.state.trimmed().toUpper());
                *v.MyNum += " " + in.state.trimmed().toUpper();
            }
            break;
        case tarvik::OwnInfo::FieldDay:
            ownRows();
            rows << PrefsRow("MyInfo_2", QString::number(in.multiPos));
            v.FDMulti = LeadingInt(in.multiText);
            ownValues();
            break;
        case tarvik::OwnInfo::NumItuCnt:
            ownRows();
            // The main window takes the ITU zone field as the own number.
            v.MyNum = in.info[1];
            v.MyCnt = in.info[2];
            break;
        case tarvik::OwnInfo::WAG:
            if (in.germanVisible) {
                rows << PrefsRow("MyInfo_1", "DL");
                ownRows();
                ownValues();
                v.DL = true;
            } else {
                rows << PrefsRow("MyInfo_1", "DX");
                v.DL = false;
            }
            break;
        case tarvik::OwnInfo::Cnt:
        case tarvik::OwnInfo::DxccCnt:
        case tarvik::OwnInfo::Num:
            ownRows();
            ownValues();
            break;
        case tarvik::OwnInfo::AutoInc:
            rows << PrefsRow("MyInfo_1", in.checkInc ? "1" : "0");
            v.AutoInc = in.checkInc;
            break;
        case tarvik::OwnInfo::None:
        case tarvik::OwnInfo::Locator:
        case tarvik::OwnInfo::Definition: // a row no built-in contest holds
            break;
        }
    }
    rows << PrefsRow("MyLocator", in.locator) << PrefsRow("PluginVersion", "2.0");
    return plan;
}

} // namespace DBModul
