#include "landlist/core/HttpClient.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace landlist {

namespace {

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
        if (connected)
            QObject::connect(reply, &QNetworkReply::requestSent, &manager_, std::move(connected));
        // The manager is the context: once it is gone (with its owner), no callback runs.
        QObject::connect(reply, &QNetworkReply::finished, &manager_, [reply, done = std::move(done)] {
            reply->deleteLater();
            HttpReply out;
            out.url = reply->url().toString();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Errors below 200 are the transport's (refused, closed, timed out): whatever
            // arrived before is incomplete and counts as no answer.
            const QNetworkReply::NetworkError error = reply->error();
            const bool transport = error != QNetworkReply::NoError && int(error) < 200;
            if (status.isValid() && !transport) {
                out.status = status.toInt();
                for (const auto &h : reply->rawHeaderPairs())
                    out.headers.emplace_back(h.first, h.second);
                out.content = reply->readAll();
            } else {
                out.timedOut = error == QNetworkReply::OperationCanceledError;
                out.error = out.timedOut ? QStringLiteral("no answer from the server") : reply->errorString();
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
