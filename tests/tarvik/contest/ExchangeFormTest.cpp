// The one reading of a typed or imported exchange text by the form of the contest's exchange: a
// report before the exchange, a report glued to it, a part of the call after it; and the one
// report rule of the modes.
#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ExchangeForm.h"
#include "tarvik/contest/QsoGate.h"
#include "tarvik/contest/RowBuilder.h"

namespace {

using namespace tarvik;

ExchangeForm Words(std::initializer_list<WordRule> rules) {
    ExchangeForm f;
    int i = 0;
    for (const WordRule &r : rules)
        f.words[static_cast<size_t>(i++)] = r;
    f.count = i;
    return f;
}

const WordRule kText{};
const WordRule kSerial{.kind = WordKind::Serial, .label = "Number"};

ExchangeForm FormOf(int contest, const char *dxcc = "W", const char *mode = "CW") {
    const ContestContext ctx = DerivationContext(contest, false, "Eu");
    return DescriptionOf(ctx, nullptr).Received(ctx, dxcc, mode);
}

// A definition's form: its received exchange of kind rx, the multiplier in part `part`.
ExchangeForm DefinitionForm(int rx, int part) {
    const Plugin::Engine engine(contesttest::RulesOf([&](contestdef::ContestDefinition &d) {
        d.RXNumber = rx;
        d.WhichPartIsMulti = part;
    }));
    return engine.Description().Received(DerivationContext(kDefinitionFile, false, "Eu"), "W", "CW");
}

// What a text typed into the received exchange holds, by the form of the exchange.
TEST(ExchangeRead, AReportAndAPartOfTheCallTypedIntoTheExchange) {
    const ExchangeForm one = Words({kText}), two = Words({kSerial, kText}), none;
    const struct {
        const char *typed;
        const ExchangeForm &form;
        bool phone;
        const char *report, *suffix, *exchange;
    } cases[] = {
        {"599 4", one, false, "599", "", "4"},
        {"5nn 25", one, false, "599", "", "25"},
        {"5NN 25", one, false, "599", "", "25"},
        {"ENN 25", one, false, "", "", "ENN 25"}, // a report begins with its digit
        {"59 15", one, true, "59", "", "15"},
        {"57 15", one, true, "57", "", "15"},
        {"599 15", one, true, "", "", "599 15"},  // no phone report
        {"59 15", one, false, "", "", "59 15"},   // no CW report
        {"599  45", one, false, "599", "", "45"}, // blanks between the words
        {"579 12 ny", two, false, "579", "", "12 ny"},
        {"599 12", two, false, "", "", "599 12"}, // a serial and its part: the exchange's own words
        {"12 NY", two, false, "", "", "12 NY"},
        {"012 9", one, false, "", "", "012 9"}, // a serial, no report (0 is no readability)
        {"699 4", one, false, "", "", "699 4"},
        {"5X9 4", one, false, "", "", "5X9 4"},
        {"599", one, false, "", "", "599"}, // one word: the exchange
        {"4 /P", one, false, "", "/P", "4"},
        {"599 4 /p", one, false, "599", "/P", "4"},
        {"/P 4", one, false, "", "/P", "4"},
        {"2A EPA /QRP", two, false, "", "/QRP", "2A EPA"},
        {"/P", one, false, "", "", "/P"}, // no exchange beside it: nothing to read apart
        {"4 /", one, false, "", "", "4 /"},
        {"4 /PORTABLE", one, false, "", "", "4 /PORTABLE"},
        {"599 QSL VIA DL1ABC", none, false, "", "", "599 QSL VIA DL1ABC"}, // a note: all its own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "'" << c.typed << "' words " << c.form.count << " phone " << c.phone);
        const ExchangeRead r = ReadReceived(c.form, c.typed, c.phone);
        EXPECT_EQ(r.report.value_or(QString()), c.report);
        EXPECT_EQ(r.callSuffix, c.suffix);
        EXPECT_EQ(r.exchange, c.exchange);
        EXPECT_EQ(r.changed, *c.report || *c.suffix);
    }
}

// A report before a whole exchange is the report in every contest, and a report glued to the
// exchange is split off whether or not it is cut, where the word is no value of the exchange and
// the rest is one: definitions read as the built-in contests do.
TEST(ExchangeRead, TheContestsFormDecidesWhatIsTheReport) {
    const struct {
        const char *what;
        ExchangeForm form;
        const char *typed, *report, *exchange;
    } cases[] = {
        // A serial and a county, the serial optional (the county is the multiplier).
        // A report before a county alone is the report: the county alone is a whole exchange.
        {"optional serial", DefinitionForm(2, 5), "599 mid", "599", "mid"},
        {"optional serial", DefinitionForm(2, 5), "5nn ham", "599", "ham"},
        {"optional serial", DefinitionForm(2, 5), "599 12 mid", "599", "12 mid"},
        {"optional serial", DefinitionForm(2, 5), "12 mid", "", "12 mid"},
        // A serial and a state: a serial of report shape before a state is the serial.
        {"serial and state", DefinitionForm(2, 0), "599 12 ny", "599", "12 ny"},
        {"serial and state", DefinitionForm(2, 0), "5nn12 ct", "599", "12 ct"},
        {"serial and state", DefinitionForm(2, 0), "5991 ny", "", "5991 ny"},
        // A name and a state: a report is no name.
        {"name and state", DefinitionForm(3, 5), "599 ted oh", "599", "ted oh"},
        {"name and state", DefinitionForm(3, 5), "599 ted", "599", "ted"}, // a report before free texts
        {"name and state", DefinitionForm(3, 5), "ted oh", "", "ted oh"},
        // A state alone: a report glued to it, cut or not.
        {"state alone", DefinitionForm(1, 0), "599tx", "599", "tx"},
        {"state alone", DefinitionForm(1, 0), "5nntx", "599", "tx"},
        {"state alone", DefinitionForm(1, 0), "5nn25", "599", "25"},
        {"state alone", DefinitionForm(1, 0), "tx", "", "tx"},
        {"a serial alone", DefinitionForm(0, 0), "5991", "", "5991"},
        {"a serial alone", DefinitionForm(0, 0), "5nn12", "599", "12"},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "599kw", "599", "kw"},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "5nn1k", "599", "1k"},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "100", "", "100"},
        {"ARRL DX state", FormOf(kARRLDXSide, "W"), "599tx", "599", "tx"},
        {"IARU zone", FormOf(kIARU), "59945", "", "59945"},
        {"IARU society", FormOf(kIARU), "599darc", "599", "darc"},
        {"WPX serial", FormOf(kWPX), "5991", "", "5991"},
        {"WPX serial", FormOf(kWPX), "599 5991", "599", "5991"},
        {"CQ WW zone", FormOf(kWWDX), "5nn45", "599", "45"},
        {"CQ WW zone", FormOf(kWWDX), "599 05 ma", "599", "05 ma"},
        {"CQ WW RTTY", FormOf(kWWDX, "W", "RTTY"), "599 05 ma", "599", "05 ma"},
        {"CQ WW RTTY", FormOf(kWWDX, "W", "RTTY"), "599 ma", "599", "ma"},
        {"CQ WW RTTY", FormOf(kWWDX, "VE", "RTTY"), "05 on", "", "05 on"},
        {"VHF", FormOf(kVHF, "DL"), "599 007 jo80aa", "599", "007 jo80aa"},
        {"VHF", FormOf(kVHF, "DL"), "599 jo62qm", "", "599 jo62qm"},     // a serial may be 599
        {"Field Day", FormOf(kFieldDay), "599 2A EPA", "599", "2A EPA"}, // more words than it holds
        {"Field Day", FormOf(kFieldDay), "11A EPA", "", "11A EPA"},
        {"Field Day", FormOf(kFieldDay), "111 EPA", "", "111 EPA"}, // no report before it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " '" + c.typed + "'");
        const ExchangeRead r = ReadReceived(c.form, c.typed, false);
        EXPECT_EQ(r.report.value_or(QString()), c.report);
        EXPECT_EQ(r.exchange, c.exchange);
    }
}

