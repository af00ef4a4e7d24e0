// The download of the DX-call list from servers that pour far more than a list as fast as
// the network takes it (a thread of their own): the reply is refused, and the program takes
// in no more than the list's size limit and a small read buffer. The memory figures are
// bench_landlist_download's.
#include "tests/landlist/FastHostileServer.h"
#include "tests/landlist/HttpStandIn.h"

#include "framework/core/HttpClient.h"
#include "landlist/core/DxCallList.h"
#include "tests/common/TestSupport.h"

#include <QThread>

#include <optional>

using namespace landlist;
using fw::HttpClient;
using fw::HttpReply;
using fw::HttpRequest;
using fw::MakeHttpClient;
using testsupport::PumpUntil;

namespace {

TEST(HostileDownload, HugeRepliesAreRefusedWithoutBeingTakenIn) {
    // What may be on its way when the reply is refused: the limit, the read buffer and the
    // sockets' own buffers; a reader without a buffer limit takes in hundreds of MB.
    constexpr long long kInFlight = 24ll << 20;
    const struct {
        const char *name;
        long long announced;
    } cases[] = {{"200 MB announced", 200ll << 20}, {"no length", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        landlisttest::FastHostileServer server(c.announced);
        ASSERT_TRUE(server.Listening());
        auto http = MakeHttpClient(60000);
        HttpRequest request;
        request.url = DxCallList::Url(server.Host(), DxCallList::kListPath);
        request.maxBytes = DxCallList::kMaxListBytes;
        std::optional<HttpReply> reply;
        http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
        // The server answers while the program is busy elsewhere for a moment (a long redraw):
        // whatever the network thread reads meanwhile waits in memory.
        ASSERT_TRUE(PumpUntil([&] { return server.sent() > 0; }, 10000));
        QThread::msleep(300);
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 60000));
        EXPECT_TRUE(reply->tooLarge);
        EXPECT_FALSE(reply->Answered());
        EXPECT_TRUE(reply->content.isEmpty()); // nothing of a refused reply is kept
        EXPECT_LT(server.sent(), kInFlight);
    }
}

// A header line without end: the reply fails as soon as the head passes its bound, long before
// the time-out, and its link is dropped: the server can hand over nothing more.
TEST(HostileDownload, AHeaderWithoutEndIsRefusedAndNothingMoreIsRead) {
    landlisttest::FastHostileServer server(-1, true);
    ASSERT_TRUE(server.Listening());
    auto http = MakeHttpClient(60000);
    HttpRequest request;
    request.url = DxCallList::Url(server.Host(), DxCallList::kListPath);
    request.maxBytes = DxCallList::kMaxListBytes;
    std::optional<HttpReply> reply;
    http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
    ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 120000));
    EXPECT_FALSE(reply->timedOut); // the head's bound, not the time-out
    EXPECT_FALSE(reply->Answered());
    EXPECT_EQ(reply->error, "the reply's header is too long");
    EXPECT_TRUE(reply->content.isEmpty());
    // What the sockets' buffers held at the end, and then nothing more.
    const long long atEnd = server.sent();
    PumpUntil([] { return false; }, 1500);
    EXPECT_LT(server.sent() - atEnd, 8ll << 20);
    const long long later = server.sent();
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(server.sent(), later);
}

// A server that keeps sending, slowly: at the time-out the reply is aborted, its link dropped,
// and nothing more is taken from the server.
TEST(HostileDownload, AfterTheTimeOutNothingMoreIsRead) {
    landlisttest::HttpStandIn server;
    server.trickleMs = 20;
    server.announced = 100000;
    auto http = MakeHttpClient(1000);
    HttpRequest request;
    request.url = DxCallList::Url(server.Host(), DxCallList::kListPath);
    std::optional<HttpReply> reply;
    http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
    ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 10000));
    EXPECT_TRUE(reply->timedOut);
    EXPECT_EQ(reply->error, "the server did not send it all within 1 s");
    EXPECT_GT(server.streamed, 0);
    PumpUntil([] { return false; }, 500);
    const qint64 later = server.streamed;
    PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(server.streamed, later);
}

} // namespace
