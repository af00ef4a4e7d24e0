// The read-only text area of words: it looks as a read-only text area given the same runs,
// keeps words with a "/" whole where a text area breaks them, holds the text, runs and selection
// as code sets them, selects and copies with the mouse and keys, scrolls by keys and wheel, and
// gives a screen reader its text line by line.
#include "framework/gui/Framework.h"
#include "framework/gui/WheelControls.h"
#include "framework/gui/WordListArea.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using Runs = std::vector<fw::TextArea::Run>;

// A partial-call list: calls in three colours, many more than the area shows; with `portable`
// two calls of three are portable ones (DL1037/QRP, EA8/DL1074).
Runs Calls(int logged, int worked, int listed, bool portable = false) {
    auto calls = [portable](const char *prefix, int n) {
        QString t;
        for (int i = 0; i < n; ++i) {
            const QString call = QString("%1%2").arg(prefix).arg(i * 37 % 1000, 3, 10, QLatin1Char('0'));
            t += (!portable || i % 3 == 1 ? call : i % 3 == 0 ? call + "/QRP" : "EA8/" + call) + " ";
        }
        return t;
    };
    return {{calls("DL1", logged), QColor(230, 0, 0)},
            {calls("DK", worked), QColor(0, 210, 0)},
            {calls("OK1W", listed), QColor(0, 0, 0)}};
}

QString TextOf(const Runs &runs) {
    QString t;
    for (const auto &r : runs)
        t += r.text;
    return t;
}

template <class Area> void AsPartialList(Area &a) {
    a.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a.SetBackColor(QColor(247, 255, 236));
}

struct Pair {
    fw::Window w;
    fw::TextArea area{&w, 0, 0, 270, 107};
    fw::WordListArea words{&w, 280, 0, 270, 107};
    Pair() {
        w.SetBounds(0, 0, 560, 120);
        area.SetReadOnly(true);
        AsPartialList(area);
        AsPartialList(words);
        area.setFocusPolicy(Qt::NoFocus);
        words.setFocusPolicy(Qt::NoFocus);
        w.Show();
        QApplication::processEvents();
    }
};

// Each line the area shows, as its text (without a line separator that ends it). Paragraphs
// not shown yet are laid out first.
QStringList Lines(const QTextDocument *doc) {
    QStringList lines;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        doc->documentLayout()->blockBoundingRect(b);
        for (int i = 0; i < b.layout()->lineCount(); ++i) {
            const QTextLine l = b.layout()->lineAt(i);
            QString line = b.text().mid(l.textStart(), l.textLength());
            if (line.endsWith(QChar::LineSeparator))
                line.chop(1);
            lines << line;
        }
    }
    return lines;
}
QStringList Lines(const QTextEdit &a) {
    return Lines(a.document());
}
QStringList Lines(const fw::WordListArea &a) {
    return Lines(a.document());
}

// Whether every word of text lies whole in one of the lines.
bool WordsWhole(const QStringList &lines, const QString &text) {
    QSet<QString> whole;
    for (const QString &l : lines)
        for (const QString &word : l.split(QRegularExpression("\\s"), Qt::SkipEmptyParts))
            whole.insert(word);
    for (const QString &word : text.split(QRegularExpression("\\s"), Qt::SkipEmptyParts))
        if (!whole.contains(word))
            return false;
    return true;
}

