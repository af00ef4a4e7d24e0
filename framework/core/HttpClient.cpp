#include "framework/core/HttpClient.h"
#include "framework/core/HttpClientCa.h"
#include "framework/core/HttpWords.h"
#include "framework/core/Memory.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {

QByteArray HttpReply::Header(const QByteArray &name) const {
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

namespace {

struct Transfer;

// What the client and its worker share: the worker may outlive the client by the step it is
// in (a certificate load, say), so it owns what it touches.
struct Shared {
    explicit Shared(const HttpSettings &s) : settings(s) {}
    const HttpSettings settings;
    CURLM *multi = nullptr;
    std::mutex mutex;
    bool stop = false;              // the client is gone: nothing more is told
    QObject *context = nullptr;     // callbacks run on its thread, while not stopped
    std::atomic<bool> ended{false}; // the worker has let go of everything
    std::vector<std::unique_ptr<Transfer>> incoming;
    // The worker's own: the transfer each open socket and each TLS connection is for (the
    // request's now out, and each by its context: whether it goes to a proxy reached over TLS).
    struct Context {
        Transfer *transfer;
        bool proxy;
    };
    std::map<curl_socket_t, Transfer *> sockets;
    std::map<const SSL *, Transfer *> tls;
    std::map<const SSL_CTX *, Context> contexts;

    // Runs `call` on the client's thread unless the client has gone.
    void Post(std::function<void()> call) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!stop)
            QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    }
};

// Where a request stands on its link.
enum class Phase {
    Connecting,     // to the server or the proxy; a proxy asked for a tunnel has not answered
    ProxyHandshake, // TLS with a proxy reached over TLS; its answer has not begun
    ProxyAnswering, // the proxy's answer to the request for a tunnel is under way
    Handshake,      // TLS with the server (through the proxy's tunnel, once it has answered)
    Requested,      // the request has gone out; the server has not begun to answer
    Answering,      // the server's reply (or a move's) is under way
};

// Bytes the TCP link of `fd` has received so far.
qint64 TcpReceived(curl_socket_t fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
        size < socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received))
        return 0;
    return qint64(std::min<quint64>(info.tcpi_bytes_received, quint64(1) << 62));
}

// What a TLS record of `length` bytes carries, at least one byte: at TLS 1.3 all but its kind
// and its tag, before that all but as much as a cipher's nonce, tag and padding may take.
qint64 TlsPayload(qint64 length, bool tls13) {
    return std::max<qint64>(1, length - (tls13 ? 17 : 64));
}

// What the records with application data of one TLS connection have carried so far.
struct TlsCount {
    qint64 bytes = 0;
    qint64 record = 0; // the length of the TLS 1.3 record whose kind is still to come

    void Take(int kind, const unsigned char *data, size_t size, const SSL *ssl) {
        if (kind == SSL3_RT_HEADER && size >= 5) {
            const qint64 length = (qint64(data[3]) << 8) | data[4];
            if (SSL_version(ssl) >= TLS1_3_VERSION)
                record = length; // its kind comes once it is decrypted
            else if (data[0] == SSL3_RT_APPLICATION_DATA)
                bytes += TlsPayload(length, false);
        } else if (kind == SSL3_RT_INNER_CONTENT_TYPE && size >= 1) {
            if (data[0] == SSL3_RT_APPLICATION_DATA)
                bytes += TlsPayload(record, true);
            record = 0;
        }
    }
};

