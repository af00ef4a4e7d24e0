#pragma once
// What a log holds of its QSOs, short enough for one datagram: partners that have sent each other
// everything compare it, and where it differs each sends the other what it holds of that part, so a
// change that reached one of them only ends at both.
//
// The digest is kDigestParts numbers. Each QSO of the log (a row the LAN knows) falls in one part by
// its identity: its LAN id, or, for a row an older build stored (an id made from its values, which
// builds make differently), the id its date-time, band, mode and station give (RowUid). A part is the
// sum of a hash of each of its QSOs' identity with the stamps of its values and note. Two logs that
// hold the same QSOs under the same stamps have the same digest, whatever ids the builds gave them.
// A deletion, or a change waiting for its QSO, is no row: a QSO deleted at one station only shows as
// a row the other holds.

#include "framework/core/Database.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvik::lan {

inline constexpr int kDigestParts = 64;
using Digest = std::vector<quint64>; // kDigestParts numbers

// The log's digest; nothing when the log cannot be read.
std::optional<Digest> LogDigest(fw::Database &db);
// The part of the QSO of the identity.
int DigestPart(const QString &identity);
// The identity of a QSO held under uid, at the row with these values.
QString DigestIdentity(const QString &uid, const QString &datetime, const QString &band, const QString &mode,
                       const QString &trcvr);

// As it travels: the parts in hexadecimal, joined by ",". ParseDigest takes only that (exactly
// kDigestParts numbers of at most 16 digits).
QString DigestText(const Digest &d);
std::optional<Digest> ParseDigest(const QString &text);

} // namespace tarvik::lan
