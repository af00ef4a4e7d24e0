#pragma once
// The suite's HTTP and HTTPS client, behind a small interface so that tests can put a fake in
// its place. Requests run on a worker thread of the client; every request ends in exactly one
// reply callback on the thread that made the client, also when the server cannot be reached,
// does not answer in time or sends more than the request allows. The client's end cancels what
// runs without waiting for it (a name look-up under way finishes on a thread of its own), and no
// callback comes after it. The certificates of https are those on the disk at each request, read
// off the worker (HttpClientCa.h): a file of them that cannot be read holds up neither the
// time-out nor the end. At the program's end every worker is waited for (each lets go within a
// moment), so that none runs on while the TLS library goes.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace fw {

struct HttpRequest {
    QString url; // http:// or https://
    bool post = false;
    bool http10 = false; // sent as HTTP/1.0
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray contentType; // with a body
    QByteArray body;
    // A reply body announced or grown larger than this many bytes (after decoding) fails at
    // once as tooLarge, and nothing more is read (0: kDefaultMaxBytes).
    qint64 maxBytes = 0;
    static constexpr qint64 kDefaultMaxBytes = 4 * 1024 * 1024;
};

struct HttpReply {
    QString url;
    int status = 0; // HTTP status; 0 when no whole answer came
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray content;
    QString error; // why no answer came, for the operator
    bool timedOut = false;
    bool tooLarge = false; // larger than the request's maxBytes (counts as no answer)
    bool Answered() const { return status > 0; }
    QByteArray Header(const QByteArray &name) const;
};

// The common HTTP statuses in words for the operator ("the server wants a password", "the
// server failed", ...); empty for the others.
QString HttpStatusWords(int status);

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

struct HttpSettings {
    int timeoutMs = 30000; // the whole request, however the server sends
    // A reply under way (a move's own body and a proxy's answer to the request for a tunnel
    // too) that brings fewer than kSlowBytesPerSecond over this long fails as too slow, counted
    // from its first byte on the link; before the server's first byte (and the next server's
    // first byte after a move, or after a proxy's answer to the request for a tunnel) only the
    // time-out counts. A proxy that refuses the tunnel, or answers 407, is not waited for past
    // its head. A proxy reached over TLS is judged alike from the first byte of its answer
    // after its handshake. A TLS handshake (the server's, or a proxy's reached over TLS) is
    // judged alike from its first byte to its end.
    int stallSeconds = 20;
    static constexpr int kSlowBytesPerSecond = 64;
    // Certificates to trust instead of the system's (both empty: the system's bundle and the
    // hashed files of its folder): a bundle, and a folder whose hashed files are looked up by
    // name as OpenSSL's look-up by hashed name does; read again once they changed.
    QString caFile;
    QString caFolder;
};

// The client on libcurl: redirects (up to five, never from https to http; a POST is sent on as a
// POST with its body, whatever the move), gzip and deflate,
// the proxy of http_proxy / https_proxy / no_proxy (an https:// proxy reached over TLS, checked
// with the same certificates as the servers and named in what its handshake fails with), the
// system's certificates; a link of its own
// for each request, and no TLS session kept from one to the next. The reply's
// header is bounded (kMaxHeaderBytes over every interim reply and redirect), a duplicate
// Content-Length that disagrees fails the reply.
inline constexpr qint64 kMaxHeaderBytes = 64 * 1024;
std::unique_ptr<HttpClient> MakeHttpClient(const HttpSettings &settings);
std::unique_ptr<HttpClient> MakeHttpClient(int timeoutMs);

} // namespace fw
