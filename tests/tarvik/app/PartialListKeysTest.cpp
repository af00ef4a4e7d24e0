// The partial-call list from the keyboard, as the operator has the main window: its scroll keys
// while the call is typed, the keyboard into it and back, and Copy of what is selected in it
// from the call field, on the real clipboard of an X server.
#include "OperatorSupport.h"

#include "tests/common/XServer.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <functional>
#include <iostream>
#include <memory>

namespace {

class PartialList : public apptest::OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        Log("DL1ABC", "20m", "CW", "14", "2024-03-16 10:00:00");
        Log("DK1ABC", "40m", "CW", "14", "2024-03-16 12:00:00");
        Log("OK1AB/P", "40m", "CW", "14", "2024-03-16 13:00:00");
    }
    fw::WordListArea *List() { return w->Entry().EditMaster; }
    // "DL1" typed key by key, the list filled with many more calls than it shows, no search
    // pending that would replace them.
    void TypeAndFill() {
        Type("DL1");
        w->Entry().TimerCheckPartitial->SetMode(fw::Timer::ModeOff);
        for (int i = 0; i < 300; ++i)
            calls += QString("DL1%1%2 ").arg(QChar('A' + i % 26)).arg(i) + (i % 4 ? "" : "EA8/DL1ZZ ");
        List()->SetStyledRuns({{calls, QColor(0, 0, 0)}});
        ASSERT_TRUE(w->Entry().EditCall->HasFocus());
    }
    // The lines wholly in view.
    int Page() {
        return int((List()->viewport()->height() - List()->document()->documentMargin()) /
                   List()->fontMetrics().lineSpacing());
    }
    QString calls;
};

// Typing in the call field (or the received exchange), Page Down and Page Up scroll the list by
// a page, Ctrl+End and Ctrl+Home to its end and start; the keyboard, the text and the caret of
// the field stay as they were.
TEST_F(PartialList, ItsScrollKeysWorkWhileTheCallIsTyped) {
    TypeAndFill();
    QScrollBar *bar = List()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2 * Page());
    for (fw::TextField *field : {w->Entry().EditCall, w->Entry().EditNumRX}) {
        SCOPED_TRACE(field->Name().toStdString());
        field->SetFocus();
        const QString text = field->Text();
        const int caret = field->SelStart();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::function<int()> value;
        } keys[] = {
            {Qt::Key_PageDown, {}, [&] { return Page(); }},
            {Qt::Key_PageDown, {}, [&] { return 2 * Page(); }},
            {Qt::Key_PageUp, {}, [&] { return Page(); }},
            {Qt::Key_End, Qt::ControlModifier, [&] { return bar->maximum(); }},
            {Qt::Key_Home, Qt::ControlModifier, [] { return 0; }},
        };
        for (const auto &k : keys) {
            SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
            Press(k.key, k.modifiers);
            EXPECT_EQ(bar->value(), k.value());
            EXPECT_TRUE(field->HasFocus());
            EXPECT_EQ(field->Text(), text);
            EXPECT_EQ(field->SelStart(), caret);
        }
    }
    EXPECT_EQ(List()->Text(), calls);
}

