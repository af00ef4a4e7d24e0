// Memory of Landlist's download of the DX-call list against hostile servers. A child process
// serves HTTP on a free port of 127.0.0.1: a good list of a few hundred kB, a reply that
// announces 200 MB and then sends without end, and a reply that sends without end and
// announces no length. The program downloads the good list first (so the network stack is
// set up), then each hostile reply the way the editor's Download button does (the framework's
// client with the list's size limit, the body parsed once it is in). Prints, in MB:
//   landlist_download_idle_rss_mb           resident memory after the good list
//   landlist_download_announced_peak_mb     highest resident memory during the announced 200 MB
//   landlist_download_announced_after_mb    resident memory once it was refused
//   landlist_download_unannounced_peak_mb   highest resident memory during the endless body
//   landlist_download_unannounced_after_mb  resident memory once it was refused
//   landlist_download_worst_growth_mb       the largest peak above the idle figure (goal: a few MB)
//   landlist_endless_header_peak_rss_mb     highest resident memory during a header line without end
//   landlist_endless_header_after_mb        resident memory a second after it was refused
//   landlist_endless_header_seconds         how long it took to be refused
//   landlist_endless_continue_seconds       how long an endless stream of "100 Continue" took to be
//                                           refused (the time-out is 60 s)
//   landlist_endless_continue_cpu_seconds   processor time the program spent on it
//   http_client_end_in_tls_median_ms        how long the end of a client holds its thread when it
//   http_client_end_in_tls_max_ms           comes 0 to 57 ms after an https request to a server that
//                                           takes the connection and never answers (the system's
//                                           certificates loading meanwhile); 20 rounds

#include "framework/core/HttpClient.h"
#include "landlist/core/DxCallList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace landlist;
using fw::HttpClient;
using fw::HttpReply;
using fw::HttpRequest;
using fw::MakeHttpClient;

namespace {

// ---- the hostile server (child process, plain sockets) -------------------------------------

bool SendAll(int fd, const char *data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

void Serve(int fd) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            return;
        request.append(buf, size_t(r));
    }
    std::string line = "999,K9END,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n";
    std::string lines;
    for (int i = 0; i < 1200; ++i)
        lines += line;
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
    if (request.find("GET /good ") == 0) {
        std::string body;
        for (int i = 0; i < 5; ++i)
            body += lines; // about 330 kB, a list of the usual size
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        SendAll(fd, head.data(), head.size());
        SendAll(fd, body.data(), body.size());
        return;
    }
    if (request.find("GET /endless-header ") == 0) {
        const std::string status = "HTTP/1.1 200 OK\r\nX-Endless: ";
        const std::string block(64 * 1024, 'a');
        if (SendAll(fd, status.data(), status.size()))
            while (SendAll(fd, block.data(), block.size())) {
            }
        return;
    }
    if (request.find("GET /endless-continue ") == 0) {
        std::string block;
        for (int i = 0; i < 1000; ++i)
            block += "HTTP/1.1 100 Continue\r\n\r\n";
        while (SendAll(fd, block.data(), block.size())) {
        }
        return;
    }
    if (request.find("GET /announced ") == 0)
        head += "Content-Length: " + std::to_string(200ll << 20) + "\r\n";
    head += "\r\n";
    if (!SendAll(fd, head.data(), head.size()))
        return;
    // Without end, until the client goes away.
    while (SendAll(fd, lines.data(), lines.size())) {
    }
}

[[noreturn]] void ServerLoop(int listener) {
    for (;;) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        Serve(fd);
        ::close(fd);
    }
}

// ---- memory ------------------------------------------------------------------------------

double StatusMb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(field)) {
            const QByteArray kb = l.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0);
            return kb.toDouble() / 1024.0;
        }
    return 0;
}

double RssMb() {
    return StatusMb("VmRSS:");
}
double PeakMb() {
    return StatusMb("VmHWM:");
}
// Sets the peak back to the present figure.
void ResetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One download as the editor makes it; returns when its reply came.
HttpReply Download(HttpClient &http, quint16 port, const char *path, int *entries) {
    HttpRequest request;
    request.url = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path));
    request.maxBytes = DxCallList::kMaxListBytes;
    bool done = false;
    HttpReply out;
    http.Send(request, {}, [&](const HttpReply &r) {
        out = r;
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (entries)
        *entries = int(DxCallList::Parse(out.content).entries.size());
    return out;
}

} // namespace

