// What a QSO may hold in each contest: the call's form, the date, band, reports and zone, the
// received exchange of each built-in contest and of a definition, the values as stored; and the
// words the exchange holds.
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/contest/RowBuilder.h"

#include <QDate>
#include <QTime>

#include <functional>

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
    q.rstRX = q.rstTX = 599;
    q.trcvr = "Station 1";
    q.op = "DL1OP";
    return q;
}

// "" when taken, else the part and the reason.
QString Verdict(const std::optional<QsoFault> &f) {
    if (!f)
        return {};
    static const char *const parts[] = {"call",         "exchange", "locator", "sent", "rst sent",
                                        "rst received", "zone",     "date",    "band", "mode",
                                        "station",      "operator", "note",    "other"};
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
        {"DL1\tAB", "call: Call may hold letters, digits and / only"}, // stored "DL1 AB"
        {"DL1\u00adAB", ""},                                           // stored "DL1AB"
        {" DL1AB ", ""},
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
        {kWWDX, "38 ", "W", true, ""}, // stored "38"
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
        {kARRLDXSide, "MA X", "W", true, "exchange: State must be one word"},
        {kARRLDXSide, "on", "VE", true, ""},
        {kARRLDXSide, "DC", "W", true, ""},
        {kARRLDXSide, "XX", "W", true, "exchange: XX is no US state or Canadian province"},
        {kARRLDXSide, "DL", "VE", true, "exchange: DL is no US state or Canadian province"},
        {kARRLDXSide, "100", "W", true, "exchange: 100 is no US state or Canadian province"},
        {kARRLDXSide, "100", "DL", true, ""}, // a DX station's QSO counts nothing
        {kARRLWVESide, "KW", "W", true, ""},
        {kUnsupported, "12 NY 5", "W", true, ""},
        {kDXpedition, "QSL via DL1ABC", "W", true, ""},
        {kVHF, "001 JO31AB", "DL", true, ""},
        {kVHF, "001 jo31ab", "DL", true, ""},
        {kVHF, "001 jo31", "DL", true, "locator: Locator must be whole (JO62QM)"},
        {kVHF, "001 JO31AB12", "DL", true, "locator: Locator must be whole (JO62QM)"},
        {kVHF, "001", "DL", true, "locator: Locator missing (JO62QM)"},
        {kVHF, "001 JO3", "DL", true, "locator: Locator must be whole (JO62QM)"},
        {kVHF, "JO31AB", "DL", true, "exchange: Number missing"},
        {kVHF, "2A EPA", "DL", true, "exchange: Number must be digits"},
        {kVHF, "001 JO31AB X", "DL", true, "exchange: Number and locator only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.contest) + " '" + c.rx + "'");
        QSO q = Qso("K1ABC", c.rx, c.dxcc);
        if (c.contest == kVHF)
            q.Band = "2m";
        if (QString(c.dxcc).isEmpty())
            q.cq = q.ITU = 0; // a call the country file cannot place
        EXPECT_EQ(Verdict(CheckQso(Context(c.contest, c.dl), nullptr, q)), c.verdict);
    }
}

