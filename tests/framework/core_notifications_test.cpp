// Desktop notifications: nothing without a session bus; with one (a private dbus-daemon) a
// notice reaches the notification service that a stand-in provides on that bus.
#include "framework/core/Notifications.h"
#include "tests/common/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>

namespace {

// The notification service's one method, answered on the bus.
class NotifyStandIn : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QList<QVariant> a = message.arguments();
        got << a[0].toString() + "|" + a[3].toString() + "|" + a[4].toString();
        connection.send(message.createReply(QVariant(uint(got.size()))));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    QStringList got;
};

TEST(Notifications, WithoutASessionBusNothingIsPosted) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "");
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent");
    fw::Notifications::SetBackend({});
    EXPECT_FALSE(fw::Notifications::Available());
    fw::Notifications::Post("New announced Multiplier", "DX de W3LPL: 14025.0 F5AA 1234Z"); // no effect
}

TEST(Notifications, ANoticeReachesTheServiceOnTheSessionBus) {
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("dbus-daemon is not installed");
    testsupport::ScratchDir dir;
    QProcess bus;
    bus.start(daemon,
              {"--session", "--nofork", "--print-address=1", "--address=unix:path=" + dir.File("bus")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bus.canReadLine(); }));
    const QByteArray address = bus.readLine().trimmed();
    testsupport::ScopedEnv env("DBUS_SESSION_BUS_ADDRESS", address);
    {
        NotifyStandIn service;
        QDBusConnection standIn =
            QDBusConnection::connectToBus(QString::fromUtf8(address), "notify-stand-in");
        ASSERT_TRUE(standIn.isConnected());
        ASSERT_TRUE(standIn.registerVirtualObject("/org/freedesktop/Notifications", &service));
        ASSERT_TRUE(standIn.registerService("org.freedesktop.Notifications"));

        fw::Notifications::SetBackend({}); // ask the bus afresh
        EXPECT_TRUE(fw::Notifications::Available());
        fw::Notifications::Post("New announced Multiplier", "DX de W3LPL: 14025.0 F5AA 1234Z");
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !service.got.isEmpty(); }));
        EXPECT_EQ(service.got,
                  QStringList{"Tarvik|New announced Multiplier|DX de W3LPL: 14025.0 F5AA 1234Z"});
        standIn.unregisterService("org.freedesktop.Notifications");
    }
    QDBusConnection::disconnectFromBus("notify-stand-in");
    bus.terminate();
    bus.waitForFinished();
    fw::Notifications::SetBackend({});
}

} // namespace