// Whether the proxy for `url` is reached over TLS (an https:// proxy).
bool ProxyOverTls(const QUrl &url) {
    return httpwords::EnvironmentProxy(url).startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// One request and what has come of it so far; lives on the client's worker from its start.
struct Transfer {
    HttpRequest request;
    QByteArray url; // encoded
    std::function<void()> connected;
    std::function<void(const HttpReply &)> done;
    Shared *shared = nullptr;
    CURL *easy = nullptr;
    curl_slist *headerList = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    qint64 maxBytes = 0;
    qint64 headBytes = 0; // of every reply line so far, interim replies and redirects too
    Phase phase = Phase::Connecting;
    bool moving = false;    // a move's head is in, its body under way; then it is followed
    bool sawStatus = false; // a status line came from the server now asked (or the move's)
    bool headEnded = false; // the head of a final reply is complete
    bool interim = false;   // the current head is that of an interim (1xx) reply
    int code = 0;           // the status of the current head
    bool headTooLong = false, lengthTwice = false, tooLarge = false;
    bool downgrade = false;   // moved from https back to http
    bool endedAtHead = false; // a proxy's final 407: its head is the answer, its body is not read
    int proxyCode = 0;        // the status of the proxy's answer to the request for a tunnel
    int proxyRefused = 0;     // ... when it refused the tunnel (its body is not read)
    QByteArray length;        // the Content-Length of the current head
    // The moves followed so far.
    long moves = 0;
    // The certificates to check the server with, the request's time-out, and why they could
    // not be had in time (or at all): for the handshake, or in its look-ups of the folder.
    std::string caFile, caFolder;
    std::chrono::steady_clock::time_point deadline;
    QString caProblem;
    bool caTimedOut = false;
    std::shared_ptr<httpca::Added> caLookups;
    HttpReply reply;
    // What the link brings: the TCP bytes of the transfer's sockets (those closed and those open),
    // and at TLS what the records with application data carry (of the request's connection, and
    // of a proxy's reached over TLS).
    std::vector<curl_socket_t> openSockets;
    qint64 closedBytes = 0;
    const SSL *ssl = nullptr; // the TLS connection of the request now out, while it is open
    bool overTls = false;     // the request now out went over TLS
    TlsCount tls, proxyTls;
    std::vector<const SSL_CTX *> contexts; // of its TLS connections
    // The first certificate a handshake could not verify: why, and whether it was the proxy's.
    int verifyError = 0;
    bool verifyAtProxy = false;
    bool tlsStarted = false;    // with the server, on the connection now made
    bool proxyOverTls = false;  // the connection now made goes to a proxy over TLS
    int handshakes = 0;         // begun on the connection now made
    qint64 proxyTlsAtStart = 0; // the proxy's bytes when its handshake began
    // Where the link's bytes stood when the handshake now under way began (with the server, or
    // with a proxy reached over TLS): its first byte after that starts the too-slow rule.
    qint64 handshakeTcp = 0, handshakeProxyTls = 0;
    // What libcurl hands over: the reply's lines and its body (a move's too, also one that
    // libcurl reads past).
    qint64 counted = 0;
    curl_off_t bodyCounted = 0; // of the body now under way
    qint64 connectBase = 0;     // TCP bytes when the connection now made began
    // Where the server's bytes stood when the request went out.
    qint64 serverTcp = 0, serverTls = 0, serverCounted = 0;
    // The too-slow rule, once a reply (a move's, or a proxy's answer to the request for a
    // tunnel) has begun: its bytes so far from where they stood at its first byte, and samples
    // of that count (ms, bytes) about a second apart over the last stallMs.
    qint64 stallMs = 0;
    qint64 tcpAtBegin = 0, tlsAtBegin = 0, proxyTlsAtBegin = 0, countedAtBegin = 0;
    std::deque<std::pair<qint64, qint64>> samples;
    bool tooSlow = false;

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
        for (curl_socket_t fd : openSockets)
            shared->sockets.erase(fd);
        if (ssl)
            shared->tls.erase(ssl);
        for (const SSL_CTX *context : contexts)
            if (const auto i = shared->contexts.find(context);
                i != shared->contexts.end() && i->second.transfer == this)
                shared->contexts.erase(i);
    }

    qint64 TcpBytes() const {
        qint64 bytes = closedBytes;
        for (curl_socket_t fd : openSockets)
            bytes += TcpReceived(fd);
        return bytes;
    }
    // The request goes out: the server's first byte is what comes after.
    void RequestOut() {
        phase = Phase::Requested;
        overTls = ssl != nullptr;
        samples.clear();
        serverTcp = TcpBytes();
        serverTls = tls.bytes;
        serverCounted = counted;
    }
    bool ServerBegan() const {
        return overTls ? tls.bytes > serverTls || counted > serverCounted : TcpBytes() > serverTcp;
    }

    // A reply (or the next one after a move, or the proxy's answer) begins at its first byte:
    // the too-slow rule starts from here.
    void Begin() {
        tcpAtBegin = TcpBytes();
        tlsAtBegin = tls.bytes;
        proxyTlsAtBegin = proxyTls.bytes;
        countedAtBegin = counted;
        samples.assign(1, {NowMs(), 0});
    }
    // The bytes of the reply under way since it began.
    qint64 Measure() const {
        if (phase == Phase::Answering && overTls)
            return std::max(tls.bytes - tlsAtBegin, counted - countedAtBegin);
        if (phase == Phase::Handshake && proxyOverTls) // inside the proxy's TLS
            return proxyTls.bytes - proxyTlsAtBegin;
        if (phase == Phase::ProxyAnswering && proxyOverTls)
            return std::max(proxyTls.bytes - proxyTlsAtBegin, counted - countedAtBegin);
        return TcpBytes() - tcpAtBegin;
    }

    // A first byte from the proxy or the server: the answer has begun. A proxy reached over TLS
    // begins to answer with its first byte of data after its handshake. A handshake is judged
    // alike from its first byte.
    void Observe() {
        if ((phase == Phase::Connecting && !tlsStarted && !proxyOverTls && TcpBytes() > connectBase) ||
            (phase == Phase::ProxyHandshake && proxyTls.bytes > proxyTlsAtStart)) {
            phase = Phase::ProxyAnswering;
            Begin();
        } else if (phase == Phase::Requested && ServerBegan()) {
            phase = Phase::Answering;
            Connected(); // an answer comes: the request has gone out
            Begin();
        } else if ((phase == Phase::Handshake || phase == Phase::ProxyHandshake) && samples.empty() &&
                   (phase == Phase::Handshake && proxyOverTls ? proxyTls.bytes > handshakeProxyTls
                                                              : TcpBytes() > handshakeTcp)) {
            Begin();
        }
    }
    // A TLS handshake begins (with the server, or with a proxy reached over TLS).
    void HandshakeBegins() {
        samples.clear();
        handshakeTcp = TcpBytes();
        handshakeProxyTls = proxyTls.bytes;
    }

    // The move is followed: what comes next is the next connection's.
    void Followed() {
        moving = false;
        phase = Phase::Connecting;
        samples.clear();
        tlsStarted = false;
        sawStatus = false;
        proxyCode = 0;
        connectBase = TcpBytes();
    }

    // A connection is made (a socket of one, when several addresses are tried at once): to a
    // proxy reached over TLS when the environment names one for the address now asked.
    void NewConnection() {
        const char *at = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &at);
        proxyOverTls = ProxyOverTls(QUrl(QString::fromUtf8(at ? at : "")));
        handshakes = 0;
    }

    // Whether fewer than kSlowBytesPerSecond a second have come over the last stallMs.
    bool Slow() {
        if (samples.empty())
            return false; // the server has not begun to answer: the time-out alone bounds it
        const qint64 now = NowMs();
        const qint64 bytes = Measure();
        if (now - samples.back().first >= 1000)
            samples.emplace_back(now, bytes);
        while (samples.size() > 1 && samples[1].first <= now - stallMs)
            samples.pop_front();
        return now - samples.front().first >= stallMs &&
               bytes - samples.front().second < HttpSettings::kSlowBytesPerSecond * stallMs / 1000;
    }

    static qint64 NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void Connected() {
        if (!connected)
            return;
        shared->Post(std::move(connected));
        connected = nullptr;
    }
};

