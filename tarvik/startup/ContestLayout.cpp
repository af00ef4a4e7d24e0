// The built-in contests' main-window layouts, one row per contest.
#include "tarvik/startup/ContestLayout.h"

namespace tarvik {

namespace {

using Plugin::AlignCenter;
using Plugin::AlignLeft;
using Plugin::AlignRight;
using Plugin::ColumnAlign;

const char *const kHeadingA =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#RX#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
const char *const kHeadingB =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#DX#CQ#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
const char *const kHeadingC =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#M1#M2#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";
const char *const kHeadingD = "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Multi#M2#VFO B#VFO "
                              "A#double#DXCC#CQ#Cnt#TRCVR#Op";
const char *const kHeadingE =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Multi#M2#QTC#VFO B#VFO "
    "A#double#DXCC#CQ#Cnt#TRCVR#Op";
const char *const kHeadingF =
    "ID#YYYY-MM-DD HH:MM:SS#Call#Band#Mode#TX#Num#RX#Num#Pts#Grid#M2#VFO B#VFO A#double#DXCC#CQ#Cnt#TRCVR#Op";

// Right 3 (offset -3), 5 to 8; centre 9 to 11.
std::vector<ColumnAlign> AlignsB() {
    std::vector<ColumnAlign> a{{3, AlignRight, -3}};
    for (int c = 5; c <= 8; ++c)
        a.push_back({c, AlignRight, 0});
    for (int c = 9; c <= 11; ++c)
        a.push_back({c, AlignCenter, 0});
    return a;
}
// The same, and Mode centred.
std::vector<ColumnAlign> AlignsC() {
    std::vector<ColumnAlign> a = AlignsB();
    a.push_back({4, AlignCenter, 0});
    return a;
}

Plugin::ListColumns Columns(int count, const char *headings, const char *widths,
                            std::vector<ColumnAlign> aligns) {
    Plugin::ListColumns c;
    c.count = count;
    // Headings and widths beyond the column count are not used.
    c.headings = QString::fromLatin1(headings).split(QLatin1Char('#')).mid(0, count);
    c.widths = QString::fromLatin1(widths).split(QLatin1Char(',')).mid(0, count).join(QLatin1Char(','));
    c.aligns = std::move(aligns);
    return c;
}

std::array<QString, 6> Stat(const char *a, const char *b, const char *c, const char *d, const char *e) {
    return {QString(), a, b, c, d, e};
}

} // namespace

std::optional<BuiltInLayout> ContestLayout(int contestIdx, bool dl, bool autoInc) {
    BuiltInLayout l;
    ExchangeLayout &x = l.exchange;
    switch (contestIdx) {
    case 0:
        l.lists = Columns(15, kHeadingA, "0,150,101,47,47,35,35,0,0,60,0,0,0,77,0",
                          {{3, AlignRight, 0},
                           {5, AlignRight, 0},
                           {6, AlignRight, 0},
                           {4, AlignCenter, 0},
                           {9, AlignCenter, 0},
                           {12, AlignCenter, 0}});
        l.statHeadings = Stat("DXCC", "CQ", "QSO", "Dupes", "Total");
        x.rxMask = QString();
        x.start = TxStart::Empty;
        x.txVisible = false;
        break;
    case 1:
        l.lists = Columns(20, kHeadingB, "0,140,109,47,0,0,35,0,35,30,40,40,0,0,0,0,0,0,76,0", AlignsB());
        l.statHeadings = Stat("DXCC", "CQ", "QSOs", "Dupes", "Total");
        x = {QStringLiteral("99"), QStringLiteral("99"), TxStart::MyCQ, true, true};
        break;
    case 2:
        l.lists = Columns(20, kHeadingC, "0,140,101,47,40,0,0,0,48,30,0,0,0,0,0,0,0,0,68,0", AlignsC());
        l.statHeadings = Stat("CW", "RTTY", "SSB", "Dupes", "Total");
        l.fullMultiCheckOff = true;
        x = {QStringLiteral(">&&&&&&&&&"), QStringLiteral(">&&&&&&&&&"), TxStart::MyNum, true, true};
        break;
    case 3:
        l.lists = Columns(20, kHeadingD, "0,140,123,47,40,0,0,0,48,30,48,0,0,0,0,0,0,0,77,0", AlignsC());
        l.statHeadings = Stat("Multis", "CW", "SSB", "Dupes", "Total");
        x = {QStringLiteral(">&&&&&&&&&"), std::nullopt, TxStart::MyNum, true, true};
        break;
    case 4:
        l.lists = Columns(20, kHeadingD, "0,140,99,47,40,0,35,0,45,30,40,0,0,0,0,0,0,0,76,0", AlignsC());
        l.statHeadings = Stat("Multi", "CW", "SSB", "Dupes", "Total");
        if (dl)
            x = {QStringLiteral(">&&&&&&&"), QStringLiteral(">&&&&&&&"), TxStart::MyNum, true, true};
        else
            x = {QStringLiteral(">&&&&&&&"), QStringLiteral("9999"), TxStart::NextSerial, false, true};
        break;
    case 5:
        // The width list names 21 columns; the lists keep 20.
        l.lists = Columns(20, kHeadingE, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,0,76,0", AlignsB());
        l.statHeadings = Stat("Multis", "QTCs", "QSOs", "Dupes", "Total");
        l.statColumnsEmptied = {2};
        l.statusHeight = 48;
        l.status2Visible = true;
        l.status2Emptied = true;
        x = {QStringLiteral("9999"), QStringLiteral("9999"), TxStart::NextSerial, false, true};
        break;
    case 6:
    case 7:
    case 8:
        l.lists = Columns(20, kHeadingD, "0,140,119,47,0,0,40,0,40,40,50,0,0,0,0,0,0,0,76,0", AlignsB());
        l.status2Emptied = true;
        if (contestIdx == 6) {
            l.statHeadings = Stat("Multis", "QSOs", "Dupes", "Total", "Points");
            l.statColumnsEmptied = {1};
            l.fullMultiCheckOff = true;
            x = {QStringLiteral("9999"), QStringLiteral("9999"), TxStart::NextSerial, false, true};
        } else if (contestIdx == 7) {
            l.statHeadings = Stat("States", "Prov.", "QSOs", "Dupes", "Total");
            x = {QStringLiteral(">&&&"), QStringLiteral(">&&&&"), TxStart::MyNum, false, true};
        } else {
            l.statHeadings = Stat("DXCC", " ", "QSOs", "Double", "Total");
            l.statColumnsEmptied = {2};
            x = {QStringLiteral(">&&&&&"), QStringLiteral(">&&&&"), TxStart::MyNum, true, true};
        }
        break;
    case 9: {
        std::vector<ColumnAlign> a = AlignsC();
        a.push_back({14, AlignCenter, 0});
        l.lists = Columns(20, kHeadingB, "0,140,99,47,40,0,45,0,45,0,0,0,0,0,60,0,0,0,70,0", a);
        l.statHeadings = Stat("DXCC", "CQ", "QSOs", "Dupes", "Total");
        if (autoInc)
            x = {QStringLiteral(">&&&&&&&&"), QStringLiteral("9999"), TxStart::NextSerial, false, true};
        else
            x = {QStringLiteral(">&&&&&&&&"), QStringLiteral(">&&&&&&&&"), TxStart::LastListRow, false, true};
        break;
    }
    case 10:
        l.lists = Columns(20, kHeadingF, "0,140,91,47,40,0,0,0,80,40,40,0,0,0,0,0,0,0,76,0",
                          {{3, AlignRight, -3},
                           {5, AlignRight, 0},
                           {6, AlignRight, 0},
                           {7, AlignRight, 0},
                           {9, AlignRight, 0},
                           {8, AlignLeft, 0},
                           {4, AlignCenter, 0},
                           {10, AlignCenter, 0},
                           {11, AlignCenter, 0}});
        l.statHeadings = Stat("Points", "Grids", "ODX", "Dupes", "Total");
        // The band words of the VHF bands ("1.25cm:") need a little more than one share.
        l.statWidths = QStringLiteral("1.3*,1.5*,1*,1*,1*,1*");
        x = {QStringLiteral("9999"), QStringLiteral("9999"), TxStart::NextSerial, false, true};
        break;
    default:
        return std::nullopt;
    }
    return l;
}

bool SendsSerial(int contestIdx, bool dl, bool autoInc) {
    return (contestIdx == 4 && !dl) || contestIdx == 5 || contestIdx == 6 || contestIdx == 10 ||
           (contestIdx == 9 && autoInc);
}

} // namespace tarvik
