// Shared GoogleTest main: an offscreen QApplication with the framework's
// application object, a scratch TARVIK_HOME per process, and scripted dialogs
// whose unexpected use fails the running test.
#include "framework/core/Clock.h"
#include "framework/core/Thread.h"
#include "framework/gui/Framework.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {
// Leftover queued answers would leak into the next test: report and drop them.
class DialogScriptListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override { fw::DialogScript::Clear(); }
    void OnTestEnd(const testing::TestInfo &) override {
        fw::DialogScript::Clear();
        // Windows closed in the test go now, as the event loop would let them go: left
        // pending they pile up through the process and slow every later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Names the order of a shuffled run, so that a failure that depends on it can be repeated.
class SeedListener : public testing::EmptyTestEventListener {
    void OnTestIterationStart(const testing::UnitTest &unit, int) override {
        if (GTEST_FLAG_GET(shuffle))
            std::printf("Shuffled: repeat this order with --gtest_shuffle --gtest_random_seed=%d\n",
                        unit.random_seed());
    }
};

// Writes the skipped tests with their reasons, one "Suite.Name: reason" line each, to the file
// TARVIK_SKIP_REPORT names (ctest sets it; `make test` prints the files after the run). The
// file is written anew at the end of each run, and removed when nothing was skipped.
class SkipReportListener : public testing::EmptyTestEventListener {
public:
    explicit SkipReportListener(QString path) : path_(std::move(path)) {}

private:
    void OnTestEnd(const testing::TestInfo &info) override {
        const testing::TestResult *result = info.result();
        if (!result || !result->Skipped())
            return;
        QString reason;
        for (int i = 0; i < result->total_part_count(); ++i) {
            const testing::TestPartResult &part = result->GetTestPartResult(i);
            if (part.skipped() && part.message() && *part.message())
                reason = QString::fromUtf8(part.message()).simplified();
        }
        lines_ << QStringLiteral("%1.%2: %3")
                      .arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()),
                           reason.isEmpty() ? QStringLiteral("(no reason given)") : reason);
    }
    void OnTestProgramEnd(const testing::UnitTest &) override {
        if (lines_.isEmpty()) {
            QFile::remove(path_);
            return;
        }
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QFile f(path_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write((lines_.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }

    QString path_;
    QStringList lines_;
};

// The offscreen platform warns about every window operation it cannot do; the rest is kept.
QtMessageHandler previousHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &msg) {
    if (type == QtWarningMsg && msg.startsWith(QLatin1String("This plugin does not support")))
        return;
    previousHandler(type, context, msg);
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the build put the shipped resources and where the fixtures are.
    const std::pair<const char *, const char *> defaults[] = {{"TARVIK_RESOURCES", TARVIK_DEFAULT_RESOURCES},
                                                              {"TARVIK_TEST_DATA", TARVIK_DEFAULT_TEST_DATA},
                                                              {"TARVIK_BUILD", TARVIK_DEFAULT_BUILD}};
    for (const auto &[name, value] : defaults)
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    fw::NowMSecs(); // a TARVIK_NOW given is read before any thread or program starts
    std::unique_ptr<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty("TARVIK_HOME")) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("TARVIK_HOME", home->path().toLocal8Bit());
    }
    testing::InitGoogleTest(&argc, argv);
    previousHandler = qInstallMessageHandler(QuietHandler);
    QApplication qapp(argc, argv);
    fw::Application app;
    app.SetQuitOnLastWindowClose(false);
    fw::Application::SetApplicationFont();
    fw::DialogScript::SetScripted(true);
    fw::DialogScript::SetFailureHook([](const QString &msg) { ADD_FAILURE() << msg.toStdString(); });
    fw::SetShowURLHook([](const QString &) {});
    testing::UnitTest::GetInstance()->listeners().Append(new DialogScriptListener);
    testing::UnitTest::GetInstance()->listeners().Append(new SeedListener);
    // Taken out of the environment, so that a test program started by a test reports nothing.
    if (!qEnvironmentVariableIsEmpty("TARVIK_SKIP_REPORT")) {
        testing::UnitTest::GetInstance()->listeners().Append(
            new SkipReportListener(qEnvironmentVariable("TARVIK_SKIP_REPORT")));
        qunsetenv("TARVIK_SKIP_REPORT");
    }
    const int rc = RUN_ALL_TESTS();
    // No job or pool thread is left running when the application goes and the process ends.
    fw::Thread::StopAll();
    return rc;
}
