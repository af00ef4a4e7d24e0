/*
 * Carries short commands and texts between stations over UDP and keeps the table of members
 * present. On the way out, Wire encodes and seals a message for SendBytes or SendGroupBytes. On
 * the way in, ReadAll passes datagrams to Receive, which checks key, code, stamp and port before
 * reassembly and dispatch. members_ and heard_ gain and lose entries together, because expiry and
 * eviction pick from heard_ alone. A handler may close the socket in the middle of Receive, so
 * socket_ is tested again at several points.
 */
#include "tarvik/lan/LanSocket.h"

#include "framework/core/Clock.h"
#include "tarvik/lan/LanKey.h"
#include "tarvik/lan/Protocol.h"

#include "framework/core/UdpGroupSocket.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QVariant>

#include <algorithm>

namespace tarvik::lan {

namespace {

using fw::UdpGroupSocket;

// The messages that change a log: a QSO, deletion, edit or note.
bool IsLogChange(int command) {
    // Receive holds back just these while a run counts as sealed before the start. Discovery must
    // still pass, or the answer that ends the hold could not arrive.
    return command == tarvik::lan::kAddQso || command == tarvik::lan::kDeleteQso ||
           command == tarvik::lan::kEditQso || command == tarvik::lan::kAddNote;
}

const QString kGroup = QStringLiteral("Tarvik");

QString AddressText(const QHostAddress &a) {
    // IPv4 addresses arrive mapped into IPv6 on some systems.
    bool v4 = false;
    // Both forms of one host must give the same text, since it is the key of members_ and heard_
    // and is looked up in partners_.
    const quint32 address = a.toIPv4Address(&v4);
    return v4 ? QHostAddress(address).toString() : a.toString();
}

} // namespace

LanSocket::LanSocket(QObject *parent) : QObject(parent) {
    // Silence, warnings and partial messages are timed by this running clock; wall time enters
    // only into sealing and opening. It must be started before the first elapsed().
    clock_.start();
    // Covers partial messages whose next piece never comes, when no datagram would trigger the
    // cleanup. Each shot arms the next one if partials remain.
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

qint64 LanSocket::WallNow() const {
    return WallClock ? WallClock() : fw::NowMSecs();
}

QByteArray LanSocket::Wire(int command, const QString &text) {
    // An empty result is how a message that does not fit fails: SendBytes and SendGroupBytes
    // return false for it.
    if (!Fits(command, text))
        return {};
    return keyed_.Seal(UdpGroupSocket::Encode(command, text), quint16(port_), WallNow());
}

bool LanSocket::Fits(int command, const QString &text) const {
    const QByteArray message = UdpGroupSocket::Encode(command, text);
    // The code's kKeyedExtra bytes count towards the limit, so a text that just fits without a key
    // can be too long with one.
    return !message.isEmpty() &&
           message.size() + (key_.isEmpty() ? 0 : kKeyedExtra) <= Reassembler::kMaxMessage;
}

bool LanSocket::Open(int port) {
    Close();
    int code = 0;
    socket_ = UdpGroupSocket::BindShared(this, BindAddress, port, code);
    if (!socket_) {
        Fail(code);
        return false;
    }
    // Read back because port 0 asks for any free one. Sealing and sending both use port_, so it
    // must be set before the first "here".
    port_ = socket_->localPort();
    keyed_.SetKey(key_); // a new run: what was taken before is forgotten
    socket_->setSocketOption(QAbstractSocket::MulticastLoopbackOption, QVariant(0)); // own messages stay here
    connect(socket_, &QUdpSocket::readyRead, this, [this] { ReadAll(); });
    multicast_ = UdpGroupSocket::GroupAddressOf(kGroup);
    // With GroupTargets no group is joined and joined_ stays false, which tells Close that there
    // is none to leave.
    if (GroupTargets.isEmpty()) {
        joined_ = socket_->joinMulticastGroup(multicast_);
        if (!joined_) {
            // Closed before the report, so the Error handler finds IsOpen() false.
            Close();
            Fail(kCannotJoinGroup);
            return false;
        }
    }
    SendGroupBytes(Wire(UdpGroupSocket::kHere, {}));
    return true;
}

void LanSocket::Close() {
    if (!socket_)
        return;
    // Must go out while the socket is still open and in the group.
    SendGroupBytes(Wire(UdpGroupSocket::kLeave, {}));
    if (joined_)
        socket_->leaveMulticastGroup(multicast_);
    joined_ = false;
    socket_->close();
    socket_->disconnect(this);
    socket_->deleteLater(); // may be inside its own readyRead
    // The null pointer is the mark of a closed socket that ReadAll, Receive and the send methods
    // test.
    socket_ = nullptr;
    members_.clear();
    heard_.clear();
    warned_.clear();
    reassembly_.Clear();
    expiry_.stop();
}

void LanSocket::UpdateMemberList() {
    if (!socket_)
        return;
    // MemberLeft is not called for these. Each station that answers is inserted afresh and raises
    // MemberJoined again, even if it was known a moment ago.
    members_.clear();
    heard_.clear();
    SendGroupBytes(Wire(UdpGroupSocket::kAsk, {}));
}

void LanSocket::Announce() {
    SendGroupBytes(Wire(UdpGroupSocket::kHere, {}));
}

bool LanSocket::SendBytes(const QByteArray &bytes, const QHostAddress &to) {
    if (!socket_ || bytes.isEmpty())
        return false;
    // True means the whole datagram was handed to the system, not that it arrived. The target port
    // is this station's own, not the one kept in members_.
    return socket_->writeDatagram(bytes, to, quint16(port_)) == bytes.size();
}

bool LanSocket::SendGroupBytes(const QByteArray &bytes) {
    if (!socket_ || bytes.isEmpty())
        return false;
    if (GroupTargets.isEmpty())
        return SendBytes(bytes, multicast_);
    bool all = true;
    // SendBytes stands left of && so that a failure does not stop the round: if the second of
    // three targets fails, the third is still sent to and the result is false.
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
    // The member must be a numeric address; host names are not looked up.
    if (!to.setAddress(member))
        return false;
    return SendBytes(Wire(command, text), to);
}

void LanSocket::ReadAll() {
    // Reads until nothing is pending, since Qt does not signal again for datagrams left unread.
    // socket_ is tested on each pass because a handler inside Receive may have closed it.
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
    // Called after each feed and each expiry, so without a change nobody is told. If both counts
    // moved, RefusedMore still runs once.
    if (malformed == refused_.malformed && partials == refused_.partials)
        return;
    refused_.malformed = malformed;
    refused_.partials = partials;
    if (RefusedMore)
        RefusedMore();
}

void LanSocket::ArmExpiry() {
    // Negative means no partial message waits. With one due at 5000 and the clock at 3200 the
    // timer gets 1800 ms; one already overdue gets 0.
    const qint64 due = reassembly_.NextExpiry();
    if (due < 0)
        expiry_.stop();
    else
        expiry_.start(int(std::clamp<qint64>(due - clock_.elapsed(), 0, 60000)));
}

// Told once per kind, and again at most every few minutes with the count of what came since:
// a flood from many (forged) addresses is one report, and nothing is kept per address.
void LanSocket::Warn(const QString &kind, const QString &text) {
    // A new kind starts with at = -1 and is told at once. With the default interval, a report at
    // 10 s followed by 40 datagrams is repeated by the next one at 320 s, with "40 more".
    Warned &w = warned_[kind];
    const qint64 now = clock_.elapsed();
    if (w.at >= 0 && now - w.at < WarnAgainMs) {
        ++w.more;
        return;
    }
    QString shown = text;
    if (w.more > 0)
        shown += QStringLiteral(" (%1 more such datagrams since the last report.)").arg(w.more);
    // Set before the handler runs: it may call Close, which clears warned_ and leaves w dangling.
    w.at = now;
    w.more = 0;
    if (Warning)
        Warning(shown);
}

// A datagram that is one whole message with nothing after it carries no code; one that is a
// whole message and a code's length more carries one.
bool LanSocket::KeyMismatch(const QByteArray &datagram, const QString &member) {
    // Compares lengths only. For a 40-byte message, a datagram of exactly 40 bytes is refused when
    // a key is set, and one of 40 + kKeyedExtra when none is. Other sizes are left to keyed_.Open
    // and the reassembly.
    const qint64 length = Reassembler::LengthOf(datagram);
    if (!key_.isEmpty() && length == datagram.size()) {
        Warn(QStringLiteral("nokey"),
             QStringLiteral("LAN: datagrams from %1 carry no LAN key. Set the same key at both stations.")
                 .arg(member));
        return true;
    }
    if (key_.isEmpty() && length > 0 && length == datagram.size() - kKeyedExtra) {
        Warn(QStringLiteral("code"),
             QStringLiteral("LAN: datagrams from %1 carry a code: is a LAN key set there?").arg(member));
        return true;
    }
    return false;
}

// Members not heard for SilentMs are forgotten (looked at once a second at most).
void LanSocket::ForgetSilent(qint64 now) {
    // A short SilentMs is swept more often: 2000 gives every 500 ms. Sweeps run only when a
    // datagram arrives, so on a quiet network nobody is forgotten until the next one.
    if (sweptAt_ >= 0 && now - sweptAt_ < std::min(1000, SilentMs / 4))
        return;
    sweptAt_ = now;
    // Collected first, because removing entries would upset the iteration and MemberLeft may
    // change the tables.
    QStringList silent;
    for (auto it = heard_.constBegin(); it != heard_.constEnd(); ++it)
        if (now - it.value() > SilentMs)
            silent << it.key();
    for (const QString &m : silent) {
        members_.remove(m);
        heard_.remove(m);
        if (MemberLeft)
            MemberLeft(m);
        if (!socket_)
            return;
    }
}

// A full member table makes room for a partner: the member heard least lately that is no
// partner goes.
bool LanSocket::MakeRoom(const QString &member) {
    if (members_.size() < kMaxMembers)
        return true;
    if (!partners_.contains(member))
        return false;
    QString oldest;
    qint64 at = 0;
    // The smallest time goes: of non-partners heard at 500, 200 and 900, the one at 200. If all
    // members are partners, nobody makes way.
    for (auto it = heard_.constBegin(); it != heard_.constEnd(); ++it)
        if (!partners_.contains(it.key()) && (oldest.isEmpty() || it.value() < at)) {
            oldest = it.key();
            at = it.value();
        }
    if (oldest.isEmpty())
        return false;
    members_.remove(oldest);
    heard_.remove(oldest);
    if (MemberLeft)
        MemberLeft(oldest);
    // False if the MemberLeft handler closed the socket, so that the caller inserts nothing.
    return socket_ != nullptr;
}

void LanSocket::Receive(const QByteArray &datagram, const QHostAddress &from, quint16 port) {
    if (!socket_)
        return;
    const QString member = AddressText(from);
    // Own datagrams can be told by address only when a specific one is bound.
    if (port == port_ && BindAddress != QHostAddress::AnyIPv4 && member == AddressText(BindAddress))
        return; // its own
    const qint64 now = clock_.elapsed();
    // Runs before the sender is looked up: a member last heard at 10 s whose "here" comes at 75 s
    // first leaves and then joins anew.
    ForgetSilent(now);
    if (!socket_)
        return;
    // Comes before keyed_.Open so that the operator hears of a key set at one end only, instead of
    // just a growing count.
    if (KeyMismatch(datagram, member)) {
        Refuse(&Refusals::unkeyed);
        return;
    }
    const KeyedDatagrams::Opened opened = keyed_.Open(datagram, member, port, WallNow());
    switch (opened.verdict) {
    case KeyedDatagrams::Verdict::Taken:
        break;
    case KeyedDatagrams::Verdict::BadCode:
        Refuse(&Refusals::unkeyed);
        return;
    case KeyedDatagrams::Verdict::Stale:
        Warn(QStringLiteral("clock"),
             QStringLiteral("LAN: datagrams from %1 carry a time %2 s away from this station's clock and are "
                            "refused. Set the clocks of both stations.")
                 .arg(member)
                 .arg(opened.skewMs / 1000));
        Refuse(&Refusals::replayed);
        return;
    case KeyedDatagrams::Verdict::Replayed:
    case KeyedDatagrams::Verdict::Moved:
        Refuse(&Refusals::replayed);
        return;
    }
    const QByteArray *data = &opened.body;
    const auto known = members_.constFind(member);
    // An address without an entry passes this test, so messages can be delivered before its "here"
    // is seen.
    if (known != members_.constEnd() && *known != port) {
        Refuse(&Refusals::wrongPort);
        return;
    }
    // The port is part of the name, so partial messages of two programs at one address are not
    // mixed.
    const QString source = member + QLatin1Char(':') + QString::number(port);
    // A run sealed before this station's start asks to show it is alive: its answer comes at once
    // from a station whose clock is behind, never from a recording.
    if (opened.beforeStart) {
        const QByteArray question = keyed_.Question(source, now);
        if (!question.isEmpty())
            SendBytes(Wire(UdpGroupSocket::kAsk, QString::fromLatin1(question)), from);
    }
    // Whatever is accepted from a member counts as a sign of life, not just its "here".
    if (known != members_.constEnd())
        heard_.insert(member, now);
    const auto messages = reassembly_.Feed(source, *data, clock_.elapsed());
    SyncCounts();
    ArmExpiry();
    for (const Reassembler::Message &m : messages) {
        // A change of a log sealed before this station started is a recording sent again: the
        // sender's own goes again, sealed after it.
        if (opened.beforeStart && IsLogChange(m.command)) {
            Refuse(&Refusals::replayed);
            // Told once the question has gone unanswered a while (a round trip shows a live sender).
            const qint64 asked = keyed_.AskedAt(source);
            // With the default wait and a question asked at 10000, a change at 11500 is only
            // counted and one at 12100 also warns. The seconds shown are rounded up: 1 ms reads as
            // 1 s.
            if (asked >= 0 && now - asked >= AnswerWaitMs)
                Warn(QStringLiteral("before start"),
                     QStringLiteral(
                         "LAN: changes of the log from %1 sealed %2 s before this station started are "
                         "refused: its station answers no question that shows them sent now (a "
                         "recording sent again, or an earlier build with a clock behind this "
                         "station's). They are taken once its station sends them again, sealed after "
                         "that start. Set the clocks of both stations.")
                         .arg(member)
                         .arg((opened.beforeStartMs + 999) / 1000));
            continue;
        }
        switch (m.command) {
        // Only a payload of the exact question size is sent back; for others the "here" goes out
        // empty.
        case UdpGroupSocket::kAsk:
            // A question of the sender's goes back in the answer (an earlier build's ask carries none).
            SendBytes(Wire(UdpGroupSocket::kHere, m.payload.size() == KeyedDatagrams::kQuestionSize
                                                      ? QString::fromLatin1(m.payload)
                                                      : QString()),
                      from);
            break;
        case UdpGroupSocket::kHere:
            // Done before the member test, since known members answer questions too.
            if (!m.payload.isEmpty())
                keyed_.Answer(opened.run, source, m.payload);
            if (members_.contains(member))
                break;
            if (!MakeRoom(member)) {
                Refuse(&Refusals::strangers);
                Warn(QStringLiteral("full"),
                     QStringLiteral(
                         "LAN: announcements from more than %1 stations; the further ones are refused.")
                         .arg(kMaxMembers));
                break;
            }
            if (!socket_)
                return;
            members_.insert(member, port);
            heard_.insert(member, now);
            if (MemberJoined)
                MemberJoined(member);
            break;
        case UdpGroupSocket::kLeave:
            // A repeated "leaving", or one from a stranger, removes nothing and raises no
            // MemberLeft.
            heard_.remove(member);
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
    // The handlers replace those set on the socket before and keep a pointer to this transport, so
    // it has to outlive the last event. sink_ is tested at each event and may be set later.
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
    socket_.Warning = [this](const QString &text) {
        if (sink_)
            sink_->Warning(text);
    };
}

bool LanSocketTransport::Start(int port) {
    if (!socket_.Open(port))
        return false;
    // The "here" sent by Open makes this station known to the others; this question makes them
    // answer, which fills its own table.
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
    // A specific bound address is the only one given; otherwise each IPv4 address of the machine
    // is listed.
    if (socket_.BindAddress != QHostAddress::AnyIPv4 && socket_.BindAddress != QHostAddress::Any)
        return {socket_.BindAddress.toString()};
    QStringList out;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out << a.toString();
    return out;
}

} // namespace tarvik::lan
