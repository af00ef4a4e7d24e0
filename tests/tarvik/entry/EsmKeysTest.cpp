// Enter-sends-message (highlight, Enter cases, switches) and the key rules of the entry line.
#include "EntryTestSupport.h"

#include "tarvik/entry/Esm.h"
#include "tarvik/entry/KeyRules.h"

#include <QKeySequence>

namespace {

using namespace tarvik::entry;

// Gives one button's bit under a short name, so a row can join several with |, as in B(2) | B(5).
constexpr unsigned B(int n) {
    return EsmButton(n);
}
constexpr unsigned kLog = kLogButton;

// One state of the entry line and the buttons it highlights.
struct HighlightCase {
    // The members from sandp to allowDupes stand in the order in which the loop passes them to
    // EsmInputs. Moving one here means checking the initializer there as well.
    const char *name;
    bool sandp, focus;
    const char *call, *exchange;
    // Decides whether a missing exchange matters: with contest 0 a call alone already lights the
    // log button (R5, S2), while with contest 1 the same line expects button 8 (R4, S3).
    int contest;
    const char *mode;
    // The dupe flag counts only while dupes are not allowed. With both set, a CW call is expected
    // to get B(2) | B(5), like a new station, instead of B(7) | B(5).
    bool dupe, allowDupes;
    // The complete mask, compared for equality, so a button lit in addition fails the row just as
    // a missing one does.
    unsigned expected;
};

// Row names starting with R have sandp off and those with S have it on. The focus decides between
// otherwise equal rows: in Run, DL1ABC without an exchange gives B(2) | B(5) with focus and B(8)
// without. With sandp on, focus gives B(4) whatever has been typed.
TEST(EsmHighlight, RunAndSearchAndPounceRows) {
    // Names the true in the dupe column, so those rows stand out among the unnamed flags.
    const bool dupe = true;
    const HighlightCase cases[] = {
        {"R1 empty call", false, true, "", "", 1, "CW", false, false, B(1)},
        {"R1 ignores the focus", false, false, "", "", 1, "CW", false, false, B(1)},
        {"R2 dupe in CW", false, true, "DL1ABC", "", 1, "CW", dupe, false, B(7) | B(5)},
        {"R2 dupe in SSB", false, true, "DL1ABC", "", 1, "SSB", dupe, false, B(7)},
        {"dupes allowed", false, true, "DL1ABC", "", 1, "CW", dupe, true, B(2) | B(5)},
        {"R3 exchange", false, true, "DL1ABC", "", 1, "RTTY", false, false, B(2) | B(5)},
        {"R3 focus first", false, true, "DL1ABC", "14", 1, "CW", false, false, B(2) | B(5)},
        {"R3 phone", false, true, "DL1ABC", "", 1, "FM", false, false, B(2)},
        {"R4 number", false, false, "DL1ABC", "", 1, "CW", false, false, B(8)},
        {"R5 no exchange contest", false, false, "DL1ABC", "", 0, "CW", false, false, B(3) | kLog},
        {"R6 exchange typed", false, false, "DL1ABC", "14", 1, "CW", false, false, B(3) | kLog},
        {"S1 focus", true, true, "", "", 1, "CW", false, false, B(4)},
        {"S1 before all else", true, true, "DL1ABC", "14", 1, "CW", false, false, B(4)},
        {"S2 exchange typed", true, false, "DL1ABC", "14", 1, "CW", false, false, B(6) | kLog},
        {"S2 no exchange contest", true, false, "DL1ABC", "", 0, "CW", false, false, B(6) | kLog},
        {"S3 number", true, false, "DL1ABC", "", 1, "CW", false, false, B(8)},
        {"S nothing", true, false, "", "", 1, "CW", false, false, 0},
        {"HELL never", false, true, "DL1ABC", "", 1, "HELL", false, false, 0},
    };
    for (const HighlightCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The leading true switches ESM on for the first comparison.
        EsmInputs in{true, c.sandp, c.focus, c.call, c.exchange, c.contest, c.mode, c.dupe, c.allowDupes};
        EXPECT_EQ(EsmHighlight(in), c.expected);
        // The same inputs with only the switch turned off must light nothing, whatever the row
        // expected before.
        in.esm = false;
        EXPECT_EQ(EsmHighlight(in), 0u);
    }
}

// The ESM step sequence: the highlight decides what Enter does.
TEST(EsmSequence, EnterCasesByHighlight) {
    // Feeds masks like those of the highlight test into the choice of the Enter case. Storing
    // needs the log bit: B(3) | kLog gives ThanksStore, but B(3) alone gives None. The mode
    // matters too, since B(2) alone is an exchange in SSB and nothing in CW.
    struct Case {
        unsigned highlight;
        const char *mode;
        EsmCase expected;
    } cases[] = {
        {B(1), "CW", EsmCase::Cq},
        {B(2) | B(5), "CW", EsmCase::Exchange},
        {B(2), "SSB", EsmCase::Exchange},
        {B(2), "CW", EsmCase::None}, // message 2 without "His Call" only in phone
        {B(8), "CW", EsmCase::NumberAgain},
        {B(3) | kLog, "CW", EsmCase::ThanksStore},
        {B(3), "CW", EsmCase::None},
        {B(7) | B(5), "RTTY", EsmCase::WorkedBefore},
        {B(7), "FM", EsmCase::WorkedBefore},
        {B(4), "CW", EsmCase::OwnCall},
        {B(6) | kLog, "CW", EsmCase::SandPStore},
        {0, "CW", EsmCase::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.highlight) + c.mode);
        EXPECT_EQ(EsmCaseFor(c.highlight, c.mode), c.expected);
    }
}

