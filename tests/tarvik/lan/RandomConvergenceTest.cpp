// Seeded runs of three or four stations on a LAN in memory that loses, doubles, reorders and
// splits: random QSOs, edits of the same few QSOs at several stations at once, chains of edits,
// deletions against edits, notes, QSOs logged again after their deletion, one key logged at two
// stations in the same second, restarts, new pairings and logs put back from older copies. Each
// station's wall clock runs minutes apart from the others' and now and then steps back, and one
// station's may run hours ahead while a log is put back. Every run ends with the same rows (every
// column, marks included) at every station, and each QSO as a small model of the ordering rule
// says: a deletion wins, else the change with the greatest stamp (RowsAsTheModelSays). In the odd
// seeds a stranger also sends deletions of QSOs nobody holds in a partner's name with stamps up to
// and past the bounds (a day ahead of the station's clock, numbers no clock has), and that
// partner's pairing answer with its clock far ahead (unasked, or while the station asks); the
// clocks of a third of them run hours apart, and one station's may run a day or more ahead for a
// while (what it sends then waits at its partners until their clocks are set alike at the end).
// No station is ever told that a change was dropped from a queue. Apart, a team whose fourth station
// pairs through one partner only while all log (48 seeds, a twentieth of LAN_SEEDS) ends alike too;
// teams of four to six in a chain, a star, a ring or a full mesh queue no more entries per QSO than
// the shape needs (24 seeds); and teams of three or four with refused changes, a clock a day off and
// a name clash tell each operator once per partner and cause (24 seeds).
//
// LAN_SEEDS=N runs N seeds (default 1000) from LAN_FIRST (default 1), LAN_SEED=S the one seed S,
// LAN_STEPS the changes of each (default 24), LAN_PART=k/n the k-th of n shares of the seeds;
// make lan-seeds SEEDS=N runs N seeds side by side.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/contest/RowBuilder.h"
#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/station/LanStation.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"

#include "framework/core/UdpGroupSocket.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHashSeed>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace randomlan {

using namespace tarvik::lan;
#ifdef BEFORE
struct Stamp {
    bool operator<(const Stamp &) const { return false; }
};
#else
using Stamp = LanMarks::Stamp;
#endif

QString Time(int second) {
    return QStringLiteral("2024-03-16 %1:%2:%3")
        .arg(10 + second / 3600, 2, 10, QChar('0'))
        .arg(second / 60 % 60, 2, 10, QChar('0'))
        .arg(second % 60, 2, 10, QChar('0'));
}

// What may stay of one value (the call, or the note) once a station changed it in a run of its
// log put back from a copy that lacked a greater change of its own: that change goes again past the
// lost one when it comes back, under a stamp given then, which the model does not know. From then
// on what stays is the greatest of the changes known, or such a one under a stamp past them.
struct Open {
    struct Candidate {
        QString value;
        Stamp stamp;
        bool past = false; // it may stay under a stamp of its station past this one
    };
    std::vector<Candidate> candidates;
};

// The ordering rule on one QSO: every change made anywhere, with the stamp it was given.
struct ModelQso {
    QString datetime, trcvr; // never edited: they name the QSO in the model
    QString call, note;      // as logged
    int second = 0;
    bool deleted = false;
    std::optional<Stamp> callStamp, noteStamp;
    QString stampedCall, stampedNote;
    QString uid;                           // its LAN id: the same row at every station
    std::vector<Stamp> callMade, noteMade; // the stamps of every change made
    std::optional<Open> callOpen, noteOpen;
};

struct Node {
    QString name, ip, path;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<LanStation> station;
    qint64 offset = 0; // its wall clock against the others'
    QStringList told;  // what the operator was told before the station's latest start
};

