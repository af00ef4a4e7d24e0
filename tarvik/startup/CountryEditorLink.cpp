/*
 * Keeps one socket either connected to the editor or listening for it. Connect tries to join a
 * listener first; if that fails, or the socket later reports an error, a single-shot timer leads
 * through Retry to FallBack, which listens. The timer's period also carries state, telling an
 * error from a failed listen. Frames and IsReload stand apart and only take received bytes to
 * pieces.
 */
#include "tarvik/startup/CountryEditorLink.h"

#include "framework/core/IpcSocket.h"
#include "framework/core/Timer.h"

namespace tarvik {

CountryEditorLink::CountryEditorLink(fw::IpcSocket &socket)
    : socket_(socket), retry_(std::make_unique<fw::Timer>(nullptr, 0, fw::Timer::ModeOff)) {
    retry_->Action = [this] { Retry(); };
}

CountryEditorLink::~CountryEditorLink() {
    // Set before the timer is stopped, so a late Retry or OnError returns at once. The socket is
    // not closed here, since it belongs to the caller.
    closed_ = true;
    retry_->SetMode(fw::Timer::ModeOff);
}

void CountryEditorLink::Connect() {
    closed_ = false;
    if (socket_.IsConnected() || socket_.IsListening())
        return;
    // An error raised during the attempt makes OnError return at once; the failure is then handled
    // a single time, after the flag is cleared.
    attempting_ = true;
    const bool ok = socket_.Connect();
    attempting_ = false;
    if (!ok && !socket_.IsConnected())
        OnError();
}

void CountryEditorLink::OnError() {
    if (closed_ || attempting_)
        return;
    // Period 0 tells Retry to go straight to listening. After a failed listen the period is
    // kRetryPause, and Retry tries to connect first.
    retry_->SetPeriod(0);
    retry_->SetMode(fw::Timer::ModeSingle);
}

void CountryEditorLink::Close() {
    closed_ = true;
    retry_->SetMode(fw::Timer::ModeOff);
    socket_.Close();
}

void CountryEditorLink::FallBack() {
    // A listener that lost its editor still listens: closing it now could drop an editor
    // that connected meanwhile.
    if (closed_ || socket_.IsConnected() || socket_.IsListening())
        return;
    socket_.Close();
    attempting_ = true;
    const bool ok = socket_.Listen(); // replaces a stale socket file, never a live listener's
    attempting_ = false;
    if (!ok && !closed_) {
        retry_->SetPeriod(kRetryPause);
        retry_->SetMode(fw::Timer::ModeSingle);
    }
}

void CountryEditorLink::Retry() {
    if (closed_ || socket_.IsConnected())
        return;
    if (retry_->Period() > 0) {
        // After a failed listen someone may listen on the path now: try to connect first.
        attempting_ = true;
        const bool ok = socket_.Connect();
        attempting_ = false;
        if (ok || socket_.IsConnected())
            return;
    }
    FallBack();
}

QList<QByteArray> CountryEditorLink::Frames(const QByteArray &received) {
    QList<QByteArray> out;
    qsizetype at = 0;
    while (at < received.size()) {
        // Read as unsigned, so a length byte of 200 does not turn into -56. A zero length gives an
        // empty payload, and the position still moves on by one, so the loop ends.
        const int length = static_cast<unsigned char>(received[at]);
        out << received.mid(at + 1, length);
        at += 1 + length;
    }
    return out;
}

bool CountryEditorLink::IsReload(const QByteArray &payload) {
    const qsizetype comma = payload.indexOf(',');
    const QString command = QString::fromLatin1(comma < 0 ? payload : payload.left(comma));
    return command.compare(QLatin1String("ReloadDXCCList"), Qt::CaseInsensitive) == 0;
}

} // namespace tarvik
