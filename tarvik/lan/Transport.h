#pragma once
// What the LAN link talks through: a group of stations on one UDP port, with member
// discovery, messages to the group or to one member, and an error report. The real one is
// the framework's group socket; FakeNetwork.h has a network in memory for tests, and
// LossyTransport loses, doubles and reorders what another transport sends.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <random>

namespace tarvik::lan {

// Time for the link: a monotonic clock in milliseconds and one wake-up call that the link
// sets to its next deadline (retransmissions, paced sends, announcements).
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 NowMs() const = 0;
    // Fired runs once at (or after) atMs; a later Arm replaces the earlier one; -1 disarms.
    virtual void Arm(qint64 atMs) = 0;
    std::function<void()> Fired;
};

// The program's clock: the wake-up is a timer on the event loop.
class EventLoopClock : public Clock {
public:
    EventLoopClock();
    ~EventLoopClock() override;
    qint64 NowMs() const override;
    void Arm(qint64 atMs) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Datagrams a transport did not take, by reason.
struct Refusals {
    qint64 unkeyed = 0;   // without the right code while a LAN key is set
    qint64 replayed = 0;  // keyed, but sent before, from another address, or far from now
    qint64 wrongPort = 0; // from a member's address, but not from the port it announced
    qint64 malformed = 0; // a length field no message can have
    qint64 partials = 0;  // incomplete messages given up (too old, or no room)
    qint64 strangers = 0; // announcements beyond the number of members kept
    qint64 unasked = 0;   // sync answers nobody asked for (counted by the link)
    qint64 overCap = 0;   // partners' changes not taken: no room for what they leave (the link)
    qint64 invalid = 0;   // partners' records refused as malformed (the link)
    qint64 bounds = 0;    // stamps, counts and ranges beyond what a log holds (the link)
};

// The error code of a group that could not be joined (no network that carries multicast).
inline constexpr int kCannotJoinGroup = -2;

// Why the LAN could not start or went down, and what the operator can do, from the error code
// (Transport::Sink::Error) and the port of the settings.
QString LanErrorText(int code, int port);

class Transport {
public:
    // Where the transport's events go (the link).
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void MemberJoined(const QString &member) = 0;
        virtual void MemberLeft(const QString &member) = 0;
        virtual void Received(const QString &sender, int command, const QString &text) = 0;
        // The socket failed: code is the QAbstractSocket::SocketError of the call, or
        // kCannotJoinGroup when the stations' multicast group could not be joined.
        virtual void Error(int code) = 0;
        // A count of Refused() grew.
        virtual void RefusedMore() {}
        // Something the operator should hear of once (a key set at one end only, a full
        // member table).
        virtual void Warning(const QString &text) { (void)text; }
    };

    virtual ~Transport() = default;
    void SetSink(Sink *sink) { sink_ = sink; }

    // The LAN key of the datagrams from the next Start on (empty: none).
    virtual void SetKey(const QByteArray &key) { (void)key; }
    // The partners' addresses: they always find room among the members.
    virtual void SetPartners(const QStringList &addresses) { (void)addresses; }
    // Binds the port, joins the group and asks who is there. False (after Error) when not.
    virtual bool Start(int port) = 0;
    // Leaves the group (the others hear of it) and closes.
    virtual void Stop() = 0;
    virtual bool IsStarted() const = 0;
    // One message to the group, or to one member; false when it was not sent.
    virtual bool SendToGroup(int command, const QString &text) = 0;
    virtual bool SendTo(const QString &member, int command, const QString &text) = 0;
    // The message fits into one datagram.
    virtual bool Fits(int command, const QString &text) const;
    // Announces this station again: members that missed it learn of it.
    virtual void Announce() = 0;
    // The addresses of this station (a member of them is the station itself).
    virtual QStringList OwnAddresses() const = 0;
    virtual Refusals Refused() const { return {}; }

protected:
    Sink *sink_ = nullptr;
};

// Loses, doubles and delays what it sends through another transport, at set rates (the
// delay reorders messages); received messages pass unchanged. For tests and benchmarks.
class LossyTransport : public Transport, private Transport::Sink {
public:
    struct Rates {
        double loss = 0;      // share of messages lost
        double duplicate = 0; // share sent twice
        double delay = 0;     // share held back for up to maxDelayMs (reordering them)
        int maxDelayMs = 20;
    };
    LossyTransport(Transport &inner, Rates rates, unsigned seed);
    ~LossyTransport() override;
    void SetKey(const QByteArray &key) override { inner_.SetKey(key); }
    void SetPartners(const QStringList &addresses) override { inner_.SetPartners(addresses); }
    bool Start(int port) override;
    void Stop() override;
    bool IsStarted() const override;
    bool SendToGroup(int command, const QString &text) override;
    bool SendTo(const QString &member, int command, const QString &text) override;
    bool Fits(int command, const QString &text) const override { return inner_.Fits(command, text); }
    void Announce() override;
    QStringList OwnAddresses() const override;
    Refusals Refused() const override { return inner_.Refused(); }
    int Lost() const { return lost_; }

private:
    void MemberJoined(const QString &member) override;
    void MemberLeft(const QString &member) override;
    void Received(const QString &sender, int command, const QString &text) override;
    void Error(int code) override;
    void RefusedMore() override;
    void Warning(const QString &text) override;
    void Pass(std::function<void()> send);

    Transport &inner_;
    Rates rates_;
    std::mt19937 random_;
    QObject timers_;
    int lost_ = 0;
};

} // namespace tarvik::lan