// A definition's exchange: a serial, a text, a serial and a text (the text left out by a station
// that has none; the serial only where the last word is the multiplier), two texts; none only
// where the definition lets a QSO count without. "Numbers only" holds nothing but the serial to
// digits, which a serial is anyway: it never refuses a text.
TEST(QsoGate, TheReceivedExchangeOfADefinition) {
    const auto rules = [](int rxNumber, bool numbersOnly, bool validWithout, int multiPart) {
        return Plugin::Engine(contesttest::RulesOf([=](contestdef::ContestDefinition &d) {
            d.RXNumber = rxNumber;
            d.RXNumbersOnly = numbersOnly;
            d.TXNumbersOnly = numbersOnly;
            d.ValidIfNoRxNum = validWithout;
            d.WhichPartIsMulti = multiPart;
        }));
    };
    const struct {
        int rxNumber;
        bool numbersOnly, validWithout;
        int multiPart;
        const char *rx, *verdict;
    } cases[] = {
        {0, false, false, 0, "12", ""},
        {0, true, false, 0, "12", ""},
        {0, false, false, 0, "", "exchange: Exchange missing"},
        {0, false, true, 0, "", ""},
        {0, false, false, 0, "12 NY", "exchange: Exchange must be one word"},
        {0, false, false, 0, "N12", "exchange: Number must be digits"},
        {1, false, false, 0, "NY", ""},
        {1, true, false, 0, "NY", ""},
        {1, true, false, 0, "14", ""},
        {2, false, false, 0, "12 NY", ""},
        {2, true, false, 0, "12 ny", ""},
        {2, true, false, 0, "1 ca", ""},
        {2, true, false, 0, "7", ""}, // a station that gives no state
        {2, true, false, 0, "NY", "exchange: Number missing"},
        {2, true, false, 5, "NY", ""}, // the last word is the multiplier: no serial needed
        {2, true, false, 5, "7", ""},
        {2, false, false, 0, "599 12 NY", "exchange: Exchange is two words at most"},
        {2, false, false, 0, "NY 12", "exchange: Number must be digits"},
        {2, false, false, 0, "", "exchange: Exchange missing"},
        {3, false, false, 0, "ZH BE", ""},
        {3, true, false, 0, "12 13", ""},
        {3, true, false, 0, "12 BE", ""},
        // Two texts: the last one left out is refused as the whole exchange left out is.
        {3, true, false, 0, "ZH", "exchange: Exchange missing"},
        {3, true, false, 0, "ZH BE X", "exchange: Exchange is two words at most"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rxNumber) + " '" + c.rx + "'");
        const Plugin::Engine engine = rules(c.rxNumber, c.numbersOnly, c.validWithout, c.multiPart);
        EXPECT_EQ(Verdict(CheckQso(Context(kDefinitionFile), &engine, Qso("K1ABC", c.rx))), c.verdict);
        EXPECT_EQ(engine.Description().Received(Context(kDefinitionFile), "W", "CW").count,
                  c.rxNumber >= 2 ? 2 : 1);
    }
    // Without rules read nothing is said of the exchange.
    EXPECT_EQ(Verdict(CheckQso(Context(kDefinitionFile), nullptr, Qso("K1ABC", "a b c"))), "");
    EXPECT_EQ(
        DescriptionOf(Context(kDefinitionFile), nullptr).Received(Context(kDefinitionFile), "W", "CW").count,
        0);
}

// The values every contest holds alike: the date, the band of the log's table, the reports of
// the mode, the zone, the length of each value.
// The time as the log stores it: Qt's calendar is the judge of every day and time of the day
// around the years a log holds, in and out of range; malformed texts are refused.
TEST(QsoGate, TheDateAndTimeAsStored) {
    for (int year : {1, 1899, 1900, 1999, 2000, 2023, 2024, 2100, 2400, 9999})
        for (int month = 0; month <= 13; ++month)
            for (int day = 0; day <= 32; ++day) {
                const QString text = QString::asprintf("%04d-%02d-%02d 12:00:00", year, month, day);
                EXPECT_EQ(IsDateTimeText(text), QDate(year, month, day).isValid()) << qPrintable(text);
            }
    for (int hour : {0, 23, 24, 99})
        for (int minute : {0, 59, 60})
            for (int second : {0, 59, 60}) {
                const QString text = QString::asprintf("2024-10-26 %02d:%02d:%02d", hour, minute, second);
                EXPECT_EQ(IsDateTimeText(text), QTime(hour, minute, second).isValid()) << qPrintable(text);
            }
    for (const QString &text :
         {QString(), QStringLiteral("0000-01-01 00:00:00"), QStringLiteral("2024-10-26 12:00"),
          QStringLiteral("2024-10-26 12:00:00 "), QStringLiteral(" 2024-10-26 12:00:00"),
          QStringLiteral("2024-10-26T12:00:00"), QStringLiteral("2024/10/26 12:00:00"),
          QStringLiteral("    -  -     :  :  "), QStringLiteral("garbage"),
          QStringLiteral("2024-1O-26 12:00:00"), QStringLiteral("+024-10-26 12:00:00"),
          QString::fromUtf8("2024-10-26 12:00:\u0661\u0661")}) // Arabic-Indic digits
        EXPECT_FALSE(IsDateTimeText(text)) << qPrintable(text);
    EXPECT_TRUE(IsDateTimeText(QStringLiteral("2024-02-29 23:59:59")));
}