class World {
public:
    static constexpr qint64 kEpoch = 1710583200000; // 2024-03-16 10:00 UTC
    explicit World(unsigned seed) : net(time, seed), rnd(seed), more(seed ^ 0x9e3779b9u), ids(seed) {}
    ~World() {
        for (Node &n : nodes)
            n.station.reset();
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rnd); }
    // Draws of what later runs added (a seed's earlier draws stay as they were).
    int PickMore(int n) { return std::uniform_int_distribution<int>(0, n - 1)(more); }
    double Chance() { return std::uniform_real_distribution<double>(0, 1)(rnd); }

    // A station of the name, with the log <file>.rsd (the name's when none is given).
    void Add(const QString &name, const QString &file = {}) {
        Node n;
        n.name = name;
        n.ip = QStringLiteral("10.0.0.%1").arg(nodes.size() + 1);
        n.path = dir.filePath((file.isEmpty() ? name : file) + ".rsd");
        nodes.push_back(std::move(n));
        Start(int(nodes.size()) - 1);
    }
    void Start(int i) {
        Node &n = nodes[size_t(i)];
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = n.name;
        c.logPath = n.path;
        c.contestIdx = 6;
        c.durable = false;
        LanLink::Settings settings;
        settings.wallClock = [this, i] { return kEpoch + time.Now() + nodes[size_t(i)].offset; };
        settings.random = [this] { return ids(); };
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, settings);
        n.station->Link().Init();
    }
    void Kill(int i) {
        Node &n = nodes[size_t(i)];
        n.told += n.station->told;
        n.station.reset();
        n.transport.reset();
        n.clock.reset();
    }
    LanStation &At(int i) { return *nodes[size_t(i)].station; }
    int Count() const { return int(nodes.size()); }

    bool Registered(int a, int b) {
        for (const PartnerInfo &p : At(a).Link().Partners())
            if (p.ip == nodes[size_t(b)].ip)
                return true;
        return false;
    }
    bool Pair(int a, int b) {
        // The request and its answer are one datagram each, either lost at up to 30 %: asked
        // again (as an operator would) until both registered the other.
        for (int tries = 0; tries < 40; ++tries) {
            time.RunUntil([&] { return At(a).Link().GetRowNumber(nodes[size_t(b)].ip) >= 0; }, 20000);
            At(a).Link().RequestSync(nodes[size_t(b)].ip);
            if (time.RunUntil([&] { return Registered(a, b) && Registered(b, a); }, 3000))
                return true;
        }
        return false;
    }
    // Every station has registered each it paired with (every other when `paired` is empty).
    bool AllRegistered() {
        for (int a = 0; a < Count(); ++a)
            for (int b = 0; b < Count(); ++b)
                if (a != b && (paired.empty() || paired.count({std::min(a, b), std::max(a, b)})) &&
                    !Registered(a, b))
                    return false;
        return true;
    }
    void Split(int a, int b, bool cut) { net.CutLink(nodes[size_t(a)].ip, nodes[size_t(b)].ip, cut); }
    void Heal() {
        for (int a = 0; a < Count(); ++a)
            for (int b = a + 1; b < Count(); ++b)
                Split(a, b, false);
    }
    bool Drained() {
        for (Node &n : nodes)
            if (n.station->Queued() > 0)
                return false;
        return true;
    }
    // The station's entries its partners refused, which go again later.
    int Waiting(int i) {
        int n = 0;
        for (const PartnerInfo &p : At(i).Link().Partners())
            n += p.refused;
        return n;
    }
    // Everything in the station's queues has arrived but what its partners refused.
    bool Delivered(int i) { return At(i).Queued() == Waiting(i); }
    bool SameLogs() {
        const QStringList first = LogRows(At(0).Db());
        for (int i = 1; i < Count(); ++i)
            if (LogRows(At(i).Db()) != first)
                return false;
        return true;
    }
    // A stranger's deletion of a QSO nobody holds (ForgedDeletion): its mark stays where it came
    // and goes where the whole log is sent again.
    static bool Forged(const QString &uid) { return uid.startsWith("rforged"); }
    // What each station's LAN marks say of each QSO: its id, and that it was deleted (by
    // whichever station: every deletion wins) or that it is here with the stamps of its values
    // and note; sorted. Marks of a stranger's deletions are left out.
    QStringList Marks(LanStation &s) const {
        QStringList out;
        const auto all = LanMarks::All(s.Db());
        if (!all)
            return {"unreadable"};
        for (const LanMarks::State &m : *all)
            if (!Forged(m.uid) && !(late >= 0 && (m.deleted || m.row < 0)))
                out << (m.deleted ? m.uid + " deleted"
                                  : QString("%1 %2 %3:%4:%5 %6:%7:%8 %9")
                                        .arg(m.uid, m.row >= 0 ? "here" : "waiting")
                                        .arg(m.stamp.clock)
                                        .arg(m.stamp.station, m.stamp.run)
                                        .arg(m.noteStamp.clock)
                                        .arg(m.noteStamp.station, m.noteStamp.run)
                                        .arg(m.values.isEmpty() && !m.hasNote ? "" : "changes wait"));
        out.sort();
        return out;
    }
    bool SameMarks() {
        const QStringList first = Marks(At(0));
        for (int i = 1; i < Count(); ++i)
            if (Marks(At(i)) != first)
                return false;
        return true;
    }
    QString Differences() {
        QString out;
        for (Node &n : nodes) {
            out += "\n  " + n.name + " was told: " + (n.told + n.station->told).join(" / ");
            out += "\n  " + n.name + " " + RefusedText(n.station->Link().Refused()) +
                   QString(" clock offset %1 min").arg(n.offset / 60000);
            out += "\n  " + n.name + " members:";
            for (const Member &m : n.station->Link().Members())
                out += " " + m.ip + "[" + m.station + "," + m.dl + "," + m.ul + "]";
            out += " partners:";
            for (const PartnerInfo &p : n.station->Link().Partners())
                out += QString(" %1(%2 pending)").arg(p.ip).arg(p.pending);
            out += QString("\n  %1 changes %2 peers:")
                       .arg(n.name)
                       .arg(LanMarks::Changes(n.station->Db()).value_or(-1));
            fw::RecordSet rs =
                n.station->Db().SQLSelect("SELECT source, changes, clock, ackset, got FROM lanpeer");
            for (; !rs.AtEOF(); rs.MoveNext())
                out += QString(" %1 changes %2 acked %3 got %4;")
                           .arg(rs.Field(0).StringValue())
                           .arg(rs.Field(1).IntegerValue())
                           .arg(rs.Field(3).StringValue())
                           .arg(rs.Field(4).StringValue());
        }
        if (qEnvironmentVariableIsSet("LAN_DUMP"))
            for (Node &n : nodes) {
                out += "\n  == " + n.name;
                fw::RecordSet q =
                    n.station->Db().SQLSelect("SELECT q.uid, q.row, q.deleted, q.clock, q.station, "
                                              "l.datetime, l.callsign, l.trcvr FROM lanqso q "
                                              "LEFT JOIN logbook l ON l.id = q.row ORDER BY q.uid");
                for (; !q.AtEOF(); q.MoveNext()) {
                    out += "\n   ";
                    for (int c = 0; c < 8; ++c)
                        out += " " + q.Field(c).StringValue();
                }
            }
        const QStringList first = LogRows(At(0).Db());
        for (int i = 1; i < Count(); ++i) {
            const QStringList other = LogRows(At(i).Db());
            for (const QString &r : first)
                if (!other.contains(r))
                    out +=
                        QString("\n  only at %1, not at %2: %3").arg(nodes[0].name, nodes[size_t(i)].name, r);
            for (const QString &r : other)
                if (!first.contains(r))
                    out += QString("\n  at %1, not at %2: %3").arg(nodes[size_t(i)].name, nodes[0].name, r);
        }
        return out;
    }

    // ---- the model
    static QString UidOf(LanStation &s, std::int64_t id) {
        const auto st = LanMarks::FindRow(s.Db(), id);
        return st && *st ? (*st)->uid : QString();
    }
    // The station's row of the model QSO (-1: none).
    static std::int64_t RowOf(LanStation &s, const ModelQso &q) {
        const auto st = LanMarks::Find(s.Db(), q.uid);
        return st && *st ? (*st)->row : -1;
    }
    // The QSO a station's row stands for.
    ModelQso *Of(LanStation &s, std::int64_t id) {
        const auto it = byUid.find(UidOf(s, id));
        return it == byUid.end() ? nullptr : &qsos[size_t(it->second)];
    }
    // A random row of the station: {id, model QSO}.
    std::pair<std::int64_t, ModelQso *> AnyRow(LanStation &s, bool hot = false, bool more = false) {
        fw::RecordSet rs = s.Db().SQLSelect("SELECT id FROM logbook ORDER BY datetime, trcvr, id");
        std::vector<std::int64_t> ids;
        for (; !rs.AtEOF(); rs.MoveNext())
            ids.push_back(rs.Field(0).IntegerValue());
        if (ids.empty())
            return {-1, nullptr};
        const size_t n = hot ? std::min<size_t>(ids.size(), 3) : ids.size();
        const std::int64_t id = ids[size_t(more ? PickMore(int(n)) : Pick(int(n)))];
        ModelQso *q = Of(s, id);
        if (!q)
            return {-1, nullptr};
        return {id, q};
    }
    // The stamp the station gave its latest change of the row (none before the rule is kept).
    std::optional<Stamp> StampOf(LanStation &s, std::int64_t id, bool note) {
#ifdef BEFORE
        (void)s, (void)id, (void)note;
        return std::nullopt;
#else
        return LanMarks::StampOfRow(s.Db(), id, note);
#endif
    }

    std::int64_t Log(int s, const QString &call, int second) {
        LanStation &st = At(s);
        const std::int64_t id = st.LogQso(call, Time(second), "20m", "CW", QString::number(second % 97));
        if (id < 0)
            return id;
        ModelQso q;
        q.datetime = Time(second);
        q.second = second;
        q.trcvr = st.Cfg().name;
        q.call = call;
        q.callStamp = StampOf(st, id, false);
        q.stampedCall = call;
        q.noteStamp = StampOf(st, id, true);
        q.uid = UidOf(st, id);
        if (q.callStamp)
            q.callMade = q.noteMade = {*q.callStamp};
        qsos.push_back(q);
        byUid[q.uid] = int(qsos.size()) - 1;
        return id;
    }
    bool Edit(int s, std::int64_t id, ModelQso *q, const QString &call) {
        LanStation &st = At(s);
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        if (!st.EditQso(id, r))
            return false;
        Stamped(q->callStamp, q->stampedCall, q->callMade, q->callOpen, StampOf(st, id, false), call);
        return true;
    }
    bool Note(int s, std::int64_t id, ModelQso *q, const QString &note) {
        LanStation &st = At(s);
        if (!st.NoteQso(id, note))
            return false;
        Stamped(q->noteStamp, q->stampedNote, q->noteMade, q->noteOpen, StampOf(st, id, true), note);
        return true;
    }
    bool Delete(int s, std::int64_t id, ModelQso *q) {
        if (!At(s).DeleteQso(id))
            return false;
        q->deleted = true;
        return true;
    }
    // The rule: of the changes of one value, the one with the greatest stamp stays; a station's
    // change under a stamp below one it gave in another run of its log (which its log put back
    // lacks) stays over that one, under a stamp past it (Open).
    void Stamped(std::optional<Stamp> &held, QString &value, std::vector<Stamp> &made,
                 std::optional<Open> &open, const std::optional<Stamp> &s, const QString &v) {
        if (!s) {
            value = v; // no stamps kept: the last one made
            return;
        }
#ifndef BEFORE
        std::optional<Stamp> lost;
        for (const Stamp &h : made)
            if (h.station == s->station && h.run != s->run && *s < h && (!lost || *lost < h))
                lost = h;
        made.push_back(*s);
        if (lost && !open) {
            open.emplace();
            if (held)
                open->candidates.push_back({value, *held, false});
        }
        if (open) {
            open->candidates.push_back({v, lost.value_or(*s), lost.has_value()});
            return;
        }
#else
        (void)made, (void)open;
#endif
        if (!held || *held < *s) {
            held = s;
            value = v;
        }
    }

    qint64 Wall(int i) const {
        return kEpoch + time.Now() + nodes[size_t(i)].offset;
    }
    // A deletion of a QSO nobody holds, in the name of station `as`, reaches station t with a stamp
    // at the clock.
    void ForgedDeletion(int t, int as, int n, qint64 clock) {
        ChangeStamp c;
        c.uid = QString("rforged%1").arg(n);
        c.stamp = {clock, nodes[size_t(as)].name};
        const QString key = tarvik::logging::QsoKey(Time(40000 + n), "K9ZZ", "20m", "CW");
        net.Inject(
            nodes[size_t(as)].ip, nodes[size_t(t)].ip,
            fw::UdpGroupSocket::Encode(kDeleteQso, BuildQueueMessage(900000 + n, WithStamp(key, c), 1)));
    }
    // Station `as`'s pairing answer as it stands, but with the clock, reaches station t (asked
    // first when `ask`: "who are you?" in `as`'s name makes t check `as`). Nothing when `as` holds
    // no sync table of t (its answer would say nothing of t's changes).
    void ForgedAnswer(int t, int as, qint64 clock, bool ask) {
        LanStation &p = At(as);
        const QString table = DBModul::SyncTableName(nodes[size_t(t)].name, At(t).LogName());
        const auto peer =
            SyncQueries::HasTable(p.Db(), table) ? LanMarks::PeerOf(p.Db(), table) : std::nullopt;
        const auto run = LanMarks::RunOf(p.Db(), [this] { return ids(); });
        if (!peer || !run)
            return;
        if (ask)
            net.Inject(nodes[size_t(as)].ip, nodes[size_t(t)].ip, fw::UdpGroupSocket::Encode(kOpStation, {}));
        net.Inject(nodes[size_t(as)].ip, nodes[size_t(t)].ip,
                   fw::UdpGroupSocket::Encode(kPairingCheck,
                                              PairingAnswer(nodes[size_t(as)].name, p.LogName(),
                                                            LanMarks::Changes(p.Db()).value_or(0), peer->got,
                                                            RunState{clock, run->id, run->first, {}})));
    }

    QTemporaryDir dir;
    FakeTime time;
    FakeNetwork net;
    std::mt19937 rnd, more;
    std::mt19937_64 ids; // the QSOs' LAN ids
    std::vector<Node> nodes;
    std::vector<ModelQso> qsos;
    std::map<QString, int> byUid;         // LAN id -> model QSO
    std::set<std::pair<int, int>> paired; // the pairs of stations that paired (empty: every pair)
    // A station that pairs through one partner (-1: none): it holds the marks of deletions of the
    // QSOs that reached it only, and the others of those that reached them (its partner sends the
    // deletions of rows it holds).
    int late = -1;
};

