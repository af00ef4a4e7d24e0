// What the HTTP client says when a request fails: a sentence an operator understands first, and
// libcurl's own text after it; a failure to reach the proxy is named as the proxy's. One
// Content-Length field with two different values is refused like two fields.
#include "framework/core/HttpClient.h"
#include "tests/common/HangingResolver.h"
#include "tests/common/TestSupport.h"
#include "tests/landlist/HttpStandIn.h"

#include <QTcpServer>

#include <optional>

using fw::HttpReply;
using fw::HttpRequest;
using testsupport::PumpUntil;
using testsupport::ScopedEnv;

namespace {

// Each call makes its own client, so it starts with whatever proxy variables the calling case has
// set. The client gives up after 5 s while the event loop is pumped for up to 15 s, so a time-out
// still arrives as a reply. If none comes, the expectation fails and a default reply is returned,
// letting the caller's checks go on.
HttpReply Get(const QString &url) {
    auto http = fw::MakeHttpClient(5000);
    HttpRequest request;
    request.url = url;
    std::optional<HttpReply> reply;
    http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
    EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, 15000));
    return reply.value_or(HttpReply{});
}

HttpReply Answered(const QByteArray &bytes) {
    landlisttest::HttpStandIn server;
    server.raw = bytes;
    return Get("http://" + server.Host() + "/x");
}

// Port 0 lets the system choose a free port. The probe stops listening when it goes out of scope
// on return, so a later connection to that number finds no listener.
int ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST(HttpClientWords, ALengthFieldWithTwoValuesIsRefused) {
    const struct {
        const char *name;
        QByteArray length;
        QByteArray content; // empty: refused
    } cases[] = {
        {"two values", "5, 2", ""},
        {"large and small", "174000, 173000", ""},
        {"one value twice", "2, 2", "ok"},
        {"an empty value", "2,", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Six bytes follow the header whatever length it names. With "2, 2" the content is cut to
        // "ok"; with "5, 2", a client that picked either number would hand over "okoko" or "ok"
        // and fail the check for empty content.
        const HttpReply r = Answered("HTTP/1.1 200 OK\r\nContent-Length: " + c.length + "\r\n\r\nokokok");
        EXPECT_EQ(r.content, c.content);
        EXPECT_EQ(r.Answered(), !c.content.isEmpty()) << r.error.toStdString();
        if (!r.Answered()) {
            EXPECT_EQ(r.error, "the reply gives two different lengths");
        }
    }
}

TEST(HttpClientWords, FailuresLeadWithASentence) {
    testsupport::HangingResolver::Release(); // such names are not found, at once
    landlisttest::HttpStandIn hangUp;        // reads the request and closes the link
    hangUp.hangUp = true;
    QTcpServer plain; // answers in plain HTTP whatever comes
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    // One signal may stand for several waiting connections, hence the loop. The handler runs while
    // Get pumps the event loop, and it writes without reading first, so a TLS client finds plain
    // text where it expects a handshake.
    QObject::connect(&plain, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = plain.nextPendingConnection()) {
            s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            s->disconnectFromHost();
        }
    });
    // Proxy settings of the machine running the tests would redirect these requests. The proxy
    // cases set their own variable inside their lambda, for that one request.
    ScopedEnv noProxy("http_proxy", {}), noTls("https_proxy", {}), noAll("all_proxy", {}),
        noList("no_proxy", {});
    const int closed = ClosedPort();
    const struct {
        const char *name;
        std::function<HttpReply()> fetch;
        QString sentence;
        QString detail; // part of libcurl's text, kept
    } cases[] = {
        {"cut off", [] { return Answered("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello"); },
         "the reply was cut off", "transfer closed"},
        {"not HTTP", [] { return Answered("\x16\x03\x01 hello\r\n\r\n"); }, "the server does not speak HTTP",
         "HTTP/0.9"},
        {"nothing", [&] { return Get("http://" + hangUp.Host() + "/x"); },
         "the server closed the connection without an answer", "Empty reply"},
        {"reset",
         [] {
             landlisttest::HttpStandIn server;
             server.reset = true;
             return Get("http://" + server.Host() + "/x");
         },
         "the connection broke off", "reset"},
        {"refused", [&] { return Get(QStringLiteral("http://127.0.0.1:%1/x").arg(closed)); },
         "the server cannot be reached", QString::number(closed)},
        {"unknown name",
         [] { return Get(QStringLiteral("http://list") + testsupport::HangingResolver::kSuffix); },
         "the server's name is not known", "list.hang.invalid"},
        {"proxy refused",
         [&] {
             ScopedEnv proxy("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(closed));
             return Get("http://" + hangUp.Host() + "/x");
         },
         "the proxy cannot be reached", QString::number(closed)},
        {"proxy's name unknown",
         [&] {
             ScopedEnv proxy("http_proxy",
                             QByteArray("http://proxy") + testsupport::HangingResolver::kSuffix);
             return Get("http://" + hangUp.Host() + "/x");
         },
         "the proxy's name is not known", "proxy.hang.invalid"},
        {"proxy wants a password",
         [&] {
             // An https request through a proxy begins with CONNECT, so the 407 comes back before
             // any TLS, and the target's name is left to the proxy to look up.
             landlisttest::HttpStandIn proxy;
             proxy.status = 407;
             ScopedEnv via("https_proxy", "http://" + proxy.Host().toLatin1());
             return Get("https://list.example.invalid/x");
         },
         "the proxy wants a password", "407"},
        {"https to a plain server",
         [&] { return Get(QStringLiteral("https://127.0.0.1:%1/x").arg(plain.serverPort())); },
         "the server does not speak https", "wrong version number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = c.fetch();
        EXPECT_FALSE(r.Answered());
        // The " (" pins the end of the sentence, so a longer wording with the same beginning
        // fails.
        EXPECT_TRUE(r.error.startsWith(c.sentence + " (")) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(c.detail)) << r.error.toStdString();
    }
}

// 200 and 403 give empty words, while 500 and 503 share one sentence.
TEST(HttpClientWords, CommonStatusesInWords) {
    const struct {
        int status;
        const char *words;
    } cases[] = {
        {200, ""},
        {204, "the server sent nothing"},
        {302, "the server points elsewhere without saying where"},
        {401, "the server wants a password"},
        {403, ""},
        {404, "the server has nothing at that address"},
        {407, "the proxy wants a password"},
        {500, "the server failed"},
        {503, "the server failed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fw::HttpStatusWords(c.status), c.words) << c.status;
}

} // namespace
