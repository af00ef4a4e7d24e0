// Which QSO of the log a partner's change names: the state of its LAN id, or a row the LAN has
// no id for that is that QSO (a row an older build of the logger stored keeps no id).
#include "tarvik/lan/Apply.h"

#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include "tarvik/lan/Digest.h"

#include <QScopeGuard>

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

void SeenAs(LanMarks::State &s, const QString &datetime, const QString &call, const QString &band,
            const QString &mode) {
    if (s.key.isEmpty() && IsDerivedUid(s.uid))
        s.key = logging::JoinFields({datetime, call, band, mode});
}

// The calls a row held under an id made from its values is known by: its call, the call it had when
// this log gave it the id, the calls the edits of an older build of this log moved it from. Whether
// it kept the call it had then (no other call names it).
std::optional<Applier::Known> Applier::KnownAs(const std::optional<State> &st, const RowTexts &row) {
    Known k;
    const QString dt = row.Value(QStringLiteral("datetime")), call = row.Value(QStringLiteral("callsign"));
    k.calls << call;
    const QStringList came = st ? logging::SplitFields(st->key) : QStringList();
    if (came.size() >= 4 && came[0] == dt && !k.calls.contains(came[1], Qt::CaseInsensitive))
        k.calls << came[1];
    const auto before = LanMarks::CallsBefore(db_, dt, call, row.Value(QStringLiteral("band")),
                                              row.Value(QStringLiteral("mode")));
    if (!before)
        return std::nullopt;
    for (const QString &c : *before)
        if (!k.calls.contains(c, Qt::CaseInsensitive))
            k.calls << c;
    k.kept = came.size() >= 4 && k.calls.size() == 1;
    return k;
}

// An id made from a call (KeyUid) may name the QSO of a row held here under another id made from its
// values: a call the row is known by gives it, or the row's call changed since this log gave it its
// id (it may have had that call where the other was given), or that is not known. A row that kept
// another call all along is another QSO of its station in that second, band and mode.
bool Applier::KeyNames(const QString &uid, const Known &known, const RowTexts &row) {
    if (!uid.startsWith(QLatin1Char('k')))
        return true;
    for (const QString &call : known.calls)
        if (KeyUid(row.Value(QStringLiteral("datetime")), call, row.Value(QStringLiteral("band")),
                   row.Value(QStringLiteral("mode")), StationOf(row)) == uid)
            return true;
    return !known.kept;
}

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
    bool shared = false; // a row held under an id gives uid too: the values of uid are those of more QSOs
    for (const std::int64_t id : *at) {
        if (st && st->row == id)
            continue;
        const auto row = RowWithoutId(id, !st && !IsDerivedUid(uid));
        if (!row)
            return std::nullopt;
        if (!*row) {
            shared = shared || (keyed && GivesUid(DBModul::LogWriter(db_, events_).Row(id), uid, trcvr) ==
                                             Gives::WithoutCall);
            continue;
        }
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
    if (alike.size() == 1 && (!shared || SameCall(alike.front().second, key)))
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
            if (!held)
                return held;
            if (*held && (*held)->row < 0)
                return held;
            if (*held) {
                const RowTexts row = DBModul::LogWriter(db_, events_).Row((*held)->row);
                const auto known = KnownAs(*held, row);
                if (!known)
                    return std::nullopt;
                if (KeyNames(uid, *known, row))
                    return held;
            }
        }
    }
    return HeldAlike(uid, key, trcvr);
}

