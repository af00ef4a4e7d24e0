#pragma once
// A cluster node on 127.0.0.1 for the tests: it asks for the call and greets it, takes what
// the logger sends line by line, and sends what the test gives it, in the packets the test chooses.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace clustertest {

class NodeStandIn {
public:
    explicit NodeStandIn(QByteArray prompt = "login: ") : prompt_(std::move(prompt)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                ++connections;
                client_ = s;
                greetEveryLogin_ = connections > 1;
                QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
                    const QByteArray bytes = s->readAll();
                    raw += bytes;
                    received_ += bytes;
                    qsizetype end;
                    while ((end = received_.indexOf("\r\n")) >= 0) {
                        lines << QString::fromLatin1(received_.left(end));
                        received_.remove(0, end + 2);
                        // The first line is the call: the node greets it.
                        if (lines.size() == 1 || greetEveryLogin_) {
                            greetEveryLogin_ = false;
                            s->write("\r\nHello " + lines.last().toLatin1() + ", this is NODE\r\n");
                        }
                    }
                });
                s->write(prompt_);
                s->flush();
                if (closeAtOnce)
                    s->disconnectFromHost();
            }
        });
    }
    // Each link is ended as soon as the prompt has gone out.
    bool closeAtOnce = false;
    quint16 Port() const { return server_.serverPort(); }
    bool Connected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Sends bytes as one packet.
    void Send(const QByteArray &bytes) {
        if (client_) {
            client_->write(bytes);
            client_->flush();
        }
    }
    // Sends `pattern` over and over, `total` bytes in all (whole patterns), as fast as the logger takes them;
    // from now on the node reads nothing the logger sends, so its side of the link fills up.
    void Flood(const QByteArray &pattern, qint64 total) {
        if (!client_)
            return;
        Deaf();
        floodLeft_ = total / pattern.size() * pattern.size(); // whole patterns only
        floodChunk_.clear();
        while (floodChunk_.size() < 256 * 1024)
            floodChunk_ += pattern;
        QObject::connect(client_, &QTcpSocket::bytesWritten, [this] { TopUp(); });
        TopUp();
    }
    // From now on the node reads nothing the logger sends.
    void Deaf() {
        if (!client_)
            return;
        QObject::disconnect(client_, &QTcpSocket::readyRead, nullptr, nullptr);
        client_->setReadBufferSize(1);
    }
    // The flood has gone out whole.
    bool Flooded() const { return floodLeft_ == 0 && client_ && client_->bytesToWrite() == 0; }
    // Ends the current link from the node's side.
    void Drop() {
        if (client_) {
            client_->disconnectFromHost();
            client_ = nullptr;
        }
    }
    // No more connections taken.
    void Close() { server_.close(); }

    QStringList lines; // what the logger sent, line by line
    QByteArray raw;    // and every byte of it
    int connections = 0;

private:
    void TopUp() {
        while (client_ && floodLeft_ > 0 && client_->bytesToWrite() < floodChunk_.size()) {
            const qint64 n = std::min<qint64>(floodLeft_, floodChunk_.size());
            client_->write(floodChunk_.constData(), n);
            floodLeft_ -= n;
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray prompt_;
    QByteArray received_;
    bool greetEveryLogin_ = false;
    QByteArray floodChunk_;
    qint64 floodLeft_ = 0;
};

// An address on 127.0.0.1 that swallows connection requests, like a node behind a firewall
// that drops packets: a listening socket with a zero backlog whose one queued connection is
// never taken, so the system drops every further request without an answer.
class BlackHole {
public:
    BlackHole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&a), size) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &size) != 0)
            return;
        port_ = ntohs(a.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ok_ = filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr *>(&a), size) == 0;
    }
    ~BlackHole() {
        for (int fd : {filler_, listener_})
            if (fd >= 0)
                ::close(fd);
    }
    BlackHole(const BlackHole &) = delete;
    BlackHole &operator=(const BlackHole &) = delete;
    bool ok() const { return ok_; }
    quint16 Port() const { return port_; }

private:
    int listener_ = -1, filler_ = -1;
    quint16 port_ = 0;
    bool ok_ = false;
};

} // namespace clustertest
