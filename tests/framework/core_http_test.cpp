// The HTTP client against a server that sends the reply as given, byte for byte: the framings
// of the body, interim replies, the bounds of the head and the body, lying lengths; every
// reply also sent one byte at a time.
#include "framework/core/HttpClient.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/TlsPeers.h"
#include "tests/landlist/HttpStandIn.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>

using fw::HttpReply;
using fw::HttpRequest;
using testsupport::PumpUntil;

namespace {

// Sends `bytes` as the whole answer to one GET and returns what the client made of it.
HttpReply Fetch(const QByteArray &bytes, qint64 maxBytes = 0, int byteMs = 0, bool keepOpen = false,
                int timeoutMs = 5000) {
    landlisttest::HttpStandIn server;
    server.raw = bytes;
    server.rawByteMs = byteMs;
    server.keepOpen = keepOpen;
    auto http = fw::MakeHttpClient(timeoutMs);
    HttpRequest request;
    request.url = "http://" + server.Host() + "/x";
    request.maxBytes = maxBytes;
    std::optional<HttpReply> reply;
    http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
    EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, timeoutMs + 10000));
    return reply.value_or(HttpReply{});
}

// What the client made of `request` with `settings`.
HttpReply Ask(const HttpRequest &request, const fw::HttpSettings &settings) {
    auto http = fw::MakeHttpClient(settings);
    std::optional<HttpReply> reply;
    http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
    EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, settings.timeoutMs + 10000));
    return reply.value_or(HttpReply{});
}

// The head of a move to `to`, with a body of its own.
QByteArray Move(int status, const QString &to) {
    return "HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + to.toLatin1() +
           "\r\nContent-Length: 5\r\n\r\nmoved";
}

TEST(HttpClient, RepliesAreReadByTheirFraming) {
    const struct {
        const char *name;
        QByteArray bytes;
        bool keepOpen;
        int status; // 0: the reply fails
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, 200, "hello"},
        {"length, bare LF", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", false, 404, "no"},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, 200, ""},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nhello", false, 200, "hello"},
        {"to the close, still open", "HTTP/1.1 200 OK\r\n\r\nhello", true, 0, ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nX-T: "
         "1\r\n\r\n",
         false, 200, "hello!"},
        {"interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
         false, 201, "ok"},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok", false,
         200, "ok"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", false, 0, ""},
        {"no end of the head", "HTTP/1.1 200 OK\r\nX: 1\r\n", false, 0, ""},
        {"garbage", "\x16\x03\x01 hello\r\n\r\n", false, 0, ""},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", false, 0, ""},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5000000\r\n\r\nok", false, 0,
         ""},
    };
    for (const auto &c : cases)
        for (const int byteMs : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (byteMs ? ", byte-wise" : ""));
            const HttpReply r = Fetch(c.bytes, 0, byteMs, c.keepOpen, 1500);
            EXPECT_EQ(r.status, c.status) << r.error.toStdString();
            EXPECT_EQ(r.content, c.body);
            EXPECT_EQ(r.error.isEmpty(), c.status != 0) << r.error.toStdString();
        }
}

TEST(HttpClient, FailuresSayWhatWentWrong) {
    EXPECT_EQ(Fetch("HTTP/1.1 200 OK\r\n\r\nhello", 0, 0, true, 1000).error,
              "the server did not send it all within 1 s");
    EXPECT_EQ(Fetch("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok").error,
              "the reply gives two different lengths");
    const HttpReply large = Fetch("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", 10);
    EXPECT_TRUE(large.tooLarge);
    EXPECT_EQ(large.error, "the reply is larger than 10 bytes");
}

