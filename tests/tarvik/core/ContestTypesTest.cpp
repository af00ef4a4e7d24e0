// The contests' capability records: one per built-in contest, one for every contest from a
// definition file, and what the rest of the logger reads of them.
#include "common/country/ContestTypes.h"
#include "tarvik/core/MenuEnabling.h"

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <array>

namespace tarvik {
namespace {

QString Joined(const NameList &names) {
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out.join(QLatin1Char('|'));
}

TEST(ContestTypes, OneRecordPerBuiltInIndexAndTheDefinitionRecordForAnyOther) {
    for (int i = 0; i < kBuiltinContestCount; ++i) {
        EXPECT_EQ(ContestCaps(i).index, i);
        EXPECT_TRUE(ContestCaps(i).builtin) << i;
        EXPECT_NE(ContestCaps(i).rules, ContestRules::Definition) << i;
    }
    for (int n : {-1, 11, 42, 98, 99, 100}) {
        EXPECT_EQ(&ContestCaps(n), &ContestCaps(kDefinitionFile)) << n;
        EXPECT_FALSE(ContestCaps(n).builtin) << n;
        EXPECT_EQ(ContestCaps(n).rules, ContestRules::Definition) << n;
    }
    // What a log may store: the built-in indexes and 99.
    for (int n = -1; n <= 100; ++n)
        EXPECT_EQ(KnownContestNumber(n), (n >= 0 && n <= 10) || n == 99) << n;
    EXPECT_TRUE(DefinitionFileNumber(99));
    EXPECT_FALSE(DefinitionFileNumber(9));
}

TEST(ContestTypes, NamesOfEachContestInTheTitleThePopupsAndTheExports) {
    struct Row {
        int idx;
        const char *title, *list, *shortName, *cabrillo, *stf;
    };
    const Row rows[] = {
        {0, "DX zaz", "DX Zaz", "DX Zaz", "DXPEDITION", "DXPDN"},
        {1, "WWDX", "WWDX", "WWDX", "CQ-WW-CW|CQ-WW-RTTY|CQ-WW-SSB", ""},
        {2, "ARRL Field Day", "ARRL Field Day", "ARRL Field Day", "ARRL-FD", ""},
        {3, "IARU Championship", "IARU Championship", "IARU Championship", "IARU-HF", ""},
        {4, "Work All Germany", "Work All Germany", "Work All Germany", "DARC-WAG", "WAG Contest"},
        {5, "WAEDC", "WAEDC", "WAEDC", "DARC-WAEDC-CW|DARC-WAEDC-RTTY|DARC-WAEDC-SSB",
         "WAE-CW|WAE-RTTY|WAE-SSB"},
        {6, "WPX", "WPX", "WPX", "CQ-WPX-CW|CQ-WPX-RTTY|CQ-WPX-SSB", ""},
        {7, "ARRL DX DX-Side", "ARRL DX DX-Side", "ARRL DX DX-Side", "ARRL-DX-CW|ARRL-DX-SSB", ""},
        {8, "ARRL DX W/VE-Side", "ARRL DX W/VE-Side", "ARRL W/VE-Side", "ARRL-DX-CW|ARRL-DX-SSB", ""},
        {9, "Unknown Contest", "Unsupported", "Unsupported", "Unknown", ""},
        {10, "IARU Region 1 VHF", "IARU Region 1 VHF", "IARU Region 1 VHF", "",
         "DARC UKW-Winter-Fieldday|DARC VHF-, UHF-, Mikrowellen-Wettbewerb"},
        {99, "", "", "", "", ""},
    };
    for (const Row &r : rows) {
        const ContestType &c = ContestCaps(r.idx);
        EXPECT_STREQ(c.name, r.title) << r.idx;
        EXPECT_STREQ(c.listName, r.list) << r.idx;
        EXPECT_STREQ(c.shortName, r.shortName) << r.idx;
        EXPECT_EQ(Joined(c.cabrilloNames), QString::fromLatin1(r.cabrillo)) << r.idx;
        // The VHF contest's list is long: its first two names.
        const QString stf = QString::fromLatin1(r.stf);
        EXPECT_EQ(Joined(c.stf.contests).left(stf.size()), stf) << r.idx;
        EXPECT_EQ(c.stf.contests.empty(), *r.stf == 0) << r.idx;
        // A contest with an STF file has its categories, except the DX pedition.
        EXPECT_EQ(c.stf.categories.empty(), c.stf.contests.empty() || c.stf.noCategory) << r.idx;
    }
}

TEST(ContestTypes, MenuItemsEachContestEnables) {
    struct Row {
        int idx;
        QStringList enabled;
        bool bestTimesOff;
    };
    const QStringList contestItems{"WindowMulti", "LogFullMultiCheck", "WindowQTCs", "LogRXQTC", "LogTXQTC"};
    const Row rows[] = {
        {0, {"LogFullMultiCheck"}, false},
        {1, {"WindowMulti", "LogFullMultiCheck"}, false},
        {2, {}, false},
        {3, {"WindowMulti", "LogFullMultiCheck"}, false},
        {4, {"WindowMulti", "LogFullMultiCheck"}, false},
        {5, {"WindowMulti", "LogFullMultiCheck", "WindowQTCs", "LogRXQTC"}, false},
        {6, {"WindowMulti"}, false},
        {7, {"WindowMulti", "LogFullMultiCheck"}, false},
        {8, {"WindowMulti", "LogFullMultiCheck"}, false},
        {9, {}, false},
        {10, {"WindowMulti"}, true},
        {99, {"LogFullMultiCheck"}, false}, // a definition without multipliers
    };
    for (const Row &r : rows) {
        menus::MenuState s;
        s.winMainIsOpen = true;
        s.mode = "CW";
        s.myCnt = "Eu";
        s.contestIdx = r.idx;
        s.pluginContest = r.idx == kDefinitionFile;
        const menus::Enabling e = menus::ApplicationEnabling(s);
        QStringList on;
        for (const QString &item : contestItems)
            if (e.enabled.contains(item))
                on << item;
        EXPECT_EQ(on, r.enabled) << r.idx;
        EXPECT_EQ(e.disabled.contains(QStringLiteral("WindowBestTimes")), r.bestTimesOff) << r.idx;
    }
}

// The main window's lists and the code that reads their cells agree on the columns.
TEST(ContestTypes, RecentListColumnsAreTheOnesTheirHeadingsName) {
    for (int i = 0; i < kBuiltinContestCount; ++i) {
        const ContestType &c = ContestCaps(i);
        const QStringList h = QString::fromLatin1(c.layout.lists.headings).split(QLatin1Char('#'));
        const RecentColumns &r = c.recent;
        EXPECT_EQ(h.value(r.vfoA), "VFO A") << i;
        EXPECT_EQ(h.value(r.doub), "double") << i;
        EXPECT_EQ(h.value(r.cq), "CQ") << i;
        EXPECT_EQ(h.value(r.station), "TRCVR") << i;
        EXPECT_EQ(h.value(r.op), "Op") << i;
        EXPECT_EQ(h.value(r.rstRX), "RX") << i;
        if (c.exchange) {
            EXPECT_EQ(h.value(r.numTX - 1), "TX") << i;
            EXPECT_EQ(h.value(r.numTX), "Num") << i;
            EXPECT_EQ(h.value(r.numRX), "Num") << i;
        } else {
            EXPECT_EQ(r.numTX, -1) << i;
            EXPECT_EQ(r.numRX, -1) << i;
        }
        EXPECT_LE(c.layout.lists.count, h.size()) << i;
    }
}

// The sent field of a contest that sends a serial starts with the next one, whatever the own
// station's German or auto-increment setting picks.
TEST(ContestTypes, ASentSerialStartsTheSentFieldWithTheNextSerial) {
    for (int i = 0; i < kBuiltinContestCount; ++i) {
        const ContestType &c = ContestCaps(i);
        for (bool dl : {false, true})
            for (bool autoInc : {false, true})
                EXPECT_EQ(c.Exchange(dl, autoInc).start == TxStart::NextSerial, c.SentSerial(dl, autoInc))
                    << i << " dl " << dl << " autoInc " << autoInc;
    }
    EXPECT_TRUE(ContestCaps(kWAG).SentSerial(false, false));
    EXPECT_FALSE(ContestCaps(kWAG).SentSerial(true, true));
    EXPECT_TRUE(ContestCaps(kUnsupported).SentSerial(true, true));
    EXPECT_FALSE(ContestCaps(kUnsupported).SentSerial(false, false));
}

// Which contests count the sent number on, for each own station: a German one (dl) or not, with
// the auto increment mark or without. Columns: serial sent (dl no mark, dl mark, abroad no mark,
// abroad mark), whether digits may be a serial at all.
TEST(ContestTypes, WhichOwnStationSendsASerial) {
    struct Row {
        int idx;
        std::array<bool, 4> sent;
        bool mayBeSerial;
    };
    const Row rows[] = {
        {kDXpedition, {false, false, false, false}, false},
        {kWWDX, {false, false, false, false}, false},
        {kFieldDay, {false, false, false, false}, false},
        {kIARU, {false, false, false, false}, false},
        {kWAG, {false, false, true, true}, true},
        {kWAEDC, {true, true, true, true}, true},
        {kWPX, {true, true, true, true}, true},
        {kARRLDXSide, {false, false, false, false}, false},
        {kARRLWVESide, {false, false, false, false}, false},
        {kUnsupported, {false, true, false, true}, true},
        {kVHF, {true, true, true, true}, true},
        {kDefinitionFile, {false, false, false, false}, true},
    };
    for (const Row &r : rows) {
        const ContestType &c = ContestCaps(r.idx);
        EXPECT_EQ(c.ExchangeMayBeSerial(), r.mayBeSerial) << r.idx;
        for (int k = 0; k < 4; ++k) {
            const bool dl = k < 2, autoInc = k % 2 == 1;
            SCOPED_TRACE(testing::Message() << r.idx << " dl " << dl << " autoInc " << autoInc);
            EXPECT_EQ(c.SentSerial(dl, autoInc), r.sent[size_t(k)]);
            // The mark counts any own number on.
            EXPECT_EQ(c.SentCountsOn(dl, autoInc), r.sent[size_t(k)] || autoInc);
            // Only the contest whose serial the mark turns on types it as digits in an edit.
            EXPECT_EQ(c.SentSerialByMark(autoInc), r.idx == kUnsupported && autoInc);
        }
    }
}

// The yes-or-no capabilities, each with the contests that had it when the code still tested
// contest numbers; 99 stands for a contest from a definition file.
TEST(ContestTypes, EachFlagHoldsForTheContestsThatHadIt) {
    using Flag = bool ContestType::*;
    const struct {
        const char *name;
        Flag flag;
        QSet<int> on;
    } flags[] = {
        {"exchange", &ContestType::exchange, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99}},
        {"serialPerBand", &ContestType::serialPerBand, {10}},
        // The edit page's hidden CQ field is the zone stored with an edited QSO.
        {"zoneFromCqField", &ContestType::zoneFromCqField, {0, 2}},
        {"locator", &ContestType::locator, {10}},
        {"dupeByBandOnly", &ContestType::dupeByBandOnly, {10}},
        {"band160Counts", &ContestType::band160Counts, {0, 1, 2, 3, 6, 7, 8, 9, 10, 99}},
        {"qtcs", &ContestType::qtcs, {5}},
        {"waeList", &ContestType::waeList, {1, 4, 5}},
        {"europeanTurkey", &ContestType::europeanTurkey, {4, 5}},
        {"vhfBands", &ContestType::vhfBands, {10}},
        {"scoreLine", &ContestType::scoreLine, {1, 2, 3, 4, 5, 6, 7, 8, 10, 99}},
        {"entityGrid", &ContestType::entityGrid, {0}},
        {"sumView", &ContestType::sumView, {0}},
        {"statisticsFollowMode", &ContestType::statisticsFollowMode, {0}},
        {"statesList", &ContestType::statesList, {7}},
        {"multiOverview", &ContestType::multiOverview, {1, 3, 4, 5, 6, 7, 8, 10}},
        {"fullMultiCheck", &ContestType::fullMultiCheck, {0, 1, 3, 4, 5, 7, 8, 99}},
        {"bestTimes", &ContestType::bestTimes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 99}},
        {"idTimer", &ContestType::idTimer, {0}},
        {"splitAfterQsy", &ContestType::splitAfterQsy, {0}},
    };
    for (const auto &f : flags) {
        QSet<int> on;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99})
            if (ContestCaps(i).*f.flag)
                on << i;
        EXPECT_EQ(on, f.on) << f.name;
    }
}

// Only one contest of each kind where the logger keeps one code path for it.
TEST(ContestTypes, OneContestHoldsQtcsAndOneTheVhfBands) {
    QSet<int> qtcs, vhf, noExchange;
    for (int i = 0; i < kBuiltinContestCount; ++i) {
        const ContestType &c = ContestCaps(i);
        if (c.qtcs)
            qtcs << i;
        if (c.vhfBands)
            vhf << i;
        if (!c.exchange)
            noExchange << i;
        EXPECT_EQ(c.qtcs, c.logLayout == LogLayout::Qtc) << i;
        EXPECT_EQ(c.exchange, c.logLayout != LogLayout::Plain) << i;
    }
    EXPECT_EQ(qtcs, QSet<int>{kWAEDC});
    EXPECT_EQ(vhf, QSet<int>{kVHF});
    EXPECT_EQ(noExchange, QSet<int>{kDXpedition});
}

} // namespace
} // namespace tarvik
