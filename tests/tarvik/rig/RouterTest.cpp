// The microHAM router port's messages and channels.

#include "tarvik/rig/Router.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR::Router;
using rigtest::Bytes;

namespace {

// The command 7E and its end FE have the same last byte, FE, on the wire. Only the header tells
// them apart: 40 for bit 7 clear, 41 for bit 7 set. Data values add 08, which makes 48 for 0A.
TEST(RouterMessages, ControlFrames) {
    EXPECT_EQ(ProductRequest(),
              std::vector<QByteArray>({Bytes("00 80 80 80 40 80 80 85"), Bytes("00 80 80 80 41 80 80 85")}));
    EXPECT_EQ(KeepAlive(),
              std::vector<QByteArray>({Bytes("00 80 80 80 40 80 80 FE"), Bytes("00 80 80 80 41 80 80 FE")}));
    EXPECT_EQ(ControlFrame(0x0A, true), Bytes("00 80 80 80 48 80 80 8A"));
}

// An empty port name counts as no router, just like the word itself.
TEST(RouterMessages, NoneInAnyCase) {
    EXPECT_TRUE(NoRouter("None"));
    EXPECT_TRUE(NoRouter("nOnE"));
    EXPECT_TRUE(NoRouter(""));
    EXPECT_FALSE(NoRouter("ttyUSB0"));
}

// The mode text is matched in any case, and a channel is returned only if its flag is set. RTTY
// gives FSK before AFSK, and the vector comparison fixes that order.
TEST(RouterChannels, ByModeText) {
    Flags all;
    all.cw = all.rtty = all.trx = all.afsk = all.psk = all.voice = true;
    EXPECT_EQ(ChannelsFor("RTTY", all), std::vector<Channel>({Channel::FSK, Channel::AFSK}));
    EXPECT_EQ(ChannelsFor("hell", all), std::vector<Channel>({Channel::PSK}));
    EXPECT_EQ(ChannelsFor("CW", all), std::vector<Channel>({Channel::CW}));
    EXPECT_EQ(ChannelsFor("FM", all), std::vector<Channel>({Channel::Voice}));
    EXPECT_TRUE(ChannelsFor("", all).empty());
    Flags pskOnly;
    pskOnly.psk = true;
    // A PSK channel alone counts as a channel in use but does not ask for the keep-alive messages.
    EXPECT_TRUE(pskOnly.Any());
    EXPECT_FALSE(pskOnly.NeedsKeepAlive());
    EXPECT_TRUE(ChannelsFor("CW", pskOnly).empty());
}

} // namespace
