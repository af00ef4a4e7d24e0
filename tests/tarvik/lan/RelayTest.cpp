// Which partners a change goes on to, case by case: the maker's partners have it from the maker,
// the sender's partners from the sender; what nobody said, or a name two stations bear, sends it on.
#include "tarvik/lan/Relay.h"

#include <gtest/gtest.h>

using tarvik::lan::GoesOn;
using tarvik::lan::RelayFrom;
using tarvik::lan::RelayTo;

// Runs a table of single-hop decisions through GoesOn, each row pairing a receiving station with
// the origin of one change. RelayTo holds the receiver's name and the partners it reported;
// RelayFrom holds the maker, its partners, the sender, its partners, then the flags for a shared
// maker name and a shared sender name. Silence weighs differently by role: if T names M and M
// reported nothing, the change stops, but if T names S and S reported nothing, it goes on.
TEST(Relay, AChangeGoesOnOnlyToAPartnerThatCannotHaveItFromItsMakerOrItsSender) {
    // Wraps a list as a report that was made; a bare {} in the partner fields is an empty
    // optional, meaning nothing was reported, which is not the same as reporting no partners.
    const auto L = [](QStringList names) { return std::optional<QStringList>(std::move(names)); };
    const struct {
        const char *why;
        RelayTo to;
        RelayFrom from;
        bool goes;
    } cases[] = {
        {"this station's own", {"T", L({"M"})}, {"", {}, "S", {}, false, false}, true},
        {"to its maker", {"M", L({"X"})}, {"M", {}, "M", {}, false, false}, false},
        {"to its maker, in other letters", {"m", {}}, {"M", {}, "M", {}, false, false}, false},
        {"the maker is its partner", {"T", L({"M", "X"})}, {"M", {}, "M", {}, false, false}, false},
        {"the maker is not", {"T", L({"X"})}, {"M", {}, "M", {}, false, false}, true},
        {"it said nothing (an earlier build)", {"T", {}}, {"M", {}, "M", {}, false, false}, true},
        {"the maker names it too", {"T", L({"M"})}, {"M", L({"T", "X"}), "M", {}, false, false}, false},
        {"the maker does not name it", {"T", L({"M"})}, {"M", L({"X"}), "M", {}, false, false}, true},
        {"the sender passes it on",
         {"T", L({"S"})},
         {"M", L({"S"}), "S", L({"T", "X"}), false, false},
         false},
        {"the sender said nothing", {"T", L({"S"})}, {"M", L({"S"}), "S", {}, false, false}, true},
        {"the sender does not name it", {"T", L({"S"})}, {"M", L({"S"}), "S", L({"X"}), false, false}, true},
        {"the maker's name is shared", {"T", L({"M"})}, {"M", L({"T"}), "M", {}, true, false}, true},
        {"the maker's name is shared, to one so named",
         {"M", L({"X"})},
         {"M", {}, "S", {}, true, false},
         true},
        {"the sender's name is shared", {"T", L({"S"})}, {"M", L({"S"}), "S", L({"T"}), false, true}, true},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the row's text tells which one
    // failed.
    for (const auto &c : cases)
        EXPECT_EQ(GoesOn(c.to, c.from), c.goes) << c.why;
}