TEST(HttpClient, HeadersKeepTheirNamesAndValues) {
    const HttpReply r =
        Fetch("HTTP/1.1 200 OK\r\nContent-Type:  text/plain \r\nx-a: b: c\r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.headers.size(), 3u);
    EXPECT_EQ(r.headers[0], (std::pair<QByteArray, QByteArray>{"Content-Type", "text/plain"}));
    EXPECT_EQ(r.headers[1], (std::pair<QByteArray, QByteArray>{"x-a", "b: c"}));
    EXPECT_EQ(r.Header("content-type"), "text/plain");
}

// The head and the body are bounded: a reply beyond a bound fails as soon as it passes it.
TEST(HttpClient, TheHeadAndTheBodyAreBounded) {
    // Many short header lines count alike, and so do interim replies.
    QByteArray many = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 20000; ++i)
        many += "X-Line: 1\r\n";
    EXPECT_EQ(Fetch(many + "\r\n").error, "the reply's header is too long");
    EXPECT_EQ(Fetch(QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(5000)).error,
              "the reply's header is too long");
    // A head just within the bound is read.
    const QByteArray filler = "X-Fill: " + QByteArray(fw::kMaxHeaderBytes - 100, 'f') + "\r\n";
    EXPECT_EQ(Fetch("HTTP/1.1 200 OK\r\n" + filler + "Content-Length: 2\r\n\r\nok").content, "ok");

    const struct {
        const char *name;
        QByteArray bytes;
    } large[] = {
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\n0123456789ABC"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n5\r\n89ABC\r\n"},
        {"huge chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n"
                       "7fffffffffffffff\r\n0123456789ABCDEF"},
    };
    for (const auto &c : large) {
        SCOPED_TRACE(c.name);
        const HttpReply r = Fetch(c.bytes, 10);
        EXPECT_FALSE(r.Answered());
        EXPECT_TRUE(r.tooLarge) << r.error.toStdString();
        EXPECT_TRUE(r.content.isEmpty());
    }
}

// A server that thinks longer than the too-slow rule's period before it answers is waited for
// up to the time-out, also when a move leads to it: the rule judges only a reply under way, and
// the silence after a move's head is no reply under way.
TEST(HttpClient, TheTimeOutBoundsAServerThatHasNotBegunToAnswerAfterAMove) {
    landlisttest::HttpStandIn late;
    late.thinkMs = 3500;
    late.body = "late";
    const QString to = "http://" + late.Host() + "/list";
    fw::HttpSettings settings;
    settings.timeoutMs = 20000;
    settings.stallSeconds = 1;
    auto http = fw::MakeHttpClient(settings);
    // Side by side: directly, behind each move, and a reply that begins and then stops.
    const int statuses[] = {0, 301, 302, 303, 307, 308};
    std::vector<std::unique_ptr<landlisttest::HttpStandIn>> movers;
    std::vector<std::optional<HttpReply>> replies(std::size(statuses) + 1);
    for (size_t i = 0; i < std::size(statuses); ++i) {
        movers.push_back(std::make_unique<landlisttest::HttpStandIn>());
        movers.back()->raw = Move(statuses[i], to);
        HttpRequest request;
        request.url = statuses[i] ? "http://" + movers.back()->Host() + "/x" : to;
        http->Send(request, {}, [&replies, i](const HttpReply &r) { replies[i] = r; });
    }
    landlisttest::HttpStandIn drip;
    drip.trickleMs = 2000;
    drip.announced = 100;
    HttpRequest request;
    request.url = "http://" + drip.Host() + "/x";
    http->Send(request, {}, [&replies](const HttpReply &r) { replies.back() = r; });
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(replies.begin(), replies.end(), [](const auto &r) { return r.has_value(); });
        },
        30000));
    for (size_t i = 0; i < std::size(statuses); ++i) {
        SCOPED_TRACE(statuses[i]);
        EXPECT_EQ(replies[i]->status, 200) << replies[i]->error.toStdString();
        EXPECT_EQ(replies[i]->content, "late");
    }
    EXPECT_EQ(replies.back()->error, "the server sends too slowly");
}

// A POST that the server moves elsewhere goes there with its body, whichever move it answers
// with: an answer that comes is always the answer to the request that carried the body.
TEST(HttpClient, APostMovedElsewhereTakesItsBodyThere) {
    const QByteArray body = "DL0XYZ,227,2010-01-01,2010-12-31,DL1ABC,2024-01-01\r\n";
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        landlisttest::HttpStandIn target;
        target.body = "1 entries added. ";
        landlisttest::HttpStandIn mover;
        mover.raw = Move(status, "http://" + target.Host() + "/dx/AddDxCall.php");
        HttpRequest request;
        request.url = "http://" + mover.Host() + "/dx/AddDxCall.php";
        request.post = true;
        request.http10 = true;
        request.contentType = "text/plain";
        request.body = body;
        fw::HttpSettings settings;
        settings.timeoutMs = 5000;
        const HttpReply r = Ask(request, settings);
        ASSERT_EQ(target.requests.size(), 1u) << r.error.toStdString();
        EXPECT_EQ(target.requests[0].method, "POST");
        EXPECT_EQ(target.requests[0].path, "/dx/AddDxCall.php");
        EXPECT_EQ(target.requests[0].body, body);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.content, "1 entries added. ");
    }
}