// Whether a move to `location` leads from the https address now fetched to plain http.
bool MovesToHttp(CURL *easy, const QByteArray &location) {
    const char *now = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &now);
    const QUrl from(QString::fromLatin1(now ? now : ""));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    const QUrl to = from.resolved(QUrl(QString::fromLatin1(location)));
    return to.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

// A request is about to go to the server (the first, or the next after a move): its connection,
// through a proxy's tunnel and TLS too, is made; the server has not begun to answer.
int OnRequest(void *user, char *, char *, int, int) {
    auto *t = static_cast<Transfer *>(user);
    if (t->moving)
        t->Followed();
    // At TLS the server's bytes are told by the records of its connection.
    if (t->ssl)
        t->shared->tls.erase(t->ssl);
    t->ssl = nullptr;
    curl_tlssessioninfo *info = nullptr;
    if (curl_easy_getinfo(t->easy, CURLINFO_TLS_SSL_PTR, &info) == CURLE_OK && info &&
        info->backend == CURLSSLBACKEND_OPENSSL && info->internals) {
        t->ssl = static_cast<const SSL *>(info->internals);
        t->shared->tls[t->ssl] = t;
    }
    t->RequestOut();
    return CURL_PREREQFUNC_OK;
}

// A socket for the transfer (to the server or the proxy, one of several tried at once too).
int OnSocket(void *user, curl_socket_t fd, curlsocktype) {
    auto *t = static_cast<Transfer *>(user);
    if (t->moving) // a new connection: with no link kept, a move followed makes one
        t->Followed();
    t->NewConnection();
    t->openSockets.push_back(fd);
    t->shared->sockets[fd] = t;
    return CURL_SOCKOPT_OK;
}

