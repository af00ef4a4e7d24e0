#pragma once
// The scoring rules of a definition-file contest, for Scoring to keep the log by:
//
//     auto engine = std::make_shared<Plugin::Engine>(Plugin::Model());
//     scoring.SetDefinitionRules(engine);   // then IsDupe, CheckForMulti, MakePoints,
//                                           // Refresh, Rebuild, TotalPoints score contest 99
//
// One rule for logging and for every re-evaluation, so that a log scored QSO by QSO equals
// the same log scored at once:
// - Dupes: the QSOs of one call within the dupe rule's band and mode form a group (with
//   DoubleQValid one group per multiplier part of the received exchange); the earliest by
//   (datetime, id) is valid, every later one a dupe with 0 points.
// - Multipliers: the QSOs that are no dupes, that the definition lets count (judged by their
//   own band and mode) and that lie on a band with a multiplier weight above 0 form one
//   group per multiplier value (per band and mode where the definition counts so); the
//   earliest carries the value in m1 (m2), the others the empty text.
// - Values: m1 is the state of a W/VE station (StateAsM1), else the entity or its call
//   area (kind "DXCC"), the multiplier part of the received exchange ("rprt",
//   "rprtnotserial") or the WPX prefix of the call ("prefix"); m2 the state (StateAsM2) or
//   the entity or call area. A state, an entity and an exchange value with the same text
//   are different multipliers.
//
// The engine copies the rules it is made with; a new definition needs a new engine.

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/Plugin.h"

#include <QString>

namespace Plugin {

// One multiplier value of a QSO before band and mode: key names its group (a kind and the
// value), value is the text the mark holds. An empty key: no such multiplier.
struct MarkValue {
    QString key;
    QString value;
};

class Engine : public tarvik::DefinitionRules {
public:
    explicit Engine(Rules rules);

    const Rules &rules() const { return r_; }

    tarvik::ColumnRoles Roles() const override;
    tarvik::RowRules RulesOfRow(const tarvik::ContestContext &ctx, const tarvik::LogRow &row) const override;
    std::int64_t PointsOfRow(const tarvik::ContestContext &ctx, const tarvik::LogRow &row,
                             bool dupe) const override;
    void Annotate(const tarvik::ContestContext &ctx, QSO &q) const override;
    // The received exchange: a serial, a text, a serial and a text (the serial may be left out
    // where the last word is the multiplier, the text elsewhere), or two texts; none at all only
    // where the definition lets a QSO count without. The sent exchange: a serial, the own text,
    // or both.
    const tarvik::ContestDescription &Description() const override { return description_; }
    // Plugin.TotalPoints: the score line from the running totals (PluginScore.cpp).
    tarvik::ScoreLine Score(const tarvik::ContestContext &ctx,
                            const tarvik::ScoreTotals &totals) const override;

    // The value of multiplier column 0 (m1) or 1 (m2) of a row, whatever its band and mode.
    MarkValue MarkOf(const tarvik::ContestContext &ctx, const tarvik::LogRow &row, int column) const;
    // The group of a value on a band in a mode (RowRules mark key).
    QString MarkGroupKey(const QString &valueKey, const QString &band, const QString &mode) const;
    // The QSOs of a call within the dupe rule's band and mode, whatever the exchange; empty
    // for a dupe rule outside 0..3.
    QString WorkedKey(const QString &call, const QString &band, const QString &mode) const;

private:
    Rules r_;
    tarvik::ContestDescription description_;
};

} // namespace Plugin
