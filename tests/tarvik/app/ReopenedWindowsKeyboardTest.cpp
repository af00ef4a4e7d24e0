// The tool windows a log opens again (Log > Open with the Full Log and the Notes open) come back
// without the keyboard, and Window > Close closes the Notes: the call typed next goes into the
// main window's call field. On an X server, typed with xdotool, as the operator's keyboard
// sends it (the offscreen platform activates windows in the order asked, and hides the fault).
#include "OperatorSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinNote2.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/XServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <iostream>

namespace {

class ReopenedWindows : public apptest::OperatorTest {
protected:
    void SetUp() override {
        fw::Paths::SeedDataFolder(); // the shipped country tables
        OperatorTest::SetUp();
    }
    void TearDown() override {
        CloseOtherWindows();
        tarvik::AppState::Instance().OpenWindows.clear();
        OperatorTest::TearDown();
    }
    static void Settle(int ms = 0) {
        fw::DoEvents(ms);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A WPX log as the new-log dialog writes it, opened with Log > Open.
    void OpenLogFile(int settleMs) {
        path = dir.filePath("wpx.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(path, 6,
                                           {{"AppName", "Tarvik2011"},
                                            {"MyCall", "DL1ABC"},
                                            {"ContestNumber", "6"},
                                            {"MyLocator", "JO31AB"},
                                            {"MyInfo_1", "DL"},
                                            {"MyInfo_2", "Eu"}}));
        fw::DialogScript::PushFile(path);
        Press(Qt::Key_O, Qt::ControlModifier);
        Settle(settleMs);
        ASSERT_EQ(DBModul::DBfile.Path(), path);
    }
    // The Full Log and the Notes open, the main window in front again, and the log opened anew
    // from the main window's Log > Open.
    void OpenLogAgainOverToolWindows(int settleMs) {
        fw::MenuBar &bar = fw::MenuBar::Instance();
        bar.Choose("WindowFullLog");
        bar.Choose("WindowNotes");
        Settle(settleMs);
        ASSERT_NE(tarvik::WinLog::IfOpen(), nullptr);
        ASSERT_NE(fw::InstanceIfOpen<tarvik::WinNote2>(), nullptr);
        w->Show();
        Settle(settleMs);
        fw::DialogScript::PushFile(path);
        Press(Qt::Key_O, Qt::ControlModifier);
        Settle(settleMs);
        tarvik::WinLog *log = tarvik::WinLog::IfOpen();
        ASSERT_NE(log, nullptr) << "the Full Log opened again";
        EXPECT_TRUE(log->isVisible());
        ASSERT_NE(fw::InstanceIfOpen<tarvik::WinNote2>(), nullptr) << "the Notes opened again";
    }
    QString path;
};

// ---- On an X server: the keys the operator types next

// The window's run prints what it shows between marks, and goes on once the file `step` exists.
bool ReopenStepReached(int step) {
    return QFile::exists(qEnvironmentVariable("TARVIK_REOPEN_WINDOW") + "." + QString::number(step));
}

QString ReopenMarked(const QString &out, const QString &mark) {
    const QRegularExpressionMatch m = QRegularExpression(mark + "\\[([^\\]]*)\\]").match(out);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The logger's window on the display: the keyboard where X puts it, the keys from xdotool.
TEST_F(ReopenedWindows, OnAnXServerTheNextCallTypedGoesIntoTheCallField) {
    if (qEnvironmentVariableIsSet("TARVIK_REOPEN_WINDOW")) {
        const auto shownWithKeyboard = [](QWidget *win) {
            return testsupport::PumpUntil(
                [win] { return QGuiApplication::focusWindow() == win->windowHandle(); }, 10000);
        };
        ASSERT_TRUE(shownWithKeyboard(w));
        OpenLogFile(200);
        OpenLogAgainOverToolWindows(300);
        Settle(500);
        std::cout << "\nREADY1[]" << std::endl;
        ASSERT_TRUE(testsupport::PumpUntil([] { return ReopenStepReached(1); }, 30000));
        Settle(200);
        std::cout << "\nCALL1[" << w->Entry().EditCall->Text().toStdString() << "]" << std::endl;

        // The Notes in front, clicked into: they have the keyboard; Window > Close gives it back.
        w->Entry().EditCall->SetText("");
        fw::MenuBar::Instance().Choose("WindowNotes");
        ASSERT_NE(fw::InstanceIfOpen<tarvik::WinNote2>(), nullptr);
        apptest::ClickInto(fw::InstanceIfOpen<tarvik::WinNote2>());
        ASSERT_TRUE(shownWithKeyboard(fw::InstanceIfOpen<tarvik::WinNote2>()));
        std::cout << "\nREADY2[]" << std::endl;
        // Window > Close: the keyboard back in the call field (however long a loaded X server
        // takes to say so) before the next call is typed.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                const auto *notes = fw::InstanceIfOpen<tarvik::WinNote2>();
                return (!notes || !notes->isVisible()) && QApplication::focusWidget() == w->Entry().EditCall;
            },
            60000))
            << "the Notes kept the keyboard";
        std::cout << "\nBACK2[]" << std::endl;
        ASSERT_TRUE(testsupport::PumpUntil([] { return ReopenStepReached(2); }, 30000));
        Settle(200);
        std::cout << "\nCALL2[" << w->Entry().EditCall->Text().toStdString() << "]" << std::endl;
        return;
    }
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || xdotool.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("Xvfb or xdotool is not installed (packages xvfb, xdotool)");
    testsupport::ScratchDir scratch;
    ASSERT_TRUE(QDir().mkpath(scratch.File("home")));
    testsupport::XServer x;
    ASSERT_TRUE(x.Start()) << "Xvfb gave no display";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.Display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("TARVIK_HOME", scratch.File("home"));
    env.insert("TARVIK_REOPEN_WINDOW", scratch.File("step"));
    if (env.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    QProcess window;
    window.setProcessEnvironment(env);
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=ReopenedWindows.OnAnXServerTheNextCallTypedGoesIntoTheCallField"});
    QString out;
    const auto printed = [&](const QString &mark) {
        testsupport::PumpUntil(
            [&] {
                out += QString::fromUtf8(window.readAll());
                return out.contains(mark + "[") || window.state() == QProcess::NotRunning;
            },
            60000);
        return out.contains(mark + "[");
    };
    const auto keys = [&](const QStringList &args) {
        QProcess key;
        key.setProcessEnvironment(env);
        key.start(xdotool, args);
        EXPECT_TRUE(key.waitForFinished(10000));
    };
    const auto next = [&](int step) {
        QFile(scratch.File("step") + "." + QString::number(step)).open(QIODevice::WriteOnly);
    };

    ASSERT_TRUE(printed("READY1")) << out.toStdString();
    keys({"type", "--delay", "20", "OK1AB"});
    next(1);
    ASSERT_TRUE(printed("CALL1")) << out.toStdString();
    EXPECT_EQ(ReopenMarked(out, "CALL1"), "OK1AB") << "the Full Log opened again took the keyboard";

    ASSERT_TRUE(printed("READY2")) << out.toStdString();
    keys({"key", "--clearmodifiers", "ctrl+alt+h"}); // Window > Close
    ASSERT_TRUE(printed("BACK2")) << out.toStdString();
    keys({"type", "--delay", "20", "DL2XYZ"});
    next(2);
    ASSERT_TRUE(printed("CALL2")) << out.toStdString();
    EXPECT_EQ(ReopenMarked(out, "CALL2"), "DL2XYZ") << "the Notes kept the keyboard";

    testsupport::PumpUntil([&] { return window.state() == QProcess::NotRunning; }, 20000);
    out += QString::fromUtf8(window.readAll());
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

} // namespace
