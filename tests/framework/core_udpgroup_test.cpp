// The UDP group socket: its messages as bytes, the reassembly of a sender's bytes, and a
// station talking to a peer on 127.0.0.1 (multicast is not available on the loopback
// device: group messages go to the listed targets).
#include "framework/core/UdpGroupSocket.h"
#include "tests/common/TestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using fw::MessageFramer;
using fw::UdpGroupSocket;
using testsupport::PumpUntil;

QByteArray Hex(const char *hex) {
    return QByteArray::fromHex(hex);
}

TEST(UdpGroupMessage, BytesOnTheWire) {
    struct Case {
        int command;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {3, "CW",
         Hex("0000000a"
             "00000003"
             "4357")},
        {13, "",
         Hex("00000008"
             "0000000d")},
        {-101, "",
         Hex("00000008"
             "ffffff9b")},
        {15, "42",
         Hex("0000000a"
             "0000000f"
             "3432")},
        {1, QString::fromUtf8("ÖP@Run 1"),
         Hex("00000011"
             "00000001"
             "c39650"
             "40"
             "52756e2031")},
        {14, QString("7") + QChar(2) + "v" + QChar(1) + "w" + QChar(2) + "1",
         Hex("0000000f"
             "0000000e"
             "37"
             "02"
             "76"
             "01"
             "77"
             "02"
             "31")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UdpGroupSocket::Encode(c.command, c.text).toHex(), c.bytes.toHex()) << c.command;
        MessageFramer f;
        const auto back = f.Feed(c.bytes);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].command, c.command);
        EXPECT_EQ(QString::fromUtf8(back[0].payload), c.text);
    }
    // A text that no datagram can carry is not encoded.
    EXPECT_TRUE(UdpGroupSocket::Encode(14, QString(MessageFramer::kMaxMessage, 'x')).isEmpty());
    EXPECT_EQ(UdpGroupSocket::Encode(14, QString(MessageFramer::kMaxMessage - 8, 'x')).size(),
              MessageFramer::kMaxMessage);
}

TEST(UdpGroupMessage, GroupAddressComesFromTheNameAlone) {
    const QHostAddress a = UdpGroupSocket::GroupAddressOf("Tarvik");
    EXPECT_TRUE(a.isMulticast());
    EXPECT_EQ(a.toIPv4Address() >> 24, 239u);
    EXPECT_EQ(UdpGroupSocket::GroupAddressOf("TARVIK"), a); // letter case ignored
    EXPECT_NE(UdpGroupSocket::GroupAddressOf("Other"), a);
}

// Datagrams of one sender as they arrive, and the messages taken off them.
TEST(UdpGroupMessage, ReassemblyOfOneSendersBytes) {
    const QByteArray cw = UdpGroupSocket::Encode(3, "CW");   // 10 bytes
    const QByteArray req = UdpGroupSocket::Encode(13, {});   // 8 bytes
    const QByteArray ssb = UdpGroupSocket::Encode(3, "SSB"); // 11 bytes
    struct Case {
        const char *name;
        std::vector<QByteArray> datagrams;
        QStringList messages; // "command:text"
        int buffered;         // bytes left waiting
    } cases[] = {
        {"one per datagram", {cw, req}, {"3:CW", "13:"}, 0},
        {"two in one datagram", {cw + ssb}, {"3:CW", "3:SSB"}, 0},
        {"split over two datagrams", {cw.left(5), cw.mid(5)}, {"3:CW"}, 0},
        {"header split", {cw.left(3), cw.mid(3) + req}, {"3:CW", "13:"}, 0},
        {"truncated, waits", {ssb.left(9)}, {}, 9},
        {"truncated, then a whole one replaces it", {ssb.left(9), cw}, {"3:CW"}, 0},
        {"a length below the header drops the bytes",
         {Hex("00000004"
              "00000003"),
          cw},
         {"3:CW"},
         0},
        {"a negative length drops the bytes",
         {Hex("ffffffff"
              "00000003"
              "4357")},
         {},
         0},
        {"a length past any datagram drops the bytes",
         {Hex("7fffffff"
              "00000003"
              "4357")},
         {},
         0},
        {"a length that lies short: the rest is garbage and goes",
         {Hex("00000009"
              "00000003"
              "4357")},
         {"3:C"},
         1},
        {"a whole message after garbage", {Hex("00000004"), req}, {"13:"}, 0},
        {"the end of a message behind a complete one waits", {cw + ssb.left(4)}, {"3:CW"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageFramer f;
        QStringList got;
        for (const QByteArray &d : c.datagrams)
            for (const auto &m : f.Feed(d))
                got << QString::number(m.command) + ":" + QString::fromUtf8(m.payload);
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(f.Buffered(), c.buffered);
    }
}

// A length that promises more than ever comes: the bytes wait, and the sender's next whole
// message clears them, so nothing stays stuck.
TEST(UdpGroupMessage, ALyingLengthDoesNotBlockTheSender) {
    MessageFramer f;
    EXPECT_TRUE(f.Feed(Hex("00001000"
                           "0000000e"
                           "3132"))
                    .empty());
    EXPECT_GT(f.Buffered(), 0);
    const auto next = f.Feed(UdpGroupSocket::Encode(15, "7"));
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].payload, "7");
    EXPECT_EQ(f.Buffered(), 0);
    EXPECT_EQ(f.DroppedBytes(), 10);
}

