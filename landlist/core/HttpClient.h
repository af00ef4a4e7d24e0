#pragma once
// The country editor's HTTP link to the web service of the shared DX-call list, behind a
// small interface so that tests can put a fake in its place. Requests run asynchronously
// on the event loop; every request ends in exactly one reply callback, also when the
// server cannot be reached or does not answer within the time-out.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace landlist {

struct HttpRequest {
    QString url;
    bool post = false;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray contentType; // with a body
    QByteArray body;
    // A reply announced or grown larger than this many bytes is cut off: tooLarge (0: no limit).
    qint64 maxBytes = 0;
    // When set, the reply body is handed over piece by piece as it arrives and not kept in
    // HttpReply::content.
    std::function<void(const QByteArray &)> received;
};

struct HttpReply {
    QString url;
    int status = 0; // HTTP status; 0 when no answer came
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray content;
    QString error; // transport failure (no answer), for the operator
    bool timedOut = false;
    bool tooLarge = false; // cut off at the request's maxBytes (counts as no answer)
    bool Answered() const { return status > 0; }
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Whether a network connection is available for reaching `host` (a loopback host
    // always is).
    virtual bool NetworkAvailable(const QString &host) const = 0;
    // Starts a request and returns at once. `connected` (may be empty) runs when the request
    // has gone out; `done` runs once with the reply or the failure.
    virtual void Send(const HttpRequest &request, std::function<void()> connected,
                      std::function<void(const HttpReply &)> done) = 0;
};

// The client over a TCP socket of its own per request (HTTP/1.1, "Connection: close"); a
// request that is not complete within timeoutMs (however slowly the server keeps sending)
// fails as timed out. The socket reads no further ahead than a small buffer, the reply's
// header is bounded (HttpReplyReader::kMaxHead), a length announced above maxBytes is refused
// with the headers, and a reply that ends in any way (complete, failed, too large, timed out)
// drops its link at once: a server that sends without end costs no memory beyond maxBytes,
// and nothing more is read after the end.
std::unique_ptr<HttpClient> MakeHttpClient(int timeoutMs);

} // namespace landlist
