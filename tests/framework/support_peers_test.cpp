// The skip for a missing real peer: a skip outside CI, a failure with the reason under CI.
#include "tests/common/TestSupport.h"

#include <gtest/gtest-spi.h>

namespace {

TEST(PeerSkip, TheCiVariableDecidesWhetherPeersAreRequired) {
    const bool had = qEnvironmentVariableIsSet("CI");
    const QByteArray old = qgetenv("CI");
    const struct {
        const char *value; // nullptr: not set
        bool required;
    } cases[] = {{nullptr, false}, {"", false},  {"1", true},      {"true", true},
                 {"yes", true},    {"0", false}, {"false", false}, {" False ", false}};
    for (const auto &c : cases) {
        if (c.value)
            qputenv("CI", c.value);
        else
            qunsetenv("CI");
        EXPECT_EQ(testsupport::PeersRequired(), c.required) << (c.value ? c.value : "(not set)");
    }
    if (had)
        qputenv("CI", old);
    else
        qunsetenv("CI");
}

void SkipForAMissingPeer() {
    TARVIK_SKIP_WITHOUT_PEER("fldigi is not installed");
}

TEST(PeerSkip, UnderCiAMissingPeerFailsWithItsReason) {
    testsupport::ScopedEnv ci("CI", "1");
    EXPECT_FATAL_FAILURE(SkipForAMissingPeer(), "fldigi is not installed");
}

} // namespace
