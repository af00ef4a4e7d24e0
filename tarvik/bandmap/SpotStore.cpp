#include "tarvik/bandmap/SpotStore.h"

#include "tarvik/cluster/SpotCheck.h"

#include "common/country/DXCC.h"

#include <cmath>

namespace tarvik::bandmap {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime SystemUtc() {
    return QDateTime::currentDateTimeUtc();
}

} // namespace

QColor ColourPlain() {
    return cluster::SpotColourPlain();
}
QColor ColourMulti() {
    return cluster::SpotColourMulti();
}
QColor ColourWorked() {
    return cluster::SpotColourWorked();
}
QColor ColourGrey() {
    return QColor(128, 128, 128);
}

Placement ClusterPlacement(const cluster::CheckedSpot &spot) {
    Placement p;
    p.call = spot.line.call;
    p.kHz = spot.line.kHz;
    p.band = spot.cls.band;
    p.colour = spot.colour;
    p.fullspot = spot.line.fullLine;
    p.time = spot.utc;
    return p;
}

SpotStore::SpotStore(Clock clock) {
    SetClock(std::move(clock));
}

void SpotStore::SetClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(SystemUtc);
}

QString SpotStore::CallKey(const QString &call, qint32 band) {
    return call.toUpper() + QChar(0x1f) + QString::number(band);
}

Placed SpotStore::Place(const Placement &p) {
    const QString call = p.call.trimmed();
    if (call.isEmpty() || !std::isfinite(p.kHz))
        return {};
    const QDateTime time = p.time.isValid() ? p.time : clock_();
    const QString key = CallKey(call, p.band);
    ++revision_;
    if (const auto found = byCall_.constFind(key); found != byCall_.constEnd()) {
        const SpotId id = *found;
        Where &w = where_[id];
        BandSpots &spots = bands_[w.band];
        auto node = spots.extract(w.key);
        StoredSpot &s = node.mapped();
        s.spot.qrg = p.kHz;
        s.time = time;
        s.spot.datetime = time.toString(kTimeFormat);
        s.spot.spotcolor = p.colour;
        if (p.fullspot)
            s.spot.fullspot = *p.fullspot;
        if (p.rxnum)
            s.spot.rxnum = *p.rxnum;
        w.key = Key{p.kHz, id};
        node.key() = w.key;
        spots.insert(std::move(node));
        return {id, false};
    }
    const SpotId id = nextId_++;
    StoredSpot s;
    s.id = id;
    s.spot.callsign = call;
    s.spot.qrg = p.kHz;
    s.time = time;
    s.spot.datetime = time.toString(kTimeFormat);
    s.spot.xband = p.band;
    s.spot.spotcolor = p.colour;
    s.spot.fullspot = p.fullspot.value_or(QString());
    s.spot.rxnum = p.rxnum.value_or(QString());
    const Key k{p.kHz, id};
    bands_[p.band].emplace(k, std::move(s));
    where_.insert(id, Where{p.band, k});
    byCall_.insert(key, id);
    return {id, true};
}

void SpotStore::Erase(SpotId id) {
    const auto w = where_.constFind(id);
    if (w == where_.constEnd())
        return;
    auto band = bands_.find(w->band);
    if (band != bands_.end()) {
        auto it = band->second.find(w->key);
        if (it != band->second.end()) {
            byCall_.remove(CallKey(it->second.spot.callsign, w->band));
            band->second.erase(it);
        }
        if (band->second.empty())
            bands_.erase(band);
    }
    where_.erase(w);
}

bool SpotStore::Remove(SpotId id) {
    if (!where_.contains(id))
        return false;
    Erase(id);
    ++revision_;
    return true;
}

int SpotStore::AgeOut(int minutes) {
    if (minutes <= 0)
        return 0;
    const QDateTime cutoff = clock_().addSecs(-60 * qint64(minutes));
    std::vector<SpotId> old;
    for (const auto &[band, spots] : bands_)
        for (const auto &[key, s] : spots)
            if (!s.time.isValid() || s.time < cutoff)
                old.push_back(s.id);
    for (SpotId id : old)
        Erase(id);
    if (!old.empty())
        ++revision_;
    return int(old.size());
}

