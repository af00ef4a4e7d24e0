#include "tarvik/lan/LanSocket.h"

#include "tarvik/lan/LanKey.h"

#include "framework/core/UdpGroupSocket.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

namespace tarvik::lan {

namespace {

using fw::UdpGroupSocket;

const QString kGroup = QStringLiteral("Tarvik");

QString AddressText(const QHostAddress &a) {
    // IPv4 addresses arrive mapped into IPv6 on some systems.
    bool v4 = false;
    const quint32 address = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(address).toString() : a.toString();
}

} // namespace

LanSocket::LanSocket(QObject *parent) : QObject(parent) {
    clock_.start();
    expiry_.setSingleShot(true);
    connect(&expiry_, &QTimer::timeout, this, [this] {
        reassembly_.Expire(clock_.elapsed());
        SyncCounts();
        ArmExpiry();
    });
}

LanSocket::~LanSocket() {
    Close();
}

void LanSocket::Fail(int code) {
    if (Error)
        Error(code);
}

QByteArray LanSocket::Wire(int command, const QString &text) const {
    const QByteArray message = UdpGroupSocket::Encode(command, text);
    if (message.isEmpty() || message.size() + (key_.isEmpty() ? 0 : kCodeSize) > Reassembler::kMaxMessage)
        return {};
    return Seal(message, key_);
}

bool LanSocket::Fits(int command, const QString &text) const {
    return !Wire(command, text).isEmpty();
}

bool LanSocket::Open(int port) {
    Close();
    int code = 0;
    socket_ = UdpGroupSocket::BindShared(this, BindAddress, port, code);
    if (!socket_) {
        Fail(code);
        return false;
    }
    port_ = socket_->localPort();
    socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(0)); // own messages stay here
    connect(socket_, &QUdpSocket::readyRead, this, [this] { ReadAll(); });
    multicast_ = UdpGroupSocket::GroupAddressOf(kGroup);
    if (GroupTargets.isEmpty()) {
        joined_ = socket_->joinMulticastGroup(multicast_);
        if (!joined_) {
            const int code = int(socket_->error());
            Close();
            Fail(code);
            return false;
        }
    }
    SendGroupBytes(Wire(UdpGroupSocket::kHere, {}));
    return true;
}

void LanSocket::Close() {
    if (!socket_)
        return;
    SendGroupBytes(Wire(UdpGroupSocket::kLeave, {}));
    if (joined_)
        socket_->leaveMulticastGroup(multicast_);
    joined_ = false;
    socket_->close();
    socket_->disconnect(this);
    socket_->deleteLater(); // may be inside its own readyRead
    socket_ = nullptr;
    members_.clear();
    reassembly_.Clear();
    expiry_.stop();
}

void LanSocket::UpdateMemberList() {
    if (!socket_)
        return;
    members_.clear();
    SendGroupBytes(Wire(UdpGroupSocket::kAsk, {}));
}

void LanSocket::Announce() {
    SendGroupBytes(Wire(UdpGroupSocket::kHere, {}));
}

bool LanSocket::SendBytes(const QByteArray &bytes, const QHostAddress &to) {
    if (!socket_ || bytes.isEmpty())
        return false;
    return socket_->writeDatagram(bytes, to, quint16(port_)) == bytes.size();
}

bool LanSocket::SendGroupBytes(const QByteArray &bytes) {
    if (!socket_ || bytes.isEmpty())
        return false;
    if (GroupTargets.isEmpty())
        return SendBytes(bytes, multicast_);
    bool all = true;
    for (const QHostAddress &to : std::as_const(GroupTargets))
        if (to != BindAddress) // the station does not hear itself
            all = SendBytes(bytes, to) && all;
    return all;
}

bool LanSocket::SendToGroup(int command, const QString &text) {
    return SendGroupBytes(Wire(command, text));
}

bool LanSocket::SendTo(const QString &member, int command, const QString &text) {
    QHostAddress to;
    if (!to.setAddress(member))
        return false;
    return SendBytes(Wire(command, text), to);
}