// A word of the mode's report shape before an exchange that is whole without it is the report,
// in definitions as in the built-in contests, glued to it or apart; where the words as typed
// are a whole exchange too, the reading is two-way (the entry line says so). A cut report is
// never a word of the exchange; a word that holds a value of its own is not cut apart ("25AJ",
// a DOK; "25W", a power in phone).
TEST(ExchangeRead, AReportBeforeAWholeExchangeIsTheReport) {
    const struct {
        const char *what;
        ExchangeForm form;
        const char *typed;
        bool phone;
        const char *report, *exchange;
        bool twoWay;
    } cases[] = {
        // A serial and a text, the text optional (DARC 10m).
        {"serial, text optional", DefinitionForm(2, 0), "5nn12", false, "599", "12", false},
        {"serial, text optional", DefinitionForm(2, 0), "5nn8", false, "599", "8", false},
        {"serial, text optional", DefinitionForm(2, 0), "599 7", false, "599", "7", true},
        {"serial, text optional", DefinitionForm(2, 0), "59 014", true, "59", "014", true},
        {"serial, text optional", DefinitionForm(2, 0), "599 599 7", false, "599", "599 7", false},
        {"serial, text optional", DefinitionForm(2, 0), "599 b01", false, "", "599 b01", false},
        {"serial, text optional", DefinitionForm(2, 0), "5nn ham", false, "599", "ham", false},
        {"serial, text optional", DefinitionForm(2, 0), "12 ny", false, "", "12 ny", false},
        // The serial optional, the text the multiplier (Helvetia).
        {"serial optional", DefinitionForm(2, 5), "599zh", false, "599", "zh", true},
        {"serial optional", DefinitionForm(2, 5), "599 zh", false, "599", "zh", true},
        {"serial optional", DefinitionForm(2, 5), "5nn8", false, "599", "8", false},
        {"serial optional", DefinitionForm(2, 5), "599 mid", false, "599", "mid", true},
        {"serial optional", DefinitionForm(2, 5), "59 014", true, "59", "014", true},
        {"name and state", DefinitionForm(3, 5), "5nn ham", false, "599", "ham", false},
        {"WPX", FormOf(kWPX), "5nn10", false, "599", "10", false},
        {"WPX", FormOf(kWPX), "599 12", false, "599", "12", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "25aj", false, "", "25aj", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "599 25aj", false, "599", "25aj", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "599b01", false, "599", "b01", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "5nnb01", false, "599", "b01", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "25aj", true, "", "25aj", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "59b01", true, "59", "b01", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "59nm", true, "59", "nm", false},
        {"WAG DOK", FormOf(kWAG, "DL"), "599nm", false, "599", "nm", false},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "25w", true, "", "25w", false},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "59 25w", true, "59", "25w", false},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "59kw", true, "59", "kw", false},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "599kw", false, "599", "kw", false},
        {"ARRL DX power", FormOf(kARRLWVESide, "DL"), "25w", false, "", "25w", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " '" + c.typed + "'" + (c.phone ? " phone" : ""));
        const ExchangeRead r = ReadReceived(c.form, c.typed, c.phone);
        EXPECT_EQ(r.report.value_or(QString()), c.report);
        EXPECT_EQ(r.exchange, c.exchange);
        EXPECT_EQ(r.twoWay, c.twoWay);
    }
}

