// K3 panel replies: what each shows, and the panel's derived texts.

#include "tarvik/rig/protocol/K3Panel.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

using namespace TRCVR;
using Kind = K3PanelReply::Kind;
using rigtest::Str;

namespace {

// ASSERT cannot be used in a function that returns a value, so a failed parse is recorded with
// EXPECT. The default reply then lets the remaining cases run without dereferencing an empty
// optional.
K3PanelReply Panel(const QByteArray &reply) {
    const auto r = K3::Parse(reply);
    EXPECT_TRUE(r && r->kind == ReplyKind::Panel && r->panel) << reply.toStdString();
    return (r && r->panel) ? *r->panel : K3PanelReply{};
}

struct TextCase {
    const char *reply;
    Kind kind;
    const char *text;
};

TEST(RigK3Panel, Labels) {
    // A three-digit PC value is whole watts. With four digits the last one gives the unit: 0050 is
    // 005 in tenths, or 0.5 W, and 1001 is 100 in whole watts. OM names the installed options by
    // letter, and an empty one still lists all seven as not installed.
    const TextCase cases[] = {
        {"FW$0240;", Kind::FilterWidthB, "2,400 Hz"},
        {"FW0240;", Kind::FilterWidthA, "2,400 Hz"},
        {"FW0005;", Kind::FilterWidthA, "50 Hz"},
        {"IS 0650;", Kind::IfCenter, "650 Hz"},
        {"IS 1234;", Kind::IfCenter, "1,234 Hz"},
        {"PC050;", Kind::Power, "50 W"},
        {"PC1250;", Kind::Power, "12.5 W"},
        {"PC0050;", Kind::Power, "0.5 W"},
        {"PC1001;", Kind::Power, "100 W"},
        {"MG030;", Kind::MicGain, "30"},
        {"CP012;", Kind::Compression, "12"},
        {"ML005;", Kind::Monitor, "5"},
        {"RVM04.67;", Kind::RevisionMcu, "04.67"},
        {"RVD02.80;", Kind::RevisionDsp, "02.80"},
        {"RVF01.10;", Kind::RevisionFpf, "01.10"},
        {"RO+0150;", Kind::RitXitOffset, "+0.150"},
        {"RO-1200;", Kind::RitXitOffset, "-1.200"},
        {"RO-0050;", Kind::RitXitOffset, "-0.050"},
        {"OM AP-S---;", Kind::Options,
         "ATU is installed\n100W PA is installed\nXVTR I/O is not installed\nSub Receiver is installed\n"
         "DVR is not installed\nMain BPF is not installed\nSub BPF is not installed"},
        {"OM;", Kind::Options,
         "ATU is not installed\n100W PA is not installed\nXVTR I/O is not installed\nSub Receiver is not "
         "installed\nDVR is not installed\nMain BPF is not installed\nSub BPF is not installed"},
    };
    for (const TextCase &c : cases) {
        const K3PanelReply p = Panel(c.reply);
        EXPECT_EQ(p.kind, c.kind) << c.reply;
        EXPECT_EQ(Str(p.text), c.text) << c.reply;
    }
}

// A reply that reports one state, on or off, and needs no text.
struct SwitchCase {
    const char *reply;
    Kind kind;
    bool on;
};

// Lower-case replies are accepted like upper-case ones. The $ form belongs to the sub receiver or
// VFO B, so PA1 and PA$1 must end up as different kinds.
TEST(RigK3Panel, Switches) {
    const SwitchCase cases[] = {
        {"LK1;", Kind::LockA, true},         {"lk1;", Kind::LockA, true},
        {"LK0;", Kind::LockA, false},        {"LK$1;", Kind::LockB, true},
        {"LK$0;", Kind::LockB, false},       {"NB$1;", Kind::SubNoiseBlanker, true},
        {"SB1;", Kind::SubReceiver, true},   {"SB0;", Kind::SubReceiver, false},
        {"LN1;", Kind::Link, true},          {"PA1;", Kind::PreampA, true},
        {"PA0;", Kind::PreampA, false},      {"RA01;", Kind::AttenuatorA, true},
        {"RA00;", Kind::AttenuatorA, false}, {"PA$1;", Kind::PreampB, true},
        {"RA$01;", Kind::AttenuatorB, true}, {"RA$00;", Kind::AttenuatorB, false},
        {"RT1;", Kind::Rit, true},           {"RT0;", Kind::Rit, false},
        {"XT1;", Kind::Xit, true},           {"XT0;", Kind::Xit, false},
    };
    for (const SwitchCase &c : cases) {
        const K3PanelReply p = Panel(c.reply);
        EXPECT_EQ(p.kind, c.kind) << c.reply;
        EXPECT_EQ(p.on, c.on) << c.reply;
    }
    // Unexpected values and other lengths match no test.
    for (const char *other : {"LK2;", "SB2;", "PA2;", "RA02;", "PC;", "PC12345;", "FR1;", "XX;"}) {
        // These still parse, but as Other, so an unknown value cannot switch a lamp. "PC;" is the
        // bare query without a value, and "PC12345;" has one digit too many.
        const auto r = K3::Parse(other);
        ASSERT_TRUE(r.has_value()) << other;
        EXPECT_EQ(r->kind, ReplyKind::Other) << other;
    }
}

TEST(RigK3Panel, Icons) {
    QByteArray ic("IC");
    ic += static_cast<char>(0x80 | 0x20 | 0x04); // TX test, playing, bank 1
    // Both the link bit 0x40 and the diversity bit 0x10 are set, to show which of them wins.
    ic += static_cast<char>(0x80 | 0x40 | 0x10 | 0x01 | 0x08 | 0x02);
    ic += static_cast<char>(0x80 | 0x10 | 0x40); // CW VOX, full QSK, FSK inverted
    ic += static_cast<char>(0x80);
    ic += static_cast<char>(0x80 | 0x04);
    ic += ';';
    const K3PanelReply p = Panel(ic);
    ASSERT_TRUE(p.icons.has_value());
    const K3Icons &i = *p.icons;
    EXPECT_EQ(i.txTest, "Tx on Test");
    // Bit 0x08 of the first flag byte selects bank 2 and is clear here.
    EXPECT_FALSE(i.bank2);
    EXPECT_EQ(i.playing, "Playing");
    EXPECT_EQ(i.cw, "VOX On, Full QSK");
    EXPECT_EQ(i.fskPolarity, "Inversed");
    EXPECT_EQ(i.phoneVox, "VOX Off");
    EXPECT_TRUE(i.subReceiver);
    EXPECT_EQ(i.rxAnt, "Main");
    EXPECT_EQ(i.aux, "Not used ATU");
    EXPECT_EQ(i.noiseBlanker, "On");
    EXPECT_EQ(i.bandLock, "Locked to same Band");
    EXPECT_EQ(i.noiseReduction, "On");
    // With both bits set, diversity takes precedence and link is reported as off, so at most one
    // of the two lamps is lit.
    const auto sub = K3Panel::SubModeOf(p);
    ASSERT_TRUE(sub.has_value());
    EXPECT_EQ(sub->text, "Diversity");
    EXPECT_TRUE(sub->diversity);
    EXPECT_FALSE(sub->link);

    // Index 3 is the second flag byte, after "IC" and the first one. Only the link bit remains.
    ic[3] = static_cast<char>(0x80 | 0x40);
    EXPECT_EQ(K3Panel::SubModeOf(Panel(ic))->text, "Linked");
    ic[3] = static_cast<char>(0x80);
    // Neither bit is set. The result still has a value with an empty text, which clears the label.
    const auto none = K3Panel::SubModeOf(Panel(ic));
    EXPECT_EQ(none->text, "");
    EXPECT_FALSE(none->link || none->diversity);

    // Missing flag bytes read as clear.
    const K3PanelReply shortIc = Panel("IC;");
    EXPECT_EQ(shortIc.icons->cw, "VOX Off, Semi QSK");
    EXPECT_EQ(shortIc.icons->bandLock, "Locked to same Band");

    EXPECT_EQ(K3Panel::SubModeOf(Panel("LN1;"))->text, "Linked");
    // LN0 returns an empty text that clears the label, while SB1 returns no value and leaves the
    // label as it is.
    EXPECT_EQ(K3Panel::SubModeOf(Panel("LN0;"))->text, "");
    EXPECT_FALSE(K3Panel::SubModeOf(Panel("SB1;")).has_value());
}

// The meaning of an MP value depends on the item asked for. Item 58 counts tenths of a watt: 085
// is 8.5 W, 120 is 12 W, and 121 is rounded up to 13 W. Item 32 shows the plain number. With item
// 0 none was asked for, and item 44 has no text to show.
TEST(RigK3Panel, MenuParameterByTheItemAskedFor) {
    struct Case {
        qint32 menu;
        const char *reply;
        const char *text; // nullptr: nothing shown
    };
    const Case cases[] = {{58, "MP085;", "8.5 W"}, {58, "MP120;", "12 W"}, {58, "MP121;", "13 W"},
                          {32, "MP010;", "10"},    {0, "MP010;", nullptr}, {44, "MP001;", nullptr}};
    for (const Case &c : cases) {
        RigState s;
        s.TRXType = 12;
        s.K3LastMenuNumber = c.menu;
        ReplyContext ctx;
        ctx.k3PanelOpen = true;
        const ReplyEffects e = ApplyReport(s, *ParseReply(12, c.reply), ctx);
        if (c.text) {
            ASSERT_TRUE(e.panel.menuParameter.has_value()) << c.reply;
            EXPECT_EQ(e.panel.menuParameter->menu, c.menu);
            EXPECT_EQ(Str(e.panel.menuParameter->text), c.text);
        } else {
            EXPECT_FALSE(e.panel.menuParameter.has_value()) << c.menu;
        }
        // The number is cleared even when nothing is shown, so that one request takes only one
        // answer.
        EXPECT_EQ(s.K3LastMenuNumber, 0);
    }
}

TEST(RigK3Panel, NothingForAClosedPanel) {
    RigState s;
    s.TRXType = 12;
    s.K3LastMenuNumber = 58;
    ReplyContext ctx;
    const ReplyEffects e = ApplyReport(s, *ParseReply(12, "MP085;"), ctx);
    EXPECT_FALSE(e.panel.menuParameter.has_value());
    EXPECT_FALSE(e.panel.reply.has_value());
    // With the panel closed the pending item stays, unlike in the test above.
    EXPECT_EQ(s.K3LastMenuNumber, 58);
    // Any parsed answer shows that the radio responds, whether or not the panel is open to display
    // it.
    EXPECT_TRUE(s.living);
    ctx.k3PanelOpen = true;
    // The same state with the panel open delivers the reply, so only the context made the
    // difference.
    EXPECT_EQ(ApplyReport(s, *ParseReply(12, "RT1;"), ctx).panel.reply->kind, Kind::Rit);
}

// The sign is B minus A, the reverse of SplitLine, and small offsets keep their leading zero. From
// 100 kHz on the text is just ">100": 14125.0 - 14025.0 already counts, while 99.9 is still shown
// as a number. An empty text for B ends up as ">100" too.
TEST(RigK3Panel, SplitOffset) {
    EXPECT_EQ(K3Panel::SplitText("14025.000", "14027.500"), "Split: +2.5");
    EXPECT_EQ(K3Panel::SplitText("14027.500", "14025.000"), "Split: -2.5");
    EXPECT_EQ(K3Panel::SplitText("14025.000", "14025.500"), "Split: +0.5");
    EXPECT_EQ(K3Panel::SplitText("14025.000", "14175.000"), "Split: >100");
    EXPECT_EQ(K3Panel::SplitText("14025.000", "14125.000"), "Split: >100");
    EXPECT_EQ(K3Panel::SplitText("14025.000", "14124.900"), "Split: +99.9");
    EXPECT_EQ(K3Panel::SplitText("14025.000", ""), "Split: >100");
}

TEST(RigK3Panel, ModeTexts) {
    // The index is the mode digit. 0 and 8 stand for no mode, and ModeText must return no value
    // for them.
    const char *modes[10] = {nullptr, "LSB", "USB", "CW", "FM", "AM", "Data", "CW-R", nullptr, "Data-R"};
    for (int d = 0; d <= 9; ++d) {
        const auto t = K3::ModeText(d);
        EXPECT_EQ(t.has_value(), modes[d] != nullptr) << d;
        if (t) {
            EXPECT_EQ(Str(*t), modes[d]);
        }
    }
    EXPECT_EQ(K3::SubModeText(2), "FSK D");
    // Sub-modes end at 3, so 4 has no text.
    EXPECT_FALSE(K3::SubModeText(4).has_value());
}

} // namespace
