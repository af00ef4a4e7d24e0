// The main window's band-map commands as decisions: "Add to Band Map", the automatic fill
// on a move of the radio, the "Spot last QSO" line and the memory-pad note; and the table
// page's rows.
#include "tarvik/bandmap/MainHooks.h"
#include "tarvik/bandmap/SpotTable.h"

#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvik::bandmap;

namespace {

// Checks the decisions behind the main window's band-map commands without a window or a radio.
// Plain input structs go into the Plan functions, and the optional plan that comes back says what
// to place, or nothing. The same Placement type feeds the SpotStore, whose spots the last test
// reads back as table rows. Text helpers for the spot line and the memory-pad note are checked by
// their exact output.
class Hooks : public testing::Test {
protected:
    void SetUp() override {
        DXCC::ResetQrgToDefaults();
        CountryEnv::SetEnvironment(nullptr);
    }
};

// A typed call wins and is placed at the radio's frequency, which must be above 1000 kHz. Only
// when the field is empty or blank does the newest QSO count, and then with its own logged
// frequency: K1AA goes to 7012.5 although the radio is on 14025.3. Without that frequency nothing
// is placed; the radio's is not used instead.
TEST_F(Hooks, AddToBandMapPlacesTheTypedCallOrTheNewestQso) {
    struct Case {
        const char *name;
        AddInputs in;
        bool placed;
        const char *call;
        double kHz;
        bool typed;
    };
    const Case cases[] = {
        {"typed call", {" DL1ABC ", " 15 ", 14025.3, true, "K1AA", "7012.5"}, true, "DL1ABC", 14025.3, true},
        {"no radio", {"DL1ABC", "", 0, true, "K1AA", "7012.5"}, false, "", 0, false},
        {"1000 kHz", {"DL1ABC", "", 1000, false, "", ""}, false, "", 0, false},
        {"just above", {"DL1ABC", "", 1000.001, false, "", ""}, true, "DL1ABC", 1000.001, true},
        {"newest QSO", {"", "", 14025.3, true, "K1AA", "7012.5"}, true, "K1AA", 7012.5, false},
        {"blanks only", {"   ", "", 14025.3, true, "K1AA", "7012.5"}, true, "K1AA", 7012.5, false},
        {"QSO without frequency", {"", "", 14025.3, true, "K1AA", ""}, false, "", 0, false},
        {"empty list", {"", "", 14025.3, false, "", ""}, false, "", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AddPlan> plan = PlanAddToBandMap(c.in);
        // Must hold before the plan is read: the cases that place nothing stop at the check below,
        // the others dereference it.
        ASSERT_EQ(plan.has_value(), c.placed);
        if (!plan)
            continue;
        EXPECT_EQ(plan->placement.call, c.call);
        EXPECT_DOUBLE_EQ(plan->placement.kHz, c.kHz);
        EXPECT_EQ(plan->typedCall, c.typed);
        // The band follows the placed frequency, not the radio, so K1AA at 7012.5 lands on 40 m
        // while the radio is on 20 m.
        EXPECT_EQ(plan->placement.band, DXCC::QRGtoxBand(c.kHz));
        // No cluster line belongs to such a placement. Placed over a spot already in the store,
        // the empty text also clears the old line.
        EXPECT_EQ(plan->placement.fullspot, QString());
        EXPECT_EQ(plan->placement.rxnum, c.in.numField.trimmed());
        // The newest QSO is already in the log, so its spot starts in the worked colour.
        if (!c.typed) {
            EXPECT_EQ(plan->placement.colour, ColourWorked());
        }
    }
    EXPECT_EQ(LatestQrgrxColumn(0), 8);
    EXPECT_EQ(LatestQrgrxColumn(5), 14);
    EXPECT_EQ(LatestQrgrxColumn(99), 13);
}

// The fill happens once the radio has moved more than 0.3 kHz in CW or 0.5 kHz in SSB from where
// the call was checked; the limit itself does not count as a move. It also needs search and
// pounce, a call that is not blank, and both frequencies known.
TEST_F(Hooks, AutoFillLeavesATypedCallWhereItWasTyped) {
    // A call typed at 14025.000 kHz in CW, auto fill and search and pounce on.
    AutoFillInputs base;
    base.autoFill = true;
    base.searchAndPounce = true;
    base.callField = "DL1ABC";
    base.numField = " 15";
    base.mode = "CW";
    // This one is in Hz, while radioKHz is in kHz: 14025000 here equals 14025.0 there.
    base.lastCheckedHz = 14025000;
    struct Case {
        const char *name;
        std::function<void(AutoFillInputs &)> change;
        bool fill, release;
    };
    const Case cases[] = {
        {"200 Hz", [](AutoFillInputs &i) { i.radioKHz = 14025.2; }, false, false},
        {"300 Hz", [](AutoFillInputs &i) { i.radioKHz = 14025.3; }, false, false},
        {"400 Hz", [](AutoFillInputs &i) { i.radioKHz = 14025.4; }, true, false},
        {"SSB 500 Hz",
         [](AutoFillInputs &i) {
             i.mode = "SSB";
             i.radioKHz = 14025.5;
         },
         false, false},
        {"SSB 501 Hz",
         [](AutoFillInputs &i) {
             i.mode = "SSB";
             i.radioKHz = 14025.501;
         },
         true, false},
        {"run operating",
         [](AutoFillInputs &i) {
             i.searchAndPounce = false;
             i.radioKHz = 14030;
         },
         false, false},
        {"no radio", [](AutoFillInputs &i) { i.radioKHz = 0; }, false, false},
        {"checked without radio",
         [](AutoFillInputs &i) {
             // Without a frequency from the time of the check there is no place to put the call,
             // however far the radio is now.
             i.lastCheckedHz = 0;
             i.radioKHz = 14030;
         },
         false, false},
        {"auto fill off",
         [](AutoFillInputs &i) {
             i.autoFill = false;
             i.radioKHz = 14030;
         },
         false, false},
        {"taken over, take-over on",
         [](AutoFillInputs &i) {
             // A call that the take-over put into the field is not filled back into the map.
             // Moving 5 kHz away releases it instead, provided take-over is on.
             i.callAutoAdded = true;
             i.takeOver = true;
             i.radioKHz = 14030;
         },
         false, true},
        {"taken over, take-over off",
         [](AutoFillInputs &i) {
             i.callAutoAdded = true;
             i.radioKHz = 14030;
         },
         false, false},
        {"auto fill off, take-over on",
         [](AutoFillInputs &i) {
             // Release does not depend on the automatic fill, so switching that off must not leave
             // a taken-over call stuck in the field.
             i.autoFill = false;
             i.callAutoAdded = true;
             i.takeOver = true;
             i.radioKHz = 14030;
         },
         false, true},
        {"empty call",
         [](AutoFillInputs &i) {
             i.callField.clear();
             i.radioKHz = 14030;
         },
         false, false},
        {"blanks",
         [](AutoFillInputs &i) {
             i.callField = "  ";
             i.radioKHz = 14030;
         },
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps one case's changes out of the next.
        AutoFillInputs in = base;
        c.change(in);
        const AutoFillPlan plan = PlanAutoFill(in);
        EXPECT_EQ(plan.fill.has_value(), c.fill);
        EXPECT_EQ(plan.release, c.release);
        if (plan.fill) {
            EXPECT_EQ(plan.fill->call, "DL1ABC");
            // The spot goes where the call was typed, not to the radio's new frequency.
            EXPECT_DOUBLE_EQ(plan.fill->kHz, 14025.0);
            EXPECT_EQ(plan.fill->band, 5);
            EXPECT_EQ(plan.fill->rxnum, "15");
            EXPECT_EQ(plan.fill->colour, ColourGrey());
        }
    }
}

// The colour comes from the status text: a needed country or zone is a multiplier, a needed call
// alone is not. The move of 5 kHz is beyond both limits, so the unset mode does not matter here.
TEST_F(Hooks, AutoFillIsRedForANeededMultiplier) {
    AutoFillInputs in;
    in.autoFill = in.searchAndPounce = true;
    in.callField = "DL1ABC";
    in.lastCheckedHz = 7025000;
    in.radioKHz = 7030;
    const std::pair<const char *, QColor> cases[] = {
        {"*** Germany needed country  ***", ColourMulti()},
        {"*** 14 needed zone  ***", ColourMulti()},
        {"*** DL1ABC needed call  ***", ColourGrey()},
        {"", ColourGrey()},
    };
    for (const auto &[status, colour] : cases) {
        in.status = status;
        const AutoFillPlan plan = PlanAutoFill(in);
        ASSERT_TRUE(plan.fill) << status;
        EXPECT_EQ(plan.fill->colour, colour) << status;
        EXPECT_EQ(plan.fill->band, 3);
    }
}

// The frequency is rounded to one decimal, so 14025.345 gives 14025.3 and 14025.35 gives 14025.4.
// An empty text counts as zero and prints without a leading digit.
TEST_F(Hooks, TheSpotLineAndTheMemoryPadNote) {
    EXPECT_EQ(SpotLine("14025.345", "DL1ABC"), "dx 14025.3 DL1ABC");
    EXPECT_EQ(SpotLine("7000", "K1AA"), "dx 7000.0 K1AA");
    EXPECT_EQ(SpotLine("14025.35", "K1AA"), "dx 14025.4 K1AA");
    EXPECT_EQ(SpotLine("", "K1AA"), "dx .0 K1AA");

    const MemPadNote n =
        MakeMemPadNote("dl1abc", "20m", "CW", "14025.500", QDateTime(QDate(2024, 1, 14), QTime(9, 5, 30)));
    // The note keeps the call as typed, in lower case; removing it later ignores case.
    EXPECT_EQ(n.call, "dl1abc");
    EXPECT_EQ(n.band, "20m");
    EXPECT_EQ(n.mode, "CW");
    EXPECT_EQ(n.frequency, "14025.500");
    // Seconds are dropped, not rounded: 09:05:30 gives 0905z.
    EXPECT_EQ(n.utc, "0905z");
}

// The placements carry no time of their own, so both rows show the fixed clock's. K1AA is placed
// last but listed first because the rows run from the lowest frequency up.
TEST_F(Hooks, TheTableListsEverySpotAndSortsFrequenciesAsNumbers) {
    SpotStore store([] { return QDateTime(QDate(2024, 1, 14), QTime(23, 59, 50)); });
    Placement p;
    p.call = "DL1ABC";
    p.kHz = 14025.33;
    p.band = 5;
    store.Place(p);
    p.call = "K1AA";
    p.kHz = 7000;
    p.band = 3;
    store.Place(p);
    const std::vector<QStringList> rows = TableRows(store);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringList({"K1AA", "7000.0", "23:59:50"}));
    EXPECT_EQ(rows[1], QStringList({"DL1ABC", "14025.3", "23:59:50"}));
    // Numbers, not texts: 7025.0 before 14025.0; equal frequencies compare equal.
    EXPECT_EQ(CompareFrequencyTexts("7025.0", "14025.0"), -1);
    EXPECT_EQ(CompareFrequencyTexts("14025.0", "7025.0"), 1);
    EXPECT_EQ(CompareFrequencyTexts("14025.0", "14025.0"), 0);
}

} // namespace