// The entry line's note of a two-way reading: the report taken, and the words that keep it in
// the exchange; nothing where the reading is one-way.
TEST(ExchangeRead, ATwoWayReadingIsToldBeforeReturn) {
    const struct {
        ExchangeForm form;
        const char *typed;
        bool phone;
        const char *note;
    } cases[] = {
        {DefinitionForm(2, 0), "599 7", false, "599 taken as report; twice keeps it"},
        {DefinitionForm(2, 0), "599 7 p03", false, ""},
        {DefinitionForm(2, 0), "59 014", true, "59 taken as report; twice keeps it"},
        {DefinitionForm(2, 5), "599zh", false, "599 taken as report"},
        {DefinitionForm(2, 0), "5nn12", false, ""},
        {DefinitionForm(2, 0), "599 599 7", false, ""},
        {DefinitionForm(2, 0), "12", false, ""},
        {FormOf(kWPX), "599 12", false, ""},
        {DefinitionForm(2, 0), "", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TwoWayNote(c.form, c.typed, c.phone), c.note);
    }
}

// ARRL Field Day's exchange has no report: a class whose transmitters and letter read as a
// report in cut numbers (2A as 21 in phone, 11A as 111 in CW, 12A as 12 glued to A) is the class,
// in every mode, for every class of 1 to 40 transmitters; a report before a whole exchange is
// still read apart.
TEST(ExchangeRead, FieldDayClassesAreNeverTheReport) {
    const ExchangeForm form = FormOf(kFieldDay);
    for (const bool phone : {false, true})
        for (int transmitters = 1; transmitters <= 40; ++transmitters)
            for (const char letter : QByteArray("ABCDEF")) {
                const QString cls = QString::number(transmitters) + QLatin1Char(letter);
                for (const QString &section : {QStringLiteral("EPA"), QStringLiteral("ONE")}) {
                    const QString typed = cls + " " + section;
                    SCOPED_TRACE((typed + (phone ? " phone" : " CW")).toStdString());
                    const ExchangeRead r = ReadReceived(form, typed, phone);
                    EXPECT_FALSE(r.report);
                    EXPECT_FALSE(r.changed);
                    EXPECT_EQ(r.exchange, typed);
                    const ExchangeRead after = ReadReceived(form, (phone ? "59 " : "599 ") + typed, phone);
                    EXPECT_EQ(after.report.value_or(QString()), phone ? "59" : "599");
                    EXPECT_EQ(after.exchange, typed);
                }
            }
}