void LanSocket::ReadAll() {
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram dg = socket_->receiveDatagram();
        Receive(dg.data(), dg.senderAddress(), quint16(dg.senderPort()));
    }
}

void LanSocket::Refuse(qint64 Refusals::*count) {
    ++(refused_.*count);
    if (RefusedMore)
        RefusedMore();
}

// The reassembly's counts as the socket's.
void LanSocket::SyncCounts() {
    const qint64 malformed = reassembly_.Malformed(), partials = reassembly_.GivenUp();
    if (malformed == refused_.malformed && partials == refused_.partials)
        return;
    refused_.malformed = malformed;
    refused_.partials = partials;
    if (RefusedMore)
        RefusedMore();
}

void LanSocket::ArmExpiry() {
    const qint64 due = reassembly_.NextExpiry();
    if (due < 0)
        expiry_.stop();
    else
        expiry_.start(int(std::clamp<qint64>(due - clock_.elapsed(), 0, 60000)));
}

void LanSocket::Receive(const QByteArray &datagram, const QHostAddress &from, quint16 port) {
    if (!socket_)
        return;
    const QString member = AddressText(from);
    if (port == port_ && BindAddress != QHostAddress::AnyIPv4 && member == AddressText(BindAddress))
        return; // its own
    const std::optional<QByteArray> data = Unseal(datagram, key_);
    if (!data) {
        Refuse(&Refusals::unkeyed);
        return;
    }
    const auto known = members_.constFind(member);
    if (known != members_.constEnd() && *known != port) {
        Refuse(&Refusals::wrongPort);
        return;
    }
    const auto messages =
        reassembly_.Feed(member + QLatin1Char(':') + QString::number(port), *data, clock_.elapsed());
    SyncCounts();
    ArmExpiry();
    for (const Reassembler::Message &m : messages) {
        switch (m.command) {
        case UdpGroupSocket::kAsk:
            SendBytes(Wire(UdpGroupSocket::kHere, {}), from);
            break;
        case UdpGroupSocket::kHere:
            if (members_.contains(member))
                break;
            if (members_.size() >= kMaxMembers) {
                Refuse(&Refusals::strangers);
                break;
            }
            members_.insert(member, port);
            if (MemberJoined)
                MemberJoined(member);
            break;
        case UdpGroupSocket::kLeave:
            if (members_.remove(member) && MemberLeft)
                MemberLeft(member);
            break;
        default:
            if (ReceivedMessage)
                ReceivedMessage(member, m.command, QString::fromUtf8(m.payload));
        }
        if (!socket_)
            return; // a handler closed the socket
    }
}

// ---- the link's transport --------------------------------------------------------------------

LanSocketTransport::LanSocketTransport(LanSocket &socket, bool wireEvents) : socket_(socket) {
    if (!wireEvents)
        return;
    socket_.MemberJoined = [this](const QString &m) {
        if (sink_)
            sink_->MemberJoined(m);
    };
    socket_.MemberLeft = [this](const QString &m) {
        if (sink_)
            sink_->MemberLeft(m);
    };
    socket_.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
        if (sink_)
            sink_->Received(s, c, t);
    };
    socket_.Error = [this](int code) {
        if (sink_)
            sink_->Error(code);
    };
    socket_.RefusedMore = [this] {
        if (sink_)
            sink_->RefusedMore();
    };
}

bool LanSocketTransport::Start(int port) {
    if (!socket_.Open(port))
        return false;
    socket_.UpdateMemberList();
    return true;
}

void LanSocketTransport::Stop() {
    socket_.Close();
}

bool LanSocketTransport::SendToGroup(int command, const QString &text) {
    return socket_.SendToGroup(command, text);
}

bool LanSocketTransport::SendTo(const QString &member, int command, const QString &text) {
    return socket_.SendTo(member, command, text);
}

QStringList LanSocketTransport::OwnAddresses() const {
    if (socket_.BindAddress != QHostAddress::AnyIPv4 && socket_.BindAddress != QHostAddress::Any)
        return {socket_.BindAddress.toString()};
    QStringList out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out << a.toString();
    return out;
}

} // namespace tarvik::lan
