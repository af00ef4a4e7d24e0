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
};

// The rules of a built-in contest (its record's rule set).
const BuiltinRules &BuiltinRulesOf(const ContestType &contest);

} // namespace tarvik
