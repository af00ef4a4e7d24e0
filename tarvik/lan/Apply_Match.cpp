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

// The row's values (logged at trcvr, when said) give the id: with its call (KeyUid), or without.
enum class Gives { No, WithCall, WithoutCall };
Gives GivesUid(const RowTexts &row, const QString &uid, const QString &trcvr) {
    const QString station = StationOf(row);
    if (!trcvr.isEmpty() && trcvr != station)
        return Gives::No;
    const QString datetime = row.Value(QStringLiteral("datetime")), band = row.Value(QStringLiteral("band")),
                  mode = row.Value(QStringLiteral("mode"));
    if (KeyUid(datetime, row.Value(QStringLiteral("callsign")), band, mode, station) == uid)
        return Gives::WithCall;
    return RowUid(datetime, band, mode, station) == uid ? Gives::WithoutCall : Gives::No;
}

// The row holds what an edit of the call leaves of the QSO the key names: its date-time, band,
// mode when the key has one, and the station when said.
bool Alike(const RowTexts &row, const QsoKey &key, const QString &trcvr) {
    return row.Value(QStringLiteral("band")) == key.band &&
           (!key.mode || row.Value(QStringLiteral("mode")) == *key.mode) &&
           (trcvr.isEmpty() || StationOf(row) == trcvr);
}

