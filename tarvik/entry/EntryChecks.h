#pragma once
// What the entry line's decisions read: the shared state, the open log (the log layer's
// connection and the entry line's named queries on it), the scoring of the log's contest,
// the calls of the log and of the callsign database in memory, and the parts built
// elsewhere (EntryLinks). Main thread only, apart from the callsign database, which the
// search worker shares.
//
// The calls of the log are kept in memory: read by a worker (AdoptLogCalls) and then kept
// current by the log's events (FollowLog): a logged QSO joins them, an edited or deleted one
// sets its calls as the log holds them now; a reloaded log, another log and a change of the
// open log drop them. A QSO logged, edited or deleted while they are being read is set as the
// log holds its call once they are in. While a search on the worker holds them, a change waits
// until it is done with them, unless the main thread reads them meanwhile.

#include "tarvik/entry/CallTable.h"
#include "tarvik/entry/CallVault.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogRow.h"

#include "common/country/Records.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace fw {
class Database;
}

namespace tarvik {
struct LogEvent;
struct MainState;
class Scoring;
} // namespace tarvik

namespace tarvik::entry {

class EntryChecks {
public:
    EntryChecks(MainState &state, Scoring &scoring);
    EntryChecks(const EntryChecks &) = delete;
    EntryChecks &operator=(const EntryChecks &) = delete;

    MainState &State() { return state_; }
    Scoring &Score() { return scoring_; }
    EntryLinks &Links() { return *links_; }
    void SetLinks(EntryLinks *links) { links_ = links ? links : &NoLinks(); }

    // Entry-line values the multiplier checks read: the band pop-up's index + 1 and the check
    // mark of "Full Multi Check". The window sets them before it asks.
    void SetEntryLine(int bandIndex, bool fullMultiCheck);
    bool FullMultiCheck() const { return fullMultiCheck_; }

    // A log is open (DBModul.DBfile set and connected).
    bool LogOpen();
    // The log's connection (nullptr: none).
    fw::Database *Log();
    QString LogPath();

    // WinMain.CheckForMulti: the country fields (when Cnt is empty), m1, m2 and, for a
    // definition-file contest, id 99 for a refused contact; writes Multi(0, band).
    void CheckForMulti(QSO &q);
    // WinMain.CheckForAllBandMulti.
    void CheckForAllBandMulti(const QString &x, const QString &y);
    // The log holds a QSO of the call (as typed or upper-cased) on the band, in the mode unless
    // anyMode: read from the calls in memory when they are there, else from the log. False
    // without a log or on a failure (reported).
    bool HasQso(const QString &call, const QString &band, const QString &mode, bool anyMode);
    // Every earlier QSO of the call, all columns as text, newest first; nullopt without a log
    // or on a failure (reported).
    std::optional<std::vector<QStringList>> History(const QString &call);
    std::optional<int> QtcCount(const QString &call);
    // The locator the callsign database holds for the call.
    QString LocatorFromVault(const QString &call) { return vault_->Locator(call); }

    // The log's calls: built from the log now when they are not in memory (reads the whole log:
    // not for the window's handlers).
    std::shared_ptr<const CallTable> LogCalls();
    // What the search worker starts from: the calls in memory (may be null) and their
    // generation, which another log, a reload and a change of many rows move on.
    std::shared_ptr<const CallTable> LogCallsInMemory();
    quint64 LogGeneration() const { return generation_; }
    // Calls a worker read for a generation: kept when none are in memory and the generation is
    // still the log's, the calls of the QSOs changed since it began set as the log holds them
    // now. True when they were taken.
    bool AdoptLogCalls(std::shared_ptr<const CallTable> calls, quint64 generation);
    // 0 not in the log (or no log), 1 worked on another band or mode, 2 on this one: from the
    // calls in memory, else by call from the log.
    int InLog(const QString &call, const QString &band, const QString &mode);
    // What a change of the log means for the calls in memory.
    void FollowLog(const LogEvent &e);
    // A QSO was stored.
    void QsoLogged(const QString &call, const QString &band, const QString &mode);
    // The QSOs of these calls changed (edited, deleted): they are read again.
    void CallsChanged(const QStringList &calls);
    // Many rows changed at once (import, another log): the calls are read again on the next need.
    void LogChanged();

    const std::shared_ptr<CallVault> &Vault() const { return vault_; }

    // The QSOs that reached Return and wait to be stored: the dupe and multiplier checks count
    // them as logged (the scoring's checks too).
    void SetHeld(std::vector<DBModul::LogRow> held);

private:
    void Follow(); // follows the log layer's connection
    // Works the changes waiting into the calls in memory: in place when no search holds them;
    // when one does, they wait for it unless now (a copy takes them then).
    void ApplyChanges(bool now);
    // Calls whose QSOs changed while none are in memory.
    void NoteChangedMeanwhile(const QStringList &calls);
    void SyncScoring();

    MainState &state_;
    Scoring &scoring_;
    EntryLinks *links_;
    DBModul::EntryQueries queries_;
    fw::Database *db_ = nullptr;
    sqlite3 *handle_ = nullptr;
    int bandIndex_ = 0;
    bool fullMultiCheck_ = false;
    std::shared_ptr<CallTable> logCalls_; // changed in place while nobody else holds it
    // Changes of the log not yet in logCalls_: a QSO of a call (band, mode), or the QSOs of a
    // call as the log holds them (qsos).
    struct Change {
        QString call, band, mode;
        std::optional<std::vector<CallTable::BandMode>> qsos;
    };
    std::vector<Change> changes_;
    quint64 generation_ = 0;
    // The calls changed while none are in memory: set again when a worker's calls are taken.
    QSet<QString> changedMeanwhile_;
    static constexpr int kChangedMeanwhileMost = 2000;
    std::shared_ptr<CallVault> vault_ = std::make_shared<CallVault>();
    std::vector<DBModul::LogRow> held_;
};

} // namespace tarvik::entry
