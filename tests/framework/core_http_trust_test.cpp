// Which https servers the HTTP client trusts, checked against curl asked the same at each step,
// with openssl s_server as the server: a folder's hashed files count as OpenSSL looks them up by
// the hash of the name it wants (a file under another name, or `<hash>.1` without `<hash>.0`,
// counts for nothing), however many files the folder holds and however large they are; a bundle
// whose read hangs for good holds up no request after its own time, and once mended the next
// request reads it; through a proxy reached over TLS, an untrusted proxy is told as the proxy.
#include "framework/core/HttpClient.h"
#include "tests/common/BlockedCertificates.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/TlsPeers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::PumpUntil;
using testsupport::ScopedEnv;

namespace httptrust {

fw::HttpReply Get(fw::HttpClient &client, const QString &url, int ms = 30000) {
    fw::HttpRequest request;
    request.url = url;
    std::optional<fw::HttpReply> reply;
    client.Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
    EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, ms));
    return reply.value_or(fw::HttpReply{});
}

fw::HttpSettings Trusting(const QString &file, const QString &folder = {}, int timeoutMs = 20000) {
    fw::HttpSettings settings;
    settings.timeoutMs = timeoutMs;
    settings.caFile = file;
    settings.caFolder = folder;
    return settings;
}

QByteArray Bytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void Empty(const QString &folder) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// The requests that fail before one is answered, asked one after the other until one is or
// `deadlineMs` passes (then -1): how many a mending costs, whatever time each takes.
int FailedBeforeAnswered(fw::HttpClient &client, const QString &url, int deadlineMs = 120000) {
    QElapsedTimer since;
    since.start();
    for (int failed = 0; since.elapsed() < deadlineMs; ++failed) {
        const fw::HttpReply r = Get(client, url, deadlineMs);
        if (r.status == 200)
            return failed;
        ADD_FAILURE() << "after the mending: " << r.error.toStdString();
    }
    return -1;
}

