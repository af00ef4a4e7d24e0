#include "framework/gui/Accessible.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLabel>
#include <QWidget>

namespace fw {

void LabelFor(QLabel *label, QWidget *control, const QString &name) {
    label->setBuddy(control);
    if (!name.isEmpty())
        control->setAccessibleName(name);
}

void Announce(QWidget *control, const QString &text) {
    if (!control || text.isEmpty() || !QAccessible::isActive())
        return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(control, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
#else
    // Qt's bridge has no announcement yet: the AT-SPI event goes out on the bridge's own
    // connection to the accessibility bus, from the control's object there, as the bridge
    // sends its other events.
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    if (!bus.isConnected() || !iface)
        return;
    const QString path =
        QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("Announcement"));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    const int assertive = 2;
    signal << QString() << assertive << 0 << QVariant::fromValue(QDBusVariant(text))
           << QVariant::fromValue(application);
    bus.send(signal);
#endif
}

} // namespace fw
