// The link to a cluster node over TCP, and a ticker on the framework's timer. What waits to be
// written to the node is bounded (kMaxUnwritten): a node that does not read what it is sent
// counts as a lost link, whose end is told through Error as any other.
#pragma once

#include "tarvik/cluster/ClusterLink.h"

#include <memory>

class QTcpSocket;

namespace fw {
class Timer;
}

namespace tarvik::cluster {

class TcpLink : public Link {
public:
    static constexpr qint64 kMaxUnwritten = 64 * 1024;

    TcpLink();
    ~TcpLink() override;
    void Connect(const QString &address, int port) override;
    bool IsConnected() const override;
    bool IsBusy() const override;
    void Write(const QByteArray &bytes) override;
    QByteArray Read(qint64 max) override;
    bool HasData() const override;
    void Disconnect() override;
    void Abort() override;
    bool NetworkUp() const override;

private:
    void Ended();
    void NotReading();
    std::unique_ptr<QTcpSocket> socket_;
    bool reported_ = true; // the end of the current link was told
    quint64 link_ = 0;     // counts the requests, so that a late report finds its own link
};

class TimerTicker : public Ticker {
public:
    TimerTicker();
    ~TimerTicker() override;
    void Start(int periodMs, bool repeat) override;
    void Stop() override;
    bool Running() const override;
    int Period() const override;
    void SetPeriod(int ms) override;
    void Restart() override;

private:
    std::unique_ptr<fw::Timer> timer_;
};

} // namespace tarvik::cluster
