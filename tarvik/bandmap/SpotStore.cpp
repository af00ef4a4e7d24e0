/*
 * Keeps the band map's spots in memory, one per call and band. Each band holds its spots ordered
 * by frequency and id, beside a second ordering by age; two hashes lead from an id, and from a
 * call with its band, to the entry, and all four must change together. Place updates a known spot
 * or makes room through Bound and inserts a new one, while single removals and ageing go through
 * Erase. Changes raise revision_. The functions at the end use the frequency order to find spots
 * near the radio.
 */
#include "tarvik/bandmap/SpotStore.h"

#include "framework/core/Clock.h"
#include "tarvik/cluster/SpotCheck.h"

#include "common/country/DXCC.h"
#include "framework/core/Memory.h"

#include <cmath>
#include <limits>

namespace tarvik::bandmap {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime SystemUtc() {
    return fw::NowUtc();
}

// Removals after which the freed memory goes back to the system.
constexpr int kReleaseAfter = 1000;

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

// An empty clock is replaced by system time, so clock_ can be called without a check.
void SpotStore::SetClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(SystemUtc);
}

// The separator keeps call and band apart: without it, "K1" on band 12 and "K11" on band 2 would
// share a key. Upper case makes lookups ignore letter case; trimming is left to the callers.
QString SpotStore::CallKey(const QString &call, qint32 band) {
    return call.toUpper() + QChar(0x1f) + QString::number(band);
}

// A spot without a valid time sorts as older than any dated one. The id separates spots of the
// same millisecond, which the set would otherwise merge.
SpotStore::Age SpotStore::AgeOf(const StoredSpot &s) {
    return {s.time.isValid() ? s.time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), s.id};
}

Placed SpotStore::Place(const Placement &p) {
    const QString call = p.call.trimmed();
    // A NaN has no place in an ordering by frequency and would upset the map, so it is refused
    // along with an empty call.
    if (call.isEmpty() || !std::isfinite(p.kHz))
        return {};
    const QDateTime time = p.time.isValid() ? p.time : clock_();
    const QString key = CallKey(call, p.band);
    ++revision_;
    if (const auto found = byCall_.constFind(key); found != byCall_.constEnd()) {
        const SpotId id = *found;
        Where &w = where_[id];
        Band &band = bands_[w.band];
        BandSpots &spots = band.spots;
        // Taking the node out allows its key to change, which a map forbids in place, and the spot
        // stays at the same address when the node goes back.
        auto node = spots.extract(w.key);
        StoredSpot &s = node.mapped();
        // Must come before the time is changed, because the entry is found by the old time.
        band.ages.erase(AgeOf(s));
        s.spot.qrg = p.kHz;
        s.time = time;
        s.spot.datetime = time.toString(kTimeFormat);
        s.spot.spotcolor = p.colour;
        // Unset optionals keep what the spot already has; a set but empty string overwrites it.
        if (p.fullspot)
            s.spot.fullspot = *p.fullspot;
        if (p.rxnum)
            s.spot.rxnum = *p.rxnum;
        band.ages.insert(AgeOf(s));
        w.key = Key{p.kHz, id};
        node.key() = w.key;
        spots.insert(std::move(node));
        return {id, false};
    }
    // Has to run before the band is looked up below: it may erase the band's last spot and the
    // band with it, which would leave a reference dangling.
    Bound(p.band);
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
    Band &band = bands_[p.band];
    // The age is read before the spot is moved into the map on the next line.
    band.ages.insert(AgeOf(s));
    band.spots.emplace(k, std::move(s));
    where_.insert(id, Where{p.band, k});
    byCall_.insert(key, id);
    return {id, true};
}

// Takes a spot out of all the containers; an unknown id is ignored. It neither raises revision_
// nor frees memory, which is left to the callers.
void SpotStore::Erase(SpotId id) {
    const auto w = where_.constFind(id);
    if (w == where_.constEnd())
        return;
    auto band = bands_.find(w->band);
    if (band != bands_.end()) {
        BandSpots &spots = band->second.spots;
        auto it = spots.find(w->key);
        if (it != spots.end()) {
            // The key is built from the stored call, so this has to precede the erasure of the
            // spot.
            byCall_.remove(CallKey(it->second.spot.callsign, w->band));
            band->second.ages.erase(AgeOf(it->second));
            spots.erase(it);
        }
        if (spots.empty())
            bands_.erase(band);
    }
    where_.erase(w);
}

// Makes room for one new spot. A full band loses its own oldest spot first; only if the total is
// still at its limit does the oldest of all bands go. Each age set begins with its oldest entry,
// so one look per band is enough.
void SpotStore::Bound(qint32 band) {
    if (const auto b = bands_.find(band); b != bands_.end() && int(b->second.spots.size()) >= kMaxPerBand)
        Erase(b->second.ages.begin()->second);
    if (Count() < kMaxSpots)
        return;
    const Age *oldest = nullptr;
    for (const auto &[number, b] : bands_)
        if (!b.ages.empty() && (!oldest || *b.ages.begin() < *oldest))
            oldest = &*b.ages.begin();
    if (oldest)
        Erase(oldest->second);
}

