// QSOs that a Return could not store for a cause outside them (a full disk, a read-only log, the
// log gone or replaced). Each is kept whole, as it was prepared for its log, and the entry line
// is made ready for the next QSO as after a stored one: what is typed next is a new QSO, never
// added to the kept one. The operator is told which QSO waits and why, in the status line and in
// a notice that leaves the keyboard where it is. The kept QSOs are stored, oldest first and
// before the next one, once their log takes them: at the next Return, or at the next try, a few
// seconds apart, while any waits.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/entry/EntryTexts.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/mainwindow/WinMain_SaveUi.h"

#include "framework/gui/Dialogs.h"

namespace tarvik {

namespace {

constexpr int kRetryMs = 3000;

QString WaitingText(const QStringList &calls, const QString &reason) {
    // The calls first: the status line is narrow.
    return QStringLiteral("Kept, not stored yet: %1 (%2)").arg(calls.join(QStringLiteral(", ")), reason);
}

} // namespace

void WinMain::HoldQso(const fw::DatabaseRecord &row, const QString &call, const QString &reason) {
    const bool first = held_.empty();
    held_.push_back({row, call.toUpper(), lastLogPath_, reason.trimmed()});
    ShowHeldQsos();
    if (first)
        fw::Notice("The QSO with " + call.toUpper() + " was not stored in the log:\n" + reason.trimmed() +
                       "\nIt is kept and stored as soon as the log takes it; go on logging.",
                   this);
    if (!heldRetry_) {
        heldRetry_ = std::make_unique<QTimer>();
        heldRetry_->setInterval(kRetryMs);
        connect(heldRetry_.get(), &QTimer::timeout, this, [this] { StoreHeldQsos(); });
    }
    heldRetry_->start();
}

bool WinMain::StoreHeldQsos() {
    if (held_.empty())
        return true;
    const bool open = saveui::LogOpen();
    const QString path = open ? DBModul::DBfile.Path() : QString();
    int stored = 0;
    for (auto it = held_.begin(); it != held_.end();) {
        if (!open || it->logPath != path) {
            ++it;
            continue;
        }
        const DBModul::WriteResult w = LogWrites().Insert(it->row);
        if (!w.ok) {
            it->reason = w.error.trimmed();
            break; // the cause is still there: the later ones wait behind it
        }
        it = held_.erase(it);
        ++stored;
    }
    const bool noneForThisLog =
        std::none_of(held_.begin(), held_.end(), [&](const HeldQso &h) { return open && h.logPath == path; });
    if (held_.empty() && heldRetry_)
        heldRetry_->stop();
    if (stored > 0)
        ShowHeldQsos();
    return noneForThisLog;
}

// A standing word in the status line while any QSO waits: it stays as calls are typed.
void WinMain::ShowHeldQsos() {
    if (!heldShown_.isEmpty())
        entry_->WithdrawStandingStatus(heldShown_);
    heldShown_.clear();
    if (held_.empty())
        return;
    QStringList calls;
    for (const HeldQso &h : held_)
        calls << h.call;
    heldShown_ = WaitingText(calls, held_.front().reason);
    entry_->AddStandingStatus(heldShown_, entry::kRed);
}

QString WinMain::HeldQsosText() const {
    if (held_.empty())
        return {};
    QStringList lines{QStringLiteral("%1 QSO(s) typed could not be stored in the log (%2):")
                          .arg(held_.size())
                          .arg(held_.front().reason)};
    for (const HeldQso &h : held_) {
        QStringList parts;
        for (const char *column :
             {"datetime", "callsign", "band", "mode", "rsttx", "numtx", "rstrx", "numrx"})
            if (const QString v = h.row.Column(QString::fromLatin1(column)); !v.isEmpty())
                parts << v;
        lines << parts.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tarvik
