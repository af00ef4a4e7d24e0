#pragma once
// What the LAN link asks of the program it runs in (the main window, or the headless
// station): who this station is, the open log, the operator's answers, and the views that
// show the link's state. The link decides; the host only reads and shows.

#include "tarvik/core/LogEvents.h"

#include "common/country/Records.h"

#include <QString>

#include <functional>

namespace fw {
class Database;
}

namespace tarvik {
class DefinitionRules;
class Scoring;
} // namespace tarvik

namespace tarvik::lan {

class LanHost {
public:
    virtual ~LanHost() = default;

    // ---- this station
    virtual QString Station() const = 0;  // the station name (trcvr of its QSOs)
    virtual QString Op() const = 0;       // the operator
    virtual QString BandText() const = 0; // the band and mode selectors' texts
    virtual QString ModeText() const = 0;
    // The open log: its connection (nullptr when none), its display name, its contest.
    virtual fw::Database *Log() = 0;
    virtual QString LogName() const = 0;
    virtual int ContestIdx() const = 0;
    virtual bool OwnStationIsGerman() const { return false; }
    virtual QString OwnContinent() const { return {}; }
    // The rules of the log's definition-file contest (nullptr: none loaded), from which a
    // partner's QSOs and edits derive their columns as the log's own do.
    virtual const DefinitionRules *Definition() const { return nullptr; }
    // The hub the log's writes publish on.
    virtual LogEvents &Events() = 0;
    // The open log's scoring, which follows the log's writes (nullptr: none): a partner's
    // changes are scored in the transaction that stores them.
    virtual Scoring *LogScoring() { return nullptr; }
    // The radio's frequency text of a QSO just logged (kHz, or the band without a radio).
    virtual QString QrgOf(const QSO &q) const { return q.Band; }
    // The QSO clock as "HH:MM" (the "Last QSO" cell).
    virtual QString ClockHHMM() const = 0;

    // ---- the operator
    // A question with OK and Cancel; the answer comes back through answer (later is fine).
    virtual void Ask(const QString &text, std::function<void(bool ok)> answer) = 0;
    // A message with OK.
    virtual void Tell(const QString &text) = 0;

    // ---- views
    virtual void MembersChanged() {}   // a row or cell of the status list changed
    virtual void ShowStatusWindow() {} // a station joined: the status window comes up
    // An answer to the log query: the merge dialog lists it.
    virtual void LogOffered(const QString &ip, const QString &station, const QString &log, bool synced) {
        (void)ip, (void)station, (void)log, (void)synced;
    }
    // The partner has nothing more queued for this station (the batch's refreshes).
    virtual void PartnerDrained(const QString &ip) { (void)ip; }
};

} // namespace tarvik::lan
