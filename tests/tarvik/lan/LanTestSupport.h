// Stations on a LAN in memory: each a headless station with its own log, on a network with
// set latency, loss, duplication and reordering, in time that moves when the test says.
#pragma once

#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/station/LanStation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lantest {

using namespace tarvik::lan;

// The id of the first row of the call in the station's log.
inline std::int64_t IdOf(LanStation &s, const QString &call) {
    return s.Db().SQLScalar("SELECT id FROM logbook WHERE callsign = ?1 ORDER BY id", {call}).IntegerValue();
}

// A transport that only records what is sent to one member: the command and the queued
// entry's message.
class RecordingTransport : public Transport {
public:
    bool Start(int) override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    bool SendToGroup(int, const QString &) override { return true; }
    bool SendTo(const QString &, int command, const QString &text) override {
        sent.push_back({command, ParseQueueMessage(text)});
        return true;
    }
    void Announce() override {}
    QStringList OwnAddresses() const override { return {}; }
    std::vector<std::pair<int, QueueMessage>> sent;
};

struct Node {
    std::unique_ptr<Transport> transport;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<LanStation> station;
    QString ip;
};

class FakeLan : public ::testing::Test {
protected:
    FakeLan() : net(time, 7) {}
    ~FakeLan() override {
        for (Node &n : nodes)
            n.station.reset();
    }

    // A station at 10.0.0.<n+1> with the log <name>.rsd, link started.
    // answers: what its operator answers to every question.
    LanStation &Add(const QString &name, int contest = 6, LanLink::Settings settings = {},
                    bool answers = true) {
        Node n;
        n.ip = QStringLiteral("10.0.0.%1").arg(nodes.size() + 1);
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        LanStation::Config c;
        c.name = name;
        c.logPath = dir.filePath(name + ".rsd");
        c.contestIdx = contest;
        c.answer = answers;
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock, settings);
        EXPECT_TRUE(n.station->Problem().isEmpty()) << n.station->Problem().toStdString();
        n.station->Link().Init();
        nodes.push_back(std::move(n));
        return *nodes.back().station;
    }
    LanStation &At(int i) { return *nodes[size_t(i)].station; }
    // Station i dies (nothing is said to the others) and starts again on its log after ms.
    void Restart(int i, qint64 ms = 3000) {
        Node &n = nodes[size_t(i)];
        const LanStation::Config c = n.station->Cfg();
        n.station.reset();
        n.transport = net.Join(n.ip);
        n.clock = time.MakeClock();
        time.Advance(ms);
        n.station = std::make_unique<LanStation>(c, *n.transport, *n.clock);
        n.station->Link().Init();
    }
    QString Ip(int i) const { return nodes[size_t(i)].ip; }

    // Station a asks station b to sync; both say yes; true when both registered the other.
    bool Pair(int a, int b) {
        time.RunUntil([&] { return At(a).Link().GetRowNumber(Ip(b)) >= 0; }, 10000);
        At(a).Link().RequestSync(Ip(b));
        return time.RunUntil([&] { return Registered(a, b) && Registered(b, a); }, 20000);
    }
    bool Registered(int a, int b) {
        for (const PartnerInfo &p : At(a).Link().Partners())
            if (p.ip == Ip(b))
                return true;
        return false;
    }
    // Every station's queues are empty.
    bool Drained() {
        for (Node &n : nodes)
            if (n.station->Queued() > 0)
                return false;
        return true;
    }
    QString Dump();
    bool SameLogs() {
        const QStringList first = tarvik::lan::LogRows(At(0).Db());
        for (size_t i = 1; i < nodes.size(); ++i)
            if (tarvik::lan::LogRows(nodes[i].station->Db()) != first)
                return false;
        return true;
    }
    static QString Time(int second) {
        return QStringLiteral("2024-03-16 %1:%2:%3")
            .arg(10 + second / 3600, 2, 10, QChar('0'))
            .arg(second / 60 % 60, 2, 10, QChar('0'))
            .arg(second % 60, 2, 10, QChar('0'));
    }

    QTemporaryDir dir;
    FakeTime time;
    FakeNetwork net;
    std::vector<Node> nodes;
};

} // namespace lantest
