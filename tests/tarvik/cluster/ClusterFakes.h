#pragma once
// Stand-ins for the cluster link and its timers: a link whose far end the test plays, and
// tickers on a clock the test moves on; a logger that the feed asks, with no log open.

#include "tarvik/cluster/ClusterHost.h"
#include "tarvik/cluster/ClusterLink.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace clustertest {

class FakeLink : public tarvik::cluster::Link {
public:
    enum class State { Idle, Connecting, Connected };

    void Connect(const QString &address, int port) override {
        requests << QStringLiteral("%1:%2").arg(address).arg(port);
        if (state != State::Idle)
            ++overlapping; // a request beside an open link
        state = State::Connecting;
    }
    bool IsConnected() const override { return state == State::Connected; }
    bool IsBusy() const override { return state != State::Idle; }
    void Write(const QByteArray &bytes) override {
        if (state == State::Connected)
            written += bytes;
    }
    QByteArray Read(qint64 max) override {
        const QByteArray out = inbox.left(max);
        inbox.remove(0, out.size());
        return out;
    }
    bool HasData() const override { return !inbox.isEmpty(); }
    void Disconnect() override {
        state = State::Idle;
        if (Error)
            Error();
    }
    void Abort() override {
        ++aborts;
        state = State::Idle;
    }
    bool NetworkUp() const override { return network; }

    // The far end.
    void Accept() {
        state = State::Connected;
        if (Connected)
            Connected();
    }
    void Refuse() {
        state = State::Idle;
        if (Error)
            Error();
    }
    void Send(const QByteArray &bytes) {
        inbox += bytes;
        if (DataAvailable)
            DataAvailable();
    }
    // The node closes the link.
    void Drop() { Refuse(); }

    State state = State::Idle;
    QStringList requests;
    QByteArray written, inbox;
    int overlapping = 0, aborts = 0;
    bool network = true;
};

class FakeClock;

class FakeTicker : public tarvik::cluster::Ticker {
public:
    explicit FakeTicker(FakeClock &clock) : clock_(clock) {}
    void Start(int periodMs, bool repeat) override;
    void Stop() override { running_ = false; }
    bool Running() const override { return running_; }
    int Period() const override { return period_; }
    void SetPeriod(int ms) override;
    void Restart() override;

    // Fires when due; true when it fired.
    bool FireIfDue();
    qint64 Due() const { return running_ ? due_ : -1; }

private:
    FakeClock &clock_;
    bool running_ = false, repeat_ = true;
    int period_ = 1000;
    qint64 due_ = 0;
};

// Milliseconds since the test began; Advance fires the tickers that come due, in time order.
class FakeClock {
public:
    qint64 now = 0;
    std::vector<FakeTicker *> tickers;

    void Advance(qint64 ms) {
        const qint64 end = now + ms;
        for (;;) {
            FakeTicker *next = nullptr;
            for (FakeTicker *t : tickers)
                if (t->Due() >= 0 && t->Due() <= end && (!next || t->Due() < next->Due()))
                    next = t;
            if (!next)
                break;
            now = next->Due();
            next->FireIfDue();
        }
        now = end;
    }
};

inline void FakeTicker::Start(int periodMs, bool repeat) {
    period_ = periodMs;
    repeat_ = repeat;
    running_ = true;
    due_ = clock_.now + periodMs;
}
inline void FakeTicker::SetPeriod(int ms) {
    period_ = ms;
    if (running_)
        due_ = clock_.now + ms;
}
inline void FakeTicker::Restart() {
    if (running_)
        due_ = clock_.now + period_;
}
inline bool FakeTicker::FireIfDue() {
    if (!running_ || due_ > clock_.now)
        return false;
    if (repeat_)
        due_ = clock_.now + period_;
    else
        running_ = false;
    if (Tick)
        Tick();
    return true;
}

// DL1ABC on 20 m CW, no log, the computer's clock `utcOffset` minutes ahead of UTC.
class StubLogger : public tarvik::cluster::Host {
public:
    QString MyCall() const override { return "DL1ABC"; }
    int UtcOffset() const override { return utcOffset; }
    QString Band() const override { return "20m"; }
    QString Mode() const override { return "CW"; }
    const tarvik::Scoring *LogScoring() const override { return nullptr; }
    bool PluginContest() const override { return false; }
    int PluginQSOsPerModeOrBand() const override { return 0; }
    bool LanUseDX() const override { return false; }
    tarvik::LogEvents *Events() override { return nullptr; }
    void QRGInput(double) override {}
    void TakeCall(const QString &) override {}
    void FocusEntry() override {}
    void SettingsOnClusterPage() override {}
    int utcOffset = 0;
};

} // namespace clustertest
