#pragma once
// The rules a built-in contest's QSOs are scored by: one small object per rule set, chosen through
// the contest's record (its rules), so that the scoring, the logging and the re-evaluation ask the
// object and never test the contest. What varies by mode or by the station worked inside one
// contest (CQ WW in RTTY) is data of the contest's description (ContestDescription.h).

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/ScoreLine.h"

#include "common/country/Records.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tarvik {

// How the multiplier check of a typed QSO completes its country fields (when its continent is
// empty): all of them, the zone only where it has none, or all but the ITU zone.
enum class Fill { All, KeepZone, NoITU };

struct FillResult {
    bool ran = false;
    bool nothing = false; // ran, and the call was not placed
    QString dxcc;         // the look-up's entity key
};

// What the multiplier check lets a contest's rules do before the marks of a typed QSO.
struct MultiCheckSteps {
    std::function<FillResult(QSO &, Fill)> fill;       // completes the country fields
    std::function<void(int)> setState;                 // the entry line's band state (0, 1, 2)
    std::function<bool(const QString &)> entityWorked; // a WorkedKey of the log
};

// What the live check of a typed call says of its marks (the entry line words it): a new
// country, zone or both, a new multiplier, a QSO the contest does not count, a country that
// must be known and is not.
enum class LiveMark : std::uint8_t { None, Country, Zone, CountryAndZone, Multi, NotAllowed, UnknownCountry };

struct LiveStatus {
    LiveMark mark = LiveMark::None;
    QString value; // the multiplier named (Country, Zone, Multi)
    bool operator==(const LiveStatus &o) const { return mark == o.mark && value == o.value; }
};

// Which multiplier groups a spotted station is new in: none, the first (m1) or either of the two;
// emptyKeyIsNew: a spot that forms no group key counts as new (a value no logged QSO holds).
struct SpotMarks {
    int columns = 0;
    bool emptyKeyIsNew = true;
};

// The previous-QSO check of a confirmed call: what it takes over from the newest earlier QSO of
// the call and which marks it works out.
enum class PrevCheck : std::uint8_t {
    None,           // nothing
    Note,           // the note taken over; the all-band check of the entity
    CountryZone,    // the exchange taken over; country and zone (and a state) of the exchange
    TakeOver,       // the exchange taken over, nothing checked
    ReceivedZone,   // the exchange taken over; the zone or society received
    District,       // a German station's exchange taken over; its district abroad
    Qtcs,           // the QTCs exchanged with the call; the all-band check of the WAE value
    WorVEStates,    // the exchange taken over (a Canadian's province from the call); the states
    OtherCountries, // the exchange taken over; the all-band check of the entity
    Locator,        // the locator taken over from the exchange or the callsign database
    Definition,     // the definition file's own check
};

// The statistics table below the entry line.
enum class StatsTable : std::uint8_t {
    None,
    Modes, // the views by mode and the sum of modes
    CountriesZones,
    FieldDay,
    ZonesSocieties,
    Districts,
    WaeWeighted,
    Prefixes,
    StatesProvinces,
    Countries,
    Distances,
};

// Where the multiplier overview takes its rows (the distinct values of a column) and what it
// counts per band (the QSOs whose match column holds the value).
enum class OverviewColumn : std::uint8_t { M1, M2, Dxcc, Numrx, Cq };
enum class OverviewBands : std::uint8_t {
    Six,  // 160, 80, 40, 20, 15, 10 m
    Five, // the six without 160 m
    Ten,  // every band of the table
};
struct Overview {
    bool shown = false; // false: no tally, the headings alone
    OverviewColumn rows = OverviewColumn::M1;
    OverviewColumn match = OverviewColumn::M1;
    OverviewBands bands = OverviewBands::Six;
};

class BuiltinRules {
public:
    virtual ~BuiltinRules() = default;
    // The columns the scoring keeps.
    virtual ColumnRoles Roles(const ContestContext &ctx) const = 0;
    // The multiplier groups and values of a row (r holds its dupe key); `counts`: its band counts
    // multipliers.
    virtual void Marks(const ContestContext &ctx, const LogRow &row, bool counts, RowRules &r) const;
    // The points of a QSO that is no dupe, on a band the contest scores.
    virtual std::int64_t Points(const ContestContext &ctx, const QSO &q) const;
    // The score line from the running totals.
    virtual ScoreLine Score(const ContestContext &ctx, const ScoreTotals &t) const = 0;

    // The multiplier check of a typed QSO before its marks: the country fields, the band state;
    // false when no marks are worked out (the QSO keeps what it holds).
    virtual bool BeforeMarks(const ContestContext &ctx, QSO &q, const MultiCheckSteps &steps) const = 0;
    // After the marks the band state tells whether the QSO is a new multiplier.
    virtual bool BandState() const { return true; }
    // A QSO with a station of this country key counts no multiplier on the own side (ARRL DX).
    virtual bool OffSide(const QString &dxcc) const;
    // The all-band multiplier check: the first band it marks (0: none), whether the typed call's
    // value counts nothing on any band, whether the second value (the zone) must be worked too.
    virtual int AllBandFirst() const { return 0; }
    virtual bool NoMultiplierValue(const QString &value) const { return value.isEmpty(); }
    virtual bool AllBandBothColumns() const { return false; }
    // The DX pedition's check: entities worked per band and mode.
    virtual bool KeepsWorkedEntities() const { return false; }
    // QSOs on 6 m score (ARRL Field Day).
    virtual bool SixMetresScore() const { return false; }

    // ---- what the windows that only read the log say ------------------------------------------
    // The live check's status of q after the multiplier check in mode; newExchange: the
    // multiplier of its exchange that no column holds and no QSO of the log has yet (empty: none).
    virtual LiveStatus Live(const ContestContext &ctx, const QSO &q, const QString &mode,
                            const QString &newExchange) const;
    // Which groups a spot (country fields filled) is checked in; mainMode: the spot is in the main
    // window's mode.
    virtual SpotMarks Spot(const ContestContext &ctx, const QSO &spot, bool mainMode) const;
    virtual PrevCheck Previous() const = 0;
    virtual StatsTable Table() const = 0;
    virtual Overview OverviewOf(const ContestContext &ctx) const;
};

// The rules of a built-in contest (its record's rule set).
const BuiltinRules &BuiltinRulesOf(const ContestType &contest);

} // namespace tarvik
