#pragma once
// The exchange of a contest as data, received and sent: the words the received exchange holds in
// order and what each is (its kind, whether a station may leave it out, the form the log stores it
// in, the ADIF fields that carry it), the forms for the stations worked and the own station, what
// is sent, and the points by where the station worked is. Every built-in contest's record
// (ContestTypes.h) holds its description; the functions that read it are in the contest library
// (ExchangeForm.h, ContestDescription.h). Header only, as the records are.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvik {

struct ContestContext;

// What a word of an exchange is, and so what it may hold.
enum class WordKind : std::uint8_t {
    Serial,    // digits
    CqZone,    // a CQ zone 1-40
    ItuZone,   // an ITU zone 1-90, or an HQ society or official (a word that begins with a letter)
    State,     // a state or province of its list
    FdClass,   // ARRL Field Day: transmitters 1-99 and the class A-F ("2A")
    FdSection, // an ARRL or RAC section, or DX
    Locator,   // a locator of six places
    Dok,       // letters and digits (a German station's DOK, "NM" without one)
    Power,     // letters and digits: a power with or without its unit ("100", "25W", "1KW", "KW")
    Text,      // one word of any letters and digits (a name, a definition's text)
};

// The states and provinces a word of kind State takes.
enum class StateList : std::uint8_t {
    ArrlDx, // the 48 contiguous states and DC, the provinces and territories of Canada
    CqWw,   // the same, and Labrador (LB) apart from Newfoundland (NL): the 14 Canadian areas
};

// The 48 contiguous states and DC, in every list of states.
constexpr const char *kContiguousStates[] = {
    "CT", "ME", "MA", "NH", "RI", "VT", "NJ", "NY", "DE", "DC", "MD", "PA", "AL", "FL", "GA", "KY", "NC",
    "SC", "TN", "VA", "AR", "LA", "MS", "NM", "OK", "TX", "CA", "AZ", "ID", "MT", "NV", "OR", "UT", "WA",
    "WY", "MI", "OH", "WV", "IL", "IN", "WI", "CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD"};

// A Canadian area of a list of states and the calls that give it: those that begin with the
// prefix ("VO1"), or, where the prefix is a digit, the other Canadian calls of that call area.
// The prefixes stand before the digits; an area the calls give none of stands without calls.
struct ProvinceCalls {
    const char *province;
    const char *prefix; // nullptr: no call gives it
};

// The provinces and territories of Canada: Newfoundland and Labrador (VO1, VO2) one area.
constexpr ProvinceCalls kArrlDxProvinces[] = {
    {"NL", "VO1"}, {"NL", "VO2"}, {"NU", "VY0"}, {"YT", "VY1"}, {"PE", "VY2"}, {"NS", "1"}, {"QC", "2"},
    {"ON", "3"},   {"MB", "4"},   {"SK", "5"},   {"AB", "6"},   {"BC", "7"},   {"NT", "8"}, {"NB", "9"}};
// The same, Labrador (VO2, LB) apart from Newfoundland (VO1, NL).
constexpr ProvinceCalls kCqWwProvinces[] = {
    {"NL", "VO1"}, {"LB", "VO2"}, {"NU", "VY0"}, {"YT", "VY1"}, {"PE", "VY2"}, {"NS", "1"}, {"QC", "2"},
    {"ON", "3"},   {"MB", "4"},   {"SK", "5"},   {"AB", "6"},   {"BC", "7"},   {"NT", "8"}, {"NB", "9"}};

// How the log stores a word.
enum class WordForm : std::uint8_t {
    Capitals, // as received, in capitals
    Serial,   // the number at least three digits long ("007")
    Number,   // the number without leading zeros ("5"); a word that is no number in capitals
};

struct WordRule {
    WordKind kind = WordKind::Text;
    // A station may leave it out. A zone left out is the zone of the station's country.
    bool optional = false;
    WordForm form = WordForm::Capitals;
    const char *label = "Exchange"; // the word's name in a refusal: "Number", "CQ zone"
    const char *missing = nullptr;  // the refusal when it alone is left out (nullptr: "<label> missing")
    bool locatorField = false;      // a refusal of it names the received locator's field
    StateList states = StateList::ArrlDx;
    // The ADIF fields that carry the word where a record has no exchange text, first found first,
    // "|" between them (nullptr: none).
    const char *adif = nullptr;
};

struct ExchangeForm {
    std::array<WordRule, 3> words{};
    int count = 0;                 // words the exchange holds; 0: whatever was received (no rules)
    const char *missing = nullptr; // the refusal of an empty exchange (nullptr: the first word's)
    const char *tooMany = nullptr; // more words than it holds (nullptr: "<label> must be one word")
    bool mayBeEmpty = false;       // a QSO may be stored without any (its zones then the country's)
    // The exchange follows the mode's report, so a word of the report's shape typed before its
    // words may be the report (false: ARRL Field Day, whose exchange has no report).
    bool afterReport = true;

    constexpr const WordRule &Word(int i) const { return words[static_cast<std::size_t>(i)]; }
};

