// Which servers https trusts: the certificates as they are on the disk at each request. A
// bundle the client was given is read again once it changed; and in a mount namespace of the
// test's own, the system's bundle and folder follow what update-ca-certificates and openssl
// rehash make of them while the editor runs, as curl sees them at each step, and a system
// bundle whose read hangs (a named pipe mounted over it, a mount that stops answering) holds up
// no request past its own time-out: once mended, the next request is answered.
#include "tests/landlist/LandlistTestUtil.h"
#include "tests/landlist/WebPeers.h"

#include "framework/core/HttpClient.h"
#include "framework/core/HttpClientCa.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace landlisttest;
using testsupport::PumpUntil;
using testsupport::ScopedEnv;

namespace {

QByteArray ReadAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

fw::HttpReply Fetch(fw::HttpClient &client, const QString &url) {
    fw::HttpRequest request;
    request.url = url;
    std::optional<fw::HttpReply> reply;
    client.Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
    EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, 30000));
    return reply.value_or(fw::HttpReply{});
}

// The requests that fail before one is answered, asked one after the other until one is or
// `deadlineMs` passes (then -1): how many a mending costs, whatever time each takes.
int FailedBeforeAnswered(fw::HttpClient &client, const QString &url, int deadlineMs = 120000) {
    QElapsedTimer since;
    since.start();
    for (int failed = 0; since.elapsed() < deadlineMs; ++failed) {
        const fw::HttpReply r = Fetch(client, url);
        if (r.status == 200)
            return failed;
        ADD_FAILURE() << "after the mending: " << r.error.toStdString();
    }
    return -1;
}

fw::HttpSettings Settings(const QString &caFile = {}, int timeoutMs = 20000) {
    fw::HttpSettings settings;
    settings.timeoutMs = timeoutMs;
    settings.caFile = caFile;
    return settings;
}

const char *const kUntrusted = "the server's certificate is not trusted (";

class Trust : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        START_WEB_PEERS_OR_SKIP(peers);
        QByteArray list;
        for (int i = 1; i <= 3; ++i)
            list += QByteArray::number(i) + ",W" + QByteArray::number(i) +
                    "NEW,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n";
        WriteAll(peers.Www() + "/dx/dxcalls.txt", list);
    }
    QString Url() const { return QStringLiteral("https://localhost:%1/dx/dxcalls.txt").arg(peers.tls); }

    WebPeers peers;
};

// A certificate of another server than the test's own: the first of the system's bundle.
QByteArray OtherCertificate() {
    const QByteArray bundle = ReadAll(QString::fromStdString(fw::httpca::DefaultFile()));
    const qsizetype end = bundle.indexOf("-----END CERTIFICATE-----");
    return end < 0 ? QByteArray() : bundle.left(end) + "-----END CERTIFICATE-----\n";
}

// The bundle a client was given, changed between its requests: each request checks the server
// with what the file holds then, and a new client sees the same. An entry that cannot be read
// is passed over; only a bundle with no certificate that can be read fails, and says which.
TEST_F(Trust, TheBundleGivenIsReadAgainOnceItChanged) {
    ScopedEnv noProxy("https_proxy", {}), noList("no_proxy", {});
    const QByteArray own = ReadAll(peers.CaFile()), other = OtherCertificate();
    ASSERT_FALSE(own.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    const QByteArray broken =
        "-----BEGIN CERTIFICATE-----\nTm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
    QTemporaryDir dir;
    const QString bundle = dir.filePath("bundle.pem");
    const QString cannot = "the certificates to check the server with cannot be read (" + bundle + ": ";
    const struct {
        const char *name;
        QByteArray holds; // empty: no file
        QString error;    // how the failure begins; empty: the list comes
    } steps[] = {
        {"another server's", other, kUntrusted},
        {"the server's own", other + own, {}},
        {"one entry broken among them", other + broken + own, {}},
        {"removed again", other, kUntrusted},
        {"the server's own alone", own, {}},
        {"only a broken entry", broken, cannot + "none of its 1 certificates can be read)"},
        {"no certificate at all", "# nothing here\n", cannot + "it holds no certificate)"},
        {"no file", {}, cannot + "No such file or directory)"},
        {"the server's own once more", own, {}},
    };
    auto client = fw::MakeHttpClient(Settings(bundle));
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.holds.isEmpty())
            QFile::remove(bundle);
        else
            WriteAll(bundle, step.holds);
        const fw::HttpReply same = Fetch(*client, Url());
        auto fresh = fw::MakeHttpClient(Settings(bundle));
        const fw::HttpReply again = Fetch(*fresh, Url());
        for (const fw::HttpReply &r : {same, again}) {
            if (step.error.isEmpty()) {
                EXPECT_EQ(r.status, 200) << r.error.toStdString();
                EXPECT_EQ(r.content.count('\n'), 3);
            } else {
                EXPECT_FALSE(r.Answered());
                EXPECT_TRUE(r.error.startsWith(step.error)) << r.error.toStdString();
            }
        }
    }
}