// The columns of a QSO's row the model says, by name: what the station logged (a call of K, as
// LanStation::LogQso gives it), the call and note as the rule says, and the columns the contest
// derives from them. (The dupe mark, the points and the multiplier marks follow from the whole
// log: every station holds the same of them, as the run's end asks.)
QHash<QString, QString> ModelColumns(const ModelQso &q) {
    QHash<QString, QString> c{{"datetime", q.datetime},
                              {"trcvr", q.trcvr},
                              {"callsign", q.stampedCall},
                              {"note", q.stampedNote},
                              {"band", "20m"},
                              {"mode", "CW"},
                              {"rsttx", "599"},
                              {"rstrx", "599"},
                              {"numtx", "001"},
                              {"numrx", QString::number(q.second % 97)},
                              {"op", "OP"},
                              {"cnt", "NA"}};
    QSO qso;
    qso.Callsign = q.stampedCall;
    qso.Band = "20m";
    qso.Mode = "CW";
    qso.DXCC = "K";
    qso.Cnt = "NA";
    qso.cq = 5;
    qso.NumRX = c.value("numrx");
    const tarvik::DerivedColumns d =
        tarvik::BuildRow(tarvik::DerivationContext(LanStation::kWPXIdx, true, "EU"), nullptr, qso, {false})
            .columns;
    c.insert("dxcc", d.dxcc);
    c.insert("cq", QString::number(d.cq));
    c.insert("m2", d.m2);
    c.insert("callarea", d.callarea);
    return c;
}

// A value of station 0 under its stamp is one the rule allows for an open one: the greatest of
// those known, or one under a stamp of its station past the one it was given and those known.
bool Allowed(const Open &o, const QString &value, const Stamp &stamp) {
#ifndef BEFORE
    std::optional<Stamp> top;
    for (const Open::Candidate &c : o.candidates)
        if (!c.past && (!top || *top < c.stamp))
            top = c.stamp;
    for (const Open::Candidate &c : o.candidates) {
        if (c.value != value)
            continue;
        if (!c.past && c.stamp == stamp && top && !(stamp < *top))
            return true;
        if (c.past && stamp.station == c.stamp.station && c.stamp < stamp && (!top || *top < stamp))
            return true;
    }
#else
    (void)o, (void)value, (void)stamp;
#endif
    return false;
}

// The open values of the model as station 0 holds them, where the rule allows it; what it does not.
QString ResolveOpen(World &w) {
    QString out;
    for (ModelQso &q : w.qsos) {
        if (q.deleted || (!q.callOpen && !q.noteOpen))
            continue;
        const auto st = LanMarks::Find(w.At(0).Db(), q.uid);
        if (!st || !*st || (*st)->row < 0)
            continue; // told by the checks that follow
        const LanMarks::State &m = **st;
        fw::RecordSet rs = w.At(0).Db().SQLSelect("SELECT callsign, note FROM logbook WHERE id = ?1",
                                                  {static_cast<long long>(m.row)});
        const QString call = rs.AtEOF() ? QString() : rs.Field(0).StringValue();
        const QString note = rs.AtEOF() ? QString() : rs.Field(1).StringValue();
        for (const auto &[open, held, value, stamp, what] :
             {std::tuple{&q.callOpen, &q.stampedCall, call, m.stamp, "call"},
              std::tuple{&q.noteOpen, &q.stampedNote, note, m.noteStamp, "note"}}) {
            if (!*open)
                continue;
            if (!Allowed(**open, value, stamp)) {
                out += QString("\n  %1 of %2 (%3): the %4 %5 under %6 %7 is none the rule allows")
                           .arg(q.datetime, q.trcvr, q.call, what, value)
                           .arg(stamp.clock)
                           .arg(stamp.station);
                continue;
            }
            *held = value;
            (what == QLatin1String("call") ? q.callStamp : q.noteStamp) = stamp;
        }
    }
    return out;
}

