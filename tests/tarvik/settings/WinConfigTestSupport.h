// A fresh settings window per test, and what the tests read off its controls.
#pragma once

#include "tarvik/settings/SettingsHost.h"
#include "tarvik/settings/ui/WinConfig.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QRect &r, std::ostream *os) {
    *os << r.left() << ", " << r.top() << ", " << r.width() << " x " << r.height();
}

namespace settingstest {

// The running logger as the settings window meets it: a state the test sets,
// the serial devices the test lists, and a record of what the window asked.
class FakeHost : public tarvik::settings::SettingsHost {
public:
    const tarvik::MainState &State() const override { return state; }
    QStringList SerialPorts() const override { return ports; }
    void ApplySettings(const tarvik::settings::ApplyInput &input) override { applied.push_back(input); }
    void ReopenPorts(const tarvik::settings::PortRestart &which) override { reopened.push_back(which); }

    tarvik::MainState state;
    QStringList ports;
    std::vector<tarvik::settings::ApplyInput> applied;
    std::vector<tarvik::settings::PortRestart> reopened;
};

// The window opened, as the operator meets it: filled from no preferences
// file and a fresh shared state, for a fake host.
class WinConfigTest : public testing::Test {
protected:
    void SetUp() override {
        if (auto *old = fw::InstanceIfOpen<tarvik::WinConfig>())
            old->Discard();
        QFile::remove(tarvik::Preferences::File());
        tarvik::settings::SetHost(&host);
        win = &fw::Instance<tarvik::WinConfig>();
    }
    void TearDown() override {
        if (auto *w = fw::InstanceIfOpen<tarvik::WinConfig>())
            w->Discard();
        tarvik::settings::SetHost(nullptr);
    }
    FakeHost host;
    tarvik::WinConfig *win = nullptr;
};

// The window as the layout builds it: made, not opened, not filled.
class WinConfigLayout : public testing::Test {
protected:
    void SetUp() override {
        owned = std::make_unique<tarvik::WinConfig>();
        win = owned.get();
    }
    std::unique_ptr<tarvik::WinConfig> owned;
    tarvik::WinConfig *win = nullptr;
};

// Types a name into a port choice's field as the operator does (what the field
// showed is replaced), then leaves the field.
inline void TypePort(fw::PopupMenu *pop, const QString &text) {
    ASSERT_TRUE(pop->isEditable()) << pop->Name().toStdString() << " takes no typed name";
    ASSERT_TRUE(pop->isEnabled()) << pop->Name().toStdString() << " is disabled";
    QLineEdit *field = pop->lineEdit();
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(field, &erase);
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// The kind of a control as the layout names it.
inline QString KindOf(const fw::Control *c) {
    if (dynamic_cast<const fw::Label *>(c))
        return "Label";
    if (dynamic_cast<const fw::TextField *>(c))
        return "TextField";
    if (dynamic_cast<const fw::CheckBox *>(c))
        return "CheckBox";
    if (dynamic_cast<const fw::PopupMenu *>(c))
        return "PopupMenu";
    if (dynamic_cast<const fw::PushButton *>(c))
        return "PushButton";
    if (dynamic_cast<const fw::Slider *>(c))
        return "Slider";
    if (dynamic_cast<const fw::Oval *>(c))
        return "Oval";
    if (dynamic_cast<const fw::GroupBox *>(c))
        return "GroupBox";
    if (dynamic_cast<const fw::ListBox *>(c))
        return "Listbox";
    if (dynamic_cast<const tarvik::SeparatorLine *>(c))
        return "Separator";
    if (dynamic_cast<const fw::TabPanel *>(c))
        return "TabPanel";
    return "?";
}

// The page a control lies on: 1 to 10 for the tab panel's pages, 0 for the
// window itself, -1 for neither.
inline int PageOf(const tarvik::WinConfig &w, const fw::Control *c) {
    if (c->Widget()->parentWidget() == &w)
        return 0;
    for (int p = 0; p < w.TabPanel1()->PanelCount(); ++p)
        if (w.TabPanel1()->Page(p)->isAncestorOf(c->Widget()))
            return p + 1;
    return -1;
}

// Items of a popup joined by "|".
inline QString Items(const fw::PopupMenu *pop) {
    QStringList items;
    for (int i = 0; i < pop->ListCount(); ++i)
        items << pop->List(i);
    return items.join('|');
}

} // namespace settingstest
