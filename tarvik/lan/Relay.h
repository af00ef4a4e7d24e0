#pragma once
// Which partners a change taken from another goes on to. A change this log takes from a partner
// goes on at once, in the transaction that takes it, to each other partner that cannot have it
// from the change's maker nor from the partner it came from: the maker itself gets nothing of it,
// nor a partner whose latest answer to a pairing check names the maker among its partners (where
// the maker's answer named its partners to this station too, only if it is named there), nor one
// that names the partner it came from, where that partner's answer names it too (that partner
// passes it on by this rule: of the stations it passed through, the first that has the partner as
// its own sends it, and the ones after leave it to that one). The others get it now. So a chain, a
// star or a ring has a change within a round trip per link, and a full mesh carries each change
// once to each station (the maker's own entries). What goes astray between the maker and a partner
// that has it from the maker (the maker stopped before it sent it, the two cut off from each other
// while both reach this station) the digests mend (LanLink_Digest.cpp).
//
// How it fails by itself:
// - two stations under one name (a name clash) make that name say nothing: a change whose maker or
//   sender bears a shared name goes on to every partner but the one it came from, as every change
//   did before the partners said theirs (more entries, none missed);
// - a partner of an earlier build says no partners: it gets every change, and nothing is left to it
//   to pass on, as before;
// - what a partner said is as old as its latest answer: at each new pairing both stations tell
//   their other partners so (kPartnersChanged), which ask their pairing check again (once a second
//   at most); until that answer comes (or where that request was lost), a partner paired with the
//   maker since gets the change twice (the second finds its work done). One that dropped a partner
//   since starts its link again: it is asked anew as it joins;
// - a forged answer that names the maker (or the sender) among a partner's partners keeps such
//   changes from that partner until the digests bring them (at the link's pace), or until its next
//   answer;
// - a partner with more than kMostPartnersSaid partners says none and gets every change.

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvik::lan {

// A partner a change may go on to: its station, and the stations its latest answer to a pairing
// check named as its partners (none: it said none).
struct RelayTo {
    QString station;
    std::optional<QStringList> partners;
};

// What this station knows of a change it took: the station that made it (empty: this station's own,
// or a change it stamped: it goes to every partner) and the partners that station's latest answer
// named to this one (none: not said, or it is no partner here), the partner it came from (its
// station; empty: none) and the partners it named, and whether the maker's or the sender's name is
// borne by more than one station known here.
struct RelayFrom {
    QString maker;
    std::optional<QStringList> makerPartners;
    QString sender;
    std::optional<QStringList> senderPartners;
    bool makerShared = false, senderShared = false;
};
bool GoesOn(const RelayTo &to, const RelayFrom &from);

} // namespace tarvik::lan