// Every station holds the same rows, every column of them (the run ends only so); each QSO of the
// model is there once, under its LAN id, with the columns the model says, or not at all when it
// was deleted. What differs, empty when nothing does.
QString RowsAsTheModelSays(World &w) {
    QString out;
    LanStation &s0 = w.At(0);
    QHash<QString, QList<QHash<QString, QString>>> held; // LAN id -> the rows of station 0 under it
    fw::RecordSet rs =
        s0.Db().SQLSelect("SELECT q.uid, l.* FROM logbook l LEFT JOIN lanqso q ON q.row = l.id");
    for (; !rs.AtEOF(); rs.MoveNext()) {
        QHash<QString, QString> row;
        for (int c = 1; c < rs.FieldCount(); ++c)
            row.insert(rs.ColumnName(c).toLower(), rs.Field(c).StringValue());
        held[rs.Field(0).StringValue()] << row;
    }
    const int kept =
        int(std::count_if(w.qsos.begin(), w.qsos.end(), [](const ModelQso &q) { return !q.deleted; }));
    if (held.size() != kept)
        out += QString("\n  %1 QSOs under %2 ids, the rule says %3")
                   .arg(s0.Db().SQLScalar("SELECT count(*) FROM logbook").IntegerValue())
                   .arg(held.size())
                   .arg(kept);
    for (const ModelQso &q : w.qsos) {
        const auto rows = held.value(q.uid);
        const QHash<QString, QString> want = ModelColumns(q);
        QStringList differ;
        for (const auto &row : rows)
            for (auto c = want.constBegin(); c != want.constEnd(); ++c)
                if (row.value(c.key()) != c.value())
                    differ << QString("%1 %2 (the rule: %3)").arg(c.key(), row.value(c.key()), c.value());
        if (q.deleted ? !rows.isEmpty() : rows.size() != 1 || !differ.isEmpty())
            out += QString("\n  %1 of %2 (%3): %4 rows %5, the rule says %6")
                       .arg(q.datetime, q.trcvr, q.call)
                       .arg(rows.size())
                       .arg(differ.join(", "), q.deleted ? "deleted" : q.stampedCall + "/" + q.stampedNote);
    }
    return out;
}

// Every station's LAN marks as the rule says: each QSO of the model under its LAN id, marked
// deleted when it was, else here with the stamps of the changes that stay; no other marks and
// nothing waiting. What differs, empty when nothing does.
QString MarksAsTheModelSays(World &w) {
    QString out;
    for (int i = 0; i < w.Count(); ++i) {
        LanStation &s = w.At(i);
        const auto all = LanMarks::All(s.Db());
        if (!all)
            return "\n  the marks of " + s.Cfg().name + " cannot be read";
        QHash<QString, LanMarks::State> by;
        for (const LanMarks::State &m : *all) {
            by.insert(m.uid, m);
            if (World::Forged(m.uid) && !m.deleted)
                out += QString("\n  %1 holds a stranger's deletion %2 as a QSO").arg(s.Cfg().name, m.uid);
            else if (!World::Forged(m.uid) && !w.byUid.count(m.uid))
                out += QString("\n  %1 holds a mark of %2, which no station made").arg(s.Cfg().name, m.uid);
        }
        for (const ModelQso &q : w.qsos) {
            const QString what =
                QString("\n  %1: %2 of %3 (%4, %5)").arg(s.Cfg().name, q.datetime, q.trcvr, q.call, q.uid);
            if (!by.contains(q.uid)) {
                if (!q.deleted || w.late < 0)
                    out += what + " has no mark";
                continue;
            }
            const LanMarks::State &m = by[q.uid];
            if (q.deleted) {
                // Through one partner, a change of a QSO deleted before the QSO came may wait where
                // the deletion never goes (no row differs): it changes no row.
                if (!m.deleted && !(w.late >= 0 && m.row < 0))
                    out += what + " is not marked deleted";
                continue;
            }
            if (m.deleted || m.row < 0)
                out += what + (m.deleted ? " is marked deleted" : " is not here");
#ifndef BEFORE
            if (q.callStamp && m.stamp != *q.callStamp)
                out += what + QString(" carries the stamp %1 %2 of its values, the rule says %3 %4")
                                  .arg(m.stamp.clock)
                                  .arg(m.stamp.station)
                                  .arg(q.callStamp->clock)
                                  .arg(q.callStamp->station);
            if (q.noteStamp && m.noteStamp != *q.noteStamp)
                out += what + QString(" carries the stamp %1 %2 of its note, the rule says %3 %4")
                                  .arg(m.noteStamp.clock)
                                  .arg(m.noteStamp.station)
                                  .arg(q.noteStamp->clock)
                                  .arg(q.noteStamp->station);
#endif
            if (!m.values.isEmpty() || m.hasNote)
                out += what + " has changes waiting";
        }
    }
    return out;
}

// The longest wait for a station's queues to drain (a question lost again and again at 30 % loss
// is asked again at most every 30 s).
constexpr qint64 kDrainMs = 300000;

constexpr qint64 kHour = 3600000;

// The run is over: every station holds the same rows (every column, marks included) within the
// healing time, each QSO as the rule says, the digest and score its rows give; nobody was told of a
// change dropped, nor that a log not put back (restored: the stations whose log was) is older.
QString Settled(World &w, const QSet<QString> &restored) {
    if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Drained() && w.SameLogs() && w.SameMarks(); },
                         400000, 50)) {
        QStringList columns; // every column of every row against station 0's
        for (int i = 1; i < w.Count(); ++i) {
            columns << lantest::ColumnDifferences(w.At(0).Db(), w.nodes[0].name, w.At(i).Db(),
                                                  w.nodes[size_t(i)].name);
            const QStringList first = w.Marks(w.At(0)), other = w.Marks(w.At(i));
            for (const QString &m : first)
                if (!other.contains(m))
                    columns << QString("mark only at %1, not at %2: %3")
                                   .arg(w.nodes[0].name, w.nodes[size_t(i)].name, m);
            for (const QString &m : other)
                if (!first.contains(m))
                    columns << QString("mark at %1, not at %2: %3")
                                   .arg(w.nodes[size_t(i)].name, w.nodes[0].name, m);
        }
        return QString(
                   "the logs did not become the same (registered %1, drained %2, rows alike %3, marks alike "
                   "%4):%5\n  %6%7")
            .arg(w.AllRegistered())
            .arg(w.Drained())
            .arg(w.SameLogs())
            .arg(w.SameMarks())
            .arg(w.Differences(), columns.join("\n  "), ResolveOpen(w) + MarksAsTheModelSays(w));
    }
    // Every column of every row alike (matched by key), and the rule, QSO by QSO.
    QString out;
    for (int i = 1; i < w.Count(); ++i)
        for (const QString &d :
             lantest::ColumnDifferences(w.At(0).Db(), w.nodes[0].name, w.At(i).Db(), w.nodes[size_t(i)].name))
            out += "\n  " + d;
    out += ResolveOpen(w);
    out += RowsAsTheModelSays(w);
    out += MarksAsTheModelSays(w);
    // The digest each log keeps is the one its rows give, alike everywhere.
    const auto firstDigest = lantest::KeptDigest(w.At(0).Db());
    for (int i = 0; i < w.Count(); ++i) {
        const auto kept = lantest::KeptDigest(w.At(i).Db()), whole = lantest::WholeDigest(w.At(i).Db());
        if (!kept || !whole || *kept != *whole || kept != firstDigest)
            out += QString("\n  the digest %1 keeps is not the one its rows give, or not %2's")
                       .arg(w.nodes[size_t(i)].name, w.nodes[0].name);
    }
    // The score each station shows is the one its log gives, alike everywhere.
    for (int i = 0; i < w.Count(); ++i) {
        tarvik::Scoring fresh;
        if (!fresh.Open(w.At(i).Db(), w.At(i).Score().Context())) {
            out += QString("\n  the log of %1 cannot be scored").arg(w.nodes[size_t(i)].name);
            continue;
        }
        const auto shown = w.At(i).Score().TotalPoints().score, given = fresh.TotalPoints().score;
        if (shown != given || shown != w.At(0).Score().TotalPoints().score)
            out += QString("\n  %1 shows the score %2, its log gives %3, %4 shows %5")
                       .arg(w.nodes[size_t(i)].name)
                       .arg(shown)
                       .arg(given)
                       .arg(w.nodes[0].name)
                       .arg(w.At(0).Score().TotalPoints().score);
        fresh.Close();
    }
    // No change was dropped from a queue.
    for (const Node &n : w.nodes)
        for (const QString &t : n.told + n.station->told)
            if (t.contains("dropped"))
                out += QString("\n  %1 was told: %2").arg(n.name, t);
    // Only a log put back from a copy is older than what it sent and acknowledged.
    static const QRegularExpression older("The log of the station '([^']*)' is older");
    for (const Node &n : w.nodes)
        for (const QString &t : n.told + n.station->told)
            if (const auto m = older.match(t); m.hasMatch() && !restored.contains(m.captured(1)))
                out += QString("\n  %1 was told that the log of %2 is older, but it was not put back")
                           .arg(n.name, m.captured(1));
    return out.isEmpty() ? out : "not as the rule says:" + out;
}

