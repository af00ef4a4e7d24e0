// The band map's one store of spots: every spot of every band, kept per band in ascending
// frequency, at most one spot per call (letter case ignored) and band. Cluster spots, the
// entry line's "Add to Band Map", the automatic fill and the logging place spots here; the
// ageing, a deletion by hand and the end of the program remove them. Each spot has an id
// that never names another spot, so a window that found a spot earlier never reaches a
// different one after spots were removed.
//
// Each spot keeps when it was last spotted as a UTC time value: the producer's time (a
// cluster spot's arrival), else the store's clock (injectable for tests). The ageing compares
// these values with the clock.
//
// The store is bounded: a new spot on a band that holds kMaxPerBand spots, or in a store that
// holds kMaxSpots, first removes the spot last spotted longest ago (of that band, or of all),
// so a node that floods the link costs no more memory than a busy contest weekend. What the
// ageing removes is given back to the system.
#pragma once

#include "common/country/Records.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarvik::cluster {
struct CheckedSpot;
}

namespace tarvik::bandmap {

using SpotId = quint64;

// The colours producers give a spot.
QColor ColourPlain();  // black: a cluster spot
QColor ColourMulti();  // red: a new multiplier
QColor ColourWorked(); // dark green: worked before, or just logged
QColor ColourGrey();   // grey: placed at the station, not worked yet

struct StoredSpot {
    SpotId id = 0;
    // callsign, qrg, xband, spotcolor, fullspot, rxnum; datetime is the text of time
    // ("yyyy-MM-dd HH:mm:ss"); x and y unused.
    DxSpot spot;
    QDateTime time; // UTC
};

// One spot a producer places: a spot of the same call on the same band is updated (moved,
// re-timed, re-coloured), else a new one is added. Unset texts keep what the spot had.
struct Placement {
    QString call;
    double kHz = 0;
    qint32 band = 0;
    QColor colour = ColourPlain();
    std::optional<QString> fullspot;
    std::optional<QString> rxnum;
    QDateTime time; // UTC; invalid: the store's clock
};

// An accepted cluster spot as the band map places it: its call, frequency, band, colour and
// line, at its arrival time.
Placement ClusterPlacement(const cluster::CheckedSpot &spot);

struct Placed {
    SpotId id = 0; // 0: nothing placed (no call, or no usable frequency)
    bool added = false;
};

class SpotStore {
public:
    // The current UTC time.
    using Clock = std::function<QDateTime()>;
    // Spots kept on one band and in all.
    static constexpr int kMaxPerBand = 5000;
    static constexpr int kMaxSpots = 20000;

    // Without a clock the computer's UTC clock is used.
    explicit SpotStore(Clock clock = {});
    void SetClock(Clock clock);
    QDateTime Now() const { return clock_(); }

    // A new spot may push out the oldest one (of its band, or of all) to stay in the bounds.
    Placed Place(const Placement &p);
    // False when no spot has the id (any more).
    bool Remove(SpotId id);
    // Removes the spots last spotted more than minutes before the clock's time (an invalid
    // time counts as oldest). minutes <= 0 removes nothing. Returns how many went.
    int AgeOut(int minutes);
    // Marks the call worked: on band (its one spot there), or on every band with allBands.
    // Returns the spots marked.
    int MakeGreen(const QString &call, qint32 band, bool allBands);
    void Clear();

    int Count() const { return int(where_.size()); }
    const StoredSpot *Find(SpotId id) const;
    const StoredSpot *FindCall(const QString &call, qint32 band) const;
    // Calls f for each spot of the band, lowest frequency first.
    void ForEachOnBand(qint32 band, const std::function<void(const StoredSpot &)> &f) const;
    // The same for the spots of the band from fromKHz to toKHz (both included).
    void ForEachBetween(qint32 band, double fromKHz, double toKHz,
                        const std::function<void(const StoredSpot &)> &f) const;
    int CountOnBand(qint32 band) const;
    // Every spot, lowest frequency first (equal frequencies: the older spot first).
    std::vector<const StoredSpot *> All() const;
    // Changes with every change of the spots (placement, removal, colour).
    quint64 Revision() const { return revision_; }

private:
    struct Key {
        double kHz;
        SpotId id;
        bool operator<(const Key &o) const { return kHz < o.kHz || (kHz == o.kHz && id < o.id); }
    };
    // Last spotted (ms since the epoch, an invalid time first), then the id.
    using Age = std::pair<qint64, SpotId>;
    struct Where {
        qint32 band;
        Key key;
    };
    using BandSpots = std::map<Key, StoredSpot>;
    struct Band {
        BandSpots spots;
        std::set<Age> ages; // oldest first
    };
    static QString CallKey(const QString &call, qint32 band);
    static Age AgeOf(const StoredSpot &s);
    void Erase(SpotId id);
    // Makes room for a new spot on band.
    void Bound(qint32 band);
    // Gives back what the removed spots held, after many went.
    void Release(int removed);

    Clock clock_;
    std::map<qint32, Band> bands_;
    QHash<SpotId, Where> where_;
    QHash<QString, SpotId> byCall_;
    SpotId nextId_ = 1;
    quint64 revision_ = 0;
};

// The near-radio rule: a spot within 1.0 kHz (phone segment), 0.4 kHz (digital segment) or
// 0.2 kHz (otherwise) of the radio frequency, by the segment of the radio frequency; no spot
// is near without a radio (radioKHz <= 0). The bound counts as near.
double NearTolerance(double radioKHz);
bool NearRadio(double spotKHz, double radioKHz);

// The take-over into the entry line when the radio is tuned onto spots of the band shown:
// the call of the highest near spot, and the last non-empty received number of the near
// spots in frequency order (empty: the field stays as it is). Nothing when no spot is near.
struct TakeOver {
    QString call;
    QString rxnum;
};
std::optional<TakeOver> TakeOverChoice(const SpotStore &store, qint32 band, double radioKHz);

} // namespace tarvik::bandmap
