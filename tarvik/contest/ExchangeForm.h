#pragma once
// The received exchange of a contest as data: the words it holds in order, what each word is
// (its kind, whether a station may leave it out, the form the log stores it in, the ADIF fields
// that carry it), and the functions every contest and every path reads it with: the one split of
// a typed or imported text (a report before the exchange, a part of the call after it), the one
// check of the words, and the stored text.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik {

struct QsoFault;
enum class QsoPart;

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
    Text,      // one word of any letters and digits (a name, a power, a definition's text)
};

// The states and provinces a word of kind State takes.
enum class StateList : std::uint8_t {
    ArrlDx, // the 48 contiguous states and DC, the provinces and territories of Canada
    CqWw,   // the same, and Labrador (LB) apart from Newfoundland (NL): the 14 Canadian areas
};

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

    const WordRule &Word(int i) const { return words[static_cast<size_t>(i)]; }
};

// The words of an exchange put to the words of its form: each rule's word, empty where the
// station left it out.
struct PlacedWords {
    std::array<QString, 3> word;
};

// The country's zones, which a zone left out takes (0: none known).
struct ZoneFill {
    int cq = 0;
    int itu = 0;
};

// Judges the words of a received exchange (in capitals, one blank between them) by its form:
// nothing when the form holds them (placed then gets each word, a zone left out the country's),
// else the refusal. A word that begins with "/" beside others is a part of the call.
std::optional<QsoFault> JudgeExchange(const ExchangeForm &form, const QStringList &words,
                                      const ZoneFill &fill, PlacedWords *placed = nullptr);

// The word of its form that a station left out of words (each of which fits the form) where the
// form needs one there, with the words placed; -1 when the words are a whole exchange or do not fit.
int LeftOutWord(const ExchangeForm &form, const QStringList &words, const ZoneFill &fill,
                PlacedWords *placed);

// The word of a kind in an exchange as the log stores it (StoredExchange); empty when it holds none.
QString ExchangeWordOf(const ExchangeForm &form, const QString &stored, WordKind kind);

// The text the log stores of placed words: each word in its stored form, one blank between.
QString StoredExchange(const ExchangeForm &form, const PlacedWords &placed);

// A word of the form's stored form of kind Serial: the number at least three digits long.
QString SerialWord(const QString &word);

// A text typed into the received exchange (or an imported exchange text), read by the form of the
// exchange: a word of a slash and up to four letters and digits ("/P", "/QRP") beside words of
// the exchange, or glued to the end of one ("JO40AB/P"), is a part of the call. A first word
// shaped as the mode's report (two characters in phone, else three: readability 1 to 5, then 1
// to 9 or the cut numbers N, E, A) is the report where there are more words than the exchange
// holds; where the exchange follows a report (afterReport) it is the report too when the words as
// typed are no whole exchange and the words after it are one, or when no word of the exchange can
// be it. A report glued to the first word (a cut report, "5NN25"; or digits before letters,
// "599TX") is read apart only where the exchange follows a report. Words the exchange's own words
// can hold as typed ("2A EPA", "599 12") are never taken for the report unless there are more
// of them than it holds. Nothing else is taken apart.
struct ExchangeRead {
    std::optional<QString> report; // goes to the received report, as digits ("5NN" is 599)
    QString callSuffix;            // goes to the end of the call
    QString exchange;              // the rest: the words joined by one blank
    bool changed = false;          // the text is not the exchange any more
};
ExchangeRead ReadReceived(const ExchangeForm &form, const QString &typed, bool phone);

// A received exchange as typed so far in the form the log stores it (ReadReceived, then its words
// placed by the form); empty while it is no whole exchange of the form.
QString TypedExchange(const ExchangeForm &form, const QString &typed, bool phone, const ZoneFill &fill);

// A word shaped as the mode's report, read as digits; nothing for any other word.
std::optional<QString> ReportWord(const QString &word, bool phone);

// ARRL Field Day: the transmitters (1 to 99) and the class letter A to F, as "2A".
bool FieldDayClass(const QString &word);
// An ARRL or RAC section, or DX (in either case).
bool FieldDaySection(const QString &word);
// A state or province of the list (either case).
bool StateOrProvince(const QString &word, StateList list = StateList::ArrlDx);
// A word of the digits 0-9 only (an empty one is none).
bool AllDigits(const QString &word);

} // namespace tarvik