int SpotStore::MakeGreen(const QString &call, qint32 band, bool allBands) {
    int marked = 0;
    for (auto &[b, spots] : bands_) {
        if (!allBands && b != band)
            continue;
        const auto found = byCall_.constFind(CallKey(call.trimmed(), b));
        if (found == byCall_.constEnd())
            continue;
        spots.at(where_.value(*found).key).spot.spotcolor = ColourWorked();
        ++marked;
    }
    ++revision_;
    return marked;
}

void SpotStore::Clear() {
    bands_.clear();
    where_.clear();
    byCall_.clear();
    ++revision_;
}

const StoredSpot *SpotStore::Find(SpotId id) const {
    const auto w = where_.constFind(id);
    if (w == where_.constEnd())
        return nullptr;
    const auto band = bands_.find(w->band);
    if (band == bands_.end())
        return nullptr;
    const auto it = band->second.find(w->key);
    return it == band->second.end() ? nullptr : &it->second;
}

const StoredSpot *SpotStore::FindCall(const QString &call, qint32 band) const {
    const auto found = byCall_.constFind(CallKey(call.trimmed(), band));
    return found == byCall_.constEnd() ? nullptr : Find(*found);
}

void SpotStore::ForEachOnBand(qint32 band, const std::function<void(const StoredSpot &)> &f) const {
    const auto it = bands_.find(band);
    if (it == bands_.end())
        return;
    for (const auto &[key, s] : it->second)
        f(s);
}

void SpotStore::ForEachBetween(qint32 band, double fromKHz, double toKHz,
                               const std::function<void(const StoredSpot &)> &f) const {
    const auto it = bands_.find(band);
    if (it == bands_.end())
        return;
    for (auto s = it->second.lower_bound(Key{fromKHz, 0}); s != it->second.end() && s->first.kHz <= toKHz;
         ++s)
        f(s->second);
}

int SpotStore::CountOnBand(qint32 band) const {
    const auto it = bands_.find(band);
    return it == bands_.end() ? 0 : int(it->second.size());
}

std::vector<const StoredSpot *> SpotStore::All() const {
    std::vector<const StoredSpot *> all;
    all.reserve(size_t(Count()));
    for (const auto &[band, spots] : bands_)
        for (const auto &[key, s] : spots)
            all.push_back(&s);
    std::sort(all.begin(), all.end(), [](const StoredSpot *a, const StoredSpot *b) {
        return a->spot.qrg < b->spot.qrg || (a->spot.qrg == b->spot.qrg && a->id < b->id);
    });
    return all;
}

double NearTolerance(double radioKHz) {
    switch (DXCC::QRGtoxMode(radioKHz)) {
    case 3:
        return 1.0;
    case 2:
        return 0.4;
    default:
        return 0.2;
    }
}

bool NearRadio(double spotKHz, double radioKHz) {
    // A hair of slack, so that a distance of exactly the bound counts whatever the binary
    // form of the two frequencies.
    return radioKHz > 0 && std::fabs(spotKHz - radioKHz) <= NearTolerance(radioKHz) + 1e-6;
}

std::optional<TakeOver> TakeOverChoice(const SpotStore &store, qint32 band, double radioKHz) {
    if (radioKHz <= 0)
        return std::nullopt;
    const double tolerance = NearTolerance(radioKHz) + 1e-6;
    std::optional<TakeOver> choice;
    store.ForEachBetween(band, radioKHz - tolerance, radioKHz + tolerance, [&](const StoredSpot &s) {
        if (!choice)
            choice.emplace();
        choice->call = s.spot.callsign;
        if (!s.spot.rxnum.isEmpty())
            choice->rxnum = s.spot.rxnum;
    });
    return choice;
}

} // namespace tarvik::bandmap