// One seed: what failed, empty when it ended as the rule says.
QString RunSeed(unsigned seed, int steps) {
    World w(seed);
    const int stations = 3 + int(seed % 2);
    // The odd seeds' strangers and far clocks draw from a stream of their own: the even seeds run
    // as they did before them.
    const bool far = seed % 2 == 1;
    std::mt19937 extra(seed * 2654435761u + 17u);
    const auto draw = [&extra](int n) { return int(extra() % unsigned(n)); };
    const bool hoursApart = far && draw(3) == 0;
    qint64 maxOffset = std::numeric_limits<qint64>::min(); // the furthest ahead a clock ran
    for (int i = 0; i < stations; ++i) {
        w.Add(QString("S%1").arg(i + 1));
        w.nodes.back().offset = qint64(w.Pick(11) - 5) * 60000; // minutes apart
        if (hoursApart)
            w.nodes.back().offset += qint64(draw(9) - 4) * kHour;
        maxOffset = std::max(maxOffset, w.nodes.back().offset);
    }
    const auto spread = [&] {
        qint64 lo = w.nodes[0].offset, hi = lo;
        for (const Node &n : w.nodes) {
            lo = std::min(lo, n.offset);
            hi = std::max(hi, n.offset);
        }
        return hi - lo;
    };
    int forged = 0;
    std::optional<std::pair<int, qint64>>
        farClock; // a station whose clock runs a day or more ahead, and its offset before
    int farUntil = -1;
    for (int a = 0; a < stations; ++a)
        for (int b = a + 1; b < stations; ++b)
            if (!w.Pair(a, b))
                return QString("S%1 and S%2 did not pair").arg(a + 1).arg(b + 1);
    w.net.rates.loss = 0.3 * w.Chance();
    w.net.rates.duplicate = 0.05;
    w.net.rates.reorder = 0.2;
    w.net.rates.maxExtraMs = 400;

    int second = 0, calls = 0;
    const auto newCall = [&] { return QString("K%1X%2").arg(seed % 10).arg(++calls); };
    // Some QSOs first, so that several stations hold the same ones to fight over.
    for (int i = 0; i < 4; ++i)
        w.Log(w.Pick(stations), newCall(), ++second);
    w.time.Advance(1500);

    std::optional<std::pair<int, QString>> copy; // station, file of an older copy of its log
    QSet<QString> restored;                      // the stations whose log was put back
    int copies = 0;
    for (int step = 0; step < steps; ++step) {
        if (far && draw(100) < 15) {
            // A stranger: a stamp up to or past the bounds, or a pairing answer with a clock far ahead.
            const int t = draw(stations), as = (t + 1 + draw(stations - 1)) % stations;
            static constexpr qint64 kAhead[] = {kHour,    11 * kHour, 13 * kHour, 23 * kHour,
                                                86395000, 25 * kHour, 48 * kHour};
            if (qEnvironmentVariableIsSet("LAN_TRACE"))
                qInfo("step %d: a stranger at S%d in S%d's name", step, t + 1, as + 1);
            switch (draw(4)) {
            case 0:
            case 1:
                w.ForgedDeletion(t, as, ++forged,
                                 draw(8) == 0 ? (draw(2) ? LanMarks::kMaxClock + 1 : -5)
                                              : w.Wall(t) + kAhead[draw(std::size(kAhead))]);
                break;
            default:
                w.ForgedAnswer(t, as, w.Wall(t) + (draw(2) ? 23 * kHour : 25 * kHour), draw(2) == 0);
                break;
            }
        }
        if (far && !farClock && draw(100) < 3) {
            // A station's clock runs a day or more ahead for a few steps (then it is set right).
            const int f = draw(stations);
            farClock = {f, w.nodes[size_t(f)].offset};
            w.nodes[size_t(f)].offset += qint64(13 + draw(18)) * kHour;
            maxOffset = std::max(maxOffset, w.nodes[size_t(f)].offset);
            farUntil = step + 2 + draw(5);
        } else if (farClock && step >= farUntil) {
            w.nodes[size_t(farClock->first)].offset = farClock->second;
            farClock.reset();
        }
        const int s = w.Pick(stations);
        const int what = w.Pick(100);
        if (qEnvironmentVariableIsSet("LAN_TRACE"))
            qInfo("step %d: S%d op %d at %lld", step, s + 1, what, (long long)w.time.Now());
        if (what < 22) {
            w.Log(s, newCall(), ++second);
        } else if (what < 40) {
            // Several stations edit one of the first QSOs at once, each as it holds it now.
            const int n = 2 + w.Pick(stations - 1);
            for (int k = 0; k < n; ++k) {
                const int t = (s + k) % stations;
                const auto [id, q] = w.AnyRow(w.At(t), true);
                if (q)
                    w.Edit(t, id, q, newCall());
            }
        } else if (what < 50) {
            // A chain of edits at one station.
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q)
                for (int k = 0, n = 2 + w.Pick(3); k < n; ++k)
                    if (const std::int64_t row = World::RowOf(w.At(s), *q); row >= 0)
                        w.Edit(s, row, q, newCall());
        } else if (what < 57) {
            // A deletion against an edit at another station.
            const auto [id, q] = w.AnyRow(w.At(s), true);
            if (q) {
                w.Delete(s, id, q);
                const int t = (s + 1) % stations;
                const auto [id2, q2] = w.AnyRow(w.At(t), true);
                if (q2)
                    w.Edit(t, id2, q2, newCall());
            }
        } else if (what < 64) {
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q)
                w.Note(s, id, q, QString("note %1").arg(step));
        } else if (what < 69) {
            // Logged again after its deletion, at the station that logged it.
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q && q->trcvr == w.At(s).Cfg().name && !q->deleted) {
                const int at = q->second;
                const QString call = q->call;
                w.Delete(s, id, q);
                w.Log(s, call, at);
            }
        } else if (what < 73) {
            // One key at two stations in the same second.
            const int t = (s + 1 + w.Pick(stations - 1)) % stations;
            const QString call = newCall();
            ++second;
            w.Log(s, call, second);
            w.Log(t, call, second);
        } else if (what < 78) {
            w.Split(s, (s + 1 + w.Pick(stations - 1)) % stations, w.Pick(2) == 0);
        } else if (what < 83) {
            w.Kill(s);
            w.time.Advance(500 + w.Pick(3000));
            w.Start(s);
        } else if (what < 88) {
            // A new pairing: the station drops its queue of a partner (once it is empty) and pairs again.
            const int t = (s + 1 + w.Pick(stations - 1)) % stations;
            w.Heal();
            if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Delivered(s); }, kDrainMs))
                return QString("the queues did not drain before a new pairing (registered %1, queued %2):%3")
                    .arg(w.AllRegistered())
                    .arg(w.At(s).Queued())
                    .arg(w.Differences());
            if (w.Waiting(s) > 0)
                continue; // what waits for a partner is not given up
            QString table;
            for (const PartnerInfo &p : w.At(s).Link().Partners())
                if (p.ip == w.nodes[size_t(t)].ip)
                    table = p.table;
            if (!table.isEmpty() && w.At(s).Link().DropSyncTable(table) && !w.Pair(s, t))
                return QString("S%1 and S%2 did not pair again").arg(s + 1).arg(t + 1);
        } else if (what < 93 && restored.size() < 2) {
            if (!copy) {
                // Another station's clock may run hours ahead meanwhile (its stamps push the
                // others' clocks past theirs), as long as the clocks stay less than 12 hours apart.
                if (w.Pick(2) == 0) {
                    Node &n = w.nodes[size_t((s + 1 + w.Pick(stations - 1)) % stations)];
                    const qint64 jump = qint64(1 + w.Pick(3)) * 3600000;
                    n.offset += jump;
                    if (far && spread() > 11 * kHour)
                        n.offset -= jump;
                    maxOffset = std::max(maxOffset, n.offset);
                }
                // An older copy of the log, taken once everything it sent has arrived.
                const QString file = w.dir.filePath(QString("copy%1-%2.rsd").arg(s).arg(++copies));
                w.Heal();
                if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Delivered(s); }, kDrainMs))
                    return "the queues did not drain before a copy:" + w.Differences();
                if (w.Waiting(s) > 0)
                    continue; // no copy while a partner refuses some of it
                if (!w.At(s).Db().SQLExecute("VACUUM INTO ?1", {file}))
                    return "no copy: " + w.At(s).Db().ErrorMessage();
                copy = {s, file};
                if (qEnvironmentVariableIsSet("LAN_TRACE"))
                    qInfo("copy of S%d at step %d, changes %lld", s + 1, step,
                          (long long)LanMarks::Changes(w.At(s).Db()).value_or(-1));
            } else {
                // The log is put back from the copy; what the station sent since has arrived, or
                // it goes on logging cut off from one partner, and what it sent then has reached
                // only the others when it stops (its entries for that partner go with its file).
                const int c = copy->first;
                w.Heal();
                if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Delivered(c); }, kDrainMs))
                    return "the queues did not drain before the log was put back:" + w.Differences();
                if (w.Waiting(c) > 0)
                    continue; // put back later
                if (w.PickMore(2) == 0) {
                    const int away = (c + 1 + w.PickMore(stations - 1)) % stations;
                    w.Split(c, away, true);
                    for (int k = 0, n = 1 + w.PickMore(4); k < n; ++k) {
                        const int kind = w.PickMore(4);
                        const auto [id, q] = w.AnyRow(w.At(c), kind == 1, true);
                        if (kind == 0 || !q)
                            w.Log(c, newCall(), ++second);
                        else if (kind == 1)
                            w.Edit(c, id, q, newCall());
                        else if (kind == 2)
                            w.Note(c, id, q, QString("note %1.%2").arg(step).arg(k));
                        else
                            w.Delete(c, id, q);
                        w.time.Advance(w.PickMore(300));
                    }
                    const auto inReach = [&] {
                        for (const PartnerInfo &p : w.At(c).Link().Partners())
                            if (p.ip != w.nodes[size_t(away)].ip &&
                                SyncQueries::PendingCount(w.At(c).Db(), p.table) != p.refused)
                                return false;
                        return true;
                    };
                    if (!w.time.RunUntil(inReach, kDrainMs))
                        return "the queues in reach did not drain before the log was put back:" +
                               w.Differences();
                    if (w.Waiting(c) > 0)
                        continue; // put back later
                    if (qEnvironmentVariableIsSet("LAN_TRACE"))
                        qInfo("S%d out of reach of S%d, %d entries queued for it", away + 1, c + 1,
                              w.At(c).Queued());
                }
                w.Kill(c);
                for (const char *suffix : {"", "-wal", "-shm"})
                    QFile::remove(w.nodes[size_t(c)].path + suffix);
                QFile::copy(copy->second, w.nodes[size_t(c)].path);
                w.time.Advance(1000);
                w.Start(c);
                restored.insert(w.nodes[size_t(c)].name);
                copy.reset();
                if (qEnvironmentVariableIsSet("LAN_TRACE"))
                    qInfo("S%d put back at step %d", c + 1, step);
            }
        } else if (what < 97) {
            // The station's clock steps back some minutes.
            w.nodes[size_t(s)].offset -= qint64(1 + w.Pick(5)) * 60000;
        }
        w.time.Advance(w.Pick(400));
    }

    w.Heal();
    w.net.rates.loss = 0.1;
    if (far) // the clocks set alike, as far ahead as one ran: every stamp given is taken everywhere
        for (Node &n : w.nodes)
            n.offset = maxOffset;
    return Settled(w, restored);
}

