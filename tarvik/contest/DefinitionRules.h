#pragma once
// The hand-over to the scoring of a contest from a definition file (contest index 99).
//
// Scoring keeps the log in memory and groups it the same way for every contest; what the
// groups are, what a row scores and how the score adds up come from the contest's rules.
// A definition-file log takes them from a DefinitionRules, registered with
// Scoring::SetDefinitionRules (the engine over the loaded definition is Plugin::Engine).
// The functions are pure: they depend on the row, the own station in ctx and the rules.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/ScoreLine.h"

#include "common/country/Records.h"

#include <cstdint>

namespace tarvik {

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
    // The description of the contest's exchange, received and sent (ContestDescription.h).
    virtual const ContestDescription &Description() const = 0;
    // The score line from the running totals of the log.
    virtual ScoreLine Score(const ContestContext &ctx, const ScoreTotals &totals) const = 0;
};

} // namespace tarvik