TEST(WordListArea, LooksAsAReadOnlyTextAreaWithTheSameRuns) {
    const struct {
        const char *name;
        Runs runs;
        bool scrollToEnd = false;
    } cases[] = {
        {"empty", {}},
        {"a few calls", Calls(2, 1, 2)},
        {"more calls than the area shows", Calls(20, 30, 200)},
        {"scrolled to the end", Calls(20, 30, 200), true},
        {"line breaks and blanks in a row", {{"DL1ABC\nK1AB   W1AW\n\nJA1XYZ ", Qt::black}}},
        {"a bold run among plain ones",
         {{"DL1ABC K1AB ", Qt::black}, {"W1AW ", Qt::black, true}, {"JA1XYZ ", Qt::red}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        p.area.SetStyledRuns(c.runs);
        p.words.SetStyledRuns(c.runs);
        QApplication::processEvents();
        EXPECT_EQ(p.words.Text(), p.area.Text());
        QStringList lines = Lines(p.area); // each but the last with its blank, which ends it here
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].endsWith(' '))
                lines[i].chop(1);
        EXPECT_EQ(Lines(p.words), lines);
        EXPECT_EQ(p.words.LineCount(), lines.size());
        if (!c.scrollToEnd) {
            EXPECT_TRUE(p.words.grab().toImage() == p.area.grab().toImage());
            continue;
        }
        // The plain-text view scrolls by lines: at its end the last line shows whole, the first
        // line of the view at its top.
        p.words.ScrollToEnd();
        QApplication::processEvents();
        QTextCursor end(p.words.document());
        end.movePosition(QTextCursor::End);
        const QRect last = p.words.cursorRect(end);
        EXPECT_GE(last.top(), 0);
        EXPECT_LE(last.bottom(), p.words.viewport()->height());
        EXPECT_EQ(p.words.ScrollPosition(), p.words.LineCount() - p.words.verticalScrollBar()->pageStep());
    }
}

// A text area breaks DL123/P after its "/"; the area of words keeps every call whole, its lines
// ending where a blank was, also after a change of width or font.
TEST(WordListArea, CallsWithASlashStayWhole) {
    Pair p;
    const Runs runs = Calls(20, 30, 200, true);
    p.area.SetStyledRuns(runs);
    p.words.SetStyledRuns(runs);
    QApplication::processEvents();
    EXPECT_FALSE(WordsWhole(Lines(p.area), TextOf(runs))); // the fault shown
    EXPECT_TRUE(WordsWhole(Lines(p.words), TextOf(runs)));
    EXPECT_EQ(p.words.Text(), TextOf(runs));
    EXPECT_EQ(p.words.StyledRuns(), runs);
    const int lines = p.words.LineCount();
    EXPECT_GT(lines, 10);

    p.words.resize(180, 107);
    QApplication::processEvents();
    EXPECT_TRUE(WordsWhole(Lines(p.words), TextOf(runs)));
    EXPECT_GT(p.words.LineCount(), lines);
    QFont bigger = p.words.font();
    bigger.setPixelSize(bigger.pixelSize() > 0 ? bigger.pixelSize() + 4 : 18);
    p.words.setFont(bigger);
    QApplication::processEvents();
    EXPECT_TRUE(WordsWhole(Lines(p.words), TextOf(runs)));
    EXPECT_EQ(p.words.Text(), TextOf(runs));

    // A word wider than the area wraps inside itself, the others stay whole.
    const QString wide = "DL1ABC/P " + QString("W").repeated(60) + " K1AB/P ";
    p.words.SetText(wide);
    QApplication::processEvents();
    const QStringList shown = Lines(p.words);
    EXPECT_EQ(shown.first(), "DL1ABC/P"); // its blank is the line's end
    EXPECT_EQ(shown.last(), "K1AB/P ");
    EXPECT_EQ(p.words.Text(), wide);
}