// The stations a form of the received exchange is for.
enum class WorkedStation : std::uint8_t {
    Any,
    German, // the country key DL
    WorVE,  // the country keys W and VE (not KH6, KL7 and the other entities of the USA)
};

// A form of the received exchange and whom it is for; the first case that holds is the QSO's.
struct ReceivedCase {
    WorkedStation worked = WorkedStation::Any;
    int ownGerman = -1;         // -1 any own station, 0 one outside Germany, 1 a German one
    const char *mode = nullptr; // only QSOs in this mode (nullptr: every mode)
    ExchangeForm form;
};

// What the sent exchange is.
enum class SentForm : std::uint8_t {
    None,             // the contest has no exchange
    Text,             // the own fixed exchange, in capitals
    Zone,             // the own CQ zone, a number
    Serial,           // the serial number ("#000")
    SerialAndText,    // the serial number and the own fixed text
    SerialAndLocator, // the serial number and the own locator
};

// QSO points by where the station worked is, where a contest scores so: in its own country, in
// another country of the own continent (ownContinentNA: both stations in North America), on
// another continent.
struct RelationPoints {
    const char *mode = nullptr; // QSOs in this mode (nullptr: the others)
    int ownCountry = 0, ownContinent = 0, ownContinentNA = 0, otherContinent = 0;
};

// A multiplier of a word of the received exchange that no column of the row holds, once per band
// (CQ WW RTTY's states and provinces): QSOs in the mode whose exchange holds a word of the kind.
struct ExchangeMultiplier {
    const char *mode = nullptr; // nullptr: none
    WordKind word = WordKind::State;
};

struct ContestDescription {
    std::array<ReceivedCase, 3> received{};
    int cases = 0;
    // What the sent exchange is; a contest whose record counts a serial for the own station
    // (SerialKind) sends the serial in its place.
    SentForm sent = SentForm::Text;
    // The own fixed exchange (SentForm::Text) where the contest holds it to a form (Field Day's
    // class and section, a state or province, a power; count 0: any text), and the refusal of
    // one that is not of it, as New Log and the settings give it.
    ExchangeForm own;
    const char *ownRefusal = nullptr;
    // The points by mode (the first case of the QSO's mode, else the one without a mode) where
    // the contest scores by where the station is; none: its rules score otherwise.
    std::array<RelationPoints, 2> points{};
    int pointCases = 0;
    ExchangeMultiplier extra;

    // The form of the received exchange of a QSO with a station of country key dxcc in mode.
    const ExchangeForm &Received(const ContestContext &ctx, const QString &dxcc, const QString &mode) const;
    // The points of a mode (nullptr: none).
    const RelationPoints *PointsIn(const QString &mode) const;
};

