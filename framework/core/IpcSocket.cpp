/*
 * Carries bytes between two programs over a local socket, as listener (server_ set) or as client
 * (socket_ alone). Listen takes a lock, clears a leftover socket file and opens the server, and
 * OnNewConnection then accepts a peer; Connect dials the path instead. Both ways end in Adopt,
 * whose handlers turn Qt's signals into the callbacks. Fail records an error code and passes it to
 * the Error callback, and Close takes either role back to the start.
 */
#include "framework/core/IpcSocket.h"

#include "framework/core/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fw {

IpcSocket::IpcSocket(QObject *parent) : QObject(parent) {}

IpcSocket::~IpcSocket() {
    // Close puts back the value it finds, so the flag stays set and no Error handler runs while
    // the object goes away.
    closing_ = true;
    Close();
}

void IpcSocket::SetName(const QString &name) {
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
        Path.clear();
        return;
    }
    Path = Paths::RuntimeFolder() + "/" + name;
}

void IpcSocket::Fail(int code) {
    // Stored even when the handler is skipped, so LastErrorCode tells the newest failure.
    lastError_ = code;
    // A handler that reacts to an error by connecting or listening again may
    // fail again: report that as the result of its call, not by recursion.
    if (!Error || closing_ || inError_)
        return;
    inError_ = true;
    Error(code);
    inError_ = false;
}

bool IpcSocket::Listen() {
    if (server_ && server_->isListening() && server_->fullServerName() == Path)
        return true; // already listening here (also while a peer is connected)
    if (Path.isEmpty() || server_ || socket_) {
        Fail(kInvalidStateError);
        return false;
    }
    // The lock tells a live listener from a file left by a program that died.
    const QByteArray lockPath = QFile::encodeName(Path + ".lock");
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        Fail(kOpenDriverError);
        return false;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockFd_);
        lockFd_ = -1;
        Fail(kAddressInUseError);
        return false;
    }
    // Only reached with the lock held, so a socket file still here has no live listener; done
    // before the lock, this would cut off a running one.
    QLocalServer::removeServer(Path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(1);
    connect(server_, &QLocalServer::newConnection, this, &IpcSocket::OnNewConnection);
    if (!server_->listen(Path)) {
        const bool inUse = server_->serverError() == QAbstractSocket::AddressInUseError;
        delete server_;
        server_ = nullptr;
        ReleaseLock();
        Fail(inUse ? kAddressInUseError : kOpenDriverError);
        return false;
    }
    return true;
}

void IpcSocket::OnNewConnection() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket *s = server_->nextPendingConnection();
        if (!s)
            break;
        if (socket_) { // one peer at a time
            s->abort();
            s->deleteLater();
            continue;
        }
        Adopt(s);
        if (Connected)
            Connected();
    }
}

void IpcSocket::Adopt(QLocalSocket *s) {
    socket_ = s;
    // An accepted socket starts as the server's child; as a child of this object it no longer goes
    // with the server.
    s->setParent(this);
    connect(s, &QLocalSocket::readyRead, this, [this, s] {
        // A socket that was dropped may still signal; the comparison keeps it from speaking for
        // its successor.
        if (s == socket_ && DataAvailable)
            DataAvailable();
    });
    connect(s, &QLocalSocket::bytesWritten, this, [this, s](qint64) {
        if (s == socket_ && s->bytesToWrite() == 0 && SendComplete)
            SendComplete();
    });
    connect(s, &QLocalSocket::disconnected, this, [this, s] {
        if (s != socket_)
            return;
        // Keep unread bytes readable until the owner reads them; drop the socket later.
        socket_ = nullptr;
        pending_ += s->readAll();
        s->deleteLater();
        Fail(kLostConnection);
    });
}

bool IpcSocket::Connect() {
    if (socket_ && !server_ && socket_->state() == QLocalSocket::ConnectedState &&
        socket_->fullServerName() == Path)
        return true; // already connected there
    if (Path.isEmpty() || socket_ || server_) {
        Fail(kInvalidStateError);
        return false;
    }
    auto *s = new QLocalSocket(this);
    s->connectToServer(Path);
    // Connecting to a local socket completes at once or fails at once.
    if (!s->waitForConnected(1000)) {
        // Not adopted yet, so no handler of this object is tied to it.
        delete s;
        Fail(kNameResolutionError);
        return false;
    }
    Adopt(s);
    if (Connected)
        Connected();
    return true;
}

void IpcSocket::Write(const QByteArray &bytes) {
    if (!socket_) {
        Fail(kInvalidStateError);
        return;
    }
    socket_->write(bytes);
}

QByteArray IpcSocket::ReadAll() {
    // Bytes left by an earlier peer come first: "ab" kept and "cd" in the socket give "abcd".
    QByteArray out = pending_;
    pending_.clear();
    if (socket_)
        out += socket_->readAll();
    return out;
}

qint64 IpcSocket::BytesAvailable() const {
    return pending_.size() + (socket_ ? socket_->bytesAvailable() : 0);
}

bool IpcSocket::Flush(int ms) {
    if (!socket_)
        return false;
    while (socket_ && socket_->bytesToWrite() > 0)
        if (!socket_->waitForBytesWritten(ms))
            return false;
    return true;
}

void IpcSocket::Close() {
    const bool wasClosing = closing_;
    closing_ = true;
    if (socket_) {
        QLocalSocket *s = socket_;
        socket_ = nullptr;
        // With socket_ cleared and the handlers detached, the disconnected signal from abort is
        // not taken for the loss of the peer.
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    if (server_) {
        server_->close(); // removes the socket file
        delete server_;
        server_ = nullptr;
        ReleaseLock();
    }
    pending_.clear();
    closing_ = wasClosing;
}

void IpcSocket::ReleaseLock() {
    // A client never takes the lock, so closing it leaves the listener's lock file alone.
    if (lockFd_ < 0)
        return;
    ::unlink(QFile::encodeName(Path + ".lock").constData());
    ::close(lockFd_);
    lockFd_ = -1;
}

bool IpcSocket::IsConnected() const {
    return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

bool IpcSocket::IsListening() const {
    return server_ && server_->isListening();
}

} // namespace fw
