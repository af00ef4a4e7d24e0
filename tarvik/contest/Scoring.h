#pragma once
// Dupes, multipliers, points and the claimed score of a log of a built-in contest.
//
// Scoring keeps the scoring view of the open log in memory: every QSO with its dupe group
// and multiplier groups, and running totals of what the score adds up. The checks of a
// typed or new QSO and the score are answered from memory; a change to the log is worked
// into the groups it touches, and the rows whose marks or points change are written in one
// transaction. One rule decides everywhere: of the QSOs of a group the earliest by
// (`datetime`, `id`) is the valid one (dupe groups) or carries the mark (multiplier groups);
// a dupe joins no multiplier group.
//
// Every writer of `logbook` rows tells Scoring what it changed (Refresh, or the per-group
// operations CheckDouble and the multiplier re-checks), so that memory and file agree.
// Open reads the log without writing it; Rebuild re-evaluates the whole log and writes what
// differs. Main thread only; the database connection must stay open while Scoring is open.
// OpenInBackground reads the log on a worker instead, so that the window goes on at once.

#include "tarvik/contest/ContestContext.h"
#include "tarvik/contest/ContestRules.h"
#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/ScoreLine.h"

#include "common/country/Records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fw {
class Database;
}

namespace tarvik {

class LogEvents;

class Scoring {
public:
    Scoring();
    ~Scoring();
    Scoring(const Scoring &) = delete;
    Scoring &operator=(const Scoring &) = delete;

    // Opens the scoring of the log on db for the contest of ctx and reads every QSO (the
    // file is not written). A definition-file log is read once its DefinitionRules are
    // registered (before or after Open). false, with the database's message reported, when
    // the log cannot be read.
    bool Open(fw::Database &db, const ContestContext &ctx);
    // Opens as Open does, but the whole log is read on a worker with a read-only connection of
    // its own (a piece at a time, as every read of the log): the call returns at once. Until
    // the read is in, IsOpen() is false and the scoring answers what needs no whole log:
    // IsDupe from the rows of the call, CheckForMulti the country and the values of the QSO
    // itself without the marks its groups give, MakePoints; TotalPoints is empty. What is told
    // meanwhile (Refresh, a re-check, WriteDiffering) is worked in once the read is in, and
    // then ready runs (on the main thread). An Open, a Rebuild or a change of the rules
    // meanwhile reads the log in its place, and ready follows that read; after Close, or
    // another OpenInBackground, it never runs. false when the log's statements cannot be
    // prepared (reported).
    bool OpenInBackground(fw::Database &db, const ContestContext &ctx, std::function<void()> ready = {});
    void Close();
    // Open, with the whole log read.
    bool IsOpen() const;
    // Opened in the background, the read not in yet.
    bool IsReading() const;

    const ContestContext &Context() const;
    // A change of the log's rules (contest, own station, locator, distance unit) reads the
    // log again; the file is not written (Rebuild rescores it). The entry-line fields and
    // FDMulti are taken as they are.
    void SetContext(const ContestContext &ctx);
    // The rules of a definition-file log; a change reads the log again (nothing is written).
    void SetDefinitionRules(std::shared_ptr<DefinitionRules> rules);
    // The rules in use for a definition-file log, else nullptr.
    const DefinitionRules *Definition() const;

    // ---- a new or typed QSO (nothing is written) --------------------------------------------
    // In a definition-file log these take the QSO's own band and mode and, in NumRX, the
    // received exchange as typed; the rules cut the parts they need out of it.
    //
    // The dupe test of a QSO about to be logged: the log holds a QSO of the call on the band
    // in the mode (on the band in the VHF contest; by the definition's dupe rule, and with
    // DoubleQValid the same multiplier part of the exchange, in a definition-file log) at or
    // before q.DateTime (empty: now).
    bool IsDupe(const QSO &q) const;
    // WinMain.CheckForMulti: fills the country fields of q when q.Cnt is empty, sets m1 and
    // m2 by the contest's rule as q would stand when logged, and writes the band multiplier
    // state of the entry line's band into multi (2 new multiplier, 1 none, 0 cannot count).
    // Without an open log q comes back unchanged. A definition-file log gets the full check
    // of a QSO about to be logged: m1 and m2, id 99 when the definition does not let it
    // count, the call-area value in note where call areas count; multi is not touched.
    QSO &CheckForMulti(QSO &q, MultiTable &multi) const;
    // WinMain.CheckForAllBandMulti: with "Full Multi Check" on, marks in multi where the
    // typed call's multiplier (value, and the CQ zone as secondValue in WWDX) is worked (1)
    // or needed (2) on the other bands.
    void CheckForAllBandMulti(const QString &value, const QString &secondValue, MultiTable &multi) const;
    // WinMain.MakePoints (Plugin.MakePoints in a definition-file log).
    std::int64_t MakePoints(const QSO &q) const;
    // Definition-file logs: a QSO of the group RowRules::workedKey is logged.
    bool Worked(const QString &workedKey) const;
    // The multiplier of q's received exchange (NumRX as stored) that no column holds and that no
    // QSO of the log counts yet on q's band (CQ WW RTTY's state or province): empty when there is
    // none, q is a dupe, or the log is not read yet.
    QString NewExchangeMultiplier(const QSO &q) const;
    // Whether a multiplier group (column 0 m1, 1 m2; a RowRules mark key) has a QSO, so that
    // its mark is in the log.
    bool HasMarkGroup(int column, const QString &key) const;