// Every socket closes here, so that what it received stays counted for its transfer.
int OnSocketClose(void *user, curl_socket_t fd) {
    auto *shared = static_cast<Shared *>(user);
    if (const auto i = shared->sockets.find(fd); i != shared->sockets.end()) {
        Transfer *t = i->second;
        t->closedBytes += TcpReceived(fd);
        t->openSockets.erase(std::remove(t->openSockets.begin(), t->openSockets.end(), fd),
                             t->openSockets.end());
        if (t->ssl) { // the TLS connection goes with its socket (the others closed before it was made)
            shared->tls.erase(t->ssl);
            t->ssl = nullptr;
        }
        shared->sockets.erase(i);
    }
    return ::close(fd);
}

// The records a TLS connection receives: those with application data are the server's bytes
// (or the proxy's, on the connection to a proxy reached over TLS).
void OnTlsRecord(int written, int, int kind, const void *data, size_t size, SSL *ssl, void *user) {
    if (written)
        return;
    auto *shared = static_cast<Shared *>(user);
    const auto *bytes = static_cast<const unsigned char *>(data);
    if (const auto i = shared->tls.find(ssl); i != shared->tls.end())
        i->second->tls.Take(kind, bytes, size, ssl);
    if (const auto i = shared->contexts.find(SSL_get_SSL_CTX(ssl));
        i != shared->contexts.end() && i->second.proxy)
        i->second.transfer->proxyTls.Take(kind, bytes, size, ssl);
}

size_t OnHeader(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    t->headBytes += qint64(n);
    if (t->headBytes > kMaxHeaderBytes) {
        t->headTooLong = true;
        return 0;
    }
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (t->moving) // a move's body brings no lines: these are the next connection's
        t->Followed();
    t->Observe();
    if (t->phase == Phase::Connecting || t->phase == Phase::ProxyHandshake ||
        t->phase == Phase::ProxyAnswering) {
        // The proxy's answer to the request for a tunnel: the server has still to answer. The
        // too-slow rule judges the proxy from its first byte to the end of its answer; until
        // the server's first byte after it only the time-out counts.
        if (t->phase != Phase::ProxyAnswering) {
            t->phase = Phase::ProxyAnswering;
            t->Begin();
        }
        t->counted += qint64(n);
        if (line.startsWith("HTTP/")) {
            t->proxyCode = line.split(' ').value(1).toInt();
        } else if (line.isEmpty() && (t->proxyCode < 100 || t->proxyCode >= 200)) {
            t->phase = Phase::Handshake;
            t->HandshakeBegins();
            // A refusal is the whole answer: its body is not waited for (one libcurl cannot read
            // as an answer it tells itself).
            if (t->proxyCode >= 300) {
                t->proxyRefused = t->proxyCode;
                return 0;
            }
        }
        return n;
    }
    if (t->phase != Phase::Answering) { // the server's first byte: the too-slow rule starts here
        t->phase = Phase::Answering;
        t->Connected();
        t->Begin();
    }
    t->counted += qint64(n);
    if (line.startsWith("HTTP/")) {
        t->sawStatus = true;
        t->headEnded = false;
        t->reply.headers.clear();
        t->length.clear();
        const QList<QByteArray> parts = line.split(' ');
        t->code = parts.value(1).toInt();
        t->interim = t->code >= 100 && t->code < 200;
    } else if (line.isEmpty()) {
        t->headEnded = t->sawStatus && !t->interim;
        if (t->headEnded && t->code >= 300 && t->code < 400 && !t->reply.Header("Location").isEmpty()) {
            // A move, followed once its own body is in (which the too-slow rule judges as any
            // reply's): what comes next is the next connection's.
            t->moving = true;
        } else if (t->headEnded && t->code == 407) {
            // A proxy that wants a password has said all there is to say.
            t->endedAtHead = true;
            return 0;
        }
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // A list of values ("174000, 173000") counts as that many fields.
            for (const QByteArray &one : value.split(',')) {
                const QByteArray v = one.trimmed();
                if ((!t->length.isEmpty() && t->length != v) || v.isEmpty()) {
                    t->lengthTwice = true;
                    return 0;
                }
                t->length = v;
            }
        } else if (name.compare("Location", Qt::CaseInsensitive) == 0 && t->code >= 300 && t->code < 400 &&
                   MovesToHttp(t->easy, value)) {
            t->downgrade = true;
            return 0;
        }
        t->reply.headers.emplace_back(name, value);
    }
    return n;
}

