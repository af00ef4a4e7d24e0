// The LAN digest of a log read whole, row by row, against the sums the log keeps.
#pragma once

#include "tarvik/lan/Digest.h"

#include "framework/core/Database.h"

#include <optional>

namespace lantest {

using tarvik::lan::Digest;

// The digest of a log read whole, row by row: what the sums the log keeps must say. Nothing when
// the log cannot be read.
inline std::optional<Digest> WholeDigest(fw::Database &db) {
    Digest d(size_t(tarvik::lan::kDigestParts), 0);
    fw::Statement st(db,
                     "SELECT q.uid, coalesce(q.clock, 0) || ' ' || coalesce(q.station, '') || ' ' || "
                     "coalesce(q.run, ''), coalesce(q.noteclock, 0) || ' ' || coalesce(q.notestation, '') || "
                     "' ' || coalesce(q.noterun, ''), l.datetime, l.band, l.mode, l.trcvr FROM lanqso q JOIN "
                     "logbook l ON l.id = q.row");
    if (!st.IsValid())
        return std::nullopt;
    while (st.Step()) {
        const LanMarks::DigestTerm t =
            tarvik::lan::DigestTermOf({st.ColumnText(0), st.ColumnText(1), st.ColumnText(2), st.ColumnText(3),
                                       st.ColumnText(4), st.ColumnText(5), st.ColumnText(6)});
        d[size_t(t.part)] += t.value;
    }
    return st.Error() ? std::nullopt : std::optional<Digest>(d);
}

// The digest the log keeps once every row waiting is counted.
inline std::optional<Digest> KeptDigest(fw::Database &db) {
    const auto waiting = tarvik::lan::CountDigest(db, 1 << 30);
    return waiting && *waiting == 0 ? tarvik::lan::LogDigest(db) : std::nullopt;
}

} // namespace lantest
