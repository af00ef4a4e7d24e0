// The terminal's link to a cluster node and its clocks, behind small interfaces: a TCP socket
// and timers in the program, fakes in the tests.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvik::cluster {

class Link {
public:
    virtual ~Link() = default;
    // Asks for a connection; Connected or Error follows.
    virtual void Connect(const QString &address, int port) = 0;
    virtual bool IsConnected() const = 0;
    // Connecting or connected.
    virtual bool IsBusy() const = 0;
    // Written only while connected; a failure comes back as Error.
    virtual void Write(const QByteArray &bytes) = 0;
    // What has arrived, at most max bytes.
    virtual QByteArray Read(qint64 max) = 0;
    virtual bool HasData() const = 0;
    // Ends the link; Error follows, as for every end of a link.
    virtual void Disconnect() = 0;
    // Drops the link (or the pending request) at once, without an Error.
    virtual void Abort() = 0;
    // Whether the computer has a network connection (true when it cannot tell).
    virtual bool NetworkUp() const { return true; }

    std::function<void()> Connected, DataAvailable, Error;
};

// A timer: repeating, or single when asked.
class Ticker {
public:
    virtual ~Ticker() = default;
    // Runs from now: the first tick one period later.
    virtual void Start(int periodMs, bool repeat = true) = 0;
    virtual void Stop() = 0;
    virtual bool Running() const = 0;
    virtual int Period() const = 0;
    // A new period; a running ticker counts it from now.
    virtual void SetPeriod(int ms) = 0;
    // The next tick one full period from now; a stopped ticker stays stopped.
    virtual void Restart() = 0;

    std::function<void()> Tick;
};

} // namespace tarvik::cluster