// The state of the row that holds what an edit of the call leaves of the key's QSO, when that
// singles it out among the rows without an id given where they were logged (the call decides
// between more) and its id is derived too and another than uid, or the row held under the id given
// where it was logged whose values give uid. Nothing inside when there is none.
std::optional<std::optional<LanMarks::State>> Applier::HeldAlike(const QString &uid, const QsoKey &key,
                                                                 const QString &trcvr) {
    const auto at = SyncQueries::QsoIdsAt(db_, key.datetime);
    if (!at)
        return std::nullopt;
    struct Row {
        std::optional<State> st;
        Known known;
    };
    std::vector<Row> alike;
    for (const std::int64_t id : *at) {
        const auto st = LanMarks::FindRow(db_, id);
        if (!st)
            return std::nullopt;
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
        if (*st && !IsDerivedUid((*st)->uid) && GivesUid(row, uid, trcvr) == Gives::No)
            continue;
        if (!Alike(row, key, trcvr))
            continue;
        const auto known = KnownAs(*st, row);
        if (!known)
            return std::nullopt;
        if (!*st || KeyNames(uid, *known, row))
            alike.push_back({*st, *known});
    }
    // The call decides between more: one a row is known by (a copy sent before an edit of it came
    // here may name the one it came with, or one an older build's edit moved it from).
    if (alike.size() > 1)
        std::erase_if(
            alike, [&key](const Row &a) { return !a.known.calls.contains(key.call, Qt::CaseInsensitive); });
    if (alike.size() != 1 || !alike.front().st || alike.front().st->uid == uid)
        return std::optional<State>();
    return std::optional<State>(alike.front().st);
}

