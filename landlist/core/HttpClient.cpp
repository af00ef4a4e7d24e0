/*
 * Sends plain HTTP requests over sockets and reports each outcome through a callback.
 * SocketHttpClient::Send() makes one Exchange per request, which composes the bytes, writes them
 * once connected and passes what arrives to its HttpReplyReader. Completion, failure, closing and
 * the deadline all lead to End(), the one place that calls done_. Everything runs from signals on
 * the event loop, and a callback may destroy the client, so the order of steps around callbacks
 * matters.
 */
#include "landlist/core/HttpClient.h"

#include "landlist/core/HttpReplyReader.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace landlist {

namespace {

// How much of a reply is read at a time, and how far the socket may read ahead of the reader.
constexpr qint64 kReadBufferBytes = 64 * 1024;

// One request on its own TCP link: the request goes out, the reply is read as it arrives
// (HttpReplyReader), and at its end, whatever ended it (complete, failed, too large, the
// deadline), the link is dropped at once, so nothing more is read.
class Exchange : public QObject {
public:
    // The seconds for the time-out message are rounded up: 1500 ms is shown as 2, and 200 ms as 1
    // and not 0.
    Exchange(QObject *owner, const HttpRequest &request, int timeoutMs, std::function<void()> connected,
             std::function<void(const HttpReply &)> done)
        : QObject(owner), reader_(request.maxBytes), received_(request.received),
          connected_(std::move(connected)), done_(std::move(done)), seconds_((timeoutMs + 999) / 1000) {
        out_.url = request.url;
        socket_ = new QTcpSocket(this);
        // Once this buffer is full the socket stops taking data from the system, and TCP flow
        // control then slows the server down.
        socket_->setReadBufferSize(kReadBufferBytes);
        deadline_ = new QTimer(this);
        deadline_->setSingleShot(true);
        QObject::connect(deadline_, &QTimer::timeout, this, [this] { Late(); });
        // Started before the address is looked at and not restarted by arriving data, so it covers
        // name lookup, connecting, sending and the whole reply.
        deadline_->start(timeoutMs);

        const QUrl url(request.url);
        // Only the http scheme is taken; https ends here too. Calling End() directly would run
        // done before Send() has returned to its caller.
        if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
            url.host().isEmpty()) {
            // Reported from the event loop, as every other end is.
            QTimer::singleShot(0, this, [this] { End(QStringLiteral("the address is no web address")); });
            return;
        }
        // Composed now and kept, because the caller's request need not live until the connected
        // signal comes.
        request_ = Compose(request, url);
        QObject::connect(socket_, &QTcpSocket::connected, this, [this] { socket_->write(request_); });
        QObject::connect(socket_, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
            written_ += n;
            // The bytes may be reported in several parts, so they are added up until the whole
            // request is written.
            if (written_ >= request_.size() && connected_) {
                // Moved out and cleared before the call, so it runs once and the running function
                // is not a member of an object that it may destroy. Nothing of this object is
                // touched after it.
                auto sent = std::move(connected_);
                connected_ = nullptr;
                sent();
            }
        });
        QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] { Read(); });
        QObject::connect(socket_, &QTcpSocket::disconnected, this, [this] { Closed(); });
        QObject::connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
            // A close by the server is not an error by itself: for a reply without a stated length
            // it is the regular end. The reader decides in Closed().
            if (e == QAbstractSocket::RemoteHostClosedError)
                Closed();
            else
                End(socket_->errorString());
        });
        socket_->connectToHost(url.host(), quint16(url.port(80)));
    }