size_t OnBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    if (t->reply.content.size() + qint64(n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    // Grows as a vector would, but never past the bound.
    QByteArray &content = t->reply.content;
    const qint64 need = content.size() + qint64(n);
    if (need > content.capacity())
        content.reserve(qsizetype(std::min(t->maxBytes, std::max(need, 2 * qint64(content.capacity())))));
    content.append(data, qsizetype(n));
    return n;
}

int OnProgress(void *user, curl_off_t, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
    auto *t = static_cast<Transfer *>(user);
    if (upTotal > 0 && upNow >= upTotal)
        t->Connected();
    long moves = 0;
    curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &moves);
    if (moves != t->moves) {
        // A move's body is in and the move is followed: until the next server's first byte
        // only the time-out counts.
        t->moves = moves;
        if (t->moving)
            t->Followed();
        t->bodyCounted = 0;
    }
    // The body as it comes, also one that libcurl reads past (a move's).
    if (downNow < t->bodyCounted)
        t->bodyCounted = 0;
    t->counted += qint64(downNow - t->bodyCounted);
    t->bodyCounted = downNow;
    t->Observe();
    if (t->Slow()) {
        t->tooSlow = true;
        return 1;
    }
    return 0;
}

// The index of a TLS context's pointer to the Shared of its client.
int SharedIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// A certificate of the chain checked: the first refusal is kept with its transfer.
int OnVerify(int ok, X509_STORE_CTX *store) {
    if (ok)
        return ok;
    const auto *ssl =
        static_cast<const SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const SSL_CTX *ctx = ssl ? SSL_get_SSL_CTX(ssl) : nullptr;
    const auto *shared = ctx ? static_cast<const Shared *>(SSL_CTX_get_ex_data(ctx, SharedIndex())) : nullptr;
    if (!shared)
        return ok;
    if (const auto i = shared->contexts.find(ctx);
        i != shared->contexts.end() && !i->second.transfer->verifyError) {
        i->second.transfer->verifyError = X509_STORE_CTX_get_error(store);
        i->second.transfer->verifyAtProxy = i->second.proxy;
    }
    return ok;
}

// The certificates for a TLS handshake, read off this thread: waited for within the
// request's time-out, and never after the client has gone. Through a proxy reached over TLS the
// first handshake of a connection is the proxy's.
CURLcode OnTlsContext(CURL *, void *sslContext, void *user) {
    auto *t = static_cast<Transfer *>(user);
    Shared *shared = t->shared;
    if (t->moving)
        t->Followed();
    auto *ctx = static_cast<SSL_CTX *>(sslContext);
    if (t->proxyOverTls && t->handshakes++ == 0) {
        t->phase = Phase::ProxyHandshake;
        t->proxyTlsAtStart = t->proxyTls.bytes;
        shared->contexts[ctx] = {t, true};
        t->HandshakeBegins();
    } else {
        shared->contexts[ctx] = {t, false};
        t->tlsStarted = true;
        if (t->phase == Phase::Connecting || t->phase == Phase::ProxyHandshake ||
            t->phase == Phase::Handshake) {
            t->phase = Phase::Handshake;
            t->HandshakeBegins();
        }
    }
    t->contexts.push_back(ctx);
    SSL_CTX_set_msg_callback(ctx, OnTlsRecord);
    SSL_CTX_set_msg_callback_arg(ctx, shared);
    // The check of the certificates stays libcurl's; what it refuses is kept, so that a
    // refusal inside a proxy's tunnel (which libcurl tells as a broken connection) is told too.
    SSL_CTX_set_ex_data(ctx, SharedIndex(), shared);
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), OnVerify);
    t->caLookups = std::make_shared<httpca::Added>();
    const httpca::Added added = httpca::AddTo(
        sslContext, t->caFile, t->caFolder, t->deadline,
        [shared] {
            const std::lock_guard<std::mutex> lock(shared->mutex);
            return shared->stop;
        },
        t->caLookups);
    if (added.ok)
        return CURLE_OK;
    t->caProblem = added.why;
    t->caTimedOut = added.timedOut;
    return CURLE_SSL_CACERT_BADFILE;
}

