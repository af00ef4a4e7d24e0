#pragma once
// The LAN's group socket: the stations of a team on one UDP port, in the group "Tarvik", with
// member discovery, messages to the group or to one member, and what it refuses counted.
//
// On the wire it is the framework's group socket (fw::UdpGroupSocket): one message per
// datagram (length, command, text), the discovery commands -100 "who is there", -101 "here"
// and -102 "leaving", a multicast group from the group name, or the addresses of GroupTargets
// where there is no multicast. Besides, it guards the station:
// - a member is known by the address and port of its "here"; what comes from that address
//   on another port is not taken;
// - the reassembly of messages keeps one partial message per source for 2 s at most, 4 MB
//   for all sources together, and refuses impossible lengths at once (Reassembler.h);
// - with a LAN key every datagram carries the sender's stamp and its code (LanKey.h); one
//   without the right code, or sent again, is not taken; without a key the datagrams are the
//   framework socket's;
// - it knows at most kMaxMembers members; a member that stays silent for SilentMs is
//   forgotten, and a partner's address always finds room (the member heard least lately
//   makes way); the operator hears once that announcements were refused;
// - a datagram that carries no code while a key is set here, or one while none is, is told
//   to the operator once, and again at most every few minutes with a count, whatever the
//   number of addresses: the key is set at one end only;
// - changes of a log sealed before this station's start by a sender it had not heard are taken
//   once that sender answers a question sent after the start (LanKey.h): a "who is there" to it
//   carrying 32 random hex digits, answered by a "here" carrying them back.

#include "tarvik/lan/LanKey.h"
#include "tarvik/lan/Reassembler.h"
#include "tarvik/lan/Transport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QUdpSocket;

namespace tarvik::lan {

class LanSocket : public QObject {
public:
    static constexpr int kMaxMembers = 256;

    explicit LanSocket(QObject *parent = nullptr);
    ~LanSocket() override; // leaves the group and closes

    // The local address bound (any by default); a specific one also names this station.
    QHostAddress BindAddress{QHostAddress::AnyIPv4};
    // When not empty, group messages go to these addresses one by one instead of to the
    // multicast group.
    QList<QHostAddress> GroupTargets;
    // A member not heard for this long is forgotten (the stations announce themselves every
    // few seconds).
    int SilentMs = 60000;
    // A kind of refused datagram is told again at most this often, with a count.
    int WarnAgainMs = 300000;
    // How long a question to a sender of changes sealed before this station's start waits for
    // its answer before the operator hears why they are refused.
    int AnswerWaitMs = 2000;

    // The key of the datagrams (empty: none). Set it before Bind.
    void SetKey(const QByteArray &key) { key_ = key; }
    // The wall clock of the keyed datagrams' counters (ms since the epoch); tests set their own.
    std::function<qint64()> WallClock;
    // The partners' addresses: they always find room among the members.
    void SetPartners(const QStringList &addresses) {
        partners_ = QSet<QString>(addresses.begin(), addresses.end());
    }
    // Binds the port (0: any free one), joins the group and says "here"; false, after
    // Error(code), when it cannot.
    bool Open(int port);
    // Says "leaving", leaves the group and closes.
    void Close();
    bool IsOpen() const { return socket_ != nullptr; }
    int Port() const { return port_; }
    // Forgets the members and asks the group who is there.
    void UpdateMemberList();
    // Says "here" again: members that did not know this station learn of it.
    void Announce();

    // One message to the group or to one member; false when it was not sent.
    bool SendToGroup(int command, const QString &text);
    bool SendTo(const QString &member, int command, const QString &text);
    // The message fits into one datagram (with its code, when a key is set).
    bool Fits(int command, const QString &text) const;

    // One datagram from the address and port, as the network would hand it over.
    void Receive(const QByteArray &datagram, const QHostAddress &from, quint16 port);

    const Refusals &Refused() const { return refused_; }
    const Reassembler &Reassembly() const { return reassembly_; }

    std::function<void(const QString &member)> MemberJoined;
    std::function<void(const QString &member)> MemberLeft;
    std::function<void(const QString &sender, int command, const QString &text)> ReceivedMessage;
    std::function<void(int code)> Error;
    std::function<void()> RefusedMore;                // a count of Refused() grew
    std::function<void(const QString &text)> Warning; // for the operator, once per cause

private:
    QByteArray Wire(int command, const QString &text);
    qint64 WallNow() const;
    bool SendBytes(const QByteArray &bytes, const QHostAddress &to);
    bool SendGroupBytes(const QByteArray &bytes);
    void ReadAll();
    void Refuse(qint64 Refusals::*count);
    void SyncCounts();
    void ArmExpiry();
    void Fail(int code);
    void Warn(const QString &cause, const QString &text);
    bool KeyMismatch(const QByteArray &datagram, const QString &member);
    void ForgetSilent(qint64 now);
    bool MakeRoom(const QString &member);

    QUdpSocket *socket_ = nullptr;
    int port_ = 0;
    bool joined_ = false;
    QHostAddress multicast_;
    QByteArray key_;
    KeyedDatagrams keyed_;
    QHash<QString, quint16> members_; // address -> the port of its "here"
    QHash<QString, qint64> heard_;    // address -> when a member was last heard
    QSet<QString> partners_;
    struct Warned {
        qint64 at = -1;  // when the operator was last told
        qint64 more = 0; // datagrams of the kind since then
    };
    QHash<QString, Warned> warned_; // by kind: no key, a code, the clock, a full member table
    qint64 sweptAt_ = -1;
    Reassembler reassembly_;
    Refusals refused_;
    QElapsedTimer clock_;
    QTimer expiry_;
};

// The link's transport over a LanSocket. With wireEvents the socket's events go to the sink;
// otherwise its owner passes them on (the main window's handlers).
class LanSocketTransport : public Transport {
public:
    explicit LanSocketTransport(LanSocket &socket, bool wireEvents = true);
    void SetKey(const QByteArray &key) override { socket_.SetKey(key); }
    void SetPartners(const QStringList &addresses) override { socket_.SetPartners(addresses); }
    bool Start(int port) override;
    void Stop() override;
    bool IsStarted() const override { return socket_.IsOpen(); }
    bool SendToGroup(int command, const QString &text) override;
    bool SendTo(const QString &member, int command, const QString &text) override;
    bool Fits(int command, const QString &text) const override { return socket_.Fits(command, text); }
    void Announce() override { socket_.Announce(); }
    QStringList OwnAddresses() const override;
    Refusals Refused() const override { return socket_.Refused(); }

private:
    LanSocket &socket_;
};

} // namespace tarvik::lan
