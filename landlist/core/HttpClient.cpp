#include "landlist/core/HttpClient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace landlist {

namespace {

// How far ahead of the program the network thread may read a reply.
constexpr qint64 kReadBufferBytes = 64 * 1024;

class QtHttpClient : public HttpClient {
public:
    explicit QtHttpClient(int timeoutMs) : timeoutMs_(timeoutMs) {}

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
        QNetworkRequest r{QUrl(request.url)};
        r.setTransferTimeout(timeoutMs_);
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : request.headers)
            r.setRawHeader(name, value);
        if (!request.contentType.isEmpty())
            r.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
        QNetworkReply *reply = request.post ? manager_.post(r, request.body) : manager_.get(r);
        // The network thread reads no further ahead than this: a server that sends without end
        // is held at the socket, not in memory.
        reply->setReadBufferSize(kReadBufferBytes);
        if (connected)
            QObject::connect(reply, &QNetworkReply::requestSent, &manager_, std::move(connected));

        // What the handlers below find out before the reply ends.
        struct Progress {
            qint64 bytes = 0;
            bool tooLarge = false;
            bool late = false;
            QByteArray content; // the body so far, when it is not handed over piece by piece
        };
        auto progress = std::make_shared<Progress>();
        const qint64 limit = request.maxBytes;
        // The whole request has one deadline, however slowly the server keeps sending.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply, progress] {
            progress->late = true;
            reply->abort();
        });
        deadline->start(timeoutMs_);
        // A length announced above the limit is refused with the headers, before any of the body.
        if (limit > 0)
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, progress, limit] {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                if (length.isValid() && length.toLongLong() > limit && !progress->tooLarge) {
                    progress->tooLarge = true;
                    reply->abort();
                }
            });
        // The body is taken as it comes, so the read buffer never holds more than its size.
        auto take = [reply, progress, limit, received = request.received] {
            while (!progress->tooLarge && reply->bytesAvailable() > 0) {
                const QByteArray piece = reply->read(kReadBufferBytes);
                if (piece.isEmpty())
                    break;
                progress->bytes += piece.size();
                if (limit > 0 && progress->bytes > limit) {
                    progress->tooLarge = true;
                    reply->abort();
                    return;
                }
                if (received)
                    received(piece);
                else
                    progress->content += piece;
            }
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

        // The manager is the context: once it is gone (with its owner), no callback runs.
        const int seconds = (timeoutMs_ + 999) / 1000;
        QObject::connect(
            reply, &QNetworkReply::finished, &manager_,
            [reply, progress, seconds, take, done = std::move(done)] {
                reply->deleteLater();
                HttpReply out;
                out.url = reply->url().toString();
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                // Errors below 200 are the transport's (refused, closed, timed out): whatever
                // arrived before is incomplete and counts as no answer.
                const QNetworkReply::NetworkError error = reply->error();
                const bool transport = error != QNetworkReply::NoError && int(error) < 200;
                if (status.isValid() && !transport)
                    take(); // the rest goes where the pieces went
                if (progress->tooLarge) {
                    out.tooLarge = true;
                    out.error = QStringLiteral("the reply is too large");
                } else if (status.isValid() && !transport) {
                    out.status = status.toInt();
                    for (const auto &h : reply->rawHeaderPairs())
                        out.headers.emplace_back(h.first, h.second);
                    out.content = std::move(progress->content);
                } else {
                    out.timedOut = progress->late || error == QNetworkReply::OperationCanceledError;
                    if (progress->late && status.isValid())
                        out.error = QStringLiteral("the server did not send it all within %1 s").arg(seconds);
                    else
                        out.error =
                            out.timedOut ? QStringLiteral("no answer from the server") : reply->errorString();
                }
                done(out);
            });
    }

private:
    int timeoutMs_;
    QNetworkAccessManager manager_;
};

} // namespace

std::unique_ptr<HttpClient> MakeHttpClient(int timeoutMs) {
    return std::make_unique<QtHttpClient>(timeoutMs);
}

} // namespace landlist