// A QSO kept here without a row under an id made from its values (deleted, or its changes waiting
// for it) is the QSO of a row held under another such id (an older build gave it that one): the
// deletion takes the row and stands under both ids; what waited goes to the row where it is newer,
// and the row's id holds it from then on. The state of the QSO; nothing inside when no row is it.
std::optional<std::optional<LanMarks::State>> Applier::Unite(const State &kept, const QsoKey &key,
                                                             const QString &trcvr) {
    QsoKey named = key;
    if (const QStringList k = logging::SplitFields(kept.key); k.size() >= 4 && k[0] == key.datetime)
        named.call = k[1]; // the call it was known by here
    auto other = HeldAlike(kept.uid, named, trcvr);
    if (other && !*other && named.call != key.call)
        other = HeldAlike(kept.uid, key, trcvr);
    if (!other || !*other)
        return other;
    State s = **other;
    const RowTexts row = DBModul::LogWriter(db_, events_).Row(s.row);
    if (kept.deleted) {
        if (DeleteRow(s.row).result != Applied::Done)
            return std::nullopt;
        s.row = -1;
        s.deleted = true;
        s.stamp = kept.stamp;
        s.base = kept.base;
        s.key = kept.key;
        s.alias = AliasOf(s.uid, row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
                          row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")),
                          row.Value(QStringLiteral("trcvr")));
        if (!PutState(db_, s))
            return std::nullopt;
        return std::optional<State>(kept);
    }
    if (!kept.values.isEmpty() && s.stamp < kept.stamp) {
        const auto e = ParseEditEntry(
            logging::JoinFields({row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
                                 row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode"))}) +
            logging::kPartSep + kept.values);
        if (e && EditRow(s.row, *e).result == Applied::Failed)
            return std::nullopt;
        s.stamp = kept.stamp;
        s.base = kept.base;
        s.SetMaker(kept.Maker());
    }
    if (kept.hasNote && s.noteStamp < kept.noteStamp) {
        if (SetNote(s.row, kept.note).result == Applied::Failed)
            return std::nullopt;
        s.noteStamp = kept.noteStamp;
        s.noteBase = kept.noteBase;
    }
    if (!PutState(db_, s) || !LanMarks::Drop(db_, kept.uid))
        return std::nullopt;
    return std::optional<State>(s);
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
    if (*st && (*st)->row < 0 && IsDerivedUid(uid)) {
        const auto united = Unite(**st, key, trcvr);
        if (!united || *united)
            return united;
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
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
        // A row that shares its values with another keeps the id of its call, as the builds before
        // gave it: what this station changes of it reaches them.
        if (uid.startsWith(QLatin1Char('o'))) {
            const auto own =
                OlderRowUid(db_, id, row.Value(QStringLiteral("datetime")),
                            row.Value(QStringLiteral("callsign")), row.Value(QStringLiteral("band")),
                            row.Value(QStringLiteral("mode")), row.Value(QStringLiteral("trcvr")));
            if (!own)
                return std::nullopt;
            s.uid = *own;
        }
        SeenAs(s, row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
               row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")));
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
    if (s.key.isEmpty()) {
        const RowTexts row = DBModul::LogWriter(db_, events_).Row(id);
        SeenAs(s, row.Value(QStringLiteral("datetime")), row.Value(QStringLiteral("callsign")),
               row.Value(QStringLiteral("band")), row.Value(QStringLiteral("mode")));
    }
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
    if (!PutState(db_, s))
        return std::nullopt;
    return std::optional<State>(s);
}

bool Applier::UniteTwins(const std::vector<std::pair<std::int64_t, std::int64_t>> &pairs) {
    Holding holding(*this);
    QStringList told;
    fw::Transaction tx(db_);
    bool ok = tx.IsActive();
    for (const auto &[first, second] : pairs) {
        if (!ok)
            break;
        const auto a = LanMarks::FindRow(db_, first), b = LanMarks::FindRow(db_, second);
        ok = a && b;
        if (!ok || !*a || !*b)
            continue;
        const bool aGiven = (*a)->uid.startsWith(QLatin1Char('o'));
        const State given = aGiven ? **a : **b, called = aGiven ? **b : **a;
        if (!given.uid.startsWith(QLatin1Char('o')) || !called.uid.startsWith(QLatin1Char('k')))
            continue;
        const RowTexts givenRow = DBModul::LogWriter(db_, events_).Row(given.row);
        const RowTexts calledRow = DBModul::LogWriter(db_, events_).Row(called.row);
        if (givenRow.Empty() || calledRow.Empty() ||
            RowUid(givenRow.Value(QStringLiteral("datetime")), givenRow.Value(QStringLiteral("band")),
                   givenRow.Value(QStringLiteral("mode")), StationOf(givenRow)) != given.uid)
            continue;
        // The id of a call the row it holds is known by (not one that names another QSO).
        const auto known = KnownAs(called, calledRow);
        ok = known.has_value();
        if (!ok)
            continue;
        const bool names = std::any_of(known->calls.begin(), known->calls.end(), [&](const QString &call) {
            return KeyUid(calledRow.Value(QStringLiteral("datetime")), call,
                          calledRow.Value(QStringLiteral("band")), calledRow.Value(QStringLiteral("mode")),
                          StationOf(calledRow)) == called.uid;
        });
        if (!names)
            continue;
        const bool keepGiven = called.stamp < given.stamp;
        State kept = keepGiven ? given : called;
        const State &gone = keepGiven ? called : given;
        const RowTexts &goneRow = keepGiven ? calledRow : givenRow;
        // The id of the call names the row that stays (Applier::KeyNames), and the one of its values
        // finds it among the rows alike.
        if (keepGiven)
            kept.key = logging::QsoKey(
                goneRow.Value(QStringLiteral("datetime")), goneRow.Value(QStringLiteral("callsign")),
                goneRow.Value(QStringLiteral("band")), goneRow.Value(QStringLiteral("mode")));
        ok = DeleteRow(gone.row).result == Applied::Done && LanMarks::Drop(db_, gone.uid) &&
             PutState(db_, kept);
        told << QStringLiteral(
                    "The QSO %1 %2 %3 was in the log twice, under both ids older versions of the logger "
                    "gave it; the copy with %4 is gone, %5 stays.")
                    .arg(goneRow.Value(QStringLiteral("datetime")), goneRow.Value(QStringLiteral("band")),
                         goneRow.Value(QStringLiteral("mode")), goneRow.Value(QStringLiteral("callsign")),
                         (keepGiven ? givenRow : calledRow).Value(QStringLiteral("callsign")));
    }
    ok = ok && CountDigest(db_, kCountedWithChange).has_value();
    if (!ok || !tx.Commit()) {
        tx.Rollback();
        return false;
    }
    notices_ << told;
    holding.Release();
    for (const LogEvent &e : holding.Heard())
        events_.Publish(e);
    return true;
}

} // namespace tarvik::lan
