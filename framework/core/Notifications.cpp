#include "framework/core/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QVariantMap>

namespace fw::Notifications {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

struct Backend {
    std::function<void(const QString &, const QString &)> post;
    bool available = false;
};

Backend &Double() {
    static Backend b;
    return b;
}

// -1 not asked yet, 0 no, 1 yes.
int &Probed() {
    static int probed = -1;
    return probed;
}

bool AskBus() {
    // No address and no per-user bus socket: nothing to ask (and no bus is started).
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFile::exists(runtime + QStringLiteral("/bus")))
            return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService))
        return true;
    const QDBusReply<QStringList> names = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return names.isValid() && names.value().contains(kService);
}

} // namespace

bool Available() {
    if (Double().post)
        return Double().available;
    if (Probed() < 0)
        Probed() = AskBus() ? 1 : 0;
    return Probed() == 1;
}

void Post(const QString &title, const QString &text) {
    if (Double().post) {
        if (Double().available)
            Double().post(title, text);
        return;
    }
    if (!Available())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Tarvik") << uint(0) << QString() << title << text << QStringList()
         << QVariantMap() << int(-1);
    QDBusConnection::sessionBus().asyncCall(call);
}

void SetBackend(std::function<void(const QString &, const QString &)> post, bool available) {
    Double().post = std::move(post);
    Double().available = available;
    if (!Double().post)
        Probed() = -1;
}

} // namespace fw::Notifications