QString Size(qint64 bytes) {
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    return bytes >= 1024 ? QStringLiteral("%1 kB").arg(bytes / 1024) : QStringLiteral("%1 bytes").arg(bytes);
}

void Setup(const HttpSettings &settings, Transfer &t) {
    CURL *e = t.easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request ended during its name look-up leaves the resolver's thread to finish on its
    // own (it owns what it touches) instead of waiting for it: the client's end never waits.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects keep the scheme or go from http to https, never back (once at https, a move to
    // http is refused by the head's reader).
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t.url.startsWith("https:") ? "https" : "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    // A POST stays a POST with its body wherever it is moved (libcurl would send it on as a GET
    // without the body after a 301, 302 or 303).
    curl_easy_setopt(e, CURLOPT_POSTREDIR, long(CURL_REDIR_POST_ALL));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl decodes
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(settings.timeoutMs));
    t.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.maxBytes));
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnRequest);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    if (t.request.http10)
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    // The certificates are read off this thread (OnTlsContext), as the system holds them at each
    // request: libcurl is given no file or folder to read them from, and keeps no store of its
    // own, nor a TLS session that would skip the check of the server's certificate.
    if (settings.caFile.isEmpty() && settings.caFolder.isEmpty()) {
        t.caFile = httpca::DefaultFile();
        t.caFolder = httpca::DefaultFolder();
    } else {
        t.caFile = settings.caFile.toLocal8Bit().toStdString();
        t.caFolder = settings.caFolder.toLocal8Bit().toStdString();
    }
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_PROXY_CAINFO, nullptr);
    curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_PROXY_CAPATH, nullptr);
    curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    // Each request has links of its own, closed with it: the bytes of its sockets are its own.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, OnSocket);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, &t);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, OnSocketClose);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, t.shared);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, OnTlsContext);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &t);
    for (const auto &[name, value] : t.request.headers)
        t.headerList = curl_slist_append(t.headerList, (name + ": " + value).constData());
    if (t.request.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.constData());
        if (!t.request.contentType.isEmpty())
            t.headerList =
                curl_slist_append(t.headerList, ("Content-Type: " + t.request.contentType).constData());
        t.headerList = curl_slist_append(t.headerList, "Expect:"); // the body goes with the head
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
}

