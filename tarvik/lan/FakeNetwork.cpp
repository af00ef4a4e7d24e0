#include "tarvik/lan/FakeNetwork.h"

#include "tarvik/lan/LanKey.h"

#include <algorithm>

namespace tarvik::lan {

using fw::UdpGroupSocket;

class FakeTime::FakeClock : public Clock {
public:
    explicit FakeClock(FakeTime &time) : time_(&time) { time_->clocks_.push_back(this); }
    ~FakeClock() override {
        if (time_)
            std::erase(time_->clocks_, this);
    }
    qint64 NowMs() const override { return time_ ? time_->now_ : 0; }
    void Arm(qint64 atMs) override { armed = atMs; }
    qint64 armed = -1;
    FakeTime *time_;
};

FakeTime::FakeTime() = default;

FakeTime::~FakeTime() {
    for (FakeClock *c : clocks_)
        c->time_ = nullptr;
}

std::unique_ptr<Clock> FakeTime::MakeClock() {
    return std::make_unique<FakeClock>(*this);
}

void FakeTime::At(qint64 atMs, std::function<void()> fn) {
    due_.emplace(std::pair{std::max(atMs, now_), seq_++}, std::move(fn));
}

bool FakeTime::FireNext(qint64 until) {
    FakeClock *clock = nullptr;
    for (FakeClock *c : clocks_)
        if (c->armed >= 0 && c->armed <= until && (!clock || c->armed < clock->armed))
            clock = c;
    const bool event = !due_.empty() && due_.begin()->first.first <= until;
    if (!clock && !event)
        return false;
    if (event && (!clock || due_.begin()->first.first <= clock->armed)) {
        auto it = due_.begin();
        now_ = std::max(now_, it->first.first);
        auto fn = std::move(it->second);
        due_.erase(it);
        fn();
        return true;
    }
    now_ = std::max(now_, clock->armed);
    clock->armed = -1;
    if (clock->Fired)
        clock->Fired();
    return true;
}

void FakeTime::Advance(qint64 ms) {
    const qint64 until = now_ + ms;
    while (FireNext(until)) {
    }
    now_ = until;
}

bool FakeTime::RunUntil(const std::function<bool()> &pred, qint64 maxMs, int stepMs) {
    const qint64 end = now_ + maxMs;
    while (!pred()) {
        if (now_ >= end)
            return false;
        Advance(std::min<qint64>(stepMs, end - now_));
    }
    return true;
}

class FakeNetwork::Station : public Transport {
public:
    Station(FakeNetwork &net, const QString &address) : net_(&net), address_(address) {
        net_->stations_.insert(address_, this);
    }
    ~Station() override {
        if (net_ && net_->stations_.value(address_) == this)
            net_->stations_.remove(address_);
    }
    void SetKey(const QByteArray &key) override { key_ = key; }
    bool Start(int) override {
        started_ = true;
        keyed_.SetKey(key_);
        reassembly_.Clear();
        Group(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {}));
        members_.clear();
        Group(UdpGroupSocket::Encode(UdpGroupSocket::kAsk, {}));
        return true;
    }
    void Stop() override {
        if (!started_)
            return;
        Group(UdpGroupSocket::Encode(UdpGroupSocket::kLeave, {}));
        started_ = false;
        members_.clear();
    }
    bool IsStarted() const override { return started_; }
    bool SendToGroup(int command, const QString &text) override {
        const QByteArray bytes = UdpGroupSocket::Encode(command, text);
        return started_ && !bytes.isEmpty() && Group(bytes);
    }
    bool SendTo(const QString &member, int command, const QString &text) override {
        const QByteArray bytes = UdpGroupSocket::Encode(command, text);
        if (!started_ || bytes.isEmpty() || !net_)
            return false;
        net_->Send(address_, member, Seal(bytes));
        return true;
    }
    Refusals Refused() const override { return refused_; }
    void Announce() override {
        if (started_)
            Group(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {}));
    }
    QStringList OwnAddresses() const override { return {address_}; }

    // A datagram arrives.
    void Deliver(const QString &from, const QByteArray &sealed) {
        if (!started_)
            return;
        const KeyedDatagrams::Opened opened = keyed_.Open(sealed, from, 0, Wall());
        if (opened.verdict != KeyedDatagrams::Verdict::Taken) {
            ++(opened.verdict == KeyedDatagrams::Verdict::BadCode ? refused_.unkeyed : refused_.replayed);
            if (sink_)
                sink_->RefusedMore();
            return;
        }
        for (const auto &m : reassembly_.Feed(from, opened.body, net_ ? net_->time_.Now() : 0)) {
            switch (m.command) {
            case UdpGroupSocket::kAsk:
                if (net_)
                    net_->Send(address_, from, Seal(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {})));
                break;
            case UdpGroupSocket::kHere:
                if (!members_.contains(from)) {
                    members_.insert(from);
                    if (sink_)
                        sink_->MemberJoined(from);
                }
                break;
            case UdpGroupSocket::kLeave:
                if (members_.remove(from) && sink_)
                    sink_->MemberLeft(from);
                break;
            default:
                if (sink_)
                    sink_->Received(from, m.command, QString::fromUtf8(m.payload));
            }
            if (!started_)
                return;
        }
    }
    FakeNetwork *net_;

