// The editor's download and upload against servers that pour without end or drip: each reply
// fails with a message that says why, the lists stay as they were, and once it has failed the
// program holds no more memory than before (read from /proc) and no thread of it keeps working.
#include "tests/landlist/FastHostileServer.h"
#include "tests/landlist/HttpStandIn.h"
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/HttpClient.h"
#include "tests/common/ProcUsage.h"
#include "tests/common/TestSupport.h"

#include <memory>

using namespace landlisttest;
using testsupport::PumpUntil;

namespace {

const std::string kLine = "999,K9END,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n";
const std::string kLines = [] {
    std::string s;
    for (int i = 0; i < 1200; ++i)
        s += kLine;
    return s;
}();
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";

class HostileBounds : public EditorTest {
protected:
    WinMain &openOn(const QString &host) {
        fw::HttpSettings settings;
        settings.timeoutMs = 60000;
        settings.stallSeconds = 2;
        WinMain &w = openOnService(host, settings);
        w.ListCallsDLOrg->AddRow(QStringList{"1", "K1OLD", "W", "2000-01-01", "2030-12-31", "X", "Y", ""});
        w.InitDlList();
        return w;
    }
};

TEST_F(HostileBounds, ADownloadThatNeverEndsCostsNothingOnceItFailed) {
    const QString tooLarge = "Download failure - the reply is larger than 4 MB, not the list";
    struct Case {
        const char *name;
        std::function<std::unique_ptr<FastHostileServer>()> server;
        QString message;
    } cases[] = {
        {"endless header line", [] { return std::make_unique<FastHostileServer>(-1, true); },
         "Download failure - the reply's header is too long"},
        {"endless body, chunked",
         [] {
             return std::make_unique<FastHostileServer>(kOk + "Transfer-Encoding: chunked\r\n\r\n",
                                                        "10000\r\n" + std::string(0x10000, 'x') + "\r\n");
         },
         tooLarge},
        {"200 MB announced", [] { return std::make_unique<FastHostileServer>(200ll << 20); }, tooLarge},
        {"200 MB unannounced", [] { return std::make_unique<FastHostileServer>(-1); }, tooLarge},
        {"huge chunk size",
         [] {
             return std::make_unique<FastHostileServer>(kOk + "Transfer-Encoding: chunked\r\n\r\n10\r\n" +
                                                            std::string(16, 'x') + "\r\n7fffffffffffffff\r\n",
                                                        kLines);
         },
         tooLarge},
        {"endless 100 Continue",
         [] { return std::make_unique<FastHostileServer>("", "HTTP/1.1 100 Continue\r\n\r\n"); },
         "Download failure - the reply's header is too long"},
        {"two lengths",
         [] {
             return std::make_unique<FastHostileServer>(
                 kOk + "Content-Length: 100\r\nContent-Length: 900000\r\n\r\n", kLines);
         },
         "Download failure - the reply gives two different lengths"},
    };
    double rss = 0;
    {
        // A first good download sets up what every later one uses.
        HttpStandIn good;
        good.body = QByteArray::fromStdString(kLines.substr(0, kLine.size() * 10));
        WinMain &w = openOn(good.Host());
        w.PushDownload->Push();
        ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 10; }, 10000));
        closeWindow();
        rss = testsupport::RssMb();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::printf("%s\n", c.name);
        const auto server = c.server();
        ASSERT_TRUE(server->Listening());
        WinMain &w = openOn(server->Host());
        fw::DialogScript::Push("OK");
        w.PushDownload->Push();
        ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 60000));
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_EQ(listRows(w.ListCallsDLOrg, 2), (std::vector<QStringList>{{"1", "K1OLD"}}));
        EXPECT_EQ(w.ListCallsDL->ListCount(), 1);
        testsupport::ExpectQuietSince(rss);
        const long long sent = server->sent();
        closeWindow();
        EXPECT_LT(sent, 64ll << 20); // cut off long before 200 MB
    }
}

// A length that is smaller than what follows: the announced bytes are the reply, nothing after
// them is read.
TEST_F(HostileBounds, ALyingLengthEndsTheReplyAtTheLength) {
    FastHostileServer server(kOk + "Content-Length: " + std::to_string(kLine.size() * 10) + "\r\n\r\n",
                             kLines);
    WinMain &w = openOn(server.Host());
    const double rss = testsupport::RssMb();
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() != 1; }, 20000));
    EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 10);
    testsupport::ExpectQuietSince(rss);
}

// A server that drips the list: the download fails once too little has come for a while,
// long before its time-out.
TEST_F(HostileBounds, ADripFailsAsTooSlow) {
    HttpStandIn server;
    server.trickleMs = 100;
    server.announced = 100000;
    WinMain &w = openOn(server.Host());
    const double rss = testsupport::RssMb();
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 30000));
    EXPECT_EQ(fw::DialogScript::Last().text, "Download failure - the server sends too slowly");
    EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 1);
    const qint64 dripped = server.streamed;
    testsupport::ExpectQuietSince(rss);
    PumpUntil([] { return false; }, 300);
    EXPECT_LE(server.streamed, dripped + 1); // the link is gone
}

// The service's answer to an upload is a line or a short page: 200 MB of it fail at once.
TEST_F(HostileBounds, AHugeUploadReplyIsRefused) {
    const struct {
        const char *name;
        std::string opening;
    } cases[] = {{"announced", kOk + "Content-Length: 209715200\r\n\r\n"}, {"unannounced", kOk + "\r\n"}};
    double rss = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FastHostileServer server(c.opening, kLines);
        WinMain &w = openOn(server.Host());
        App::CallDataChanged = true;
        w.TabPanel1->SetValue(5);
        const int offered = w.ListCallsUL->ListCount();
        ASSERT_GT(offered, 0);
        w.TextCall->SetText("DL1ABC");
        if (rss == 0)
            rss = testsupport::RssMb();
        w.PushUpload->Push();
        ASSERT_TRUE(
            PumpUntil([&] { return Said(w.StaticCallsULStatus).startsWith("Upload failure"); }, 30000));
        EXPECT_EQ(Said(w.StaticCallsULStatus), "Upload failure - the reply is larger than 32 kB");
        EXPECT_EQ(w.ListCallsUL->ListCount(), offered);
        EXPECT_TRUE(w.PushUpload->Enabled());
        testsupport::ExpectQuietSince(rss);
        EXPECT_LT(server.sent(), 64ll << 20);
        closeWindow();
    }
}

} // namespace