QString Why(const HttpSettings &settings, Transfer &t, CURLcode code) {
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        t.reply.tooLarge = true;
        return QStringLiteral("the reply is larger than ") + Size(t.maxBytes);
    }
    if (t.headTooLong || (code == CURLE_OUT_OF_MEMORY && !t.headEnded))
        return QStringLiteral("the reply's header is too long");
    if (t.lengthTwice)
        return QStringLiteral("the reply gives two different lengths");
    if (t.downgrade)
        return QStringLiteral("the server moves the request from https back to plain http, which is refused");
    // The handshake with a proxy reached over TLS: what fails there is the proxy's.
    long proxyVerify = 0;
    curl_easy_getinfo(t.easy, CURLINFO_PROXY_SSL_VERIFYRESULT, &proxyVerify);
    const bool atProxy =
        t.phase == Phase::ProxyHandshake || proxyVerify != X509_V_OK || (t.verifyError && t.verifyAtProxy);
    QString caProblem = t.caProblem;
    bool caTimedOut = t.caTimedOut;
    if (caProblem.isEmpty() && t.caLookups && !t.caLookups->ok) {
        caProblem = t.caLookups->why;
        caTimedOut = t.caLookups->timedOut;
    }
    if (!caProblem.isEmpty()) {
        t.reply.timedOut = caTimedOut;
        const QString whom = atProxy ? QStringLiteral("the proxy") : QStringLiteral("the server");
        return caTimedOut
                   ? QStringLiteral("the certificates to check %1 with could not be read within %2 s (%3)")
                         .arg(whom)
                         .arg((settings.timeoutMs + 999) / 1000)
                         .arg(caProblem)
                   : QStringLiteral("the certificates to check %1 with cannot be read (%2)")
                         .arg(whom, caProblem);
    }
    if (t.tooSlow) {
        t.reply.timedOut = true;
        switch (t.phase) {
        case Phase::ProxyAnswering:
            return QStringLiteral("the proxy sends too slowly");
        case Phase::ProxyHandshake:
            return QStringLiteral("the proxy sends its TLS handshake too slowly");
        case Phase::Handshake:
            return QStringLiteral("the server sends its TLS handshake too slowly");
        default:
            return QStringLiteral("the server sends too slowly");
        }
    }
    const char *at = nullptr;
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &at);
    const QUrl url(QString::fromUtf8(at ? at : ""));
    const bool viaProxy = !httpwords::EnvironmentProxy(url).isEmpty();
    if (t.proxyRefused)
        return httpwords::Failure(code,
                                  QStringLiteral("CONNECT tunnel failed, response %1").arg(t.proxyRefused),
                                  viaProxy, t.proxyRefused);
    if (code == CURLE_OPERATION_TIMEDOUT) {
        t.reply.timedOut = true;
        const int seconds = (settings.timeoutMs + 999) / 1000;
        switch (t.phase) {
        case Phase::ProxyAnswering:
            return QStringLiteral("the proxy did not send all of its answer within %1 s").arg(seconds);
        case Phase::Answering: // the reply, or the move's, is under way
            return QStringLiteral("the server did not send it all within %1 s").arg(seconds);
        case Phase::Connecting:
            // Through a proxy, the request waits for the proxy until it has gone on: at https
            // until the proxy has answered the request for a tunnel.
            if (viaProxy)
                return QStringLiteral("no answer from the proxy");
            break;
        case Phase::ProxyHandshake:
            return QStringLiteral("no answer from the proxy");
        case Phase::Handshake:
        case Phase::Requested:
            break;
        }
        // Through a proxy, either of them may be the one that keeps silent.
        return viaProxy ? QStringLiteral("no answer through the proxy")
                        : QStringLiteral("no answer from the server");
    }
    if (code == CURLE_BAD_CONTENT_ENCODING)
        return QStringLiteral("the reply is encoded in a way that cannot be read");
    if (code == CURLE_PARTIAL_FILE && !t.headEnded)
        return QStringLiteral("the reply ended inside its header");
    long tunnel = 0; // the proxy's answer to CONNECT
    curl_easy_getinfo(t.easy, CURLINFO_HTTP_CONNECTCODE, &tunnel);
    // A certificate refused inside a proxy's tunnel: libcurl tells a broken TLS connection.
    if (t.verifyError && (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_PEER_FAILED_VERIFICATION))
        return httpwords::Failure(CURLE_PEER_FAILED_VERIFICATION,
                                  QStringLiteral("SSL certificate problem: ") +
                                      QString::fromUtf8(X509_verify_cert_error_string(t.verifyError)),
                                  viaProxy, 0, t.verifyAtProxy);
    return httpwords::Failure(code, QString::fromUtf8(t.error[0] ? t.error : curl_easy_strerror(code)),
                              viaProxy, int(tunnel), atProxy);
}

void Finish(Shared &shared, Transfer &t, CURLcode code) {
    HttpReply &r = t.reply;
    r.url = t.request.url;
    if (t.endedAtHead)
        code = CURLE_OK; // the head is the whole answer
    if (code == CURLE_OK && !t.headEnded)
        code = CURLE_PARTIAL_FILE; // the link closed inside the head
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = t.endedAtHead ? t.code : int(status);
        if (t.endedAtHead)
            r.content = QByteArray();
    } else {
        r.error = Why(shared.settings, t, code);
        r.status = 0;
        r.headers.clear();
        r.content = QByteArray();
        fw::ReleaseFreedMemory(); // what a refused reply took goes back to the system
    }
    shared.Post([done = std::move(t.done), reply = std::move(r)] { done(reply); });
}

// The worker: runs the requests until the client has gone, then lets go of everything.
void Run(Shared &shared) {
    std::vector<std::unique_ptr<Transfer>> running;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            const std::lock_guard<std::mutex> lock(shared.mutex);
            if (shared.stop)
                break;
            fresh.swap(shared.incoming);
        }
        for (auto &t : fresh) {
            Setup(shared.settings, *t);
            curl_multi_add_handle(shared.multi, t->easy);
            running.push_back(std::move(t));
        }
        int active = 0;
        curl_multi_perform(shared.multi, &active);
        int left = 0;
        while (CURLMsg *m = curl_multi_info_read(shared.multi, &left)) {
            if (m->msg != CURLMSG_DONE)
                continue;
            const CURLcode code = m->data.result;
            CURL *easy = m->easy_handle;
            curl_multi_remove_handle(shared.multi, easy);
            for (auto i = running.begin(); i != running.end(); ++i)
                if ((*i)->easy == easy) {
                    Finish(shared, **i, code);
                    running.erase(i);
                    break;
                }
        }
        curl_multi_poll(shared.multi, nullptr, 0, 1000, nullptr);
    }
    for (auto &t : running)
        curl_multi_remove_handle(shared.multi, t->easy);
    running.clear();
    shared.incoming.clear(); // the client has gone: nobody adds to it any more
    curl_multi_cleanup(shared.multi);
    shared.multi = nullptr;
    shared.ended = true;
}