qsizetype Threads() {
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

class HttpTrust : public testing::Test {
protected:
    void SetUp() override {
        TARVIK_START_PEER_OR_SKIP(peers);
        server = peers.Certificate("server");
        other = peers.Certificate("other");
        port = peers.Server(server);
        ASSERT_GT(port, 0) << Bytes(peers.Path("peers.log")).toStdString();
        url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    }

    frameworktest::TlsPeers peers;
    QString server, other, url;
    int port = 0;
};

// A folder of hashed files, as the test lays it out: each file's name and what it holds (a
// certificate, several, a link, something unreadable).
TEST_F(HttpTrust, AFoldersFilesCountAsOpenSslLooksThemUpByTheirHashedNames) {
    ScopedEnv none("https_proxy", {}), all("all_proxy", {});
    const QString folder = peers.Path("certs");
    const QString hash0 = peers.HashedName(server, 0), hash1 = peers.HashedName(server, 1);
    const QByteArray own = Bytes(server), another = Bytes(other);
    const QByteArray broken =
        "-----BEGIN CERTIFICATE-----\nTm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n";
    struct File {
        QString name;
        QByteArray holds; // empty: a link to `linkTo`
        QString linkTo = {};
    };
    const struct {
        const char *name;
        std::vector<File> files;
        bool trusted;
    } cases[] = {
        {"under its hashed name", {{hash0, own}}, true},
        {"under another name", {{"deadbeef.0", own}}, false},
        {"under its hash in capitals", {{hash0.toUpper(), own}}, false},
        {"as the second of its hash without a first", {{hash1, own}}, false},
        {"as the second of its hash after another certificate", {{hash0, another}, {hash1, own}}, true},
        {"after an unreadable first of its hash", {{hash0, broken}, {hash1, own}}, false},
        {"after a first of its hash that is a link to nowhere",
         {{hash0, {}, "nowhere.pem"}, {hash1, own}},
         false},
        {"as a link to its file", {{"server.crt", own}, {hash0, {}, "server.crt"}}, true},
        {"second in a file of its hash", {{hash0, another + own}}, true},
        {"before an unreadable entry in its file", {{hash0, own + broken}}, true},
        {"after an unreadable entry in its file", {{hash0, broken + own}}, false},
        {"not there at all", {{"deadbeef.0", another}}, false},
    };
    // One client for every step (the folder as it is at each request) and one for each.
    auto kept = fw::MakeHttpClient(Trusting(other, folder));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Empty(folder);
        for (const File &f : c.files) {
            const QString path = QDir(folder).filePath(f.name);
            if (f.holds.isEmpty())
                ASSERT_EQ(::symlink(f.linkTo.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
            else
                ASSERT_TRUE(Write(path, f.holds));
        }
        EXPECT_EQ(peers.Curl(url, {"--cacert", other, "--capath", folder}), c.trusted ? 200 : 0);
        auto fresh = fw::MakeHttpClient(Trusting(other, folder));
        for (fw::HttpClient *client : {kept.get(), fresh.get()}) {
            const fw::HttpReply r = Get(*client, url);
            EXPECT_EQ(r.status, c.trusted ? 200 : 0) << r.error.toStdString();
            if (!c.trusted) {
                EXPECT_TRUE(r.error.startsWith("the server's certificate is not trusted ("))
                    << r.error.toStdString();
            }
        }
    }
}

// Where a folder's directory order puts `name` among its entries (0 first; -1 not there).
long Position(const QString &folder, const QString &name) {
    long at = -1, i = 0;
    if (DIR *dir = ::opendir(folder.toLocal8Bit().constData())) {
        while (const dirent *e = ::readdir(dir)) {
            if (name == QLatin1String(e->d_name))
                at = i;
            if (e->d_name[0] != '.')
                ++i;
        }
        ::closedir(dir);
    }
    return at;
}

// A folder of more than 4,096 hashed files, more than 64 MB of them, the server's certificate far
// behind the 4,096th in directory order: trusted by the first request and by a fresh client, as
// curl trusts it; once taken out of the folder, refused by the next.
TEST_F(HttpTrust, AFolderOfAnySizeIsLookedUpByName) {
    ScopedEnv none("https_proxy", {}), all("all_proxy", {});
    const QString folder = peers.Path("many");
    Empty(folder);
    // Others' certificates, as hashed files under names that are no hash of theirs: links to
    // one file of 20 kB, so that the folder holds far more than 64 MB without taking the room.
    const QString filler = peers.Path("filler.pem");
    ASSERT_TRUE(Write(filler, Bytes(other).repeated(20 * 1024 / Bytes(other).size() + 1)));
    const QString own = QDir(folder).filePath(peers.HashedName(server, 0));
    ASSERT_TRUE(QFile::copy(server, own));
    int files = 0;
    const auto more = [&](int count) {
        for (int i = 0; i < count; ++i, ++files) {
            const QString name =
                QDir(folder).filePath(QStringLiteral("%1.0").arg(0x10000000u + files * 7919u, 8, 16));
            ASSERT_EQ(::link(filler.toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0);
        }
    };
    ASSERT_NO_FATAL_FAILURE(more(8000));
    while (Position(folder, QFileInfo(own).fileName()) <= 4096 && files < 64000)
        ASSERT_NO_FATAL_FAILURE(more(4000));
    const long position = Position(folder, QFileInfo(own).fileName());
    ASSERT_GT(position, 4096) << files << " files";
    ASSERT_GT(qint64(files) * QFileInfo(filler).size(), qint64(64) * 1024 * 1024);

    EXPECT_EQ(peers.Curl(url, {"--cacert", other, "--capath", folder}), 200);
    auto kept = fw::MakeHttpClient(Trusting(other, folder));
    const fw::HttpReply first = Get(*kept, url);
    EXPECT_EQ(first.status, 200) << first.error.toStdString() << " (at " << position << " of " << files
                                 << ")";
    auto fresh = fw::MakeHttpClient(Trusting(other, folder));
    EXPECT_EQ(Get(*fresh, url).status, 200);

    ASSERT_TRUE(QFile::remove(own));
    EXPECT_EQ(peers.Curl(url, {"--cacert", other, "--capath", folder}), 0);
    const fw::HttpReply gone = Get(*kept, url);
    EXPECT_EQ(gone.status, 0);
    EXPECT_TRUE(gone.error.startsWith("the server's certificate is not trusted ("))
        << gone.error.toStdString();
}

// A bundle whose read hangs for good (a named pipe nobody writes): each request fails by its own
// time-out, however many come, and leaves no thread behind for each; once the file is mended,
// the next request reads it anew and is answered, as curl then is.
TEST_F(HttpTrust, ABundleWhoseReadHangsHoldsNoLaterRequest) {
    ScopedEnv none("https_proxy", {}), all("all_proxy", {});
    const QString bundle = peers.Path("bundle.pem"), held = peers.Path("held-open");
    ASSERT_EQ(::mkfifo(bundle.toLocal8Bit().constData(), 0600), 0);
    // A second name of the pipe, through which the look that waits in it is let go at the end.
    ASSERT_EQ(::link(bundle.toLocal8Bit().constData(), held.toLocal8Bit().constData()), 0);
    const auto release = qScopeGuard([&] {
        const int fd = ::open(held.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const QString waited =
        "the certificates to check the server with could not be read within 2 s (" + bundle + ")";
    EXPECT_EQ(peers.Curl(url, {"--cacert", bundle}, 3000), -1); // curl waits in it too

    auto client = fw::MakeHttpClient(Trusting(bundle, {}, 1500));
    qsizetype threads = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const fw::HttpReply r = Get(*client, url); // answered at all: by its own time-out
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.error, waited);
        if (round == 1)
            threads = Threads();
    }
    EXPECT_LE(Threads(), threads + 2); // the looks that come after wait for the one in the pipe

    // Mended: a bundle that trusts the server takes the pipe's place.
    const QString mended = peers.Path("mended.pem");
    ASSERT_TRUE(Write(mended, Bytes(other) + Bytes(server)));
    ASSERT_EQ(::rename(mended.toLocal8Bit().constData(), bundle.toLocal8Bit().constData()), 0);
    EXPECT_EQ(peers.Curl(url, {"--cacert", bundle}), 200);
    // Nothing waits for the pipe: the next request is answered (one more may fail by a loaded
    // machine's slow handshake, never by the pipe).
    const int failed = FailedBeforeAnswered(*client, url);
    EXPECT_GE(failed, 0);
    EXPECT_LE(failed, 1);
    auto fresh = fw::MakeHttpClient(Trusting(bundle, {}, 1500));
    EXPECT_EQ(Get(*fresh, url).status, 200);
}

// A bundle behind a mount that hangs (a link into a FUSE mount that never answers, so that its
// stat waits too), mended in place without a change of the mounts: the link replaced by a file,
// or a folder's hashed link put right. While it hangs each request fails by its own time-out and
// the looks that hang stay few however many requests come; the first request after the mending
// reads the file and is answered, as curl then is, however long it hung.
TEST_F(HttpTrust, ACertificateBehindAHangingMountMendedInPlaceIsReadAtTheNextRequest) {
    ScopedEnv none("https_proxy", {}), all("all_proxy", {});
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder's hashed file" : "the bundle");
        testsupport::HangingMount mount;
        if (!mount.Missing().isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(mount.Missing().toStdString());
        const QString hashes = peers.Path(folder ? "hashed" : "unused");
        Empty(hashes);
        const QString hashed = hashes + "/" + peers.HashedName(server, 0);
        const QString bundle = peers.Path("bundle.pem");
        QFile::remove(bundle);
        // The bundle trusts some other server; the folder's file for the server's name hangs.
        ASSERT_TRUE(QFile::link(mount.Path("bundle.pem"), folder ? hashed : bundle));
        if (folder) {
            ASSERT_TRUE(Write(bundle, Bytes(other)));
        }
        auto client = fw::MakeHttpClient(Trusting(bundle, folder ? hashes : QString(), 1000));
        const QString waited = "could not be read within 1 s (";
        qsizetype threads = 0;
        for (int round = 0; round < 24; ++round) {
            SCOPED_TRACE(round);
            const fw::HttpReply r = Get(*client, url);
            EXPECT_TRUE(r.timedOut);
            EXPECT_TRUE(r.error.contains(waited)) << r.error.toStdString();
            if (round == 1)
                threads = Threads();
        }
        EXPECT_LE(Threads(), threads + 2) << "a thread for each request that came while it hung";

        // Mended in place: a file that trusts the server takes the link's place.
        const QString mended = peers.Path("mended.pem");
        ASSERT_TRUE(Write(mended, Bytes(server)));
        const QString place = folder ? hashed : bundle;
        ASSERT_EQ(::rename(mended.toLocal8Bit().constData(), place.toLocal8Bit().constData()), 0);
        EXPECT_EQ(peers.Curl(url, folder ? QStringList{"--cacert", bundle, "--capath", hashes}
                                         : QStringList{"--cacert", bundle}),
                  200);
        // Read again at the next request, not after a back-off that grows with the hang: at
        // most one more fails (by a loaded machine's slow handshake).
        const int failed = FailedBeforeAnswered(*client, url);
        EXPECT_GE(failed, 0) << "never answered after the mending";
        EXPECT_LE(failed, 1);
        mount.Stop();
    }
}

// Through a proxy reached over TLS (socat's TLS in front of tinyproxy) the proxy's certificate is
// checked with the same certificates as the server's: one the client does not trust is told as
// the proxy's, and a server behind a trusted proxy as the server's, as curl refuses them; so is a
// proxy named as https that speaks no TLS.
TEST_F(HttpTrust, AnUntrustedProxyIsToldAsTheProxy) {
    const QString proxyCert = peers.Certificate("proxy");
    const int tinyproxy = peers.Proxy();
    ASSERT_GT(tinyproxy, 0);
    const int front = peers.TlsFront(proxyCert, tinyproxy);
    ASSERT_GT(front, 0);
    const QString proxy = QStringLiteral("https://127.0.0.1:%1").arg(front);
    const QString both = peers.Path("both.pem");
    ASSERT_TRUE(Write(both, Bytes(proxyCert) + Bytes(server)));
    const struct {
        const char *name;
        QString trusts;
        const char *error; // how it begins; empty: answered
    } cases[] = {
        {"both trusted", both, ""},
        {"the proxy not trusted", server, "the proxy's certificate is not trusted ("},
        {"the server not trusted", proxyCert, "the server's certificate is not trusted ("},
    };
    ScopedEnv via("https_proxy", proxy.toLatin1()), none("no_proxy", {});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool answered = *c.error == 0;
        EXPECT_EQ(peers.Curl(url, {"--proxy", proxy, "--proxy-cacert", c.trusts, "--cacert", c.trusts}),
                  answered ? 200 : 0);
        auto client = fw::MakeHttpClient(Trusting(c.trusts));
        const fw::HttpReply r = Get(*client, url);
        EXPECT_EQ(r.status, answered ? 200 : 0) << r.error.toStdString();
        if (!answered) {
            EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
        }
    }
    // A proxy named as https that speaks no TLS (it answers the handshake with a plain refusal)
    // is told as the proxy too.
    QTcpServer plainProxy;
    ASSERT_TRUE(plainProxy.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&plainProxy, &QTcpServer::newConnection, [&plainProxy] {
        while (QTcpSocket *s = plainProxy.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
            });
    });
    const QString plain = QStringLiteral("https://127.0.0.1:%1").arg(plainProxy.serverPort());
    ScopedEnv wrong("https_proxy", plain.toLatin1());
    QProcess curl; // curl asked while this loop answers for the stand-in
    curl.start(QStandardPaths::findExecutable("curl"),
               {"--silent", "--output", "/dev/null", "--write-out", "%{http_code}", "--proxy", plain,
                "--cacert", both, url});
    ASSERT_TRUE(PumpUntil([&] { return curl.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(curl.readAllStandardOutput().trimmed(), "000");
    EXPECT_NE(curl.exitCode(), 0);
    auto client = fw::MakeHttpClient(Trusting(both));
    const fw::HttpReply r = Get(*client, url);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.error.startsWith("the proxy does not speak https (")) << r.error.toStdString();
}

} // namespace httptrust
