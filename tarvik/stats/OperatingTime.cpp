#include "tarvik/stats/OperatingTime.h"

#include "framework/core/Format.h"
#include "framework/core/Thread.h"

#include <algorithm>

namespace tarvik::stats {

namespace {

// The rate of `qsos` QSOs from the first to the last of a window (constant = qsos * 3600).
QString RateOf(const QStringList &times, int first, int last, double constant) {
    if (last >= times.size())
        return QString();
    const QDateTime newest = ParseSqlDateTime(times.at(first));
    const QDateTime oldest = ParseSqlDateTime(times.at(last));
    if (!newest.isValid() || !oldest.isValid())
        return QString();
    const qint64 span = oldest.secsTo(newest);
    return span > 0 ? OneDecimal(constant / double(span)) : QString();
}

} // namespace

QDateTime LogTime(const QDateTime &localNow, int utcOffsetMinutes, int serverOffsetSeconds) {
    // The clock's reading as it stands, moved by the offsets (no time-zone rules apply).
    const QDateTime wall(localNow.date(), localNow.time(), Qt::UTC);
    return wall.addSecs(qint64(serverOffsetSeconds) - qint64(utcOffsetMinutes) * 60);
}

QString SqlDateTime(const QDateTime &t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime ParseSqlDateTime(const QString &text) {
    // The usual text is read by position: the general parser takes the local time zone's
    // rules (and the time-zone file) for every time, which a whole log cannot afford.
    const QStringView v = QStringView(text).trimmed();
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    const bool usual = v.size() == 19 && std::equal(v.begin(), v.end(), kShape, [](QChar c, char s) {
                           return s == 'd' ? (c >= u'0' && c <= u'9') : c == QLatin1Char(s);
                       });
    if (usual) {
        const auto n = [&v](int from, int length) { return v.mid(from, length).toInt(); };
        const QDate date(n(0, 4), n(5, 2), n(8, 2));
        const QTime time(n(11, 2), n(14, 2), n(17, 2));
        return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    }
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        return QDateTime();
    t.setTimeSpec(Qt::UTC);
    return t;
}

std::optional<int> ServerClockOffset(const QString &databaseLocal, const QDateTime &localNow,
                                     bool sameClock) {
    const QDateTime db = ParseSqlDateTime(databaseLocal);
    if (!db.isValid())
        return std::nullopt;
    if (sameClock)
        return 0;
    const QDateTime local(localNow.date(), localNow.time(), Qt::UTC);
    return int(local.secsTo(db));
}

QString CwIdText(double elapsedSeconds) {
    return elapsedSeconds > 600 ? QStringLiteral(">10m") : fw::Format(elapsedSeconds, QStringLiteral("0"));
}

QString OneDecimal(double value) {
    return fw::Format(value, QStringLiteral("-#.0"));
}

Rates RatesOf(const QStringList &times, int startRow) {
    const int start = std::max(0, startRow);
    return {RateOf(times, start, start + 9, 36000.0), RateOf(times, start, start + 99, 360000.0)};
}

namespace {

constexpr qint64 kOnGapSeconds = 576; // 0.16 hour: a longer gap between two QSOs is off-time

void AddGap(OnOffSums &sums, qint64 seconds, int sign) {
    (seconds > kOnGapSeconds ? sums.offSeconds : sums.onSeconds) += sign * seconds;
    sums.on = double(sums.onSeconds) / 3600.0;
    sums.off = double(sums.offSeconds) / 3600.0;
}

std::optional<qint64> SecondsOf(const QString &datetime) {
    const QDateTime t = ParseSqlDateTime(datetime);
    return t.isValid() ? std::optional<qint64>(t.toSecsSinceEpoch()) : std::nullopt;
}

} // namespace

void AddQsos(OnOffSums &sums, const std::vector<DBModul::TimedQso> &qsos) {
    const auto had = sums.lastTime.isEmpty() ? std::nullopt : SecondsOf(sums.lastTime);
    bool counted = had.has_value();
    qint64 last = had.value_or(0);
    for (const DBModul::TimedQso &q : qsos) {
        const auto t = SecondsOf(q.datetime);
        if (!t)
            continue; // a time that cannot be read adds no gap
        if (counted)
            AddGap(sums, *t - last, 1);
        counted = true;
        last = *t;
        sums.lastTime = q.datetime;
        sums.lastId = q.id;
    }
}

void OnOffTimes::Reset(const std::vector<DBModul::TimedQso> &qsos) {
    sums_ = {};
    times_.clear();
    std::vector<std::pair<qint64, size_t>>
        timed; // a text the query sorts apart from its time goes by its time
    timed.reserve(qsos.size());
    for (size_t i = 0; i < qsos.size(); ++i)
        if (const auto t = SecondsOf(qsos[i].datetime))
            timed.push_back({*t, i});
    std::stable_sort(timed.begin(), timed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    times_.reserve(timed.size());
    for (const auto &[t, i] : timed) {
        if (!times_.empty())
            AddGap(sums_, t - times_.back(), 1);
        times_.push_back(t);
        sums_.lastId = qsos[i].id;
        sums_.lastTime = qsos[i].datetime;
    }
}

void OnOffTimes::Add(std::int64_t id, const QString &datetime) {
    const auto t = SecondsOf(datetime);
    if (!t)
        return;
    // After the QSOs of the same time, as the whole count takes them (by time, then by id).
    const auto at = std::upper_bound(times_.begin(), times_.end(), *t);
    const bool before = at != times_.begin(), after = at != times_.end();
    if (before && after)
        AddGap(sums_, *at - *(at - 1), -1); // the gap it splits
    if (before)
        AddGap(sums_, *t - *(at - 1), 1);
    if (after)
        AddGap(sums_, *at - *t, 1);
    else {
        sums_.lastId = id;
        sums_.lastTime = datetime;
    }
    times_.insert(at, *t);
}

struct OperatingTimes::Outcome {
    bool station = false, op = false; // counted
    OnOffTimes stationTimes, opTimes;
    std::vector<std::int64_t> stationIds, opIds; // the QSOs counted, ascending
};

OperatingTimes::OperatingTimes() {
    job_.Waiting = [this](bool on) {
        if (Waiting)
            Waiting(on);
    };
}
OperatingTimes::~OperatingTimes() = default;

void OperatingTimes::Recount(bool station, bool op) {
    if (job_.Busy()) {
        job_.Cancel();
        pending_.station = pending_.station || running_.station;
        pending_.op = pending_.op || running_.op;
        running_ = {};
        held_.clear(); // stored before the count that replaces it starts: it reads them
    }
    pending_.station = pending_.station || station;
    pending_.op = pending_.op || op;
    Schedule();
}

void OperatingTimes::QsoLogged(std::int64_t id, const QString &datetime, const QString &op) {
    Held h{id, datetime, {}};
    const bool ofOp = op == (Operator ? Operator() : QString());
    // A count that has not started yet reads the QSO (it is stored): nothing to add. One under
    // way may or may not have read it: it waits for the count.
    if (!pending_.station) {
        if (running_.station)
            h.of.station = true;
        else
            station_.Add(id, datetime);
    }
    if (ofOp && !pending_.op) {
        if (running_.op)
            h.of.op = true;
        else
            op_.Add(id, datetime);
    }
    if (h.of.station || h.of.op)
        held_.push_back(std::move(h));
    if (Changed)
        Changed();
}

void OperatingTimes::Cancel() {
    job_.Cancel();
    pending_ = {};
    running_ = {};
    held_.clear();
}

bool OperatingTimes::Counting() const {
    return scheduled_ || job_.Busy();
}

void OperatingTimes::Schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    std::weak_ptr<char> alive = alive_;
    fw::Thread::PostToMain([this, alive] {
        if (alive.lock())
            Start();
    });
}

void OperatingTimes::Start() {
    scheduled_ = false;
    const QString path = LogPath ? LogPath() : QString();
    if ((!pending_.station && !pending_.op) || path.isEmpty()) {
        pending_ = {};
        return;
    }
    running_ = pending_;
    pending_ = {};
    const Want want = running_;
    const QString op = Operator ? Operator() : QString();
    job_.Start<Outcome>(
        path,
        [want, op](fw::Database &db, const Cancelled &cancelled) {
            Outcome o;
            const auto idsOf = [](const std::vector<DBModul::TimedQso> &qsos) {
                std::vector<std::int64_t> ids;
                ids.reserve(qsos.size());
                for (const DBModul::TimedQso &q : qsos)
                    ids.push_back(q.id);
                std::sort(ids.begin(), ids.end());
                return ids;
            };
            if (want.station)
                if (const auto qsos = DBModul::QsosInTimeOrder(db, std::nullopt, cancelled, nullptr)) {
                    o.stationTimes.Reset(*qsos);
                    o.stationIds = idsOf(*qsos);
                    o.station = true;
                }
            if (want.op)
                if (const auto qsos = DBModul::QsosInTimeOrder(db, op, cancelled, nullptr)) {
                    o.opTimes.Reset(*qsos);
                    o.opIds = idsOf(*qsos);
                    o.op = true;
                }
            return o;
        },
        [this](Outcome o) { Deliver(std::move(o)); });
}

void OperatingTimes::Deliver(Outcome o) {
    running_ = {};
    if (o.station)
        station_ = std::move(o.stationTimes);
    if (o.op)
        op_ = std::move(o.opTimes);
    // The QSOs logged meanwhile that the count did not read (a count that failed left the
    // times as they were: they follow them).
    const auto read = [](const std::vector<std::int64_t> &ids, std::int64_t id) {
        return std::binary_search(ids.begin(), ids.end(), id);
    };
    for (const Held &h : held_) {
        if (h.of.station && !(o.station && read(o.stationIds, h.id)))
            station_.Add(h.id, h.datetime);
        if (h.of.op && !(o.op && read(o.opIds, h.id)))
            op_.Add(h.id, h.datetime);
    }
    held_.clear();
    if (Changed)
        Changed();
}

} // namespace tarvik::stats
