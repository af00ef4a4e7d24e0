#pragma once
// Applying what a partner sends to this station's log: a QSO it logged, the deletion, edit
// or note of a QSO. Every write is one call of the log layer's writer with the origin Lan, so
// the scoring and the views follow through the log's events and nothing is queued back.
//
// Applying is idempotent: a change that arrives again (its acknowledgement was lost) finds
// its work done and changes nothing. A QSO is the same QSO when date-time, call, band, mode
// and logging station agree; a deletion names date-time, call, band and mode; an edit is done
// when the QSO stands under its new key; a note when the QSO holds that note.
//
// A burst of entries (what arrived together) is applied in one transaction, with the
// scoring's rewrites that follow it: one commit to the disk for all of them.

#include "tarvik/core/LogEvents.h"
#include "tarvik/lan/Protocol.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarvik::lan {

struct ApplyContext {
    int contestIdx = 0;
    bool dl = false; // Work All Germany: this station is German
    // A definition contest's call-area value of a country and call (empty without call areas).
    std::function<QString(const QString &dxcc, const QString &call)> callAreaValue;
};

enum class Applied {
    Done,        // the log changed
    AlreadyDone, // it was done before: nothing changed
    Impossible,  // it can never apply here (no such QSO, an incomplete record)
    Failed,      // the log refused the write; it may work when sent again
};
struct ApplyOutcome {
    Applied result = Applied::Failed;
    QString reason; // for the operator when not done
};

class Applier {
public:
    Applier(fw::Database &db, LogEvents &events, ApplyContext ctx);

    // One received entry: its kind and value.
    struct Received {
        EntryKind kind = EntryKind::AddQSO;
        QString value;
    };
    // The entries in order, in one transaction; one outcome per entry. An entry the log
    // refuses is left out and the others are kept. When the transaction cannot be committed
    // nothing of it stays: every entry is Failed, and the log's followers hear what they were
    // told of it undone.
    std::vector<ApplyOutcome> Burst(const std::vector<Received> &entries);

    // The QSOs of AddQSO entries, stored in one commit; one outcome per record, in order.
    std::vector<ApplyOutcome> AddQsos(const QStringList &records);
    ApplyOutcome Delete(const QString &key);
    ApplyOutcome Edit(const QString &value);
    ApplyOutcome Note(const QString &value);

    // The new logbook row of a received QSO, with the columns the contest derives from it,
    // limited to the log's columns.
    static fw::DatabaseRecord RowOf(const QSO &q, const ApplyContext &ctx, const QStringList &columns);

private:
    fw::Database &db_;
    LogEvents &events_;
    ApplyContext ctx_;
    QStringList columns_;
};

} // namespace tarvik::lan
