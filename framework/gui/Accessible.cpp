#include "framework/gui/Accessible.h"

#include "framework/gui/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace fw {

namespace {

// Qt's own interface of a combo box gives its choice as its name here; this one keeps the name
// (the accessible name or the label's text) and gives the choice as the value, with the list
// and the field of an editable popup as its children and the action that opens the list.
class PopupAccessible : public QAccessibleWidget {
public:
    explicit PopupAccessible(QComboBox *popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        return Field() ? Field()->text() : Popup()->currentText();
    }
    int childCount() const override { return Field() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Popup()->view());
        if (index == 1 && Field())
            return QAccessible::queryAccessibleInterface(Field());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *c) const override {
        if (!c)
            return -1;
        if (c->object() == Popup()->view())
            return 0;
        return Field() && c->object() == Field() ? 1 : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        const QLineEdit *field = Field();
        return field && QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(x, y) ? child(1)
                                                                                              : nullptr;
    }
    QAccessibleInterface *focusChild() const override { return Field() ? child(1) : nullptr; }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (Popup()->view()->isVisible())
            Popup()->hidePopup();
        else
            Popup()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *Popup() const { return static_cast<QComboBox *>(widget()); }
    QLineEdit *Field() const { return Popup()->isEditable() ? Popup()->lineEdit() : nullptr; }
};

QAccessibleInterface *PopupInterface(const QString &, QObject *object) {
    auto *popup = dynamic_cast<PopupMenu *>(object);
    return popup ? new PopupAccessible(popup) : nullptr;
}

} // namespace

void NamePopupsByLabel() {
    static const bool installed = [] {
        QAccessible::installFactory(PopupInterface);
        return true;
    }();
    (void)installed;
}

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
