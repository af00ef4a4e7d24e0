// What the certificates cost an https request: a TLS server of the program's own on 127.0.0.1
// (a certificate it makes for itself), trusted through a bundle that also holds the system's
// certificates, and a folder of hashed files beside it. Each case reads a bundle of its own, so
// that its first request reads and takes in the bundle as a program's first request does. Prints:
//   https_first_request_ms_system_folder   the first request with the system's folder (some 150 files)
//   https_first_request_ms_8000_hashed     the first request with a folder of 8,000 hashed files
//                                          (some 160 MB of them, the server's far behind the 4,096th)
//   https_next_request_ms_8000_hashed      the median of the 20 requests after it
//   https_first_request_rss_growth_mb      how much the resident memory grew over both first requests

#include "framework/core/HttpClient.h"
#include "framework/core/HttpClientCa.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace {

double RssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A self-signed certificate for 127.0.0.1 and its key, written as PEM files.
bool MakeCertificate(const QString &certPath, const QString &keyPath, const char *name) {
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *x = X509_new();
    bool ok = key && x;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
        X509_gmtime_adj(X509_getm_notBefore(x), -3600);
        X509_gmtime_adj(X509_getm_notAfter(x), 2 * 86400);
        X509_NAME *subject = X509_get_subject_name(x);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(name),
                                   -1, -1, 0);
        X509_set_issuer_name(x, subject);
        X509_set_pubkey(x, key);
        X509V3_CTX ctx;
        X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
        X509_EXTENSION *san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        ok = san && X509_add_ext(x, san, -1) && X509_sign(x, key, EVP_sha256());
        X509_EXTENSION_free(san);
    }
    if (ok) {
        FILE *c = std::fopen(certPath.toLocal8Bit().constData(), "w");
        FILE *k = std::fopen(keyPath.toLocal8Bit().constData(), "w");
        ok = c && k && PEM_write_X509(c, x) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (c)
            std::fclose(c);
        if (k)
            std::fclose(k);
    }
    X509_free(x);
    EVP_PKEY_free(key);
    return ok;
}

// Answers every https request with "ok" until stopped.
class TlsServer {
public:
    bool Start(const QString &cert, const QString &key) {
        ctx_ = SSL_CTX_new(TLS_server_method());
        if (!ctx_ ||
            SSL_CTX_use_certificate_file(ctx_, cert.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx_, key.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            return false;
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    ~TlsServer() {
        stop_ = true;
        if (listener_ >= 0)
            ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
        SSL_CTX_free(ctx_);
    }
    int Port() const { return port_; }

private:
    void Serve() {
        while (!stop_) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                return;
            const int on = 1; // its small writes go out at once
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            SSL *ssl = SSL_new(ctx_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1) {
                std::string request;
                char buf[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const int n = SSL_read(ssl, buf, sizeof buf);
                    if (n <= 0)
                        break;
                    request.append(buf, size_t(n));
                }
                static const char answer[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                SSL_write(ssl, answer, int(sizeof answer - 1));
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ERR_clear_error();
            ::close(fd);
        }
    }

    SSL_CTX *ctx_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The time of one request in ms, or -1 when it failed.
double Request(const fw::HttpSettings &settings, int port) {
    auto client = fw::MakeHttpClient(settings);
    fw::HttpRequest request;
    request.url = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    std::optional<fw::HttpReply> reply;
    QElapsedTimer took;
    took.start();
    client->Send(request, {}, [&reply](const fw::HttpReply &r) { reply = r; });
    while (!reply && took.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(took.nsecsElapsed()) / 1e6;
    if (!reply || reply->status != 200) {
        std::fprintf(stderr, "request failed: %s\n",
                     reply ? reply->error.toLocal8Bit().constData() : "no reply");
        return -1;
    }
    return ms;
}

QString HashedName(const QString &cert) {
    FILE *f = std::fopen(cert.toLocal8Bit().constData(), "r");
    X509 *x = f ? PEM_read_X509(f, nullptr, nullptr, nullptr) : nullptr;
    if (f)
        std::fclose(f);
    const unsigned long hash = x ? X509_NAME_hash_ex(X509_get_subject_name(x), nullptr, nullptr, nullptr) : 0;
    X509_free(x);
    return QStringLiteral("%1.0").arg(hash, 8, 16, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString cert = dir.filePath("server.pem"), key = dir.filePath("server-key.pem");
    const QString system = QString::fromStdString(fw::httpca::DefaultFile());
    QFile systemFile(system);
    if (!dir.isValid() || !MakeCertificate(cert, key, "bench server") ||
        !systemFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no certificate or no system bundle (%s)\n", system.toLocal8Bit().constData());
        return 1;
    }
    const QByteArray systemBundle = systemFile.readAll();
    QFile own(cert);
    own.open(QIODevice::ReadOnly);
    const QByteArray ownBytes = own.readAll();
    TlsServer server;
    if (!server.Start(cert, key)) {
        std::fprintf(stderr, "no TLS server\n");
        return 1;
    }
    // A bundle of its own for each case: the system's and the server's certificate.
    const auto bundle = [&](const QString &name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(systemBundle + ownBytes);
        return f.fileName();
    };
    // The folder of 8,000: the server's under its hashed name and others' under names that are no
    // hash of theirs, links to one file of 20 kB.
    const QString many = dir.filePath("many");
    QDir().mkpath(many);
    const QString filler = dir.filePath("filler.pem");
    {
        QFile f(filler);
        f.open(QIODevice::WriteOnly);
        f.write(systemBundle.left(20 * 1024));
    }
    QFile::copy(cert, many + "/" + HashedName(cert));
    for (int i = 0; i < 8000; ++i) {
        const QString name = many + QStringLiteral("/%1.0").arg(0x10000000u + unsigned(i) * 7919u, 8, 16);
        if (::link(filler.toLocal8Bit().constData(), name.toLocal8Bit().constData()) != 0) {
            std::perror("link");
            return 1;
        }
    }

    const QString systemCase = bundle("bundle-system.pem"), manyCase = bundle("bundle-many.pem");
    // The files lie a while back, as a system's do: a file changed within the last moments is
    // read again at each request.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    const double rssBefore = RssMb();
    fw::HttpSettings settings;
    settings.timeoutMs = 60000;
    settings.caFile = systemCase;
    settings.caFolder = QString::fromStdString(fw::httpca::DefaultFolder());
    const double systemFolder = Request(settings, server.Port());
    settings.caFile = manyCase;
    settings.caFolder = many;
    const double first = Request(settings, server.Port());
    const double rssGrowth = RssMb() - rssBefore;
    std::vector<double> next;
    for (int i = 0; i < 20; ++i)
        next.push_back(Request(settings, server.Port()));
    std::sort(next.begin(), next.end());
    if (systemFolder < 0 || first < 0 || next.front() < 0)
        return 1;
    std::printf("https_first_request_ms_system_folder: %.1f\n", systemFolder);
    std::printf("https_first_request_ms_8000_hashed: %.1f\n", first);
    std::printf("https_next_request_ms_8000_hashed: %.1f\n", next[next.size() / 2]);
    std::printf("https_first_request_rss_growth_mb: %.1f\n", rssGrowth);
    return 0;
}
