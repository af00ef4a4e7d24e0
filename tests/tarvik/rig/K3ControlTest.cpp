// The K3 panel without its window: the commands of every button (short and
// long push, both VFOs), the model after sequences of replies, the band cycle,
// macros and their keys, frequency memories and their file, and that nothing
// leaves while the radio is not a K3.

#include "tarvik/rig/K3Control.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include "common/plist/plist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace TRCVR;
using rigtest::Str;

namespace {

// Stands in for the main window: what the panel would send is stored in order, and delayed work
// waits on the fake clock until a test runs it.
class FakeK3Host : public K3Host {
public:
    // Clearing this makes the host report some other radio, which must silence the panel.
    bool k3 = true;
    std::vector<QByteArray> writes;
    // Tuning requests as the panel made them, with true for VFO B.
    std::vector<std::pair<bool, double>> tunes;
    std::vector<qint32> menus;
    qint32 rtty = 0;
    FakeClock clock;

    bool RadioIsK3() const override { return k3; }
    void Write(const QByteArray &text) override { writes.push_back(text); }
    // The tuning also goes into writes as a command, so Joined shows it in its place among the
    // other commands.
    void SetVfo(bool vfoB, double kHz) override {
        tunes.push_back({vfoB, kHz});
        // Adding 0.5 before the cast rounds to the nearest Hz, since the cast alone drops the
        // fraction. The dereference needs a frequency that SetFrequency accepts.
        writes.push_back(
            *K3::SetFrequency(vfoB ? Kenwood::Vfo::B : Kenwood::Vfo::A, qint64(kHz * 1000 + 0.5)));
    }
    qint32 RTTYTrxMode() const override { return rtty; }
    qint32 BandOf(double kHz) const override { return rigtest::HfBand(kHz); }
    void SetLastMenuNumber(qint32 item) override { menus.push_back(item); }
    Clock &RigClock() override { return clock; }

