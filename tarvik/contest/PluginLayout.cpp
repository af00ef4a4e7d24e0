// The main-window layout of a definition contest.
#include "tarvik/contest/PluginLayout.h"

#include "common/country/ContestTypes.h"

namespace Plugin {

namespace {

bool Multi1IsDXCC(const Rules &r) {
    return r.Multi1.compare(QLatin1String("DXCC"), Qt::CaseInsensitive) == 0;
}

bool HasMultis(const Rules &r) {
    return r.NumberOfMultis == 1 || r.NumberOfMultis == 2;
}

void StatHeadings(const Rules &r, MainLayout &m) {
    auto set = [&m](std::initializer_list<std::pair<int, QString>> cells) {
        for (const auto &[col, text] : cells)
            m.statHeadings[size_t(col)] = text;
    };
    const QString multiName = Multi1IsDXCC(r) ? QStringLiteral("DXCC") : r.RXFixedName;
    switch (r.NumberOfModes) {
    case 3:
        set({{1, "CW"}, {2, "Digi"}, {3, "SSB"}, {5, "Total"}});
        set({{4, r.NumberOfMultis >= 1 ? "Multis" : "Points"}});
        m.qsoListMode = r.NumberOfMultis >= 1 ? 1 : 2;
        break;
    case 2:
        set({{1, "CW"}, {2, "SSB"}, {5, "Total"}});
        if (r.NumberOfMultis == 2) {
            set({{3, r.RXFixedName}, {4, "DXCC"}});
            m.qsoListMode = 3;
        } else if (r.NumberOfMultis == 1) {
            set({{3, multiName}, {4, "Points"}});
            m.qsoListMode = 4;
        } else if (r.NumberOfMultis == 0) {
            set({{3, "Points"}, {4, "Dupes"}});
            m.qsoListMode = 5;
        }
        break;
    case 1:
        set({{1, "QSOs"}, {5, "Total"}});
        if (r.NumberOfMultis == 2) {
            set({{2, r.RXFixedName}, {3, "DXCC"}, {4, "Points"}});
            m.qsoListMode = 6;
        } else if (r.NumberOfMultis == 1) {
            set({{2, multiName}, {3, "Points"}, {4, "Dupes"}});
            m.qsoListMode = 7;
        } else if (r.NumberOfMultis == 0) {
            set({{2, "----"}, {3, "Points"}, {4, "Dupes"}});
            m.qsoListMode = 8;
        }
        break;
    default:
        break;
    }
}

QStringList ListHeadings(const Rules &r) {
    QString h = QStringLiteral("ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#");
    h += r.TxNumberType == 2 ? QStringLiteral("TX Num#") : QStringLiteral("TX#");
    h += QStringLiteral("RX#");
    h += r.RxNumberType >= 2 || r.TxNumberType == 2 ? QStringLiteral("RX Num#") : QStringLiteral("RX#");
    h += QStringLiteral("Pts#");
    if (HasMultis(r))
        h += Multi1IsDXCC(r) ? QStringLiteral("DXCC#") : QStringLiteral("M1#");
    else
        h += QStringLiteral("Multi1#");
    h += QStringLiteral("M2#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op#Prefix#Area#");
    QStringList parts = h.split(QLatin1Char('#'));
    parts.resize(22);
    return parts;
}

} // namespace

std::array<int, 21> ComputeListWidths(const Rules &r) {
    std::array<int, 21> w{};
    w[1] = 140;
    w[3] = 47;
    w[4] = r.NumberOfModes > 1 ? 40 : 0;
    w[6] = r.TxNumberType == 0 ? 35 : r.TxNumberType == 2 ? 55 : 0;
    w[8] = r.RxNumberType >= 2 || r.TxNumberType == 2 ? 55 : 35;
    w[9] = 30;
    w[10] = HasMultis(r) ? 40 : 0;
    w[11] = r.NumberOfMultis == 2 ? 40 : 0;
    w[18] = 76;
    int sum = 0;
    for (int v : w)
        sum += v;
    int call = 552 - sum;
    if (call < 55)
        call += 80;
    // The room left goes to Mode and the sent exchange first; Call is not checked again.
    if (call > 70 && w[4] == 0) {
        w[4] = 40;
        call -= 40;
    }
    if (call > 70 && w[6] == 0) {
        w[6] = 35;
        call -= 35;
    }
    w[2] = call;
    return w;
}

QString WidthList(const std::array<int, 21> &widths) {
    QString s;
    for (int v : widths)
        s += QString::number(v) + QLatin1Char(',');
    return s;
}

MainLayout ComputeMainLayout(const Rules &r) {
    MainLayout m;
    StatHeadings(r, m);
    m.txMask = DigitsOnlyField(r.TxNumberType, r.TXNumbersOnly) ? QStringLiteral("999999")
                                                                : QStringLiteral(">&&&&&&");
    // Room for a report before the exchange's words; the serial's digits are the check's (a
    // blank has to be typed between the words).
    m.rxMask = QString::fromLatin1(tarvik::contests::kReceived);
    m.txReadOnly = r.TxNumberType == 1;

    ListColumns cols;
    cols.count = 22;
    cols.headings = ListHeadings(r);
    cols.widths = WidthList(ComputeListWidths(r));
    m.log = cols;
    m.history = cols;
    const ColumnAlign band{3, AlignRight, -3};
    m.log.aligns = {band, {4, AlignCenter, 0}};
    m.history.aligns = {band};
    for (int c = 5; c <= 8; ++c) {
        m.log.aligns.push_back({c, AlignRight, 0});
        m.history.aligns.push_back({c, AlignRight, 0});
    }
    for (int c = 9; c <= 11; ++c) {
        m.log.aligns.push_back({c, AlignCenter, 0});
        m.history.aligns.push_back({c, AlignCenter, 0});
    }
    return m;
}

} // namespace Plugin
