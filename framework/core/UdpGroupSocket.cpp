/*
 * Exchanges framed messages among stations that share a group name, over multicast or, when
 * GroupTargets is filled, by sending to each listed address. Register() binds if necessary, joins
 * and announces the station; Unregister() and Close() take the steps back in reverse. Incoming
 * datagrams go from OnReadyRead() through a MessageFramer for their sender to Handle(), which
 * keeps the member list from the here, ask and leave commands and passes other commands to
 * ReceivedMessage. Everything is sent to port_, so stations hear each other only on the same port
 * number.
 */
#include "framework/core/UdpGroupSocket.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <QtEndian>

namespace fw {

qint64 MessageFramer::LengthOf(const QByteArray &bytes) {
    if (bytes.size() < kHeader)
        return -1;
    return qFromBigEndian<qint32>(bytes.constData());
}

// Returns the messages completed by this datagram. One datagram may hold several messages, and one
// message may span several datagrams; an unfinished tail stays in buffer_ for the next call.
std::vector<MessageFramer::Message> MessageFramer::Feed(const QByteArray &datagram) {
    std::vector<Message> out;
    if (!buffer_.isEmpty() && LengthOf(datagram) == datagram.size() && datagram.size() >= kHeader) {
        dropped_ += buffer_.size(); // an incomplete message gives way to a whole one
        buffer_.clear();
    }
    buffer_.append(datagram);
    qsizetype at = 0;
    while (buffer_.size() - at >= kHeader) {
        const qint64 length = qFromBigEndian<qint32>(buffer_.constData() + at);
        // The length counts the header too, so a smaller value is invalid, and zero would keep the
        // loop from advancing. Nothing marks where the next message starts, so after a bad length
        // all that is buffered goes.
        if (length < kHeader || length > kMaxMessage) {
            dropped_ += buffer_.size() - at;
            at = buffer_.size();
            break;
        }
        if (buffer_.size() - at < length)
            break;
        Message m;
        m.command = qFromBigEndian<qint32>(buffer_.constData() + at + 4);
        m.payload = buffer_.mid(at + kHeader, length - kHeader);
        out.push_back(std::move(m));
        at += length;
    }
    buffer_.remove(0, at);
    return out;
}

QByteArray UdpGroupSocket::Encode(qint32 command, const QString &text) {
    const QByteArray payload = text.toUtf8();
    // Text too long for a frame gives an empty array, which SendToGroup() and SendBytes() refuse
    // with false.
    if (payload.size() > MessageFramer::kMaxMessage - MessageFramer::kHeader)
        return {};
    QByteArray out(MessageFramer::kHeader, Qt::Uninitialized);
    qToBigEndian<qint32>(qint32(payload.size() + MessageFramer::kHeader), out.data());
    qToBigEndian<qint32>(command, out.data() + 4);
    out.append(payload);
    return out;
}

// Stations reach the same address from the name alone, without asking anyone; "Contest" and
// "contest" meet in one group. Different names can in principle share an address.
QHostAddress UdpGroupSocket::GroupAddressOf(const QString &group) {
    // FNV-1a over the lower-cased name; the low 24 bits below 239.
    quint32 h = 2166136261u;
    for (const char c : group.toLower().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return QHostAddress((239u << 24) | (h & 0xFFFFFFu));
}

UdpGroupSocket::UdpGroupSocket(QObject *parent) : QObject(parent) {}

UdpGroupSocket::~UdpGroupSocket() {
    Close();
}

void UdpGroupSocket::Fail(int code) {
    if (Error)
        Error(code);
}

QUdpSocket *UdpGroupSocket::BindShared(QObject *parent, const QHostAddress &address, int port, int &error) {
    auto *socket = new QUdpSocket(parent);
    if (!socket->bind(address, quint16(port), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        error = int(socket->error());
        socket->deleteLater();
        return nullptr;
    }
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, QVariant(255));
    return socket;
}

// Closes an earlier socket first, which also leaves its group, so a rebound socket needs
// Register() again. SendToSelf goes back to true with each successful bind.
bool UdpGroupSocket::Bind(int port) {
    Close();
    int code = 0;
    socket_ = BindShared(this, BindAddress, port, code);
    if (!socket_) {
        Fail(code);
        return false;
    }
    // Read back from the socket because port 0 lets the system choose one.
    port_ = socket_->localPort();
    SendToSelf = true;
    // Marks the option as unknown on the new socket; otherwise ApplyLoopback() could take the old
    // socket's setting for this one's and skip the call.
    loopback_ = -1;
    ApplyLoopback(true);
    connect(socket_, &QUdpSocket::readyRead, this, [this] { OnReadyRead(); });
    return true;
}

int UdpGroupSocket::Port() const {
    return socket_ ? port_ : 0;
}

bool UdpGroupSocket::IsBound() const {
    return socket_ != nullptr;
}

void UdpGroupSocket::ApplyLoopback(bool on) {
    if (!socket_ || loopback_ == int(on))
        return;
    socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(on ? 1 : 0));
    loopback_ = int(on);
}

bool UdpGroupSocket::Register(const QString &group) {
    if (!socket_ && !Bind(port_))
        return false;
    // The old group must be left while group_ and multicast_ still name it. Registering the same
    // group again keeps the join and just announces the station once more.
    if (!group_.isEmpty() && group_ != group)
        Unregister();
    group_ = group;
    multicast_ = GroupAddressOf(group);
    if (GroupTargets.isEmpty() && !joinedMulticast_) {
        joinedMulticast_ = socket_->joinMulticastGroup(multicast_);
        if (!joinedMulticast_) {
            const int code = int(socket_->error());
            group_.clear();
            Fail(code);
            return false;
        }
    }
    SendToGroup(Encode(kHere, {}));
    return true;
}

void UdpGroupSocket::Unregister() {
    if (!socket_ || group_.isEmpty())
        return;
    const bool self = SendToSelf;
    SendToSelf = false; // the leave is never heard by this station itself
    // Sent before group_ is cleared, since SendToGroup() sends nothing without a group.
    SendToGroup(Encode(kLeave, {}));
    SendToSelf = self;
    if (joinedMulticast_)
        socket_->leaveMulticastGroup(multicast_); // the socket closes soon or joins again
    joinedMulticast_ = false;
    group_.clear();
    members_.clear();
}

void UdpGroupSocket::UpdateMemberList() {
    if (!socket_ || group_.isEmpty())
        return;
    // The list starts empty and fills as the answers arrive, so MemberJoined is called again for
    // stations already known before.
    members_.clear();
    SendToGroup(Encode(kAsk, {}));
}

void UdpGroupSocket::Announce() {
    if (socket_ && !group_.isEmpty())
        SendToGroup(Encode(kHere, {}));
}

QStringList UdpGroupSocket::Members() const {
    QStringList m = members_.values();
    m.sort();
    return m;
}

void UdpGroupSocket::Close() {
    if (!socket_)
        return;
    // Needs the socket still open to send the leave.
    Unregister();
    socket_->close();
    socket_->disconnect(this);
    socket_->deleteLater(); // may be inside its own readyRead
    socket_ = nullptr;
    framers_.clear();
}

bool UdpGroupSocket::SendBytes(const QByteArray &bytes, const QHostAddress &to) {
    if (!socket_ || bytes.isEmpty())
        return false;
    return socket_->writeDatagram(bytes, to, quint16(port_)) == bytes.size();
}

bool UdpGroupSocket::SendToGroup(const QByteArray &bytes) {
    if (!socket_ || group_.isEmpty() || bytes.isEmpty())
        return false;
    if (GroupTargets.isEmpty()) {
        ApplyLoopback(SendToSelf);
        return SendBytes(bytes, multicast_);
    }
    bool all = true;
    // The send stands before the && so that one failing address does not keep the remaining ones
    // from being tried.
    for (const QHostAddress &to : GroupTargets)
        all = SendBytes(bytes, to) && all;
    return all;
}

bool UdpGroupSocket::SendMessageToGroup(int command, const QString &text) {
    return SendToGroup(Encode(command, text));
}

bool UdpGroupSocket::SendMessageToIndividual(const QString &member, int command, const QString &text) {
    QHostAddress to;
    if (group_.isEmpty() || !to.setAddress(member))
        return false;
    return SendBytes(Encode(command, text), to);
}

void UdpGroupSocket::OnReadyRead() {
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram dg = socket_->receiveDatagram();
        // Read and discarded without a group: a datagram left pending would hold back further
        // readyRead signals.
        if (group_.isEmpty())
            continue;
        // IPv4 addresses arrive mapped into IPv6 on some systems.
        bool v4 = false;
        const quint32 address = dg.senderAddress().toIPv4Address(&v4);
        const QString member = v4 ? QHostAddress(address).toString() : dg.senderAddress().toString();
        // Each sender has its own framer, so partial messages of two stations never mix. Feed()
        // returns its own vector, so the loop's messages outlive framers_ being cleared by a
        // handler that calls Close().
        for (const MessageFramer::Message &m : framers_[member].Feed(dg.data())) {
            Handle(member, dg.senderAddress(), m);
            if (!socket_ || group_.isEmpty())
                return; // a handler closed or left the group
        }
    }
}

void UdpGroupSocket::Handle(const QString &member, const QHostAddress &from,
                            const MessageFramer::Message &m) {
    switch (m.command) {
    case kAsk:
        // Answers the asker alone, not the group, and does not add the asker to the members.
        SendBytes(Encode(kHere, {}), from);
        return;
    case kHere:
        // Repeated announcements are silent. The member is inserted before the callback, so
        // Members() already includes it there.
        if (!members_.contains(member)) {
            members_.insert(member);
            if (MemberJoined)
                MemberJoined(member);
        }
        return;
    case kLeave:
        // A leave from a station that was not listed reports nothing.
        if (members_.remove(member) && MemberLeft)
            MemberLeft(member);
        return;
    default:
        if (ReceivedMessage)
            ReceivedMessage(member, m.command, QString::fromUtf8(m.payload));
    }
}

} // namespace fw