    // Joining hides where one write ends and the next begins. Tests that depend on the number of
    // writes look at the vector itself.
    QByteArray Joined() const {
        QByteArray out;
        for (const QByteArray &w : writes)
            out += w;
        return out;
    }
};

// Feeds K3 replies through the parser and the reply side, as the main window does.
void Feed(K3Control &c, RigState &state, const QByteArray &replies) {
    ReplyContext ctx;
    // Without an open panel ApplyReport returns no panel effects, and the model would stay as it
    // was.
    ctx.k3PanelOpen = true;
    ctx.bandOf = rigtest::HfBand;
    // Splitting removes the semicolons and leaves an empty last part, which is skipped. Replies
    // with a semicolon inside their data cannot be fed this way.
    for (const QByteArray &part : replies.split(';')) {
        if (part.isEmpty())
            continue;
        const auto report = K3::Parse(part + ';');
        // A failed ASSERT leaves only this helper; the calling test carries on with the replies
        // applied so far.
        ASSERT_TRUE(report) << part.toStdString();
        // ApplyReport updates the rig state first and hands back what concerns the panel, which
        // Apply then puts into the model.
        c.Apply(ApplyReport(state, *report, ctx).panel);
    }
}

// "IF" of a K3: 14025.000 kHz, mode digit, split flag, transmit flag, data sub-mode.
QByteArray If(const char *hz11, char mode, char split, char tx, char sub) {
    // hz11 must have exactly eleven digits, because a shorter text would shift each flag after it
    // to another position.
    return "IF" + QByteArray(hz11) + "     +000000000" + tx + mode + "00" + split + "0" + sub + "0;";
}

// Members are built in the order of declaration, so host has to stand before c, which is
// constructed from it. googletest makes a new fixture for each test, so no model or write is
// carried over.
class K3ControlTest : public testing::Test {
protected:
    FakeK3Host host;
    K3Control c{host};
    RigState state;
    void SetUp() override { state.TRXType = 12; }
};

// The second argument is the state the radio last reported, and a toggle button asks for the
// opposite: Split sends FT1 when off and FR0 when on. Lock and unlock are separate buttons, so
// their command is the same in both states, as is that of A/B.
TEST(K3Commands, ButtonsByReportedState) {
    using B = K3Cmd::Button;
    struct Case {
        B button;
        const char *released, *pressed;
    };
    const Case cases[] = {{B::LockA, "LK1;", "LK1;"},     {B::UnlockA, "LK0;", "LK0;"},
                          {B::LockB, "LK$1;", "LK$1;"},   {B::UnlockB, "LK$0;", "LK$0;"},
                          {B::PreampA, "PA1;", "PA0;"},   {B::AttenuatorA, "RA01;", "RA00;"},
                          {B::PreampB, "PA$1;", "PA$0;"}, {B::AttenuatorB, "RA$01;", "RA$00;"},
                          {B::Link, "LN1;", "LN0;"},      {B::Split, "FT1;", "FR0;"},
                          {B::Sub, "SB1;", "SB0;"},       {B::Diversity, "DV1;", "DV0;"},
                          {B::AB, "SWT11;", "SWT11;"}};
    for (const Case &k : cases) {
        EXPECT_EQ(K3Cmd::ButtonCommand(k.button, false), k.released);
        EXPECT_EQ(K3Cmd::ButtonCommand(k.button, true), k.pressed);
    }
}

TEST(K3Commands, BandModeMemoryAndMenuCommands) {
    using M = K3Cmd::ModeButton;
    struct Case {
        QByteArray got;
        const char *want;
    };
    // Some commands for VFO B have no $ form here. They are enclosed in two SWT11, the A/B
    // command: swap, act on what is now A, swap back. The SSB button takes its sideband from the
    // frequency, with the border at 10000 kHz: 9999.999 gives LSB (MD1) and 10000 gives USB (MD2).
    // Memory commands are followed by IC, so the radio reports its new state at once.
    const Case cases[] = {
        {K3Cmd::BandCommand(3, false), "BN03;"},
        {K3Cmd::BandCommand(10, true), "SWT11;BN10;SWT11;"},
        {K3Cmd::ModeCommand(M::CW, false, 14000), "MD3;"},
        {K3Cmd::ModeCommand(M::CW, true, 14000), "MD$3;"},
        {K3Cmd::ModeCommand(M::AFSK, false, 14000), "MD6;DT1;"},
        {K3Cmd::ModeCommand(M::AFSK, true, 14000), "MD$6;SWT11;DT1;SWT11;"},
        {K3Cmd::ModeCommand(M::FSK, false, 14000), "MD6;DT2;"},
        {K3Cmd::ModeCommand(M::FSK, true, 14000), "MD$6;SWT11;DT2;SWT11;"},
        {K3Cmd::ModeCommand(M::SSB, false, 7050), "MD1;"},
        {K3Cmd::ModeCommand(M::SSB, false, 10000), "MD2;"},
        {K3Cmd::ModeCommand(M::SSB, true, 9999.999), "MD$1;"},
        {K3Cmd::MemoryCommand(1, false), "SWT21;IC;"},
        {K3Cmd::MemoryCommand(2, false), "SWT31;IC;"},
        {K3Cmd::MemoryCommand(3, true), "SWH35;IC;"},
        {K3Cmd::MemoryCommand(4, true), "SWH39;IC;"},
        {*K3Cmd::BankCommand(false), "SWH37;IC;"},
        {K3Cmd::AbortCommand(), "RX;IC;"},
        {K3Cmd::MenuItemCommand(32), "MN032;"},
        {K3Cmd::MenuItemCommand(44), "MN044;"},
        {K3Cmd::ExitMenuCommand(), "MP;MN255;"},
        {*K3Cmd::SoundRouting(5), "!bed8;"},
        {*K3Cmd::SetModeCommand("usb", 0), "MD2;"},
        {*K3Cmd::SetModeCommand("RTTY", 2), "MD9;DT1;"},
        {*K3Cmd::SetModeCommand("Data-R", 0), "MD9;"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(k.got, k.want);
    // An empty optional means that nothing is to be sent. The table above dereferences its
    // optionals directly, so only inputs that yield a command belong there.
    EXPECT_FALSE(K3Cmd::BankCommand(true));
    EXPECT_FALSE(K3Cmd::SoundRouting(0));
    // A name outside the table (the mode label's placeholder) sends no half command.
    EXPECT_FALSE(K3Cmd::SetModeCommand("Data R", 0));
    // RTTY takes its command from the second argument, and 3 has no entry.
    EXPECT_FALSE(K3Cmd::SetModeCommand("RTTY", 3));
    // Every command of the fixed runs ends with ";".
    for (const auto &runs : {K3Cmd::StartUpQueries(), K3Cmd::PollQueries(), K3Cmd::AisB()})
        for (const K3Cmd::Query &q : runs)
            EXPECT_TRUE(q.command.endsWith(';')) << q.command.toStdString();
}

// The flag says which decimal sign counts: with true "14195,5" is read and "7.025" refused, with
// false it is the other way round for the comma. The range is checked as well: 499.9 and 60000 kHz
// are refused, 50313 is accepted.
TEST(K3Commands, TypedFrequencies) {
    struct Case {
        const char *text;
        bool comma;
        double kHz; // 0: refused
    };
    const Case cases[] = {{"14195,5", true, 14195.5}, {" 7025 ", true, 7025}, {"14195.5", false, 14195.5},
                          {"14195,5", false, 0},      {"", true, 0},          {"abc", true, 0},
                          {"7.025", true, 0},         {"60000", true, 0},     {"499.9", true, 0},
                          {"50313", true, 50313}};
    for (const Case &k : cases) {
        const K3Cmd::TypedFrequency f = K3Cmd::ParseTypedFrequency(k.text, k.comma);
        if (k.kHz > 0) {
            // ASSERT, because the next line dereferences the value.
            ASSERT_TRUE(f.kHz) << k.text;
            EXPECT_DOUBLE_EQ(*f.kHz, k.kHz);
        } else {
            EXPECT_FALSE(f.kHz) << k.text;
            // A refusal has to come with a text for the user.
            EXPECT_FALSE(f.message.isEmpty()) << k.text;
        }
    }
}

// The second argument of MakeMemory chooses between a full recall, with lock, filter and switches,
// and one with frequency and mode only. The filter width is sent in units of 10 Hz, so 500 Hz
// becomes BW0050, while the centre goes out in Hz as IS 0600.
TEST(K3Commands, MemoryRecallCommands) {
    K3Cmd::MemoryInputs base;
    base.hzA = 14025000;
    base.modeA = "CW";
    base.filterAHz = 500;
    base.centerAHz = 600;
    K3Cmd::Memory m = K3Cmd::MakeMemory(base, true);
    EXPECT_EQ(Str(m.vfoA), "14025.0");
    EXPECT_EQ(Str(m.mode), "CW");
    EXPECT_EQ(Str(m.vfoB), "");
    EXPECT_EQ(Str(m.recall), "FA00014025000;MD3;LK0;BW0050;IS 0600;FR0;SB0;DV0;");
    EXPECT_EQ(Str(K3Cmd::MakeMemory(base, false).recall), "FA00014025000;MD3;");

    // With split on, the commands for VFO B follow those for A in their $ form, and FT1 takes the
    // place of FR0. 2700 Hz becomes BW$0270.
    K3Cmd::MemoryInputs split = base;
    split.split = true;
    split.hzB = 14030000;
    split.modeB = "CW";
    split.filterBHz = 2700;
    m = K3Cmd::MakeMemory(split, true);
    EXPECT_EQ(Str(m.vfoB), "14030.0");
    EXPECT_EQ(Str(m.recall),
              "FA00014025000;MD3;LK0;BW0050;IS 0600;FB00014030000;MD$3;LK$0;BW$0270;FT1;SB0;DV0;");

    // The data sub-mode replaces the mode as the label shown, but the recall needs both: MD9 for
    // Data-R, then DT3 for PSK D.
    K3Cmd::MemoryInputs data = base;
    data.modeA = "Data-R";
    data.subDataA = "PSK D";
    m = K3Cmd::MakeMemory(data, false);
    EXPECT_EQ(Str(m.mode), "PSK D");
    EXPECT_EQ(Str(m.recall), "FA00014025000;MD9;DT3;");

    // Inputs that were not set leave their commands out, so LK0 follows the frequency directly
    // with no MD, BW or IS. The frequency itself is still written, as eleven zeros.
    K3Cmd::MemoryInputs none;
    m = K3Cmd::MakeMemory(none, true);
    EXPECT_EQ(Str(m.vfoA), ".0");
    EXPECT_TRUE(m.recall.startsWith("FA00000000000;LK0;"));
}

TEST_F(K3ControlTest, ModelAfterReplySequences) {
    // The checks are functions because each sequence touches different fields of the model.
    struct Case {
        QByteArray replies;
        std::function<void(const K3Model &)> check;
    };
    const Case cases[] = {
        {If("00014025000", '6', '1', '1', '3'),
         [](const K3Model &m) {
             // Mode digit 6 reads as Data and sub-mode digit 3 as PSK D. The same reply carries
             // the split and transmit flags.
             EXPECT_EQ(Str(m.vfoA), "14025.000");
             EXPECT_EQ(Str(m.modeA), "Data");
             EXPECT_EQ(Str(m.subDataA), "PSK D");
             EXPECT_EQ(Str(m.tx), "TX");
             EXPECT_TRUE(m.splitOn);
         }},
        {If("00007010000", '3', '0', '0', '0'),
         [](const K3Model &m) {
             EXPECT_EQ(Str(m.modeA), "CW");
             EXPECT_EQ(Str(m.subDataA), "");
             EXPECT_EQ(Str(m.tx), "");
             // An IF reply lights the band button too, not only FA.
             EXPECT_EQ(m.litBand, 3);
         }},
        {"FA00014025000;",
         [](const K3Model &m) {
             EXPECT_EQ(Str(m.vfoA), "14025.000");
             // litBand is the number BandPush takes: 0 for 1825 kHz, 3 for 7010, 5 for 14025. A
             // frequency outside the button bands, such as 5357 kHz, gives -1 and lights none.
             EXPECT_EQ(m.litBand, 5);
         }},
        {"FA00001825000;", [](const K3Model &m) { EXPECT_EQ(m.litBand, 0); }},
        {"FA00005357000;", [](const K3Model &m) { EXPECT_EQ(m.litBand, -1); }},
        {"LK1;LK$0;",
         [](const K3Model &m) {
             // Lock and unlock are two lamps per VFO, and one report sets both to opposite values.
             EXPECT_TRUE(m.lockA);
             EXPECT_FALSE(m.unlockA);
             EXPECT_FALSE(m.lockB);
             EXPECT_TRUE(m.unlockB);
         }},
        {"FW0270;FW$0005;IS 1500;",
         [](const K3Model &m) {
             // Widths arrive in units of 10 Hz: 0270 is 2700 Hz and 0005 is 50 Hz. The centre
             // arrives in Hz.
             EXPECT_EQ(Str(m.filterA), "2,700 Hz");
             EXPECT_EQ(m.filterAHz, 2700);
             EXPECT_EQ(Str(m.filterB), "50 Hz");
             EXPECT_EQ(Str(m.centerA), "1,500 Hz");
         }},
        {"FA00014025000;FB00014026500;FT1;",
         [](const K3Model &m) {
             EXPECT_TRUE(m.splitOn);
             // B minus A: 14026.5 - 14025.0 is +1.5.
             EXPECT_EQ(Str(m.split), "Split: +1.5");
             // Split alone makes VFO B active; no sub receiver was reported.
             EXPECT_TRUE(m.VfoBActive());
         }},
        {"FT1;FR0;",
         [](const K3Model &m) {
             EXPECT_FALSE(m.splitOn);
             // The offset text must vanish with split, or an old value would stay on the panel.
             EXPECT_EQ(Str(m.split), "");
         }},
        {"MD3;MD$2;",
         [](const K3Model &m) {
             EXPECT_EQ(Str(m.modeA), "CW");
             EXPECT_EQ(Str(m.modeB), "USB");
         }},
        {"SB1;PA$1;RA$01;",
         [](const K3Model &m) { EXPECT_TRUE(m.sub && m.subGroup && m.preampB && m.attB); }},
        {"LN1;",
         [](const K3Model &m) {
             EXPECT_TRUE(m.link);
             // The link report also changes the sub mode text, without an IC reply.
             EXPECT_EQ(Str(m.subMode), "Linked");
         }},
        {"RT1;RO+0150;",
         [](const K3Model &m) {
             EXPECT_TRUE(m.rit);
             EXPECT_FALSE(m.xit);
             // The offset comes in Hz and is shown in kHz with its sign.
             EXPECT_EQ(Str(m.ritXit), "+0.150");
         }},
        {"RVM04.67;RVD02.80;",
         [](const K3Model &m) { EXPECT_EQ(Str(m.title), "K3 Control  MCU: 04.67  DSP1: 02.80"); }},
        {"PC1250;MG030;KS025;",
         [](const K3Model &m) {
             // The last digit tells the unit: 0 after 125 means tenths of a watt, giving 12.5 W.
             EXPECT_EQ(Str(m.power), "12.5 W");
             EXPECT_EQ(Str(m.micGain), "30");
         }},
    };
    for (const Case &k : cases) {
        // Each case starts from an empty model and state, so a check cannot pass on what an
        // earlier sequence left behind.
        K3Control fresh(host);
        RigState s;
        s.TRXType = 12;
        Feed(fresh, s, k.replies);
        k.check(fresh.model);
    }
}

TEST_F(K3ControlTest, StatusIconsAndMenuParameters) {
    // IC: bank 2 and playing; sub receiver, diversity; NR on.
    QByteArray ic = "IC";
    // Five flag bytes follow "IC". None may equal 0x3B, the semicolon, because Feed would split
    // the reply there.
    ic += char(0x08 | 0x04);
    // The 0x10 bit means diversity; the link bit 0x40 is clear.
    ic += char(0x01 | 0x10 | 0x08);
    ic += char(0x10 | 0x40 | 0x04);
    ic += char(0x40);
    ic += char(0x04);
    ic += ';';
    Feed(c, state, ic);
    const K3Model &m = c.model;
    // The bank is unknown until the first IC reply, hence the optional and the ASSERT before it is
    // dereferenced.
    ASSERT_TRUE(m.bank2);
    EXPECT_TRUE(*m.bank2);
    EXPECT_EQ(Str(m.playing), "Playing");
    EXPECT_EQ(Str(m.txTest), "");
    EXPECT_TRUE(m.sub);
    EXPECT_TRUE(m.diversity);
    EXPECT_FALSE(m.link);
    EXPECT_EQ(Str(m.subMode), "Diversity");
    EXPECT_EQ(Str(m.cw), "VOX On, Full QSK");
    EXPECT_EQ(Str(m.fskPolarity), "Normal");
    EXPECT_EQ(Str(m.phoneVox), "VOX On");
    EXPECT_EQ(Str(m.rxAnt), "Main");
    EXPECT_EQ(Str(m.nr), "On");

    // A tuning-power item opened, then its parameter; a second "MP" changes nothing.
    state.K3LastMenuNumber = 58;
    Feed(c, state, "MP121;");
    EXPECT_EQ(Str(c.model.tuningPower), "13 W");
    Feed(c, state, "MP010;");
    EXPECT_EQ(Str(c.model.tuningPower), "13 W");
    // The line output belongs to another item and keeps its initial text.
    EXPECT_EQ(Str(c.model.lineOut), "No Info");
}

TEST_F(K3ControlTest, NothingLeavesWhileTheRadioIsNoK3) {
    host.k3 = false;
    c.StartUp();
    c.Poll();
    // Work put off by StartUp or Poll would be written only now, so the clock has to run before
    // the writes are checked.
    host.clock.RunAll();
    c.Button(K3Cmd::Button::Split);
    c.BandPush(5, false);
    c.MemoryPush(1, false);
    // RunMacro counts from 1, so macro 1 is element 0. It needs a command here, otherwise an empty
    // macro would explain the silence.
    c.macros[0].command = "SWT11;";
    c.RunMacro(1);
    c.AddQuick();
    c.Recall(K3Memories::List::Quick, 0);
    // The typed text is valid, so no message comes back even though nothing is tuned.
    EXPECT_TRUE(c.TypeFrequency(false, "14025", true).isEmpty());
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.tunes.empty());
}

TEST_F(K3ControlTest, StartUpAndPollRunOnTheClock) {
    c.StartUp();
    host.clock.RunAll();
    // Each string is one write. The menu runs open an item, ask for its parameter and leave the
    // menu again in a single write.
    const std::vector<QByteArray> want = {
        "MN032;MP;MN255;", "OM;", "FB;", "PC;", "MG;", "CP;", "RA;", "PA;", "RA$;", "PA$;", "RVM;RVD;RVF;",
        "MN058;MP;MN255;", "KS;"};
    EXPECT_EQ(host.writes, want);
    // The host hears of both menu items, 32 and 58, so that the MP replies can be matched to them.
    EXPECT_EQ(host.menus, (std::vector<qint32>{32, 58}));
    // The fake clock adds up the requested delays, so a changed pause between the queries shows up
    // here.
    EXPECT_EQ(host.clock.TotalWaited(), 345);

    host.writes.clear();
    c.Poll();
    c.Poll(); // still running: no second poll on top of it
    host.clock.RunAll();
    // The query list appears once although Poll was called twice. The size check below adds that
    // the twelve commands leave as twelve separate writes.
    EXPECT_EQ(host.Joined(), "IF;MD$;LK;LK$;FW$;FW;IS;IC;ML;RT;XT;RO;");
    EXPECT_EQ(host.writes.size(), 12u);
}

TEST_F(K3ControlTest, SameBandCycle) {
    // VFO A starts at 14195 kHz in USB, the place the cycle must come back to.
    Feed(c, state, "FA00014195000;MD2;");
    // Another band: the band command, no frequency.
    c.BandPush(3, false);
    EXPECT_EQ(host.Joined(), "BN03;");
    host.writes.clear();
    // The band VFO A is on: CW spot, data spot, phone spot, back where it began.
    const char *want[] = {"FA00014000000;MD3;", "FA00014080000;MD6;", "FA00014200000;MD2;",
                          "FA00014195000;MD2;", "FA00014000000;MD3;"};
    // No replies are fed between the pushes, so the panel itself has to remember its step and the
    // starting frequency and mode. The fourth push restores 14195 kHz, and the fifth begins again
    // with the CW spot.
    for (const char *w : want) {
        host.writes.clear();
        c.BandPush(5, false);
        EXPECT_EQ(host.Joined(), w);
    }
    host.writes.clear();
    // A push for VFO B sends the band command between two A/B swaps.
    c.BandPush(10, true);
    EXPECT_EQ(host.Joined(), "SWT11;BN10;SWT11;");
}

TEST_F(K3ControlTest, ButtonsBanksAndModesFollowTheReportedState) {
    // Nothing has been reported yet, which counts as off, so this push sends PA1. After the report
    // the same button sends PA0.
    c.Button(K3Cmd::Button::PreampA);
    Feed(c, state, "PA1;");
    c.Button(K3Cmd::Button::PreampA);
    c.BankPush(1); // no report yet: either bank button changes bank
    // Appending single chars keeps the zero bytes, which a C string would end at. All flags clear
    // means bank 1.
    Feed(c, state, QByteArray("IC") + char(0) + char(0) + char(0) + char(0) + char(0) + ';');
    c.BankPush(1); // bank 1 is current
    c.BankPush(2);
    Feed(c, state, "FA00007050000;FB00014030000;");
    // Each VFO decides its sideband from its own frequency: A at 7050 kHz gets LSB, B at 14030 kHz
    // gets USB.
    c.ModePush(K3Cmd::ModeButton::SSB, false);
    c.ModePush(K3Cmd::ModeButton::SSB, true);
    // SWH37 appears twice for three bank pushes: once while the bank was unknown and once for bank
    // 2. The push for the current bank sends nothing.
    EXPECT_EQ(host.Joined(), "PA1;PA0;SWH37;IC;SWH37;IC;MD1;MD$2;");
}

TEST_F(K3ControlTest, TypedFrequencyTunesOrIsRefused) {
    // An empty return means the text was accepted; otherwise it holds the message to show. The
    // first argument selects VFO B.
    EXPECT_TRUE(c.TypeFrequency(false, "14195,5", true).isEmpty());
    EXPECT_TRUE(c.TypeFrequency(true, "14195", true).isEmpty());
    EXPECT_EQ(host.Joined(), "FA00014195500;FB00014195000;");
    host.writes.clear();
    EXPECT_FALSE(c.TypeFrequency(false, "", true).isEmpty());
    EXPECT_FALSE(c.TypeFrequency(false, "7.025", true).isEmpty());
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(K3ControlTest, MacrosAndTheirKeys) {
    // Shortcut codes are the qualifier times 1000 plus the character code: Ctrl is 1 and m is 109,
    // giving 1109.
    c.macros[4] = {"SWT11;", "A/B", 1109}; // Ctrl+m
    c.macros[1] = {"MN032;MP;MN255;", "LO", 109};
    // The same code as element 1. The lower element wins, so "XX;" must not appear among the
    // writes.
    c.macros[8] = {"XX;", "dup", 109};
    // Key returns false for a macro key although the macro runs; the writes below show that it
    // did.
    EXPECT_FALSE(c.Key(K3KeyCode(true, false, false, false, 'm'), 0));
    EXPECT_FALSE(c.Key(K3KeyCode(false, false, false, false, 'm'), 0));
    EXPECT_FALSE(c.Key(K3KeyCode(false, false, false, false, ' '), 0));
    // The second argument is a memory button. It sends the same command as a short push on memory
    // 2 and returns true.
    EXPECT_TRUE(c.Key(0, 2));
    EXPECT_EQ(host.Joined(), "SWT11;MN032;MP;MN255;SWT31;IC;");
    // The fourth flag turns the letter into a capital: 1000 + 77 for M.
    EXPECT_EQ(K3KeyCode(true, false, false, true, 'm'), 1077);

    EXPECT_EQ(K3ShortcutCode(1, "a"), 1097);
    EXPECT_EQ(K3ShortcutCode(1, "A"), 1065);
    EXPECT_EQ(K3ShortcutCode(2, "5"), 2053);
    // A space or an empty text cannot be a shortcut and gives 0, the code of a macro without a
    // key.
    EXPECT_EQ(K3ShortcutCode(3, " "), 0);
    EXPECT_EQ(K3ShortcutCode(3, ""), 0);
    EXPECT_EQ(K3DecodeShortcut(1097).qualifier, 1);
    EXPECT_EQ(Str(K3DecodeShortcut(1097).key), "a");
    EXPECT_EQ(Str(K3DecodeShortcut(32).key), "");
}

TEST(K3Macros, PreferencesRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TarvikOwn.plist");
    {
        plist prefs(path);
        // An unrelated entry, there to prove that saving macros leaves the other preferences
        // alone.
        prefs.root->SetString("Other", "kept");
        prefs.Save();
    }
    // No such file exists, so the set holds the defaults. Captions count from 1, which makes
    // element 11 "Mcr 12".
    plist empty(dir.filePath("none.plist"));
    const K3MacroSet defaults = LoadK3Macros(*empty.root);
    EXPECT_EQ(Str(defaults[11].caption), "Mcr 12");
    EXPECT_EQ(defaults[0].shortcut, 0);

    K3MacroSet m = defaults;
    m[0] = {"SWT11;", "A/B", 1097};
    EXPECT_TRUE(SaveK3Macros(path, m).isEmpty());
    plist back(path);
    EXPECT_EQ(LoadK3Macros(*back.root), m);
    EXPECT_EQ(Str(back.root->GetString("Other", "")), "kept");

    // A preferences file that cannot be read is reported, not written over.
    const QString bad = dir.filePath("bad.plist");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage\n");
    // Closing flushes the text to disk before SaveK3Macros opens the file.
    f.close();
    EXPECT_FALSE(SaveK3Macros(bad, m).isEmpty());
    QFile again(bad);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("garbage\n"));
}

TEST_F(K3ControlTest, MemoryListsAndTheirFile) {
    // FW0050 reports 500 Hz; a recall sends the same figure back as BW0050.
    Feed(c, state, "FA00014025000;MD3;LK0;FW0050;IS 0600;");
    // Twelve pushes leave eleven rows, the limit of the quick list.
    for (int i = 0; i < 12; ++i)
        c.AddQuick();
    EXPECT_EQ(c.memories.Rows(K3Memories::List::Quick).size(), 11u);
    EXPECT_EQ(Str(c.memories.Recall(K3Memories::List::Quick, 0)),
              "FA00014025000;MD3;LK0;BW0050;IS 0600;FR0;SB0;DV0;");
    // With -1 no row is selected. The return value is the row of the new memory, here the first in
    // an empty list.
    EXPECT_EQ(c.AddFixed(-1), 0);
    Feed(c, state, "FA00007010000;");
    EXPECT_EQ(c.AddFixed(0), 0); // at the selected row: the old row moves down
    // Row 1 is the 14025 kHz memory that the second AddFixed pushed down.
    c.memories.Rename(1, "CW 20");
    // As texts, "14025.0" would sort before "7010.0"; the column has to be compared as numbers.
    c.memories.SortBy(K3Memories::List::Fixed, 1); // by value: 7010 before 14025
    EXPECT_EQ(Str(c.memories.Rows(K3Memories::List::Fixed)[0][1]), "7010.0");
    // Sorting by the same column again reverses the order.
    c.memories.SortBy(K3Memories::List::Fixed, 1);
    EXPECT_EQ(Str(c.memories.Rows(K3Memories::List::Fixed)[0][0]), "CW 20");

    host.writes.clear();
    c.Recall(K3Memories::List::Fixed, 0);
    c.Recall(K3Memories::List::Fixed, 9); // no such row: nothing
    // Fixed memories recall frequency and mode only, while the quick recall above also holds lock,
    // filter and switches.
    EXPECT_EQ(host.Joined(), "FA00014025000;MD3;");

    QTemporaryDir dir;
    const QString path = dir.filePath("K3Memories.plist");
    EXPECT_TRUE(c.memories.Save(path).isEmpty());
    K3Memories back;
    EXPECT_TRUE(back.Load(path).isEmpty());
    // All rows are compared in order, so the sorted order of the fixed list and the new name must
    // survive the file as well.
    EXPECT_EQ(back.Rows(K3Memories::List::Quick), c.memories.Rows(K3Memories::List::Quick));
    EXPECT_EQ(back.Rows(K3Memories::List::Fixed), c.memories.Rows(K3Memories::List::Fixed));
}

TEST(K3Memories, DamagedFileIsReportedAndKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("K3Memories.plist");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?>\nnot a list\n");
    f.close();
    K3Memories m;
    // Load returns a message and leaves the lists empty, and the panel can go on working with
    // them.
    EXPECT_FALSE(m.Load(path).isEmpty());
    EXPECT_TRUE(m.Rows(K3Memories::List::Quick).empty());
    K3Cmd::MemoryInputs in;
    in.hzA = 3500000;
    // One new memory gives Save something to write over the unreadable file.
    m.AddQuick(K3Cmd::MakeMemory(in, true));
    // Save sets the unreadable file aside under the added ending ".damaged" and names it in the
    // returned note, so this text is not empty although the new file was written.
    const QString note = m.Save(path);
    EXPECT_TRUE(note.contains(".damaged")) << Str(note);
    QFile kept(path + ".damaged");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("not a list"));
    K3Memories back;
    EXPECT_TRUE(back.Load(path).isEmpty());
    EXPECT_EQ(back.Rows(K3Memories::List::Quick).size(), 1u);
}

} // namespace