namespace contests {

// The words of the built-in contests' exchanges.
constexpr WordRule kSerialWord{
    .kind = WordKind::Serial, .form = WordForm::Serial, .label = "Number", .adif = "srx"};
// A zone left out is the zone of the station's country.
constexpr WordRule kCqZoneWord{
    .kind = WordKind::CqZone, .optional = true, .form = WordForm::Number, .label = "CQ zone", .adif = "cqz"};
constexpr WordRule kItuZoneWord{.kind = WordKind::ItuZone,
                                .optional = true,
                                .form = WordForm::Number,
                                .label = "ITU zone",
                                .adif = "ituz"};
constexpr WordRule kClassWord{
    .kind = WordKind::FdClass, .label = "Class", .missing = "Class missing (2A EPA)", .adif = "class"};
constexpr WordRule kSectionWord{.kind = WordKind::FdSection,
                                .label = "Section",
                                .missing = "Section missing (2A EPA)",
                                .adif = "arrl_sect"};
constexpr WordRule kDokWord{.kind = WordKind::Dok, .label = "DOK", .adif = "darc_dok|srx"};
// ARRL DX: a station in the USA or Canada gives its state or province; one without counts nothing.
constexpr WordRule kArrlStateWord{
    .kind = WordKind::State, .optional = true, .label = "State", .adif = "state|ve_prov"};
// CQ WW RTTY: a station in the 48 states or Canada gives its state or province after the zone.
constexpr WordRule kCqWwStateWord{.kind = WordKind::State,
                                  .label = "State",
                                  .missing = "State or province missing (05 MA)",
                                  .states = StateList::CqWw,
                                  .adif = "state|ve_prov"};
constexpr WordRule kLocatorWord{.kind = WordKind::Locator,
                                .label = "Locator",
                                .missing = "Locator missing (JO62QM)",
                                .locatorField = true,
                                .adif = "gridsquare"};
// Whatever a station sends that the contest counts nothing of.
constexpr WordRule kAnyWord{.kind = WordKind::Text, .optional = true};
constexpr WordRule kAnySerialWord{.kind = WordKind::Text, .optional = true, .adif = "srx"};
constexpr WordRule kPowerWord{.kind = WordKind::Power, .optional = true, .label = "Power", .adif = "rx_pwr"};
// The own station's state or power in ARRL DX.
constexpr WordRule kOwnStateWord{.kind = WordKind::State, .label = "State", .missing = "State missing (MA)"};
constexpr WordRule kOwnPowerWord{.kind = WordKind::Text, .label = "Power", .missing = "Power missing (100)"};

constexpr ExchangeForm Form(const WordRule &a) {
    ExchangeForm f;
    f.words = {a, WordRule(), WordRule()};
    f.count = 1;
    return f;
}
constexpr ExchangeForm Form(const WordRule &a, const WordRule &b, const char *missing, const char *tooMany) {
    ExchangeForm f;
    f.words = {a, b, WordRule()};
    f.count = 2;
    f.missing = missing;
    f.tooMany = tooMany;
    return f;
}

// An exchange without a report before it (ARRL Field Day's class and section).
constexpr ExchangeForm NoReport(ExchangeForm f) {
    f.afterReport = false;
    return f;
}

constexpr ReceivedCase Case(const ExchangeForm &form, WorkedStation worked = WorkedStation::Any,
                            int ownGerman = -1, const char *mode = nullptr) {
    return {worked, ownGerman, mode, form};
}

template <class... Cases> constexpr ContestDescription Describe(SentForm sent, const Cases &...cases) {
    ContestDescription d;
    d.received = {cases...};
    d.cases = static_cast<int>(sizeof...(cases));
    d.sent = sent;
    return d;
}

// The own fixed exchange held to a form.
constexpr ContestDescription WithOwn(ContestDescription d, const ExchangeForm &own, const char *refusal) {
    d.own = own;
    d.ownRefusal = refusal;
    return d;
}

// Points by where the station is, by mode, and a multiplier of the exchange no column holds.
constexpr ContestDescription Scored(ContestDescription d, const RelationPoints &a, const RelationPoints &b,
                                    const ExchangeMultiplier &extra) {
    d.points = {a, b};
    d.pointCases = 2;
    d.extra = extra;
    return d;
}

// The exchange of each built-in contest; its record holds it (ContestType::description).
// The received field is the QSO's note.
inline constexpr ContestDescription kExchangeDXpedition = Describe(SentForm::None, Case(ExchangeForm()));
// No rules: the exchange is what was received.
inline constexpr ContestDescription kExchangeUnsupported = Describe(SentForm::Text, Case(ExchangeForm()));
// CQ WW in RTTY: the states and provinces after the zone, a multiplier on each band beside
// countries and zones; its own points.
inline constexpr ContestDescription kExchangeWWDX =
    Scored(Describe(SentForm::Zone,
                    Case(Form(kCqZoneWord, kCqWwStateWord, nullptr, "CQ zone and state only (05 MA)"),
                         WorkedStation::WorVE, -1, "RTTY"),
                    Case(Form(kCqZoneWord))),
           RelationPoints{"RTTY", 1, 2, 2, 3}, RelationPoints{nullptr, 0, 1, 2, 3},
           ExchangeMultiplier{"RTTY", WordKind::State});
inline constexpr ContestDescription kExchangeFieldDay =
    WithOwn(Describe(SentForm::Text,
                     Case(NoReport(Form(kClassWord, kSectionWord, "Class and section missing (2A EPA)",
                                        "Class and section only (2A EPA)")))),
            Form(kClassWord, kSectionWord, "Class and section missing (2A EPA)", nullptr),
            "The exchange sent must be the transmitters, the class and the section, as '2A EPA'!");
inline constexpr ContestDescription kExchangeIARU = Describe(SentForm::Text, Case(Form(kItuZoneWord)));
inline constexpr ContestDescription kExchangeWAG =
    Describe(SentForm::Text, Case(Form(kDokWord), WorkedStation::German),
             Case(Form(kSerialWord), WorkedStation::Any, 1), Case(Form(kAnySerialWord)));
inline constexpr ContestDescription kExchangeWAEDC = Describe(SentForm::Serial, Case(Form(kSerialWord)));
inline constexpr ContestDescription kExchangeWPX = Describe(SentForm::Serial, Case(Form(kSerialWord)));
// Every QSO sends the own power (DX side), the own state or province (W/VE side).
inline constexpr ContestDescription kExchangeARRLDXSide =
    WithOwn(Describe(SentForm::Text, Case(Form(kArrlStateWord), WorkedStation::WorVE), Case(Form(kAnyWord))),
            Form(kOwnPowerWord), "The exchange sent must be your power, as '100'!");
inline constexpr ContestDescription kExchangeARRLWVESide =
    WithOwn(Describe(SentForm::Text, Case(Form(kPowerWord))), Form(kOwnStateWord),
            "The exchange sent must be your state or province, as 'MA'!");
inline constexpr ContestDescription kExchangeVHF = Describe(
    SentForm::SerialAndLocator, Case(Form(kSerialWord, kLocatorWord, nullptr, "Number and locator only")));
// A definition's description comes from its rules; this is one without rules read.
inline constexpr ContestDescription kExchangeDefinition = Describe(SentForm::Text, Case(ExchangeForm()));

} // namespace contests

} // namespace tarvik
