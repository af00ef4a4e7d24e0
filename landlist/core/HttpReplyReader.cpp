/*
 * Reads an HTTP/1.x reply from pieces cut at arbitrary places and hands on the body without its
 * framing. Feed() collects the head in pending_, ReadHead() parses it, and the headers then decide
 * how the body's end is found: by chunks, by length or by the closing of the link. TakeBody()
 * follows that choice, and Closed() settles what a closed link means. Done and Failed are final;
 * once either is reached, further input changes nothing.
 */
#include "landlist/core/HttpReplyReader.h"

#include <algorithm>
#include <cstring>

namespace landlist {

namespace {

// A chunk-size line or a trailer line longer than this is no HTTP.
constexpr qsizetype kMaxLine = 1024;

// The end of the line that starts at `from` (the index of its LF), or -1.
qsizetype LineEnd(const QByteArray &bytes, qsizetype from) {
    return bytes.indexOf('\n', from);
}

QByteArray Trimmed(QByteArray line) {
    if (line.endsWith('\r'))
        line.chop(1);
    return line.trimmed();
}

} // namespace

void HttpReplyReader::Fail(const QString &why, bool tooLarge) {
    // The first result stands: a complete reply cannot turn into a failed one, and a later error
    // does not replace the first text.
    if (state_ == State::Done || state_ == State::Failed)
        return;
    state_ = State::Failed;
    error_ = why;
    tooLarge_ = tooLarge;
    pending_.clear();
}

// Reads the head once it is complete; false while it is not (or the reply failed).
bool HttpReplyReader::ReadHead() {
    for (;;) {
        // The head ends with an empty line (CR LF or a bare LF); the search goes on where it
        // stopped, at the start of the unfinished line.
        qsizetype end = -1, next = 0;
        // For "HTTP/1.1 200 OK\r\n\r\n" the first LF is at 16 and the next line starts at 17; its
        // LF at 18 leaves only a CR, so next is 19. Running out of LFs leaves end at -1. An empty
        // first line does not count as the end of the head.
        for (qsizetype from = scanned_; (end = LineEnd(pending_, from)) >= 0; from = end + 1) {
            scanned_ = end + 1;
            const qsizetype length = end - from;
            if (from > 0 && (length == 0 || (length == 1 && pending_.at(from) == '\r'))) {
                next = end + 1;
                break;
            }
        }
        if (end < 0) {
            if (pending_.size() > kMaxHead)
                Fail(QStringLiteral("the reply's header is too long"));
            return false;
        }
        // The test above covers a head that is still growing; this one covers a long head that
        // arrived complete.
        if (next > kMaxHead) {
            Fail(QStringLiteral("the reply's header is too long"));
            return false;
        }
        const QList<QByteArray> lines = pending_.left(next).split('\n');
        const QByteArray statusLine = Trimmed(lines.value(0));
        const QList<QByteArray> words = statusLine.split(' ');
        bool ok = false;
        // value(1) gives an empty text when the word is missing, so a broken status line fails the
        // conversion instead of reading past the list.
        const int status = words.value(1).toInt(&ok);
        if (!statusLine.startsWith("HTTP/1.") || !ok || words.value(1).size() != 3 || status < 100) {
            Fail(QStringLiteral("the server's answer is no HTTP reply"));
            return false;
        }
        // What is left is the start of the body, or the next head after an interim reply.
        // Positions now count from a new start, hence scanned_ goes back to 0.
        pending_.remove(0, next);
        scanned_ = 0;
        // The loop reads on in the bytes at hand, since the final head may have come in the same
        // piece.
        if (status < 200)
            continue; // an interim reply (100 Continue): the real one follows
        status_ = status;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = Trimmed(lines[i]);
            const qsizetype colon = line.indexOf(':');
            // Lines without a name before the colon are passed over. Only the first colon divides,
            // so a value may contain more of them.
            if (colon > 0)
                headers_.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
        }
        return true;
    }
}

bool HttpReplyReader::Count(qint64 n) {
    taken_ += n;
    // Counts body bytes only, not chunk sizes or line ends. Exactly the limit is allowed: with a
    // limit of 100 and 90 taken, 10 more pass and 11 fail.
    if (maxBody_ > 0 && taken_ > maxBody_) {
        Fail(QStringLiteral("the reply is too large"), true);
        return false;
    }
    return true;
}

