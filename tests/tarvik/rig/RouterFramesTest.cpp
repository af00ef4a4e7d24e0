// The microHAM router's frames, the receive demultiplexer, control messages
// and FSK codes, as byte fixtures.

#include "tarvik/rig/protocol/RouterFrames.h"
#include "tarvik/rig/protocol/Baudot.h"
#include "tarvik/rig/protocol/RouterControl.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;
using rigtest::Bytes;
using RF = RouterFrames::Received;

namespace {

// Concatenates the writes of a message so that a test can compare them with one fixture. The
// boundaries between writes are lost here, so tests that care about them compare the vector itself
// or its size, or decode write by write through Values.
QByteArray Joined(const std::vector<QByteArray> &writes) {
    QByteArray out;
    for (const QByteArray &w : writes)
        out += w;
    return out;
}

// Runs one read through the demultiplexer and returns what it delivered. Without a state the read
// starts from a fresh local one that is thrown away; a test passes its own state when it needs to
// look at the position afterwards or to continue the same stream with a second call.
RF Feed(const QByteArray &bytes, RouterFrames::DemuxState *state = nullptr) {
    RouterFrames::DemuxState own;
    RF out;
    RouterFrames::Demultiplex(state ? *state : own, bytes, out);
    return out;
}

// The fixtures show the packing. A header has bit 7 clear, the three bytes after it have it set,
// and the true bit 7 of a value travels in the header. For example 'F' is 46 and goes out as C6
// under header 60, while FE keeps its pattern but needs header 64. For the third byte of a frame
// the header bit is 01 instead: control 85 is sent as 41 80 80 85.
TEST(RouterFrames, BuildersByChannel) {
    struct Case {
        const char *what;
        QByteArray got;
        const char *want;
    } cases[] = {
        {"radio F", RouterFrames::RadioByte('F'), "00 80 80 80 60 C6 80 80"},
        {"radio FE", RouterFrames::RadioByte(0xFE), "00 80 80 80 64 FE 80 80"},
        {"radio FD", RouterFrames::RadioByte(0xFD), "00 80 80 80 64 FD 80 80"},
        {"PTT on", RouterFrames::PttFrame(true), "08 80 80 84"},
        {"PTT off", RouterFrames::PttFrame(false), "08 80 80 80"},
        {"control 85 command", RouterFrames::ControlByte(0x85, false), "00 80 80 80 41 80 80 85"},
        {"control 03 data", RouterFrames::ControlByte(0x03, true), "00 80 80 80 48 80 80 83"},
        {"WinKeyer A", RouterFrames::WinKeyerByte('A'), "00 80 80 80 40 80 80 80 48 80 80 C1"},
        {"WinKeyer FF", RouterFrames::WinKeyerByte(0xFF), "00 80 80 80 40 80 80 80 49 80 80 FF"},
        {"FSK LTRS", RouterFrames::FskCode(0x1F), "00 80 80 80 40 80 80 80 40 80 80 80 48 80 80 9F"},
    };
    // Both sides go through toHex so that a failure prints readable bytes instead of raw ones.
    for (const Case &c : cases)
        EXPECT_EQ(c.got.toHex(' '), Bytes(c.want).toHex(' ')) << c.what;
    // Text becomes one complete two-frame sequence per character, in order, so no character
    // depends on the write before it. Empty text gives no writes at all.
    EXPECT_EQ(RouterFrames::RadioText("FA;"),
              std::vector<QByteArray>({Bytes("00 80 80 80 60 C6 80 80"), Bytes("00 80 80 80 60 C1 80 80"),
                                       Bytes("00 80 80 80 60 BB 80 80")}));
    EXPECT_TRUE(RouterFrames::RadioText("").empty());
}

// Sequences as the router sends them: every channel, then each split at every byte.
TEST(RouterDemux, ChannelsWholeAndSplitAtEveryByte) {
    // The control list has an entry of {0, false} even where just radio or WinKeyer bytes matter,
    // because the last byte of frame 2 is delivered as a control value whenever that frame
    // completes. The flags frame alone has no second frame and so delivers nothing.
    struct Case {
        const char *what;
        const char *bytes;
        QByteArray radio, winKeyer;
        std::vector<RouterFrames::ControlIn> control;
    } cases[] = {
        {"radio ; in frame 2", "00 80 80 80 60 BB 80 80", ";", "", {{0, false}}},
        {"radio BB with header bit 2", "00 80 80 80 64 BB 80 80", "\xBB", "", {{0, false}}},
        {"radio in frame 3 too", "00 80 80 80 60 C6 80 80 60 C1 80 80", "FA", "", {{0, false}}},
        {"radio byte without its valid bit", "00 80 80 80 40 C6 80 80", "", "", {{0, false}}},
        {"control command", "00 80 80 80 40 80 80 85", "", "", {{0x05, false}}},
        {"control end 85", "00 80 80 80 41 80 80 85", "", "", {{0x85, false}}},
        {"control data 133", "00 80 80 80 49 80 80 85", "", "", {{0x85, true}}},
        {"WinKeyer C4 status", "00 80 80 80 40 80 80 80 49 80 80 C4", "", "\xC4", {{0, false}}},
        {"WinKeyer byte not valid", "00 80 80 80 40 80 80 80 40 80 80 C4", "", "", {{0, false}}},
        {"flags frame alone", "08 80 80 84", "", "", {}},
        {"interleaved radio, control and WinKeyer",
         "00 80 80 80 68 C6 80 83 69 C1 80 95 40 80 80 80",
         "FA",
         "\x95",
         {{0x03, true}}},
    };
    // In the interleaved case header 68 marks both the radio byte C6 ('F') and the control byte 83
    // as present, the latter as data 03. Header 69 then brings 'A' and, with bit 0 set, turns 95
    // into the WinKeyer byte 95 rather than 15.
    for (const Case &c : cases) {
        const QByteArray bytes = Bytes(c.bytes);
        // The cuts at 0 and at the full size make one of the two reads empty, which must change
        // nothing. The same state serves both reads, since it is what carries a half-received
        // frame over; both append to the same output.
        for (int cut = 0; cut <= bytes.size(); ++cut) {
            RouterFrames::DemuxState st;
            RF out;
            RouterFrames::Demultiplex(st, bytes.left(cut), out);
            RouterFrames::Demultiplex(st, bytes.mid(cut), out);
            EXPECT_EQ(out.radio, c.radio) << c.what << " cut at " << cut;
            EXPECT_EQ(out.winKeyer, c.winKeyer) << c.what << " cut at " << cut;
            EXPECT_EQ(out.control, c.control) << c.what << " cut at " << cut;
        }
        // One byte per read.
        RouterFrames::DemuxState st;
        RF out;
        // With single-byte reads, each header and the data bytes it describes arrive in different
        // calls, so the header has to be remembered in the state.
        for (char b : bytes)
            RouterFrames::Demultiplex(st, QByteArray(1, b), out);
        EXPECT_EQ(out.radio, c.radio) << c.what << " byte by byte";
    }
}

TEST(RouterDemux, GarbageAndResynchronisation) {
    // Data bytes before the first header are dropped.
    RouterFrames::DemuxState st;
    // The three leading bytes have bit 7 set and the position is still 0, so they cannot belong to
    // a sequence. Counting starts at 1 with the header 00, which is why the eighth good byte
    // leaves the position at 8 and the header is found in store[1].
    EXPECT_EQ(Feed(Bytes("C6 C1 BB 00 80 80 80 60 BB 80 80"), &st).radio, ";");
    EXPECT_EQ(st.position, 8);
    EXPECT_EQ(st.store[1], 0x00);

    // A following header two data bytes into frame 2 puts the receiver out of
    // step; its data bytes are dropped until the next header.
    st = {};
    // The radio byte is delivered as soon as it arrives at position 6, so 'F' survives the break.
    // The header 40 then stands where a data byte is due and sets the position to 0. Position 8 is
    // never reached, hence no control value.
    RF out = Feed(Bytes("00 80 80 80 60 C6 40 C1 80 80"), &st);
    EXPECT_EQ(out.radio, "F");
    EXPECT_EQ(st.position, 0);
    EXPECT_TRUE(out.control.empty());

    // A following header while out of step starts at position 1.
    st = {};
    // The first header is 40 here, not 00. From position 0 it is accepted as the first frame, so
    // the frame after it is read as frame 2 and its radio byte comes through.
    out = Feed(Bytes("40 80 80 80 60 BB 80 80"), &st);
    EXPECT_EQ(out.radio, ";");
    EXPECT_EQ(st.position, 8);

    // A start header in the middle restarts at 1; the broken sequence is never decoded.
    st = {};
    // The first 60 gets no data byte before the 00 arrives. The single control entry comes from
    // the second sequence, which shows that the first one left nothing behind.
    out = Feed(Bytes("00 80 80 80 60 00 80 80 80 60 BB 80 80"), &st);
    EXPECT_EQ(out.radio, ";");
    EXPECT_EQ(out.control.size(), 1u);

    // A sequence running past 16 bytes never overruns the store: everything is
    // dropped until the next start frame, which is decoded normally.
    st = {};
    // The first 16 bytes are four full frames. The next ones would look like a radio 'F' and a
    // WinKeyer byte if the position wrapped round, so empty outputs show that it stays at the
    // overrun mark.
    QByteArray longSeq = Bytes("00 80 80 80 40 80 80 80 40 80 80 80 40 80 80 80");
    longSeq += Bytes("60 C6 80 80 40 80 80 80 48 80 80 C1 80 80 80 80");
    out = Feed(longSeq, &st);
    EXPECT_EQ(st.position, RouterFrames::DemuxState::kOverrun);
    EXPECT_TRUE(out.radio.isEmpty());
    EXPECT_TRUE(out.winKeyer.isEmpty());
    // Continues with the overrun state, not a fresh one, to show that a start header is enough to
    // leave it.
    out = Feed(Bytes("00 80 80 80 60 BB 80 80"), &st);
    EXPECT_EQ(out.radio, ";");
    // Data bytes alone, a megabyte of them: nothing taken, nothing stored past 16.
    st = {};
    // After one start header come 1 << 20 = 1048576 data bytes. The position must stop at the
    // overrun mark instead of counting on, or it would index past the store.
    Feed(Bytes("00") + QByteArray(1 << 20, '\xC1'), &st);
    EXPECT_EQ(st.position, RouterFrames::DemuxState::kOverrun);
}

TEST(RouterControl, MessagesAsWrites) {
    // A message opens with a command value and closes with the same value plus 80, so 05 is ended
    // by 85. Both travel as commands, without the data bit 08 in the header.
    EXPECT_EQ(Joined(RouterControl::ProductRequest()),
              Bytes("00 80 80 80 40 80 80 85 00 80 80 80 41 80 80 85"));
    // Decoded, these are the command 03, the data values 3C, 00 and 08, and the end 83. The data
    // values use header 48 and the two outer ones 40 and 41.
    EXPECT_EQ(Joined(RouterControl::FskSetup()),
              Bytes("00 80 80 80 40 80 80 83 00 80 80 80 48 80 80 BC 00 80 80 80 48 80 80 80"
                    " 00 80 80 80 48 80 80 88 00 80 80 80 41 80 80 83"));
    EXPECT_EQ(RouterControl::ChannelFunction(RouterControl::Function::FSK).size(), 3u);
}

// The values of a message, read back from its writes.
std::vector<int> Values(const std::vector<QByteArray> &writes) {
    // One demultiplexer state runs through all writes, as on a real port. The data flag of the
    // control values is dropped, so a test using this sees the order and the values but not which
    // of them were commands.
    std::vector<int> out;
    RouterFrames::DemuxState st;
    for (const QByteArray &w : writes) {
        RF r;
        RouterFrames::Demultiplex(st, w, r);
        for (const auto &c : r.control)
            out.push_back(c.value);
    }
    return out;
}

// The expected lists are the command 01, two values chosen by the rate, one format value and the
// end 81. With parity and stop at 0, bits 3 gives the format 60; parity 1 and stop 1 turn it into
// 6A.
TEST(RouterControl, RadioPortByRateAndFormat) {
    struct Case {
        int rate, bits, parity, stop;
        std::vector<int> want;
    } cases[] = {
        {8, 3, 0, 0, {0x01, 0x80, 0x04, 0x60, 0x81}},
        {14, 3, 0, 0, {0x01, 0x60, 0x00, 0x60, 0x81}},
        {0, 2, 2, 2, {0x01, 0x00, 0x90, 0x45, 0x81}},
        {12, 3, 1, 1, {0x01, 0x20, 0x01, 0x6A, 0x81}},
    };
    // The result is dereferenced unchecked, so this table may hold accepted arguments only;
    // refused ones belong in the checks below.
    for (const Case &c : cases)
        EXPECT_EQ(Values(*RouterControl::RadioPort(c.rate, c.bits, c.parity, c.stop)), c.want) << c.rate;
    // 15 and 4 lie one above the highest rate and bits values in the table, 14 and 3. They give no
    // message instead of one with a wrong value.
    EXPECT_FALSE(RouterControl::RadioPort(15, 3, 0, 0));
    EXPECT_FALSE(RouterControl::RadioPort(8, 4, 0, 0));
}

// Support differs by product: 22 has no voice and 16 has CW alone. Product 0, which ProductOf also
// gives for a reply too short to name one, and the unlisted 99 select nothing.
TEST(RouterControl, ChannelFunctionByProduct) {
    using F = RouterControl::Function;
    struct Case {
        int product;
        bool cw, fsk, digital, voice;
    } cases[] = {{18, true, true, true, true},    {17, true, true, true, true},
                 {22, true, true, true, false},   {16, true, false, false, false},
                 {0, false, false, false, false}, {99, false, false, false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(RouterControl::Selects(c.product, F::CW), c.cw) << c.product;
        EXPECT_EQ(RouterControl::Selects(c.product, F::FSK), c.fsk) << c.product;
        EXPECT_EQ(RouterControl::Selects(c.product, F::Digital), c.digital) << c.product;
        EXPECT_EQ(RouterControl::Selects(c.product, F::Voice), c.voice) << c.product;
    }
}

TEST(RouterControl, SettingsDisplayAndReverse) {
    // Byte i holds i + 1, so a value in the message tells its place in the image and a shift by
    // one would show up.
    QByteArray image(56, '\0');
    for (int i = 0; i < 56; ++i)
        image[i] = static_cast<char>(i + 1);
    std::vector<int> apply18 = Values(RouterControl::Settings(image, 18, false));
    // 58 values are the command 09, the 56 image bytes and the end 89. Index 56 is therefore the
    // last image byte, with the value 56.
    ASSERT_EQ(apply18.size(), 58u);
    EXPECT_EQ(apply18.front(), 0x09);
    EXPECT_EQ(apply18[56], 56);
    EXPECT_EQ(apply18.back(), 0x89);
    // The product decides how much of the same image is sent: 14 values for 22 against 58 for 18.
    // With the last argument true the message is framed by 08 and 88 instead of 09 and 89.
    EXPECT_EQ(Values(RouterControl::Settings(image, 22, false)).size(), 14u);
    const std::vector<int> def0 = Values(RouterControl::Settings(image, 0, true));
    EXPECT_EQ(def0.size(), 15u);
    EXPECT_EQ(def0.front(), 0x08);
    EXPECT_EQ(def0.back(), 0x88);

    // The data are 19 bytes: the line number, 16 text bytes and two zeros. "CQ TEST" has 7
    // characters and is filled up with 9 spaces, so an empty text blanks the line.
    EXPECT_EQ(RouterControl::DisplayLineData(0, "CQ TEST"),
              Bytes("00 43 51 20 54 45 53 54") + QByteArray(9, ' ') + QByteArray(2, '\0'));
    EXPECT_EQ(RouterControl::DisplayLineData(1, ""), Bytes("01") + QByteArray(16, ' ') + QByteArray(2, '\0'));
    // 19 letters are cut to 16, so the text cannot run into the two zeros behind it. A character
    // such as the euro sign becomes one '?' and keeps its neighbours in their columns.
    EXPECT_EQ(RouterControl::DisplayLineData(0, "ABCDEFGHIJKLMNOPQRS").mid(1, 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(RouterControl::DisplayLineData(0, QString::fromUtf8("A\u20ACB")).mid(1, 3), "A?B");

    // Reverse takes this byte by reference and changes bit 7 in it: 05 becomes 85 when switched
    // on. The second call starts from that 85 and must send 05 again, so the caller has to keep
    // the variable between calls.
    quint8 byte1 = 0x05;
    EXPECT_EQ(Values(RouterControl::Reverse(0x12, byte1, true)), (std::vector<int>{0x09, 0x12, 0x85, 0x89}));
    EXPECT_EQ(byte1, 0x85);
    EXPECT_EQ(Values(RouterControl::Reverse(0x12, byte1, false)), (std::vector<int>{0x09, 0x12, 0x05, 0x89}));
}

// The product is the third value after the command 05. With two data bytes the end value 85 itself
// stands there and is read as 133; with one there is nothing in that place and the result is 0.
TEST(RouterControl, ParserAndProduct) {
    struct Case {
        const char *what;
        std::vector<RouterFrames::ControlIn> in;
        std::optional<int> product;
    } cases[] = {
        {"three data bytes", {{5, false}, {1, true}, {2, true}, {18, true}, {0x85, false}}, 18},
        {"one data byte", {{5, false}, {1, true}, {0x85, false}}, 0},
        {"two data bytes", {{5, false}, {1, true}, {2, true}, {0x85, false}}, 133},
        {"wrong end", {{5, false}, {1, true}, {2, true}, {18, true}, {0x86, false}}, std::nullopt},
        {"data 133 does not end", {{5, false}, {0x85, true}, {2, true}, {22, true}, {0x85, false}}, 22},
        {"end with nothing begun", {{0x85, false}}, std::nullopt},
        {"second command drops the first",
         {{5, false}, {1, true}, {0x0A, false}, {2, true}, {0x8A, false}},
         std::nullopt},
        {"other reply", {{0x0A, false}, {2, true}, {0x8A, false}}, std::nullopt},
    };
    // Two results are tracked because a message can end without naming a product. The wrong end 86
    // and the reply 0A both complete a message, yet ProductOf gives nothing for them.
    for (const Case &c : cases) {
        RouterControl::Parser p;
        std::optional<int> got;
        bool ended = false;
        for (const auto &in : c.in)
            if (const auto m = p.Take(in)) {
                got = RouterControl::ProductOf(*m);
                ended = true;
            }
        EXPECT_TRUE(ended) << c.what;
        EXPECT_EQ(got, c.product) << c.what;
    }
    // A message without an end is bounded.
    RouterControl::Parser p;
    p.Take({5, false});
    // 10000 data values are far more than a reply has. The parser must stop storing at its limit
    // but still hand the message over when the end arrives.
    for (int i = 0; i < 10000; ++i)
        p.Take({1, true});
    const auto m = p.Take({0x85, false});
    ASSERT_TRUE(m);
    EXPECT_LE(static_cast<int>(m->size()), RouterControl::Parser::kMaxLength + 1);
}

// A figure is wrapped in the shift codes 1B and 1F, so '5' needs three codes and leaves the
// receiver in letters. The period is 180 ms per code: 3 * 180 = 540. Characters without an entry
// give no codes and no time.
TEST(RouterFsk, CodesPerCharacter) {
    struct Case {
        char c;
        std::vector<unsigned char> codes;
        int period;
    } cases[] = {
        {'c', {0x0E}, 180},
        {'Q', {0x17}, 180},
        {'5', {0x1B, 0x10, 0x1F}, 540},
        {' ', {0x1F, 0x04}, 360},
        {'\r', {0x02, 0x08}, 360},
        {31, {0x1F}, 180},
        {'/', {0x1B, 0x1D, 0x1F}, 540},
        {'-', {}, 0},
        {'\n', {}, 0},
        {';', {}, 0},
        {'%', {}, 0},
        {'"', {}, 0},
    };
    for (const Case &c : cases) {
        const Baudot::FskChar f = Baudot::CodesFor(c.c);
        EXPECT_EQ(f.codes, c.codes) << int(c.c);
        EXPECT_EQ(f.periodMs, c.period) << int(c.c);
    }
    // The sign carries the shift: letters give a positive code, while '0' gives -16 hex, meaning
    // code 16 in the figures case.
    EXPECT_EQ(Baudot::baudot('A'), 0x03);
    EXPECT_EQ(Baudot::baudot('Z'), 0x11);
    EXPECT_EQ(Baudot::baudot('0'), -0x16);
}

} // namespace