// What a namespace of the test's own holds over the system's certificates: copies of
// /etc/ssl/certs and /usr/local/share/ca-certificates, and an empty folder of hooks.
constexpr const char *kEtcCerts = "/etc/ssl/certs", *kLocalCerts = "/usr/local/share/ca-certificates";
constexpr const char *kHooksVariable = "TARVIK_TEST_CA_HOOKS";

// Runs `program` with `args` to its end; the test fails when it fails.
void RunTool(const QString &program, const QStringList &args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ASSERT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString() << ":\n"
                               << p.readAll().toStdString();
}

// What curl, asked in the same namespace, gets from `url`: the status, 0 when it fails, -1
// when it has not ended within `ms` (it is then killed).
int CurlStatus(const QString &url, int ms = 30000) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("curl"),
            {"--silent", "--noproxy", "*", "--output", "/dev/null", "--write-out", "%{http_code}", url});
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    return p.readAllStandardOutput().trimmed().toInt();
}

// The system's certificates inside the namespace (SystemTrust below starts it): a CA installed
// with update-ca-certificates is trusted by the next request, the editor's download too; one
// removed with update-ca-certificates --fresh is refused by the next; one only hashed into the
// folder with openssl rehash, and not in the bundle, is trusted, and refused once it is gone.
TEST_F(Trust, DISABLED_InsideANamespaceTheSystemsCertificatesAreFollowed) {
    ScopedEnv noProxy("https_proxy", {}), noHttp("http_proxy", {}), noList("no_proxy", {});
    const QString hooks = qEnvironmentVariable(kHooksVariable);
    ASSERT_FALSE(hooks.isEmpty()) << "runs in the namespace SystemTrust makes";
    const QString update =
        QStandardPaths::findExecutable("update-ca-certificates", {"/usr/sbin", "/usr/bin"});
    const QString openssl = QStandardPaths::findExecutable("openssl");
    ASSERT_FALSE(update.isEmpty());
    const QString installed = QString(kLocalCerts) + "/tarvik-test.crt";
    const QString hashed = QString(kEtcCerts) + "/tarvik-test.pem";
    const QString bundle = QString::fromStdString(fw::httpca::DefaultFile());
    const QByteArray own = ReadAll(peers.CaFile()).trimmed();

    auto client = fw::MakeHttpClient(Settings());
    WinMain &w = openOnService(WebPeers::Local(peers.toTls), Settings()); // moved to the https server
    const struct {
        const char *name;
        std::function<void()> change;
        bool trusted;
    } steps[] = {
        {"as the system came", [] {}, false},
        {"installed",
         [&] {
             ASSERT_TRUE(QFile::copy(peers.CaFile(), installed));
             RunTool(update, {"--hooksdir", hooks});
         },
         true},
        {"removed",
         [&] {
             ASSERT_TRUE(QFile::remove(installed));
             RunTool(update, {"--fresh", "--hooksdir", hooks});
         },
         false},
        {"hashed into the folder only",
         [&] {
             ASSERT_TRUE(QFile::copy(peers.CaFile(), hashed));
             RunTool(openssl, {"rehash", kEtcCerts});
             EXPECT_FALSE(ReadAll(bundle).contains(own));
         },
         true},
        {"taken out of the folder",
         [&] {
             ASSERT_TRUE(QFile::remove(hashed));
             RunTool(openssl, {"rehash", kEtcCerts});
         },
         false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.change());
        EXPECT_EQ(CurlStatus(Url()), step.trusted ? 200 : 0);
        auto fresh = fw::MakeHttpClient(Settings());
        for (fw::HttpClient *c : {client.get(), fresh.get()}) {
            const fw::HttpReply r = Fetch(*c, Url());
            EXPECT_EQ(r.status, step.trusted ? 200 : 0) << r.error.toStdString();
            if (!step.trusted) {
                EXPECT_TRUE(r.error.startsWith(kUntrusted)) << r.error.toStdString();
            }
        }
        // The editor's download, through its own client, which stays.
        w.ListCallsDLOrg->DeleteAllRows();
        if (!step.trusted)
            fw::DialogScript::Push("OK");
        w.PushDownload->Push();
        if (step.trusted) {
            EXPECT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 3; }, 30000));
        } else {
            ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 30000));
            EXPECT_TRUE(fw::DialogScript::Last().text.startsWith(QString("Download failure - ") + kUntrusted))
                << fw::DialogScript::Last().text.toStdString();
        }
        PumpUntil([] { return false; }, 100);
    }
}

