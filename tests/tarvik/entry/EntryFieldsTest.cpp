// The entry line's fields without the window: where Tab and Shift+Tab lead, and what keeps a
// QSO from being stored.
#include "tarvik/entry/EntryFields.h"

#include <gtest/gtest.h>

namespace {

using tarvik::entry::EntryField;
using F = EntryField;

// Walks the whole ring of fields once in each direction per layout. Going forward, the sent
// exchange is expected to be skipped even where it is shown, while Shift+Tab from the call goes to
// it first. So the backward list is not simply the forward one reversed.
TEST(EntryFieldOrder, TabLeadsThroughTheExchangeThenTheReportsShiftTabBackAndToTheSentExchange) {
    const struct {
        bool locator, numTX;
        // Each list ends with the call because the walk stores a field before testing whether it
        // is back at the start.
        std::vector<F> tab, backtab; // from the call, until the call again
    } cases[] = {
        {false, false, {F::NumRX, F::RstRX, F::RstTX, F::Call}, {F::RstTX, F::RstRX, F::NumRX, F::Call}},
        {false,
         true,
         {F::NumRX, F::RstRX, F::RstTX, F::Call},
         {F::NumTX, F::RstTX, F::RstRX, F::NumRX, F::Call}},
        {true,
         false,
         {F::NumRX, F::Locator, F::RstRX, F::RstTX, F::Call},
         {F::RstTX, F::RstRX, F::Locator, F::NumRX, F::Call}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "locator " << c.locator << ", sent exchange " << c.numTX);
        // Both members are plain bools, so swapping them would still compile and test the wrong
        // layout.
        const tarvik::entry::FieldsShown shown{c.locator, c.numTX};
        for (const bool back : {false, true}) {
            std::vector<F> walked;
            F at = F::Call;
            do {
                at = tarvik::entry::TabTarget(at, back, shown);
                // The limit of 10 steps ends the walk if the targets form a loop that never
                // reaches the call. The longest expected list has five entries, so such a walk
                // then fails the comparison instead of hanging.
                walked.push_back(at);
            } while (at != F::Call && walked.size() < 10);
            EXPECT_EQ(walked, back ? c.backtab : c.tab);
        }
        // Tab in the sent exchange leads back to the call.
        EXPECT_EQ(tarvik::entry::TabTarget(F::NumTX, false, shown), F::Call);
    }
}

TEST(EntryFieldOrder, AReportThatDoesNotFitTheModeOrAPartLocatorKeepsTheQsoBack) {
    const struct {
        const char *rx, *tx, *locator;
        bool phone, locatorShown;
        // The field that is expected to hold the QSO back, or nullopt where the exchange may be
        // stored.
        std::optional<F> field;
        // Comes last with a default, so rows that end at the field mean an optional locator: an
        // empty one passes, but a partly typed one such as KN04 still fails.
        bool locatorRequired = false;
    } cases[] = {
        {"599", "599", "", false, true, F::Locator, true}, // a VHF QSO without a locator
        {"599", "599", "JO62QM", false, true, std::nullopt, true},
        {"599", "599", "JO62", false, true, F::Locator, true},
        {"599", "599", "", false, true, std::nullopt},
        {"59", "57", "", true, false, std::nullopt},
        {"4", "599", "", false, false, F::RstRX},
        {"11", "599", "", false, false, F::RstRX}, // a phone report in CW
        {"599", "59", "", false, false, F::RstTX},
        {"599", "599", "", true, false, F::RstRX}, // a CW report in SSB
        {"599", "599", "KN04AA", false, true, std::nullopt},
        {"599", "599", "KN04", false, true, F::Locator},
        {"599", "599", "ZZ99ZZ", false, true, F::Locator},
        {"599", "599", "KN04", false, false, std::nullopt}, // no locator field: not looked at
        {"4", "599", "KN04", false, true, F::RstRX},        // the first field that fails
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rx << " " << c.tx << " " << c.locator << " phone " << c.phone);
        tarvik::entry::ExchangeTyped t;
        t.rstRX = c.rx;
        t.rstTX = c.tx;
        t.locator = c.locator;
        t.mode = c.phone ? "SSB" : "CW";
        t.locatorShown = c.locatorShown;
        t.locatorRequired = c.locatorRequired;
        const std::optional<tarvik::entry::ExchangeFault> f = tarvik::entry::CheckExchange(t);
        // Past this line both sides have a value or neither has, which makes reading c.field below
        // valid. A mismatch ends the test at that row.
        ASSERT_EQ(f.has_value(), c.field.has_value());
        if (f) {
            EXPECT_EQ(f->field, *c.field);
        }
    }
    // The values follow the member order: received report, sent report, locator, mode, locator
    // shown. The single digit 5 is no full phone report.
    tarvik::entry::ExchangeTyped t{"5", "59", "", "SSB", false};
    EXPECT_EQ(tarvik::entry::CheckExchange(t)->reason, "RST received must be 11-59");
    // Here the reports fit CW and the final two flags show and require the locator, so the empty
    // locator is the fault reported.
    tarvik::entry::ExchangeTyped vhf{"599", "599", "", "CW", true, true};
    EXPECT_EQ(tarvik::entry::CheckExchange(vhf)->reason, "Locator missing (JO62QM)");
}

} // namespace
