// The end of an HTTP client never waits for a request under way, whatever it is doing: a name
// look-up that hangs (name servers that never answer), a connection the server never takes, a
// TLS handshake the server never answers, an answer that never comes. The client goes at once
// and no callback comes after it.
#include "framework/core/HttpClient.h"
#include "tests/common/HangingResolver.h"
#include "tests/common/TestSupport.h"
#include "tests/landlist/HttpStandIn.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <QDir>
#include <QTemporaryDir>

#include <optional>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::PumpUntil;
namespace resolver = testsupport::HangingResolver;

namespace {

// How long each request here would wait by itself: the client's end is judged to have waited for
// it only when it took a good part of that (which no load comes near).
constexpr int kHangMs = 60000;

// A listener on 127.0.0.1 whose queue is full: the kernel drops further connection requests,
// so a client's connect waits.
class FullQueue {
public:
    FullQueue() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(fd_, 0) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
        filler_.connectToHost(QHostAddress::LocalHost, port_);
        filler_.waitForConnected(2000);
    }
    ~FullQueue() { ::close(fd_); }
    quint16 Port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    QTcpSocket filler_;
};

// A file of certificates that cannot be read until Release: a named pipe, whose reader waits
// for a writer. Once released (at the latest after 60 seconds, and when it goes), every
// reader finds it empty; LetGoByItself says whether those 60 seconds had to pass.
class SlowCertificates {
public:
    SlowCertificates() {
        path_ = dir_.filePath("certificates.pem");
        EXPECT_EQ(::mkfifo(path_.toLocal8Bit().constData(), 0600), 0);
        releaser_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!wake_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; }))
                byItself_ = true;
            while (!gone_) {
                lock.unlock();
                // Meets a reader waiting in its open, which then reads to the end at once.
                const int fd = ::open(path_.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                lock.lock();
                wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return gone_; });
            }
        });
    }
    ~SlowCertificates() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            released_ = gone_ = true;
            wake_.notify_all();
        }
        releaser_.join();
    }
    QString Path() const { return path_; }
    bool LetGoByItself() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return byItself_;
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }

private:
    QTemporaryDir dir_;
    QString path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false, gone_ = false, byItself_ = false;
    std::thread releaser_;
};

// A server on 127.0.0.1 that takes a TLS client's connection and says nothing, and the client's
// certificates, which cannot be read until released.
struct SlowTls {
    bool Listen() { return mute.listen(QHostAddress::LocalHost, 0); }
    fw::HttpSettings Settings(int timeoutMs) const {
        fw::HttpSettings settings;
        settings.timeoutMs = timeoutMs;
        settings.caFile = certificates.Path();
        return settings;
    }
    fw::HttpRequest Request() const {
        fw::HttpRequest request;
        request.url = QStringLiteral("https://127.0.0.1:%1/x").arg(mute.serverPort());
        return request;
    }

    QTcpServer mute;
    SlowCertificates certificates;
};