// Scrolled to its end by the keys, the list ends at its last line: the last line shows whole at
// the bottom with no room for another below it, and the scroll handle's share of the groove is
// the share of the lines shown. A short list (one line more than the view shows) and a long one.
TEST_F(PartialList, EndsAtItsLastLine) {
    Type("DL1");
    w->Entry().TimerCheckPartitial->SetMode(fw::Timer::ModeOff);
    const int spacing = List()->fontMetrics().lineSpacing();
    QScrollBar *bar = List()->verticalScrollBar();
    QString shortList;
    for (int i = 0; List()->LineCount() <= Page(); ++i) {
        shortList += QString("DL1%1%2 ").arg(QChar('A' + i % 26)).arg(i);
        List()->SetStyledRuns({{shortList, QColor(0, 0, 0)}});
    }
    ASSERT_EQ(List()->LineCount(), Page() + 1);
    for (const bool longList : {false, true}) {
        SCOPED_TRACE(longList ? "long list" : "short list");
        if (longList)
            TypeAndFill();
        ASSERT_TRUE(w->Entry().EditCall->HasFocus());
        Press(Qt::Key_End, Qt::ControlModifier);
        Press(Qt::Key_PageDown); // no further
        QTextCursor end(List()->document());
        end.movePosition(QTextCursor::End);
        const QRect last = List()->cursorRect(end);
        const int below = List()->viewport()->height() - 1 - last.bottom();
        EXPECT_GE(below, 0) << "the last line shows whole";
        EXPECT_LT(below, spacing) << "no line's room below the last";
        // Every line from the top of the view down shows whole: the page is those lines.
        EXPECT_EQ(bar->pageStep(), List()->LineCount() - bar->value());
        EXPECT_EQ(bar->pageStep(), Page());
        EXPECT_EQ(bar->maximum() + bar->pageStep(), List()->LineCount());
        Press(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(bar->value(), 0);
    }
}

// Alt+P gives the list the keyboard, with the caret at the first line in view: the arrows take
// it line by line (the view follows), Shift selects, Copy copies; typing and Escape give the
// keyboard back to the call field, with the caret at the end of the call.
TEST_F(PartialList, TheKeyboardGoesIntoItLineByLineAndBack) {
    TypeAndFill();
    Press(Qt::Key_PageDown);
    Press(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(List()->hasFocus());
    const QTextCursor first = List()->cursorForPosition(QPoint(0, 0));
    EXPECT_EQ(List()->SelStart(), first.position());
    EXPECT_EQ(List()->ScrollPosition(), Page());
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1");

    // Down line by line past the view's end: the caret's line stays in view.
    const int startLine = first.block().firstLineNumber();
    for (int i = 1; i <= Page() + 2; ++i) {
        Press(Qt::Key_Down);
        const QTextCursor c = List()->textCursor();
        EXPECT_EQ(c.block().firstLineNumber() +
                      c.block().layout()->lineForTextPosition(c.positionInBlock()).lineNumber(),
                  startLine + i);
        EXPECT_TRUE(List()->viewport()->rect().contains(List()->cursorRect()));
    }
    EXPECT_GT(List()->ScrollPosition(), Page());
    Press(Qt::Key_Home);
    Press(Qt::Key_Down, Qt::ShiftModifier);
    const QString line = List()->SelText();
    EXPECT_TRUE(calls.contains(line)) << line.toStdString();
    EXPECT_GT(line.count(' '), 1);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), line);
    Press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(List()->SelStart(), int(calls.size()));
    EXPECT_TRUE(List()->viewport()->rect().contains(List()->cursorRect()));
    Press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(List()->ScrollPosition(), 0);

    Press(Qt::Key_Escape);
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    EXPECT_EQ(w->Entry().EditCall->SelStart(), 3);
    Press(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(List()->hasFocus());
    Press(Qt::Key_X);
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1X");
    EXPECT_EQ(List()->Text(), calls);
}

// The Edit menu's keys that change a text leave the list as it is: it only shows calls.
TEST_F(PartialList, EditKeysChangeNothingInTheList) {
    TypeAndFill();
    Press(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(List()->hasFocus());
    Press(Qt::Key_Down, Qt::ShiftModifier);
    const QString selected = List()->SelText();
    ASSERT_FALSE(selected.isEmpty());
    QApplication::clipboard()->setText("K1ABC ");
    for (const auto &[key, modifiers] : std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier}, // Delete
             {Qt::Key_X, Qt::ControlModifier},                   // Cut
             {Qt::Key_V, Qt::ControlModifier},                   // Paste
             {Qt::Key_Delete, {}},
             {Qt::Key_Backspace, {}}}) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        Press(key, modifiers);
        EXPECT_EQ(List()->Text(), calls);
        EXPECT_EQ(List()->document()->toRawText().size(), calls.size());
    }
    EXPECT_EQ(List()->SelText(), selected);
}

// Ctrl+C in a field of the entry line: with nothing selected there it copies what is selected
// in the list; otherwise, as everywhere, the field's own selection.
TEST_F(PartialList, CopyInAFieldWithoutASelectionCopiesTheListsSelection) {
    TypeAndFill();
    const int from = int(calls.indexOf("DL1C2 ")), length = 12; // "DL1C2 DL1D3 "
    const struct {
        const char *name;
        fw::TextField *field;
        bool fieldSelects, listSelects;
        QString copied;
    } cases[] = {
        {"call field, the list selects", w->Entry().EditCall, false, true, "DL1C2 DL1D3 "},
        {"received exchange, the list selects", w->Entry().EditNumRX, false, true, "DL1C2 DL1D3 "},
        {"the call field selects too", w->Entry().EditCall, true, true, "DL1"},
        {"nothing selected anywhere", w->Entry().EditCall, false, false, "(before)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText("(before)");
        c.field->SetFocus();
        c.field->SetText(c.field == w->Entry().EditCall ? "DL1" : "14");
        c.field->SetSelStart(c.fieldSelects ? 0 : 3);
        c.field->SetSelLength(c.fieldSelects ? 3 : 0);
        List()->SetSelStart(from);
        List()->SetSelLength(c.listSelects ? length : 0);
        Press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copied);
        EXPECT_TRUE(c.field->HasFocus());
    }
}

// ---- Copy on an X server: what another program pastes

