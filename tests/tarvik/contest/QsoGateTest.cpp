// What a QSO may hold in each contest: the call's form, the received exchange of each built-in
// contest and of a definition, control characters; and the words the exchange holds.
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/contest/QsoGate.h"

using namespace tarvik;

namespace {

ContestContext Context(int contest, bool dl = true) {
    return DerivationContext(contest, dl, "Eu");
}

// A QSO of a station in the USA (CQ zone 5, ITU zone 8), or of one in Germany.
QSO Qso(const QString &call, const QString &rx, const char *dxcc = "W") {
    QSO q;
    q.DateTime = "2024-10-26 12:00:00";
    q.Callsign = call;
    q.Band = "20m";
    q.Mode = "CW";
    q.DXCC = dxcc;
    q.Cnt = QString(dxcc) == "DL" ? "Eu" : "NA";
    q.cq = QString(dxcc) == "DL" ? 14 : 5;
    q.ITU = QString(dxcc) == "DL" ? 28 : 8;
    q.NumRX = rx;
    q.trcvr = "Station 1";
    q.op = "DL1OP";
    return q;
}

// "" when taken, else the part and the reason.
QString Verdict(const std::optional<QsoFault> &f) {
    if (!f)
        return {};
    static const char *const parts[] = {"call",    "exchange", "locator", "sent",
                                        "station", "operator", "other"};
    return QString(parts[int(f->part)]) + ": " + f->reason;
}

TEST(QsoGate, TheCallIsACall) {
    const struct {
        const char *call, *verdict;
    } cases[] = {
        {"DL1ABC", ""},
        {"dl1abc", ""},
        {"VE3EJ/P", ""},
        {"3DA0/ZS6XX/QRP", ""},
        {"4U1ITU", ""},
        {"//1", "call: Call has an empty part at a /"},
        {"/P", "call: Call has an empty part at a /"},
        {"K1ABC/", "call: Call has an empty part at a /"},
        {"K1ABC//P", "call: Call has an empty part at a /"},
        {"K1-A.B/C", "call: Call may hold letters, digits and / only"},
        {"DL1 ABC", "call: Call may hold letters, digits and / only"},
        {"C", "call: Call needs a letter and a digit"},
        {"X", "call: Call needs a letter and a digit"},
        {"DLABC", "call: Call needs a letter and a digit"},
        {"123", "call: Call needs a letter and a digit"},
        {"", "call: Call missing"},
        {"K1ABCDEFGHIJKLMNO", "call: Call is longer than 16 characters"},
        {"DL1\u00c4B", "call: Call may hold letters, digits and / only"},
        {"DL1\tAB", "call: Call holds a control character"},
    };
    for (const auto &c : cases)
        for (const int contest : {kWWDX, kUnsupported, kDXpedition}) {
            SCOPED_TRACE(std::string(c.call) + " in " + std::to_string(contest));
            EXPECT_EQ(Verdict(CheckQso(Context(contest), nullptr, Qso(c.call, "14"))), c.verdict);
        }
}

// The received exchange of each built-in contest, as the row will hold it.
TEST(QsoGate, TheReceivedExchangeOfEachBuiltInContest) {
    const struct {
        int contest;
        const char *rx;
        const char *dxcc; // the worked station's country
        bool dl;          // the own station is German
        const char *verdict;
    } cases[] = {
        {kWWDX, "4", "W", true, ""},
        {kWWDX, "40", "W", true, ""},
        {kWWDX, "04", "W", true, ""},
        {kWWDX, "", "W", true, ""}, // the country's zone
        {kWWDX, "", "", true, "exchange: CQ zone missing"},
        {kWWDX, "0", "W", true, "exchange: CQ zone must be 1-40"},
        {kWWDX, "41", "W", true, "exchange: CQ zone must be 1-40"},
        {kWWDX, "45", "W", true, "exchange: CQ zone must be 1-40"},
        {kWWDX, "59", "W", true, "exchange: CQ zone must be 1-40"},
        {kWWDX, "5NN", "W", true, "exchange: CQ zone must be 1-40"},
        {kWWDX, "599 4", "W", true, "exchange: CQ zone must be one word"},
        {kWWDX, "4 /P", "W", true, "exchange: /P belongs to the call"},
        {kIARU, "8", "W", true, ""},
        {kIARU, "90", "W", true, ""},
        {kIARU, "DARC", "W", true, ""},
        {kIARU, "r1", "W", true, ""},
        {kIARU, "", "W", true, ""},
        {kIARU, "91", "W", true, "exchange: ITU zone must be 1-90 or a society"},
        {kIARU, "59945", "W", true, "exchange: ITU zone must be 1-90 or a society"},
        {kIARU, "5A", "W", true, "exchange: ITU zone must be 1-90 or a society"},
        {kIARU, "599 45", "W", true, "exchange: ITU zone must be one word"},
        {kFieldDay, "2A EPA", "W", true, ""},
        {kFieldDay, "13f dx", "W", true, ""},
        {kFieldDay, "1D WWA", "W", true, ""},
        {kFieldDay, "5A", "W", true, "exchange: Section missing (2A EPA)"},
        {kFieldDay, "2Z EPA", "W", true, "exchange: Class must be 1-99 and A-F (2A EPA)"},
        {kFieldDay, "0A EPA", "W", true, "exchange: Class must be 1-99 and A-F (2A EPA)"},
        {kFieldDay, "2A XYZ", "W", true, "exchange: Section XYZ is no ARRL or RAC section"},
        {kFieldDay, "2A EPA X", "W", true, "exchange: Class and section only (2A EPA)"},
        {kFieldDay, "", "W", true, "exchange: Class and section missing (2A EPA)"},
        {kWPX, "12", "W", true, ""},
        {kWPX, "", "W", true, "exchange: Number missing"},
        {kWPX, "12A", "W", true, "exchange: Number must be digits"},
        {kWPX, "599 12", "W", true, "exchange: Number must be one word"},
        {kWAEDC, "1234", "W", true, ""},
        {kWAEDC, "5991", "W", true, ""},
        {kWAEDC, "NR", "W", true, "exchange: Number must be digits"},
        {kWAG, "B01", "DL", true, ""},
        {kWAG, "NM", "DL", false, ""},
        {kWAG, "B-01", "DL", true, "exchange: DOK must be letters and digits (B01)"},
        {kWAG, "", "DL", false, "exchange: DOK missing"},
        {kWAG, "12", "W", true, ""},
        {kWAG, "B01", "W", true, "exchange: Number must be digits"},
        {kWAG, "", "W", true, "exchange: Number missing"},
        {kARRLDXSide, "MA", "W", true, ""},
        {kARRLDXSide, "", "W", true, ""},
        {kARRLDXSide, "MA X", "W", true, "exchange: Exchange must be one word"},
        {kARRLWVESide, "KW", "W", true, ""},
        {kUnsupported, "12 NY 5", "W", true, ""},
        {kDXpedition, "QSL via DL1ABC", "W", true, ""},
        {kVHF, "001 JO31AB", "DL", true, ""},
        {kVHF, "001 jo31", "DL", true, ""},
        {kVHF, "001", "DL", true, "locator: Locator missing (JO62QM)"},
        {kVHF, "001 JO3", "DL", true, "locator: Locator must be whole (JO62QM)"},
        {kVHF, "JO31AB", "DL", true, "exchange: Number missing"},
        {kVHF, "2A EPA", "DL", true, "exchange: Number must be digits"},
        {kVHF, "001 JO31AB X", "DL", true, "exchange: Number and locator only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " '" + c.rx + "'");
        QSO q = Qso("K1ABC", c.rx, c.dxcc);
        if (QString(c.dxcc).isEmpty())
            q.cq = q.ITU = 0; // a call the country file cannot place
        EXPECT_EQ(Verdict(CheckQso(Context(c.contest, c.dl), nullptr, q)), c.verdict);
    }
}

// A definition's exchange: the words it asks for, a serial first, numbers only where both
// exchanges are numbers, and none only where the definition lets a QSO count without.
TEST(QsoGate, TheReceivedExchangeOfADefinition) {
    const auto rules = [](int rxNumber, bool numbersOnly, bool validWithout) {
        return Plugin::Engine(contesttest::RulesOf([=](contestdef::ContestDefinition &d) {
            d.RXNumber = rxNumber;
            d.RXNumbersOnly = numbersOnly;
            d.TXNumbersOnly = numbersOnly;
            d.ValidIfNoRxNum = validWithout;
        }));
    };
    const struct {
        int rxNumber;
        bool numbersOnly, validWithout;
        const char *rx, *verdict;
    } cases[] = {
        {0, false, false, "12", ""},
        {0, false, false, "", "exchange: Exchange missing"},
        {0, false, true, "", ""},
        {0, false, false, "12 NY", "exchange: Exchange must be one word"},
        {0, false, false, "N12", "exchange: Number must be digits"},
        {1, false, false, "NY", ""},
        {1, true, false, "NY", "exchange: Exchange must be digits"},
        {1, true, false, "14", ""},
        {2, false, false, "12 NY", ""},
        {2, false, false, "12", ""}, // a station that gives no second part
        {2, false, false, "599 12 NY", "exchange: Exchange is two words at most"},
        {2, false, false, "NY 12", "exchange: Number must be digits"},
        {2, false, false, "", "exchange: Exchange missing"},
        {3, false, false, "ZH BE", ""},
        {3, true, false, "12 13", ""},
        {3, true, false, "12 BE", "exchange: Exchange must be digits"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rxNumber) + " '" + c.rx + "'");
        const Plugin::Engine engine = rules(c.rxNumber, c.numbersOnly, c.validWithout);
        EXPECT_EQ(Verdict(CheckQso(Context(kDefinitionFile), &engine, Qso("K1ABC", c.rx))), c.verdict);
        EXPECT_EQ(ExchangeWords(Context(kDefinitionFile), &engine), c.rxNumber >= 2 ? 2 : 1);
    }
    // Without rules read nothing is said of the exchange.
    EXPECT_EQ(Verdict(CheckQso(Context(kDefinitionFile), nullptr, Qso("K1ABC", "a b c"))), "");
    EXPECT_EQ(ExchangeWords(Context(kDefinitionFile), nullptr), 0);
}

TEST(QsoGate, NoValueHoldsAControlCharacter) {
    const struct {
        QString QSO::*field;
        const char *verdict;
    } fields[] = {
        {&QSO::Callsign, "call: Call holds a control character"},
        {&QSO::NumRX, "exchange: Exchange holds a control character"},
        {&QSO::NumTX, "sent: Sent exchange holds a control character"},
        {&QSO::trcvr, "station: Station holds a control character"},
        {&QSO::op, "operator: Operator holds a control character"},
        {&QSO::Mode, "other: Mode holds a control character"},
        {&QSO::Cnt, "other: Continent holds a control character"},
    };
    for (const auto &f : fields)
        for (const QString &control :
             {QString("\r\n"), QString("\t"), QString(QChar(0)), QString(QChar(0x1b)), QString(QChar(0x2028)),
              QString(QChar(0x202e))}) {
            SCOPED_TRACE(f.verdict);
            QSO q = Qso("K1ABC", "12");
            q.*f.field = q.*f.field + control + "X";
            EXPECT_EQ(Verdict(CheckQso(Context(kUnsupported), nullptr, q)), f.verdict);
        }
    // A note may hold lines and tabs, nothing else.
    QSO q = Qso("K1ABC", "12");
    q.note = "first line\r\nsecond\tline";
    EXPECT_EQ(Verdict(CheckQso(Context(kUnsupported), nullptr, q)), "");
    q.note += QChar(7);
    EXPECT_EQ(Verdict(CheckQso(Context(kUnsupported), nullptr, q)), "other: Note holds a control character");
}

TEST(QsoGate, ControlCharactersBecomeOneBlank) {
    EXPECT_EQ(WithoutControls("001\r\nQSO: 14000 CW"), "001 QSO: 14000 CW");
    EXPECT_EQ(WithoutControls("\t12\n"), "12");
    EXPECT_EQ(WithoutControls(QString("A") + QChar(0) + QChar(0x1f) + "B"), "A B");
    EXPECT_EQ(WithoutControls("plain text"), "plain text");
    EXPECT_EQ(WithoutControls("line\r\nline", true), "line\r\nline");
    QSO q = Qso("K1ABC", "001\r\nQSO: 1");
    q.note = "a\r\nb\x07";
    EXPECT_TRUE(RemoveControls(q));
    EXPECT_EQ(q.NumRX, "001 QSO: 1");
    EXPECT_EQ(q.note, "a\r\nb");
    EXPECT_FALSE(RemoveControls(q));
}

TEST(QsoGate, WordsOfTheExchange) {
    const struct {
        int contest, words;
    } cases[] = {{kDXpedition, 0}, {kWWDX, 1},        {kFieldDay, 2}, {kIARU, 1},
                 {kWAG, 1},        {kUnsupported, 0}, {kWPX, 1},      {kVHF, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(ExchangeWords(Context(c.contest), nullptr), c.words) << c.contest;
}

} // namespace
