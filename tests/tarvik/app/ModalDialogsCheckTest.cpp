// The nested-loop check of the build: in the logger every modal dialog is either listed with
// the reason it is safe or refused; a window-modal question answered by a callback is no
// modal dialog.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

struct CheckRun {
    int exitCode = -1;
    QString output;
};

CheckRun RunCheck(const QString &root, const QString &folder) {
    const QString source = QDir(testsupport::TestData(".")).absoluteFilePath("../..");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStandardPaths::findExecutable("cmake"),
            {"-DROOT=" + root, "-DFOLDERS=" + folder, "-P",
             QDir(source).filePath("cmake/NoNestedEventLoops.cmake")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

TEST(ModalDialogsCheck, AnUnlistedModalQuestionInTheLoggerIsRefused) {
    ASSERT_FALSE(QStandardPaths::findExecutable("cmake").isEmpty());
    const CheckRun made = RunCheck(testsupport::TestData("nested_loop"), "tarvik");
    EXPECT_NE(made.exitCode, 0);
    EXPECT_TRUE(made.output.contains("Modal dialogs that are not listed")) << made.output.toStdString();
    EXPECT_TRUE(made.output.contains("tarvik/Question.cpp: if (fw::MsgBox(text, fw::MsgBoxOKCancel)"))
        << made.output.toStdString();
    EXPECT_FALSE(made.output.contains("Question.cpp: fw::MsgBoxAsync")) << made.output.toStdString();
    EXPECT_FALSE(made.output.contains("// fw::MsgBox")) << made.output.toStdString();
    EXPECT_TRUE(made.output.contains("tarvik/Handler.cpp: fw::DoEvents(200)")); // the loops as before

    // The logger's own tree: every remaining modal dialog stands listed with its reason; the LAN
    // link's questions are not among them.
    const CheckRun tree = RunCheck(QDir(testsupport::TestData(".")).absoluteFilePath("../.."), "tarvik");
    EXPECT_EQ(tree.exitCode, 0) << tree.output.toStdString();
    const QStringList lines = tree.output.split('\n');
    const QStringList deleting =
        lines.filter("modal: tarvik/mainwindow/WinMain_LogList.cpp: MsgBox(QStringLiteral(\"Do you really");
    ASSERT_EQ(deleting.size(), 1) << tree.output.toStdString();
    EXPECT_TRUE(deleting[0].contains(" -- a command the operator starts")) << deleting[0].toStdString();
    EXPECT_FALSE(tree.output.contains("WinMain_Lan.cpp")) << tree.output.toStdString();
    EXPECT_FALSE(tree.output.contains("listed but not found")) << tree.output.toStdString();
}

} // namespace