TEST(HttpClientEnd, NeverWaitsForARequestUnderWay) {
    resolver::Scope hang(kHangMs);
    landlisttest::HttpStandIn silent;
    silent.silent = true;
    FullQueue full;
    QTcpServer mute; // takes connections and says nothing: a TLS handshake waits
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    const struct {
        const char *name;
        QString url;
        std::function<bool()> underWay;
    } cases[] = {
        {"name look-up", QStringLiteral("http://list%1").arg(resolver::kSuffix) + "/dx/dxcalls.txt",
         [] { return resolver::Waiting() > 0; }},
        {"connect", QStringLiteral("http://127.0.0.1:%1/x").arg(full.Port()),
         [] {
             PumpUntil([] { return false; }, 300);
             return true;
         }},
        {"TLS handshake", QStringLiteral("https://127.0.0.1:%1/x").arg(mute.serverPort()),
         [&] { return PumpUntil([&] { return mute.hasPendingConnections(); }, 5000); }},
        {"waiting for the answer", "http://" + silent.Host() + "/x",
         [&] { return PumpUntil([&] { return !silent.requests.empty(); }, 5000); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        auto http = fw::MakeHttpClient(kHangMs);
        fw::HttpRequest request;
        request.url = c.url;
        http->Send(
            request, [&] { called = true; }, [&](const fw::HttpReply &) { called = true; });
        ASSERT_TRUE(PumpUntil([&] { return c.underWay(); }, 5000));
        QElapsedTimer took;
        took.start();
        http.reset();
        EXPECT_LT(took.elapsed(), kHangMs / 3) << "waited for the request";
        PumpUntil([] { return false; }, 100);
        EXPECT_FALSE(called);
    }
}

// The client's end never waits for the certificates of a TLS handshake to load either (that
// takes a while from the system's store; here it waits for the file until it is released).
TEST(HttpClientEnd, NeverWaitsForTheCertificatesToLoad) {
    SlowTls tls;
    ASSERT_TRUE(tls.Listen());
    bool called = false;
    auto http = fw::MakeHttpClient(tls.Settings(60000));
    const fw::HttpRequest request = tls.Request();
    http->Send(
        request, [&] { called = true; }, [&](const fw::HttpReply &) { called = true; });
    ASSERT_TRUE(PumpUntil([&] { return tls.mute.hasPendingConnections(); }, 5000));
    PumpUntil([] { return false; }, 300); // the load has begun and waits
    http.reset();
    EXPECT_FALSE(tls.certificates.LetGoByItself()) << "the end waited for the load";
    tls.certificates.Release();
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(called);
}

// A request's time-out holds while its certificates cannot be read: it is answered at its
// time-out, and once the file reads (empty here) the next request says what is wrong with it.
TEST(HttpClientEnd, TheTimeOutHoldsWhileTheCertificatesLoad) {
    SlowTls tls;
    ASSERT_TRUE(tls.Listen());
    auto http = fw::MakeHttpClient(tls.Settings(1500));
    const fw::HttpRequest request = tls.Request();
    const auto fetch = [&] {
        std::optional<fw::HttpReply> reply;
        http->Send(request, {}, [&](const fw::HttpReply &r) { reply = r; });
        EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, 40000)); // the file waits 60 s
        return reply.value_or(fw::HttpReply{});
    };
    const fw::HttpReply waited = fetch();
    EXPECT_FALSE(tls.certificates.LetGoByItself())
        << "answered once the file was let go, not at its time-out";
    EXPECT_TRUE(waited.timedOut);
    EXPECT_EQ(waited.error, "the certificates to check the server with could not be read within 2 s (" +
                                tls.certificates.Path() + ")");
    tls.certificates.Release();
    const fw::HttpReply empty = fetch();
    EXPECT_FALSE(empty.timedOut);
    EXPECT_EQ(empty.error, "the certificates to check the server with cannot be read (" +
                               tls.certificates.Path() + ": it holds no certificate)");
}

// Clients made and ended while the certificates cannot be read (a window opened and closed
// again and again) leave nothing behind but the one reader of the file.
TEST(HttpClientEnd, ClientsEndedWhileTheCertificatesLoadLeaveNothingBehind) {
    const auto count = [](const char *folder) {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .size();
    };
    SlowTls tls;
    ASSERT_TRUE(tls.Listen());
    const fw::HttpSettings settings = tls.Settings(60000);
    fw::MakeHttpClient(settings).reset(); // the library is set up
    PumpUntil([] { return false; }, 100);
    const qsizetype threads = count("/proc/self/task"), files = count("/proc/self/fd");
    for (int round = 0; round < 20; ++round) {
        auto http = fw::MakeHttpClient(settings);
        const fw::HttpRequest request = tls.Request();
        http->Send(request, {}, [](const fw::HttpReply &) {});
        ASSERT_TRUE(PumpUntil([&] { return tls.mute.hasPendingConnections(); }, 5000));
        PumpUntil([] { return false; }, 50); // the handshake waits for the certificates
        http.reset();
        delete tls.mute.nextPendingConnection();
    }
    PumpUntil([] { return false; }, 300);
    EXPECT_LE(count("/proc/self/task"), threads + 2); // the reader, and a worker ending
    EXPECT_LE(count("/proc/self/fd"), files + 4);
}

} // namespace
