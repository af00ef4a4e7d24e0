// The read-only area of runs wrapped at blanks: it looks as a read-only text area given the
// same runs, holds the text, runs and selection as code sets them, and the mouse, the keys and
// the wheel work in it as in a text area.
#include "framework/gui/Framework.h"
#include "framework/gui/RunsView.h"
#include "framework/gui/WheelControls.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Runs = std::vector<fw::TextArea::Run>;

// A partial-call list: calls in three colours, many more than the area shows.
Runs Calls(int logged, int worked, int listed) {
    // Each number is i * 37 modulo 1000, padded to three digits: 000, 037, 074, up to 999 for i =
    // 27, then 036 for i = 28. As 37 and 1000 share no factor, no call repeats within a run of up
    // to 1000. The blank after each call gives the area a place to wrap, also where two runs meet.
    auto calls = [](const char *prefix, int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QString("%1%2 ").arg(prefix).arg(i * 37 % 1000, 3, 10, QLatin1Char('0'));
        return t;
    };
    return {{calls("DL1", logged), QColor(230, 0, 0)},
            {calls("DK", worked), QColor(0, 210, 0)},
            {calls("OK1W", listed), QColor(0, 0, 0)}};
}

// The two controls under comparison, equal in size and side by side in one shown window. The
// window must stay the first member: the controls take its address when they are built, and as
// members go in reverse order, they are gone before the window that is their parent.
struct Pair {
    fw::Window w;
    fw::TextArea area{&w, 0, 0, 270, 107};
    fw::RunsView view{&w, 280, 0, 270, 107};
    Pair() {
        w.SetBounds(0, 0, 560, 120);
        area.SetReadOnly(true);
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QAbstractScrollArea *a :
             {static_cast<QAbstractScrollArea *>(&area), static_cast<QAbstractScrollArea *>(&view)}) {
            // A bar that is there from the start keeps the width for the text the same whether or
            // not the text overflows, so both controls wrap at the same width in every case.
            a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // Neither control may take the focus when the window is shown, as a focus look on one
            // of them alone would make the pictures differ.
            a->setFocusPolicy(Qt::NoFocus);
        }
        area.SetBackColor(QColor(247, 255, 236));
        view.SetBackColor(QColor(247, 255, 236));
        w.Show();
        QApplication::processEvents();
    }
};

