// Landlist ends at once on SIGTERM while its download at start waits for the system's
// certificates: a bundle that cannot be read (BlockedCertificates), or one that takes a while
// to take in (15 MB of certificates), whose reading is under way when the program ends. The
// download is moved to https, whose TLS handshake needs them.
#include "tests/common/BlockedCertificates.h"
#include "tests/common/TestSupport.h"
#include "tests/landlist/HttpStandIn.h"
#include "tests/programs/LandlistPrefs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString Landlist() {
    return QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/landlist");
}

// Starts Landlist in the namespace of `certificates`, waits until its download at start waits
// for them, ends it with SIGTERM and checks that it ended without waiting for them, and soundly.
void EndWhileTheCertificatesAreRead(const testsupport::BlockedCertificates &certificates) {
    QTcpServer tls; // takes the connection; the handshake waits for the certificates first
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    landlisttest::HttpStandIn mover;
    mover.raw = "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:" + QByteArray::number(tls.serverPort()) +
                "/dx/dxcalls.txt\r\nContent-Length: 0\r\n\r\n";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_NO_FATAL_FAILURE(programstest::WriteDownloadAtStart(home.filePath("home"), mover.Host()));
    QProcess p;
    const QString problem =
        testsupport::StartUntilShown(p, certificates.Program(), home.filePath("home"), home.filePath("ready"),
                                     certificates.Arguments(Landlist()));
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // The download at start reaches the https server and waits for the certificates.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tls.hasPendingConnections(); }, 10000))
        << p.readAll().toStdString();
    testsupport::PumpUntil([] { return false; }, 300);
    ASSERT_EQ(p.state(), QProcess::Running) << p.readAll().toStdString();

    ::kill(pid_t(p.processId()), SIGTERM);
    // Far longer than a loaded machine takes to end, short of the request's own time-out (30 s).
    const bool ended = p.waitForFinished(20000);
    if (!ended)
        p.kill(); // the hang: the certificates would never come
    ASSERT_TRUE(ended) << "did not end on SIGTERM";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAll().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // It kept its settings on the way.
    QFile prefs(home.filePath("home/config/LandlistOwn.plist"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains(mover.Host().toLatin1()));
}

TEST(BlockingCertificates, LandlistEndsAtOnce) {
    if (!QFile::exists(Landlist()))
        TARVIK_SKIP_WITHOUT_PEER(Landlist().toStdString() << " not built yet");
    testsupport::BlockedCertificates blocked;
    if (const QString missing = blocked.Missing(); !missing.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(missing.toStdString());
    ASSERT_TRUE(blocked.Make());
    EndWhileTheCertificatesAreRead(blocked);
}

// A bundle that takes a second or more to take in: the program's end comes while it is taken
// in, and nothing that is still at it touches what the end takes down (several rounds: the
// end falls at another point of the reading each time).
TEST(BlockingCertificates, LandlistEndsSoundlyWhileASlowBundleIsRead) {
    if (!QFile::exists(Landlist()))
        TARVIK_SKIP_WITHOUT_PEER(Landlist().toStdString() << " not built yet");
    testsupport::BlockedCertificates slow;
    if (const QString missing = slow.Missing(); !missing.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER(missing.toStdString());
    QFile system(QString::fromStdString(fw::httpca::DefaultFile()));
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    const QByteArray one = system.readAll();
    ASSERT_GT(one.size(), 100 * 1024);
    ASSERT_TRUE(slow.MakeFrom(one.repeated(15 * 1024 * 1024 / one.size())));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(EndWhileTheCertificatesAreRead(slow));
    }
}

} // namespace