void HttpReplyReader::Feed(const QByteArray &bytes, const Piece &body) {
    if (state_ == State::Head) {
        pending_ += bytes;
        if (!ReadHead())
            return;
        state_ = State::Body;
        // Holds when neither header below is present: the body then runs until the server closes
        // the link.
        framing_ = Framing::ToClose;
        for (const auto &[name, value] : headers_) {
            if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 &&
                value.toLower().contains("chunked"))
                framing_ = Framing::Chunked;
        }
        // Chunked framing goes before a stated length, which is then not looked at.
        if (framing_ != Framing::Chunked)
            for (const auto &[name, value] : headers_)
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                    bool ok = false;
                    left_ = value.toLongLong(&ok);
                    if (!ok || left_ < 0) {
                        Fail(QStringLiteral("the server's answer is no HTTP reply"));
                        return;
                    }
                    // Refused on the announcement alone, before any body byte is handed over.
                    if (maxBody_ > 0 && left_ > maxBody_) {
                        Fail(QStringLiteral("the reply is too large"), true);
                        return;
                    }
                    framing_ = Framing::Length;
                }
        // The bytes must leave pending_ here, because TakeBody() uses it again to collect
        // unfinished chunk lines.
        const QByteArray rest = std::move(pending_);
        pending_.clear();
        // A length of 0 is complete with the head; TakeBody() then ignores whatever follows.
        if (framing_ == Framing::Length && left_ == 0)
            state_ = State::Done;
        TakeBody(rest.constData(), rest.size(), body);
        return;
    }
    TakeBody(bytes.constData(), bytes.size(), body);
}

void HttpReplyReader::TakeBody(const char *data, qsizetype n, const Piece &body) {
    const auto hand = [&](const char *p, qsizetype size) {
        if (size <= 0)
            return true;
        // Counted before it is handed over, so a piece that crosses the limit is not delivered
        // even in part. False tells the caller to stop, as Fail() has already run.
        if (!Count(size))
            return false;
        if (body)
            body(QByteArray(p, size));
        return true;
    };
    if (state_ != State::Body)
        return;
    if (framing_ == Framing::ToClose) {
        hand(data, n);
        return;
    }
    if (framing_ == Framing::Length) {
        // Bytes past the stated length are dropped: with 5 left and 8 arriving, 5 are handed over
        // and the reply is done.
        const qsizetype take = qsizetype(std::min<qint64>(left_, n));
        if (!hand(data, take))
            return;
        left_ -= take;
        if (left_ == 0)
            state_ = State::Done;
        return;
    }
    // Chunked: size line, data, CR LF ... a last chunk of size 0, trailers, an empty line.
    qsizetype i = 0;
    // For "5\r\nhello\r\n0\r\n\r\n" the size line sets left_ to 5, the data step hands over
    // "hello", the line end after it must be empty, size 0 leads to the trailers, and the empty
    // line there ends the reply.
    while (i < n && state_ == State::Body) {
        if (chunk_ == Chunk::Data) {
            const qsizetype take = qsizetype(std::min<qint64>(left_, n - i));
            if (!hand(data + i, take))
                return;
            i += take;
            left_ -= take;
            if (left_ == 0)
                chunk_ = Chunk::DataEnd;
            continue;
        }
        // A line: the chunk's size, the line end after its data, or a trailer.
        const void *found = std::memchr(data + i, '\n', size_t(n - i));
        const qsizetype lf = found ? static_cast<const char *>(found) - (data + i) : -1;
        // The line goes on in the next piece and waits in pending_: "1" followed by "0\r\n" is
        // read as "10", a chunk of 16 bytes. The length test keeps a line without an end from
        // growing on.
        if (lf < 0) {
            pending_ += QByteArray(data + i, n - i);
            if (pending_.size() > kMaxLine)
                Fail(QStringLiteral("the server's answer is no HTTP reply"));
            return;
        }
        pending_ += QByteArray(data + i, lf);
        i += lf + 1;
        const QByteArray line = Trimmed(pending_);
        pending_.clear();
        if (line.size() > kMaxLine) {
            Fail(QStringLiteral("the server's answer is no HTTP reply"));
            return;
        }
        switch (chunk_) {
        case Chunk::Size: {
            bool ok = false;
            // The size is hexadecimal, and what follows a semicolon is an extension that is left
            // out: "1a;x=y" gives 26.
            left_ = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || left_ < 0) {
                Fail(QStringLiteral("the server's answer is no HTTP reply"));
                return;
            }
            if (maxBody_ > 0 && taken_ + left_ > maxBody_) {
                Fail(QStringLiteral("the reply is too large"), true);
                return;
            }
            chunk_ = left_ == 0 ? Chunk::Trailer : Chunk::Data;
            break;
        }
        case Chunk::DataEnd:
            // Only a line end may follow the data. Anything else means that the size did not
            // match, and the next size line could not be found reliably.
            if (!line.isEmpty()) {
                Fail(QStringLiteral("the server's answer is no HTTP reply"));
                return;
            }
            chunk_ = Chunk::Size;
            break;
        case Chunk::Trailer:
            // Trailers are read and dropped until the empty line. Done also ends the loop, so
            // bytes after it stay unread.
            if (line.isEmpty())
                state_ = State::Done;
            break;
        case Chunk::Data:
            break;
        }
    }
}

void HttpReplyReader::Closed() {
    // Closing is the regular end only for a body without stated framing. With a length or chunks
    // it means that something is missing, and so it does before the head is complete.
    if (state_ == State::Body && framing_ == Framing::ToClose)
        state_ = State::Done;
    else if (state_ == State::Head || state_ == State::Body)
        Fail(QStringLiteral("the server closed the connection before the reply was complete"));
}

} // namespace landlist
