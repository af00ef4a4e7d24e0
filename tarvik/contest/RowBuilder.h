#pragma once
// The one row builder: the row a QSO is stored as in the log's contest, whichever path brings it
// (the entry line's Return, the edit page and the full-log window, the import, a partner's QSO
// and a partner's edit). It judges the QSO (QsoGate.h: a refused QSO is stored nowhere), puts the
// received exchange to the words of the contest's form (ContestDescription.h; a zone left out is
// the zone of the station's country), stores each word and the sent exchange in their forms, and
// works out the columns that follow from the QSO's own values (DerivedColumns.h). What depends on
// the rest of the log (the dupe mark, the points, the multiplier marks) is the scoring's
// (Scoring.h), which groups the rows by these columns.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/DerivedColumns.h"
#include "tarvik/contest/QsoGate.h"

#include "common/country/Records.h"

#include <QStringList>

#include <optional>

namespace tarvik {

class DefinitionRules;

struct RowOptions {
    // false: a QSO stored before, not judged again: its columns are worked out whatever it holds.
    bool judge = true;
    bool autoInc = false; // the own station counts its serial up ("auto increment")
    // A partner's QSO or edit: judged alike, its exchanges kept as the partner stored them (a
    // zone left out the country's), so that both logs hold the same row.
    bool asSent = false;
};

struct BuiltRow {
    std::optional<QsoFault> refused; // set: the contest cannot hold the QSO, nothing else is worked out
    // The QSO as its row holds it: the values as stored (DBModul::StoredText), the country key
    // ("??" empty), the zones, the exchanges in their stored forms, m1, m2 and the call area as
    // the columns below.
    QSO q;
    DerivedColumns columns;
    // What the sent exchange lacks ("serial", "locator"): nothing is made up for it.
    QStringList sentMissing;
};

// ctx: the log's contest, whether the own station is German, the own continent; definition: the
// rules of a definition-file contest (nullptr: none loaded). q holds the values as the path has
// them: call, date and time, band, mode, reports, the country of the call (key, continent, CQ and
// ITU zone; a zone the record gives in cq), the received exchange as words (a report and a part of
// the call read out of a typed text before: ReadReceived), the sent exchange, the other texts.
BuiltRow BuildRow(const ContestContext &ctx, const DefinitionRules *definition, const QSO &q,
                  const RowOptions &options = {});

} // namespace tarvik
