#pragma once
// The hand-over to the scoring of a contest from a definition file (contest index 99):
// the definition-file engine implements this and registers it with Scoring.

#include "tarvik/contest/ScoreLine.h"

#include "common/country/Records.h"

namespace tarvik {

class DefinitionRules {
public:
    virtual ~DefinitionRules() = default;
    // Plugin.CheckForMulti: sets m1, m2 (and id 99 for a QSO the definition refuses) of q in
    // place. fullCheck false is the quick check that the built-in multiplier check asks for.
    virtual void CheckForMulti(QSO &q, bool fullCheck) = 0;
    // Plugin.TotalPoints: the engine's score line and score.
    virtual ScoreLine TotalPoints() = 0;
};

} // namespace tarvik