private:
    bool Group(const QByteArray &bytes) {
        if (!net_)
            return false;
        QStringList all = net_->stations_.keys();
        all.sort(); // the same order in every run
        for (const QString &to : std::as_const(all))
            if (to != address_)
                net_->Send(address_, to, Seal(bytes));
        return true;
    }
    // The network's time as a wall clock.
    qint64 Wall() const { return kEpoch + (net_ ? net_->time_.Now() : 0); }
    QByteArray Seal(const QByteArray &bytes) { return keyed_.Seal(bytes, 0, Wall()); }
    static constexpr qint64 kEpoch = 1710583200000; // 2024-03-16 10:00 UTC
    QString address_;
    bool started_ = false;
    QSet<QString> members_;
    Reassembler reassembly_;
    QByteArray key_;
    KeyedDatagrams keyed_;
    Refusals refused_;
};

FakeNetwork::FakeNetwork(FakeTime &time, unsigned seed) : time_(time), random_(seed) {}

FakeNetwork::~FakeNetwork() {
    for (Station *s : std::as_const(stations_))
        s->net_ = nullptr;
}

std::unique_ptr<Transport> FakeNetwork::Join(const QString &address) {
    return std::make_unique<Station>(*this, address);
}

void FakeNetwork::Cut(const QString &address, bool cut) {
    if (cut)
        cut_.insert(address);
    else
        cut_.remove(address);
}

namespace {
QString LinkName(const QString &a, const QString &b) {
    return a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a;
}
} // namespace

void FakeNetwork::CutLink(const QString &a, const QString &b, bool cut) {
    if (cut)
        cutLinks_.insert(LinkName(a, b));
    else
        cutLinks_.remove(LinkName(a, b));
}

void FakeNetwork::Inject(const QString &from, const QString &to, const QByteArray &bytes) {
    time_.At(time_.Now() + rates.latencyMs, [this, from, to, bytes] {
        if (Station *s = stations_.value(to))
            s->Deliver(from, bytes);
    });
}

void FakeNetwork::Send(const QString &from, const QString &to, const QByteArray &bytes) {
    ++sent_;
    if (Tap)
        Tap(from, to, bytes);
    std::uniform_real_distribution<double> chance(0, 1);
    if (cut_.contains(from) || cut_.contains(to) || cutLinks_.contains(LinkName(from, to)) ||
        chance(random_) < rates.loss || (Drop && Drop(from, to, bytes))) {
        ++lost_;
        return;
    }
    const int copies = chance(random_) < rates.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        qint64 at = time_.Now() + rates.latencyMs;
        if (chance(random_) < rates.reorder)
            at += std::uniform_int_distribution<int>(1, std::max(1, rates.maxExtraMs))(random_);
        time_.At(at, [this, from, to, bytes] {
            if (cut_.contains(to) || cutLinks_.contains(LinkName(from, to)))
                return;
            if (Station *s = stations_.value(to))
                s->Deliver(from, bytes);
        });
    }
}

} // namespace tarvik::lan
