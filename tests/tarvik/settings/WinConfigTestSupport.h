// A fresh settings window per test, and what the tests read off its controls.
#pragma once

#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/settings/ui/WinConfig.h"

#include <QFile>
#include <QRect>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QRect &r, std::ostream *os) {
    *os << r.left() << ", " << r.top() << ", " << r.width() << " x " << r.height();
}

namespace settingstest {

// The window opened, as the operator meets it: filled from no preferences
// file and a fresh shared state.
class WinConfigTest : public testing::Test {
protected:
    void SetUp() override {
        Dispose();
        QFile::remove(tarvik::Preferences::File());
        tarvik::WinMain::Instance().State() = tarvik::MainState();
        win = &fw::Instance<tarvik::WinConfig>();
    }
    void TearDown() override { Dispose(); }
    // Closes the window; one that asks for the band edges only hides on Close and goes too.
    static void Dispose() {
        if (auto *w = fw::InstanceIfOpen<tarvik::WinConfig>(); w && !w->Close())
            delete w;
    }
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
