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
//
// The log keeps the sums as its rows change (LanMarks::CountTerms): a change costs the same whatever
// the size of the log, and reading the digest reads kDigestParts numbers.

#include "framework/core/Database.h"
#include "tarvik/logdb/LanMarks.h"

#include <QString>

#include <optional>
#include <vector>

namespace tarvik::lan {

inline constexpr int kDigestParts = LanMarks::kDigestParts;
using Digest = std::vector<quint64>; // kDigestParts numbers

// The rows of a change counted in the same transaction: a burst's, or one QSO's.
inline constexpr int kCountedWithChange = 256;

// Counts the terms of at most limit rows that wait (LanMarks::CountTerms): the rows that still
// wait (0: none); nothing when the log cannot be written.
std::optional<int> CountDigest(fw::Database &db, int limit);
// The log's digest; nothing when the log cannot be read or rows wait to be counted.
std::optional<Digest> LogDigest(fw::Database &db);
// What a row adds to the digest.
LanMarks::DigestTerm DigestTermOf(const LanMarks::KnownRow &row);
// What the state of a QSO here adds to the digest, when that follows from the state alone (its id is
// the one given where it was logged); nothing when its row's values make its identity (the log
// counts it then, CountDigest) or it is no QSO here.
std::optional<LanMarks::DigestTerm> TermOfState(const LanMarks::State &s);
// The state written with its term (LanMarks::Put), so that a change leaves no row waiting.
bool PutState(fw::Database &db, const LanMarks::State &s);
// The part of the QSO of the identity.
int DigestPart(const QString &identity);
// The identity of a QSO held under uid, at the row with these values.
QString DigestIdentity(const QString &uid, const QString &datetime, const QString &band, const QString &mode,
                       const QString &trcvr);

// As it travels: the parts in hexadecimal, joined by ",". ParseDigest takes only that (exactly
// kDigestParts numbers of at most 16 digits).
QString DigestText(const Digest &d);
std::optional<Digest> ParseDigest(const QString &text);

// The terms of one part of the digest, QSO by QSO (what each of its rows adds), for a partner whose
// digest differs there: it sends back the QSOs whose terms are not among them, no others. As it
// travels: the part, ":" (or "=" for the answer to the other's terms), the terms in hexadecimal
// joined by ","; ParsePartTerms takes only that.
struct PartTerms {
    int part = 0;
    bool answer = false;
    std::vector<quint64> terms;
};
// The most terms of one part a message carries (what one datagram holds): a part with more goes whole.
inline constexpr int kMostTerms = 3500;
QString PartTermsText(const PartTerms &t);
std::optional<PartTerms> ParsePartTerms(const QString &text);

} // namespace tarvik::lan