// Where the lines break is worked out from the characters' widths: for calls without a "/" the
// lines are the text area's, in seeded random lists of calls of many lengths, now and then two
// blanks or a line break between them, in plain, bold, smaller and larger runs, at widths from
// narrow to wide; with a "/" each call stays whole. The lines each paragraph was counted to have
// are the lines it is laid out to.
TEST(WordListArea, LinesBreakWhereATextAreaBreaksThemAtBlanks) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        Runs runs, slashed;
        for (int r = 0, n = 1 + pick(4); r < n; ++r) {
            QString t, s;
            for (int i = 0, calls = pick(120); i < calls; ++i) {
                QString call;
                for (int k = 0, length = 3 + pick(7); k < length; ++k)
                    call += letters.at(pick(int(letters.size())));
                t += call + QString(" ").repeated(1 + (pick(12) == 0)) + (pick(40) == 0 ? "\n" : "");
                s += (pick(3) == 0 ? call + "/P" : pick(2) ? "EA8/" + call : call) + " ";
            }
            const QColor colour = QColor::fromHsv(pick(360), 255, 200);
            const bool bold = pick(4) == 0;
            const double size = pick(4) == 0 ? 10 + pick(8) : 0;
            runs.push_back({t, colour, bold, size});
            slashed.push_back({s, colour, bold, size});
        }
        Pair p;
        const int width = 200 + pick(300); // no call wider than a line
        p.area.resize(width, 107);
        p.words.resize(width, 107);
        p.area.SetStyledRuns(runs);
        p.words.SetStyledRuns(runs);
        QApplication::processEvents();
        QStringList lines = Lines(p.area); // each but the last with its blank, which ends it here
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].endsWith(' ') && p.area.Text().at(0) != '\n')
                lines[i].chop(1);
        const QStringList shown = Lines(p.words);
        ASSERT_EQ(shown.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(shown[i].trimmed(), lines[i].trimmed()) << "line " << i;
        EXPECT_EQ(p.words.LineCount(), shown.size());

        p.words.SetStyledRuns(slashed);
        QApplication::processEvents();
        const int counted = p.words.LineCount();
        EXPECT_TRUE(WordsWhole(Lines(p.words), TextOf(slashed)));
        EXPECT_EQ(Lines(p.words).size(), counted);
        EXPECT_EQ(p.words.Text(), TextOf(slashed));
    }
}

// Of a list of 6,000 calls the view lays out only the lines it shows and the last page; scrolled
// through, it shows each line once, in order, and its scroll bar keeps its length; Select All
// and Copy give the whole text as set.
TEST(WordListArea, ALongListIsLaidOutOnlyAsFarAsItIsShown) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    fw::WordListArea v(&w, 0, 0, 270, 107);
    AsPartialList(v);
    w.Show();
    QApplication::processEvents();
    const Runs runs = Calls(50, 50, 5900, true);
    v.SetStyledRuns(runs);
    QApplication::processEvents();
    const auto laidOut = [&v] {
        int lines = 0;
        for (QTextBlock b = v.document()->begin(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount();
        return lines;
    };
    const int page =
        int((v.viewport()->height() - v.document()->documentMargin()) / v.fontMetrics().lineSpacing());
    EXPECT_GT(v.LineCount(), 1000);
    EXPECT_LE(laidOut(), 3 * page);
    QScrollBar *bar = v.verticalScrollBar();
    const int maximum = bar->maximum();
    EXPECT_EQ(maximum, v.LineCount() - bar->pageStep());

    // Page by page to the end: the first line in view is the page's, and the lines between
    // are laid out only as they come into view.
    QStringList seen;
    for (int top = 0; top <= bar->maximum(); top = bar->value()) {
        QTextCursor c = v.cursorForPosition(QPoint(4, 4));
        c.movePosition(QTextCursor::StartOfLine);
        c.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        seen << c.selectedText();
        QTest::keyClick(&v, Qt::Key_PageDown);
        QApplication::processEvents();
        if (bar->value() == top)
            break;
        if (seen.size() == 20) {
            EXPECT_LT(laidOut(), v.LineCount() / 2);
        }
    }
    EXPECT_EQ(bar->maximum(), maximum);
    const QStringList lines = Lines(v);
    for (int i = 0; i + 1 < seen.size(); ++i)
        EXPECT_EQ(seen[i], lines[i * page]) << "page " << i;
    EXPECT_EQ(bar->maximum(), maximum); // all laid out now, the lines as counted
    EXPECT_TRUE(WordsWhole(lines, TextOf(runs)));

    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), TextOf(runs));
}

