#include "landlist/core/ReloadLink.h"

#include "framework/core/InstanceLock.h"
#include "framework/core/IpcSocket.h"
#include "framework/core/Timer.h"

namespace landlist {

QByteArray ReloadLink::ReloadFrame() {
    const QByteArray payload = QByteArrayLiteral("ReloadDXCCList,");
    QByteArray frame;
    frame.append(char(payload.size()));
    frame.append(payload);
    return frame;
}

ReloadLink::ReloadLink(const QString &name, QObject *parent)
    : QObject(parent), socket_(std::make_unique<fw::IpcSocket>()), retry_(std::make_unique<fw::Timer>()),
      editorEnd_(std::make_unique<fw::InstanceLock>(name + ".editor")) {
    socket_->SetName(name);
    socket_->Connected = [this] { OnConnected(); };
    socket_->Error = [this](int code) { OnError(code); };
    socket_->DataAvailable = [] {}; // nothing travels back
    retry_->SetMode(fw::Timer::ModeOff);
    retry_->Action = [this] { Retry(); };
}

ReloadLink::~ReloadLink() {
    closed_ = true;
    retry_->SetMode(fw::Timer::ModeOff);
    socket_->Connected = nullptr;
    socket_->Error = nullptr;
    socket_->Close();
}

QString ReloadLink::Path() const {
    return socket_->Path;
}
bool ReloadLink::IsLinked() const {
    return socket_->IsConnected();
}
bool ReloadLink::IsListening() const {
    return socket_->IsListening();
}
bool ReloadLink::IsEditorEnd() const {
    return editorEnd_->IsLocked();
}

bool ReloadLink::TakeEditorEnd() {
    if (editorEnd_->TryLock())
        return true;
    // Another editor owns this link: ask again later, never take the logger's place.
    retry_->SetPeriod(kRetryPause);
    retry_->SetMode(fw::Timer::ModeSingle);
    return false;
}

void ReloadLink::Connect() {
    closed_ = false;
    if (!TakeEditorEnd())
        return;
    if (!socket_->Connect() && !socket_->IsConnected()) {
        // Error has normally started the fall-back already; make sure it runs once.
        if (!socket_->IsListening() && retry_->Mode() == fw::Timer::ModeOff)
            FallBack();
    }
}

void ReloadLink::Close() {
    closed_ = true;
    retry_->SetMode(fw::Timer::ModeOff);
    socket_->Close();
    editorEnd_->Unlock();
    if (LinkChanged)
        LinkChanged(false);
}

bool ReloadLink::SendReload() {
    if (!socket_->IsConnected())
        return false;
    socket_->Write(ReloadFrame());
    return true;
}

void ReloadLink::OnConnected() {
    retry_->SetMode(fw::Timer::ModeOff);
    if (LinkChanged)
        LinkChanged(true);
}

void ReloadLink::OnError(int code) {
    (void)code;
    if (LinkChanged)
        LinkChanged(false);
    if (closed_)
        return;
    if (listening_) {
        // Listen itself failed: try again after a pause, never in a tight loop.
        retry_->SetPeriod(kRetryPause);
        retry_->SetMode(fw::Timer::ModeSingle);
        return;
    }
    // Lost link or failed connect: listen anew, once the socket's own handler has returned.
    retry_->SetPeriod(0);
    retry_->SetMode(fw::Timer::ModeSingle);
}

void ReloadLink::FallBack() {
    if (closed_ || !editorEnd_->IsLocked())
        return;
    socket_->Close();
    listening_ = true;
    const bool ok = socket_->Listen(); // removes a stale socket file, never a live one
    listening_ = false;
    if (!ok && !closed_) {
        retry_->SetPeriod(kRetryPause);
        retry_->SetMode(fw::Timer::ModeSingle);
    }
}

void ReloadLink::Retry() {
    if (closed_ || socket_->IsConnected())
        return;
    if (!editorEnd_->IsLocked()) {
        Connect();
        return;
    }
    if (retry_->Period() > 0) {
        // After a failed listen someone may listen on the path now: try to connect first.
        listening_ = true; // a failing connect here must not start an immediate listen
        const bool ok = socket_->Connect();
        listening_ = false;
        if (ok || socket_->IsConnected())
            return;
        retry_->SetMode(fw::Timer::ModeOff);
    }
    FallBack();
}

} // namespace landlist