TEST(RunsView, LooksAsAReadOnlyTextAreaWithTheSameRuns) {
    const struct {
        const char *name;
        Runs runs;
        bool scrollToEnd = false;
    } cases[] = {
        {"empty", {}},
        {"a few calls", Calls(2, 1, 2)},
        {"more calls than the area shows", Calls(20, 30, 200)},
        {"scrolled to the end", Calls(20, 30, 200), true},
        {"a word wider than the area", {{"DL1ABC " + QString("W").repeated(60) + " K1AB ", Qt::blue}}},
        {"line breaks and blanks in a row", {{"DL1ABC\nK1AB   W1AW\n\nJA1XYZ ", Qt::black}}},
        {"a bold run among plain ones",
         {{"DL1ABC K1AB ", Qt::black}, {"W1AW ", Qt::black, true}, {"JA1XYZ ", Qt::red}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new pair for each case, so no text or scroll position carries over from the one
        // before.
        Pair p;
        p.area.SetStyledRuns(c.runs);
        p.view.SetStyledRuns(c.runs);
        QApplication::processEvents();
        // Text and scroll range are compared before the pictures: a difference here points to the
        // content or the line layout, one in the pictures alone to the painting.
        EXPECT_EQ(p.view.Text(), p.area.Text());
        EXPECT_EQ(p.view.verticalScrollBar()->maximum(), p.area.verticalScrollBar()->maximum());
        if (c.scrollToEnd) {
            p.area.ScrollToEnd();
            p.view.verticalScrollBar()->setValue(p.view.verticalScrollBar()->maximum());
            QApplication::processEvents();
        }
        // The picture is of the whole control, with its frame and scroll bar, not of the text
        // alone.
        EXPECT_TRUE(p.view.grab().toImage() == p.area.grab().toImage());
    }
}

TEST(RunsView, HoldsTheRunsTextAndSelectionAsCodeSetsThem) {
    fw::Window w;
    fw::RunsView v(&w, 0, 0, 270, 107);
    int changes = 0, selChanges = 0;
    v.TextChange = [&] { ++changes; };
    v.SelChange = [&] { ++selChanges; };
    const Runs runs = {{"DL1ABC ", Qt::red},
                       {"", Qt::green},
                       {"DK1AB ", Qt::green},
                       {"K1AB ", Qt::green},
                       {"W1AW ", Qt::black}};
    // Five runs go in and three come out: the empty one is dropped, and the two green neighbours,
    // alike in look, become one. All of it counts as one text change.
    v.SetStyledRuns(runs);
    EXPECT_EQ(v.Text(), "DL1ABC DK1AB K1AB W1AW ");
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC ", Qt::red}, {"DK1AB K1AB ", Qt::green}, {"W1AW ", Qt::black}}));
    EXPECT_EQ(changes, 1);
    v.SetStyledRuns(runs); // what it shows: no change
    EXPECT_EQ(changes, 1);

    // Position 7 is just after "DL1ABC ", and the 11 characters from there are the merged green
    // run, 6 + 5.
    v.SetSelStart(7);
    EXPECT_EQ(selChanges, 0); // a cursor that moves selects nothing
    v.SetSelLength(11);
    EXPECT_EQ(v.SelText(), "DK1AB K1AB ");
    EXPECT_EQ(selChanges, 1);
    v.SetSelLength(11); // unchanged
    EXPECT_EQ(selChanges, 1);

    // This takes out the whole green run, so red and black become neighbours. The text and the
    // selection each report one change.
    v.SetSelText({}); // the selection goes
    EXPECT_EQ(v.Text(), "DL1ABC W1AW ");
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC ", Qt::red}, {"W1AW ", Qt::black}}));
    EXPECT_EQ(v.SelStart(), 7);
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(selChanges, 2);

    // The character before position 7 is the red run's blank, so the five new characters join that
    // run and the cursor ends at 7 + 5 = 12.
    v.SetSelText("K1AB "); // at the cursor, in the look of the character before it
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC K1AB ", Qt::red}, {"W1AW ", Qt::black}}));
    EXPECT_EQ(v.SelStart(), 12);
    v.SetSelStart(0);
    // The text now has 7 + 5 + 5 = 17 characters, so a length of 99 is cut to 17.
    v.SetSelLength(99); // as far as the text goes
    EXPECT_EQ(v.SelText(), v.Text());

    v.SetStyledRuns(runs); // new runs: the selection goes, the area shows the start
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(v.ScrollPosition(), 0);
    // Plain text replaces the coloured runs with a single black one, and the pair \r\n counts as
    // one line break.
    v.SetText("DL1ABC\r\nK1AB");
    EXPECT_EQ(v.Text(), "DL1ABC\nK1AB");
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC\nK1AB", Qt::black}}));
    EXPECT_EQ(v.LineCount(), 2);
    v.SetText({});
    EXPECT_TRUE(v.IsEmpty());
    // An empty text has no lines, not one empty line.
    EXPECT_EQ(v.LineCount(), 0);
}

// Where a word of the first line is: its start and end in the viewport.
struct Word {
    QPoint start, end;
};
// Works for the first line of an unscrolled area only, in the control's plain font, with the text
// starting 4 pixels from the left and top. Both points lie one pixel inside the word: with 50
// pixels of text before it and a word 40 wide, x is 54, the start 55 and the end 93.
Word WordAt(const fw::RunsView &v, const QString &before, const QString &word) {
    const QFontMetricsF m(v.font());
    const int y = 4 + int(m.height() / 2);
    const qreal x = 4 + m.horizontalAdvance(before);
    return {QPoint(int(x) + 1, y), QPoint(int(x + m.horizontalAdvance(word)) - 1, y)};
}

TEST(RunsView, TheMouseSelectsWordsAndStretches) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    fw::RunsView v(&w, 0, 0, 270, 107);
    v.SetStyledRuns({{"DL1ABC DK1AB ", Qt::red}, {"K1AB W1AW ", Qt::black}});
    w.Show();
    QApplication::processEvents();
    QWidget *port = v.viewport();
    std::vector<QString> picked;
    v.SelChange = [&] { picked.push_back(v.SelText()); };

    const Word second = WordAt(v, "DL1ABC ", "DK1AB");
    QTest::mouseDClick(port, Qt::LeftButton, {}, second.start + QPoint(3, 0));
    EXPECT_EQ(v.SelText(), "DK1AB"); // the word, without its blank
    const Word third = WordAt(v, "DL1ABC DK1AB ", "K1AB");
    QTest::mouseDClick(port, Qt::LeftButton, {}, third.end);
    EXPECT_EQ(v.SelText(), "K1AB"); // across the runs' border too

    // The press is just left of the first letter and the release one pixel past the second word,
    // so the selection ends before the blank that follows.
    QTest::mousePress(port, Qt::LeftButton, {}, WordAt(v, "", "DL1ABC").start - QPoint(2, 0));
    QTest::mouseMove(port, second.end + QPoint(2, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, second.end + QPoint(2, 0));
    EXPECT_EQ(v.SelText(), "DL1ABC DK1AB");
    // Shift keeps the start of the drag as the fixed end and moves only the other one.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, third.end + QPoint(2, 0));
    EXPECT_EQ(v.SelText(), "DL1ABC DK1AB K1AB");
    QTest::mouseClick(port, Qt::LeftButton, {}, second.start);
    EXPECT_EQ(v.SelLength(), 0);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.back(), "");
}

TEST(RunsView, KeysAndTheWheelScrollIt) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    fw::RunsView v(&w, 0, 0, 270, 107);
    v.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v.SetStyledRuns(Calls(20, 30, 200));
    w.Show();
    QApplication::processEvents();
    QScrollBar *bar = v.verticalScrollBar();
    // Without text to scroll, the bar would stay at 0 and the checks for 0 below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(&v, Qt::Key_Space);
    EXPECT_EQ(bar->value(), bar->pageStep());
    EXPECT_GT(v.ScrollPosition(), 0);
    QTest::keyClick(&v, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&v, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(&v, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->singleStep());
    // A key the handler takes does nothing more.
    v.KeyDown = [](const fw::Key &k) { return k.code == Qt::Key_PageDown; };
    // The bar still stands one step down from the Down key, so a page scrolled despite the handler
    // would show.
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->singleStep());
    v.SetScrollPosition(0);
    EXPECT_EQ(bar->value(), 0);

    // The wheel: the handler gets each turn; one it lets go scrolls the area.
    bool take = true;
    int turned = 0;
    v.MouseWheel = [&](int, int, int, int dy) {
        turned += dy;
        return take;
    };
    fw::SimulateWheel(v.viewport(), 20, 20, 1);
    EXPECT_EQ(turned, 1);
    EXPECT_EQ(bar->value(), 0);
    take = false;
    fw::SimulateWheel(v.viewport(), 20, 20, 1);
    EXPECT_EQ(turned, 2);
    EXPECT_GT(bar->value(), 0);

    // Characters 4 to 9 of "DL1000 DL1037 " are "00 DL1", so the copied stretch runs across a
    // blank.
    v.SetSelStart(4);
    v.SetSelLength(6);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), v.SelText());
}

// The selection shows only while the area has the focus.
TEST(RunsView, TheSelectionShowsWhileTheAreaHasTheFocus) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 160);
    fw::RunsView v(&w, 0, 0, 270, 107);
    fw::TextField other(&w, 0, 120, 100, 22);
    v.SetStyledRuns(Calls(2, 2, 2));
    w.Show();
    w.activateWindow();
    // A widget has the keyboard focus only in the active window, so the focus changes below depend
    // on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    other.setFocus();
    QApplication::processEvents();
    // The reference picture, taken with the focus in the other field and nothing selected. Only
    // the viewport is compared, so a change in the frame around it doesn't count.
    const QImage plain = v.viewport()->grab().toImage();
    v.SetSelStart(0);
    v.SetSelLength(6);
    QApplication::processEvents();
    EXPECT_TRUE(v.viewport()->grab().toImage() == plain);
    v.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(v.hasFocus());
    EXPECT_FALSE(v.viewport()->grab().toImage() == plain);
    other.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(v.viewport()->grab().toImage() == plain);
}

} // namespace
