// The script runner: user scripts before shipped ones, arguments passed literally, failures reported.
#include "framework/core/Paths.h"
#include "framework/core/ScriptRunner.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

namespace {

// The script is given a shell line at its top and the owner's execute bit, since it is started as
// a program of its own. The file is closed before the permissions change, so the whole body is
// written by then.
void WriteScript(const QString &folder, const QString &name, const QByteArray &body) {
    QDir().mkpath(folder);
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

class ScriptRunnerTest : public testing::Test {
protected:
    // The runner and the scripts folder outlive a test, so both are reset here: an empty runner
    // brings the real process back, and no test finds another's script.
    void TearDown() override {
        fw::ScriptRunner::SetRunner({});
        QDir(fw::Paths::DataFolder() + "/scripts").removeRecursively();
    }
    QString userScripts = fw::Paths::DataFolder() + "/scripts";
};

TEST_F(ScriptRunnerTest, PassesArgumentsInOrderWithoutAShell) {
    WriteScript(userScripts, "echoargs", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    const auto r = fw::ScriptRunner::Run("echoargs", {"a b", "$(touch /tmp/x)", ";rm -rf", "", "ü"});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    // Each argument prints in its own brackets, so a split at the space, a command run by a shell
    // or a lost empty argument would show.
    EXPECT_EQ(r.output, "[a b][$(touch /tmp/x)][;rm -rf][][ü]");
}

TEST_F(ScriptRunnerTest, ReportsMissingFailingAndUnsafeNames) {
    WriteScript(userScripts, "fails", "echo broken >&2\nexit 3\n");
    const auto failed = fw::ScriptRunner::Run("fails", {});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "broken");

    // An empty name and names that climb out of the folder get the same answer as a script that is
    // not there.
    for (const QString name : {"nothere", "../fails", "", ".."}) {
        const auto r = fw::ScriptRunner::Run(name, {});
        EXPECT_FALSE(r.ok) << name.toStdString();
        EXPECT_TRUE(r.error.contains("missing")) << r.error.toStdString();
    }
}

TEST_F(ScriptRunnerTest, KillsAScriptThatDoesNotFinish) {
    WriteScript(userScripts, "hangs", "sleep 30\n");
    const auto r = fw::ScriptRunner::Run("hangs", {}, 200);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains("did not finish"));
}

TEST_F(ScriptRunnerTest, TestDoubleReplacesTheProcess) {
    QStringList seen;
    // The double holds a reference to the local list, so it must not run after this test; TearDown
    // takes it out.
    fw::ScriptRunner::SetRunner([&](const QString &name, const QStringList &args) {
        seen << name << args;
        return fw::ScriptRunner::Result{true, "42\n", {}};
    });
    const auto r = fw::ScriptRunner::Run("anything", {"x"});
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.output, "42\n");
    EXPECT_EQ(seen, QStringList({"anything", "x"}));
}

} // namespace
