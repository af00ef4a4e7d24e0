// Split, start-up, shut-down, band change, transmit-state poll and the timer polls.

#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/Kenwood.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;
using rigtest::RunStateSteps;
using rigtest::Str;

namespace {

// Builds the smallest state the sequence builders need: the radio type and, where it matters, the
// text of VFO A in kHz. The remaining fields keep their defaults, so a test that depends on split,
// VFO B or the band memory has to set them or run the start-up steps first.
RigState Radio(qint32 type, const QString &vfoA = QString()) {
    RigState s;
    s.TRXType = type;
    s.AVFOQRG = vfoA;
    return s;
}

struct SeqCase {
    qint32 type;
    const char *expected;
};

// On types 1 and 16 the order matters: FR1 moves reception to VFO B so that the mode command lands
// there, FR0 returns to A, and FT1 then transmits on B. The frequency is 14025.000 kHz written as
// 11 digits of Hz, 00014025000.
TEST(RigSequences, SplitOn) {
    const SeqCase cases[] = {
        {1, "\"FB00014025000;\" | \"FB;\" | \"FR1;\" | \"MD3;FS1;\" | \"FR0;\" | \"FT1;\" | \"FB;\""},
        {16, "\"FB00014025000;\" | \"FB;\" | \"FR1;\" | \"MD3;FS1;\" | \"FR0;\" | \"FT1;\" | \"FB;\""},
        {2,
         "FE FE 58 E0 07 A0 FD | wait 60 | FE FE 58 E0 07 00 FD | wait 60 | FE FE 58 E0 0F 01 FD | wait 60 | "
         "B := A"},
        {3,
         "FE FE 66 E0 07 A0 FD | wait 60 | FE FE 66 E0 07 00 FD | wait 60 | FE FE 66 E0 0F 01 FD | wait 60 | "
         "B := A"},
        {5,
         "FE FE 6E E0 07 B1 FD | wait 60 | FE FE 6E E0 07 D0 FD | wait 60 | FE FE 6E E0 0F 01 FD | wait 60 | "
         "B := A"},
        {6,
         "FE FE 74 E0 07 A0 FD | wait 60 | FE FE 74 E0 07 00 FD | wait 60 | FE FE 74 E0 0F 01 FD | wait 60 | "
         "B := A"},
        {11,
         "FE FE 2C E0 07 A0 FD | wait 60 | FE FE 2C E0 07 00 FD | wait 60 | FE FE 2C E0 0F 01 FD | wait 60 | "
         "B := A"},
        {15, "FE FE 04 E0 07 A0 FD | wait 200 | FE FE 04 E0 07 00 FD | wait 200 | FE FE 04 E0 07 00 FD | "
             "wait 60 | "
             "B := A"},
        {7, "00 00 00 01 01 | B := A"},
        {8, "00 00 00 00 02 | B := A"},
        {10, "00 00 00 00 02 | B := A"},
        {12, "\"SWT13;\" | \"FT1;\" | \"FB;\""},
        {13, "\"AB;\" | \"FT1;\" | \"FB;\""},
        {14, "timer Yaesu off | 00 00 00 00 85 | wait 50 | 00 00 00 01 01 | timer Yaesu repeating"},
        {0, ""},
        {17, ""},
    };
    // One context serves the whole table. Mode and band appear only in the MD3 command of types 1
    // and 16; the other sequences do not depend on them.
    RigContext ctx;
    ctx.popMode = Mode::CW;
    ctx.popBand = 5;
    for (const SeqCase &c : cases)
        EXPECT_EQ(Str(Describe(SplitOnn(Radio(c.type, "14025.000"), ctx))), c.expected) << c.type;
}

// The text output shows that the copy step is present; this runs it. Building a sequence changes
// nothing, the state changes only when the steps are applied. The split flag stays false, so
// setting it is left to the caller.
TEST(RigSequences, SplitOnCopiesVfoAAfterThePauses) {
    RigState s = Radio(2, "7025.000");
    RunStateSteps(SplitOnn(s, RigContext{}), s);
    EXPECT_EQ(s.BVFOQRG, "7025.000");
    EXPECT_FALSE(s.spliton);

    // The copy is made even when VFO A is empty, so a stale VFO B does not survive.
    s = Radio(4);
    s.BVFOQRG = "7000.000";
    RunStateSteps(SplitOnn(s, RigContext{}), s);
    EXPECT_EQ(s.BVFOQRG, "");

    // Type 14 has no copy step in its sequence, so VFO B keeps its old value. Its sequence stops
    // the Yaesu timer around the commands instead, which keeps status polls from falling between
    // them.
    s = Radio(14, "14025.000");
    s.BVFOQRG = "14000.000";
    RunStateSteps(SplitOnn(s, RigContext{}), s);
    EXPECT_EQ(s.BVFOQRG, "14000.000");
}

// While VFO A is unknown, VFO B is not set to 0; split is still switched.
TEST(RigSequences, KenwoodSplitOnWithoutVfoA) {
    RigContext ctx;
    ctx.popMode = Mode::SSB;
    ctx.popBand = 2;
    // Three ways the frequency can be unknown: no text, text that is no number, and zero. Both the
    // FB command and the query after it are then left out. SSB on band 2 gives MD1, the lower
    // sideband.
    for (const char *vfoA : {"", "no radio", "0.000"})
        EXPECT_EQ(Str(Describe(SplitOnn(Radio(1, vfoA), ctx))),
                  "\"FR1;\" | \"MD1;FS0;\" | \"FR0;\" | \"FT1;\" | \"FB;\"")
            << vfoA;
    ctx.popMode = Mode::HELL; // no mode command for it
    // One decimal is enough: 7012.5 kHz becomes 7012500 Hz, filled up to 11 digits.
    EXPECT_EQ(Str(Describe(SplitOnn(Radio(16, "7012.5"), ctx))),
              "\"FB00007012500;\" | \"FB;\" | \"FR1;\" | \"FR0;\" | \"FT1;\" | \"FB;\"");
}

// Apart from the types 1, 12, 13 and 16 and those with an empty sequence, switching split off also
// clears VFO B. Type 15 gets no command here although it has a split-on sequence.
TEST(RigSequences, SplitOff) {
    const SeqCase cases[] = {
        {1, "\"FR0;FT0;\""},
        {16, "\"FR0;FT0;\""},
        {2, "FE FE 58 E0 0F 00 FD | B := \"\""},
        {3, "FE FE 66 E0 0F 00 FD | B := \"\""},
        {4, "FE FE 70 E0 0F 00 FD | B := \"\""},
        {5, "FE FE 6E E0 0F 00 FD | B := \"\""},
        {6, "FE FE 74 E0 0F 00 FD | B := \"\""},
        {11, "FE FE 2C E0 0F 00 FD | B := \"\""},
        {7, "00 00 00 00 01 | B := \"\""},
        {14, "00 00 00 00 01 | B := \"\""},
        {8, "00 00 00 00 82 | B := \"\""},
        {9, "00 00 00 00 82 | B := \"\""},
        {10, "00 00 00 00 82 | B := \"\""},
        {12, "\"FR0;\""},
        {13, "\"FT0;\""},
        {15, ""},
        {0, ""},
        {17, ""},
    };
    for (const SeqCase &c : cases)
        EXPECT_EQ(Str(Describe(SplitOff(Radio(c.type)))), c.expected) << c.type;
    // VFO B is cleared but the split flag stays true. BandChange relies on that flag to switch
    // split on again after the retune.
    RigState s = Radio(3);
    s.BVFOQRG = "14027.000";
    s.spliton = true;
    RunStateSteps(SplitOff(s), s);
    EXPECT_EQ(s.BVFOQRG, "");
    EXPECT_TRUE(s.spliton);
}

// Types 3, 5, 6 and 11 get a pause of 20 ms on both sides of the query, type 4 gets the bare
// query. Type 2 is addressed in the same format elsewhere but is not asked at all.
TEST(RigSequences, AskForTxStatus) {
    const SeqCase cases[] = {
        {3, "wait 20 | FE FE 66 E0 1C 00 FD | wait 20"},
        {4, "FE FE 70 E0 1C 00 FD"},
        {5, "wait 20 | FE FE 6E E0 1C 00 FD | wait 20"},
        {6, "wait 20 | FE FE 74 E0 1C 00 FD | wait 20"},
        {11, "wait 20 | FE FE 2C E0 1C 00 FD | wait 20"},
        {2, ""},
        {15, ""},
        {1, ""},
        {7, ""},
        {0, ""},
    };
    for (const SeqCase &c : cases)
        EXPECT_EQ(Str(Describe(AskForTxStatus(Radio(c.type)))), c.expected) << c.type;
}

// The expected text holds just the part that differs by radio, so a change to the common steps is
// made once in the test below.
struct InitCase {
    qint32 type, cwInterface;
    const char *expected; // between the common head and tail
};

// The part for each radio ends with that type's split-off sequence, for instance FR0; for type 12,
// so a radio left in split starts without it. Type 15 has no such sequence and ends with its
// pause.
TEST(RigSequences, StartUp) {
    const char *head = "band starts HF | timer Kenwood off | K3DataMode 0 | flush | ";
    const char *tail = " | living 1 | timer KeepAlive repeating restart";
    // CW interface 2 adds the keyer speed: types 12 and 16 send one KS; query, type 1 starts the
    // Kenwood timer instead. Type 13 has neither, even with interface 2.
    const InitCase cases[] = {
        {1, 1, "\"AI1;\" | \"FR0;FT0;\""},
        {1, 2, "\"AI1;\" | timer Kenwood repeating restart | \"FR0;FT0;\""},
        {12, 2,
         "wait 10 | \";\" | \"K31;\" | wait 20 | \"AI2;\" | wait 25 | \"IF;\" | wait 15 | \"KS;\" | "
         "\"FR0;\""},
        {12, 0, "wait 10 | \";\" | \"K31;\" | wait 20 | \"AI2;\" | wait 25 | \"IF;\" | \"FR0;\""},
        {13, 2, "wait 15 | \"AI1;\" | wait 15 | \"IF;\" | \"FT0;\""},
        {16, 2, "\"IF;\" | wait 100 | \"AI2;\" | wait 15 | \"KS;\" | \"FR0;FT0;\""},
        {16, 1, "\"IF;\" | wait 100 | \"AI2;\" | \"FR0;FT0;\""},
        {7, 0, "timer Yaesu repeating | 00 00 00 00 01 | B := \"\""},
        {14, 0, "timer Yaesu repeating | 00 00 00 00 01 | B := \"\""},
        {8, 0, "timer Yaesu repeating | 00 00 00 00 82 | B := \"\""},
        {2, 0,
         "FE FE 58 E0 03 FD | wait 60 | FE FE 58 E0 04 FD | busy idle | wait 40 | FE FE 58 E0 0F 00 FD | "
         "B := \"\""},
        {3, 0,
         "FE FE 66 E0 1A 05 36 01 FD | wait 60 | FE FE 66 E0 03 FD | wait 60 | FE FE 66 E0 04 FD | busy idle "
         "| "
         "wait 60 | FE FE 66 E0 0F 00 FD | B := \"\""},
        {4, 0,
         "FE FE 70 E0 1A 05 00 92 01 FD | wait 100 | FE FE 70 E0 03 FD | wait 100 | FE FE 70 E0 04 FD | "
         "busy idle | wait 100 | FE FE 70 E0 0F 00 FD | B := \"\""},
        {5, 0,
         "FE FE 6E E0 1A 05 42 01 FD | wait 60 | FE FE 6E E0 03 FD | wait 60 | FE FE 6E E0 04 FD | busy idle "
         "| "
         "wait 60 | FE FE 6E E0 0F 00 FD | B := \"\""},
        {6, 0,
         "FE FE 74 E0 1A 05 00 95 01 FD | wait 20 | FE FE 74 E0 03 FD | wait 20 | FE FE 74 E0 04 FD | wait "
         "20 | "
         "FE FE 74 E0 0F 00 FD | B := \"\""},
        {11, 0,
         "FE FE 2C E0 03 FD | wait 60 | FE FE 2C E0 04 FD | busy idle | wait 40 | FE FE 2C E0 0F 00 FD | "
         "B := \"\""},
        {15, 0, "FE FE 04 E0 03 FD | wait 500 | FE FE 04 E0 04 FD | wait 500"},
    };
    for (const InitCase &c : cases) {
        RigContext ctx;
        ctx.CWInterface = c.cwInterface;
        EXPECT_EQ(Str(Describe(TXInit(Radio(c.type), ctx))), std::string(head) + c.expected + tail) << c.type;
    }
}

// The flag K3DataMode is set first so that the reset is visible. The band memory is in kHz,
// indexed by band number, with 0 in the unused place 0.
TEST(RigSequences, StartUpState) {
    RigState s = Radio(1);
    s.K3DataMode = true;
    RunStateSteps(TXInit(s, RigContext{}), s);
    const double hf[11] = {0, 1822, 3507, 7007, 10103, 14007, 18073, 21007, 24895, 28007, 50110};
    for (int b = 0; b <= 10; ++b)
        EXPECT_EQ(s.BandQRG[static_cast<size_t>(b)], hf[b]) << b;
    EXPECT_TRUE(s.living);
    EXPECT_FALSE(s.K3DataMode);

    // Runs on the state already filled with HF values. Bands 3 to 10 must therefore be set to 0
    // explicitly, or a VHF contest would keep HF frequencies in them.
    RigContext vhf;
    vhf.VHFContest = true;
    RunStateSteps(TXInit(s, vhf), s);
    EXPECT_EQ(s.BandQRG[1], 144300);
    EXPECT_EQ(s.BandQRG[2], 430100);
    for (int b = 3; b <= 10; ++b)
        EXPECT_EQ(s.BandQRG[static_cast<size_t>(b)], 0) << b;
    EXPECT_EQ(s.BandQRG[0], 0);

    // No radio: the band memory and flags only; no port, no presence.
    for (qint32 type : {0, 17}) {
        // Without a radio the sequence ends after the flags: no flush, no keep-alive timer and no
        // living step. The band memory is still filled, as the 14007 in band 5 shows.
        RigState none = Radio(type);
        none.K3DataMode = true;
        const Sequence seq = TXInit(none, RigContext{});
        EXPECT_EQ(Str(Describe(seq)), "band starts HF | timer Kenwood off | K3DataMode 0") << type;
        RunStateSteps(seq, none);
        EXPECT_FALSE(none.living);
        EXPECT_EQ(none.BandQRG[5], 14007);
    }
}

// Undoes what start-up switched on. Types 1, 12, 13 and 16 enabled automatic information and get
// AI0;, and type 12 also leaves the mode entered with K31;. The other types listed need no
// command.
TEST(RigSequences, ShutDown) {
    const SeqCase cases[] = {
        {1, "\"AI0;\""},  {16, "\"AI0;\""}, {12, "\"AI0;\" | wait 15 | \"K30;\""},
        {13, "\"AI0;\""}, {7, ""},          {3, ""},
        {15, ""},         {0, ""},
    };
    for (const SeqCase &c : cases)
        EXPECT_EQ(Str(Describe(TxDeInit(Radio(c.type)))), c.expected) << c.type;
}

class RigBandChange : public ::testing::Test {
protected:
    // Applies the state steps of start-up without a port, which fills the band memory that
    // BandChange reads. The local context hides the member of the same name, so the VHF choice
    // reaches Change through the band memory alone.
    RigState Started(qint32 type, bool vhf = false) {
        RigState s = Radio(type);
        RigContext ctx;
        ctx.VHFContest = vhf;
        RunStateSteps(TXInit(s, ctx), s);
        return s;
    }
    std::string Change(const RigState &s, qint32 band) { return Str(Describe(BandChange(s, band, ctx))); }
    RigContext ctx;
};

TEST_F(RigBandChange, RetunesWithinTheRadiosBands) {
    // The start of band 10 is 50110 kHz. Type 16 is tuned there; type 1 is not and just has split
    // switched off. Type 15 gets nothing, since its split-off sequence is empty too.
    EXPECT_EQ(Change(Started(1), 10), "\"FR0;FT0;\"");
    EXPECT_EQ(Change(Started(16), 10), "\"FR0;FT0;\" | \"FA00050110000;\"");
    EXPECT_EQ(Change(Started(15), 10), "");
    // 0, 11 and -1 are not usable bands: the memory has places 0 to 10, and 0 holds no frequency.
    // No index outside it may be read, but split is still switched off.
    EXPECT_EQ(Change(Started(1), 0), "\"FR0;FT0;\"");
    EXPECT_EQ(Change(Started(1), 11), "\"FR0;FT0;\"");
    EXPECT_EQ(Change(Started(1), -1), "\"FR0;FT0;\"");
    // In the VHF memory band 2 holds 430100 kHz, sent as 00430100000 Hz. Band 3 holds 0, which
    // means no start frequency and so no retune.
    EXPECT_EQ(Change(Started(1, true), 2), "\"FR0;FT0;\" | \"FA00430100000;\"");
    EXPECT_EQ(Change(Started(1, true), 3), "\"FR0;FT0;\"");
    // A VHF start frequency the HF radio's field cannot hold: split off only.
    EXPECT_EQ(Change(Started(13, true), 1), "\"FT0;\"");
}

// The order is split off, tune VFO A, split on again. The split-on part is the sequence SplitOnn
// gives for type 12.
TEST_F(RigBandChange, RestoresSplitAndTheLastFrequency) {
    RigState s = Started(12);
    s.spliton = true;
    s.AVFOQRG = "7007.000";
    EXPECT_EQ(Change(s, 5), "\"FR0;\" | \"FA00014007000;\" | \"SWT13;\" | \"FT1;\" | \"FB;\"");
    // The memory wins over the start value: once band 5 holds 14025, the radio returns there and
    // not to 14007.
    s.BandQRG[5] = 14025;
    EXPECT_EQ(Change(s, 5), "\"FR0;\" | \"FA00014025000;\" | \"SWT13;\" | \"FT1;\" | \"FB;\"");
    // When the band is refused there is no retune, and split is not restored either, although the
    // flag is set.
    RigState k = Started(1);
    k.spliton = true;
    EXPECT_EQ(Change(k, 10), "\"FR0;FT0;\"");
}

// Types answering to IF; and those with the FE FE format are polled for their state or frequency.
// Types 7, 8 and 14 give an empty keep-alive poll; 7 and 14 have a status poll of five bytes with
// the command code last.
TEST(RigPolls, TimerPolls) {
    EXPECT_EQ(KeepAlivePoll(1), "IF;");
    EXPECT_EQ(KeepAlivePoll(12), "IF;");
    EXPECT_EQ(KeepAlivePoll(13), "IF;");
    EXPECT_EQ(KeepAlivePoll(16), "IF;");
    EXPECT_EQ(Hex(KeepAlivePoll(2)), "FE FE 58 E0 03 FD");
    EXPECT_EQ(Hex(KeepAlivePoll(6)), "FE FE 74 E0 03 FD");
    EXPECT_EQ(Hex(KeepAlivePoll(15)), "FE FE 04 E0 03 FD");
    for (qint32 type : {0, 7, 8, 14, 17})
        EXPECT_TRUE(KeepAlivePoll(type).isEmpty()) << type;
    EXPECT_EQ(Hex(YaesuStatusPoll(7).value()), "00 00 00 02 10");
    EXPECT_EQ(Hex(YaesuStatusPoll(14).value()), "00 00 00 02 10");
    EXPECT_EQ(Hex(YaesuStatusPoll(9).value()), "00 00 00 00 03");
    EXPECT_FALSE(YaesuStatusPoll(1).has_value());
    EXPECT_EQ(KeyerSpeedPoll(), "KS;");
}

// The speed is filled up to three digits, so 7 becomes 007. Type 4 has no such command, and speeds
// of 0 or below give none.
TEST(RigPolls, KeyerCommands) {
    EXPECT_EQ(KeyerSpeed(12, 25).value(), "KS025;");
    EXPECT_EQ(KeyerSpeed(16, 7).value(), "KS007;");
    EXPECT_EQ(KeyerSpeed(1, 100).value(), "KS100;");
    EXPECT_FALSE(KeyerSpeed(4, 25).has_value());
    EXPECT_FALSE(KeyerSpeed(1, 0).has_value());
    EXPECT_FALSE(KeyerSpeed(1, -3).has_value());
    // The Kenwood text field is 24 characters wide: "CQ" gets 22 spaces, and 30 letters are cut to
    // 24. The K3 form is not filled up and just has one space before the semicolon.
    EXPECT_EQ(Kenwood::KeyerText("CQ"), "KY CQ" + QByteArray(22, ' ') + ";");
    EXPECT_EQ(Kenwood::KeyerText(QByteArray(30, 'E')), "KY " + QByteArray(24, 'E') + ";");
    EXPECT_EQ(K3::KeyerText("CQ"), "KY CQ ;");
}

} // namespace
