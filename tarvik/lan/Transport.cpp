#include "tarvik/lan/Transport.h"

#include "framework/core/UdpGroupSocket.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tarvik::lan {

struct EventLoopClock::Impl {
    QElapsedTimer elapsed;
    QTimer timer;
};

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

void EventLoopClock::Arm(qint64 atMs) {
    if (atMs < 0) {
        d_->timer.stop();
        return;
    }
    d_->timer.start(int(std::clamp<qint64>(atMs - NowMs(), 0, 24 * 3600 * 1000)));
}

bool Transport::Fits(int command, const QString &text) const {
    return !fw::UdpGroupSocket::Encode(command, text).isEmpty();
}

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
            QTimer::singleShot(ms, &timers_, send);
        } else {
            send();
        }
    }
}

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

} // namespace tarvik::lan
