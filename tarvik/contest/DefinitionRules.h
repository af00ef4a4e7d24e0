#pragma once
// The hand-over to the scoring of a contest from a definition file (contest index 99).
//
// Scoring keeps the log in memory and groups it the same way for every contest; what the
// groups are, what a row scores and how the score adds up come from the contest's rules.
// A definition-file log takes them from a DefinitionRules, registered with
// Scoring::SetDefinitionRules (the engine over the loaded definition is Plugin::Engine).
// The functions are pure: they depend on the row, the own station in ctx and the rules.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/ScoreLine.h"

#include "common/country/Records.h"

#include <cstdint>

namespace tarvik {

// What the received exchange of a definition-file contest holds: at most one or two words (0:
// the rules say nothing of it), whether the first is a serial number (digits), and whether a QSO
// may be stored without any. Of a serial and a text the serial may be left out where the text
// alone carries the multiplier (its last word).
struct ReceivedForm {
    int words = 0;
    bool serialFirst = false;
    bool serialOptional = false;
    bool required = false;
};

class DefinitionRules {
public:
    virtual ~DefinitionRules() = default;
    // The columns the rules keep.
    virtual ColumnRoles Roles() const = 0;
    // The dupe group, the call's worked-before group and the multiplier groups of a row (the
    // row of a logged QSO, or the row a new QSO will be stored as; numrx is the received
    // exchange as typed). A dupe joins no multiplier group; Scoring sees to that.
    virtual RowRules RulesOfRow(const ContestContext &ctx, const LogRow &row) const = 0;
    // The points of a row.
    virtual std::int64_t PointsOfRow(const ContestContext &ctx, const LogRow &row, bool dupe) const = 0;
    // What a QSO about to be logged carries besides its marks: id 99 when the definition does
    // not let it count, and the call-area value in note where call areas count.
    virtual void Annotate(const ContestContext &ctx, QSO &q) const = 0;
    // What the received exchange holds (by default nothing is said of it).
    virtual ReceivedForm Received() const { return {}; }
    // The score line from the running totals of the log.
    virtual ScoreLine Score(const ContestContext &ctx, const ScoreTotals &totals) const = 0;
};

} // namespace tarvik
