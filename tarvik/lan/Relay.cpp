#include "tarvik/lan/Relay.h"

namespace tarvik::lan {

namespace {

// The partner `to` has what the station `by` sends, by what both said of their partners (the station
// by said nothing: only `to`'s word).
bool Paired(const RelayTo &to, const QString &by, const std::optional<QStringList> &byPartners) {
    return to.partners && to.partners->contains(by, Qt::CaseInsensitive) &&
           (!byPartners || byPartners->contains(to.station, Qt::CaseInsensitive));
}

} // namespace

bool GoesOn(const RelayTo &to, const RelayFrom &from) {
    if (from.maker.isEmpty() || from.makerShared)
        return true;
    if (to.station.compare(from.maker, Qt::CaseInsensitive) == 0 ||
        Paired(to, from.maker, from.makerPartners))
        return false; // it has it from its maker
    // The partner it came from passes it on too: where that one said its partners, and names this
    // one among them, this one has it from there.
    return from.sender.isEmpty() || from.senderShared || !from.senderPartners ||
           !Paired(to, from.sender, from.senderPartners);
}

} // namespace tarvik::lan