// One seed of a team whose fourth station pairs through one partner only: S1-S3 paired with each
// other, and S4, once all have logged a while, with S1 alone; all four go on logging, editing,
// noting and deleting, on a network that loses, doubles and reorders, without a key. The run ends as
// the rule says without a restart: what S2 and S3 make reaches S4 through S1's log, and S4's reaches
// them.
QString RunThroughOnePartner(unsigned seed, int steps) {
    World w(seed);
    for (int i = 0; i < 3; ++i) {
        w.Add(QString("S%1").arg(i + 1));
        w.nodes.back().offset = qint64(w.Pick(11) - 5) * 60000;
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            w.paired.insert({a, b});
            if (!w.Pair(a, b))
                return QString("S%1 and S%2 did not pair").arg(a + 1).arg(b + 1);
        }
    w.net.rates.loss = seed % 3 == 0 ? 0 : 0.3 * w.Chance();
    w.net.rates.duplicate = 0.05;
    w.net.rates.reorder = 0.2;
    w.net.rates.maxExtraMs = 400;
    int second = 0, calls = 0;
    const auto newCall = [&] { return QString("K%1Y%2").arg(seed % 10).arg(++calls); };
    const int joinAt = steps / 4 + w.Pick(std::max(1, steps / 4));
    for (int step = 0; step < steps; ++step) {
        if (step == joinAt) {
            w.late = 3;
            w.Add("S4");
            w.nodes.back().offset = qint64(w.Pick(11) - 5) * 60000;
            w.paired.insert({0, 3});
            if (!w.Pair(3, 0))
                return "S4 and S1 did not pair";
        }
        const int stations = w.Count();
        // Each station logs now and then between the changes (a contest's rate).
        for (int i = 0; i < stations; ++i)
            if (w.Pick(3) == 0)
                w.Log(i, newCall(), ++second);
        const int s = w.Pick(stations);
        const int what = w.Pick(100);
        if (what < 40) {
            w.Log(s, newCall(), ++second);
        } else if (what < 60) {
            // Several stations edit one of the first QSOs at once, each as it holds it now.
            for (int k = 0, n = 2 + w.Pick(stations - 1); k < n; ++k) {
                const int t = (s + k) % stations;
                const auto [id, q] = w.AnyRow(w.At(t), true);
                if (q)
                    w.Edit(t, id, q, newCall());
            }
        } else if (what < 72) {
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q)
                w.Edit(s, id, q, newCall());
        } else if (what < 76) {
            // An edit that changes nothing the LAN sends (the call the station holds now).
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q) {
                fw::DatabaseRecord r;
                r.Column("callsign", w.At(s)
                                         .Db()
                                         .SQLScalar("SELECT callsign FROM logbook WHERE id = ?1",
                                                    {static_cast<long long>(id)})
                                         .StringValue());
                w.At(s).EditQso(id, r);
            }
        } else if (what < 86) {
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q)
                w.Note(s, id, q, QString("note %1").arg(step));
        } else {
            const auto [id, q] = w.AnyRow(w.At(s));
            if (q)
                w.Delete(s, id, q);
        }
        w.time.Advance(200 + w.Pick(2000));
    }
    w.net.rates.loss = std::min(w.net.rates.loss, 0.1);
    return Settled(w, {});
}