// A log's times are UTC: the hour a clock in Europe skips in spring (a contest weekend) is a time
// of the log on such a PC too, on every path the gate judges.
TEST(QsoGate, AQsoInTheHourTheLocalClockSkips) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QSO q = Qso("K1ABC", "5");
    q.DateTime = "2024-03-31 02:30:00";
    EXPECT_EQ(Verdict(CheckQso(Context(kWWDX), nullptr, q)), "");
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST(QsoGate, TheValuesEveryQsoHolds) {
    const struct {
        const char *what;
        int contest;
        std::function<void(QSO &)> change;
        const char *verdict;
    } cases[] = {
        {"as typed", kWPX, [](QSO &) {}, ""},
        {"no date", kWPX, [](QSO &q) { q.DateTime = "garbage"; },
         "date: Date must be written as 'YYYY-MM-DD HH:MM:SS'!"},
        {"no day", kWPX, [](QSO &q) { q.DateTime = "2024-02-30 12:00:00"; },
         "date: Date must be written as 'YYYY-MM-DD HH:MM:SS'!"},
        {"band of no table", kWPX, [](QSO &q) { q.Band = "99m"; }, "band: 99m is no band of the log"},
        {"no band", kWPX, [](QSO &q) { q.Band = ""; }, "band: Band missing"},
        {"a VHF band in HF", kWPX, [](QSO &q) { q.Band = "2m"; }, "band: 2m is no band of the log"},
        {"a VHF band", kVHF,
         [](QSO &q) {
             q.Band = "2m";
             q.NumRX = "001 JO31AB";
         },
         ""},
        {"an HF band in VHF", kVHF, [](QSO &q) { q.NumRX = "001 JO31AB"; },
         "band: 20m is no band of the log"},
        {"no mode", kWPX, [](QSO &q) { q.Mode = ""; }, "mode: Mode missing"},
        {"RST 7 in CW", kWPX, [](QSO &q) { q.rstTX = 7; }, "rst sent: RST sent must be 111-599"},
        {"RST 59 in RTTY", kWPX,
         [](QSO &q) {
             q.Mode = "RTTY";
             q.rstRX = 59;
         },
         "rst received: RST received must be 111-599"},
        {"RST 599 in SSB", kWPX,
         [](QSO &q) {
             q.Mode = "SSB";
             q.rstRX = q.rstTX = 599;
         },
         "rst received: RST received must be 11-59"},
        {"RST 59 in FM", kWPX,
         [](QSO &q) {
             q.Mode = "FM";
             q.rstRX = q.rstTX = 59;
         },
         ""},
        {"a report of FT8", kWPX,
         [](QSO &q) {
             q.Mode = "FT8";
             q.rstRX = -10;
         },
         ""},
        {"CQ zone 999", kWPX, [](QSO &q) { q.cq = 999; }, "zone: CQ zone must be 1-40"},
        {"exchange of 41", kUnsupported, [](QSO &q) { q.NumRX = QString(41, 'A'); },
         "exchange: Exchange is longer than 40 characters"},
        {"operator of 65", kWPX, [](QSO &q) { q.op = QString(65, 'A'); },
         "operator: Operator is longer than 64 characters"},
        {"note of 4097", kWPX, [](QSO &q) { q.note = QString(4097, 'x'); },
         "note: Note is longer than 4096 characters"},
        {"note of 4096 and invisible ones", kWPX,
         [](QSO &q) { q.note = QString(4096, 'x') + QChar(0xad) + QChar(0x200b); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QSO q = Qso("K1ABC", "12");
        q.rstRX = q.rstTX = 599;
        c.change(q);
        EXPECT_EQ(Verdict(CheckQso(Context(c.contest), nullptr, q)), c.verdict);
    }
}

// The words of each contest's received exchange, from a station in the USA unless named (0: any
// number, no rules).
TEST(QsoGate, WordsOfTheExchange) {
    const struct {
        int contest;
        const char *dxcc, *mode;
        int words;
    } cases[] = {{kDXpedition, "W", "CW", 0}, {kWWDX, "W", "CW", 1},    {kWWDX, "W", "RTTY", 2},
                 {kWWDX, "KH6", "RTTY", 1},   {kWWDX, "DL", "RTTY", 1}, {kFieldDay, "W", "CW", 2},
                 {kIARU, "W", "CW", 1},       {kWAG, "W", "CW", 1},     {kUnsupported, "W", "CW", 0},
                 {kWPX, "W", "CW", 1},        {kVHF, "DL", "CW", 2}};
    for (const auto &c : cases)
        EXPECT_EQ(
            DescriptionOf(Context(c.contest), nullptr).Received(Context(c.contest), c.dxcc, c.mode).count,
            c.words)
            << c.contest << " " << c.dxcc << " " << c.mode;
}

} // namespace
