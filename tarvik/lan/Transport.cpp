/*
 * Drives the link's single deadline from a Qt timer, spoils outgoing messages at random on their
 * way to another transport, and words socket errors for the operator. The lossy layer sits between
 * link and inner transport: sends pass through one random filter, while events come back up
 * through the sink unchanged. Delays need a running event loop.
 */
#include "tarvik/lan/Transport.h"

#include "framework/core/UdpGroupSocket.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QTimer>

namespace tarvik::lan {

struct EventLoopClock::Impl {
    QElapsedTimer elapsed;
    QTimer timer;
};

// Fired is looked up at the timeout, so it may be set or changed after construction; unset, the
// wake-up does nothing.
EventLoopClock::EventLoopClock() : d_(std::make_unique<Impl>()) {
    d_->elapsed.start();
    d_->timer.setSingleShot(true);
    QObject::connect(&d_->timer, &QTimer::timeout, [this] {
        if (Fired)
            Fired();
    });
}

EventLoopClock::~EventLoopClock() = default;

qint64 EventLoopClock::NowMs() const {
    return d_->elapsed.elapsed();
}

// Deadlines are on the scale of NowMs, which counts from this object's construction.
void EventLoopClock::Arm(qint64 atMs) {
    if (atMs < 0) {
        d_->timer.stop();
        return;
    }
    // A deadline already past becomes 0: at 5000 an Arm(4800) gives -200, so Fired runs from the
    // event loop, not inside Arm. The upper bound of one day keeps the value within int.
    d_->timer.start(int(std::clamp<qint64>(atMs - NowMs(), 0, 24 * 3600 * 1000)));
}

bool Transport::Fits(int command, const QString &text) const {
    return !fw::UdpGroupSocket::Encode(command, text).isEmpty();
}

// The inner transport is held by reference and must outlive this object. The seed fixes the
// sequence of random draws.
LossyTransport::LossyTransport(Transport &inner, Rates rates, unsigned seed)
    : inner_(inner), rates_(rates), random_(seed) {
    inner_.SetSink(this);
}

LossyTransport::~LossyTransport() {
    inner_.SetSink(nullptr);
}

bool LossyTransport::Start(int port) {
    return inner_.Start(port);
}
void LossyTransport::Stop() {
    inner_.Stop();
}
bool LossyTransport::IsStarted() const {
    return inner_.IsStarted();
}
void LossyTransport::Announce() {
    inner_.Announce();
}
QStringList LossyTransport::OwnAddresses() const {
    return inner_.OwnAddresses();
}

// Loss is drawn once per message, before doubling, so a lost message loses both copies. Each copy
// then draws its own delay: one may go at once and its twin some milliseconds later, behind newer
// messages.
void LossyTransport::Pass(std::function<void()> send) {
    std::uniform_real_distribution<double> chance(0, 1);
    if (chance(random_) < rates_.loss) {
        ++lost_;
        return;
    }
    const int copies = chance(random_) < rates_.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (chance(random_) < rates_.delay) {
            const int ms = std::uniform_int_distribution<int>(1, std::max(1, rates_.maxDelayMs))(random_);
            // With timers_ as context, sends still pending are dropped when this object goes, so
            // none runs on a destroyed one.
            QTimer::singleShot(ms, &timers_, send);
        } else {
            send();
        }
    }
}

// Text is captured by value because the send may run after the return. The result says only that
// the inner transport is started; a message lost on purpose still counts as sent.
bool LossyTransport::SendToGroup(int command, const QString &text) {
    Pass([this, command, text] { inner_.SendToGroup(command, text); });
    return inner_.IsStarted();
}

bool LossyTransport::SendTo(const QString &member, int command, const QString &text) {
    Pass([this, member, command, text] { inner_.SendTo(member, command, text); });
    return inner_.IsStarted();
}

void LossyTransport::MemberJoined(const QString &member) {
    if (sink_)
        sink_->MemberJoined(member);
}
void LossyTransport::MemberLeft(const QString &member) {
    if (sink_)
        sink_->MemberLeft(member);
}
void LossyTransport::Received(const QString &sender, int command, const QString &text) {
    if (sink_)
        sink_->Received(sender, command, text);
}
void LossyTransport::Error(int code) {
    if (sink_)
        sink_->Error(code);
}
void LossyTransport::RefusedMore() {
    if (sink_)
        sink_->RefusedMore();
}

void LossyTransport::Warning(const QString &text) {
    if (sink_)
        sink_->Warning(text);
}

QString LanErrorText(int code, int port) {
    const QString udp = "UDP port " + QString::number(port);
    const QString settings = QStringLiteral("the Network page of File > Preferences");
    QString why, todo;
    switch (code) {
    case QAbstractSocket::AddressInUseError:
        why = "the " + udp + " is taken by another program";
        todo = "End that program, or choose another port (the same at every station) on " + settings +
               "; then File > LAN Reset.";
        break;
    case QAbstractSocket::SocketAccessError:
        why = "there is no permission to use the " + udp;
        todo = "Choose a port from 1024 up (the same at every station) on " + settings +
               "; then File > LAN Reset.";
        break;
    // This code of the link's own is -2, outside the socket error values, so both share one
    // switch.
    case kCannotJoinGroup:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketAddressNotAvailableError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        why =
            QStringLiteral("there is no network to reach the other stations on (no connection, or none that "
                           "carries multicast)");
        todo = QStringLiteral("Connect this computer to the team's network; then File > LAN Reset.");
        break;
    default:
        why = "the network socket failed (error " + QString::number(code) + ")";
        todo = QStringLiteral("File > LAN Reset tries again.");
        break;
    }
    return "The LAN cannot start: " + why + ".\n" + todo;
}

} // namespace tarvik::lan
