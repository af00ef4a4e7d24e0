#pragma once
// The functions every contest and every path reads a received exchange (ContestExchange.h) with:
// the one split of a typed or imported text (a report before the exchange, a part of the call
// after it), the one check of the words, and the stored text.

#include "common/country/ContestExchange.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik {

struct QsoFault;
enum class QsoPart;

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
// "599TX") is read apart only where the exchange follows a report. Where the exchange follows a
// report and the words after the report's word are a whole exchange, that word is the report
// even where the words as typed are one too ("599 7" with an optional text: serial 7; the serial
// 599 is typed "599 599 7"); such a reading is two-way (twoWay), which the entry line tells
// before Return. Without a report before it ("2A EPA") no word is the report unless there are
// more than the exchange holds. Nothing else is taken apart.
//
// A text that comes with its report apart (an ADIF record's SRX_STRING beside its RST_RCVD) is
// the exchange: a report-shaped word in it is read out only where the exchange cannot hold it
// (before more words than the exchange holds, or a cut report before words that are no exchange
// with it: "5NN ZH", but a text "2A"), and then dropped,
// since the report given stands; nothing glued to a word is read apart ("25KW", "123AB").
enum class ReportGiven : std::uint8_t {
    InText, // typed: the report, if any, is among the words
    Apart,  // the text comes with its own report
};
struct ExchangeRead {
    std::optional<QString> report; // goes to the received report, as digits ("5NN" is 599)
    QString callSuffix;            // goes to the end of the call
    QString exchange;              // the rest: the words joined by one blank
    bool changed = false;          // the text is not the exchange any more
    bool twoWay = false;           // the report's word could be the exchange's first word too
};
ExchangeRead ReadReceived(const ExchangeForm &form, const QString &typed, bool phone,
                          ReportGiven given = ReportGiven::InText);

// What the entry line tells before Return where ReadReceived's reading is two-way: the report it
// takes, and how to keep that word in the exchange ("599 taken as report; twice keeps it": typed
// twice, one stays in the exchange), short enough for one line of the status line; empty where
// the reading is one-way.
QString TwoWayNote(const ExchangeForm &form, const QString &typed, bool phone);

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

// The province or territory of a list of states (the record's areas) that a Canadian call gives:
// by its prefix, else by its call area ("VE3XX/7" is BC); "" when it gives none.
QString ProvinceOfCall(const QString &call, StateList list = StateList::ArrlDx);

// The list of states of the form's first word of kind State (ArrlDx where it has none).
StateList StatesOf(const ExchangeForm &form);
// A word of the digits 0-9 only (an empty one is none).
bool AllDigits(const QString &word);

} // namespace tarvik
