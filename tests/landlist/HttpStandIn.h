// A stand-in for the web service of the shared DX-call list: a small HTTP server on
// 127.0.0.1 that answers every request with a set status and body, or never answers.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace landlisttest {

class HttpStandIn : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QList<QByteArray> headerLines;
        QByteArray body;
        QByteArray Header(const QByteArray &name) const {
            for (const QByteArray &h : headerLines) {
                const qsizetype colon = h.indexOf(':');
                if (colon > 0 && h.left(colon).trimmed().toLower() == name.toLower())
                    return h.mid(colon + 1).trimmed();
            }
            return QByteArray();
        }
    };

    HttpStandIn() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            }
        });
    }

    // "127.0.0.1:port", as the host setting takes it.
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }

    int status = 200;
    QByteArray body;
    bool silent = false; // take requests, never answer

    std::vector<Request> requests;

private:
    void Read(QTcpSocket *s) {
        QByteArray &buf = pending_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QList<QByteArray> lines = buf.left(end).split('\n');
        Request r;
        const QList<QByteArray> first = lines.takeFirst().trimmed().split(' ');
        r.method = first.value(0);
        r.path = first.value(1);
        for (const QByteArray &l : lines)
            r.headerLines << l.trimmed();
        const qsizetype length = r.Header("Content-Length").toLongLong();
        if (buf.size() < end + 4 + length)
            return; // body still arriving
        r.body = buf.mid(end + 4, length);
        pending_.remove(s);
        requests.push_back(r);
        if (silent)
            return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
        answer += "Content-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body;
        s->write(answer);
        s->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> pending_;
};

} // namespace landlisttest
