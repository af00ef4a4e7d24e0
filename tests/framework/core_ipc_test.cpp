// Local IPC socket between a listener and a client in one process.
#include "framework/core/IpcSocket.h"
#include "framework/core/Paths.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"

#include <vector>

namespace {

using testsupport::PumpUntil;

QString UniqueName(const char *base) {
    static int n = 0;
    return QString("%1-%2-%3").arg(base).arg(QCoreApplication::applicationPid()).arg(++n);
}

TEST(CoreIpc, FrameTravelsBothWays) {
    fw::IpcSocket server, client;
    server.SetName(UniqueName("ipc"));
    EXPECT_TRUE(server.Path.startsWith(fw::Paths::RuntimeFolder() + "/"));
    client.Path = server.Path;

    bool serverConnected = false;
    QByteArray serverGot, clientGot;
    server.Connected = [&] { serverConnected = true; };
    server.DataAvailable = [&] { serverGot += server.ReadAll(); };
    client.DataAvailable = [&] { clientGot += client.ReadAll(); };
    std::vector<int> clientErrors;
    client.Error = [&](int code) { clientErrors.push_back(code); };

    ASSERT_TRUE(server.Listen());
    EXPECT_TRUE(server.IsListening());
    EXPECT_TRUE(QFile::exists(server.Path));
    ASSERT_TRUE(client.Connect());
    ASSERT_TRUE(PumpUntil([&] { return serverConnected; }));
    EXPECT_TRUE(server.IsConnected());
    EXPECT_TRUE(client.IsConnected());

    const QByteArray frame("\x01\x02\x00\xffRIG0123456\x00\x7f", 16);
    ASSERT_EQ(frame.size(), 16);
    client.Write(frame);
    ASSERT_TRUE(PumpUntil([&] { return serverGot.size() >= 16; }));
    EXPECT_EQ(serverGot, frame);

    server.Write(QByteArray("reply"));
    ASSERT_TRUE(PumpUntil([&] { return clientGot.size() >= 5; }));
    EXPECT_EQ(clientGot, "reply");

    // The listener goes away: the client hears of it.
    server.Close();
    EXPECT_FALSE(QFile::exists(server.Path));
    ASSERT_TRUE(PumpUntil([&] { return !clientErrors.empty(); }));
    EXPECT_EQ(clientErrors.front(), fw::IpcSocket::kLostConnection);
    EXPECT_FALSE(client.IsConnected());
}

TEST(CoreIpc, ConnectWithoutListenerFails) {
    fw::IpcSocket client;
    client.SetName(UniqueName("nobody"));
    int error = 0;
    client.Error = [&](int code) { error = code; };
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(error, fw::IpcSocket::kNameResolutionError);
    EXPECT_FALSE(client.IsConnected());

    fw::IpcSocket unnamed;
    unnamed.SetName("../escape");
    EXPECT_TRUE(unnamed.Path.isEmpty());
    EXPECT_FALSE(unnamed.Listen());
    EXPECT_EQ(unnamed.LastErrorCode(), fw::IpcSocket::kInvalidStateError);
}

TEST(CoreIpc, StaleFileIsReplacedButLiveListenerIsNot) {
    const QString name = UniqueName("stale");
    fw::IpcSocket first;
    first.SetName(name);
    {
        QFile stale(first.Path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(first.Listen()); // a leftover file from a crashed run

    fw::IpcSocket second;
    second.SetName(name);
    EXPECT_FALSE(second.Listen());
    EXPECT_EQ(second.LastErrorCode(), fw::IpcSocket::kAddressInUseError);
    EXPECT_TRUE(first.IsListening());

    // One peer at a time: a second client is refused while the first is connected.
    fw::IpcSocket c1, c2;
    c1.Path = c2.Path = first.Path;
    bool accepted = false;
    first.Connected = [&] { accepted = true; };
    ASSERT_TRUE(c1.Connect());
    ASSERT_TRUE(PumpUntil([&] { return accepted; }));
    int c2Error = 0;
    c2.Error = [&](int code) { c2Error = code; };
    c2.Connect();
    ASSERT_TRUE(PumpUntil([&] { return c2Error != 0; }));
    EXPECT_TRUE(c1.IsConnected());
}

// The side that finds nobody listening starts listening itself; the other side
// then connects. A lost peer leaves the listener listening.
TEST(CoreIpc, ConnectOrListenFromTheErrorHandler) {
    const QString name = UniqueName("either");
    fw::IpcSocket a, b;
    a.SetName(name);
    b.SetName(name);
    int aErrors = 0;
    a.Error = [&](int) {
        ++aErrors;
        a.Listen();
    };
    bool aConnected = false;
    a.Connected = [&] { aConnected = true; };
    EXPECT_FALSE(a.Connect());
    EXPECT_TRUE(a.IsListening());
    EXPECT_TRUE(b.Connect());
    ASSERT_TRUE(PumpUntil([&] { return aConnected; }));
    EXPECT_TRUE(a.Listen()); // already listening: nothing to do
    b.Close();
    ASSERT_TRUE(PumpUntil([&] { return aErrors == 2; }));
    EXPECT_EQ(a.LastErrorCode(), fw::IpcSocket::kLostConnection);
    EXPECT_TRUE(a.IsListening());
    EXPECT_FALSE(a.IsConnected());
    // A new peer is taken.
    aConnected = false;
    fw::IpcSocket c;
    c.Path = a.Path;
    EXPECT_TRUE(c.Connect());
    ASSERT_TRUE(PumpUntil([&] { return aConnected; }));
    // An error inside the handler is not reported again.
    fw::IpcSocket d;
    int dErrors = 0;
    d.Error = [&](int) {
        ++dErrors;
        d.Connect(); // fails again: no path
    };
    EXPECT_FALSE(d.Connect());
    EXPECT_EQ(dErrors, 1);
}

} // namespace