// The seeds of a run as the environment says (LAN_SEED, LAN_SEEDS scaled by `share` of the seeds of
// the main run, LAN_FIRST, LAN_PART), each run; the failed ones told.
void RunSeeds(int defaultCount, double share, QString (*run)(unsigned seed, int steps)) {
    QHashSeed::setDeterministicGlobalSeed(); // a seed runs alike every time
    const int one = qEnvironmentVariableIntValue("LAN_SEED");
    const int count = one ? 1
                      : qEnvironmentVariableIsSet("LAN_SEEDS")
                          ? std::max(1, int(qEnvironmentVariableIntValue("LAN_SEEDS") * share))
                          : defaultCount;
    const int steps = qEnvironmentVariableIsSet("LAN_STEPS") ? qEnvironmentVariableIntValue("LAN_STEPS") : 24;
    const int first = qEnvironmentVariableIsSet("LAN_FIRST") ? qEnvironmentVariableIntValue("LAN_FIRST") : 1;
    // LAN_PART=k/n runs the k-th of n equal shares of those seeds (ctest runs the shares side by side).
    int from = 0, to = count;
    if (const QStringList part = qEnvironmentVariable("LAN_PART").split(QLatin1Char('/'));
        !one && part.size() == 2) {
        const int k = part[0].toInt(), n = part[1].toInt();
        ASSERT_TRUE(n > 0 && k >= 1 && k <= n) << "LAN_PART " << qPrintable(qEnvironmentVariable("LAN_PART"));
        from = count * (k - 1) / n;
        to = count * k / n;
    }
    int failed = 0;
    for (int i = from; i < to; ++i) {
        const unsigned seed = one ? unsigned(one) : unsigned(first + i);
        const QString problem = run(seed, steps);
        if (!problem.isEmpty()) {
            ++failed;
            ADD_FAILURE()
                << "seed " << seed << ": "
                << problem.left(qEnvironmentVariableIsSet("LAN_SEED") ? 100000 : 4000).toStdString();
        }
    }
    EXPECT_EQ(failed, 0) << failed << " of " << to - from << " seeds failed";
}

// The shapes teams pair in: the pairs of station indexes of a chain, a star (station 0 in its
// middle), a ring or a full mesh of n.
enum class Shape { Chain, Star, Ring, Mesh };
const char *ShapeName(Shape s) {
    switch (s) {
    case Shape::Chain:
        return "chain";
    case Shape::Star:
        return "star";
    case Shape::Ring:
        return "ring";
    case Shape::Mesh:
        return "mesh";
    }
    return "?";
}
std::set<std::pair<int, int>> PairsOf(Shape shape, int n) {
    std::set<std::pair<int, int>> pairs;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            if (shape == Shape::Mesh || (shape == Shape::Star && a == 0) ||
                (shape != Shape::Star && b == a + 1) || (shape == Shape::Ring && a == 0 && b == n - 1))
                pairs.insert({a, b});
    return pairs;
}
// The most entries a QSO costs in the shape, lossless: one for each other station (a ring two more:
// the far station gets it from both sides, and passes it on to one of them).
double EntriesPerQsoAtMost(Shape shape, int n) {
    return shape == Shape::Ring ? n + 1 : n - 1;
}

// The ids of the entries every station queued to its partners so far.
qint64 EntriesQueued(World &w) {
    qint64 n = 0;
    for (int i = 0; i < w.Count(); ++i)
        for (const QString &table : SyncQueries::SyncTables(w.At(i).Db()).value_or(QStringList()))
            n += w.At(i)
                     .Db()
                     .SQLScalar("SELECT coalesce(max(seq), 0) FROM sqlite_sequence WHERE name = ?1", {table})
                     .IntegerValue();
    return n;
}

// The LAN ids of the QSOs a station holds, sorted.
QStringList UidsHeld(LanStation &s) {
    QStringList out;
    fw::RecordSet rs = s.Db().SQLSelect("SELECT uid FROM lanqso WHERE row >= 0 ORDER BY uid");
    for (; !rs.AtEOF(); rs.MoveNext())
        out << rs.Field(0).StringValue();
    return out;
}

// One seed of a team of 4 to 6 stations in a shape drawn at random (a chain, a star, a ring, a full
// mesh), on a network that loses, doubles and reorders: the stations log QSOs at a contest's rate
// and a station is killed and started again now and then. Every log ends alike, and the entries the
// team queued per QSO stay within what the shape needs, one more where a loss made the digests mend.
QString RunShapes(unsigned seed, int steps) {
    World w(seed);
    const int stations = 4 + int(seed % 3);
    const Shape shape = Shape(seed / 3 % 4);
    const auto pairs = PairsOf(shape, stations);
    for (int i = 0; i < stations; ++i)
        w.Add(QString("S%1").arg(i + 1));
    w.paired = pairs;
    for (const auto &[a, b] : pairs)
        if (!w.Pair(a, b))
            return QString("%1: S%2 and S%3 did not pair").arg(ShapeName(shape)).arg(a + 1).arg(b + 1);
    if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Drained(); }, 120000))
        return QString("%1: the pairings did not settle").arg(ShapeName(shape));
    w.time.Advance(10000);
    const double loss = seed % 4 == 0 ? 0 : 0.2 * w.Chance();
    w.net.rates.loss = loss;
    w.net.rates.duplicate = loss > 0 ? 0.05 : 0;
    w.net.rates.reorder = loss > 0 ? 0.2 : 0;
    w.net.rates.maxExtraMs = 400;
    const qint64 before = EntriesQueued(w);
    int qsos = 0;
    for (int step = 0; step < 2 * steps; ++step) {
        const int s = w.Pick(stations);
        if (w.Pick(20) == 0 && step < steps) {
            w.Kill(s);
            w.time.Advance(500 + w.Pick(3000));
            w.Start(s);
        } else if (w.Log(s, QString("K%1S%2").arg(seed % 10).arg(step), step + 1) > 0) {
            ++qsos;
        }
        w.time.Advance(1000 + w.Pick(4000));
    }
    w.net.rates.loss = std::min(loss, 0.1);
    if (!w.time.RunUntil([&] { return w.AllRegistered() && w.Drained() && w.SameLogs(); }, 400000))
        return QString("%1 of %2 at %3 %% loss: the logs did not become the same:%4")
            .arg(ShapeName(shape))
            .arg(stations)
            .arg(int(loss * 100))
            .arg(w.Differences());
    const double perQso = double(EntriesQueued(w) - before) / std::max(1, qsos);
    const double most = EntriesPerQsoAtMost(shape, stations) + (loss > 0 ? 1 : 0);
    if (perQso > most)
        return QString("%1 of %2 at %3 %% loss: %4 entries per QSO, %5 at most")
            .arg(ShapeName(shape))
            .arg(stations)
            .arg(int(loss * 100))
            .arg(perQso, 0, 'f', 2)
            .arg(most);
    return {};
}

