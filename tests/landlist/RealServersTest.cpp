// The list exchange against a real web server and a real proxy (nginx and tinyproxy, started by
// the test): over 127.0.0.1, [::1] and a host name, through the proxy of http_proxy, across a
// 301, gzip-encoded and across a move to https, the editor gets the same 3,000 entries; the
// upload goes through the proxy as well; https is checked against the certificates it trusts.
#include "tests/landlist/HttpStandIn.h"
#include "tests/landlist/LandlistTestUtil.h"
#include "tests/landlist/WebPeers.h"

#include "framework/core/HttpClient.h"
#include "landlist/core/DxCallList.h"
#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

using namespace landlisttest;
using testsupport::PumpUntil;
using testsupport::ScopedEnv;

namespace {

class RealServers : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        late.thinkMs = 3500; // longer than the too-slow rule's period of openOn
        peers.upstream = late.Port();
        START_WEB_PEERS_OR_SKIP(peers);
        QByteArray list;
        for (int i = 1; i <= 3000; ++i)
            list += QByteArray::number(i) + ",W" + QByteArray::number(i) +
                    "NEW,291,2000-01-01,2030-12-31,N0CALL,"
                    "2012-05-06\r\n";
        late.body = list;
        QFile f(peers.Www() + "/dx/dxcalls.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(list);
    }

    static fw::HttpSettings settingsFor(const WebPeers &peers) {
        fw::HttpSettings settings;
        settings.timeoutMs = 20000;
        settings.stallSeconds = 1;
        settings.caFile = peers.CaFile();
        return settings;
    }
    WinMain &openOn(const QString &host) { return openOnService(host, settingsFor(peers)); }

    // The hidden list after a download from `host`; a failure shows as a message box.
    std::vector<QStringList> download(const QString &host) {
        WinMain &w = openOn(host);
        w.PushDownload->Push();
        EXPECT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() > 0; }, 30000));
        auto rows = listRows(w.ListCallsDLOrg, 7);
        closeWindow();
        return rows;
    }

    // Uploads the offered entries to `host`: the service says they are added and the list empties.
    void uploadTo(const QString &host) {
        WinMain &w = openOn(host);
        App::CallDataChanged = true;
        w.TabPanel1->SetValue(5);
        ASSERT_GT(w.ListCallsUL->ListCount(), 0);
        w.TextCall->SetText("DL1ABC");
        w.PushUpload->Push();
        ASSERT_TRUE(PumpUntil([&] { return Said(w.StaticCallsULStatus) == "1 entries added. "; }, 30000))
            << Said(w.StaticCallsULStatus).toStdString();
        EXPECT_EQ(w.ListCallsUL->ListCount(), 0);
    }

    // Whether nginx logs a line matching `pattern` after the lines seen so far (it writes its log
    // once it has finished with the request, a moment after the client has the reply).
    bool logged(const QRegularExpression &pattern) {
        QString fresh;
        const bool found = PumpUntil(
            [&] {
                fresh = peers.AccessLog().mid(seen_);
                return fresh.contains(pattern);
            },
            5000);
        seen_ += int(fresh.size());
        EXPECT_TRUE(found) << pattern.pattern().toStdString() << " not in:\n" << fresh.toStdString();
        return found;
    }

    HttpStandIn late; // the server behind peers.lateTls
    WebPeers peers;
    int seen_ = 0;
};

TEST_F(RealServers, EveryRoadBringsTheSameList) {
    ScopedEnv noProxy("http_proxy", {}), noProxyList("no_proxy", {});
    const std::vector<QStringList> direct = download(WebPeers::Local(peers.plain));
    ASSERT_EQ(direct.size(), 3000u);
    EXPECT_EQ(direct[2999],
              (QStringList{"3000", "W3000NEW", "W", "2000-01-01", "2030-12-31", "N0CALL", "2012-05-06"}));
    ASSERT_TRUE(logged(QRegularExpression("GET /dx/dxcalls.txt HTTP/1.1 200")));
    const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(peers.proxy);
    const struct {
        const char *name;
        QString host;
        QByteArray proxy;
        QString logged; // seen in the server's log of the request
    } cases[] = {
        {"IPv6", QStringLiteral("[::1]:%1").arg(peers.plain), {}, "GET /dx/dxcalls.txt HTTP/1.1 200"},
        {"host name", QStringLiteral("localhost:%1").arg(peers.plain), {}, " 200 "},
        {"proxy", WebPeers::Local(peers.plain), proxy.toLatin1(), "(tinyproxy/"},
        {"moved", WebPeers::Local(peers.moved), {}, "GET /dx/dxcalls.txt HTTP/1.1 301"},
        {"gzip", WebPeers::Local(peers.gzip), {}, "sent=gzip"},
        {"moved to https", WebPeers::Local(peers.toTls), {}, "GET /dx/dxcalls.txt HTTP/1.1 301"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv env("http_proxy", c.proxy);
        EXPECT_EQ(download(c.host), direct);
        EXPECT_TRUE(logged(QRegularExpression(QRegularExpression::escape(c.logged))));
    }
}

// no_proxy names the hosts reached directly: with a proxy that is not there, the list still
// comes from them, and from no other.
TEST_F(RealServers, NoProxyIsHonoured) {
    ScopedEnv proxy("http_proxy", "http://127.0.0.1:9"), noProxy("no_proxy", "127.0.0.1");
    EXPECT_EQ(download(WebPeers::Local(peers.plain)).size(), 3000u);
    ScopedEnv all("no_proxy", "example.org");
    WinMain &w = openOn(WebPeers::Local(peers.plain));
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 30000));
    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("Download failure - "));
    EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 0);
}

