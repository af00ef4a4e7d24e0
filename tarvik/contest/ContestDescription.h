#pragma once
// One description per contest of its exchange, received and sent: the forms of the received
// exchange (which may differ by the worked station, the own station and the mode) and what the
// sent exchange is. The built-in contests' descriptions are a table chosen through the contest's
// record; a definition file's is made from its rules (DefinitionRules::Description). The row
// builder (RowBuilder.h), the split of a typed or imported exchange and the import's reading of
// ADIF fields read it, whichever path brings the QSO.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ExchangeForm.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik {

class DefinitionRules;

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
    ContestRules rules = ContestRules::Definition;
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

// The description of the log's contest: the table's for a built-in contest, the rules' for a
// definition file (one without rules read says nothing of the exchange).
const ContestDescription &DescriptionOf(const ContestContext &ctx, const DefinitionRules *definition);

// The word of a QSO's received exchange (numrx, as stored) that counts as a multiplier no column
// holds (ContestDescription::extra: CQ WW RTTY's state or province); empty: none.
QString ExchangeMultiplierOf(const ContestContext &ctx, const QString &dxcc, const QString &mode,
                             const QString &numrx);

// An exchange (sent or received, as stored) as a Cabrillo QSO line writes it for a QSO in mode:
// where the contest counts a word of the exchange no column holds in that mode (CQ WW RTTY's
// state or province), an exchange without it gets "DX" in its place, so that the columns keep
// one shape through the log (report, zone, state or DX).
QString CabrilloExchangeText(int contestIdx, const QString &mode, const QString &exchange);

// Where the own station sends a state or province after its zone (CQ WW RTTY from the USA or
// Canada: the form the contest receives from such a station), the mode it is sent in; nothing
// where the own station of country key ownDxcc sends none.
std::optional<QString> OwnStateMode(int contestIdx, const QString &ownDxcc);
// Why an own state or province cannot be the log's (the state list of that form, an empty one
// named as missing); nothing when it can, or where none is sent.
std::optional<QString> OwnStateRefusal(int contestIdx, const QString &ownDxcc, const QString &state);

// The sent exchange of a QSO in mode as the log stores it (StoredSent): the own zone alone in a
// mode in which the own state is not sent.
QString StoredSentInMode(int contestIdx, SentForm form, const QString &given, const QString &mode,
                         QStringList *missing = nullptr);

// The own fixed exchange as it goes on the air in mode, as the sent-exchange field shows it: the
// own zone alone in a mode in which the own state is not sent (CQ WW from the USA or Canada in CW
// and SSB), else as given.
QString OwnExchangeInMode(int contestIdx, const QString &ownNum, const QString &mode);

// Why an own fixed exchange cannot be the log's (ContestDescription::own); nothing when it can.
std::optional<QString> OwnExchangeRefusal(int contestIdx, const QString &ownNum);

// What the sent exchange of the log's contest is for the own station.
SentForm SentFormOf(const ContestDescription &d, const ContestContext &ctx, bool autoInc);

// The sent exchange as the log stores it (the serial "#000", texts in capitals); missing gets
// the parts the text lacks ("serial", "locator").
QString StoredSent(SentForm form, const QString &given, QStringList *missing = nullptr);

} // namespace tarvik
