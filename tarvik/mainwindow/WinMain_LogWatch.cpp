// Another logger on the same log (a team runs two windows on one file): every second a timer
// asks the log layer whether another program committed a change to the open log. QSOs it
// added are told to everything that follows the log like QSOs logged here (the scoring, the
// entry line's call table, the recent-QSO list, the counter, the statistics, the score line,
// the real-time windows), but not sent to the LAN partners. Any other change (a deletion, an
// edit) reloads: the scoring reads the log again and the listeners hear that it was
// reloaded. The next sent serial is then taken from the log as soon as the entry line holds
// no call. The same timer moves aside a write-ahead log (or anything under the name of the log's
// journal that is no regular file) that appeared beside the log, takes a log still in WAL mode
// back to the rollback journal once it can (DBModul::KeepOneFile), and opens the log again when
// another file was put in its place.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWatch.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "framework/gui/Dialogs.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTimer>

namespace tarvik {

using Origin = LogEvent::Origin;

struct WinMain::LogWatchSide {
    DBModul::LogWatch watch;
    QTimer timer;
    // The log as this window knows it; its own changes keep it in step.
    DBModul::LogExtent known;
    LogEvents::Subscription following;
    // The next sent serial waits for the entry line: the number of a QSO being worked may
    // have been sent already.
    bool serialDue = false;
    bool pausedForImport = false; // the timer rests while an import writes
    // The marks of an import's QSOs that the log took no more (a full disk): written once the
    // file system has more room than when they failed.
    bool marksDue = false;
    qint64 roomAtFailure = 0;
    // What this program stored, changed, deleted or noted in the log, each row as it left it: kept
    // where the operator finds it should the file lose them, and the file judged by them whenever
    // another program changed it (the log's history check, LogHistory.h).
    std::shared_ptr<DBModul::LogHistory> history = std::make_shared<DBModul::LogHistory>();
    void FollowOpenLog();
};

namespace {

constexpr int kWatchPeriodMs = 1000;

fw::Database *OpenLog() {
    return saveui::LogOpen() ? DBModul::DBase.get() : nullptr;
}

// The log's extent as read now; nothing known without a log.
DBModul::LogExtent ExtentNow() {
    fw::Database *db = OpenLog();
    return db ? DBModul::Extent(*db).value_or(DBModul::LogExtent{}) : DBModul::LogExtent{};
}

} // namespace

void WinMain::LogWatchSide::FollowOpenLog() {
    // The log layer makes the history follow each log as it opens; a log opened before the watch
    // began is followed here.
    fw::Database *db = OpenLog();
    const std::uint64_t now = db ? DBModul::LogOpening() : 0;
    if (history->Db() == db && history->Opening() == now)
        return;
    const QString path = db ? DBModul::DBfile.Path() : QString();
    history->Follow(db, path, db ? DBModul::TakeCarried(path) : DBModul::StoredRows{}, now);
    if (db)
        history->KnowId(ExtentNow().maxId);
}

void WinMain::StartLogWatch() {
    if (!logWatch_) {
        logWatch_ = std::make_shared<LogWatchSide>();
        LogWatchSide *side = logWatch_.get();
        DBModul::FollowHistory(logWatch_->history); // recorded with the log as it is left at its close
        logWatch_->history->Listen(events_);
        logWatch_->following = events_.Subscribe([side](const LogEvent &e) {
            if (e.kind == LogEvent::Kind::LogOpened)
                side->FollowOpenLog();
            if (e.origin == Origin::OtherProgram)
                return;
            DBModul::LogExtent &k = side->known;
            switch (e.kind) {
            case LogEvent::Kind::QsoLogged:
                ++k.count;
                k.maxId = std::max<std::int64_t>(k.maxId, e.qso.id);
                break;
            case LogEvent::Kind::QsoDeleted:
                --k.count;
                break;
            case LogEvent::Kind::LogOpened:
                side->marksDue = false; // another log: scored as it opens
                k = ExtentNow();
                side->history->KnowId(k.maxId); // the ids not to be given again after a put-back
                break;
            case LogEvent::Kind::LogReloaded:
                k = ExtentNow();
                break;
            default:
                break;
            }
        });
        side->FollowOpenLog(); // the log opened before the watch started
        logWatch_->timer.setInterval(kWatchPeriodMs);
        connect(&logWatch_->timer, &QTimer::timeout, this, [this] { LogWatch_Action(); });
    }
    if (!logWatch_->timer.isActive())
        logWatch_->timer.start();
}

void WinMain::LogWatch_Action() {
    if (!logWatch_) {
        StartLogWatch();
        logWatch_->timer.stop(); // asked directly: the caller runs the checks
    }
    LogWatchSide &side = *logWatch_;
    side.FollowOpenLog();
    // A write-ahead log beside the log is noticed within a second, not at the next write.
    if (OpenLog() && DBModul::KeepOneFile())
        LogReplacedElsewhere();
    if (side.marksDue && OpenLog())
        WriteDueMarks();
    // Marks and reads another program's lock kept back go in once it lets go.
    if (OpenLog() && LogScoring().HasDue() && LogScoring().RetryDue() >= 0)
        TotalPoints();
    if (side.watch.Use(OpenLog()))
        side.known = ExtentNow();
    if (side.watch.Changed())
        LogChangedElsewhere();
    if (side.serialDue && OpenLog() && entry_->EditCall->Text().trimmed().isEmpty()) {
        side.serialDue = false;
        TakeNextSerialFromLog();
    }
}

void WinMain::LogChangedElsewhere() {
    fw::Database *db = OpenLog();
    if (!db)
        return;
    if (!logWatch_)
        LogWatch_Action(); // made now, knowing the log as it is
    LogWatchSide &side = *logWatch_;
    const std::optional<DBModul::LogExtent> now = DBModul::Extent(*db);
    const auto added = now ? DBModul::IdsAbove(*db, side.known.maxId) : std::nullopt;
    // New rows that account for the whole change in the number of QSOs: QSOs added there.
    const bool onlyAdded =
        added && !added->empty() && now->count == side.known.count + static_cast<std::int64_t>(added->size());
    side.known = now.value_or(DBModul::LogExtent{});
    side.serialDue = true;
    if (onlyAdded) {
        LogWrites().Announce(*added, Origin::OtherProgram);
        return;
    }
    OpenLogScoring(true); // reads every row again off the window's thread; nothing is written
    LogEvent reloaded;
    reloaded.kind = LogEvent::Kind::LogReloaded;
    reloaded.origin = Origin::OtherProgram;
    events_.Publish(reloaded);
    if (state_.contest.Caps().qtcs)
        MakeQTCPoints();
    TotalPoints();
    RestartStatistics();
}

void WinMain::LogReplacedElsewhere() {
    DBModul::ReplacedLog r =
        DBModul::ReopenReplaced(logWatch_ ? logWatch_->history->Rows() : DBModul::StoredRows{});
    if (r.text.isEmpty())
        return;
    if (r.db || !r.kept.isEmpty()) {
        const QString path = DBModul::DBfile.Path();
        // What the operator is typing (a QSO the old file refused among it) stays in the entry line.
        const QString call = entry_->EditCall->Text(), rx = entry_->EditNumRX->Text(),
                      locator = entry_->EditRxLocator->Text();
        const QScopeGuard keep([&] {
            entry_->EditCall->SetText(call);
            entry_->EditNumRX->SetText(rx);
            entry_->EditRxLocator->SetText(locator);
        });
        ReplaceLog([&] {
            if (r.db) {
                DBModul::Adopt(std::move(r.db), path);
            } else {
                DBModul::Close();
                SetTitle("No log database!");
            }
        });
    } else if (replacedTold_ == DBModul::DBase.get()) {
        return; // told once; the log stays open as it was
    }
    replacedTold_ = DBModul::DBase.get();
    TellUnbidden(unbidden::Source::HistoryFinding, r.text);
}

void WinMain::BulkImportStarts() {
    if (logWatch_ && logWatch_->timer.isActive()) {
        logWatch_->timer.stop();
        logWatch_->pausedForImport = true;
    }
}

namespace {

// The bytes free to this program on the file system that holds the log.
qint64 RoomForLog() {
    QStorageInfo disk(QFileInfo(DBModul::DBfile.Path()).absolutePath());
    disk.refresh();
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

} // namespace

void WinMain::WriteDueMarks() {
    LogWatchSide &side = *logWatch_;
    constexpr qint64 kMoreRoom = 64 * 1024; // a retry only once the disk has room again
    if (RoomForLog() < side.roomAtFailure + kMoreRoom)
        return;
    Scoring &scoring = LogScoring();
    scoring.SetEvents(nullptr);
    const bool written = scoring.WriteDiffering() >= 0;
    scoring.SetEvents(&events_);
    if (!written) {
        side.roomAtFailure = RoomForLog();
        return;
    }
    side.marksDue = false;
    RecountLog();
}

QString WinMain::BulkImportEnded(bool changed, bool qtcs, const std::vector<std::int64_t> &stored) {
    fw::Database *db = OpenLog();
    QString note;
    if (changed && db) {
        // Reads the imported rows and writes their marks at once, told with the import below.
        Scoring &scoring = LogScoring();
        scoring.SetEvents(nullptr);
        if (scoring.Rebuild() < 0) {
            if (!logWatch_)
                StartLogWatch();
            logWatch_->marksDue = true;
            logWatch_->roomAtFailure = RoomForLog();
            note =
                QStringLiteral("The points and multipliers of the QSOs stored could not be written into the "
                               "log yet: they are written, and counted in the score, as soon as the disk has "
                               "room again.");
        }
        scoring.SetEvents(&events_);
        if (logWatch_) {
            logWatch_->watch.Use(db);
            logWatch_->watch.Changed(); // the import's commits are known here
        }
        LogWrites().Reloaded(Origin::Import, stored); // the LAN queues the stored QSOs
        RecountLog(); // score, QTC points, statistics, next serial, tool windows
    }
    (void)qtcs;
    if (logWatch_ && logWatch_->pausedForImport) {
        logWatch_->pausedForImport = false;
        logWatch_->timer.start();
    }
    return note;
}

} // namespace tarvik