TEST(WordListArea, HoldsTheRunsTextAndSelectionAsCodeSetsThem) {
    fw::Window w;
    w.SetBounds(0, 0, 200, 120);
    fw::WordListArea v(&w, 0, 0, 120, 107);
    w.Show();
    QApplication::processEvents();
    int changes = 0, selChanges = 0;
    v.TextChange = [&] { ++changes; };
    v.SelChange = [&] { ++selChanges; };
    const Runs runs = {{"DL1ABC/P ", Qt::red},
                       {"", Qt::green},
                       {"DK1AB ", Qt::green},
                       {"K1AB/QRP ", Qt::green},
                       {"W1AW ", Qt::black}};
    v.SetStyledRuns(runs);
    ASSERT_GT(v.LineCount(), 1); // the lines break
    EXPECT_EQ(v.Text(), "DL1ABC/P DK1AB K1AB/QRP W1AW ");
    EXPECT_EQ(v.StyledRuns(),
              (Runs{{"DL1ABC/P ", Qt::red}, {"DK1AB K1AB/QRP ", Qt::green}, {"W1AW ", Qt::black}}));
    EXPECT_EQ(changes, 1);
    v.SetStyledRuns(runs); // what it shows: no change
    EXPECT_EQ(changes, 1);

    v.SetSelStart(9);
    EXPECT_EQ(selChanges, 0); // a cursor that moves selects nothing
    v.SetSelLength(15);
    EXPECT_EQ(v.SelText(), "DK1AB K1AB/QRP "); // across a line's end: the blank
    EXPECT_EQ(selChanges, 1);

    v.SetSelText({}); // the selection goes
    EXPECT_EQ(v.Text(), "DL1ABC/P W1AW ");
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC/P ", Qt::red}, {"W1AW ", Qt::black}}));
    EXPECT_EQ(v.SelStart(), 9);
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(changes, 2);

    v.SetStyledRuns(runs); // new runs: the selection goes, the area shows the start
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(v.ScrollPosition(), 0);
    v.SetText("DL1ABC\r\nK1AB");
    EXPECT_EQ(v.Text(), "DL1ABC\nK1AB");
    EXPECT_EQ(v.StyledRuns(), (Runs{{"DL1ABC\nK1AB", Qt::black}}));
    v.SetText({});
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(changes, 5);
}

// Where the character at `pos` is shown, in the viewport.
QPoint At(const fw::WordListArea &v, int pos) {
    QTextCursor c(v.document());
    c.setPosition(pos);
    return v.cursorRect(c).center() + QPoint(2, 0);
}

TEST(WordListArea, TheMouseSelectsAndADoubleClickTakesAWholeWord) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    fw::WordListArea v(&w, 0, 0, 270, 107);
    const QString text = "DL1ABC/P DK1AB K1AB W1AW ";
    v.SetStyledRuns({{"DL1ABC/P DK1AB ", Qt::red}, {"K1AB W1AW ", Qt::black}});
    w.Show();
    QApplication::processEvents();
    QWidget *port = v.viewport();
    QStringList taken;
    v.DoubleClick = [&](const QString &word) { taken << word; };

    QTest::mouseDClick(port, Qt::LeftButton, {}, At(v, text.indexOf("/P") + 1));
    EXPECT_EQ(v.SelText(), "DL1ABC/P"); // the word, "/" and all, without its blank
    QTest::mouseDClick(port, Qt::LeftButton, {}, At(v, text.indexOf(" K1AB") + 3));
    EXPECT_EQ(v.SelText(), "K1AB"); // across the runs' border too
    EXPECT_EQ(taken, (QStringList{"DL1ABC/P", "K1AB"}));

    // A drag and a Shift+click select; they take nothing.
    QTest::mousePress(port, Qt::LeftButton, {}, At(v, 0) - QPoint(3, 0));
    QTest::mouseMove(port, At(v, text.indexOf("DK1AB") + 4) + QPoint(4, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, At(v, text.indexOf("DK1AB") + 4) + QPoint(4, 0));
    EXPECT_EQ(v.SelText(), "DL1ABC/P DK1AB");
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier,
                      At(v, text.indexOf(" K1AB") + 4) + QPoint(4, 0));
    EXPECT_EQ(v.SelText(), "DL1ABC/P DK1AB K1AB");
    EXPECT_EQ(taken.size(), 2);

    // Copy and Select All in the area's context menu.
    const std::unique_ptr<QMenu> menu(v.createStandardContextMenu());
    QAction *copy = nullptr, *all = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->text().remove('&').startsWith("Copy") && !copy)
            copy = a;
        if (a->text().remove('&').startsWith("Select All"))
            all = a;
    }
    ASSERT_TRUE(copy && all);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "DL1ABC/P DK1AB K1AB");
    all->trigger();
    EXPECT_EQ(v.SelText(), text);
    v.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(taken.size(), 2);

    QTest::mouseClick(port, Qt::LeftButton, {}, At(v, 3));
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(v.Text(), text);
}

