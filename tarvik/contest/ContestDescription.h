#pragma once
// What the one description per contest of its exchange (ContestExchange.h) is read for: a
// built-in contest's record holds it; a definition file's is made from its rules
// (DefinitionRules::Description). The row builder (RowBuilder.h), the split of a typed or
// imported exchange and the import's reading of ADIF fields read it, whichever path brings the
// QSO.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ExchangeForm.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik {

class DefinitionRules;

// The description of the log's contest: its record's for a built-in contest, the rules' for a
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