private:
    static QByteArray Compose(const HttpRequest &request, const QUrl &url) {
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        // The request line needs a path, so an address with only a host asks for "/".
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        // The port is named only when the address has one; the default of 80 is used for
        // connecting but left out here.
        if (url.port() >= 0)
            host += ':' + QByteArray::number(url.port());
        QByteArray r = (request.post ? "POST " : "GET ") + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
        for (const auto &[name, value] : request.headers)
            r += name + ": " + value + "\r\n";
        // A POST without a body still sends "Content-Length: 0", so the server does not have to
        // guess whether one follows.
        if (request.post || !request.body.isEmpty()) {
            if (!request.contentType.isEmpty())
                r += "Content-Type: " + request.contentType + "\r\n";
            r += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
        }
        r += "Connection: close\r\n\r\n";
        return r + request.body;
    }

    void Read() {
        // The reply's callback may end the client and with it this exchange.
        const QPointer<Exchange> alive(this);
        // alive is tested first because ended_ is a member and may be gone with the object. ended_
        // stops the loop when Check() has ended the exchange, which then still exists until its
        // deferred deletion.
        while (alive && !ended_ && socket_->bytesAvailable() > 0) {
            const QByteArray piece = socket_->read(kReadBufferBytes);
            if (piece.isEmpty())
                break;
            reader_.Feed(piece, [this](const QByteArray &body) {
                // With a receiver set, out_.content stays empty and the body is not held twice.
                if (received_)
                    received_(body);
                else
                    out_.content += body;
            });
            Check();
        }
    }

    void Closed() {
        const QPointer<Exchange> alive(this);
        // Bytes that came just before the close may still be in the socket's buffer. They must
        // reach the reader first, or a complete reply would be judged as cut short.
        Read();
        if (!alive || ended_)
            return;
        reader_.Closed();
        Check();
    }

    // The reply is complete or failed: the exchange ends.
    void Check() {
        if (reader_.Current() == HttpReplyReader::State::Done) {
            // Status and headers are copied only for a complete reply. An empty error text tells
            // End() that it succeeded.
            out_.status = reader_.Status();
            out_.headers = reader_.Headers();
            End({});
        } else if (reader_.Current() == HttpReplyReader::State::Failed) {
            // Flags such as this one and timedOut must be set before End(), which moves out_ away.
            out_.tooLarge = reader_.TooLarge();
            End(reader_.Error());
        }
    }

    void Late() {
        out_.timedOut = true;
        End(reader_.HasStatus() ? QStringLiteral("the server did not send it all within %1 s").arg(seconds_)
                                : QStringLiteral("no answer from the server"));
    }

    void End(const QString &error) {
        // The first end wins: a later signal or the deadline finds ended_ set, so done_ is not
        // called twice.
        if (ended_)
            return;
        ended_ = true;
        deadline_->stop();
        // The signals are cut before abort(), which emits disconnected itself and would otherwise
        // lead back into Closed().
        socket_->disconnect(this);
        socket_->abort();
        if (!error.isEmpty()) {
            out_.error = error;
            // A failed reply keeps nothing half-read: status 0 makes Answered() false. The
            // timedOut and tooLarge flags stay, and pieces already given to received_ are not
            // taken back.
            out_.status = 0;
            out_.headers.clear();
            out_.content.clear();
        }
        // Deferred, since End() is often called from Read() or from a signal of the socket, and
        // those still have to return through this object.
        deleteLater();
        // The owner may end with this call: nothing of this object is used after it.
        const auto done = std::move(done_);
        const HttpReply out = std::move(out_);
        done(out);
    }

    QTcpSocket *socket_ = nullptr;
    QTimer *deadline_ = nullptr;
    HttpReplyReader reader_;
    std::function<void(const QByteArray &)> received_;
    std::function<void()> connected_;
    std::function<void(const HttpReply &)> done_;
    QByteArray request_;
    qint64 written_ = 0;
    int seconds_;
    bool ended_ = false;
    HttpReply out_;
};

class SocketHttpClient : public HttpClient {
public:
    explicit SocketHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {}

    bool NetworkAvailable(const QString &host) const override {
        // Parsing it as an address strips a port, so "localhost:8080" is compared as "localhost".
        const QString name = QUrl(QStringLiteral("http://") + host.trimmed()).host();
        if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        // A host name is no numeric address and gives a null one; it then goes on to the interface
        // test.
        const QHostAddress address(name);
        if (!address.isNull() && address.isLoopback())
            return true;
        // One running interface other than loopback is enough. This tells nothing about whether
        // the host itself can be reached.
        for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
            const auto f = i.flags();
            if (f.testFlag(QNetworkInterface::IsUp) && f.testFlag(QNetworkInterface::IsRunning) &&
                !f.testFlag(QNetworkInterface::IsLoopBack))
                return true;
        }
        return false;
    }

    // The exchanges belong to owner_: once the client is gone, no callback runs.
    void Send(const HttpRequest &request, std::function<void()> connected,
              std::function<void(const HttpReply &)> done) override {
        // Nobody keeps the pointer: the exchange deletes itself after End(), or goes with owner_
        // if the client ends first. Several may run side by side.
        new Exchange(&owner_, request, timeoutMs_, std::move(connected), std::move(done));
    }

private:
    int timeoutMs_;
    QObject owner_;
};

} // namespace

std::unique_ptr<HttpClient> MakeHttpClient(int timeoutMs) {
    return std::make_unique<SocketHttpClient>(timeoutMs);
}

} // namespace landlist
