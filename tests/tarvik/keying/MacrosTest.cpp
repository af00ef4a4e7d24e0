// Placeholder expansion of the stored messages.
#include "tarvik/keying/Macros.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::keying;

// Gives a complete set of inputs from which each test changes only what it is about. The
// single-digit hour and minute show whether %UTC keeps its leading zeros.
MacroInputs Base(ModeKind mode, const QString &text) {
    MacroInputs in;
    in.mode = mode;
    in.n = 1;
    in.text = text;
    in.myCall = "DL1ABC";
    in.rstField = "599";
    in.numField = "001";
    in.contestIdx = 6;
    in.utc = QDateTime(QDate(2026, 12, 17), QTime(7, 5), Qt::UTC);
    in.shownSpeed = "25";
    return in;
}

// Flattens the pieces into one string, with a speed change shown as its absolute speed in angle
// brackets, so order, text and speeds are checked in one comparison.
QString CwText(const MacroResult &r) {
    QString s;
    for (const CwPiece &p : r.cw)
        s += p.kind == CwPiece::Kind::Text ? p.text : QStringLiteral("<%1>").arg(p.wpm);
    return s;
}

// One row of the table below. Rows are filled by position, so a new field in the middle shifts the
// values of every row.
struct Case {
    const char *name;
    ModeKind mode;
    const char *text;
    const char *call; // the call field
    bool withLast;    // a QSO logged last: K1XX 599 123
    int contestIdx;
    bool cwAbk;
    const char *numField;
    const char *sentHisCall;
    const char *expected;     // CW pieces (speed changes as <wpm>) or the digital text
    const char *expectedSent; // SentHisCall afterwards
};

class Placeholders : public ::testing::TestWithParam<Case> {};

TEST_P(Placeholders, Expand) {
    const Case &c = GetParam();
    MacroInputs in = Base(c.mode, c.text);
    in.callField = c.call;
    // Without this the inputs keep their default for the last QSO, which is what the row with an
    // empty call and an empty list depends on.
    if (c.withLast)
        in.last = LastQso{"K1XX", "599", "123"};
    in.contestIdx = c.contestIdx;
    in.cwAbk = c.cwAbk;
    in.numField = c.numField;
    in.sentHisCall = c.sentHisCall;
    const MacroResult r = Expand(in);
    // CW results arrive as pieces and the other modes as plain text, so the mode decides which
    // output is compared.
    EXPECT_EQ(c.mode == ModeKind::CW ? CwText(r) : r.text, QString::fromLatin1(c.expected)) << c.name;
    EXPECT_EQ(r.sentHisCall, QString::fromLatin1(c.expectedSent)) << c.name;
}