TEST_F(RealServers, TheUploadGoesThroughTheProxy) {
    ScopedEnv proxy("http_proxy", QByteArray("http://127.0.0.1:") + QByteArray::number(peers.proxy));
    ScopedEnv noProxy("no_proxy", {});
    uploadTo(WebPeers::Local(peers.plain));
    EXPECT_TRUE(logged(QRegularExpression(R"(POST /dx/AddDxCall.php HTTP/1.\d 200 via=".*\(tinyproxy/)")));
}

// An upload that the service moves elsewhere goes there with its entries: the answer that empties
// the list is the answer to the request that carried them.
TEST_F(RealServers, AMovedUploadTakesItsEntriesWhereItIsMoved) {
    ScopedEnv noProxy("http_proxy", {}), noProxyList("no_proxy", {});
    uploadTo(WebPeers::Local(peers.moved));
    // The move was asked with the entries, and so was the place it leads to.
    EXPECT_TRUE(logged(QRegularExpression(
        R"(POST /dx/AddDxCall.php HTTP/1.0 301 .* len=\d+\nPOST /dx/AddDxCall.php HTTP/1.0 200 .* len=[1-9]\d+)")));
}

// A server that thinks before it answers, reached through a move and a proxy's tunnel: only the
// time-out bounds its silence, not the too-slow rule (of one second here).
TEST_F(RealServers, TheTimeOutBoundsTheServerBehindAMoveAndAProxy) {
    const QByteArray proxy = QByteArray("http://127.0.0.1:") + QByteArray::number(peers.proxy);
    ScopedEnv http("http_proxy", proxy), https("https_proxy", proxy), noProxy("no_proxy", {});
    // Through the tunnel alone.
    {
        auto client = fw::MakeHttpClient(settingsFor(peers));
        fw::HttpRequest request;
        request.url = QStringLiteral("https://localhost:%1/dx/dxcalls.txt").arg(peers.lateTls);
        std::optional<fw::HttpReply> reply;
        client->Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 30000));
        EXPECT_EQ(reply->status, 200) << reply->error.toStdString();
        EXPECT_EQ(DxCallList::Parse(reply->content).entries.size(), 3000u);
    }
    // The editor's download, moved from http to https and through the proxy both times.
    EXPECT_EQ(download(WebPeers::Local(peers.toLateTls)).size(), 3000u);
    EXPECT_EQ(late.requests.size(), 2u);
    EXPECT_TRUE(logged(QRegularExpression(R"(GET /dx/dxcalls.txt HTTP/1.1 301 via=".*\(tinyproxy/)")));
}

// A server whose answer drips over TLS (socat in front of a stand-in, each byte a record of its
// own) is judged from its first byte too, not from its first whole line; one that thinks before
// it answers is waited for (above).
TEST_F(RealServers, ADrippingAnswerOverTlsIsJudgedFromItsFirstByte) {
    ScopedEnv noProxy("https_proxy", {}), noList("no_proxy", {});
    const QString socat = QStandardPaths::findExecutable("socat");
    if (socat.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("socat is not installed");
    HttpStandIn drip;
    drip.raw = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"; // its first line takes 8 s
    drip.rawByteMs = 500;
    drip.keepOpen = true;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess relay;
    relay.setStandardOutputFile(QProcess::nullDevice());
    relay.setStandardErrorFile(QProcess::nullDevice()); // the probes' handshakes that never were
    relay.start(socat,
                {QStringLiteral("OPENSSL-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork,cert=%2,key=%3,verify=0")
                     .arg(port)
                     .arg(peers.CaFile(), peers.KeyFile()),
                 QStringLiteral("TCP:127.0.0.1:%1").arg(drip.Port())});
    ASSERT_TRUE(PumpUntil(
        [&] {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port);
            return s.waitForConnected(100);
        },
        10000));
    fw::HttpSettings settings;
    settings.timeoutMs = 60000;
    settings.stallSeconds = 2;
    settings.caFile = peers.CaFile();
    auto http = fw::MakeHttpClient(settings);
    fw::HttpRequest request;
    request.url = QStringLiteral("https://localhost:%1/x").arg(port);
    std::optional<fw::HttpReply> reply;
    http->Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
    ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 30000));
    EXPECT_EQ(reply->error, "the server sends too slowly"); // the rule's words, not the time-out's
    EXPECT_TRUE(reply->timedOut);
    relay.terminate();
    relay.waitForFinished(5000);
}

// https with the certificates the client trusts: the system's know nothing of the test's own,
// so the same request fails on them; a redirect from https back to http is not followed.
TEST_F(RealServers, HttpsChecksTheServersCertificate) {
    const auto fetch = [](const QString &caFile, const QString &url) {
        fw::HttpSettings settings;
        settings.timeoutMs = 20000;
        settings.caFile = caFile;
        auto http = fw::MakeHttpClient(settings);
        fw::HttpRequest request;
        request.url = url;
        std::optional<fw::HttpReply> reply;
        http->Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
        EXPECT_TRUE(PumpUntil([&] { return reply.has_value(); }, 30000));
        return reply.value_or(fw::HttpReply{});
    };
    const QString url = QStringLiteral("https://localhost:%1/dx/dxcalls.txt").arg(peers.tls);
    const fw::HttpReply trusted = fetch(peers.CaFile(), url);
    EXPECT_EQ(trusted.status, 200) << trusted.error.toStdString();
    EXPECT_EQ(DxCallList::Parse(trusted.content).entries.size(), 3000u);
    const fw::HttpReply system = fetch({}, url);
    EXPECT_FALSE(system.Answered());
    EXPECT_TRUE(system.error.contains("certificate", Qt::CaseInsensitive)) << system.error.toStdString();
    const fw::HttpReply ipv6 =
        fetch(peers.CaFile(), QStringLiteral("https://[::1]:%1/dx/dxcalls.txt").arg(peers.tls));
    EXPECT_EQ(ipv6.status, 200) << ipv6.error.toStdString();
    const fw::HttpReply back =
        fetch(peers.CaFile(), QStringLiteral("https://localhost:%1/dx/dxcalls.txt").arg(peers.back));
    EXPECT_FALSE(back.Answered());
    EXPECT_TRUE(back.content.isEmpty());
}

// A request that has reached https never goes back to plain http, however it started: the move
// is refused with a message that says so, the plain server is never asked and the list stays.
TEST_F(RealServers, NeverFromHttpsBackToHttp) {
    ScopedEnv noProxy("http_proxy", {}), noProxyList("no_proxy", {});
    WinMain &w = openOn(WebPeers::Local(peers.downgrade));
    w.ListCallsDLOrg->AddRow(QStringList{"1", "K1OLD", "W", "2000-01-01", "2030-12-31", "X", "Y", ""});
    w.InitDlList();
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 30000));
    EXPECT_EQ(fw::DialogScript::Last().text,
              "Download failure - the server moves the request from https back to plain http, which is "
              "refused");
    EXPECT_EQ(listRows(w.ListCallsDLOrg, 2), (std::vector<QStringList>{{"1", "K1OLD"}}));
    // Both moves were asked for, the plain server's list never.
    EXPECT_TRUE(logged(QRegularExpression("(GET /dx/dxcalls.txt HTTP/1.1 301.*\n){2}")));
    EXPECT_FALSE(peers.AccessLog().contains("HTTP/1.1 200"));
}

