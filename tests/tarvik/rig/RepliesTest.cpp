// Reply parsers and the rig state they lead to, per family.

#include "tarvik/rig/protocol/K3Panel.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;
using rigtest::Bytes;
using rigtest::Str;

namespace {

// A Kenwood/K3 "IF" reply (38 characters).
QByteArray IfReply(qint64 hz, char tx, char mode, char vfo, char split, char sub = '0') {
    // The frequency is padded to 11 digits, so 14025500 becomes 00014025500. That fixes the later
    // positions, counted from 0: transmit at 28, mode at 29, VFO at 30, split at 32 and sub-mode
    // at 34. Changing the length of any literal moves them all.
    QByteArray r = "IF" + QByteArray::number(hz).rightJustified(11, '0') + "     +0000" + "00 00";
    r += tx;
    r += mode;
    r += vfo;
    r += '0';
    r += split;
    r += '0';
    r += sub;
    r += "1 ;";
    return r;
}

// Holds the rig state and the window's side of it across several replies, so the order of calls
// within a test matters: a reply is judged against what earlier ones left behind.
class RigReplies : public ::testing::Test {
protected:
    // Changes the type alone; frequencies, split and flags from the previous radio stay in the
    // state.
    void Radio(qint32 type) { state.TRXType = type; }
    void SetUp() override {
        // Band 5 holds the 14 MHz frequencies used here and band 3 the 7 MHz ones. With band 5 and
        // CW already shown, a CW reply on 14 MHz selects nothing.
        ctx.bandOf = rigtest::HfBand;
        ctx.popBand = 5;
        ctx.popMode = Mode::CW;
    }
    // Parses and applies one reply; fails the test when it is malformed.
    ReplyEffects Feed(const QByteArray &reply) {
        const auto report = ParseReply(state.TRXType, reply);
        // ASSERT_TRUE cannot be used in a function that returns a value, so the check is an EXPECT
        // followed by an explicit return that avoids reading an empty report.
        EXPECT_TRUE(report.has_value()) << reply.toHex(' ').toStdString();
        if (!report)
            return {};
        ReplyEffects e = ApplyReport(state, *report, ctx);
        // ApplyReport raises the "from TX" flag together with the selection. Clearing it once the
        // popup has followed keeps it from leaking into the next reply.
        if (e.selectBand) { // the popups follow, as the window does
            ctx.popBand = *e.selectBand;
            state.BandChangefromTX = false;
        }
        if (e.selectMode) {
            ctx.popMode = *e.selectMode;
            state.ModeChangefromTX = false;
        }
        return e;
    }
    RigState state;
    ReplyContext ctx;
};

TEST_F(RigReplies, KenwoodInformation) {
    Radio(1);
    ctx.popBand = 3;
    // Feed is bypassed because it would clear BandChangefromTX before the check below. The popup
    // band and the flag are therefore put right by hand before the next radio.
    ReplyEffects e = ApplyReport(state, *ParseReply(1, IfReply(14025500, '0', '2', '0', '0')), ctx);
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(e.selectBand, 5);
    EXPECT_TRUE(state.BandChangefromTX);
    EXPECT_FALSE(e.selectMode.has_value()); // the TS-570 leaves USB to the logger
    EXPECT_EQ(e.splitText, "Split is Off");
    EXPECT_EQ(e.transmitting, false);
    EXPECT_TRUE(e.vfoAChanged);
    EXPECT_TRUE(state.living);
    EXPECT_EQ(state.BandQRG[5], 14025.5);
    ctx.popBand = 5;
    state.BandChangefromTX = false;

    Radio(16);
    e = Feed(IfReply(14025500, '1', '2', '0', '0'));
    EXPECT_EQ(e.selectMode, Mode::SSB);
    EXPECT_EQ(e.transmitting, true);
    EXPECT_FALSE(e.vfoAChanged); // same frequency again
    EXPECT_FALSE(e.selectBand.has_value());

    // The VFO character '1' sends the frequency to VFO B, so A keeps its old value and does not
    // count as changed.
    e = Feed(IfReply(14030000, '0', '3', '1', '0'));
    EXPECT_EQ(state.BVFOQRG, "14030.000");
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_FALSE(e.vfoAChanged);
    EXPECT_EQ(e.selectMode, Mode::CW);

    e = Feed(IfReply(7000000, '0', '3', '0', '0'));
    EXPECT_EQ(e.selectBand, 3);
}

TEST_F(RigReplies, SplitLineAndBandMemory) {
    Radio(16);
    // The split text is VFO A minus VFO B: 14025.0 - 14027.5 gives -2.5.
    state.BVFOQRG = "14027.500";
    ReplyEffects e = Feed(IfReply(14025000, '0', '3', '0', '1'));
    EXPECT_EQ(e.splitText, "Split: -2.5");
    EXPECT_TRUE(state.spliton);
    EXPECT_EQ(state.BandQRG[5], 14025.0); // split was read as off before this reply's field

    e = Feed(IfReply(14026000, '0', '3', '0', '1'));
    EXPECT_EQ(state.BandQRG[5], 14027.5); // split on: the transmit frequency

    // Below 1 kHz the text has no leading zero: 14000.0 - 14000.5 shows as -.5.
    state.BVFOQRG = "14000.500";
    e = Feed(IfReply(14000000, '0', '3', '0', '1'));
    EXPECT_EQ(e.splitText, "Split: -.5");

    // An empty or cross-band VFO B never becomes the band's memory.
    state.BVFOQRG.clear();
    Feed(IfReply(14010000, '0', '3', '0', '1'));
    EXPECT_EQ(state.BandQRG[5], 14010.0);
    // 7010 kHz lies in band 3 while VFO A is in band 5. The memory falls back to VFO A, and band 3
    // must not receive the stray frequency either.
    state.BVFOQRG = "7010.000";
    Feed(IfReply(14011000, '0', '3', '0', '1'));
    EXPECT_EQ(state.BandQRG[5], 14011.0);
    EXPECT_EQ(state.BandQRG[3], 0);

    // Outside every band: neither popup nor memory moves.
    e = Feed(IfReply(5000000, '0', '3', '0', '0'));
    EXPECT_FALSE(e.selectBand.has_value());
    EXPECT_EQ(state.AVFOQRG, "5000.000");
}

TEST_F(RigReplies, KenwoodSingleReplies) {
    Radio(16);
    // FA carries no split field, so unlike an IF reply it leaves the split text unset while split
    // is off.
    ReplyEffects e = Feed("FA00007025000;");
    EXPECT_EQ(state.AVFOQRG, "7025.000");
    EXPECT_EQ(e.selectBand, 3);
    EXPECT_FALSE(e.splitText.has_value());
    e = Feed("MD2;");
    EXPECT_EQ(e.selectMode, Mode::SSB);
    e = Feed("MD9;");
    EXPECT_EQ(e.selectMode, Mode::RTTY);
    // The TS-570's FA is read as VFO A, not as a status reply.
    Radio(1);
    e = Feed("FA00014025000;");
    EXPECT_EQ(state.AVFOQRG, "14025.000");
    EXPECT_FALSE(e.splitText.has_value());
    e = Feed("MD2;");
    EXPECT_FALSE(e.selectMode.has_value());
    e = Feed("KS028;");
    EXPECT_EQ(e.keyerSpeed, 28);
    e = Feed("KY0;");
    EXPECT_EQ(e.keyerBuffer, 0);
    // Cleared first to show that a reply with nothing to display still marks the radio as alive.
    state.living = false;
    e = Feed("AI1;");
    EXPECT_TRUE(state.living);
}

TEST_F(RigReplies, VfoBReadBack) {
    Radio(12);
    ctx.k3PanelOpen = true;
    state.AVFOQRG = "14025.000";
    // With split on, a new VFO B has to refresh the split text: 14025 - 14030 gives -5.0. With
    // split off, further down, B is stored silently.
    state.spliton = true;
    ReplyEffects e = Feed("FB00014030000;");
    EXPECT_EQ(state.BVFOQRG, "14030.000");
    EXPECT_EQ(e.splitText, "Split: -5.0");
    EXPECT_EQ(e.panel.vfoB, "14030.000");
    state.spliton = false;
    e = Feed("FB00014031000;");
    EXPECT_EQ(state.BVFOQRG, "14031.000");
    EXPECT_FALSE(e.splitText.has_value());
    EXPECT_FALSE(e.vfoAChanged);
}

TEST_F(RigReplies, K3VfoModeAndSplit) {
    Radio(12);
    ctx.k3PanelOpen = true;
    // Mode digit 6 alone does not settle the mode on this radio. The sub-mode character decides:
    // '1' is RTTY and '0' is BPSK.
    ReplyEffects e = Feed(IfReply(14080000, '0', '6', '0', '0', '1'));
    EXPECT_EQ(e.selectMode, Mode::RTTY);
    EXPECT_TRUE(state.K3DataMode);
    EXPECT_EQ(e.panel.modeA, "Data");
    EXPECT_EQ(e.panel.subDataA, "AFSK A");
    EXPECT_EQ(e.panel.vfoA, "14080.000");
    EXPECT_EQ(e.panel.split, false);
    e = Feed(IfReply(14080000, '0', '6', '0', '0', '0'));
    EXPECT_EQ(e.selectMode, Mode::BPSK);
    e = Feed(IfReply(14200000, '0', '2', '0', '0'));
    EXPECT_EQ(e.selectMode, Mode::SSB);
    EXPECT_FALSE(state.K3DataMode);
    // An empty text is an instruction to blank the field, unlike an unset value, which leaves the
    // panel as it is.
    EXPECT_EQ(e.panel.subDataA, "");

    state.BVFOQRG = "14027.500";
    e = Feed("FT1;");
    EXPECT_TRUE(state.spliton);
    EXPECT_EQ(e.panel.split, true);
    const double before = state.BandQRG[5];
    e = Feed("FA00014025000;");
    EXPECT_EQ(state.AVFOQRG, "14025.000");
    EXPECT_EQ(e.splitText, "Split: -2.5");
    EXPECT_EQ(state.BandQRG[5], before); // split on: the memory keeps its frequency
    // The panel counts the other way round, VFO B minus VFO A, so the same pair that gives -2.5 in
    // the main window gives +2.5 here.
    EXPECT_EQ(K3Panel::SplitText(state.AVFOQRG, state.BVFOQRG), "Split: +2.5");
    e = Feed("FA00014025000;");
    EXPECT_FALSE(e.vfoAChanged);

    // FR1 leaves a running split alone and reports no text; FR0 ends it.
    e = Feed("FR1;");
    EXPECT_TRUE(state.spliton);
    EXPECT_FALSE(e.splitText.has_value());
    e = Feed("FR0;");
    EXPECT_FALSE(state.spliton);
    EXPECT_EQ(e.splitText, "Split is Off");
    Feed("FT1;");
    e = Feed("FT0;");
    EXPECT_FALSE(state.spliton);
    e = Feed("FA00014026000;");
    EXPECT_EQ(state.BandQRG[5], 14026.0);
}

TEST_F(RigReplies, K3ModeAndDataSubMode) {
    Radio(12);
    ctx.k3PanelOpen = true;
    ctx.popMode = Mode::SSB;
    // MD6 says only that a data mode is active. It selects nothing but sets K3DataMode, which the
    // DT reply that follows needs in order to name the mode.
    ReplyEffects e = Feed("MD6;");
    EXPECT_FALSE(e.selectMode.has_value());
    EXPECT_TRUE(state.K3DataMode);
    EXPECT_EQ(e.panel.modeA, "Data");
    e = Feed("DT1;");
    EXPECT_EQ(e.selectMode, Mode::RTTY);
    EXPECT_EQ(e.panel.subDataA, "AFSK A");
    e = Feed("MD2;");
    EXPECT_EQ(e.selectMode, Mode::SSB);
    e = Feed("DT3;"); // not in a data mode: ignored
    EXPECT_FALSE(e.selectMode.has_value());
    EXPECT_FALSE(e.panel.subDataA.has_value());
    ctx.popMode = Mode::CW;
    e = Feed("MD5;");
    EXPECT_EQ(e.selectMode, Mode::SSB);
    EXPECT_EQ(e.panel.modeA, "AM");
    // Feed moved the popup to SSB after the AM reply. Without this reset the next reply would find
    // SSB already shown and select nothing.
    ctx.popMode = Mode::CW;
    e = Feed("MD8;");
    EXPECT_EQ(e.selectMode, Mode::SSB);
    EXPECT_FALSE(e.panel.modeA.has_value());
    // The "$" marks VFO B, whose mode goes to the panel and leaves the main window's popup alone.
    e = Feed("MD$3;");
    EXPECT_FALSE(e.selectMode.has_value());
    EXPECT_EQ(e.panel.modeB, "CW");
    e = Feed("TQ1;");
    EXPECT_EQ(e.k3TransmitQuery, true);
    e = Feed("TQ0;");
    EXPECT_EQ(e.k3TransmitQuery, false);

    // With the panel closed the main window still follows; nothing for the panel.
    ctx.k3PanelOpen = false;
    e = Feed("MD$1;");
    EXPECT_FALSE(e.panel.modeB.has_value());
    e = Feed("FT1;");
    EXPECT_TRUE(state.spliton);
    EXPECT_FALSE(e.panel.split.has_value());
}

TEST_F(RigReplies, YaesuText) {
    Radio(13);
    // This family sends 8 frequency digits where the Kenwood replies have 11.
    ReplyEffects e = Feed("FA07000000;");
    EXPECT_EQ(state.AVFOQRG, "7000.000");
    EXPECT_EQ(e.selectBand, 3);
    e = Feed("FB07005000;");
    EXPECT_EQ(state.BVFOQRG, "7005.000");
    EXPECT_FALSE(e.splitText.has_value());
    EXPECT_FALSE(e.vfoAChanged);
    e = Feed("FT1;");
    EXPECT_EQ(e.splitText, "Split: -5.0");
    e = Feed("FT0;");
    EXPECT_EQ(e.splitText, "Split is Off");
    e = Feed("MD02;");
    EXPECT_FALSE(e.selectMode.has_value());
    // Three digits, 001, stand before the 8-digit frequency 14025000, so the parser has to skip
    // them.
    e = Feed("IF00114025000+000000200000;");
    EXPECT_EQ(state.AVFOQRG, "14025.000");
    EXPECT_EQ(e.selectBand, 5);
}

TEST_F(RigReplies, IcomFrames) {
    Radio(2);
    ctx.popBand = 3;
    // After FE FE come the receiver, the sender and the command. The frequency is packed decimal
    // with the lowest byte first: 00 55 02 14 00 reads backwards as 0014025500 Hz.
    ReplyEffects e = Feed(Bytes("FE FE E0 58 00 00 55 02 14 00 FD"));
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(e.selectBand, 5);
    EXPECT_EQ(state.BandQRG[5], 14025.5);
    EXPECT_TRUE(e.armTxStatus);
    e = Feed(Bytes("FE FE 00 58 03 00 50 02 14 00 FD")); // to the broadcast address
    EXPECT_EQ(state.AVFOQRG, "14025.000");
    // A frequency command without data is still a valid frame, but it does not arm the transmit
    // status query.
    e = Feed(Bytes("FE FE E0 58 03 FD"));
    EXPECT_FALSE(e.armTxStatus);

    ctx.popMode = Mode::SSB;
    e = Feed(Bytes("FE FE E0 58 04 03 01 FD"));
    EXPECT_EQ(e.selectMode, Mode::CW);
    e = Feed(Bytes("FE FE E0 58 01 02 FD"));
    EXPECT_EQ(e.selectMode, Mode::SSB);
    e = Feed(Bytes("FE FE E0 58 01 06 FD"));
    EXPECT_EQ(e.selectMode, Mode::FM);
    // While the data mode is on, the radio reports the plain mode beneath it. Following that would
    // throw the popup out of RTTY.
    state.IcomDataMode = true;
    ctx.popMode = Mode::RTTY;
    for (const char *f : {"FE FE E0 58 01 00 FD", "FE FE E0 58 01 03 FD"})
        EXPECT_FALSE(Feed(Bytes(f)).selectMode.has_value()) << f;

    state.AVFOQRG = "7010.000";
    state.BVFOQRG = "7012.000";
    e = Feed(Bytes("FE FE E0 58 0F 01 FD"));
    EXPECT_EQ(e.splitText, "Split: -2.0");
    e = Feed(Bytes("FE FE E0 58 00 00 00 01 07 00 FD"));
    EXPECT_EQ(e.splitText, "Split: -2.0"); // refreshed with the new VFO A
    e = Feed(Bytes("FE FE E0 58 0F 00 FD"));
    // The text ends in a question mark for this family, unlike the "Split is Off" of the text
    // radios.
    EXPECT_EQ(e.splitText, "Split is Off?");
    EXPECT_FALSE(state.spliton);

    e = Feed(Bytes("FE FE E0 58 1C 00 00 FD"));
    EXPECT_EQ(state.BVFOQRG, "7012.000");
    // Status 01 means transmitting, and VFO B then takes the 7010.000 held for VFO A; status 00
    // leaves it alone.
    e = Feed(Bytes("FE FE E0 58 1C 00 01 FD"));
    EXPECT_EQ(state.BVFOQRG, "7010.000");
    state.living = false;
    Feed(Bytes("FE FE E0 58 FB FD")); // OK
    EXPECT_TRUE(state.living);
}

TEST_F(RigReplies, IcomEchoIsIgnored) {
    Radio(3);
    state.AVFOQRG = "7000.000";
    const RigState before = state;
    // The address bytes decide. Three frames are addressed to the radio, 66, so they are commands
    // heard back on the shared line; the last comes from 70, which is another device.
    for (const char *echo : {"FE FE 66 E0 03 FD", "FE FE 66 E0 00 00 70 00 14 00 FD", "FE FE 66 00 06 03 FD",
                             "FE FE E0 70 00 00 70 00 14 00 FD"})
        EXPECT_FALSE(ParseReply(3, Bytes(echo)).has_value()) << echo;
    EXPECT_EQ(state, before);
}

TEST_F(RigReplies, Ic735ShowsItsFrequencyOnTheSplitLine) {
    Radio(15);
    // This model sends four frequency bytes instead of five; the five-byte form is rejected in the
    // malformed cases below.
    ReplyEffects e = Feed(Bytes("FE FE E0 04 00 00 55 02 14 FD"));
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(e.splitText, "14025.500");
    EXPECT_TRUE(e.armTxStatus);
}

TEST_F(RigReplies, YaesuBinaryBlocks) {
    Radio(7);
    ctx.popMode = Mode::SSB;
    // Bytes 1 to 4 are a binary count of 0.625 Hz steps: 0x01566B60 is 22440800, times 0.625 is
    // 14025500 Hz. Byte 7 is the mode.
    QByteArray block = Bytes("00 01 56 6B 60 00 00 02 00 00 00 00 00 00 00 00");
    ReplyEffects e = Feed(block);
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(e.selectMode, Mode::CW);
    EXPECT_TRUE(state.BandQRG[5] == 14025.5);
    e = Feed(block); // the same mode again selects nothing and leaves no flag behind
    EXPECT_FALSE(e.selectMode.has_value());
    EXPECT_FALSE(state.ModeChangefromTX);
    block[7] = 0x00;
    // Mode byte 0 counts as SSB only while RTTYInterface is 0; with 1 it selects nothing.
    ctx.RTTYInterface = 1;
    EXPECT_FALSE(Feed(block).selectMode.has_value());
    ctx.RTTYInterface = 0;
    EXPECT_EQ(Feed(block).selectMode, Mode::SSB);
    for (char m : {'\x03', '\x06'}) {
        block[7] = m;
        EXPECT_FALSE(Feed(block).selectMode.has_value());
    }
    block[7] = 0x0D;
    EXPECT_EQ(Feed(block).selectMode, Mode::RTTY);

    Radio(10);
    ctx.popMode = Mode::CW;
    // Four packed decimal bytes, highest first, in steps of 10 Hz: 01402550 is 14025500 Hz. The
    // mode follows in the fifth byte.
    e = Feed(Bytes("01 40 25 50 01"));
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(e.selectMode, Mode::SSB);
    EXPECT_FALSE(Feed(Bytes("01 40 25 50 0A")).selectMode.has_value());
    EXPECT_EQ(Feed(Bytes("01 40 25 50 88")).selectMode, Mode::FM);
    // The top bit does not matter: 82 reads as CW, as 02 does in the pending-mode test below.
    EXPECT_EQ(Feed(Bytes("01 40 25 50 82")).selectMode, Mode::CW);

    Radio(14);
    QByteArray ft990(32, '\0');
    // Three binary bytes in steps of 10 Hz: 0x1566B6 is 1402550, or 14025.500 kHz. VFO B has the
    // same form at offset 17.
    ft990.replace(1, 3, Bytes("15 66 B6"));
    ft990.replace(17, 3, Bytes("15 67 B0"));
    // The memory already holds 14025.5 from the radios before, so it is cleared to prove that this
    // block writes it.
    state.BandQRG[5] = 0;
    e = Feed(ft990);
    EXPECT_EQ(state.AVFOQRG, "14025.500");
    EXPECT_EQ(state.BVFOQRG, "14028.000");
    EXPECT_EQ(state.BandQRG[5], 14025.5);
    EXPECT_FALSE(e.splitText.has_value());
    EXPECT_FALSE(e.selectMode.has_value());
}

// A polled radio does not undo the mode the operator has just chosen.
TEST_F(RigReplies, PollDoesNotOverwriteAPendingMode) {
    Radio(8);
    ctx.popMode = Mode::CW; // the operator chose CW
    RigContext rc;
    // Running the steps at time 1000 marks CW as pending. ApplyReport takes the time from
    // ctx.nowMs, so the test moves the clock by hand.
    rigtest::RunStateSteps(SetMode(state, Mode::CW, 5, rc), state, 1000);
    EXPECT_EQ(state.pendingMode, Mode::CW);
    ctx.nowMs = 1500;
    EXPECT_FALSE(Feed(Bytes("01 40 25 50 01")).selectMode.has_value()); // still USB: in flight
    ctx.nowMs = 1600;
    EXPECT_FALSE(Feed(Bytes("01 40 25 50 02")).selectMode.has_value()); // the radio took it
    EXPECT_EQ(state.pendingMode, 0);
    EXPECT_EQ(Feed(Bytes("01 40 25 50 01")).selectMode, Mode::SSB); // later changes on the radio

    rigtest::RunStateSteps(SetMode(state, Mode::FM, 5, rc), state, 10000);
    // Exactly at the end of the waiting time the pending mode has already expired, so the boundary
    // belongs to the expired side.
    ctx.nowMs = 10000 + kModePendingMs;
    EXPECT_EQ(Feed(Bytes("01 40 25 50 01")).selectMode.value_or(0), 0); // SSB shown already
    EXPECT_EQ(state.pendingMode, 0);                                    // the radio never took FM
}

struct Malformed {
    qint32 type;
    QByteArray reply;
};

// Replies that are cut short, garbled or not from the radio change nothing.
TEST_F(RigReplies, MalformedRepliesLeaveTheStateAlone) {
    // Most cases miss the expected form by one detail: 9 digits instead of 11, 7 or 9 instead of
    // 8, no closing ";" or FD, a letter among digits, or a binary block one byte short. 5A fails
    // because A is no decimal digit. Type 0 has no protocol at all.
    const Malformed cases[] = {
        {1, "IF00014025500     +0000;"},
        {1, IfReply(14025500, '0', 'x', '0', '0')},
        {1, "FA0001402x500;"},
        {1, "FA000140255;"},
        {16, "FA00014025000"},
        {16, "MD;"},
        {16, "MDx;"},
        {16, "KS;"},
        {16, "KYx;"},
        {12, IfReply(14025500, '0', '3', '0', '0').left(34) + ";"},
        {12, "DT;"},
        {12, "MD$;"},
        {12, "FB0001403000;"},
        {12, "RO+01;"},
        {12, "PC0x0;"},
        {12, "FW;"},
        {12, "MP;"},
        {13, "FA0700000;"},
        {13, "FA070000000;"},
        {13, "FT;"},
        {13, "IF001;"},
        {2, Bytes("FE FE E0 58 00 00 55 02 14 FD")},
        {2, Bytes("FE FE E0 58 00 00 5A 02 14 00 FD")},
        {2, Bytes("FE FE E0 58 03 00 55 02 FD")},
        {2, Bytes("FE E0 58 03 FD")},
        {2, Bytes("FE FE E0 58 03 00 55 02 14 00")},
        {15, Bytes("FE FE E0 04 00 00 55 02 14 00 FD")},
        {7, QByteArray(15, '\0')},
        {8, Bytes("01 40 25 50")},
        {8, Bytes("01 4A 25 50 01")},
        {14, QByteArray(31, '\0')},
        {0, "IF;"},
    };
    for (const Malformed &c : cases) {
        // Each case gets a fresh state with non-zero values, so a reply that cleared a field would
        // show up as well as one that wrote to it.
        RigState s;
        s.TRXType = c.type;
        s.AVFOQRG = "7000.000";
        s.BVFOQRG = "7001.000";
        s.BandQRG[3] = 7000;
        const RigState before = s;
        const auto report = ParseReply(c.type, c.reply);
        EXPECT_FALSE(report.has_value()) << c.type << " " << c.reply.toHex(' ').toStdString();
        // Reached only when a reply was wrongly accepted; applying it shows whether the state
        // would have been changed too.
        if (report)
            ApplyReport(s, *report, ctx);
        EXPECT_EQ(s, before) << c.type;
    }
}

} // namespace