// A switch belongs to a family of modes, not to one mode. Setting it through FM must be readable
// through SSB, and setting it through HELL must be readable through RTTY and BPSK.
TEST(EsmSwitches, FamiliesAndLooks) {
    tarvik::MainState st;
    SetFamilyEsm(st, "FM", true);
    EXPECT_TRUE(FamilyEsm(st, "SSB"));
    EXPECT_FALSE(FamilyEsm(st, "CW"));
    SetFamilyEsm(st, "HELL", true);
    EXPECT_TRUE(FamilyEsm(st, "RTTY"));
    EXPECT_TRUE(FamilyEsm(st, "BPSK"));
    // Neither of the two settings above may spill over into the CW switch.
    EXPECT_FALSE(st.entry.ESMCW);
    // Qt shows a doubled ampersand in a button caption as a single one and takes a lone one as a
    // shortcut marker, so the text needs both.
    EXPECT_EQ(OpsLook(true).caption, "S&&P");
    EXPECT_EQ(OpsLook(true).fill, QColor(255, 135, 135));
    EXPECT_EQ(OpsLook(false).caption, "Run");
    EXPECT_FALSE(EsmLook(false).enabled);
    EXPECT_EQ(EsmLook(true).fill, QColor(156, 255, 62));
    EXPECT_EQ(WorkedBeforeMessage("QSO B4", "TU"), "%HISCALL QSO B4 TU");
}

TEST(EnterKey, WithoutEsm) {
    struct Case {
        const char *name;
        // Same order as the arguments of PlanEnter. Six bools in a row compile in any order, so
        // both places must change together.
        bool keypad, esm, commandDone, isCall, cwActive, fieldEmpty;
        // As the row names tell, the first flag sends TU and the second logs. During a CW exchange
        // both stay off and the third is set, joined by the fourth for the keypad key. Empty
        // braces mean that Enter plans nothing, as in the row with ESM on. A finished command also
        // suppresses the TU that the keypad key would give on an empty field.
        EnterPlan expected;
    } cases[] = {
        {"Return logs", false, false, false, true, false, false, {false, true, false, false}},
        {"keypad Enter: TU, then log", true, false, false, true, false, false, {true, true, false, false}},
        {"during a CW exchange", false, false, false, true, true, false, {false, false, true, false}},
        {"keypad during a CW exchange", true, false, false, true, true, false, {false, false, true, true}},
        {"keypad, empty field", true, false, false, false, false, true, {true, false, false, false}},
        {"Return, empty field", false, false, false, false, false, true, {}},
        {"after a command", true, false, true, false, false, true, {}},
        {"ESM on", true, true, false, true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanEnter(c.keypad, c.esm, c.commandDone, c.isCall, c.cwActive, c.fieldEmpty), c.expected);
    }
}