// The operator reads first what went wrong, then libcurl's words: a server that speaks only
// TLS 1.0, a certificate that is not trusted.
TEST_F(RealServers, TlsFailuresAreToldInWords) {
    ScopedEnv noProxy("https_proxy", {}), noList("no_proxy", {});
    const struct {
        const char *name;
        int port;
        QString caFile;
        QString sentence;
    } cases[] = {
        {"TLS 1.0 only", peers.oldTls, peers.CaFile(), "the server's encryption is too old ("},
        {"untrusted", peers.tls, QString(), "the server's certificate is not trusted ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fw::HttpSettings settings;
        settings.timeoutMs = 20000;
        settings.caFile = c.caFile;
        auto http = fw::MakeHttpClient(settings);
        fw::HttpRequest request;
        request.url = QStringLiteral("https://localhost:%1/dx/dxcalls.txt").arg(c.port);
        std::optional<fw::HttpReply> reply;
        http->Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 30000));
        EXPECT_FALSE(reply->Answered());
        EXPECT_TRUE(reply->error.startsWith(c.sentence)) << reply->error.toStdString();
        EXPECT_TRUE(reply->error.contains("SSL") || reply->error.contains("certificate"))
            << reply->error.toStdString(); // libcurl's words stay
    }
}

} // namespace
