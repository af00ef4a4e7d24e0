#include "framework/core/Clock.h"

#include <atomic>

namespace fw {

namespace {

// The environment's offset, taken once at the first read. TARVIK_NOW names the moment the
// process starts at; the offset it gives is handed on as TARVIK_CLOCK_OFFSET_MS, so that the
// programs this one starts run on its clock, not on one that starts again at their own start.
qint64 EnvironmentOffset() {
    static const qint64 offset = [] {
        bool ok = false;
        const qint64 handed = qEnvironmentVariable("TARVIK_CLOCK_OFFSET_MS").toLongLong(&ok);
        if (ok)
            return handed;
        const QString text = qEnvironmentVariable("TARVIK_NOW");
        if (text.isEmpty())
            return qint64(0);
        QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
        if (!moment.isValid())
            return qint64(0);
        if (moment.timeSpec() == Qt::LocalTime)
            moment.setTimeSpec(Qt::UTC); // no zone given: UTC
        const qint64 found = moment.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch();
        qputenv("TARVIK_CLOCK_OFFSET_MS", QByteArray::number(found));
        return found;
    }();
    return offset;
}

std::atomic<qint64> &SetOffset() {
    static std::atomic<qint64> offset{0};
    return offset;
}
std::atomic<bool> &OffsetSet() {
    static std::atomic<bool> set{false};
    return set;
}

qint64 Offset() {
    return OffsetSet().load() ? SetOffset().load() : EnvironmentOffset();
}

} // namespace

qint64 NowMSecs() {
    return QDateTime::currentMSecsSinceEpoch() + Offset();
}

QDateTime NowUtc() {
    return QDateTime::fromMSecsSinceEpoch(NowMSecs(), Qt::UTC);
}

QDateTime Now() {
    return QDateTime::fromMSecsSinceEpoch(NowMSecs());
}

QDate Today() {
    return Now().date();
}

void SetNow(const QDateTime &moment) {
    SetOffset().store(moment.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch());
    OffsetSet().store(true);
}

void ResetNow() {
    OffsetSet().store(false);
}

} // namespace fw
