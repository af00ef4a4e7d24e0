// Landlist ends at once on SIGTERM while its download at start waits for the system's
// certificates, which cannot be read (BlockedCertificates). The download is moved to https,
// whose TLS handshake needs them.
#include "tests/common/BlockedCertificates.h"
#include "tests/common/TestSupport.h"
#include "tests/landlist/HttpStandIn.h"
#include "tests/programs/LandlistPrefs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(BlockingCertificates, LandlistEndsAtOnce) {
    const QString exe = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/landlist");
    if (!QFile::exists(exe))
        TARVIK_SKIP_WITHOUT_PEER(exe.toStdString() << " not built yet");
    testsupport::BlockedCertificates blocked;
    if (const QString missing = blocked.Missing(); !missing.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(missing.toStdString());

    QTcpServer tls; // takes the connection; the handshake waits for the certificates first
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    landlisttest::HttpStandIn mover;
    mover.raw = "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" + QByteArray::number(tls.serverPort()) +
                "/dx/dxcalls.txt\r\nContent-Length: 0\r\n\r\n";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_NO_FATAL_FAILURE(programstest::WriteDownloadAtStart(home.filePath("home"), mover.Host()));
    ASSERT_TRUE(blocked.Make());
    QProcess p;
    const QString problem = testsupport::StartUntilShown(p, blocked.Program(), home.filePath("home"),
                                                         home.filePath("ready"), blocked.Arguments(exe));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The download at start reaches the https server and waits for the certificates.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tls.hasPendingConnections(); }, 10000))
        << p.readAll().toStdString();
    testsupport::PumpUntil([] { return false; }, 300);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();

    QElapsedTimer took;
    took.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = p.waitForFinished(10000);
    if (!ended)
        p.kill(); // the hang: the certificates would never come
    ASSERT_TRUE(ended) << "did not end on SIGTERM";
    EXPECT_LT(took.elapsed(), 2000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

} // namespace