// Three rules are easy to miss. With an empty call field, report and number come from the last
// QSO, except in the row with contest 0. %CORRECT sends the call only if it differs, ignoring
// letter case, from the one sent before, and a %HISCALL earlier in the text already updates that.
// Speed changes add up: from 25, -5 gives 20 and a following +2 gives 22; the space after the
// token is swallowed.
const Case kCases[] = {
    {"mycall", ModeKind::CW, "CQ %mycall TEST", "", false, 6, false, "001", "", "CQ DL1ABC TEST", ""},
    {"hiscall sets sent", ModeKind::CW, "%HISCALL 5NN", "OK1AA", false, 6, false, "001", "", "OK1AA 5NN",
     "OK1AA"},
    {"hiscall psk leaves sent", ModeKind::BPSK, "%HISCALL", "OK1AA", false, 6, false, "001", "", "OK1AA", ""},
    {"hiscall from last qso", ModeKind::CW, "TU %HISCALL", "", true, 6, false, "001", "", "TU K1XX", "K1XX"},
    {"empty call empty list", ModeKind::CW, "TU %HISCALL", "", false, 6, false, "001", "", "TU ", ""},
    {"report from last qso", ModeKind::CW, "%RST %TXNUM", "", true, 6, false, "007", "", "599 123", ""},
    {"dx pedition uses fields", ModeKind::CW, "%RST %TXNUM", "", true, 0, false, "007", "", "599 007", ""},
    {"cut numbers", ModeKind::CW, "%RST %TXNUM", "OK1AA", false, 6, true, "001", "", "5NN TT1", ""},
    {"cut T", ModeKind::CW, "%TXNUM", "OK1AA", false, 6, true, "042", "", "T42", ""},
    {"cut 123 unchanged", ModeKind::CW, "%TXNUM", "OK1AA", false, 6, true, "123", "", "123", ""},
    {"serial past 999", ModeKind::CW, "%TXNUM", "OK1AA", false, 6, true, "1000", "", "1000", ""},
    {"no cuts in RTTY", ModeKind::RTTY, "%RST %TXNUM", "OK1AA", false, 6, true, "001", "", "599 001", ""},
    {"empty fields", ModeKind::CW, "%RST%TXNUM.", "OK1AA", false, 6, false, "", "", "599.", ""},
    {"lf digital", ModeKind::RTTY, "A%LFB", "", false, 6, false, "001", "", "A\rB", ""},
    {"lf stays in cw", ModeKind::CW, "A%LFB", "", false, 6, false, "001", "", "A%LFB", ""},
    {"utc", ModeKind::RTTY, "%UTC", "", false, 6, false, "001", "", "0705", ""},
    {"correct", ModeKind::CW, "%CORRECT TU", "OK1AB", false, 6, false, "001", "OK1AA", "OK1AB TU", "OK1AA"},
    {"correct same", ModeKind::CW, "%CORRECT TU", "OK1AA", false, 6, false, "001", "ok1aa", " TU", "ok1aa"},
    {"correct after hiscall", ModeKind::CW, "%HISCALL %CORRECT", "OK1AB", false, 6, false, "001", "OK1AA",
     "OK1AB ", "OK1AB"},
    {"s+p and run removed", ModeKind::CW, "TU%S+P%run", "", false, 6, false, "001", "", "TU", ""},
    {"speed", ModeKind::CW, "TEST %SPEED+5 DE %MYCALL", "", false, 6, false, "001", "", "TEST <30>DE DL1ABC",
     ""},
    {"speed twice", ModeKind::CW, "%SPEED-5 A %SPEED+2 B", "", false, 6, false, "001", "", "<20>A <22>B", ""},
    {"speed at end", ModeKind::CW, "TU %SPEED+5", "", false, 6, false, "001", "", "TU <30>", ""},
    {"speed stays in rtty", ModeKind::RTTY, "TU %SPEED+5", "", false, 6, false, "001", "", "TU %SPEED+5", ""},
    {"voice sends no text", ModeKind::Voice, "%MYCALL", "", false, 6, false, "001", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, Placeholders, ::testing::ValuesIn(kCases));

// The same number is cut or left alone depending on the other arguments: contest 4 cuts 007 to TT7
// unless dl is set, and contest 99 cuts with the plugin flag for txType 0 and 2 but not 1. At most
// two leading zeros become T, so 0001 turns into TT01.
TEST(Macros, CutNumbersByContest) {
    struct Row {
        const char *number;
        int contest;
        bool dl, autoInc, plugin;
        int txType;
        const char *cut;
    } rows[] = {
        {"007", 4, false, false, false, -1, "TT7"},  {"007", 4, true, false, false, -1, "007"},
        {"042", 5, false, false, false, -1, "T42"},  {"042", 10, false, false, false, -1, "T42"},
        {"042", 1, false, true, false, -1, "T42"},   {"0001", 99, false, false, true, 0, "TT01"},
        {"0345", 99, false, false, true, 2, "T345"}, {"0345", 99, false, false, true, 1, "0345"},
        {"0345", 1, false, false, false, 0, "0345"}, {"", 6, false, false, false, -1, ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CutNumber(r.number, r.contest, r.dl, r.autoInc, r.plugin, r.txType), r.cut) << r.number;
    EXPECT_EQ(CutReport("599"), "5NN");
}

TEST(Macros, UtcAlsoRewritesTheSentNumberField) {
    MacroInputs in = Base(ModeKind::CW, "%TXNUM %UTC");
    in.utc = QDateTime(QDate(2026, 1, 1), QTime(0, 9), Qt::UTC);
    // The field itself holds a placeholder, so the text that %TXNUM inserts must still go through
    // the %UTC replacement; otherwise the message would contain a literal %UTC.
    in.numField = "%UTC";
    in.n = 1;
    MacroResult r = Expand(in);
    EXPECT_EQ(CwText(r), "0009 0009");
    EXPECT_FALSE(r.numField) << "CW rewrites the field only for message 2";
    in.n = 2;
    r = Expand(in);
    // The "-" stands in for an absent value, so a field that was not rewritten fails the
    // comparison instead of throwing.
    EXPECT_EQ(r.numField.value_or("-"), "0009");
    // In this digital mode message 5 rewrites the field too, so the limit to message 2 belongs to
    // CW.
    in.mode = ModeKind::BPSK;
    in.n = 5;
    EXPECT_EQ(Expand(in).numField.value_or("-"), "0009");
}

TEST(Macros, SearchAndPounceAndRunOnlyWithEsm) {
    MacroInputs in = Base(ModeKind::RTTY, "%S+P TU %RUN");
    // The token alone does not raise the flag; esm has to be on as well. The next expansion uses
    // the same text and changes nothing else.
    EXPECT_FALSE(Expand(in).sandPtoGo);
    in.esm = true;
    const MacroResult r = Expand(in);
    EXPECT_TRUE(r.sandPtoGo);
    EXPECT_TRUE(r.runToGo);
}

TEST(Macros, RadioKeyerDropsSpeedTokens) {
    MacroInputs in = Base(ModeKind::CW, "TEST %SPEED+5 DE");
    in.cwInterface = 2;
    in.trxType = 16;
    // The token goes together with one space, leaving a single space between the words and no
    // speed piece.
    EXPECT_EQ(CwText(Expand(in)), "TEST DE");
    // An empty speed display counts as 0, so +5 gives 5. The trxType stays at 16, which shows that
    // it does not drop the tokens without the matching cwInterface.
    in.shownSpeed = "";
    in.cwInterface = 1;
    EXPECT_EQ(CwText(Expand(in)), "TEST <5>DE");
}

TEST(Macros, ModeOfPopupText) {
    // Letter case does not matter, and several names can map to one kind, as FM and SSB do.
    EXPECT_EQ(ModeOf("cw"), ModeKind::CW);
    EXPECT_EQ(ModeOf("FM"), ModeKind::Voice);
    EXPECT_EQ(ModeOf("SSB"), ModeKind::Voice);
    EXPECT_EQ(ModeOf("Hell"), ModeKind::HELL);
    EXPECT_EQ(ModeOf("AM"), ModeKind::None);
}

} // namespace
