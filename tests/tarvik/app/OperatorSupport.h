// The main window as the operator has it: the application with its menu bar and key
// bindings, a WPX log open, the window shown and in front with the call field focused; keys
// and clicks go to whatever has the keyboard, as the keyboard and mouse send them.
#pragma once

#include "tests/tarvik/mainwindow/EntryWindowSupport.h"

#include "AppTestSupport.h"

#include "tarvik/app/App.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QtTest/QTest>
#include <memory>

namespace apptest {

class OperatorTest : public wintest::EntryWindow {
protected:
    void SetUp() override {
        fw::MenuBar::Instance().Clear();
        app = std::make_unique<tarvik::App>();
        tarvik::App::BuildMenuBar();
        app->AddMenuHandlers();
        EntryWindow::SetUp();
        OpenLog(6); // WPX
        w->State().contest.Contest = "WPX";
        w->Show();
        Activate();
    }
    void TearDown() override {
        EntryWindow::TearDown();
        app.reset();
        fw::MenuBar::Instance().Clear();
    }
    // A WPX log of a German station in folder (a small disk a test fills, say), the window in front.
    void OpenWpxLogIn(const QString &folder) {
        OpenLog(6, "Eu", "DL", folder);
        w->State().contest.Contest = "WPX";
        Activate();
    }
    // Closes every window but the main window (what a test opened).
    void CloseOtherWindows() {
        for (fw::Window *win : fw::Window::OpenWindows())
            if (win != w)
                win->Close();
    }
    static QWidget *Focus() { return QApplication::focusWidget(); }
    // Typed into whatever has the keyboard, as the keyboard does.
    static void Type(const QString &text) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClicks(Focus(), text);
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        ASSERT_NE(Focus(), nullptr);
        QTest::keyClick(Focus(), key, mods);
    }
    // A QSO typed into the entry line: the call, Space on to the exchange, the exchange, Return.
    void LogByKeys(const QString &call, const QString &exchange) {
        Type(call);
        Press(Qt::Key_Space);
        Type(exchange);
        Press(Qt::Key_Return);
    }
    int Rows() { return int(DBModul::DBase->SQLSelect("SELECT id FROM logbook").RecordCount()); }
    QString NewestCall() {
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT callsign, band FROM logbook ORDER BY id DESC");
        return rs.RecordCount() == 0 ? QString()
                                     : rs.Field(0).StringValue() + " " + rs.Field(1).StringValue();
    }
    std::unique_ptr<tarvik::App> app;
};

// The same with three QSOs logged by keys (the recent-QSO list, newest first: SP2CD, OK1AB,
// DL1XYZ); a scripted answer left unused at the end fails the test.
class ThreeQsosTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        LogByKeys("DL1XYZ", "5");
        LogByKeys("OK1AB", "15");
        LogByKeys("SP2CD", "7");
        fw::DialogScript::Clear();
    }
    void TearDown() override {
        EXPECT_EQ(fw::DialogScript::Pending(), 0);
        fw::DialogScript::Clear();
        OperatorTest::TearDown();
    }
    // A click on a row of the recent-QSO list.
    void ClickRow(int row) {
        QAbstractItemView *view = w->ListLog;
        const QRect r = view->visualRect(view->model()->index(row, 2));
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
};

// The same with the real message boxes, not scripted answers (once the subclass's set-up has
// them on); a box still up at the end is closed.
class RealBoxesTest : public OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        fw::DialogScript::SetScripted(false);
    }
    void TearDown() override {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(t); box && box->isVisible())
                box->done(0);
        fw::DialogScript::SetScripted(true);
        OperatorTest::TearDown();
    }
    static void Settle(int rounds = 10) {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace apptest
