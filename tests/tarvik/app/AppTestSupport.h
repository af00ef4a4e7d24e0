// An application object with its menu bar and bindings, and the main window in
// front, made afresh for each test.
#pragma once

#include "tarvik/app/App.h"
#include "tarvik/settings/ui/WinConfig.h"
#include "tests/tarvik/mainwindow/WinMainTestSupport.h" // PrintTo of QString

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace apptest {

// The operator clicks into a window: it comes to the front with the keyboard (a window the
// program shows, other than a typing window, leaves the keyboard where it was).
inline void ClickInto(QWidget *win) {
    QTest::mouseClick(win, Qt::LeftButton, {}, QPoint(2, win->height() - 2));
    for (int i = 0; i < 20 && QApplication::activeWindow() != win; ++i)
        QCoreApplication::processEvents();
}

class AppTest : public testing::Test {
protected:
    void SetUp() override {
        fw::MenuBar::Instance().Clear();
        app = std::make_unique<tarvik::App>();
        tarvik::App::BuildMenuBar();
        app->AddMenuHandlers();
        w = &tarvik::WinMain::Instance(&app->Feed());
    }
    void TearDown() override {
        // The settings window is one for the program: one left open would be the next test's.
        if (auto *config = fw::InstanceIfOpen<tarvik::WinConfig>()) {
            ADD_FAILURE() << "the test left the Preferences open";
            config->Discard();
        }
        app.reset(); // releases the main window
        w = nullptr;
        fw::MenuBar::Instance().Clear();
    }

    fw::MenuItem *Item(const QString &name) { return fw::MenuBar::Instance().Item(name); }
    bool Enabled(const QString &name) {
        fw::MenuBar::Instance().UpdateEnabled();
        return Item(name)->Enabled();
    }
    bool Checked(const QString &name) { return Item(name)->Checked(); }

    std::unique_ptr<tarvik::App> app;
    tarvik::WinMain *w = nullptr;
};

} // namespace apptest