// A proxy that takes the connection and never answers is named, not the server behind it: at
// https it has not opened the tunnel; at http the request waits for either of them.
TEST(HttpClient, AProxyThatNeverAnswersIsNamed) {
    const struct {
        const char *url;
        const char *method;
        const char *error;
    } cases[] = {
        {"https://localhost:1/x", "CONNECT", "no answer from the proxy"},
        {"http://localhost:1/x", "GET", "no answer through the proxy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        landlisttest::HttpStandIn proxy;
        proxy.silent = true;
        const QByteArray via = "http://" + proxy.Host().toLatin1();
        testsupport::ScopedEnv https("https_proxy", via), http("http_proxy", via), none("no_proxy", {});
        fw::HttpSettings settings;
        settings.timeoutMs = 1500;
        HttpRequest request;
        request.url = c.url;
        const HttpReply r = Ask(request, settings);
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.error, c.error);
        ASSERT_EQ(proxy.requests.size(), 1u);
        EXPECT_EQ(proxy.requests[0].method, c.method);
    }
}

// A move's own body and a proxy's answer to the request for a tunnel are replies under way like
// any other: one that drips is given up by the too-slow rule (of two seconds here) long before
// the time-out, and one that is still coming at the time-out is told as what it is.
TEST(HttpClient, AMovesBodyAndAProxysAnswerAreJudgedAsReplies) {
    const QByteArray moveHead = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/list\r\n"
                                "Content-Length: 10000\r\n\r\n";
    const QByteArray tunnelHead = "HTTP/1.1 200 Connection established\r\n";
    const QByteArray tunnelLines = QByteArray("X-Pad: 12345678\r\n").repeated(600) + "\r\n";
    const struct {
        const char *name;
        bool viaProxy;
        QByteArray head; // sent at once
        QByteArray rest; // then dripped
        int chunk, everyMs;
        int timeoutMs;
        const char *error;
    } cases[] = {
        {"a move's body at 10 B/s", false, moveHead, QByteArray(10000, 'x'), 1, 100, 8000,
         "the server sends too slowly"},
        {"a proxy's answer at 10 B/s", true, tunnelHead, tunnelLines, 1, 100, 8000,
         "the proxy sends too slowly"},
        {"a move's body longer than the time-out", false, moveHead, QByteArray(10000, 'x'), 10, 20, 3000,
         "the server did not send it all within 3 s"},
        {"a proxy's answer longer than the time-out", true, tunnelHead, tunnelLines, 10, 20, 3000,
         "the proxy did not send all of its answer within 3 s"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        landlisttest::HttpStandIn server;
        server.raw = c.head + c.rest;
        server.rawAtOnce = c.head.size();
        server.rawChunk = c.chunk;
        server.rawByteMs = c.everyMs;
        server.keepOpen = true;
        const QByteArray via = c.viaProxy ? "http://" + server.Host().toLatin1() : QByteArray();
        testsupport::ScopedEnv https("https_proxy", via), http("http_proxy", {}), none("no_proxy", {});
        fw::HttpSettings settings;
        settings.timeoutMs = c.timeoutMs;
        settings.stallSeconds = 2;
        HttpRequest request;
        request.url = c.viaProxy ? QStringLiteral("https://localhost:1/x") : "http://" + server.Host() + "/x";
        // Which of the two ended it is in its words: "too slowly" the rule, "within" the time-out.
        const HttpReply r = Ask(request, settings);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.timedOut);
    }
}

