// What a screen reader hears of a window's controls, asked through Qt's accessibility interface
// as the reader's bridge asks it: the control with the keyboard and every field, popup (and the
// field of an editable one), check box, radio button, slider and list has a name, the name is
// not what the control holds (a popup is heard by its label, not its choice), and no two
// controls the reader comes upon together share a name.
#pragma once

#include "framework/gui/Framework.h"
#include "framework/gui/ListBox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace heard {

// A control as the reader hears it.
struct Heard {
    QString control; // which control, for the messages
    QString name, value;
    bool list = false; // a list is heard by its name and its rows, not by a value
};

inline Heard Hear(QWidget *w) {
    Heard h;
    const auto *c = dynamic_cast<fw::Control *>(w);
    h.control = QString::fromLatin1(w->metaObject()->className()) + " " +
                (c ? c->Name() + (c->Index() >= 0 ? QString("(%1)").arg(c->Index()) : QString()) : QString());
    if (const auto *popup = qobject_cast<const QComboBox *>(w->parentWidget()); popup && !c)
        h.control += "in " + Hear(w->parentWidget()).control; // an editable popup's field
    h.list = qobject_cast<QAbstractItemView *>(w) != nullptr;
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w)) {
        h.name = a->text(QAccessible::Name);
        h.value = a->text(QAccessible::Value);
    }
    return h;
}

// The controls of the window that take or show a value: fields, text areas, popups (and the
// field of an editable one), check boxes, radio buttons, sliders and lists, on every page of
// the window; a control hidden on its own account is left out unless `hiddenToo` (one the
// window shows only for some choices).
inline std::vector<QWidget *> Inputs(QWidget &win, bool hiddenToo = false) {
    std::vector<QWidget *> out;
    for (QWidget *w : win.findChildren<QWidget *>()) {
        const auto *c = dynamic_cast<fw::Control *>(w);
        if (!c || (!hiddenToo && !c->Visible()))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) || qobject_cast<QSlider *>(w) ||
            qobject_cast<QAbstractItemView *>(w))
            out.push_back(w);
        if (const auto *popup = qobject_cast<QComboBox *>(w); popup && popup->isEditable())
            out.push_back(popup->lineEdit());
    }
    return out;
}

inline void ExpectUsable(const Heard &h, const char *what) {
    EXPECT_FALSE(h.name.trimmed().isEmpty()) << what << " " << h.control.toStdString() << " has no name";
    if (!h.list && !h.value.isEmpty()) {
        EXPECT_NE(h.name, h.value) << what << " " << h.control.toStdString() << " is named by its value";
    }
}

// Whether the reader can come upon both controls in one view as two: not on two pages of one
// panel (the entry line and the edit page, two tabs of a window), where a tab or the page
// tells them apart, nor an editable popup and its field, which are one control.
inline bool SeenTogether(QWidget *a, QWidget *b) {
    if (a->parentWidget() == b || b->parentWidget() == a)
        return false;
    std::set<QWidget *> above;
    for (QWidget *p = a; p; p = p->parentWidget())
        above.insert(p);
    QWidget *common = b;
    while (common && !above.count(common))
        common = common->parentWidget();
    return !dynamic_cast<fw::PagePanel *>(common);
}

// The window's control with the keyboard and all its inputs have usable names, told apart.
inline void ExpectNamed(QWidget &win, const QString &what, bool hiddenToo = false) {
    SCOPED_TRACE(what.toStdString() + " '" + win.windowTitle().toStdString() + "'");
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == &win)
        ExpectUsable(Hear(focus), "the control with the keyboard");
    std::map<QString, std::vector<std::pair<QWidget *, QString>>> byName;
    for (QWidget *w : Inputs(win, hiddenToo)) {
        const Heard h = Hear(w);
        ExpectUsable(h, "the control");
        byName[h.name].emplace_back(w, h.control);
    }
    for (const auto &[name, controls] : byName)
        for (size_t i = 0; !name.trimmed().isEmpty() && i < controls.size(); ++i)
            for (size_t k = i + 1; k < controls.size(); ++k)
                EXPECT_FALSE(SeenTogether(controls[i].first, controls[k].first))
                    << "one name '" << name.toStdString() << "' for " << controls[i].second.toStdString()
                    << " and " << controls[k].second.toStdString();
}

} // namespace heard