// Workers whose client has gone, joined once they have let go (the next time one is handed
// over) and at the latest when the program ends, before the TLS library goes: no worker is let
// go of while it runs. A worker lets go within a moment of its client's end (nothing it does
// waits longer: the certificates are waited for in short steps), so the end waits for none long.
class Leftovers {
public:
    static void Make() { Instance(); }
    static void Take(std::thread worker, std::shared_ptr<Shared> shared) {
        if (gone_) { // a client that outlives the program's end waits for its worker itself
            worker.join();
            return;
        }
        Instance().Keep(std::move(worker), std::move(shared));
    }
    ~Leftovers() {
        for (auto &w : workers_)
            w.first.join();
        gone_ = true;
    }

private:
    static Leftovers &Instance() {
        static Leftovers leftovers;
        return leftovers;
    }
    void Keep(std::thread worker, std::shared_ptr<Shared> shared) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto i = workers_.begin(); i != workers_.end();)
            if (i->second->ended) {
                i->first.join();
                i = workers_.erase(i);
            } else {
                ++i;
            }
        workers_.emplace_back(std::move(worker), std::move(shared));
    }

    static inline std::atomic<bool> gone_{false};
    std::mutex mutex_;
    std::vector<std::pair<std::thread, std::shared_ptr<Shared>>> workers_;
};

class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(const HttpSettings &settings) : shared_(std::make_shared<Shared>(settings)) {
        static std::once_flag once;
        std::call_once(once, [] {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            // Made after the TLS library, so that they go before it at the end: the
            // certificates read (and their parser) after the workers that use them.
            httpca::Make();
            Leftovers::Make();
        });
        shared_->multi = curl_multi_init();
        shared_->context = &context_;
        worker_ = std::thread([shared = shared_] { Run(*shared); });
    }

    ~CurlHttpClient() override {
        {
            // Woken while the lock is held: the worker lets go of the multi handle only after
            // it has seen the stop, under the lock.
            const std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->stop = true;
            shared_->context = nullptr;
            curl_multi_wakeup(shared_->multi);
        }
        // The worker may be in the middle of a step (loading the certificates for a TLS
        // handshake takes a while): it ends on its own.
        Leftovers::Take(std::move(worker_), shared_);
        // The context goes last: callbacks posted and not yet run are dropped with it.
    }

    bool NetworkAvailable(const QString &host) const override {
        const QString name = QUrl(QStringLiteral("http://") + host.trimmed()).host();
        if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        const QHostAddress address(name);
        if (!address.isNull() && address.isLoopback())
            return true;
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
            const auto f = i.flags();
            if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
                !f.testFlag(QNetworkInterface::IsLoopBack))
                return true;
        }
        return false;
    }

    void Send(const HttpRequest &request, std::function<void()> connected,
              std::function<void(const HttpReply &)> done) override {
        const QUrl url(request.url);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            url.host().isEmpty()) {
            HttpReply reply;
            reply.url = request.url;
            reply.error = QStringLiteral("the address is no web address");
            // Reported from the event loop, as every other end is.
            QMetaObject::invokeMethod(
                &context_, [done = std::move(done), reply] { done(reply); }, Qt::QueuedConnection);
            return;
        }
        auto t = std::make_unique<Transfer>();
        t->request = request;
        t->url = url.toEncoded();
        t->connected = std::move(connected);
        t->done = std::move(done);
        t->shared = shared_.get();
        t->maxBytes = request.maxBytes > 0 ? request.maxBytes : HttpRequest::kDefaultMaxBytes;
        t->stallMs = qint64(shared_->settings.stallSeconds) * 1000;
        {
            const std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(shared_->multi);
    }

private:
    QObject context_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

} // namespace

std::unique_ptr<HttpClient> MakeHttpClient(const HttpSettings &settings) {
    return std::make_unique<CurlHttpClient>(settings);
}

std::unique_ptr<HttpClient> MakeHttpClient(int timeoutMs) {
    HttpSettings settings;
    settings.timeoutMs = timeoutMs;
    return std::make_unique<CurlHttpClient>(settings);
}

} // namespace fw