bool SameCall(const RowTexts &row, const QsoKey &key) {
    return row.Value(QStringLiteral("callsign")).compare(key.call, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<std::optional<RowTexts>> Applier::RowWithoutId(std::int64_t id, bool derivedToo) {
    const auto has = LanMarks::FindRow(db_, id);
    if (!has)
        return std::nullopt;
    if (*has && (!derivedToo || !IsDerivedUid((*has)->uid)))
        return std::optional<RowTexts>();
    RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
    if (*has && GivesUid(row, (*has)->uid, QString()) == Gives::No)
        return std::optional<RowTexts>();
    return std::optional<RowTexts>(std::move(row));
}

// A row that the LAN has no id for and that is the QSO of uid (a row an older build of the
// logger stored keeps no id): the row whose values give uid, or the row that holds what an edit
// of the call leaves of the key's QSO (its call may have been edited since, elsewhere, by a
// build without stamps), logged at the station the change names (at the station of the QSO this
// log holds under uid, or, when neither says, at another station; a copy of the QSO held under
// uid has its key). Where more rows than one hold that, the call decides; where it does not
// single one out, none is taken. An id given where the QSO was logged finds a row this log knows
// by the id its values give as well (this log, or a partner, gave the row that id before the
// QSO's own came). Nothing inside when there is none; nothing when the log cannot be read.
std::optional<std::optional<std::int64_t>> Applier::OlderRow(const QString &uid, const QsoKey &key,
                                                             QString trcvr, const std::optional<State> &st) {
    const auto at = SyncQueries::QsoIdsAt(db_, key.datetime);
    if (!at)
        return std::nullopt;
    const bool keyed = !st && IsDerivedUid(uid);
    if (st && st->row >= 0 && trcvr.isEmpty())
        trcvr = StationOf(DBModul::LogWriter(db_, events_).Row(st->row));
    std::vector<std::pair<std::int64_t, RowTexts>> alike, given;
    for (const std::int64_t id : *at) {
        if (st && st->row == id)
            continue;
        const auto row = RowWithoutId(id, !st && !IsDerivedUid(uid));
        if (!row)
            return std::nullopt;
        if (!*row)
            continue;
        const Gives gives = keyed ? GivesUid(**row, uid, trcvr) : Gives::No;
        if (gives == Gives::WithCall)
            return std::optional<std::int64_t>(id);
        if (gives == Gives::WithoutCall)
            given.push_back({id, **row});
        const bool elsewhere = StationOf(**row).compare(ctx_.station, Qt::CaseInsensitive) != 0;
        // A copy of a QSO held under its id is a row of its key, never one of this station's own.
        if (st && st->row >= 0 && (!elsewhere || !SameCall(**row, key)))
            continue;
        if ((trcvr.isEmpty() && !elsewhere) || !Alike(**row, key, trcvr))
            continue;
        alike.push_back({id, **row});
    }
    if (!given.empty())
        alike = std::move(given);
    if (alike.size() == 1)
        return std::optional<std::optional<std::int64_t>>(alike.front().first);
    std::vector<std::int64_t> called;
    for (const auto &[id, row] : alike)
        if (SameCall(row, key))
            called.push_back(id);
    // Rows of one call are copies of one QSO (but for a station not said: of which, nobody knows).
    if (called.empty() || (trcvr.isEmpty() && called.size() > 1))
        return std::optional<std::int64_t>();
    return std::optional<std::optional<std::int64_t>>(called.front());
}

// A derived id this log does not hold names the QSO this log holds under the other derivation
// (a station of another build first saw the row, or saw it under another call): the state this
// build's id of its date-time, band, mode and station names, or else the state of the row that
// holds what an edit of the call leaves of the key's QSO, when that singles it out among the rows
// without an id given where they were logged (the call decides between more) and its id is
// derived too, or the row held under the id given where it was logged whose values give uid (a
// station that stored the QSO with an older build named it so), or the QSO deleted here whose
// values gave uid. Nothing inside when there is none.
std::optional<std::optional<LanMarks::State>> Applier::DerivedElsewhere(const QString &uid, const QsoKey &key,
                                                                        const QString &trcvr) {
    if (const auto gone = LanMarks::FindDeletedAlias(db_, uid); !gone || *gone)
        return gone;
    // Held under this build's id, with a row or without (deleted, or waiting for its QSO).
    if (!trcvr.isEmpty() && key.mode) {
        if (const QString own = RowUid(key.datetime, key.band, *key.mode, trcvr); own != uid) {
            const auto held = LanMarks::Find(db_, own);
            if (!held || *held)
                return held;
        }
    }
    const auto at = SyncQueries::QsoIdsAt(db_, key.datetime);
    if (!at)
        return std::nullopt;
    std::vector<std::pair<std::optional<State>, RowTexts>> alike;
    for (const std::int64_t id : *at) {
        const auto st = LanMarks::FindRow(db_, id);
        if (!st)
            return std::nullopt;
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
        if (*st && !IsDerivedUid((*st)->uid) && GivesUid(row, uid, trcvr) == Gives::No)
            continue;
        if (Alike(row, key, trcvr))
            alike.push_back({*st, row});
    }
    if (alike.size() > 1)
        std::erase_if(alike, [&key](const auto &a) { return !SameCall(a.second, key); });
    if (alike.size() != 1 || !alike.front().first || alike.front().first->uid == uid)
        return std::optional<State>();
    return std::optional<State>(alike.front().first);
}

// The state of the id; a row of its QSO that the LAN has no id for (OlderRow) is taken for it,
// gets what waited for the QSO, goes when the QSO was deleted, and goes as the QSO twice when
// the log holds it under the id already. A QSO of neither that an older build of the logger
// deleted here is deleted.
std::optional<std::optional<LanMarks::State>> Applier::StateOf(const QString &uid, const QsoKey &key,
                                                               const QString &trcvr) {
    auto st = LanMarks::Find(db_, uid);
    if (!st)
        return st;
    if (!*st && IsDerivedUid(uid)) {
        const auto other = DerivedElsewhere(uid, key, trcvr);
        if (!other || *other)
            return other;
    }
    const auto older = OlderRow(uid, key, trcvr, *st);
    if (!older)
        return std::nullopt;
    if (!*older && !*st) {
        // Deleted here before this build ran: its deletion may still be on its way to a partner
        // that sends the QSO.
        const auto gone = LanMarks::DeletedByOlderBuild(db_, key.datetime, key.call, key.band, key.mode);
        if (!gone)
            return std::nullopt;
        if (!*gone)
            return st;
        State s;
        s.uid = uid;
        s.deleted = true;
        s.key = logging::JoinFields({key.datetime, key.call, key.band, key.mode.value_or(QString())});
        return std::optional<State>(s);
    }
    if (!*older)
        return st;
    const std::int64_t id = **older;
    if (!*st) {
        if (const auto held = LanMarks::FindRow(db_, id); !held || *held)
            return held; // known here by the id its values give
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
