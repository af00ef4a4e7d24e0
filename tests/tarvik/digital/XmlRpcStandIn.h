// A stand-in XML-RPC server on 127.0.0.1: records each method call with its
// parameters and answers with canned values; it can stay silent, answer with an
// HTML error page or with a fault, hand out whatever bytes `raw` makes (a hostile
// server), answer a method late, or go away and come back on the same port (a restarted modem).
// Calls are answered side by side: a late answer does not hold back the next call's.
#pragma once

#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <optional>

class XmlRpcStandIn : public QObject {
public:
    enum class Mode { Answer, Silent, Html, Fault };
    struct Call {
        QString method;
        QStringList params; // "type:value"
    };

    XmlRpcStandIn() {
        server_.listen(QHostAddress::LocalHost, 0);
        port_ = server_.serverPort();
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { Read(s); });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    buffers_.remove(s);
                    s->deleteLater();
                });
            }
        });
    }
    int Port() const { return port_; }
    // Gone: connections are refused until Reopen.
    void Close() {
        server_.close();
        for (QTcpSocket *s : server_.findChildren<QTcpSocket *>())
            s->abort();
    }
    bool Reopen() { return server_.listen(QHostAddress::LocalHost, static_cast<quint16>(port_)); }

    Mode mode = Mode::Answer;
    // method -> the <value> body of the answer ("<string>x</string>"); default empty string
    QMap<QString, QString> answers;
    // When set, the whole reply (status line, header and body) for a call, written as it is.
    std::function<QByteArray(const QString &method)> raw;
    // method -> how long its answer waits (ms)
    QMap<QString, int> delayMs;
    QList<Call> calls;
    // method -> the answers of its next calls, one per call as it comes: how long it waits (ms, or
    // kHeld: until Release) and its <value> body. Once they are used up, answers and delayMs.
    static constexpr int kHeld = -1;
    QMap<QString, QList<QPair<int, QString>>> script;
    // Sends every held answer, oldest first; how many.
    int Release() {
        const QList<Held> held = std::move(held_);
        held_.clear();
        for (const Held &h : held)
            if (h.socket)
                Answer(h.socket, h.method, h.value);
        return int(held.size());
    }
    int HeldCount() const { return int(held_.size()); }

    QStringList Methods() const {
        QStringList m;
        for (const Call &c : calls)
            m << c.method;
        return m;
    }

private:
    void Read(QTcpSocket *s) {
        QByteArray &buf = buffers_[s];
        buf += s->readAll();
        const int headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        static const QRegularExpression lenRe("Content-Length:\\s*(\\d+)",
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = lenRe.match(QString::fromLatin1(buf.left(headerEnd)));
        const int len = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (buf.size() < headerEnd + 4 + len)
            return;
        const QString body = QString::fromUtf8(buf.mid(headerEnd + 4, len));
        buf.remove(0, headerEnd + 4 + len);
        Call call;
        static const QRegularExpression nameRe("<methodName>([^<]*)</methodName>");
        call.method = nameRe.match(body).captured(1);
        static const QRegularExpression paramRe("<param>\\s*<value>\\s*<(\\w+)>([^<]*)</\\1>");
        for (auto it = paramRe.globalMatch(body); it.hasNext();) {
            const auto pm = it.next();
            call.params << pm.captured(1) + ":" + pm.captured(2);
        }
        calls << call;
        if (mode == Mode::Silent)
            return;
        if (raw) {
            s->write(raw(call.method));
            return;
        }
        QList<QPair<int, QString>> &next = script[call.method];
        if (!next.isEmpty()) {
            const QPair<int, QString> answer = next.takeFirst();
            if (answer.first == kHeld)
                held_.push_back({s, call.method, answer.second});
            else if (answer.first > 0)
                QTimer::singleShot(answer.first, s, [this, s, method = call.method, v = answer.second] {
                    Answer(s, method, v);
                });
            else
                Answer(s, call.method, answer.second);
            return;
        }
        if (const int delay = delayMs.value(call.method); delay > 0) {
            QTimer::singleShot(delay, s, [this, s, method = call.method] { Answer(s, method); });
            return;
        }
        Answer(s, call.method);
    }

    void Answer(QTcpSocket *s, const QString &method, const std::optional<QString> &value = {}) {
        QByteArray reply;
        QByteArray status = "200 OK";
        if (mode == Mode::Html) {
            status = "500 Internal Server Error";
            reply = "<html><body><h1>Oops</h1></body></html>";
        } else if (mode == Mode::Fault) {
            reply =
                "<?xml version=\"1.0\"?><methodResponse><fault><value><struct><member><name>faultCode</name>"
                "<value><i4>-1</i4></value></member><member><name>faultString</name><value><string>unknown "
                "method</string></value></member></struct></value></fault></methodResponse>";
        } else {
            const QString v = value ? *value : answers.value(method, "<string></string>");
            reply = "<?xml version=\"1.0\"?><methodResponse><params><param><value>" + v.toUtf8() +
                    "</value></param></params></methodResponse>";
        }
        s->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                 QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
    }

    // Before the server: a connection still open when the server goes reports its end into it.
    QMap<QTcpSocket *, QByteArray> buffers_;
    struct Held {
        QPointer<QTcpSocket> socket;
        QString method, value;
    };
    QList<Held> held_;
    QTcpServer server_;
    int port_ = 0;
};