    // The QSOs that reached Return and wait to be stored, oldest first: the checks above count
    // them as logged QSOs (dupes, multiplier marks, worked before); nothing else sees them.
    void SetHeld(std::vector<DBModul::LogRow> held);

    // ---- after the log changed --------------------------------------------------------------
    // Reads the rows by id again after they were inserted, edited or deleted, works them into
    // their old and new groups and writes the rows whose dupe mark, points or multiplier
    // marks change, in one transaction. Returns the number of rows written, -1 when the
    // write failed (reported; memory then follows the file again). Another program's lock is
    // no failure: what it kept from being read or written stays due, nothing is reported, and
    // the next change or RetryDue takes it up; the score counts the marks meanwhile.
    int Refresh(std::int64_t id);
    int Refresh(const std::vector<std::int64_t> &ids);
    // Reads and writes what another program's lock kept back (nothing when nothing is due).
    // Returns the rows written, -1 on a failure (reported).
    int RetryDue();
    // Something another program's lock kept back waits for RetryDue.
    bool HasDue() const;
    // The log's events: the rows the scoring rewrites are written through the log writer,
    // which tells them there once committed (QsoRescored each, or one LogReloaded for many).
    // nullptr (the default) tells them to nobody.
    void SetEvents(LogEvents *events);
    LogEvents *Events() const;
    // WinMain.CheckDouble (Plugin.CheckDouble with the received exchange): puts the dupe
    // group of call, band and mode right (with all that follows from it); true when the
    // group holds exactly one QSO.
    bool CheckDouble(const QString &call, const QString &band, const QString &mode,
                     const QString &received = QString());
    // The multiplier re-evaluation of one group: puts the multiplier groups of q (a QSO with
    // the values of a row, before or after a change) right. The eight names are the
    // per-contest operations, MultiDouble the definition file's; all run the same rule.
    void RecheckMultipliers(const QSO &q);
    void MultiDouble(const QSO &q) { RecheckMultipliers(q); }
    void WWDXM1double(const QSO &q) { RecheckMultipliers(q); }
    void WWDXM2double(const QSO &q) { RecheckMultipliers(q); }
    void IARUM1double(const QSO &q) { RecheckMultipliers(q); }
    void WAGM1Double(const QSO &q) { RecheckMultipliers(q); }
    void WAEDCM1double(const QSO &q) { RecheckMultipliers(q); }
    void WPXM1double(const QSO &q) { RecheckMultipliers(q); }
    void ARRLDXM1double(const QSO &q) { RecheckMultipliers(q); }
    void ARRLWM1double(const QSO &q) { RecheckMultipliers(q); }
    // Re-evaluates the whole log: reads every row and writes every dupe mark, points and
    // multiplier mark that differs, in one transaction. Returns the rows written, -1 on a
    // failure (reported).
    int Rebuild();
    // Writes the rows, as last read, whose dupe mark, points or multiplier marks differ from
    // what the rules give them (rows stored without their marks by a run cut off before its
    // rescoring), in one transaction. Returns the rows written, -1 on a failure (reported).
    int WriteDiffering();

    // ---- score ------------------------------------------------------------------------------
    // WinMain.TotalPoints: the claimed score from the running totals (a definition-file log
    // asks its DefinitionRules).
    ScoreLine TotalPoints() const;
    // WinMain.MakeQTCPoints: reads the sum and count of the stored QTC lines; the WAEDC
    // score adds the sum.
    QtcFigures MakeQTCPoints();
    std::int64_t QTCPoints() const;
    const ScoreTotals &Totals() const;

    struct Impl;

private:
    void Reopen(fw::Database &db, const ContestContext &ctx);

    std::unique_ptr<Impl> d;
};

} // namespace tarvik
