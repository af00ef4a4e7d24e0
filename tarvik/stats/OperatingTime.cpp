#include "tarvik/stats/OperatingTime.h"

#include "framework/core/Format.h"
#include "framework/core/Thread.h"

#include <algorithm>

namespace tarvik::stats {

namespace {

constexpr double kOnGapHours = 0.16; // a longer gap between two QSOs is off-time

double HoursOf(const QDateTime &t) {
    return double(t.toSecsSinceEpoch()) / 3600.0;
}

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

void AddQsos(OnOffSums &sums, const std::vector<DBModul::TimedQso> &qsos) {
    double last = sums.lastTime.isEmpty() ? 0 : HoursOf(ParseSqlDateTime(sums.lastTime));
    for (const DBModul::TimedQso &q : qsos) {
        const QDateTime t = ParseSqlDateTime(q.datetime);
        if (!t.isValid())
            continue; // a time that cannot be read adds no gap
        const double hours = HoursOf(t);
        if (!sums.lastTime.isEmpty()) {
            const double gap = hours - last;
            (gap > kOnGapHours ? sums.off : sums.on) += gap;
        }
        last = hours;
        sums.lastTime = q.datetime;
        sums.lastId = q.id;
    }
}

struct OperatingTimes::Outcome {
    bool station = false, op = false; // counted
    OnOffSums stationSums, opSums;
};

OperatingTimes::OperatingTimes() = default;
OperatingTimes::~OperatingTimes() = default;

void OperatingTimes::Recount(bool station, bool op) {
    if (job_.Busy()) {
        job_.Cancel();
        pending_.station = pending_.station || running_.station;
        pending_.op = pending_.op || running_.op;
        running_ = {};
    }
    pending_.station = pending_.station || station;
    pending_.op = pending_.op || op;
    Schedule();
}

void OperatingTimes::QsoLogged(std::int64_t id, const QString &datetime, const QString &op) {
    const bool counting = scheduled_ || job_.Busy();
    Add(station_, counting && (pending_.station || running_.station), id, datetime);
    if (op == (Operator ? Operator() : QString()))
        Add(op_, counting && (pending_.op || running_.op), id, datetime);
    if (Changed)
        Changed();
}

void OperatingTimes::Add(OnOffSums &sums, bool beingCounted, std::int64_t id, const QString &datetime) {
    const bool station = &sums == &station_;
    // A whole count under way may have missed the QSO, and a QSO before the last one counted
    // splits a gap: the whole log is counted (again).
    if (beingCounted || (!sums.lastTime.isEmpty() && datetime < sums.lastTime)) {
        Recount(station, !station);
        return;
    }
    AddQsos(sums, {{id, datetime}});
}

void OperatingTimes::Cancel() {
    job_.Cancel();
    pending_ = {};
    running_ = {};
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
            if (want.station)
                if (const auto qsos = DBModul::QsosInTimeOrder(db, std::nullopt, cancelled, nullptr)) {
                    AddQsos(o.stationSums, *qsos);
                    o.station = true;
                }
            if (want.op)
                if (const auto qsos = DBModul::QsosInTimeOrder(db, op, cancelled, nullptr)) {
                    AddQsos(o.opSums, *qsos);
                    o.op = true;
                }
            return o;
        },
        [this](Outcome o) { Deliver(std::move(o)); });
}

void OperatingTimes::Deliver(Outcome o) {
    running_ = {};
    if (o.station)
        station_ = o.stationSums;
    if (o.op)
        op_ = o.opSums;
    if (Changed)
        Changed();
}

} // namespace tarvik::stats