// A text that comes with its own report (an ADIF record's SRX_STRING beside RST_RCVD) is the
// exchange: a word of the report's shape stays a word of it where the exchange can hold it, and
// nothing glued to a word is read apart; a word the exchange cannot hold (before more words than
// it holds, a cut report apart) is left out, the report given standing. The same texts typed.
TEST(ExchangeRead, ATextWithItsOwnReportIsTheExchange) {
    const struct {
        const char *what;
        ExchangeForm form;
        const char *text;
        bool phone;
        const char *exchange; // beside its own report
        const char *report;   // typed: the report read (empty: none)
        const char *typed;    // typed: the exchange
    } cases[] = {
        {"Helvetia", DefinitionForm(2, 5), "281 ZH", false, "281 ZH", "281", "ZH"},
        {"Helvetia", DefinitionForm(2, 5), "123 GE", false, "123 GE", "123", "GE"},
        {"Helvetia", DefinitionForm(2, 5), "599 281 ZH", false, "281 ZH", "599", "281 ZH"},
        {"Helvetia", DefinitionForm(2, 5), "599 ZH", false, "599 ZH", "599", "ZH"},
        {"Helvetia", DefinitionForm(2, 5), "5NN ZH", false, "ZH", "599", "ZH"},
        {"two texts", DefinitionForm(3, 5), "2A 1234", true, "2A 1234", "21", "1234"},
        {"DARC 10m", DefinitionForm(2, 0), "59 014", true, "59 014", "59", "014"},
        {"DARC 10m", DefinitionForm(2, 0), "599 7", false, "599 7", "599", "7"},
        {"a power", FormOf(kARRLWVESide, "DL"), "25KW", true, "25KW", "25", "KW"},
        {"a power", FormOf(kARRLWVESide, "DL"), "59 25KW", true, "25KW", "59", "25KW"},
        {"a text", DefinitionForm(1, 0), "25AJ", true, "25AJ", "25", "AJ"},
        {"a text", DefinitionForm(1, 0), "123AB", false, "123AB", "123", "AB"},
        {"a serial and a text", DefinitionForm(2, 0), "123AB", false, "123AB", "", "123AB"},
        {"WAG DOK", FormOf(kWAG, "DL"), "55L3", true, "55L3", "55", "L3"},
        {"WAG DOK", FormOf(kWAG, "DL"), "21F11", true, "21F11", "21", "F11"},
        {"WAG DOK", FormOf(kWAG, "DL"), "599B01", false, "599B01", "599", "B01"},
        {"CQ WW", FormOf(kWWDX), "599 14", false, "14", "599", "14"},
        {"CQ WW", FormOf(kWWDX), "5NN25", false, "5NN25", "599", "25"},
        {"CQ WW", FormOf(kWWDX), "14 /P", false, "14", "", "14"},
        {"Field Day", FormOf(kFieldDay), "59 2A EPA", true, "2A EPA", "59", "2A EPA"},
        {"Field Day", FormOf(kFieldDay), "11A EPA", false, "11A EPA", "", "11A EPA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " '" + c.text + "'" + (c.phone ? " phone" : ""));
        const ExchangeRead apart = ReadReceived(c.form, c.text, c.phone, ReportGiven::Apart);
        EXPECT_FALSE(apart.report);
        EXPECT_FALSE(apart.twoWay);
        EXPECT_EQ(apart.exchange, c.exchange);
        const ExchangeRead typed = ReadReceived(c.form, c.text, c.phone);
        EXPECT_EQ(typed.report.value_or(QString()), c.report);
        EXPECT_EQ(typed.exchange, c.typed);
    }
}

// A part of the call glued to a word of the exchange stands apart from it and goes to the call.
TEST(ExchangeRead, APartOfTheCallGluedToAWordGoesToTheCall) {
    const struct {
        ExchangeForm form;
        const char *typed, *suffix, *exchange;
    } cases[] = {
        {FormOf(kVHF, "DL"), "15 jo40ab/p", "/P", "15 jo40ab"},
        {FormOf(kVHF, "DL"), "15 jo40ab /p", "/P", "15 jo40ab"},
        {FormOf(kVHF, "DL"), "599 15 JO40AB/QRP", "/QRP", "15 JO40AB"},
        {FormOf(kWWDX), "14/p", "/P", "14"},
        {FormOf(kFieldDay), "2A EPA/M", "/M", "2A EPA"},
        {FormOf(kFieldDay), "2A XYZ/M", "", "2A XYZ/M"}, // no section before the slash
        {FormOf(kVHF, "DL"), "15 jo40ab/portable", "", "15 jo40ab/portable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const ExchangeRead r = ReadReceived(c.form, c.typed, false);
        EXPECT_EQ(r.callSuffix, c.suffix);
        EXPECT_EQ(r.exchange, c.exchange);
    }
}

// The sent exchange as every path stores it: the serial at least three digits long, texts in
// capitals; nothing made up for a part the QSO lacks, which is named.
TEST(SentExchange, TheStoredFormOfTheSentExchange) {
    const struct {
        SentForm form;
        const char *given, *stored, *missing;
    } cases[] = {
        {SentForm::Serial, "7", "007", ""},
        {SentForm::Serial, "1234", "1234", ""},
        {SentForm::Serial, "0012", "012", ""},
        {SentForm::Serial, "", "", "serial"},
        {SentForm::Serial, "NY", "NY", "serial"},
        {SentForm::SerialAndText, "12 ny", "012 NY", ""},
        {SentForm::SerialAndText, "NY", "NY", "serial"},
        {SentForm::SerialAndLocator, "12 jo31ab", "012 JO31AB", ""},
        {SentForm::SerialAndLocator, "JO51AA", "JO51AA", "serial"},
        {SentForm::SerialAndLocator, "7", "007", "locator"},
        {SentForm::SerialAndLocator, "", "", "serial locator"},
        {SentForm::Zone, "05", "5", ""},
        {SentForm::Zone, "05 ma", "5 MA", ""},
        {SentForm::Text, "2a  epa", "2A EPA", ""},
        {SentForm::None, "14", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        QStringList missing;
        EXPECT_EQ(StoredSent(c.form, c.given, &missing), c.stored);
        EXPECT_EQ(missing.join(' '), c.missing);
    }
}

// CQ WW in RTTY: a station in the USA or Canada sends its state or province after its zone, as
// it receives one from the stations there; in CW and SSB, and from anywhere else, the zone alone.
TEST(OwnState, SentInRttyFromTheUsaAndCanada) {
    EXPECT_EQ(OwnStateMode(kWWDX, "W"), std::optional<QString>("RTTY"));
    EXPECT_EQ(OwnStateMode(kWWDX, "ve"), std::optional<QString>("RTTY"));
    for (const char *dxcc : {"DL", "KH6", "KL7", ""})
        EXPECT_FALSE(OwnStateMode(kWWDX, dxcc)) << dxcc;
    for (const int contest : {int(kARRLDXSide), int(kARRLWVESide), int(kFieldDay), int(kWPX), int(kIARU)})
        EXPECT_FALSE(OwnStateMode(contest, "W")) << contest;

    const struct {
        const char *dxcc, *state;
        std::optional<QString> refusal;
    } states[] = {
        {"W", "MA", std::nullopt},
        {"VE", "lb", std::nullopt}, // Labrador apart from Newfoundland
        {"W", "", QString("State or province missing (MA)")},
        {"W", "XX", QString("The state sent must be your state or province, as 'MA'!")},
        {"W", "MA NY", QString("The state sent must be your state or province, as 'MA'!")},
        {"DL", "", std::nullopt}, // none asked
    };
    for (const auto &c : states)
        EXPECT_EQ(OwnStateRefusal(kWWDX, c.dxcc, c.state), c.refusal) << c.dxcc << " " << c.state;

    EXPECT_EQ(StoredSentInMode(kWWDX, SentForm::Zone, "05 ma", "RTTY"), "5 MA");
    EXPECT_EQ(StoredSentInMode(kWWDX, SentForm::Zone, "05 ma", "CW"), "5");
    EXPECT_EQ(StoredSentInMode(kWWDX, SentForm::Zone, "5 MA", "SSB"), "5");
    EXPECT_EQ(StoredSentInMode(kWWDX, SentForm::Zone, "14", "RTTY"), "14");
    EXPECT_EQ(StoredSentInMode(kWPX, SentForm::Serial, "7", "RTTY"), "007");
    // What the sent field shows, and the keyer sends, in each mode; other contests' own exchanges
    // as given.
    EXPECT_EQ(OwnExchangeInMode(kWWDX, "5 MA", "RTTY"), "5 MA");
    EXPECT_EQ(OwnExchangeInMode(kWWDX, "5 MA", "CW"), "5");
    EXPECT_EQ(OwnExchangeInMode(kWWDX, "5 MA", "SSB"), "5");
    EXPECT_EQ(OwnExchangeInMode(kWWDX, "14", "CW"), "14");
    EXPECT_EQ(OwnExchangeInMode(kFieldDay, "2A EPA", "CW"), "2A EPA");
    EXPECT_EQ(OwnExchangeInMode(kIARU, "dl0hq x", "SSB"), "dl0hq x");

    // The Cabrillo columns of CQ WW RTTY: zone and state, "DX" where the station has none.
    EXPECT_EQ(CabrilloExchangeText(kWWDX, "RTTY", "14"), "14 DX");
    EXPECT_EQ(CabrilloExchangeText(kWWDX, "RTTY", "5 NY"), "5 NY");
    EXPECT_EQ(CabrilloExchangeText(kWWDX, "CW", "14"), "14");
    EXPECT_EQ(CabrilloExchangeText(kWPX, "RTTY", "014"), "014");
}

// One report rule for every field and path: its digits and their number by the mode.
TEST(Reports, TheReportOfTheMode) {
    const struct {
        const char *text, *mode;
        bool fits;
    } cases[] = {
        {"59", "SSB", true},   {"11", "SSB", true},   {"5", "SSB", false},   {"60", "SSB", false},
        {"599", "SSB", false}, {"", "SSB", false},    {"20", "SSB", true},   {"59", "FM", true},
        {"599", "CW", true},   {"111", "CW", true},   {"519", "CW", true},   {"500", "CW", true},
        {"59", "CW", false},   {"110", "CW", false},  {"600", "CW", false},  {"", "CW", false},
        {"059", "CW", false},  {"5N9", "CW", false},  {"599", "RTTY", true}, {"59", "RTTY", false},
        {"599", "BPSK", true}, {"599", "HELL", true}, {"-26", "FT8", true},  {"", "FT8", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReportTextFits(c.text, c.mode), c.fits) << c.text << " in " << c.mode;
    EXPECT_EQ(ReportFault(true, "SSB"), "RST received must be 11-59");
    EXPECT_EQ(ReportFault(false, "RTTY"), "RST sent must be 111-599");
    EXPECT_EQ(ReportRuleOf("FM")->length, 2);
    EXPECT_EQ(ReportRuleOf("CW")->length, 3);
    EXPECT_FALSE(ReportRuleOf("FT8"));
}

} // namespace

namespace {

// The facts a built-in contest's record reads from its exchange description agree with it: the zone
// the record counts is a word of the exchange, a contest of locators receives one, a contest that
// sends a serial counted on from the log has a serial (or the own text in its place where the
// record counts it only for some stations), and a contest without an exchange sends none.
TEST(ContestRecords, TheRecordAndTheDescriptionAgree) {
    using namespace tarvik;
    for (int contest = 0; contest < kBuiltinContestCount; ++contest) {
        SCOPED_TRACE(contest);
        const ContestType &caps = ContestCaps(contest);
        const ContestContext ctx = DerivationContext(contest, false, "Eu");
        const ContestDescription &d = DescriptionOf(ctx, nullptr);
        EXPECT_EQ(&d, &caps.description) << "the record holds its exchange";
        bool cq = false, itu = false, locator = false;
        for (int c = 0; c < d.cases; ++c) {
            const ExchangeForm &f = d.received[size_t(c)].form;
            for (int w = 0; w < f.count; ++w) {
                cq |= f.Word(w).kind == WordKind::CqZone;
                itu |= f.Word(w).kind == WordKind::ItuZone;
                locator |= f.Word(w).kind == WordKind::Locator;
            }
        }
        EXPECT_EQ(cq, caps.zone == ZoneKind::CQ);
        EXPECT_EQ(itu, caps.zone == ZoneKind::ITU);
        EXPECT_EQ(locator, caps.locator);
        EXPECT_EQ(d.sent == SentForm::None, !caps.exchange);
        const bool serialSent = d.sent == SentForm::Serial || d.sent == SentForm::SerialAndLocator;
        EXPECT_EQ(serialSent, caps.serial == SerialKind::Always);
        if (caps.serial == SerialKind::OutsideDL || caps.serial == SerialKind::WithAutoInc) {
            EXPECT_EQ(d.sent, SentForm::Text) << "the serial in place of the own text";
        }
    }
}

} // namespace
