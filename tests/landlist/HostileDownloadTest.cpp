// The download of the DX-call list from servers that pour far more than a list as fast as
// the network takes it (a thread of their own): the reply is refused, and the program takes
// in no more than the list's size limit and a small read buffer. The memory figures are
// bench_landlist_download's.
#include "tests/landlist/FastHostileServer.h"

#include "landlist/core/DxCallList.h"
#include "landlist/core/HttpClient.h"
#include "tests/common/TestSupport.h"

#include <QThread>

#include <optional>

using namespace landlist;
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
        qint64 handed = 0;
        request.received = [&handed](const QByteArray &piece) { handed += piece.size(); };
        std::optional<HttpReply> reply;
        http->Send(request, {}, [&reply](const HttpReply &r) { reply = r; });
        // The server answers while the program is busy elsewhere for a moment (a long redraw):
        // whatever the network thread reads meanwhile waits in memory.
        ASSERT_TRUE(PumpUntil([&] { return server.sent() > 0; }, 10000));
        QThread::msleep(300);
        ASSERT_TRUE(PumpUntil([&] { return reply.has_value(); }, 60000));
        EXPECT_TRUE(reply->tooLarge);
        EXPECT_FALSE(reply->Answered());
        if (c.announced >= 0) {
            EXPECT_EQ(handed, 0); // refused on the length, before any of the body
        } else {
            EXPECT_LE(handed, DxCallList::kMaxListBytes);
        }
        EXPECT_LT(server.sent(), kInFlight);
    }
}

} // namespace
