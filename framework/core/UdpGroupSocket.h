// A UDP group with member discovery, for stations on one local network.
//
// Every member binds the same port and registers under the same group name.
// Registering announces the station to the group; the members already there
// answer, so both sides learn of each other (MemberJoined). Unregistering
// announces the leave (MemberLeft on the others). A message is an integer
// command and a text, sent to the whole group or to one member; members are
// named by their IP address as text. The station's own messages come back
// only with SendToSelf on. Datagrams that are not of this format, or of
// another group, are ignored.
//
// Datagram: "TVKG", version 1, kind ('J' join, 'H' here, 'L' leave, 'M'
// message), a 32-bit sender id, the group name (one length byte, UTF-8), the
// command (32-bit, big-endian) and the text (UTF-8, the rest).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QUdpSocket;

namespace fw {

class UdpGroupSocket : public QObject {
    Q_OBJECT
public:
    enum class Kind : char { Join = 'J', Here = 'H', Leave = 'L', Message = 'M' };
    struct Datagram {
        Kind kind = Kind::Message;
        quint32 sender = 0;
        QString group;
        qint32 command = 0;
        QString text;
    };
    static QByteArray Encode(const Datagram &d);
    static std::optional<Datagram> Decode(const QByteArray &bytes);

    explicit UdpGroupSocket(QObject *parent = nullptr);
    ~UdpGroupSocket() override; // unregisters and closes

    // Where the group's datagrams go: a multicast address on the local network
    // (default 239.255.84.86). A unicast address sends there instead.
    QHostAddress GroupAddress{QStringLiteral("239.255.84.86")};
    bool SendToSelf = false;

    // Binds the port (0: any free port). False and Error(code) when it cannot.
    bool Bind(int port);
    int Port() const;
    bool IsBound() const;
    // Joins the group and announces the station. Binds Port() first when unbound.
    bool Register(const QString &group);
    void Unregister();
    QString Group() const { return group_; }
    // Asks every member to answer again.
    void RefreshMembers();
    QStringList Members() const;
    void Close();

    void Send(int command, const QString &text);
    void SendTo(const QString &member, int command, const QString &text);

    std::function<void(const QString &member)> MemberJoined;
    std::function<void(const QString &member)> MemberLeft;
    std::function<void(const QString &sender, int command, const QString &text)> ReceivedMessage;
    std::function<void(int code)> Error; // the socket's error number

private:
    void SendDatagram(Kind kind, const QHostAddress &to, int command, const QString &text);
    void OnReadyRead();
    void Handle(const Datagram &d, const QHostAddress &from);
    void Fail(int code);
    QUdpSocket *socket_ = nullptr;
    QString group_;
    QSet<QString> members_;
    quint32 id_;
    int port_ = 0;
    bool joinedMulticast_ = false;
};

} // namespace fw