void SpotStore::Release(int removed) {
    if (removed < kReleaseAfter)
        return;
    where_.squeeze();
    byCall_.squeeze();
    fw::ReleaseFreedMemory();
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
    // Only spots strictly older go: at 12:00:00 with 15 minutes, one from 11:45:00 stays and one
    // from 11:44:59 is removed.
    const qint64 cutoff = clock_().addSecs(-60 * qint64(minutes)).toMSecsSinceEpoch();
    // The ids are collected first, since Erase changes the age sets and may drop a whole band,
    // which would break the loops over them.
    std::vector<SpotId> old;
    for (const auto &[number, band] : bands_)
        for (auto a = band.ages.begin(); a != band.ages.end() && a->first < cutoff; ++a)
            old.push_back(a->second);
    for (SpotId id : old)
        Erase(id);
    if (!old.empty())
        ++revision_;
    Release(int(old.size()));
    return int(old.size());
}

int SpotStore::MakeGreen(const QString &call, qint32 band, bool allBands) {
    int marked = 0;
    for (auto &[b, data] : bands_) {
        if (!allBands && b != band)
            continue;
        const auto found = byCall_.constFind(CallKey(call.trimmed(), b));
        if (found == byCall_.constEnd())
            continue;
        // Colour is part of neither ordering, so it can be changed in place. The lookup relies on
        // where_ and the band's map agreeing; at() throws if they do not.
        data.spots.at(where_.value(*found).key).spot.spotcolor = ColourWorked();
        ++marked;
    }
    ++revision_;
    return marked;
}

void SpotStore::Clear() {
    const int removed = Count();
    bands_.clear();
    where_.clear();
    byCall_.clear();
    ++revision_;
    Release(removed);
}

const StoredSpot *SpotStore::Find(SpotId id) const {
    const auto w = where_.constFind(id);
    if (w == where_.constEnd())
        return nullptr;
    const auto band = bands_.find(w->band);
    if (band == bands_.end())
        return nullptr;
    const auto it = band->second.spots.find(w->key);
    return it == band->second.spots.end() ? nullptr : &it->second;
}

const StoredSpot *SpotStore::FindCall(const QString &call, qint32 band) const {
    const auto found = byCall_.constFind(CallKey(call.trimmed(), band));
    return found == byCall_.constEnd() ? nullptr : Find(*found);
}

// The callback must not place or remove spots, as the loop walks the live map.
void SpotStore::ForEachOnBand(qint32 band, const std::function<void(const StoredSpot &)> &f) const {
    const auto it = bands_.find(band);
    if (it == bands_.end())
        return;
    for (const auto &[key, s] : it->second.spots)
        f(s);
}

void SpotStore::ForEachBetween(qint32 band, double fromKHz, double toKHz,
                               const std::function<void(const StoredSpot &)> &f) const {
    const auto it = bands_.find(band);
    if (it == bands_.end())
        return;
    const BandSpots &spots = it->second.spots;
    // Both ends belong to the range; id 0 starts the search ahead of the spots at exactly fromKHz.
    for (auto s = spots.lower_bound(Key{fromKHz, 0}); s != spots.end() && s->first.kHz <= toKHz; ++s)
        f(s->second);
}

int SpotStore::CountOnBand(qint32 band) const {
    const auto it = bands_.find(band);
    return it == bands_.end() ? 0 : int(it->second.spots.size());
}

// The pointers lead into the store and hold only until their spot is removed. Equal frequencies
// are ordered by id, which gives a fixed order.
std::vector<const StoredSpot *> SpotStore::All() const {
    std::vector<const StoredSpot *> all;
    all.reserve(size_t(Count()));
    for (const auto &[number, band] : bands_)
        for (const auto &[key, s] : band.spots)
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
    // The same bound as in NearRadio, so both agree on which spots are near.
    const double tolerance = NearTolerance(radioKHz) + 1e-6;
    std::optional<TakeOver> choice;
    store.ForEachBetween(band, radioKHz - tolerance, radioKHz + tolerance, [&](const StoredSpot &s) {
        if (!choice)
            choice.emplace();
        // Spots arrive by rising frequency and later ones overwrite the call: with the radio at
        // 14030.0 and spots at 14029.9 and 14030.1, the call at 14030.1 is taken.
        choice->call = s.spot.callsign;
        if (!s.spot.rxnum.isEmpty())
            choice->rxnum = s.spot.rxnum;
    });
    return choice;
}

} // namespace tarvik::bandmap
