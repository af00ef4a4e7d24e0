#pragma once
// An HTTP/1.1 reply read from the bytes of the link as they arrive: the status line, the
// headers, then the body by its length, in chunks, or up to the end of the link. The head
// (status line and headers) is bounded by kMaxHead bytes, the body by the request's limit;
// a reply beyond either fails at once, so the link can be dropped before more is read.

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace landlist {

class HttpReplyReader {
public:
    // The status line and the headers of one reply, their line ends included.
    static constexpr qsizetype kMaxHead = 64 * 1024;

    enum class State { Head, Body, Done, Failed };
    using Piece = std::function<void(const QByteArray &)>;

    // maxBody: a body announced or grown larger than this fails as too large (0: no limit).
    explicit HttpReplyReader(qint64 maxBody = 0) : maxBody_(maxBody) {}

    // Takes what arrived; each piece of the body goes to `body`.
    void Feed(const QByteArray &bytes, const Piece &body);
    // The server ended the link: a body without a length ends here; anything else was cut.
    void Closed();

    State Current() const { return state_; }
    bool HasStatus() const { return status_ > 0; }
    int Status() const { return status_; }
    const std::vector<std::pair<QByteArray, QByteArray>> &Headers() const { return headers_; }
    // Why the reply failed; tooLarge: its body went beyond the limit.
    const QString &Error() const { return error_; }
    bool TooLarge() const { return tooLarge_; }

private:
    enum class Framing { Length, Chunked, ToClose };
    enum class Chunk { Size, Data, DataEnd, Trailer };
    void Fail(const QString &why, bool tooLarge = false);
    bool ReadHead();
    void TakeBody(const char *data, qsizetype n, const Piece &body);
    bool Count(qint64 n);

    qint64 maxBody_;
    State state_ = State::Head;
    QByteArray pending_;    // bytes not yet read as head, chunk size or trailer
    qsizetype scanned_ = 0; // the head's bytes searched for its end
    int status_ = 0;
    std::vector<std::pair<QByteArray, QByteArray>> headers_;
    QString error_;
    bool tooLarge_ = false;
    Framing framing_ = Framing::ToClose;
    Chunk chunk_ = Chunk::Size;
    qint64 left_ = 0;  // body bytes still to come (Length), or of the chunk (Chunked)
    qint64 taken_ = 0; // body bytes so far
};

} // namespace landlist