// Steps are compared with their order, text and number, because the sequence is part of what stops
// a transmission. Where only front() or back() is checked, the other steps of that plan are left
// open.
TEST(EscapeKey, WhatIsStoppedByModeAndInterface) {
    using K = EscapeStep::Kind;
    // Sets the mode alone and leaves the other inputs at their defaults, so each block below names
    // just what matters to it.
    auto in = [](const char *mode) {
        EscapeInputs e;
        e.mode = mode;
        return e;
    };
    EscapeInputs winkeyer = in("CW");
    winkeyer.cwInterface = 1;
    EXPECT_EQ(EscapePlan(winkeyer),
              (std::vector<EscapeStep>{{K::ClearCwQueues, {}, 0}, {K::KeyerClear, "\n", 0}}));
    EscapeInputs k3 = in("CW");
    k3.cwInterface = 2;
    k3.trxType = 12;
    EXPECT_EQ(EscapePlan(k3).back(), (EscapeStep{K::RigCommand, "RX;", 0}));
    // Only the rig type changes between these checks; the CW interface stays 2. The last step
    // follows the type: RX; for 12 and 1, KY0; for 16.
    k3.trxType = 16;
    EXPECT_EQ(EscapePlan(k3).back(), (EscapeStep{K::RigCommand, "KY0;", 0}));
    k3.trxType = 1;
    EXPECT_EQ(EscapePlan(k3).back(), (EscapeStep{K::RigCommand, "RX;", 0})); // TS-570 rig keyer stops too
    EscapeInputs pk232 = in("RTTY");
    pk232.rttyInterface = 1;
    EXPECT_EQ(EscapePlan(pk232),
              (std::vector<EscapeStep>{
                  {K::TncWrite, "\x03", 0}, {K::TncWrite, "TC\r", 0}, {K::TncWrite, "R\r", 0}}));
    // The copy keeps RTTY interface 1, so this shows that the microHAM flag takes precedence: its
    // single step replaces the three TNC writes.
    EscapeInputs mh = pk232;
    mh.microHamRTTY = true;
    EXPECT_EQ(EscapePlan(mh), (std::vector<EscapeStep>{{K::MicroHamRttyEnd, {}, 0}}));
    EscapeInputs wide = in("RTTY");
    wide.rttyInterface = 4;
    EXPECT_EQ(EscapePlan(wide), (std::vector<EscapeStep>{{K::FlushModem, "WIDERTTY", 500}}));
    EscapeInputs voice = in("SSB");
    voice.voiceKeyerMode = 2;
    EXPECT_EQ(EscapePlan(voice), (std::vector<EscapeStep>{{K::StopVoice, {}, 0}}));
    // Reuses the SSB inputs with another voice keyer mode, where the rig command has to come
    // first.
    voice.voiceKeyerMode = 1;
    voice.trxType = 1;
    EXPECT_EQ(EscapePlan(voice).front(), (EscapeStep{K::RigCommand, "PB0;", 0}));
    // With no interface set, PSK has nothing to stop and the plan is empty.
    EXPECT_TRUE(EscapePlan(in("PSK")).empty());
}

TEST(EntryFields, SpaceAndKeys) {
    // A blank after a word, in every contest but the one of locators; none at the start or
    // after a blank.
    EXPECT_EQ(NumRxSpaceRule(10, "001"), NumRxSpace::ToLocator);
    // The last character of the text decides: 599 takes the blank, while an empty text and one
    // already ending in a blank do not.
    for (const int contest : {0, 1, 2, 3, 5, 6, 9, 99}) {
        SCOPED_TRACE(contest);
        EXPECT_EQ(NumRxSpaceRule(contest, "599"), NumRxSpace::Typed);
        EXPECT_EQ(NumRxSpaceRule(contest, ""), NumRxSpace::Kept);
        EXPECT_EQ(NumRxSpaceRule(contest, "599 "), NumRxSpace::Kept);
    }
    // Up leads to the call list even in CW, whereas Down does so in BPSK but not in CW.
    EXPECT_TRUE(MovesToCallList(Qt::Key_Up, "CW"));
    EXPECT_FALSE(MovesToCallList(Qt::Key_Down, "CW"));
    EXPECT_TRUE(MovesToCallList(Qt::Key_Down, "BPSK"));
    // Left tunes here with the first flag and the one right after the mode set. The last flag
    // cannot stand in for the latter, and with the first flag off the other two do not help.
    EXPECT_TRUE(IsTuningKey(Qt::Key_Left, true, "RTTY", true, false));
    EXPECT_FALSE(IsTuningKey(Qt::Key_Left, true, "RTTY", false, true));
    EXPECT_FALSE(IsTuningKey(Qt::Key_Left, false, "RTTY", true, true));
    // Letter case is ignored, and an empty first text does not match the plus key.
    EXPECT_TRUE(IsExchangeKey("x", "X"));
    EXPECT_FALSE(IsExchangeKey("", "+"));
    EXPECT_EQ(ExchangeSenderFor("FM"), ExchangeSender::None);
}

// The partial-call list's keys in the entry line, and the keys like them that stay the field's.
TEST(KeyRules, PartialListKeys) {
    using K = PartialListKey;
    const struct {
        int key;
        // The keypad modifier must not matter: PageUp with it and Ctrl+Home with it still work.
        // Other extra modifiers do, so Shift+PageDown, Ctrl+Shift+End and Ctrl+Alt+P stay with the
        // field.
        Qt::KeyboardModifiers modifiers;
        K rule;
    } cases[] = {
        {Qt::Key_PageDown, Qt::NoModifier, K::PageDown},
        {Qt::Key_PageUp, Qt::KeypadModifier, K::PageUp},
        {Qt::Key_PageDown, Qt::ShiftModifier, K::None},
        {Qt::Key_End, Qt::ControlModifier, K::End},
        {Qt::Key_Home, Qt::ControlModifier | Qt::KeypadModifier, K::Start},
        {Qt::Key_Home, Qt::NoModifier, K::None}, // the caret to the call's start
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, K::None},
        {Qt::Key_P, Qt::AltModifier, K::Focus},
        {Qt::Key_P, Qt::NoModifier, K::None},
        {Qt::Key_P, Qt::ControlModifier | Qt::AltModifier, K::None},
    };
    // The rows have no names, so a failure prints the key combination in readable form.
    for (const auto &c : cases)
        EXPECT_EQ(PartialListKeyFor(c.key, c.modifiers), c.rule)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
}

} // namespace
