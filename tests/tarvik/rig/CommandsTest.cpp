// Command builders: the bytes each TRCVR operation hands to the port, per radio type.

#include "tarvik/rig/protocol/Icom.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/Kenwood.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include <limits>

using namespace TRCVR;
using rigtest::RunStateSteps;
using rigtest::Str;

namespace {

// A state with only the radio type and VFO A set. The rest keeps its defaults, so a case has to
// set whatever else its command depends on.
RigState Radio(qint32 type, const QString &vfoA = QString()) {
    RigState s;
    s.TRXType = type;
    s.AVFOQRG = vfoA;
    return s;
}

// The expected text is what Describe makes of a sequence: text commands in quotes, binary frames
// as hex bytes, steps parted by a bar, waits and timer restarts included. An empty string means no
// step at all.
struct FreqCase {
    qint32 type;
    double kHz;
    const char *expected;
};

// 14007 kHz is 14007000 Hz. Types 1, 12 and 16 send it as eleven decimal digits, type 13 as eight.
// The FE FE frames carry two digits a byte, lowest pair first: 00 70 00 14 00. Types 7 and 14
// count in 10 Hz units, 01400700, also lowest pair first (00 07 40 01), with the command byte
// last; types 8 to 10 send the same digits highest pair first.
TEST(RigCommands, SetVfoAEveryRadioType) {
    // Type 15 is the exception among the FE FE radios: four data bytes instead of five, then a
    // wait, a read command, a restart of the KeepAlive timer and another wait. Types 0 and 17 have
    // no frequency command, so their sequence is empty.
    const FreqCase cases[] = {
        {0, 14007, ""},
        {1, 14007, "\"FA00014007000;\""},
        {12, 14007, "\"FA00014007000;\""},
        {16, 14007, "\"FA00014007000;\""},
        {13, 14007, "\"FA14007000;\""},
        {2, 14007, "FE FE 58 E0 00 00 70 00 14 00 FD"},
        {3, 14007, "FE FE 66 E0 00 00 70 00 14 00 FD"},
        {4, 14007, "FE FE 70 E0 00 00 70 00 14 00 FD"},
        {5, 14007, "FE FE 6E E0 00 00 70 00 14 00 FD"},
        {6, 14007, "FE FE 74 E0 00 00 70 00 14 00 FD"},
        {11, 14007, "FE FE 2C E0 00 00 70 00 14 00 FD"},
        {15, 14007,
         "FE FE 04 E0 05 00 70 00 14 FD | wait 500 | FE FE 04 E0 03 FD | timer KeepAlive restart | wait 500"},
        {7, 14007, "00 07 40 01 0A"},
        {14, 14007, "00 07 40 01 0A"},
        {8, 14007, "01 40 07 00 01"},
        {9, 14007, "01 40 07 00 01"},
        {10, 14007, "01 40 07 00 01"},
        {17, 14007, ""},
        {1, 1822, "\"FA00001822000;\""},
        {13, 1822, "\"FA01822000;\""},
        {3, 1822, "FE FE 66 E0 00 00 20 82 01 00 FD"},
        {15, 1822,
         "FE FE 04 E0 05 00 20 82 01 FD | wait 500 | FE FE 04 E0 03 FD | timer KeepAlive restart | wait 500"},
        {7, 1822, "00 22 18 00 0A"},
        {8, 1822, "00 18 22 00 01"},
        {7, 7007.5, "50 07 70 00 0A"},
    };
    for (const FreqCase &c : cases)
        EXPECT_EQ(Str(Describe(SetVFOA(Radio(c.type), c.kHz))), c.expected) << c.type << " " << c.kHz;
}

// The builders must round to the radio's unit and not cut off, and must calculate in more than 32
// bits.
TEST(RigCommands, FrequenciesAreExactAndDoNotOverflow) {
    // Cutting off would turn 2048.2 kHz into 2048199 Hz. In 10 Hz units 14007.005 kHz is
    // 1400700.5, which becomes 1400701 and is sent as 01 40 07 01. The largest value for type 7,
    // 999999.99 kHz, fills all eight digits.
    const FreqCase cases[] = {
        {1, 14007.0, "\"FA00014007000;\""},
        {1, 7000.01, "\"FA00007000010;\""},
        {1, 2048.2, "\"FA00002048200;\""}, // 2048.2 * 1000 is 2048199.9999999998 in binary
        {7, 2048.18, "18 48 20 00 0A"},
        {3, 144300.1, "FE FE 66 E0 00 00 01 30 44 01 FD"},
        {7, 7000.01, "01 00 70 00 0A"},     // 7,000,010 Hz in 10 Hz units
        {8, 14007.005, "01 40 07 01 01"},   // half a unit rounds up
        {1, 2400000, "\"FA02400000000;\""}, // above 2^31 Hz
        {3, 2400000, "FE FE 66 E0 00 00 00 00 00 24 FD"},
        {12, 10368100, "\"FA10368100000;\""},
        {7, 999999.99, "99 99 99 99 0A"},
    };
    for (const FreqCase &c : cases)
        EXPECT_EQ(Str(Describe(SetVFOA(Radio(c.type), c.kHz))), c.expected) << c.type << " " << c.kHz;
}

// A frequency that does not fit must give an empty sequence, never a shortened number, which would
// tune the radio somewhere else.
TEST(RigCommands, FrequenciesOutsideTheFieldSendNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The limit follows from the digits of the field. Type 13 takes 99999.999 kHz (99999999 Hz)
    // but not 100000, and the four data bytes of type 15 end at the same place. Five bytes hold
    // ten digits, so 10000000 kHz is one digit too long for type 3. For type 8, 0.004 kHz is 0.4
    // of a unit, rounds to 0 and is refused like zero.
    const FreqCase cases[] = {
        {1, 0, ""},
        {1, -14007, ""},
        {1, nan, ""},
        {3, inf, ""},
        {13, 100000, ""},
        {15, 100000, ""},
        {3, 10000000, ""},
        {7, 1000000, ""},
        {8, 0.004, ""},
        {1, 1e12, ""},
        {13, 99999.999, "\"FA99999999;\""},
    };
    for (const FreqCase &c : cases)
        EXPECT_EQ(Str(Describe(SetVFOA(Radio(c.type), c.kHz))), c.expected) << c.type << " " << c.kHz;
}

// Types 1, 12 and 16 set VFO B and then ask for it with a bare FB; so that the radio reports what
// it took. The other types listed get an empty sequence.
TEST(RigCommands, SetVfoB) {
    EXPECT_EQ(Str(Describe(SetVFOB(Radio(12), 14007))), "\"FB00014007000;\" | \"FB;\"");
    EXPECT_EQ(Str(Describe(SetVFOB(Radio(1), 7000.01))), "\"FB00007000010;\" | \"FB;\"");
    EXPECT_EQ(Str(Describe(SetVFOB(Radio(16), 14007))), "\"FB00014007000;\" | \"FB;\"");
    for (qint32 type : {0, 2, 3, 7, 13, 15, 17})
        EXPECT_TRUE(SetVFOB(Radio(type), 14007).empty()) << type;
    // A refused frequency drops the query as well, not just the setting.
    EXPECT_TRUE(SetVFOB(Radio(12), 0).empty());
}

// The rtty column goes into the state as RTTYTrxMode, the bpsk column into the context as
// BPSKInterface; the other columns are the radio type and the arguments of SetMode.
struct ModeCase {
    qint32 type, mode, band, rtty, bpsk;
    const char *expected; // after the clearing of IcomDataMode
};

// Covers the radios that take text commands and those with five-byte commands. The latter also get
// a step that marks the mode as pending.
TEST(RigCommands, SetModeTextAndYaesuFamilies) {
    // Mode 3 picks the sideband by band: up to band 3, and for 0 or -1, type 1 gets MD1, from band
    // 4 on MD2. Mode 2 follows the rtty column: 0, 1 and 2 give MD6, MD1 and MD2 on type 1, while
    // type 12 adds a DT command. In the five-byte commands types 7 and 14 carry the mode in the
    // fourth byte before 0C, types 8 to 10 in the first byte before 07.
    const ModeCase cases[] = {
        {1, 1, 5, 0, 0, "\"MD3;FS1;\""},
        {1, 2, 5, 0, 0, "\"MD6;FS1;\""},
        {1, 2, 5, 1, 0, "\"MD1;FS1;\""},
        {1, 2, 2, 1, 0, "\"MD1;FS1;\""},
        {1, 2, 5, 2, 0, "\"MD2;FS1;\""},
        {1, 3, 3, 0, 0, "\"MD1;FS0;\""},
        {1, 3, 4, 0, 0, "\"MD2;FS0;\""},
        {1, 3, 0, 0, 0, "\"MD1;FS0;\""},
        {1, 3, -1, 0, 0, "\"MD1;FS0;\""},
        {1, 4, 5, 0, 1, "\"MD1;FS0;\""},
        {1, 5, 5, 0, 0, "\"MD4;FS0;\""},
        {16, 1, 5, 0, 0, "\"MD3;FS1;\""},
        {16, 3, 7, 0, 0, "\"MD2;FS0;\""},
        {12, 1, 5, 0, 0, "\"MD3;\""},
        {12, 2, 5, 0, 0, "\"MD6;DT2;\""},
        {12, 2, 5, 1, 0, "\"MD6;DT1;\""},
        {12, 2, 5, 2, 0, "\"MD9;DT1;\""},
        {12, 3, 3, 0, 0, "\"MD1;\""},
        {12, 3, 4, 0, 0, "\"MD2;\""},
        {12, 4, 5, 0, 1, "\"MD6;DT0;\""},
        {12, 5, 5, 0, 0, "\"MD4;\""},
        {13, 1, 5, 0, 0, "\"MD03;\""},
        {13, 2, 5, 0, 0, "\"MD06;\""},
        {13, 2, 5, 1, 0, "\"MD01;\""},
        {13, 2, 5, 2, 0, "\"MD02;\""},
        {13, 3, 1, 0, 0, "\"MD01;\""},
        {13, 3, 10, 0, 0, "\"MD02;\""},
        {13, 4, 5, 0, 1, "\"MD01;\""},
        {13, 5, 5, 0, 0, "\"MD04;\""},
        {7, 1, 5, 0, 0, "00 00 00 02 0C | mode pending 1"},
        {7, 2, 5, 0, 0, "00 00 00 08 0C | mode pending 2"},
        {7, 2, 5, 1, 0, "00 00 00 00 0C | mode pending 2"},
        {14, 2, 5, 2, 0, "00 00 00 01 0C | mode pending 2"},
        {14, 3, 3, 0, 0, "00 00 00 00 0C | mode pending 3"},
        {7, 3, 4, 0, 0, "00 00 00 01 0C | mode pending 3"},
        {7, 4, 5, 0, 0, "00 00 00 00 0C | mode pending 4"},
        {7, 5, 5, 0, 0, "00 00 00 06 0C | mode pending 5"},
        {8, 1, 5, 0, 0, "02 00 00 00 07 | mode pending 1"},
        {9, 2, 5, 2, 0, "0A 00 00 00 07 | mode pending 2"},
        {10, 3, 3, 0, 0, "00 00 00 00 07 | mode pending 3"},
        {10, 3, 4, 0, 0, "01 00 00 00 07 | mode pending 3"},
        {8, 4, 5, 0, 0, "0A 00 00 00 07 | mode pending 4"},
        {8, 5, 5, 0, 0, "08 00 00 00 07 | mode pending 5"},
    };
    for (const ModeCase &c : cases) {
        RigState s = Radio(c.type);
        s.RTTYTrxMode = c.rtty;
        RigContext ctx;
        ctx.BPSKInterface = c.bpsk;
        // Every sequence begins by clearing IcomDataMode, whatever the radio type, so the prefix
        // is added here and left out of the table.
        EXPECT_EQ(Str(Describe(SetMode(s, c.mode, c.band, ctx))),
                  std::string("IcomDataMode 0 | ") + c.expected)
            << c.type << " mode " << c.mode << " band " << c.band;
    }
}

// The mode byte follows command 06. When mode 2 is run as a sideband mode (rtty 1 or 2), the
// sequence also sets IcomDataMode after the initial clearing.
TEST(RigCommands, SetModeIcom) {
    // For rtty 1 type 3 sends mode byte 00, waits 60 and then switches data mode on with a second
    // frame, 1A 06 01. Type 5 does the same, type 6 ends that frame with 02 02, and types 2 and 15
    // send no second frame. Types 2 and 11 have 00 where the others have E0 after the radio's
    // address.
    const ModeCase cases[] = {
        {2, 1, 5, 0, 0, "FE FE 58 00 06 03 FD"},
        {2, 2, 5, 0, 0, "FE FE 58 00 06 04 FD"},
        {2, 2, 5, 1, 0, "IcomDataMode 1 | FE FE 58 00 06 00 FD"},
        {2, 2, 5, 2, 0, "IcomDataMode 1 | FE FE 58 00 06 01 FD"},
        {2, 3, 3, 0, 0, "FE FE 58 00 06 00 FD"},
        {2, 3, 4, 0, 0, "FE FE 58 00 06 01 FD"},
        {2, 4, 5, 0, 1, "FE FE 58 00 06 00 FD"},
        {2, 5, 5, 0, 0, "FE FE 58 00 06 05 FD"},
        {11, 1, 5, 0, 0, "FE FE 2C 00 06 03 FD"},
        {4, 1, 5, 0, 0, "FE FE 70 E0 06 03 FD"},
        {4, 4, 5, 0, 1, "IcomDataMode 1 | FE FE 70 E0 06 00 FD"},
        {4, 4, 5, 0, 0, "IcomDataMode 1"},
        {15, 1, 5, 0, 0, "FE FE 04 E0 06 03 FD | wait 500"},
        {15, 2, 5, 1, 0, "IcomDataMode 1 | FE FE 04 E0 06 00 FD | wait 500"},
        {15, 4, 5, 0, 0, "FE FE 04 E0 06 00 FD | wait 500"},
        {15, 6, 5, 0, 0, "FE FE 04 E0 06 00 FD | wait 500"},
        {3, 1, 5, 0, 0, "FE FE 66 E0 06 03 FD"},
        {3, 2, 5, 0, 0, "FE FE 66 E0 06 04 FD"},
        {3, 2, 5, 1, 0, "IcomDataMode 1 | FE FE 66 E0 06 00 FD | wait 60 | FE FE 66 E0 1A 06 01 FD"},
        {5, 2, 5, 2, 0, "IcomDataMode 1 | FE FE 6E E0 06 01 FD | wait 60 | FE FE 6E E0 1A 06 01 FD"},
        {6, 2, 5, 2, 0, "IcomDataMode 1 | FE FE 74 E0 06 01 FD | wait 60 | FE FE 74 E0 1A 06 02 02 FD"},
        {6, 4, 5, 0, 1, "IcomDataMode 1 | FE FE 74 E0 06 00 FD | wait 60 | FE FE 74 E0 1A 06 02 02 FD"},
        {3, 3, 3, 0, 0, "FE FE 66 E0 06 00 FD"},
        {5, 3, 4, 0, 0, "FE FE 6E E0 06 01 FD"},
        {6, 5, 5, 0, 0, "FE FE 74 E0 06 05 FD"},
    };
    for (const ModeCase &c : cases) {
        RigState s = Radio(c.type);
        s.RTTYTrxMode = c.rtty;
        RigContext ctx;
        ctx.BPSKInterface = c.bpsk;
        EXPECT_EQ(Str(Describe(SetMode(s, c.mode, c.band, ctx))),
                  std::string("IcomDataMode 0 | ") + c.expected)
            << c.type << " mode " << c.mode;
    }
}

// A mode without a command sends nothing at all, never a half-built command.
TEST(RigCommands, ModesWithoutACommandSendNothing) {
    // The reasons differ: a mode number the type does not know, mode 4 without its interface, an
    // rtty value outside 0 to 2, or a type without mode commands (0 and 17).
    const ModeCase cases[] = {
        {1, 6, 5, 0, 0, ""}, {16, 4, 5, 0, 0, ""},  {12, 4, 5, 0, 0, ""}, {13, 6, 5, 0, 0, ""},
        {1, 2, 5, 3, 0, ""}, {12, 2, 5, -1, 0, ""}, {7, 2, 5, 3, 0, ""},  {7, 6, 5, 0, 0, ""},
        {8, 6, 5, 0, 0, ""}, {8, -1, 5, 0, 0, ""},  {2, 6, 5, 0, 0, ""},  {11, 4, 5, 0, 0, ""},
        {3, 6, 5, 0, 0, ""}, {3, 4, 5, 0, 0, ""},   {6, 2, 5, 3, 0, ""},  {15, 7, 5, 0, 0, ""},
        {0, 1, 5, 0, 0, ""}, {17, 1, 5, 0, 0, ""},
    };
    for (const ModeCase &c : cases) {
        RigState s = Radio(c.type);
        s.RTTYTrxMode = c.rtty;
        // Set beforehand, so that finding it false at the end proves the sequence cleared it and
        // not that it was false by default.
        s.IcomDataMode = true;
        RigContext ctx;
        const Sequence seq = SetMode(s, c.mode, c.band, ctx);
        // Looks at the written bytes only; the sequence itself is not empty, as it still holds the
        // step that clears the flag.
        EXPECT_TRUE(AllWrites(seq).isEmpty()) << c.type << " mode " << c.mode;
        RunStateSteps(seq, s);
        EXPECT_FALSE(s.IcomDataMode) << c.type;
    }
}

// Checks the order by position: step 0 clears the flag, step 1 sets it, step 2 is the first write.
// The flag is thus already right when the first bytes go out.
TEST(RigCommands, DataModeFlagIsSetBeforeTheFirstFrame) {
    RigState s = Radio(3);
    s.RTTYTrxMode = 1;
    const Sequence seq = SetMode(s, Mode::RTTY, 5, RigContext{});
    // Guards the indexing below, which would read past the end of a shorter sequence.
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(std::get<SetIcomDataMode>(seq[1]).on, true);
    EXPECT_TRUE(std::holds_alternative<WriteStep>(seq[2]));
    RunStateSteps(seq, s);
    EXPECT_TRUE(s.IcomDataMode);
    // Going on to CW from the same state must take the flag back, or it would stay set from the
    // RTTY change before.
    RunStateSteps(SetMode(s, Mode::CW, 5, RigContext{}), s);
    EXPECT_FALSE(s.IcomDataMode);
}

} // namespace
