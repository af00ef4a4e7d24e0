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
#include <QLineEdit>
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

namespace {

// The windows in front, front first: one shown (with the keyboard or not) or shown again comes to
// the front, so does one activated; hidden and closed ones are left out, boxes too.
TEST_F(KeyboardRule, TheOrderInFrontFollowsShowsAndActivations) {
    Looking a, b;
    a.resize(100, 80);
    b.resize(100, 80);
    const auto order = [] { return fw::keyboard::FrontOrder(); };
    a.Show();
    b.Show();
    ASSERT_TRUE(Settled([&] { return Active() == &main; }));
    EXPECT_EQ(order(), (std::vector<fw::Window *>{&b, &a, &main})) << "shown without the keyboard, in front";
    a.Show(); // open already: brought to the front
    EXPECT_EQ(order(), (std::vector<fw::Window *>{&a, &b, &main}));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(Settled([&] { return Active() == &b; }));
    EXPECT_EQ(order().front(), &b);
    a.Hide();
    b.Close();
    ASSERT_TRUE(Settled([&] { return Active() == &main; }));
    EXPECT_EQ(order(), (std::vector<fw::Window *>{&main}));
}

// Alt with a character is never text in a field, whichever kind: the program's fields, text areas
// and a plain Qt field; Alt with a key a handler takes still reaches that handler.
TEST_F(KeyboardRule, AltWithACharacterIsNeverTyped) {
    auto *area = new fw::TextArea(&main, 10, 70, 100, 40);
    auto *plain = new QLineEdit(&main);
    QString handled;
    other->KeyDown = [&](const fw::Key &k) {
        if (!k.Alt() || k.code != Qt::Key_P)
            return false;
        handled += "Alt+P";
        return true;
    };
    for (QWidget *field : std::initializer_list<QWidget *>{call, other, area, plain}) {
        field->setFocus();
        for (Qt::Key key : {Qt::Key_L, Qt::Key_P, Qt::Key_7, Qt::Key_Slash})
            QTest::keyClick(field, key, Qt::AltModifier);
        QTest::keyClick(field, Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
        QTest::keyClicks(field, "ab");
    }
    EXPECT_EQ(call->Text(), "ab");
    EXPECT_EQ(other->Text(), "ab");
    EXPECT_EQ(area->toPlainText(), "ab");
    EXPECT_EQ(plain->text(), "ab");
    EXPECT_EQ(handled, "Alt+P") << "the field's own key handler sees Alt keys first";
}

} // namespace
