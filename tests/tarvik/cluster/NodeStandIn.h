#pragma once
// A cluster node on 127.0.0.1 for the tests: it asks for the call and greets it, takes what
// the logger sends line by line, and sends what the test gives it, in the packets the test chooses.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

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
                    received_ += s->readAll();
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
            }
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    bool Connected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }
    // Sends bytes as one packet.
    void Send(const QByteArray &bytes) {
        if (client_) {
            client_->write(bytes);
            client_->flush();
        }
    }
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
    int connections = 0;

private:
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    QByteArray prompt_;
    QByteArray received_;
    bool greetEveryLogin_ = false;
};

} // namespace clustertest