// An answer that drips is judged from its first byte, also when its first line is still to
// come: a server's status line, a proxy's answer to the request for a tunnel. A proxy that
// refuses the tunnel or wants a password has said all there is to say with its head: its body is
// not waited for.
TEST(HttpClient, ADrippingAnswerIsJudgedFromItsFirstByte) {
    const QByteArray refusal = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                               "realm=\"x\"\r\nContent-Length: 1000\r\n\r\n";
    const struct {
        const char *name;
        const char *url; // through the stand-in as a proxy, unless empty
        QByteArray raw;
        qsizetype atOnce; // then one byte every 500 ms
        int stallSeconds;
        int status;        // of the reply, when there is one
        const char *error; // ... else how the failure begins
    } cases[] = {
        {"a server's status line", "", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0, 2, 0,
         "the server sends too slowly"},
        {"a proxy's status line for a tunnel", "https://localhost:1/x",
         "HTTP/1.1 200 Connection established\r\n\r\n", 0, 2, 0, "the proxy sends too slowly"},
        {"a proxy's refusal of a tunnel", "https://localhost:1/x", refusal + QByteArray(1000, 'x'),
         refusal.size(), 20, 0, "the proxy wants a password ("},
        {"a proxy's refusal of a plain request", "http://localhost:1/x", refusal + QByteArray(1000, 'x'),
         refusal.size(), 20, 407, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        landlisttest::HttpStandIn server;
        server.raw = c.raw;
        server.rawAtOnce = c.atOnce;
        server.rawByteMs = 500;
        server.keepOpen = true;
        const bool viaProxy = *c.url != 0;
        const QByteArray via = viaProxy ? "http://" + server.Host().toLatin1() : QByteArray();
        testsupport::ScopedEnv https("https_proxy", via), http("http_proxy", via), none("no_proxy", {});
        fw::HttpSettings settings;
        settings.timeoutMs = 60000;
        settings.stallSeconds = c.stallSeconds;
        HttpRequest request;
        request.url = viaProxy ? QString::fromLatin1(c.url) : "http://" + server.Host() + "/x";
        // Ended by the rule ("too slowly") or by the head alone, never by the time-out.
        const HttpReply r = Ask(request, settings);
        EXPECT_EQ(r.status, c.status) << r.error.toStdString();
        if (c.status) {
            EXPECT_FALSE(r.timedOut);
            EXPECT_TRUE(r.content.isEmpty());
            EXPECT_EQ(fw::HttpStatusWords(r.status), "the proxy wants a password");
        } else {
            EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
            EXPECT_EQ(r.timedOut, r.error.contains("slowly"));
        }
    }
}

// A proxy reached over TLS (https_proxy=https://...; socat's TLS in front of the stand-in) is
// judged as a plain one: the too-slow rule from the first byte of its answer after its
// handshake, a refusal told at its head, silence named as the proxy's; each case through a
// plain proxy alike.
TEST(HttpClient, AProxyReachedOverTlsIsJudgedAsAPlainOne) {
    frameworktest::TlsPeers peers;
    TARVIK_START_PEER_OR_SKIP(peers);
    const QString certificate = peers.Certificate("proxy");
    const QByteArray refusal = "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                               "realm=\"x\"\r\nContent-Length: 1000\r\n\r\n";
    const struct {
        const char *name;
        QByteArray raw;   // empty: silent
        qsizetype atOnce; // then one byte every 300 ms
        int stallSeconds, timeoutMs;
        const char *error; // how it begins
    } cases[] = {
        {"a dripped status line", "HTTP/1.1 200 Connection established\r\n\r\n", 0, 2, 60000,
         "the proxy sends too slowly"},
        {"a dripped head of a 407", refusal, 0, 2, 60000, "the proxy sends too slowly"},
        {"a 407 whose body drips", refusal + QByteArray(1000, 'x'), refusal.size(), 20, 60000,
         "the proxy wants a password ("},
        {"no answer", {}, 0, 20, 1500, "no answer from the proxy"},
    };
    for (const auto &c : cases)
        for (const bool overTls : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (overTls ? ", over TLS" : ", plain"));
            landlisttest::HttpStandIn proxy;
            proxy.silent = c.raw.isEmpty();
            proxy.raw = c.raw;
            proxy.rawAtOnce = c.atOnce;
            proxy.rawByteMs = 300;
            proxy.keepOpen = true;
            const int front = overTls ? peers.TlsFront(certificate, proxy.Port()) : 0;
            const QByteArray via = overTls ? "https://127.0.0.1:" + QByteArray::number(front)
                                           : "http://" + proxy.Host().toLatin1();
            testsupport::ScopedEnv https("https_proxy", via), http("http_proxy", {}), none("no_proxy", {});
            fw::HttpSettings settings;
            settings.timeoutMs = c.timeoutMs;
            settings.stallSeconds = c.stallSeconds;
            settings.caFile = certificate;
            HttpRequest request;
            request.url = "https://localhost:1/x";
            const HttpReply r = Ask(request, settings); // its words say which rule ended it
            EXPECT_TRUE(r.error.startsWith(c.error)) << r.error.toStdString();
            EXPECT_EQ(r.timedOut, !r.error.contains("password"));
            ASSERT_EQ(proxy.requests.size(), 1u);
            EXPECT_EQ(proxy.requests[0].method, "CONNECT");
        }
}

