#pragma once
// A LAN in memory for tests and benchmarks: time that moves only when told (FakeTime), and
// stations whose messages travel as the group socket's bytes (with the code of a LAN key when
// one is set), with a set latency, loss, duplication and reordering, in a repeatable order
// (seeded).

#include "tarvik/lan/Reassembler.h"
#include "tarvik/lan/Transport.h"

#include "framework/core/UdpGroupSocket.h"

#include <QByteArray>

#include <QHash>
#include <QSet>
#include <functional>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace tarvik::lan {

class FakeTime {
public:
    FakeTime();
    ~FakeTime();
    qint64 Now() const { return now_; }
    // A clock on this time for one link.
    std::unique_ptr<Clock> MakeClock();
    // Runs fn at time atMs (deliveries of the network).
    void At(qint64 atMs, std::function<void()> fn);
    // Moves time on by ms, firing what falls due in time order.
    void Advance(qint64 ms);
    // Moves time on until pred holds (checked every stepMs) or maxMs have passed.
    bool RunUntil(const std::function<bool()> &pred, qint64 maxMs, int stepMs = 10);

private:
    class FakeClock;
    bool FireNext(qint64 until);
    qint64 now_ = 0;
    std::uint64_t seq_ = 0;
    std::multimap<std::pair<qint64, std::uint64_t>, std::function<void()>> due_;
    std::vector<FakeClock *> clocks_;
};

class FakeNetwork {
public:
    struct Rates {
        int latencyMs = 1;
        double loss = 0;      // share of datagrams lost, for each receiver
        double duplicate = 0; // share delivered twice
        double reorder = 0;   // share held back for up to maxExtraMs more
        int maxExtraMs = 30;
    };
    FakeNetwork(FakeTime &time, unsigned seed);
    ~FakeNetwork();
    Rates rates;

    // A station's transport at the address (its own member name).
    std::unique_ptr<Transport> Join(const QString &address);
    // A cut station neither sends nor receives (a pulled cable).
    void Cut(const QString &address, bool cut);
    // Nothing passes between the two stations, either way (a network split).
    void CutLink(const QString &a, const QString &b, bool cut);
    // Sees every datagram sent (before it is lost or delivered).
    std::function<void(const QString &from, const QString &to, const QByteArray &bytes)> Tap;
    // A datagram it says true for is lost.
    std::function<bool(const QString &from, const QString &to, const QByteArray &bytes)> Drop;
    // A datagram that claims to come from `from` reaches `to` after the latency (a replay, a
    // stranger that forges an address).
    void Inject(const QString &from, const QString &to, const QByteArray &bytes);
    int Sent() const { return sent_; }
    int Lost() const { return lost_; }

private:
    class Station;
    void Send(const QString &from, const QString &to, const QByteArray &bytes);
    FakeTime &time_;
    std::mt19937 random_;
    QHash<QString, Station *> stations_;
    QSet<QString> cut_;
    QSet<QString> cutLinks_; // "a|b" with a before b
    int sent_ = 0, lost_ = 0;
};

} // namespace tarvik::lan