TEST(WordListArea, KeysAndTheWheelScrollIt) {
    fw::Window w;
    w.SetBounds(0, 0, 300, 120);
    fw::WordListArea v(&w, 0, 0, 270, 107);
    AsPartialList(v);
    v.SetStyledRuns(Calls(20, 30, 200, true));
    w.Show();
    QApplication::processEvents();
    QScrollBar *bar = v.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // A page: the lines wholly in view.
    const int page =
        int((v.viewport()->height() - v.document()->documentMargin()) / v.fontMetrics().lineSpacing());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<int()> value;
    } keys[] = {
        {Qt::Key_Space, {}, [&] { return page; }},
        {Qt::Key_Space, Qt::ShiftModifier, [] { return 0; }},
        {Qt::Key_End, {}, [&] { return bar->maximum(); }},
        {Qt::Key_Home, {}, [] { return 0; }},
        {Qt::Key_PageDown, {}, [&] { return page; }},
        {Qt::Key_PageUp, {}, [] { return 0; }},
        {Qt::Key_End, Qt::ControlModifier, [&] { return bar->maximum(); }},
        {Qt::Key_Home, Qt::ControlModifier, [] { return 0; }},
        {Qt::Key_Down, {}, [&] { return bar->singleStep(); }},
        {Qt::Key_Up, {}, [] { return 0; }},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
        QTest::keyClick(&v, k.key, k.modifiers);
        EXPECT_EQ(bar->value(), k.value());
    }
    // A key the handler takes does nothing more.
    v.KeyDown = [](const fw::Key &k) { return k.code == Qt::Key_PageDown; };
    QTest::keyClick(&v, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), 0);
    v.KeyDown = nullptr;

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

    // Ctrl+A and Ctrl+C: the whole text, as set.
    QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), TextOf(Calls(20, 30, 200, true)));
}

// A screen reader reads the area's text through its accessibility interface: the calls, line by
// line as the area shows them, and what is selected.
// An area named as the partial-call list, shown with the runs.
struct Named {
    fw::Window w;
    fw::WordListArea v{&w, 0, 0, 270, 107};
    explicit Named(const Runs &runs) {
        w.SetBounds(0, 0, 300, 120);
        v.setAccessibleName("Partial calls");
        v.SetStyledRuns(runs);
        w.Show();
        QApplication::processEvents();
    }
};

TEST(WordListArea, AScreenReaderReadsItsText) {
    const Runs runs = Calls(4, 6, 30, true);
    Named n(runs);
    fw::WordListArea &v = n.v;
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&v);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Partial calls");
    EXPECT_TRUE(a->state().readOnly);
    QAccessibleTextInterface *text = a->textInterface();
    ASSERT_NE(text, nullptr);
    const QString read = text->text(0, text->characterCount());
    EXPECT_EQ(QString(read).replace('\n', ' '), TextOf(runs));
    EXPECT_EQ(read.split('\n'), Lines(v));
    EXPECT_TRUE(WordsWhole(read.split('\n'), TextOf(runs)));
    v.SetSelStart(0);
    v.SetSelLength(8);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), TextOf(runs).left(8));
}

// In a long list too a screen reader reads each line as it is shown, in the paragraphs of
// several lines as in the others.
TEST(WordListArea, AScreenReaderReadsALongListLineByLine) {
    const Runs runs = Calls(10, 10, 600, true);
    Named n(runs);
    fw::WordListArea &v = n.v;
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(&v)->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList lines = Lines(v);
    ASSERT_LT(v.document()->blockCount(), lines.size()); // paragraphs of several lines among them
    int at = 0;
    for (const QString &line : lines) {
        int start = -1, end = -1;
        QString read = text->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        read.remove(QChar::LineSeparator).remove('\n');
        EXPECT_EQ(read.trimmed(), line.trimmed()) << "at " << at;
        EXPECT_EQ(start, at);
        at += int(line.size()) + 1;
    }
    EXPECT_EQ(at - 1, TextOf(runs).size());
}

} // namespace
