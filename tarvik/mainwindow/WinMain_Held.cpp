// QSOs that a Return could not store for a cause outside them (a full disk, a read-only log, the
// log gone or replaced, another program's lock). Each is kept whole, as it was prepared for its
// log with its time of Return, in one queue that is written down at once (an ADIF file that
// Log > Import takes), so that a quit, a kill or a crash loses none; the next run takes them in.
// The entry line is made ready for the next QSO as after a stored one. The queue is what the
// window shows of them: the next sent serial and the QSO number count them, the live dupe and
// multiplier checks take them as logged, and a word in the status line says how many wait and
// why (it takes no keys and covers nothing). They are stored, oldest first and before the next
// one, once their log takes them: at the next Return, or at the next try (soon after a lock,
// a few seconds apart otherwise).
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "framework/core/Paths.h"

#include <QDir>

namespace tarvik {

namespace {

constexpr int kRetryMs = 3000;
constexpr int kLockRetryMs = 250;

QString Qsos(int n) {
    return n == 1 ? QStringLiteral("1 QSO") : QString::number(n) + QStringLiteral(" QSOs");
}

// The program's own folders, in the order tried: its preferences, its data, its runtime folder.
QStringList HeldFolders() {
    return {fw::Paths::PreferencesFolder(), fw::Paths::DataFolder(), fw::Paths::RuntimeFolder()};
}

} // namespace

void WinMain::RestoreHeldQsos() {
    if (!held_.HasFolders())
        held_.SetFolders(HeldFolders());
    const int taken = held_.Restore();
    if (const QStringList notes = held_.RestoreNotes(); !notes.isEmpty())
        ShowHeldNote(notes.join(QStringLiteral("; ")));
    if (taken > 0)
        HeldChanged();
}

void WinMain::HoldQso(const fw::DatabaseRecord &row, const QString &call, const QString &reason,
                      bool locked) {
    if (!held_.HasFolders())
        held_.SetFolders(HeldFolders());
    logio::HeldQso h;
    h.row = row;
    h.call = call.toUpper();
    h.logPath = lastLogPath_;
    h.reason = reason.trimmed();
    h.contestIdx = saveui::OwnerOf(state_).contestIdx;
    h.locked = locked;
    held_.Push(std::move(h));
    HeldChanged();
}

bool WinMain::StoreHeldQsos() {
    if (held_.Empty())
        return true;
    const bool open = saveui::LogOpen();
    const QString path = open ? DBModul::DBfile.Path() : QString();
    bool changed = false;
    for (size_t i = 0; i < size_t(held_.Size());) {
        logio::HeldQso &h = held_.At(i);
        if (!open || h.logPath != path || h.refused) {
            ++i;
            continue;
        }
        // A try gave it a row id and may have committed before the file was written again (a kill
        // right then): the log's row of that id tells.
        if (h.storeId > 0) {
            const std::optional<bool> there = DBModul::HoldsQsoAt(*DBModul::DBase, h.storeId, h.row);
            if (!there) {
                h.reason = DBModul::DBase->ErrorMessage();
                h.locked = DBModul::LockedOut(*DBModul::DBase);
                break;
            }
            if (*there) {
                held_.Erase(i, false);
                changed = true;
                continue;
            }
        }
        // The row's id written down before the commit.
        auto noting = Events().SubscribeWithinWrite([this, i](const LogEvent &e) {
            if (e.kind != LogEvent::Kind::QsoLogged || i >= size_t(held_.Size()))
                return;
            held_.At(i).storeId = e.row.Value(QStringLiteral("id")).toLongLong();
            held_.WriteDown();
        });
        const DBModul::WriteResult w = LogWrites().Insert(h.row);
        noting.Cancel();
        if (w.ok) {
            // Struck out once for all stored now.
            held_.Erase(i, false);
            changed = true;
            continue;
        }
        logio::HeldQso &left = held_.At(i);
        if (w.refused) {
            // The same row is refused at every try: set aside, never waited on.
            SetAsideRefused(i, w.error.trimmed());
            changed = true;
            continue;
        }
        changed = changed || left.reason != w.error.trimmed() || left.locked != w.locked;
        left.reason = w.error.trimmed();
        left.locked = w.locked;
        break; // the cause is still there: the later ones wait behind it
    }
    if (changed) {
        held_.WriteDown();
        HeldChanged();
    }
    return std::none_of(held_.Items().begin(), held_.Items().end(),
                        [&](const logio::HeldQso &h) { return open && h.logPath == path && !h.refused; });
}

// A QSO its log refused: into the file of set-aside QSOs, and a standing word says where. Where
// no folder takes it, it stays in the queue, refused, tried no more in this run.
void WinMain::SetAsideRefused(size_t index, const QString &why) {
    logio::HeldQso &h = held_.At(index);
    const QString call = h.call;
    const fw::DatabaseRecord row = h.row;
    h.reason = why;
    QString error;
    const QString where = held_.SetAside(index, &error);
    if (where.isEmpty())
        held_.At(index).refused = true;
    else
        setAsideRows_.push_back(row);
    ++setAside_;
    // The call, the reason and the file first: a line too narrow cuts the rest.
    const QString shown =
        where.isEmpty()
            ? QStringLiteral(
                  "The log refused %1 (%2); it could not be set aside (%3): it waits, tried no more")
                  .arg(call, why, error)
            : QStringLiteral("The log refused %1 (%2), set aside in %3: Log > Import takes it%4")
                  .arg(call, why, QDir::toNativeSeparators(where),
                       setAside_ > 1 ? QStringLiteral(", %1 QSOs so far").arg(setAside_) : QString());
    ShowHeldNote(shown);
}

// The set-aside QSOs are known by what they hold (time, call, band and mode), whichever file the
// import read them from: one the log holds now is back. The word stays while any is not (an import
// of another file, one cancelled, a row the log refuses again). What this takes for one: a QSO of
// the same time, call, band and mode that came into the log otherwise (typed again, from the LAN)
// counts as taken back, which it is in all that the log counts. It reads the log once per
// set-aside QSO and import, never per keystroke; the list goes with the run.
void WinMain::SetAsideTakenBack() {
    if (setAsideRows_.empty() || !saveui::LogOpen())
        return;
    std::erase_if(setAsideRows_, [](const fw::DatabaseRecord &r) {
        const auto ids = SyncQueries::QsoIds(*DBModul::DBase, r.Column(QStringLiteral("datetime")).trimmed(),
                                             r.Column(QStringLiteral("callsign")).trimmed(),
                                             r.Column(QStringLiteral("band")).trimmed(),
                                             r.Column(QStringLiteral("mode")).trimmed());
        return ids && !ids->empty();
    });
    if (!setAsideRows_.empty())
        return;
    setAside_ = 0;
    ShowHeldNote({});
}

// One standing word for what the queue set aside (refused rows, unreadable records).
void WinMain::ShowHeldNote(const QString &text) {
    if (!heldNote_.isEmpty())
        entry_->WithdrawStandingStatus(heldNote_);
    heldNote_ = text;
    if (!heldNote_.isEmpty())
        entry_->AddStandingStatus(heldNote_, entry::kRed);
}

void WinMain::HeldChanged() {
    std::vector<DBModul::LogRow> rows;
    const QString path = saveui::LogOpen() ? DBModul::DBfile.Path() : lastLogPath_;
    for (const logio::HeldQso &h : held_.Items())
        if (h.logPath == path)
            rows.push_back(DBModul::RowFromRecord(h.row));
    entry_->Checks().SetHeld(std::move(rows));
    RecountQSOs();
    ShowHeldQsos();
    if (held_.Empty()) {
        if (heldRetry_)
            heldRetry_->stop();
        return;
    }
    if (!heldRetry_) {
        heldRetry_ = std::make_unique<QTimer>();
        connect(heldRetry_.get(), &QTimer::timeout, this, [this] { StoreHeldQsos(); });
    }
    const bool locked = held_.Items().front().locked;
    heldRetry_->setInterval(locked ? kLockRetryMs : kRetryMs);
    if (!heldRetry_->isActive() || locked)
        heldRetry_->start();
}

// A standing word in the status line while any QSO waits: where nowhere could take them, that a
// crash now loses them; then the log and why it takes them not; then how many wait and the newest
// call. A line too narrow cuts it at its end in whole words, so what matters stays. It stays as
// calls are typed.
void WinMain::ShowHeldQsos() {
    if (held_.Empty()) {
        if (!heldShown_.isEmpty())
            entry_->WithdrawStandingStatus(heldShown_);
        heldShown_.clear();
        return;
    }
    const logio::HeldQso &first = held_.Items().front();
    const QString open = saveui::LogOpen() ? DBModul::DBfile.Path() : lastLogPath_;
    QStringList logs;
    for (const logio::HeldQso &h : held_.Items())
        if (const QString name = QFileInfo(h.logPath).fileName(); !logs.contains(name))
            logs << name;
    const QString names = logs.join(QStringLiteral(", "));
    QString why;
    if (first.logPath != open) {
        why = saveui::LogOpen() ? names + QStringLiteral(" is not the open log")
                                : QStringLiteral("No log is open for ") + names;
    } else if (first.locked) {
        why = names + QStringLiteral(" is locked by another program");
    } else {
        QString reason = first.reason;
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        // A reason that names the log says it first already.
        why = reason.contains(QFileInfo(first.logPath).fileName()) ? reason
                                                                   : names + QStringLiteral(": ") + reason;
    }
    QString warning;
    if (!held_.WriteError().isEmpty())
        warning = QStringLiteral("NOT written down, a crash now loses them (") + held_.WriteError() +
                  QStringLiteral("): ");
    const QString shown =
        warning + QStringLiteral("%1: %2 to be stored, the last %3")
                      .arg(why,
                           held_.Size() == 1 ? QStringLiteral("1 QSO waits") : Qsos(held_.Size()) + " wait",
                           held_.Items().back().call);
    if (shown == heldShown_)
        return; // what the status line shows of a typed call stays
    if (!heldShown_.isEmpty())
        entry_->WithdrawStandingStatus(heldShown_);
    heldShown_ = shown;
    entry_->AddStandingStatus(heldShown_, entry::kRed);
}

// The missing log's box names the QSOs typed for it that wait.
QString WinMain::HeldForLogText(const QString &path) const {
    int n = 0;
    for (const logio::HeldQso &h : held_.Items())
        n += h.logPath == path ? 1 : 0;
    if (n == 0)
        return {};
    return QStringLiteral("%1 typed for it %2 to be stored; %3 stored once it is opened here again.")
        .arg(Qsos(n), n == 1 ? QStringLiteral("waits") : QStringLiteral("wait"),
             n == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
}

QString WinMain::HeldQsosText() const {
    if (held_.Empty())
        return {};
    const logio::HeldQso &first = held_.Items().front();
    QStringList lines{QStringLiteral("%1 typed could not be stored in the log (%2):")
                          .arg(Qsos(held_.Size()),
                               first.locked ? QStringLiteral("locked by another program") : first.reason)};
    for (const logio::HeldQso &h : held_.Items()) {
        QStringList parts;
        for (const char *column :
             {"datetime", "callsign", "band", "mode", "rsttx", "numtx", "rstrx", "numrx"})
            if (const QString v = h.row.Column(QString::fromLatin1(column)); !v.isEmpty())
                parts << v;
        lines << parts.join(QLatin1Char(' '));
    }
    if (!held_.FilePath().isEmpty())
        lines << QString()
              << QStringLiteral("They are written down in %1 (an ADIF file that Log > Import takes) and "
                                "stored in the log when it is next opened here.")
                     .arg(QDir::toNativeSeparators(held_.FilePath()));
    else
        lines << QString()
              << QStringLiteral("They could not be written down anywhere (%1).").arg(held_.WriteError());
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarvik
