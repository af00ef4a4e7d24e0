// HTTP replies read from bytes as they arrive: the framings of the body, interim replies, and
// the bounds of the head and the body; every reply also fed one byte at a time.
#include "landlist/core/HttpReplyReader.h"

#include <gtest/gtest.h>

using landlist::HttpReplyReader;

namespace {

// Holds what is read off the reader after the last byte, so a case can be checked once the reader
// itself is gone. state has no default; ReadReply sets it on its way out.
struct ReplyRead {
    HttpReplyReader::State state;
    int status = 0;
    QByteArray body;
    QString error;
    bool tooLarge = false;
};

// Runs one reply through a fresh reader and copies out its end state. A max of 0 puts no bound on
// the body: the cases below that pass 0 still get their body and end in Done.
ReplyRead ReadReply(const QByteArray &bytes, bool closed, qint64 max, bool byteWise) {
    HttpReplyReader r(max);
    ReplyRead out;
    // Pieces are joined as they come, so a body handed over in one piece and one handed over byte
    // by byte compare equal.
    const auto body = [&out](const QByteArray &piece) { out.body += piece; };
    // Both ways keep feeding after the reply is complete. For "hello and more" with a length of 5,
    // the bytes after "hello" must neither reach the body nor change the state.
    if (byteWise)
        for (qsizetype i = 0; i < bytes.size(); ++i)
            r.Feed(bytes.mid(i, 1), body);
    else
        r.Feed(bytes, body);
    // The end of the link is told apart from the bytes because it has a meaning of its own: it
    // completes a body sent without a length, but fails one that is short of its Content-Length or
    // a head that has not ended.
    if (closed)
        r.Closed();
    out.state = r.Current();
    out.status = r.Status();
    out.error = r.Error();
    out.tooLarge = r.TooLarge();
    return out;
}

TEST(HttpReplyReader, RepliesAreReadByTheirFraming) {
    using S = HttpReplyReader::State;
    // A status of 0 means that no head was read: "no end of the head" expects 0 although its
    // status line is whole, while "bad length" keeps 200. In "chunked", size 5 gives "hello" with
    // the text after the semicolon ignored, size 1 gives "!", and size 0 with its trailer line
    // ends the reply. "cut short" keeps the 5 bytes that came before the failure.
    const struct {
        const char *name;
        QByteArray bytes;
        bool closed;
        S state;
        int status;
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, S::Done, 200,
         "hello"},
        {"length, bare LF", "HTTP/1.0 404 Not Found\nContent-Length: 2\n\nno", false, S::Done, 404, "no"},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, S::Done, 200, ""},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nhello", true, S::Done, 200, "hello"},
        {"to the close, still open", "HTTP/1.1 200 OK\r\n\r\nhello", false, S::Body, 200, "hello"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n1\r\n!\r\n0\r\nX-T: "
         "1\r\n\r\n",
         false, S::Done, 200, "hello!"},
        {"interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
         false, S::Done, 201, "ok"},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true, S::Failed, 200, "hello"},
        {"no end of the head", "HTTP/1.1 200 OK\r\nX: 1\r\n", true, S::Failed, 0, ""},
        {"garbage", "\x16\x03\x01 hello\r\n\r\n", false, S::Failed, 0, ""},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n", false, S::Failed, 200, ""},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, S::Failed, 200,
         ""},
    };
    for (const auto &c : cases)
        for (const bool byteWise : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteWise ? ", byte-wise" : ""));
            const ReplyRead r = ReadReply(c.bytes, c.closed, 0, byteWise);
            EXPECT_EQ(r.state, c.state);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.body, c.body);
            // Checks both directions: a failed reply has an error text, and a reply in another
            // state has none.
            EXPECT_EQ(r.error.isEmpty(), c.state != S::Failed) << r.error.toStdString();
        }
}

// Names keep their case and the order of arrival, and the blanks around a value go. Only the first
// colon divides a line, so "x-a: b: c" gives the value "b: c".
TEST(HttpReplyReader, HeadersKeepTheirNamesAndValues) {
    HttpReplyReader r;
    r.Feed("HTTP/1.1 200 OK\r\nContent-Type:  text/plain \r\nx-a: b: c\r\nContent-Length: 0\r\n\r\n", {});
    ASSERT_EQ(r.Current(), HttpReplyReader::State::Done);
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(r.Headers().size(), 3u);
    EXPECT_EQ(r.Headers()[0], (std::pair<QByteArray, QByteArray>{"Content-Type", "text/plain"}));
    EXPECT_EQ(r.Headers()[1], (std::pair<QByteArray, QByteArray>{"x-a", "b: c"}));
}

// The head and the body are bounded: a reply beyond a bound fails as soon as it passes it.
TEST(HttpReplyReader, TheHeadAndTheBodyAreBounded) {
    using S = HttpReplyReader::State;
    // A header line without end, fed in 64 kB blocks as a hostile server sends it.
    HttpReplyReader endless;
    endless.Feed("HTTP/1.1 200 OK\r\nX-Endless: ", {});
    int blocks = 0;
    // The count of 1000 ends the loop, after about 62 MB, even if the reader never leaves Head.
    while (endless.Current() == S::Head && blocks < 1000) {
        endless.Feed(QByteArray(64 * 1024, 'a'), {});
        ++blocks;
    }
    EXPECT_EQ(endless.Current(), S::Failed);
    // 28 bytes were in before the loop, so the first block brings the head to 65564 bytes. The
    // reader must give up there and not wait for the end of the line.
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(endless.Error(), "the reply's header is too long");
    // TooLarge speaks of the body's bound only, so a caller can tell the two failures apart.
    EXPECT_FALSE(endless.TooLarge());
    // Many short header lines count alike.
    HttpReplyReader many;
    many.Feed("HTTP/1.1 200 OK\r\n", {});
    // 200000 lines of 11 bytes are about 2.2 MB; the sum must count, not the length of a single
    // line.
    for (int i = 0; i < 200000 && many.Current() == S::Head; ++i)
        many.Feed("X-Line: 1\r\n", {});
    EXPECT_EQ(many.Current(), S::Failed);
    // A head just within the bound is read.
    const QByteArray filler = "X-Fill: " + QByteArray(HttpReplyReader::kMaxHead - 100, 'f') + "\r\n";
    // The status line, the filler, the length line and the blank line come to kMaxHead - 52 bytes.
    const ReplyRead within =
        ReadReply("HTTP/1.1 200 OK\r\n" + filler + "Content-Length: 2\r\n\r\nok", false, 0, false);
    EXPECT_EQ(within.state, S::Done);

    // With a bound of 10, each reply breaks it in another way: a length of 11 before any body
    // byte, 13 bytes without a length, and a chunk size of 5 after 8 bytes were already taken.
    const struct {
        const char *name;
        QByteArray bytes;
    } large[] = {
        {"announced", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\n0123456789ABC"},
        {"chunk announced", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n8\r\n01234567\r\n5\r\n"},
    };
    for (const auto &c : large) {
        SCOPED_TRACE(c.name);
        // The link is not reported closed, so the failure can only come from the bound and not
        // from a reply cut short.
        const ReplyRead r = ReadReply(c.bytes, false, 10, false);
        EXPECT_EQ(r.state, S::Failed);
        EXPECT_TRUE(r.tooLarge);
        // Bytes taken before the failure may have been handed on, such as the first chunk's 8, but
        // never more than the bound.
        EXPECT_LE(r.body.size(), 10);
    }
}

} // namespace
