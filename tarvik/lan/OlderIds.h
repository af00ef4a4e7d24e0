#pragma once
// The LAN ids of the QSOs older builds of the logger stored, in one place: what Digest and Apply
// both read of them, and nothing above them.
//
// A QSO logged by a build with LAN ids keeps the id given where it was logged (IdFormat::Given).
// A row an older build stored has none: every station gives it one from its values, so that all
// give it the same (IdFormat::OfValues, RowUid: its date-time, band, mode and logging station,
// which an edit of its call leaves as they were); the first builds with ids gave it the id of its
// key, call included (IdFormat::OfCall, KeyUid). An id tells its format by its first letter.

#include <QString>

namespace tarvik::lan {

enum class IdFormat {
    Given,    // made where the QSO was logged
    OfCall,   // KeyUid: date-time, call, band, mode and station
    OfValues, // RowUid: date-time, band, mode and station
};
IdFormat IdFormatOf(const QString &uid);

// The LAN id of a QSO the LAN has no id for yet, from its date-time, call, band, mode and
// logging station (the id the first builds with ids gave such a row: it follows the call the
// row had when the station first saw it).
QString KeyUid(const QString &datetime, const QString &call, const QString &band, const QString &mode,
               const QString &trcvr);
// The LAN id of a row an older build stored, from what an edit of its call leaves as it was:
// its date-time, band, mode and logging station.
QString RowUid(const QString &datetime, const QString &band, const QString &mode, const QString &trcvr);
// An id made from a row's values (KeyUid, RowUid), not given where the QSO was logged.
inline bool IsDerivedUid(const QString &uid) {
    return IdFormatOf(uid) != IdFormat::Given;
}
// What a deletion of the QSO held under uid keeps as its alias (LanMarks::State::alias): the id
// its values give (RowUid), or, when that is uid, the one of its call (KeyUid, which builds before
// gave such a row).
QString AliasOf(const QString &uid, const QString &datetime, const QString &call, const QString &band,
                const QString &mode, const QString &trcvr);

} // namespace tarvik::lan
