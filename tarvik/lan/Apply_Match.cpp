// Which QSO of the log a partner's change names: the state of its LAN id, or a row the LAN has
// no id for that is that QSO (a row an older build of the logger stored keeps no id).
#include "tarvik/lan/Apply.h"

#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

namespace tarvik::lan {

namespace {

QString StationOf(const RowTexts &row) {
    return row.Value(QStringLiteral("trcvr"));
}

// The row's key (logged at trcvr, when said) gives the id.
bool GivesUid(const RowTexts &row, const QString &uid, const QString &trcvr) {
    const QString station = StationOf(row);
    return (trcvr.isEmpty() || trcvr == station) &&
           KeyUid(row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
                  row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")), station) == uid;
}

} // namespace

std::optional<std::optional<RowTexts>> Applier::RowWithoutId(std::int64_t id) {
    const auto has = LanMarks::FindRow(db_, id);
    if (!has)
        return std::nullopt;
    if (*has)
        return std::optional<RowTexts>();
    return std::optional<RowTexts>(DBModul::LogWriter(db_, events_).Row(id));
}

// A row that the LAN has no id for and that is the QSO of uid: the row whose key gave uid
// (it may have been edited since, elsewhere, by a build without stamps: any row of the
// date-time), or a row of the key an older build of the logger stored (it keeps no ids) of
// a QSO logged at the station the change names (at the station of the QSO this log holds
// under uid, or, when neither says, the one such row logged at another station). Nothing
// inside when there is none; nothing when the log cannot be read.
std::optional<std::optional<std::int64_t>> Applier::OlderRow(const QString &uid, const QsoKey &key,
                                                             QString trcvr, const std::optional<State> &st) {
    const auto ids = SyncQueries::QsoIds(db_, key.datetime, key.call, key.band, key.mode);
    if (!ids)
        return std::nullopt;
    const bool keyed = !st && uid.startsWith(QLatin1Char('k'));
    std::optional<std::int64_t> found;
    int count = 0;
    for (const std::int64_t id : *ids) {
        if (st && st->row == id)
            continue;
        const auto row = RowWithoutId(id);
        if (!row)
            return std::nullopt;
        if (!*row)
            continue;
        if (keyed && GivesUid(**row, uid, trcvr))
            return std::optional<std::int64_t>(id);
        const QString station = StationOf(**row);
        const bool elsewhere = station.compare(ctx_.station, Qt::CaseInsensitive) != 0;
        if (st && st->row >= 0) {
            if (trcvr.isEmpty())
                trcvr = StationOf(DBModul::LogWriter(db_, events_).Row(st->row));
            if (!elsewhere) // this station's own rows are never taken for a copy
                continue;
        }
        if (trcvr.isEmpty() ? !elsewhere : trcvr != station)
            continue;
        if (!found)
            found = id;
        ++count;
    }
    if (trcvr.isEmpty() && count > 1)
        return std::optional<std::int64_t>();
    if (found || !keyed)
        return std::optional<std::optional<std::int64_t>>(found);
    const auto at = SyncQueries::QsoIdsAt(db_, key.datetime);
    if (!at)
        return std::nullopt;
    for (const std::int64_t id : *at) {
        const auto row = RowWithoutId(id);
        if (!row)
            return std::nullopt;
        if (*row && GivesUid(**row, uid, trcvr))
            return std::optional<std::optional<std::int64_t>>(id);
    }
    return std::optional<std::int64_t>();
}

// The state of the id; a row of its QSO that the LAN has no id for (OlderRow) is taken for it,
// gets what waited for the QSO, goes when the QSO was deleted, and goes as the QSO twice when
// the log holds it under the id already.
std::optional<std::optional<LanMarks::State>> Applier::StateOf(const QString &uid, const QsoKey &key,
                                                               const QString &trcvr) {
    auto st = LanMarks::Find(db_, uid);
    if (!st)
        return st;
    const auto older = OlderRow(uid, key, trcvr, *st);
    if (!older)
        return std::nullopt;
    if (!*older)
        return st;
    const std::int64_t id = **older;
    if (!*st) {
        State s;
        s.uid = uid;
        s.row = id;
        return std::optional<State>(s);
    }
    State s = **st;
    if (s.row >= 0 || s.deleted) {
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
        if (DeleteRow(id).result != Applied::Done)
            return std::nullopt;
        if (s.row >= 0)
            notices_ << QStringLiteral(
                            "The QSO %1 %2 %3 was in the log twice, once as an older version of the "
                            "logger stored it; that copy is gone.")
                            .arg(row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")),
                                 row.Value(QStringLiteral("datetime")));
        return st;
    }
    // The QSO is here: what waited for it goes to it.
    s.row = id;
    if (!s.values.isEmpty()) {
        const auto e = ParseEditEntry(
            logging::JoinFields({key.datetime, key.call, key.band, key.mode.value_or(QString())}) +
            logging::kPartSep + s.values);
        if (e && EditRow(id, *e).result == Applied::Failed)
            return std::nullopt;
    }
    if (s.hasNote && SetNote(id, s.note).result == Applied::Failed)
        return std::nullopt;
    s.values.clear();
    s.hasNote = false;
    s.note.clear();
    s.source.clear();
    if (!LanMarks::Put(db_, s))
        return std::nullopt;
    return std::optional<State>(s);
}

} // namespace tarvik::lan
