// A stand-in for the web service of the shared DX-call list: a small HTTP server on
// 127.0.0.1 that answers every request with a set status and body, or never answers, or
// (hostile) sends without end or one byte at a time, or ends the link without an answer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sys/socket.h>

namespace landlisttest {

class HttpStandIn : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray version;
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
                QObject::connect(s, &QTcpSocket::disconnected, this, [this] { ++dropped; });
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
            }
        });
    }

    // "127.0.0.1:port", as the host setting takes it.
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    int Port() const { return server_.serverPort(); }

    int status = 200;
    QByteArray body;
    bool silent = false; // take requests, never answer
    QByteArray contentType = "text/plain";
    QByteArray moreHeaders;  // further header lines, each with its CR LF
    qint64 announced = -1;   // Content-Length sent (-1: the body's size)
    bool endless = false;    // after the headers, list lines without end and no Content-Length
    int trickleMs = 0;       // after the headers, one byte of the body every this many ms
    qint64 streamed = 0;     // bytes of the body sent so far by endless or trickle
    QByteArray raw;          // when set, sent as it stands in place of the answer
    int rawByteMs = 0;       // raw one byte at a time, every this many ms
    int rawChunk = 1;        // ... or this many bytes at a time
    qsizetype rawAtOnce = 0; // ... after its first this many bytes, sent at once
    bool keepOpen = false;   // after raw, the link stays open
    int thinkMs = 0;         // waits this long after a request before it answers
    bool hangUp = false;     // after the whole request, closes the link (FIN) without an answer
    bool reset = false;      // after the whole request, breaks the link off (RST) without an answer

    std::vector<Request> requests;
    int dropped = 0; // links the client closed (or this side after its answer)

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
        r.version = first.value(2);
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
        if (thinkMs > 0) {
            QTimer::singleShot(thinkMs, s, [this, s] { Answer(s); });
            return;
        }
        Answer(s);
    }

    void Answer(QTcpSocket *s) {
        if (reset) {
            const linger now{1, 0}; // close sends RST
            ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            s->abort();
            return;
        }
        if (hangUp) {
            s->disconnectFromHost(); // nothing is left unread, so close sends FIN
            return;
        }
        if (!raw.isEmpty()) {
            SendRaw(s);
            return;
        }
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\n";
        answer += "Content-Type: " + contentType + "\r\n" + moreHeaders;
        if (!endless || announced >= 0)
            answer +=
                "Content-Length: " + QByteArray::number(announced >= 0 ? announced : body.size()) + "\r\n";
        answer += "Connection: close\r\n\r\n";
        if (endless) {
            s->write(answer);
            Pour(s);
            QObject::connect(s, &QTcpSocket::bytesWritten, this, [this, s] { Pour(s); });
            return;
        }
        if (trickleMs > 0) {
            s->write(answer);
            auto *timer = new QTimer(s);
            QObject::connect(timer, &QTimer::timeout, this, [this, s] {
                if (s->state() == QAbstractSocket::ConnectedState) {
                    s->write("0");
                    ++streamed;
                }
            });
            timer->start(trickleMs);
            return;
        }
        s->write(answer + body);
        s->disconnectFromHost();
    }

    void SendRaw(QTcpSocket *s) {
        if (rawByteMs <= 0) {
            s->write(raw);
            if (!keepOpen)
                s->disconnectFromHost();
            return;
        }
        auto *timer = new QTimer(s);
        auto sent = std::make_shared<qsizetype>(std::min(rawAtOnce, raw.size()));
        s->write(raw.left(*sent));
        QObject::connect(timer, &QTimer::timeout, this, [this, s, timer, sent] {
            if (*sent < raw.size()) {
                s->write(raw.mid(*sent, rawChunk));
                *sent += rawChunk;
                return;
            }
            timer->stop();
            if (!keepOpen)
                s->disconnectFromHost();
        });
        timer->start(rawByteMs);
    }

    // Keeps about 1 MB of list lines on their way while the client reads.
    void Pour(QTcpSocket *s) {
        static const QByteArray lines =
            QByteArray("999,K9END,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n").repeated(1200);
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 1024 * 1024) {
            s->write(lines);
            streamed += lines.size();
        }
    }

    QTcpServer server_;
    QHash<QTcpSocket *, QByteArray> pending_;
};

} // namespace landlisttest