TEST(HttpClient, OnlyWebAddressesAreFetched) {
    auto http = fw::MakeHttpClient(1000);
    for (const char *url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://", "no address"}) {
        SCOPED_TRACE(url);
        HttpRequest request;
        request.url = url;
        std::optional<HttpReply> reply;
        http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
        EXPECT_FALSE(reply.has_value()); // never from inside Send
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 5000));
        EXPECT_EQ(reply->error, "the address is no web address");
    }
}

// The client's end cancels what runs: no callback comes after it, and the server sees the link
// dropped.
TEST(HttpClient, TheClientsEndCancelsItsRequests) {
    landlisttest::HttpStandIn server;
    server.silent = true;
    bool called = false;
    {
        auto http = fw::MakeHttpClient(60000);
        HttpRequest request;
        request.url = "http://" + server.Host() + "/x";
        http->Send(
            request, [&] { called = true; }, [&](const HttpReply &) { called = true; });
        ASSERT_TRUE(PumpUntil([&] { return !server.requests.empty(); }, 5000));
    }
    PumpUntil([] { return false; }, 300);
    EXPECT_FALSE(called);
}

// A relay on 127.0.0.1 in front of `upstream`: what the client sends goes on at once, what the
// upstream sends back comes `chunk` bytes every `everyMs`, as from a server whose link crawls.
class DripRelay {
public:
    DripRelay(int upstream, int chunk, int everyMs) : upstream_(upstream), chunk_(chunk) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *client = server_.nextPendingConnection()) {
                auto *up = new QTcpSocket(client);
                QObject::connect(client, &QTcpSocket::readyRead,
                                 [client, up] { up->write(client->readAll()); });
                QObject::connect(up, &QTcpSocket::readyRead, [this, up] { held_ += up->readAll(); });
                QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                client_ = client;
                up->connectToHost(QHostAddress::LocalHost, quint16(upstream_));
            }
        });
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (client_ && !held_.isEmpty()) {
                client_->write(held_.left(chunk_));
                held_.remove(0, chunk_);
            }
        });
        timer_.start(everyMs);
    }
    int Port() const { return server_.serverPort(); }

private:
    int upstream_, chunk_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray held_;
    QTimer timer_;
};

// A TLS server (openssl s_server) whose handshake comes a byte every 500 ms: the too-slow rule
// (two seconds here) covers the handshake, from its first byte, and says so; it was waited on
// for the whole time-out and told as no answer. A proxy reached over TLS whose handshake crawls
// alike. A handshake that comes at a pace the rule allows is answered.
TEST(HttpClient, ATlsHandshakeIsJudgedByTheTooSlowRule) {
    frameworktest::TlsPeers peers;
    TARVIK_START_PEER_OR_SKIP(peers);
    const QString certificate = peers.Certificate("server");
    const int tls = peers.Server(certificate);
    ASSERT_GT(tls, 0);
    landlisttest::HttpStandIn proxy;
    const int front = peers.TlsFront(certificate, proxy.Port());
    ASSERT_GT(front, 0);
    const struct {
        const char *name;
        bool viaProxy; // the relay is in front of the proxy (reached over TLS), else of the server
        int chunk;
        int status;
        const char *error;
    } cases[] = {
        {"a server's handshake a byte at a time", false, 1, 0,
         "the server sends its TLS handshake too slowly"},
        {"a proxy's handshake a byte at a time", true, 1, 0, "the proxy sends its TLS handshake too slowly"},
        {"a server's handshake at 512 bytes a second", false, 256, 200, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DripRelay relay(c.viaProxy ? front : tls, c.chunk, 500);
        const QByteArray via =
            c.viaProxy ? "https://127.0.0.1:" + QByteArray::number(relay.Port()) : QByteArray();
        testsupport::ScopedEnv https("https_proxy", via), http("http_proxy", {}), none("no_proxy", {});
        fw::HttpSettings settings;
        settings.timeoutMs = 60000;
        settings.stallSeconds = 2;
        settings.caFile = certificate;
        HttpRequest request;
        request.url = "https://127.0.0.1:" + QString::number(c.viaProxy ? tls : relay.Port()) + "/";
        const HttpReply r = Ask(request, settings); // the rule's words, not the time-out's
        EXPECT_EQ(r.status, c.status) << r.error.toStdString();
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.timedOut, c.status == 0);
    }
}

} // namespace
