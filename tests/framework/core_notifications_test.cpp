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

#include <memory>
#include <optional>

namespace {

// The notification service's one method, answered on the bus; with `capabilities` set it also
// says what it can do.
class NotifyStandIn : public QDBusVirtualObject {
public:
    // Returning true tells Qt the call was answered here; on false Qt itself sends the caller an
    // error reply.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override {
        // With `capabilities` unset the question falls through to the check for Notify and is
        // refused with false, which is how a service that cannot say is played.
        if (message.member() == QLatin1String("GetCapabilities") && capabilities) {
            connection.send(message.createReply(QVariant(*capabilities)));
            return true;
        }
        // Notify takes eight arguments by the desktop notification specification; of these 0 is
        // the application's name, 3 the summary and 4 the body.
        if (message.member() != QLatin1String("Notify") || message.arguments().size() != 8)
            return false;
        const QList<QVariant> a = message.arguments();
        got << a[0].toString() + "|" + a[3].toString() + "|" + a[4].toString();
        // The reply must be an unsigned notification id other than 0. The count after the append
        // gives 1 for the first notice and 2 for the second.
        connection.send(message.createReply(QVariant(uint(got.size()))));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    QStringList got;
    // Unset means no answer at all, which differs from an empty list, an answer that names no
    // capability.
    std::optional<QStringList> capabilities;
};

// A private session bus for one test, and the service's stand-in on it.
class PrivateBus {
public:
    bool Start() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty())
            return false;
        // --nofork keeps the daemon as this very child process, so that terminate() reaches it;
        // --print-address=1 has it write its address to standard output.
        bus_.start(daemon,
                   {"--session", "--nofork", "--print-address=1", "--address=unix:path=" + dir_.File("bus")});
        // Waiting for a whole line keeps readLine() from returning half an address.
        if (!bus_.waitForStarted() || !testsupport::PumpUntil([&] { return bus_.canReadLine(); }))
            return false;
        address_ = bus_.readLine().trimmed();
        // The address is known only now, hence a pointer filled late rather than a plain member.
        env_ = std::make_unique<testsupport::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address_);
        return true;
    }
    // The object is registered before the name, so whoever sees the name owned finds the object
    // there. The first step that fails ends the chain with false.
    bool Serve(NotifyStandIn &service) {
        QDBusConnection standIn =
            QDBusConnection::connectToBus(QString::fromUtf8(address_), "notify-stand-in");
        return standIn.isConnected() &&
               standIn.registerVirtualObject("/org/freedesktop/Notifications", &service) &&
               standIn.registerService("org.freedesktop.Notifications");
    }
    // Qt keeps a named connection open until it is disconnected by that name, so this comes before
    // the daemon is stopped.
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus("notify-stand-in");
        bus_.terminate();
        bus_.waitForFinished();
        fw::Notifications::SetBackend({});
    }

private:
    // Declared first and so destroyed last: the folder with the bus socket outlives the process
    // using it.
    testsupport::ScratchDir dir_;
    QProcess bus_;
    QByteArray address_;
    std::unique_ptr<testsupport::ScopedEnv> env_;
};

TEST(Notifications, WithoutASessionBusNothingIsPosted) {
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "");
    // D-Bus clients may also look for a bus socket in the runtime folder, so that way is closed
    // too.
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
        // The inner block drops the service and this handle on the connection before
        // disconnectFromBus below.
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
        // This service states no capabilities, so its text is escaped, but it holds no character
        // that escaping changes.
        EXPECT_EQ(service.got,
                  QStringList{"Tarvik|New announced Multiplier|DX de W3LPL: 14025.0 F5AA 1234Z"});
        standIn.unregisterService("org.freedesktop.Notifications");
    }
    QDBusConnection::disconnectFromBus("notify-stand-in");
    bus.terminate();
    bus.waitForFinished();
    fw::Notifications::SetBackend({});
}

// A spot's text holding "<b>" and "&" shows as it is: escaped for a service that reads the text
// as markup (most do, and one that cannot say is taken to), plain for one that does not.
TEST(Notifications, ASpotsTextIsEscapedForAServiceThatReadsMarkup) {
    const QString spot = "DX de W3LPL: 14025.0 F5AA <b>big</b> & loud 1234Z";
    // Each character is escaped once: were "&" replaced after "<", "&lt;" would turn into
    // "&amp;lt;".
    const QString escaped = "DX de W3LPL: 14025.0 F5AA &lt;b&gt;big&lt;/b&gt; &amp; loud 1234Z";
    // The first two lists differ in "body-markup" alone, so that entry must decide between escaped
    // and plain.
    const struct {
        const char *what;
        std::optional<QStringList> capabilities;
        QString body;
    } cases[] = {
        {"markup", QStringList{"body", "body-markup", "actions"}, escaped},
        {"plain text", QStringList{"body", "actions"}, spot},
        {"no answer to the question", std::nullopt, escaped},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PrivateBus bus;
        if (!bus.Start())
            TARVIK_SKIP_WITHOUT_PEER("dbus-daemon is not installed or does not start");
        NotifyStandIn service;
        // Set before Serve(), so the first question already gets this case's answer.
        service.capabilities = c.capabilities;
        ASSERT_TRUE(bus.Serve(service));
        fw::Notifications::SetBackend({});
        ASSERT_TRUE(fw::Notifications::Available());
        fw::Notifications::Post("New announced Multiplier", spot);
        // A second notice right behind the first, with nothing to escape: both must arrive, once
        // each and in order.
        fw::Notifications::Post("New announced Multiplier", "DX de K1TTT: 7010.0 EA8AA 1235Z");
        EXPECT_TRUE(testsupport::PumpUntil([&] { return service.got.size() == 2; }));
        EXPECT_EQ(service.got,
                  QStringList({"Tarvik|New announced Multiplier|" + c.body,
                               "Tarvik|New announced Multiplier|DX de K1TTT: 7010.0 EA8AA 1235Z"}));
    }
}

} // namespace
