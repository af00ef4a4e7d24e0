// A hostile web server that pours as fast as the network takes it: its own thread with
// blocking sockets on a free port of 127.0.0.1, so that it keeps sending whatever the
// program's event loop does. Each connection gets the status line, an announced length
// (or none) and then list lines without end, until the client goes away; or a header line
// without end; or any opening followed by one block without end. sent() counts the bytes
// after the head (or of the endless header or block) that the client's side of the connection
// took in.
#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace landlisttest {

class FastHostileServer {
public:
    // announced < 0: no Content-Length. endlessHeader: after the status line a header line
    // without end (64 kB blocks of "a"), counted by sent().
    explicit FastHostileServer(long long announced, bool endlessHeader = false)
        : announced_(announced), endlessHeader_(endlessHeader) {
        Listen();
    }
    // `opening` once, then `block` again and again.
    FastHostileServer(std::string opening, std::string block)
        : announced_(-1), endlessHeader_(false), opening_(std::move(opening)), block_(std::move(block)) {
        Listen();
    }
    void Listen() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~FastHostileServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    FastHostileServer(const FastHostileServer &) = delete;
    FastHostileServer &operator=(const FastHostileServer &) = delete;

    bool Listening() const { return port_ != 0; }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    long long sent() const { return sent_; }

private:
    // Waits up to 50 ms for fd to become ready; false when stopping.
    bool Wait(int fd, short events) {
        pollfd p{fd, events, 0};
        while (!stop_) {
            const int r = ::poll(&p, 1, 50);
            if (r > 0)
                return true;
            if (r < 0)
                return false;
        }
        return false;
    }

    bool SendAll(int fd, const char *data, size_t n, bool body) {
        while (n > 0) {
            if (!Wait(fd, POLLOUT))
                return false;
            const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (w <= 0)
                return false;
            if (body)
                sent_ += w;
            data += w;
            n -= size_t(w);
        }
        return true;
    }

    void Serve(int fd) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!Wait(fd, POLLIN))
                return;
            const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
            if (r <= 0)
                return;
            request.append(buf, size_t(r));
        }
        if (!block_.empty()) {
            if (SendAll(fd, opening_.data(), opening_.size(), false))
                while (SendAll(fd, block_.data(), block_.size(), true)) {
                }
            return;
        }
        if (endlessHeader_) {
            const std::string status = "HTTP/1.1 200 OK\r\nX-Endless: ";
            const std::string block(64 * 1024, 'a');
            if (SendAll(fd, status.data(), status.size(), false))
                while (SendAll(fd, block.data(), block.size(), true)) {
                }
            return;
        }
        std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n";
        if (announced_ >= 0)
            head += "Content-Length: " + std::to_string(announced_) + "\r\n";
        head += "\r\n";
        std::string lines;
        for (int i = 0; i < 1200; ++i)
            lines += "999,K9END,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n";
        // The headers and the first of the body go out together, as a fast server sends them.
        const std::string first = head + lines;
        if (!SendAll(fd, first.data(), first.size(), false))
            return;
        sent_ += (long long)lines.size();
        while (SendAll(fd, lines.data(), lines.size(), true)) {
        }
    }

    void Run() {
        while (!stop_) {
            if (!Wait(listener_, POLLIN))
                return;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            Serve(fd);
            ::close(fd);
        }
    }

    long long announced_;
    bool endlessHeader_;
    std::string opening_, block_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> sent_{0};
};

} // namespace landlisttest
