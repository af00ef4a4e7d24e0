// A UDP group with member discovery, for stations on one local network.
//
// Every member binds the same port and registers under the same group name; the name maps
// to one IPv4 multicast address (GroupAddressOf), so every station that registers it joins
// the same group. A message is an integer command and a text, sent to the whole group or to
// one member; members are named by the dotted-decimal text of their IPv4 address.
//
// Message (one per datagram): the length of the whole message in bytes, these 8 header
// bytes included, as a signed 32-bit big-endian integer; the command, signed 32-bit
// big-endian; then the text as UTF-8. A receiver keeps the bytes of each sender and takes
// every complete message off the front of them (MessageFramer).
//
// Discovery, handled here and never passed on: -101 "here" (sent to the group on Register
// and as the answer to -100; the receiver adds the sender to its members and raises
// MemberJoined for a new one), -100 "who is there" (UpdateMemberList; every member answers
// -101 to the asker alone), -102 "leaving" (Unregister; MemberLeft on the others).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QUdpSocket;

namespace fw {

// The reassembly of one sender's bytes into messages.
class MessageFramer {
public:
    // The largest message a datagram can carry.
    static constexpr int kMaxMessage = 65507;
    static constexpr int kHeader = 8;

    struct Message {
        qint32 command = 0;
        QByteArray payload;
    };

    // Appends one datagram and returns the complete messages in byte order. A length field
    // below 8 or above kMaxMessage cannot start a message: the buffered bytes are dropped.
    // A datagram that is one whole message by itself while an incomplete one waits replaces
    // it (the rest of the incomplete one was lost on the way). Nothing is read twice.
    std::vector<Message> Feed(const QByteArray &datagram);
    int Buffered() const { return int(buffer_.size()); }
    qint64 DroppedBytes() const { return dropped_; }

    // The length field of bytes that begin with a header; -1 when shorter than one.
    static qint64 LengthOf(const QByteArray &bytes);

private:
    QByteArray buffer_;
    qint64 dropped_ = 0;
};

class UdpGroupSocket : public QObject {
    Q_OBJECT
public:
    enum Discovery : qint32 { kAsk = -100, kHere = -101, kLeave = -102 };

    // One message as it goes on the wire; empty when the text is too long for a datagram.
    static QByteArray Encode(qint32 command, const QString &text);
    // The group's multicast address (239.x.y.z) from a hash of the lower-cased name.
    static QHostAddress GroupAddressOf(const QString &group);
    // A socket bound for group traffic: shared with the other stations of this host, multicast
    // reaching every hop. nullptr when the bind failed; error then holds the socket's error.
    static QUdpSocket *BindShared(QObject *parent, const QHostAddress &address, int port, int &error);

    explicit UdpGroupSocket(QObject *parent = nullptr);
    ~UdpGroupSocket() override; // unregisters and closes

    // The local address bound (any by default); a specific one also names this station.
    QHostAddress BindAddress{QHostAddress::AnyIPv4};
    // When not empty, group messages go to these addresses one by one instead of to the
    // multicast group (networks without multicast, tests on the loopback device).
    QList<QHostAddress> GroupTargets;
    // Own group messages come back (multicast loopback). On after Bind.
    bool SendToSelf = true;

    // Binds the port (0: any free port), multicast time-to-live 255. False and Error(code)
    // when it cannot.
    bool Bind(int port);
    int Port() const;
    bool IsBound() const;
    // Joins the group's multicast address and announces the station (-101). Binds Port()
    // first when unbound. False and Error(code) when the group cannot be joined.
    bool Register(const QString &group);
    // Announces the leave (-102, never to itself) and leaves the multicast group.
    void Unregister();
    QString Group() const { return group_; }
    // Forgets the members and asks the group who is there (-100).
    void UpdateMemberList();
    // Announces the station again (-101); members that did not know it raise MemberJoined.
    void Announce();
    QStringList Members() const;
    void Close();

    // One message to the group or to one member; false when it was not sent (socket closed,
    // no group registered, text too long, or the system refused the datagram).
    bool SendMessageToGroup(int command, const QString &text);
    bool SendMessageToIndividual(const QString &member, int command, const QString &text);

    std::function<void(const QString &member)> MemberJoined;
    std::function<void(const QString &member)> MemberLeft;
    std::function<void(const QString &sender, int command, const QString &text)> ReceivedMessage;
    std::function<void(int code)> Error; // the socket's error number

private:
    bool SendBytes(const QByteArray &bytes, const QHostAddress &to);
    bool SendToGroup(const QByteArray &bytes);
    void ApplyLoopback(bool on);
    void OnReadyRead();
    void Handle(const QString &member, const QHostAddress &from, const MessageFramer::Message &m);
    void Fail(int code);
    QUdpSocket *socket_ = nullptr;
    QString group_;
    QHostAddress multicast_;
    QSet<QString> members_;
    QHash<QString, MessageFramer> framers_;
    int port_ = 0;
    bool joinedMulticast_ = false;
    int loopback_ = -1; // the loopback option as set on the socket, -1 unknown
};

} // namespace fw