class UdpGroupLoopback : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peer.bind(QHostAddress::LocalHost, 0));
        station.BindAddress = QHostAddress::LocalHost;
        station.Error = [this](int code) { errors << code; };
        station.MemberJoined = [this](const QString &m) { joined << m; };
        station.MemberLeft = [this](const QString &m) { left << m; };
        station.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
            received << QString("%1|%2|%3").arg(s).arg(c).arg(t);
        };
    }
    // Binds the station on a free port of 127.0.0.1; its group messages go to itself there.
    void Start() {
        ASSERT_TRUE(station.Bind(0));
        station.SendToSelf = false;
        station.GroupTargets = {QHostAddress::LocalHost};
    }
    void FromPeer(const QByteArray &bytes) {
        peer.writeDatagram(bytes, QHostAddress::LocalHost, quint16(station.Port()));
    }
    UdpGroupSocket station;
    QUdpSocket peer;
    QList<int> errors;
    QStringList joined, left, received;
};

TEST_F(UdpGroupLoopback, MembersJoinTalkAndLeave) {
    Start();
    ASSERT_TRUE(station.Register("Tarvik"));
    FromPeer(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {}));
    ASSERT_TRUE(PumpUntil([&] { return !joined.isEmpty(); }));
    EXPECT_EQ(joined, QStringList{"127.0.0.1"});
    EXPECT_EQ(station.Members(), QStringList{"127.0.0.1"});

    FromPeer(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {})); // a known member is no new one
    FromPeer(Hex("00000003"));                                   // garbage
    FromPeer(UdpGroupSocket::Encode(14, "QSO"));
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"127.0.0.1|14|QSO"});
    EXPECT_EQ(joined.size(), 1);

    FromPeer(UdpGroupSocket::Encode(UdpGroupSocket::kLeave, {}));
    ASSERT_TRUE(PumpUntil([&] { return !left.isEmpty(); }));
    EXPECT_EQ(left, QStringList{"127.0.0.1"});
    EXPECT_TRUE(station.Members().isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// The station's own datagrams come back to it on the loopback device (it is its own
// target here): a "who is there" is answered with "here", which makes the sender a member.
TEST_F(UdpGroupLoopback, WhoIsThereIsAnsweredWithHere) {
    Start();
    ASSERT_TRUE(station.Register("Tarvik")); // its own "here" arrives too
    ASSERT_TRUE(PumpUntil([&] { return !joined.isEmpty(); }));
    joined.clear();
    station.UpdateMemberList(); // forgets, asks; the answer (to itself) makes it a member again
    EXPECT_TRUE(station.Members().isEmpty());
    ASSERT_TRUE(PumpUntil([&] { return !joined.isEmpty(); }));
    EXPECT_EQ(joined, QStringList{"127.0.0.1"});
    // Messages to the group and to one member arrive with their command and text.
    EXPECT_TRUE(station.SendMessageToGroup(2, "20m"));
    EXPECT_TRUE(station.SendMessageToIndividual("127.0.0.1", 3, "CW"));
    ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{"127.0.0.1|2|20m", "127.0.0.1|3|CW"}));
    EXPECT_FALSE(station.SendMessageToIndividual("not an address", 3, "CW"));
    EXPECT_FALSE(station.SendMessageToIndividual("127.0.0.1", 5, QString(70000, 'x')));
}

TEST_F(UdpGroupLoopback, NothingIsHeardOrSentOutsideTheGroup) {
    Start();
    FromPeer(UdpGroupSocket::Encode(UdpGroupSocket::kHere, {}));
    FromPeer(UdpGroupSocket::Encode(1, "x"));
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(joined.isEmpty());
    EXPECT_TRUE(received.isEmpty());
    EXPECT_FALSE(station.SendMessageToGroup(1, "not registered"));
    station.Close();
    EXPECT_FALSE(station.IsBound());
    EXPECT_FALSE(station.SendMessageToGroup(1, "after close"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UdpGroupLoopback, APortHeldElsewhereIsAnError) {
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    EXPECT_FALSE(station.Bind(holder.localPort()));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(station.IsBound());
}

} // namespace
