// The UDP group socket: its datagrams, and a station talking to itself and to
// a peer on 127.0.0.1 (multicast is not available on the loopback device).
#include "framework/core/UdpGroupSocket.h"
#include "tests/common/TestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using fw::UdpGroupSocket;
using testsupport::PumpUntil;
using Kind = UdpGroupSocket::Kind;

TEST(UdpGroupDatagram, RoundTrip) {
    const UdpGroupSocket::Datagram cases[] = {
        {Kind::Message, 0x12345678u, "Tarvik", 14,
         QString::fromUtf8("2024-01-02 03:04:05\x01"
                           "DL1ABC\x01"
                           "20m")},
        {Kind::Join, 1u, "Tarvik", 0, ""},
        {Kind::Here, 0xFFFFFFFFu, "", -3, "ümlaut"},
        {Kind::Leave, 7u, "Tarvik", 0, ""},
    };
    for (const auto &d : cases) {
        const auto back = UdpGroupSocket::Decode(UdpGroupSocket::Encode(d));
        ASSERT_TRUE(back) << d.text.toStdString();
        EXPECT_EQ(back->kind, d.kind);
        EXPECT_EQ(back->sender, d.sender);
        EXPECT_EQ(back->group, d.group);
        EXPECT_EQ(back->command, d.command);
        EXPECT_EQ(back->text, d.text);
    }
}

TEST(UdpGroupDatagram, ForeignOrDamagedDatagramsAreRefused) {
    const QByteArray good = UdpGroupSocket::Encode({Kind::Message, 5u, "Tarvik", 1, "text"});
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray wrongVersion = good;
    wrongVersion[4] = 2;
    QByteArray wrongKind = good;
    wrongKind[5] = 'Q';
    QByteArray longGroup = good;
    longGroup[10] = char(200); // the group length runs past the end
    const QByteArray cases[] = {
        {}, "TVKG", good.left(14), wrongMagic, wrongVersion, wrongKind, longGroup, QByteArray(300, '\xFF'),
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(UdpGroupSocket::Decode(bytes)) << bytes.toHex().toStdString();
}

class UdpGroupLoopback : public testing::Test {
protected:
    void SetUp() override {
        station.GroupAddress = QHostAddress::LocalHost;
        station.Error = [this](int code) { errors << code; };
        station.MemberJoined = [this](const QString &m) { joined << m; };
        station.MemberLeft = [this](const QString &m) { left << m; };
        station.ReceivedMessage = [this](const QString &s, int c, const QString &t) {
            received << QString("%1|%2|%3").arg(s).arg(c).arg(t);
        };
        ASSERT_TRUE(station.Bind(0));
        ASSERT_GT(station.Port(), 0);
    }
    // A datagram as another station sends it.
    void FromPeer(Kind kind, const QString &group, int command = 0, const QString &text = {}) {
        peer.writeDatagram(UdpGroupSocket::Encode({kind, 42u, group, command, text}), QHostAddress::LocalHost,
                           quint16(station.Port()));
    }
    UdpGroupSocket station;
    QUdpSocket peer;
    QList<int> errors;
    QStringList joined, left, received;
};

TEST_F(UdpGroupLoopback, OwnMessagesOnlyWithSendToSelf) {
    ASSERT_TRUE(station.Register("Tarvik"));
    station.Send(1, "quiet");
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(joined.isEmpty()); // its own join announcement is not a member

    station.SendToSelf = true;
    station.Send(2, "20m");
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"127.0.0.1|2|20m"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(UdpGroupLoopback, PeersJoinTalkAndLeave) {
    ASSERT_TRUE(station.Register("Tarvik"));
    FromPeer(Kind::Join, "Tarvik");
    ASSERT_TRUE(PumpUntil([&] { return !joined.isEmpty(); }));
    EXPECT_EQ(joined, QStringList{"127.0.0.1"});
    EXPECT_EQ(station.Members(), QStringList{"127.0.0.1"});
    FromPeer(Kind::Join, "Tarvik"); // a repeated join is no new member
    FromPeer(Kind::Here, "Tarvik");
    FromPeer(Kind::Message, "Other", 3, "not ours");
    peer.writeDatagram("garbage", QHostAddress::LocalHost, quint16(station.Port()));
    FromPeer(Kind::Message, "Tarvik", 14, "QSO");
    ASSERT_TRUE(PumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"127.0.0.1|14|QSO"});
    EXPECT_EQ(joined.size(), 1);

    FromPeer(Kind::Leave, "Tarvik");
    ASSERT_TRUE(PumpUntil([&] { return !left.isEmpty(); }));
    EXPECT_EQ(left, QStringList{"127.0.0.1"});
    EXPECT_TRUE(station.Members().isEmpty());

    FromPeer(Kind::Here, "Tarvik"); // the answer to a join announces a member too
    ASSERT_TRUE(PumpUntil([&] { return joined.size() == 2; }));
}

TEST_F(UdpGroupLoopback, UnregisteredStationHearsNothing) {
    FromPeer(Kind::Join, "Tarvik");
    FromPeer(Kind::Message, "Tarvik", 1, "x");
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(joined.isEmpty());
    EXPECT_TRUE(received.isEmpty());
    station.Close();
    EXPECT_FALSE(station.IsBound());
    station.Send(1, "after close"); // nothing to send on, nothing happens
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
