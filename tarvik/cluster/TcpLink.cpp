#include "tarvik/cluster/TcpLink.h"

#include "framework/core/Timer.h"

#include <QNetworkInformation>
#include <QTcpSocket>

namespace tarvik::cluster {

namespace {
// What the socket keeps of unread data: more waits in the system until it is read.
constexpr qint64 kReadBuffer = 64 * 1024;
} // namespace

TcpLink::TcpLink() : socket_(std::make_unique<QTcpSocket>()) {
    socket_->setReadBufferSize(kReadBuffer);
    QObject::connect(socket_.get(), &QTcpSocket::connected, [this] {
        if (Connected)
            Connected();
    });
    QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] {
        if (DataAvailable)
            DataAvailable();
    });
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred,
                     [this](QAbstractSocket::SocketError) { Ended(); });
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, [this] { Ended(); });
}

TcpLink::~TcpLink() {
    reported_ = true;
    socket_->disconnect();
    socket_->abort();
}

// A refused request, a broken link and a closed one each report once.
void TcpLink::Ended() {
    if (reported_)
        return;
    reported_ = true;
    if (Error)
        Error();
}

void TcpLink::Connect(const QString &address, int port) {
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        Abort();
    reported_ = false;
    ++link_;
    socket_->connectToHost(address, quint16(port));
}

bool TcpLink::IsConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool TcpLink::IsBusy() const {
    return socket_->state() != QAbstractSocket::UnconnectedState;
}

void TcpLink::Write(const QByteArray &bytes) {
    if (!IsConnected())
        return;
    // What the system takes at once is not waiting: only what it refuses counts.
    if (socket_->bytesToWrite() + bytes.size() > kMaxUnwritten)
        socket_->flush();
    if (socket_->bytesToWrite() + bytes.size() > kMaxUnwritten) {
        NotReading();
        return;
    }
    socket_->write(bytes);
}

// The node has left too much unread: the link is dropped, and its end told once the caller of
// Write has returned (never from inside it).
void TcpLink::NotReading() {
    reported_ = true;
    socket_->abort();
    QMetaObject::invokeMethod(
        socket_.get(),
        [this, link = link_] {
            if (link != link_ || socket_->state() != QAbstractSocket::UnconnectedState)
                return; // a new request came meanwhile
            reported_ = false;
            Ended();
        },
        Qt::QueuedConnection);
}

QByteArray TcpLink::Read(qint64 max) {
    return socket_->read(max);
}

bool TcpLink::HasData() const {
    return socket_->bytesAvailable() > 0;
}

void TcpLink::Disconnect() {
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
        Ended();
        return;
    }
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    Ended();
}

void TcpLink::Abort() {
    reported_ = true;
    socket_->abort();
}

bool TcpLink::NetworkUp() const {
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    const QNetworkInformation *info = loaded ? QNetworkInformation::instance() : nullptr;
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

TimerTicker::TimerTicker() : timer_(std::make_unique<fw::Timer>()) {
    timer_->Action = [this] {
        if (Tick)
            Tick();
    };
}

TimerTicker::~TimerTicker() = default;

void TimerTicker::Start(int periodMs, bool repeat) {
    timer_->SetMode(fw::Timer::ModeOff);
    timer_->SetPeriod(periodMs);
    timer_->SetMode(repeat ? fw::Timer::ModeMultiple : fw::Timer::ModeSingle);
}

void TimerTicker::Stop() {
    timer_->SetMode(fw::Timer::ModeOff);
}

bool TimerTicker::Running() const {
    return timer_->Mode() != fw::Timer::ModeOff;
}

int TimerTicker::Period() const {
    return timer_->Period();
}

void TimerTicker::SetPeriod(int ms) {
    timer_->SetPeriod(ms);
}

void TimerTicker::Restart() {
    timer_->Reset();
}

} // namespace tarvik::cluster
