// The keyboard rule between windows, on the offscreen platform (which activates every window it
// shows, as a window manager that focuses new windows does): a window the rule does not let type
// shows and the keyboard stays where it was; a typing window takes it; a click makes a window the
// home; a box answered gives the keyboard back to the field it came from; a home closed hands it
// to the fallback; without a rule every window shown takes the keyboard.
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Keyboard.h"
#include "framework/gui/Window.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

class Typing : public fw::Window {};
class Looking : public fw::Window {};

class Rule : public fw::KeyboardRule {
public:
    explicit Rule(fw::Window &main) : main_(main) {}
    bool TakesKeyboard(const fw::Window &w) const override {
        return &w == &main_ || dynamic_cast<const Typing *>(&w);
    }
    fw::Window *Fallback() const override { return &main_; }

private:
    fw::Window &main_;
};

class KeyboardRule : public testing::Test {
protected:
    void SetUp() override {
        main.resize(300, 200);
        call = new fw::TextField(&main, 10, 10, 100, 22);
        other = new fw::TextField(&main, 10, 40, 100, 22);
        rule = std::make_unique<Rule>(main);
        fw::keyboard::SetRule(rule.get());
        main.Show();
        ASSERT_TRUE(Settled([&] { return QApplication::activeWindow() == &main; }));
        call->setFocus();
    }
    void TearDown() override { fw::keyboard::SetRule(nullptr); }
    template <class P> static bool Settled(P p) { return testsupport::PumpUntil(p, 3000); }
    static QWidget *Active() { return QApplication::activeWindow(); }

    fw::Window main;
    fw::TextField *call = nullptr, *other = nullptr;
    std::unique_ptr<Rule> rule;
};

TEST_F(KeyboardRule, AWindowShownToLookAtLeavesTheKeyboardWhereItWas) {
    other->setFocus(); // the operator types in a field other than the first
    Looking look;
    look.resize(200, 100);
    look.Show();
    EXPECT_TRUE(look.isVisible());
    testsupport::PumpUntil([] { return false; }, 300); // the platform's activation comes and goes
    EXPECT_EQ(Active(), &main);
    EXPECT_EQ(QApplication::focusWidget(), other) << "the field it was in";

    // Clicked into, it has the keyboard; closed, the keyboard goes back to the fallback.
    QTest::mouseClick(&look, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Settled([&] { return Active() == &look; }));
    EXPECT_EQ(fw::keyboard::Home(), &look);
    look.Close();
    EXPECT_TRUE(Settled([&] { return Active() == &main; }));
    EXPECT_EQ(fw::keyboard::Home(), &main);
}

TEST_F(KeyboardRule, ATypingWindowTakesTheKeyboard) {
    Typing typing;
    typing.resize(200, 100);
    typing.Show();
    ASSERT_TRUE(Settled([&] { return Active() == &typing; }));
    testsupport::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Active(), &typing) << "it keeps it";
    typing.Close();
    EXPECT_TRUE(Settled([&] { return Active() == &main; }));
}

TEST_F(KeyboardRule, ABoxAnsweredAnyWayGivesTheKeyboardBackToItsField) {
    fw::DialogScript::SetScripted(false);
    const auto scripted = qScopeGuard([] { fw::DialogScript::SetScripted(true); });
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        other->setFocus();
        Looking look; // a window shown while the box is up stays out of the way too
        look.resize(200, 100);
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(testsupport::PumpUntil(
                [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; },
                3000));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            look.Show();
            if (way == 0)
                QTest::keyClick(box, Qt::Key_Escape);
            else if (way == 1) {
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == "Cancel")
                        b->click();
            } else
                box->close(); // the title bar's close
        });
        fw::MsgBox("Sure?", fw::MsgBoxOKCancel);
        EXPECT_TRUE(Settled([&] { return Active() == &main; }));
        testsupport::PumpUntil([] { return false; }, 300);
        EXPECT_EQ(Active(), &main);
        EXPECT_EQ(QApplication::focusWidget(), other);
        look.Close();
    }
}

TEST_F(KeyboardRule, WithoutARuleAWindowShownTakesTheKeyboard) {
    fw::keyboard::SetRule(nullptr);
    Looking look;
    look.resize(200, 100);
    look.Show();
    EXPECT_TRUE(Settled([&] { return Active() == &look; }));
    look.Close();
}

} // namespace
