#include "framework/core/Notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QFile>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace fw::Notifications {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnection = QStringLiteral("tarvik-notifications");

// The program's own connection to the session bus: made afresh after a reset, to the bus the
// environment names then (the default connection, once made, never changes its bus).
QDBusConnection Bus() {
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection)
                             : QDBusConnection::connectToBus(address, kConnection);
}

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

// Whether the service reads a notice's text as markup, which it says among its capabilities;
// asked once, before the first notice goes out (the notices meanwhile wait for the answer).
struct Markup {
    enum { Unknown, Asking, Yes, No } state = Unknown;
    std::vector<std::pair<QString, QString>> waiting;
};
constexpr size_t kMaxWaiting = 20;

Markup &BodyMarkup() {
    static Markup m;
    return m;
}

void Notify(const QString &title, const QString &text, bool markup) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Read as markup, a spot's "<" or "&" would be taken for a tag or an entity.
    call << QStringLiteral("Tarvik") << uint(0) << QString() << title
         << (markup ? text.toHtmlEscaped() : text) << QStringList() << QVariantMap() << int(-1);
    Bus().asyncCall(call);
}

void AskMarkup() {
    Markup &m = BodyMarkup();
    m.state = Markup::Asking;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    auto *watch = new QDBusPendingCallWatcher(Bus().asyncCall(call));
    QObject::connect(watch, &QDBusPendingCallWatcher::finished, [watch] {
        const QDBusPendingReply<QStringList> reply = *watch;
        watch->deleteLater();
        Markup &m = BodyMarkup();
        if (m.state != Markup::Asking)
            return; // the backend was changed meanwhile
        // A service that cannot say is taken to read markup, as most do.
        m.state = reply.isError() || reply.value().contains(QStringLiteral("body-markup")) ? Markup::Yes
                                                                                           : Markup::No;
        std::vector<std::pair<QString, QString>> waiting;
        waiting.swap(m.waiting);
        for (const auto &[title, text] : waiting)
            Notify(title, text, m.state == Markup::Yes);
    });
}

bool AskBus() {
    // No address and no per-user bus socket: nothing to ask (and no bus is started).
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || !QFile::exists(runtime + QStringLiteral("/bus")))
            return false;
    }
    QDBusConnection bus = Bus();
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
    Markup &m = BodyMarkup();
    if (m.state == Markup::Yes || m.state == Markup::No) {
        Notify(title, text, m.state == Markup::Yes);
        return;
    }
    if (m.waiting.size() < kMaxWaiting)
        m.waiting.emplace_back(title, text);
    if (m.state == Markup::Unknown)
        AskMarkup();
}

void SetBackend(std::function<void(const QString &, const QString &)> post, bool available) {
    Double().post = std::move(post);
    Double().available = available;
    if (!Double().post) {
        Probed() = -1;
        BodyMarkup() = Markup{};
        QDBusConnection::disconnectFromBus(kConnection);
    }
}

} // namespace fw::Notifications