// The notices of one station, by what each counts (its kind and the partner, sender or reason it
// names): how often each was told.
std::map<QString, int> NoticesByKey(const QStringList &told) {
    static const QRegularExpression there("^The station '([^']*)' does not take .* (now|cannot apply)");
    static const QRegularExpression applied("from the station '([^']*)' cannot be applied: ([^.]*)\\.");
    static const QRegularExpression now("^The station '([^']*)' at (\\S+) (sent|passed on) .* ahead of this");
    static const QRegularExpression clash("^Your station name '([^']*)' is already used");
    std::map<QString, int> out;
    for (const QString &t : told) {
        QRegularExpressionMatch m;
        if ((m = there.match(t)).hasMatch())
            ++out["there " + m.captured(1) + " " + m.captured(2)];
        else if ((m = applied.match(t)).hasMatch())
            ++out["applied " + m.captured(1) + " " + m.captured(2)];
        else if ((m = now.match(t)).hasMatch())
            ++out["now " + m.captured(2)];
        else if ((m = clash.match(t)).hasMatch())
            ++out["clash"];
        else
            ++out["other: " + t.left(80)];
    }
    return out;
}

// One seed of a team of 3 or 4 stations in a shape drawn at random: another program writes values
// the partners refuse into 10 to 30 rows of one station's log (a band no log holds, a call without a
// digit, a time no clock shows), another station's LAN clock runs 25 hours behind for a while, and
// in a third of the seeds two stations bear the name "Main". Each operator is told one notice per
// partner (or sender) and cause, again only grown after a quiet time: each kind of notice of a
// station is told at most once per quiet time of the run; nobody hears of a QSO of its own its log
// lacked, a log put back or a change dropped, and a name clash is told once per station and address.
// Every QSO ends at every station (the refused values stay where they were written).
QString RunNotices(unsigned seed, int steps) {
    World w(seed);
    const int stations = 3 + int(seed % 2);
    const Shape shape = Shape(seed / 2 % 4);
    const bool clash = seed % 3 == 0;
    for (int i = 0; i < stations; ++i)
        w.Add(clash && (i == 0 || i == stations - 1) ? QString("Main") : QString("S%1").arg(i + 1),
              QString("s%1").arg(i + 1));
    const auto pairs = PairsOf(shape, stations);
    w.paired = pairs;
    for (const auto &[a, b] : pairs)
        if (!w.Pair(a, b))
            return QString("%1: S%2 and S%3 did not pair").arg(ShapeName(shape)).arg(a + 1).arg(b + 1);
    const double loss = 0.2 * w.Chance();
    w.net.rates.loss = loss;
    w.net.rates.duplicate = 0.05;
    w.net.rates.reorder = 0.2;
    w.net.rates.maxExtraMs = 400;
    const qint64 start = w.time.Now();
    int second = 0;
    for (int i = 0; i < 4 * stations; ++i)
        w.Log(i % stations, QString("K%1N%2").arg(seed % 10).arg(i), ++second);
    const int writer = w.Pick(stations), far = (writer + 1 + w.Pick(stations - 1)) % stations;
    const int farFrom = w.Pick(steps), farUntil = farFrom + 2 + w.Pick(steps);
    for (int step = 0; step < steps; ++step) {
        if (step == farFrom)
            w.nodes[size_t(far)].offset = -25 * kHour;
        if (step == farUntil)
            w.nodes[size_t(far)].offset = 0;
        if (step == steps / 3) {
            // Another program on the writer's log (a connection of its own).
            fw::Database other(w.nodes[size_t(writer)].path);
            if (!other.Connect())
                return "the other program cannot open the log";
            const int rows = 10 + w.Pick(21);
            const char *const sets[] = {"band = '7m'",
                                        "callsign = 'KAAA' || substr('ABCDEFGHIJ', id % 10 + 1, 1)",
                                        "datetime = '2024-03-16 25:61:00'"};
            for (int r = 0; r < rows; ++r)
                if (!other.SQLExecute(
                        QString("UPDATE logbook SET %1 WHERE id = (SELECT id FROM logbook ORDER BY "
                                "id LIMIT 1 OFFSET %2)")
                            .arg(sets[w.Pick(3)])
                            .arg(r)))
                    return "the other program's write failed: " + other.ErrorMessage();
            other.Close();
        }
        w.Log(w.Pick(stations), QString("K%1M%2").arg(seed % 10).arg(step), ++second);
        w.time.Advance(2000 + w.Pick(20000));
    }
    w.nodes[size_t(far)].offset = 0;
    w.Heal();
    w.net.rates.loss = std::min(loss, 0.1);
    const auto delivered = [&] {
        if (!w.AllRegistered())
            return false;
        for (int i = 0; i < w.Count(); ++i)
            if (!w.Delivered(i) || UidsHeld(w.At(i)) != UidsHeld(w.At(0)))
                return false;
        return true;
    };
    if (!w.time.RunUntil(delivered, 400000))
        return QString("%1 of %2: not every QSO reached every station:%3")
            .arg(ShapeName(shape))
            .arg(stations)
            .arg(w.Differences());
    w.time.Advance(60000);
    const qint64 quiet = LanLink::Settings().noticeQuietMs;
    const int tellings = 1 + int((w.time.Now() - start) / quiet) + 1;
    if (qEnvironmentVariableIsSet("LAN_TRACE"))
        for (const Node &n : w.nodes)
            for (const auto &[key, count] : NoticesByKey(n.told + n.station->told))
                qInfo("%s told %s: %d (of %d tellings)", qPrintable(n.name), qPrintable(key), count,
                      tellings);
    QString out;
    for (const Node &n : w.nodes) {
        const QStringList told = n.told + n.station->told;
        for (const auto &[key, count] : NoticesByKey(told)) {
            if (key.startsWith("other: ")) {
                if (key.contains("lacked") || key.contains("put back") || key.contains("older") ||
                    key.contains("dropped"))
                    out += QString("\n  %1 was told %2").arg(n.name, key.mid(7));
                continue;
            }
            const int most = key == "clash" ? stations - 1 : tellings;
            if (count > most)
                out +=
                    QString("\n  %1 was told %2 %3 times, %4 at most").arg(n.name, key).arg(count).arg(most);
        }
        if (!clash && !told.filter("is already used in the network").isEmpty())
            out += QString("\n  %1 was told of a name clash there is none").arg(n.name);
    }
    return out.isEmpty()
               ? out
               : QString("%1 of %2%3:").arg(ShapeName(shape)).arg(stations).arg(clash ? ", a clash" : "") +
                     out + w.Differences();
}

TEST(RandomConvergence, ATeamOfAnyShapeQueuesAnEntryPerStationForAQso) {
    RunSeeds(24, 0.024, RunShapes);
}

TEST(RandomConvergence, EachOperatorIsToldOncePerPartnerAndCause) {
    RunSeeds(24, 0.024, RunNotices);
}

TEST(RandomConvergence, EveryStationEndsWithTheLogTheRuleGives) {
    RunSeeds(1000, 1.0, RunSeed);
}

TEST(RandomConvergence, AStationPairedThroughOnePartnerEndsWithTheTeamsLog) {
    RunSeeds(48, 0.05, RunThroughOnePartner);
}

} // namespace randomlan