// The threads of this program.
qsizetype Threads() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// What the editor says of a download that fails (empty: the list came).
QString DownloadOutcome(WinMain &w) {
    w.ListCallsDLOrg->DeleteAllRows();
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    if (!PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 3 || fw::DialogScript::Pending() == 0; },
                   30000))
        return "no outcome";
    if (w.ListCallsDLOrg->ListCount() == 3) {
        fw::DialogScript::Clear();
        return {};
    }
    return fw::DialogScript::Last().text;
}

// The system's bundle under a named pipe that nobody writes (mounted over it): each request of a
// client that stays, and the editor's download, fail by their own time-out however many come,
// with no thread left behind for each, as curl hangs; once a bundle that trusts the server is
// mounted over the pipe, the next request of the same client is answered, as curl is.
TEST_F(Trust, DISABLED_InsideANamespaceAHungBundleHoldsNoLaterRequest) {
    ScopedEnv noProxy("https_proxy", {}), noHttp("http_proxy", {}), noList("no_proxy", {});
    ASSERT_FALSE(qEnvironmentVariable(kHooksVariable).isEmpty()) << "runs in the namespace SystemTrust makes";
    const QString bundle = QString::fromStdString(fw::httpca::DefaultFile());
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe"), mended = dir.filePath("mended.pem");
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0644), 0);
    WriteAll(mended, ReadAll(bundle) + ReadAll(peers.CaFile()));
    RunTool("mount", {"--bind", pipe, bundle});
    const auto release = qScopeGuard([&] { // lets the look that waits in the pipe go
        const int fd = ::open(pipe.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    EXPECT_EQ(CurlStatus(Url(), 3000), -1); // curl waits in the pipe

    const QString waited =
        "the certificates to check the server with could not be read within 2 s (" + bundle + ")";
    auto client = fw::MakeHttpClient(Settings({}, 2000));
    WinMain &w = openOnService(WebPeers::Local(peers.toTls), Settings({}, 2000));
    qsizetype threads = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const fw::HttpReply r = Fetch(*client, Url()); // answered at all: by its own time-out
        EXPECT_EQ(r.error, waited);
        if (round == 1)
            threads = Threads();
    }
    EXPECT_EQ(DownloadOutcome(w), "Download failure - " + waited);
    EXPECT_LE(Threads(), threads + 2);

    RunTool("mount", {"--bind", mended, bundle});
    EXPECT_EQ(CurlStatus(Url()), 200);
    // Nothing waits for the pipe: the next request is answered (one more may fail by a loaded
    // machine's slow handshake, never by the pipe).
    const int failed = FailedBeforeAnswered(*client, Url());
    EXPECT_GE(failed, 0);
    EXPECT_LE(failed, 1);
    EXPECT_EQ(DownloadOutcome(w), "");
}

// The system's certificates on a mount that stops answering (bindfs stopped: a stat of its files
// waits), the server trusted through its hashed file: requests fail by their own time-out however
// many come, and leave a few looks waiting in the mount, not one for each. Once the mount answers
// again, the next request is answered; once it is taken away while it still hangs (unmounted
// lazily), the next request is answered from the folder under it, as curl is at once (it failed
// for 16.8 s, the wait doubling with each further hang).
TEST_F(Trust, DISABLED_InsideANamespaceAMountThatStopsAnsweringHoldsNoLaterRequest) {
    ScopedEnv noProxy("https_proxy", {}), noHttp("http_proxy", {}), noList("no_proxy", {});
    ASSERT_FALSE(qEnvironmentVariable(kHooksVariable).isEmpty()) << "runs in the namespace SystemTrust makes";
    const QString bundle = QString::fromStdString(fw::httpca::DefaultFile());
    ASSERT_TRUE(QFile::copy(peers.CaFile(), QString(kEtcCerts) + "/tarvik-test.pem"));
    RunTool(QStandardPaths::findExecutable("openssl"), {"rehash", kEtcCerts});
    QTemporaryDir dir;
    RunTool("cp", {"-a", QString(kEtcCerts) + "/.", dir.path()});
    QProcess fuse; // in the foreground, so that it can be stopped and let go on
    fuse.setProcessChannelMode(QProcess::MergedChannels);
    const auto mount = [&] {
        fuse.start(QStandardPaths::findExecutable("bindfs"), {"-f", "-o", "nonempty", dir.path(), kEtcCerts});
        ASSERT_TRUE(PumpUntil(
            [&] { return ReadAll("/proc/self/mounts").contains(QByteArray(" ") + kEtcCerts + " fuse"); },
            10000))
            << fuse.readAll().toStdString();
    };
    const auto stopped = qScopeGuard([&] { // lets the looks that wait in the mount go
        ::kill(pid_t(fuse.processId()), SIGCONT);
        QProcess::execute("umount", {"-l", kEtcCerts});
        fuse.terminate();
        fuse.waitForFinished(5000);
    });
    const QString waited =
        "the certificates to check the server with could not be read within 2 s (" + bundle + ")";
    auto client = fw::MakeHttpClient(Settings({}, 2000));
    // Requests while the mount hangs: each by its own time-out.
    const auto hang = [&](int rounds) {
        ASSERT_EQ(Fetch(*client, Url()).status, 200) << "through the mount";
        ASSERT_EQ(::kill(pid_t(fuse.processId()), SIGSTOP), 0);
        PumpUntil([] { return false; }, 1500); // what the kernel keeps of the files' attributes runs out
        const qsizetype threads = Threads();
        for (int round = 0; round < rounds; ++round) {
            SCOPED_TRACE(round);
            const fw::HttpReply r = Fetch(*client, Url()); // answered at all: by its own time-out
            EXPECT_EQ(r.error, waited);
        }
        if (rounds >= 10) {
            EXPECT_LE(Threads(), threads + 7); // not one for each
        }
    };
    ASSERT_NO_FATAL_FAILURE(mount());
    ASSERT_NO_FATAL_FAILURE(hang(10));
    // The mount answers again.
    ::kill(pid_t(fuse.processId()), SIGCONT);
    EXPECT_EQ(CurlStatus(Url()), 200);
    fw::HttpReply r = Fetch(*client, Url());
    EXPECT_EQ(r.status, 200) << r.error.toStdString();

    // Long enough that looks wait in the mount and the next would come only after a while.
    ASSERT_NO_FATAL_FAILURE(hang(10));
    // Taken away while it hangs: the folder under it shows, to curl and to the next request.
    RunTool("umount", {"-l", kEtcCerts});
    EXPECT_EQ(CurlStatus(Url()), 200);
    // The looks that hang hold up no later request.
    const int failed = FailedBeforeAnswered(*client, Url());
    EXPECT_GE(failed, 0);
    EXPECT_LE(failed, 1);
    EXPECT_EQ(Fetch(*client, Url()).status, 200);
    auto fresh = fw::MakeHttpClient(Settings({}, 2000));
    EXPECT_EQ(Fetch(*fresh, Url()).status, 200);
}

// Runs `test` (one of those above) in a mount namespace whose /etc/ssl/certs and local CA folder
// are copies, so that the machine's own stay as they are.
void RunInNamespace(const char *test, const std::vector<const char *> &tools) {
    const QString unshare = QStandardPaths::findExecutable("unshare");
    const QStringList sbin = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};
    if (geteuid() != 0 || unshare.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("a mount namespace needs root and unshare (util-linux)");
    for (const char *tool : tools)
        if (QStandardPaths::findExecutable(tool, sbin).isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(tool << " is not installed");
    if (!QFileInfo(kEtcCerts).isDir() || !QFileInfo(kLocalCerts).isDir())
        TARVIK_SKIP_WITHOUT_PEER(kEtcCerts << " or " << kLocalCerts << " is not there (ca-certificates)");
    const QString bundle = QString::fromStdString(fw::httpca::DefaultFile());
    const QByteArray before = QCryptographicHash::hash(ReadAll(bundle), QCryptographicHash::Sha256);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString certs = dir.filePath("certs"), local = dir.filePath("local"), hooks = dir.filePath("hooks");
    ASSERT_TRUE(QDir().mkpath(hooks));
    RunTool("cp", {"-a", kEtcCerts, certs});
    RunTool("cp", {"-a", kLocalCerts, local});
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHooksVariable, hooks);
    env.remove("TARVIK_HOME");        // a scratch folder of its own
    env.remove("TARVIK_SKIP_REPORT"); // this test's report stays this test's
    p.setProcessEnvironment(env);
    const QString script =
        "mount --bind \"$1\" \"$2\" && mount --bind \"$3\" \"$4\" && shift 4 && exec \"$@\"";
    p.start(unshare, {"--mount", "--", "sh", "-c", script, "sh", certs, kEtcCerts, local, kLocalCerts,
                      QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=Trust.") + test,
                      "--gtest_also_run_disabled_tests"});
    const bool ended = p.waitForFinished(240000);
    if (!ended)
        p.kill();
    const QString out = QString::fromLocal8Bit(p.readAll());
    ASSERT_TRUE(ended) << out.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    // The machine's own bundle is as it was.
    EXPECT_EQ(QCryptographicHash::hash(ReadAll(bundle), QCryptographicHash::Sha256), before);
}

TEST(SystemTrust, FollowsTheSystemsCertificatesAtEachRequest) {
    RunInNamespace("DISABLED_InsideANamespaceTheSystemsCertificatesAreFollowed",
                   {"update-ca-certificates", "openssl", "curl"});
}

TEST(SystemTrust, AHungBundleHoldsNoLaterRequest) {
    RunInNamespace("DISABLED_InsideANamespaceAHungBundleHoldsNoLaterRequest", {"curl", "mount"});
}

TEST(SystemTrust, AMountThatStopsAnsweringHoldsNoLaterRequest) {
    RunInNamespace("DISABLED_InsideANamespaceAMountThatStopsAnsweringHoldsNoLaterRequest",
                   {"curl", "bindfs", "openssl", "umount"});
}

} // namespace
