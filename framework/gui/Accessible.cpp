#include "framework/gui/Accessible.h"

#include "framework/gui/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace fw {

namespace {

// The popup's list, once Qt has made it (it does so on the first showing or asking).
QAbstractItemView *MadeList(const QComboBox *popup) {
    for (QAbstractItemView *view : popup->findChildren<QAbstractItemView *>())
        if (view->model() == popup->model())
            return view;
    return nullptr;
}

// The list's selected item is the choice, as the list shows it when it opens. The list closed
// has no current item: a list's current item is told focused, and only the object with the
// keyboard is (the list opened makes its choice current itself).
void SelectChoice(QComboBox *popup, QAbstractItemView *list) {
    QItemSelectionModel *selection = list->selectionModel();
    if (!selection)
        return;
    const QModelIndex choice =
        popup->model()->index(popup->currentIndex(), popup->modelColumn(), popup->rootModelIndex());
    if (!choice.isValid()) {
        selection->clear();
        return;
    }
    if (list->isVisible()) {
        if (selection->currentIndex() != choice || !selection->isSelected(choice))
            selection->setCurrentIndex(choice, QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (selection->currentIndex().isValid())
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    if (!selection->isSelected(choice) || selection->selectedIndexes().size() != 1)
        selection->select(choice, QItemSelectionModel::ClearAndSelect);
}

// The field of an editable popup is heard by the popup's name (Qt leaves it unnamed).
void NameField(QComboBox *popup, const QString &name) {
    if (QLineEdit *field = popup->isEditable() ? popup->lineEdit() : nullptr;
        field && field->accessibleName() != name)
        field->setAccessibleName(name);
}

// Qt's own interface of a combo box gives its choice as its name here; this one keeps the name
// (the accessible name or the label's text) and gives the choice as the value and as its read-
// only text, with the list (its choice selected) and the field of an editable popup as its
// children and the action that opens the list.
class PopupAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PopupAccessible(QComboBox *popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        return Choice();
    }
    int childCount() const override { return Field() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0) {
            SelectChoice(Popup(), Popup()->view());
            return QAccessible::queryAccessibleInterface(Popup()->view());
        }
        if (index == 1 && Field()) {
            NameField(Popup(), text(QAccessible::Name));
            return QAccessible::queryAccessibleInterface(Field());
        }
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

    // The choice as text: read whole, by character, word or line; no caret, nothing selected.
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString choice = Choice();
        if (endOffset < 0 || endOffset > choice.size())
            endOffset = int(choice.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return choice.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(Choice().size()); }
    QRect characterRect(int offset) const override {
        const QString choice = Choice();
        if (offset < 0 || offset >= choice.size())
            return {};
        const QFontMetrics m(Popup()->font());
        const QRect inner = Popup()->rect().adjusted(4, 0, 0, 0);
        const QRect r(inner.left() + m.horizontalAdvance(choice.left(offset)), inner.top(),
                      m.horizontalAdvance(choice.at(offset)), inner.height());
        return QRect(Popup()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint &point) const override {
        const QString choice = Choice();
        for (int i = 0; i < choice.size(); ++i)
            if (characterRect(i).contains(point))
                return i;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox *Popup() const { return static_cast<QComboBox *>(widget()); }
    QLineEdit *Field() const { return Popup()->isEditable() ? Popup()->lineEdit() : nullptr; }
    QString Choice() const { return Field() ? Field()->text() : Popup()->currentText(); }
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

void ShowChoice(QComboBox *popup, const QString &before) {
    if (QAbstractItemView *list = MadeList(popup))
        SelectChoice(popup, list);
    if (popup->isEditable() || !QAccessible::isActive())
        return; // a field tells its own changes
    const QString now = popup->currentText();
    if (now == before)
        return;
    QAccessibleTextUpdateEvent changed(popup, 0, before, now);
    QAccessible::updateAccessibility(&changed);
}

void LabelFor(QLabel *label, QWidget *control, const QString &name) {
    label->setBuddy(control);
    if (!name.isEmpty())
        control->setAccessibleName(name);
    if (auto *popup = qobject_cast<QComboBox *>(control))
        if (QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(popup))
            NameField(popup, heard->text(QAccessible::Name));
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