// Runs this test program on the display for `role` and gathers its output until `until` holds.
QString RunOnDisplay(QProcess &p, const QString &display, const QString &home, const char *role,
                     const QString &value, const std::function<bool(const QString &)> &until) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TARVIK_HOME", home);
    env.insert(role, value);
    if (env.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=PartialList.CopyFromTheCallFieldIsOnTheXClipboard"});
    QString out;
    testsupport::PumpUntil(
        [&] {
            out += QString::fromUtf8(p.readAll());
            return until(out) || p.state() == QProcess::NotRunning;
        },
        30000);
    return out;
}

QString Marked(const QString &out, const char *mark) {
    const QRegularExpressionMatch m = QRegularExpression(QString(mark) + "\\[([^\\]]*)\\]").match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

// On an X server: the calls for "1AB" in the list, two of them dragged over with the mouse; the
// keyboard stays in the call field; Ctrl+C from xdotool; another program reads the clipboard and
// finds the list's selection, and the call field holds what was typed.
TEST_F(PartialList, CopyFromTheCallFieldIsOnTheXClipboard) {
    if (qEnvironmentVariableIsSet("TARVIK_CLIPBOARD_READ")) { // the program that pastes
        std::cout << "\nCLIPBOARD[" << QGuiApplication::clipboard()->text().toStdString() << "]" << std::endl;
        return;
    }
    if (qEnvironmentVariableIsSet("TARVIK_CLIPBOARD_WINDOW")) { // the logger's window
        Type("1AB");
        w->Entry().TimerCheckPartitial->Fire();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !List()->IsEmpty(); }));
        QWidget *port = List()->viewport();
        QTextCursor at(List()->document());
        const QPoint from = List()->cursorRect(at).center() + QPoint(1, 0);
        at.setPosition(int(List()->Text().indexOf(' ', 7)));
        const QPoint to = List()->cursorRect(at).center();
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QTest::mouseMove(port, to);
        QTest::mouseRelease(port, Qt::LeftButton, {}, to);
        EXPECT_TRUE(w->Entry().EditCall->HasFocus());
        std::cout << "\nSELECTED[" << List()->SelText().toStdString() << "]" << std::endl;
        const QString done = qEnvironmentVariable("TARVIK_CLIPBOARD_WINDOW");
        EXPECT_TRUE(testsupport::PumpUntil([&] { return QFile::exists(done); }, 60000));
        std::cout << "\nCALL[" << w->Entry().EditCall->Text().toStdString() << "]" << std::endl;
        return;
    }
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || xdotool.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("Xvfb or xdotool is not installed (packages xvfb, xdotool)");
    testsupport::ScratchDir scratch;
    ASSERT_TRUE(QDir().mkpath(scratch.File("home")));
    testsupport::XServer x;
    ASSERT_TRUE(x.Start()) << "Xvfb gave no display";
    QProcess window;
    const auto stop = [](QProcess &p) {
        if (!p.waitForFinished(10000))
            p.kill();
        p.waitForFinished(2000);
    };
    const std::unique_ptr<void, std::function<void(void *)>> stopWindow(&window, [&](void *) {
        QFile(scratch.File("done")).open(QIODevice::WriteOnly);
        stop(window);
    });
    QString out =
        RunOnDisplay(window, x.Display(), scratch.File("home"), "TARVIK_CLIPBOARD_WINDOW",
                     scratch.File("done"), [](const QString &o) { return o.contains("SELECTED["); });
    const QString selected = Marked(out, "SELECTED");
    ASSERT_GT(selected.count(' '), 0) << out.toStdString();

    QProcess key;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    key.setProcessEnvironment(env);
    key.start(xdotool, {"key", "--clearmodifiers", "ctrl+c"});
    ASSERT_TRUE(key.waitForFinished(10000));
    QString pasted;
    testsupport::PumpUntil(
        [&] {
            QProcess reader;
            pasted = Marked(RunOnDisplay(reader, x.Display(), scratch.File("home"), "TARVIK_CLIPBOARD_READ",
                                         "1", [](const QString &o) { return o.contains("CLIPBOARD["); }),
                            "CLIPBOARD");
            stop(reader);
            return pasted == selected;
        },
        20000);
    EXPECT_EQ(pasted, selected);

    QFile(scratch.File("done")).open(QIODevice::WriteOnly);
    testsupport::PumpUntil([&] { return window.state() == QProcess::NotRunning; }, 20000);
    out += QString::fromUtf8(window.readAll());
    EXPECT_EQ(Marked(out, "CALL"), "1AB") << out.toStdString();
    // Its own checks held (the exit code would also count a leak that a sanitizer finds in the
    // system's D-Bus library).
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

} // namespace
