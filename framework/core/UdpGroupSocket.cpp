#include "framework/core/UdpGroupSocket.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QVariant>
#include <QtEndian>

namespace fw {

namespace {
const QByteArray kMagic("TVKG");
constexpr char kVersion = 1;
constexpr int kHeader = 4 + 1 + 1 + 4 + 1; // magic, version, kind, sender, group length
} // namespace

QByteArray UdpGroupSocket::Encode(const Datagram &d) {
    const QByteArray group = d.group.toUtf8().left(255);
    QByteArray out = kMagic;
    out.append(kVersion);
    out.append(char(d.kind));
    char word[4];
    qToBigEndian(d.sender, word);
    out.append(word, 4);
    out.append(char(group.size()));
    out.append(group);
    qToBigEndian(d.command, word);
    out.append(word, 4);
    out.append(d.text.toUtf8());
    return out;
}

std::optional<UdpGroupSocket::Datagram> UdpGroupSocket::Decode(const QByteArray &bytes) {
    if (bytes.size() < kHeader + 4 || !bytes.startsWith(kMagic) || bytes.at(4) != kVersion)
        return std::nullopt;
    Datagram d;
    const char kind = bytes.at(5);
    if (kind != 'J' && kind != 'H' && kind != 'L' && kind != 'M')
        return std::nullopt;
    d.kind = Kind(kind);
    d.sender = qFromBigEndian<quint32>(bytes.constData() + 6);
    const int groupLength = quint8(bytes.at(10));
    if (bytes.size() < kHeader + groupLength + 4)
        return std::nullopt;
    d.group = QString::fromUtf8(bytes.constData() + kHeader, groupLength);
    d.command = qFromBigEndian<qint32>(bytes.constData() + kHeader + groupLength);
    d.text = QString::fromUtf8(bytes.mid(kHeader + groupLength + 4));
    return d;
}

UdpGroupSocket::UdpGroupSocket(QObject *parent)
    : QObject(parent), id_(QRandomGenerator::global()->generate() | 1u) {}

UdpGroupSocket::~UdpGroupSocket() {
    Close();
}

void UdpGroupSocket::Fail(int code) {
    if (Error)
        Error(code);
}

bool UdpGroupSocket::Bind(int port) {
    Close();
    socket_ = new QUdpSocket(this);
    if (!socket_->bind(QHostAddress::AnyIPv4, quint16(port),
                       QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        const int code = int(socket_->error());
        socket_->deleteLater();
        socket_ = nullptr;
        Fail(code);
        return false;
    }
    port_ = socket_->localPort();
    socket_->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(1));
    socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(1));
    connect(socket_, &QUdpSocket::readyRead, this, [this] { OnReadyRead(); });
    return true;
}

int UdpGroupSocket::Port() const {
    return socket_ ? port_ : 0;
}

bool UdpGroupSocket::IsBound() const {
    return socket_ != nullptr;
}

bool UdpGroupSocket::Register(const QString &group) {
    if (!socket_ && !Bind(port_))
        return false;
    if (!group_.isEmpty() && group_ != group)
        Unregister();
    group_ = group;
    if (GroupAddress.isMulticast() && !joinedMulticast_)
        joinedMulticast_ = socket_->joinMulticastGroup(GroupAddress);
    SendDatagram(Kind::Join, GroupAddress, 0, {});
    return true;
}

void UdpGroupSocket::Unregister() {
    if (!socket_ || group_.isEmpty())
        return;
    SendDatagram(Kind::Leave, GroupAddress, 0, {});
    if (joinedMulticast_)
        socket_->leaveMulticastGroup(GroupAddress);
    joinedMulticast_ = false;
    group_.clear();
    members_.clear();
}

void UdpGroupSocket::RefreshMembers() {
    if (socket_ && !group_.isEmpty())
        SendDatagram(Kind::Join, GroupAddress, 0, {});
}

QStringList UdpGroupSocket::Members() const {
    QStringList m = members_.values();
    m.sort();
    return m;
}

void UdpGroupSocket::Close() {
    if (!socket_)
        return;
    Unregister();
    socket_->close();
    socket_->disconnect(this);
    socket_->deleteLater(); // may be inside its own readyRead
    socket_ = nullptr;
}

void UdpGroupSocket::Send(int command, const QString &text) {
    SendDatagram(Kind::Message, GroupAddress, command, text);
}

void UdpGroupSocket::SendTo(const QString &member, int command, const QString &text) {
    QHostAddress to;
    if (to.setAddress(member))
        SendDatagram(Kind::Message, to, command, text);
}

void UdpGroupSocket::SendDatagram(Kind kind, const QHostAddress &to, int command, const QString &text) {
    if (!socket_ || group_.isEmpty())
        return;
    const QByteArray bytes = Encode({kind, id_, group_, command, text});
    if (socket_->writeDatagram(bytes, to, quint16(port_)) < 0)
        Fail(int(socket_->error()));
}

void UdpGroupSocket::OnReadyRead() {
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram dg = socket_->receiveDatagram();
        if (auto d = Decode(dg.data()))
            Handle(*d, dg.senderAddress());
    }
}

void UdpGroupSocket::Handle(const Datagram &d, const QHostAddress &from) {
    if (group_.isEmpty() || d.group != group_)
        return;
    const bool self = d.sender == id_;
    if (self && !(SendToSelf && d.kind == Kind::Message))
        return;
    // IPv4 addresses arrive mapped into IPv6 on some systems.
    bool v4 = false;
    const quint32 address = from.toIPv4Address(&v4);
    const QString member = v4 ? QHostAddress(address).toString() : from.toString();
    switch (d.kind) {
    case Kind::Join:
    case Kind::Here:
        if (d.kind == Kind::Join)
            SendDatagram(Kind::Here, from, 0, {});
        if (!members_.contains(member)) {
            members_.insert(member);
            if (MemberJoined)
                MemberJoined(member);
        }
        break;
    case Kind::Leave:
        if (members_.remove(member) && MemberLeft)
            MemberLeft(member);
        break;
    case Kind::Message:
        if (ReceivedMessage)
            ReceivedMessage(member, d.command, d.text);
        break;
    }
}

} // namespace fw