int main(int argc, char **argv) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 8) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        std::perror("listen");
        return 1;
    }
    const quint16 port = ntohs(addr.sin_port);
    const pid_t server = ::fork();
    if (server == 0)
        ServerLoop(listener);
    ::close(listener);

    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        auto http = MakeHttpClient(60000);
        int entries = 0;
        const HttpReply good = Download(*http, port, "/good", &entries);
        if (good.status != 200 || entries != 6000) {
            std::fprintf(stderr, "the good list was not read: status %d, %d entries\n", good.status, entries);
            rc = 1;
        }
        // A second time, so that buffers the first download keeps count as idle.
        Download(*http, port, "/good", nullptr);
        const double idle = RssMb();
        double worst = 0;
        struct {
            const char *path;
            const char *label;
        } cases[] = {{"/announced", "announced"}, {"/unannounced", "unannounced"}};
        std::printf("landlist_download_idle_rss_mb: %.1f\n", idle);
        for (const auto &c : cases) {
            ResetPeak();
            const HttpReply r = Download(*http, port, c.path, nullptr);
            if (!r.tooLarge) {
                std::fprintf(stderr, "%s: not refused as too large (%s)\n", c.path, qPrintable(r.error));
                rc = 1;
            }
            const double peak = PeakMb();
            worst = std::max(worst, peak - idle);
            std::printf("landlist_download_%s_peak_mb: %.1f\n", c.label, peak);
            std::printf("landlist_download_%s_after_mb: %.1f\n", c.label, RssMb());
        }
        std::printf("landlist_download_worst_growth_mb: %.1f\n", worst);

        ResetPeak();
        QElapsedTimer took;
        took.start();
        const HttpReply endless = Download(*http, port, "/endless-header", nullptr);
        const double seconds = double(took.elapsed()) / 1000.0;
        if (endless.Answered() || endless.timedOut) {
            std::fprintf(stderr, "the endless header was not refused (%s)\n", qPrintable(endless.error));
            rc = 1;
        }
        const double peak = PeakMb();
        // A second later: nothing more is read.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::printf("landlist_endless_header_peak_rss_mb: %.1f\n", peak);
        std::printf("landlist_endless_header_after_mb: %.1f\n", RssMb());
        std::printf("landlist_endless_header_seconds: %.2f\n", seconds);

        const double cpu = CpuSeconds();
        took.restart();
        const HttpReply continues = Download(*http, port, "/endless-continue", nullptr);
        if (continues.Answered() || continues.timedOut) {
            std::fprintf(stderr, "the endless interim replies were not refused (%s)\n",
                         qPrintable(continues.error));
            rc = 1;
        }
        std::printf("landlist_endless_continue_seconds: %.2f\n", double(took.elapsed()) / 1000.0);
        std::printf("landlist_endless_continue_cpu_seconds: %.2f\n", CpuSeconds() - cpu);

        // A listener that is never accepted: the kernel takes the connection, nobody answers.
        const int mute = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t atLen = sizeof at;
        if (mute < 0 || ::bind(mute, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
            ::listen(mute, 64) != 0 || ::getsockname(mute, reinterpret_cast<sockaddr *>(&at), &atLen) != 0) {
            std::perror("listen");
            rc = 1;
        }
        std::vector<double> ends;
        for (int round = 0; round < 20; ++round) {
            auto client = MakeHttpClient(60000);
            fw::HttpRequest request;
            request.url = QStringLiteral("https://127.0.0.1:%1/x").arg(ntohs(at.sin_port));
            client->Send(request, {}, [](const HttpReply &) {});
            QElapsedTimer wait;
            wait.start();
            while (wait.elapsed() < 3 * round)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QElapsedTimer end;
            end.start();
            client.reset();
            ends.push_back(double(end.nsecsElapsed()) / 1e6);
        }
        ::close(mute);
        std::sort(ends.begin(), ends.end());
        std::printf("http_client_end_in_tls_median_ms: %.2f\n", ends[ends.size() / 2]);
        std::printf("http_client_end_in_tls_max_ms: %.2f\n", ends.back());
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return rc;
}
