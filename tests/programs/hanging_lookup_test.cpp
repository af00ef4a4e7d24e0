// Landlist quits at once while its download at start waits for a name look-up that hangs: it
// runs in a network and mount namespace of its own whose only name server is an address that
// swallows every query (routed into a dummy or ifb interface), so the C library's resolver waits out
// its time-outs, some 150 s: an end that waited for it is told from one that did not by far.
#include "tests/common/TestSupport.h"
#include "tests/programs/LandlistPrefs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(HangingLookUp, LandlistQuitsAtOnce) {
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/landlist");
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QString ip = QStandardPaths::findExecutable("ip", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (geteuid() != 0 || unshare.isEmpty() || ip.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("namespaces need root, unshare (util-linux) and ip (iproute2)");

    const QString swallow =
        "\"$1\" link add swallow type dummy 2>/dev/null || \"$1\" link add swallow type ifb";
    {
        QProcess probe; // the kernel must offer one of the two
        probe.start(unshare, {"--net", "--", "sh", "-c", swallow, "sh", ip});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            TARVIK_SKIP_WITHOUT_PEER("no dummy or ifb network interface can be made");
    }

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_NO_FATAL_FAILURE(programstest::WriteDownloadAtStart(home.filePath("home"), "dxcalls.invalid"));
    {
        QFile resolv(home.filePath("resolv.conf"));
        ASSERT_TRUE(resolv.open(QIODevice::WriteOnly));
        resolv.write("nameserver 10.83.0.1\noptions timeout:30 attempts:5\n");
    }
    const QString script = "set -e; \"$1\" link set lo up; " + swallow +
                           "; \"$1\" addr add 10.83.0.2/24 dev swallow; \"$1\" link set swallow up; "
                           "mount --bind \"$2\" /etc/resolv.conf; exec \"$3\"";
    QProcess p;
    const QString problem = testsupport::StartUntilShown(
        p, unshare, home.filePath("home"), home.filePath("ready"),
        {"--net", "--mount", "--", "sh", "-c", script, "sh", ip, home.filePath("resolv.conf"), exe});
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The download at start is waiting for the name by now.
    p.waitForFinished(1500);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    // The look-up itself takes some 150 s, the request's own time-out 30 s.
    const bool ended = p.waitForFinished(20000);
    if (!ended)
        p.kill();
    ASSERT_TRUE(ended) << "did not quit on SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

} // namespace
