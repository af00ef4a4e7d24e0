#include "tarvik/digital/FldigiBridge.h"

#include "tarvik/digital/XmlRpc.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace tarvik::digital {

double LeadingNumber(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

namespace {
constexpr double kShift = 170.0;
} // namespace

FldigiBridge::FldigiBridge(QString host, int port, QObject *parent)
    : QObject(parent), host_(std::move(host)), port_(port), net_(new QNetworkAccessManager(this)),
      timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (reply_)
            Finish(reply_, true);
    });
}

FldigiBridge::~FldigiBridge() {
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void FldigiBridge::SetEndpoint(const QString &host, int port) {
    host_ = host;
    port_ = port;
}

QString FldigiBridge::FldigiMode(const QString &mode) {
    const QString m = mode.toUpper();
    if (m == "RTTY" || m == "WIDERTTY")
        return QStringLiteral("RTTY");
    if (m == "BPSK")
        return QStringLiteral("BPSK31");
    if (m == "HELL")
        return QStringLiteral("FELDHELL");
    return {};
}

int FldigiBridge::Carrier(double mark, double space) {
    return static_cast<int>(std::lround((mark + space) / 2.0));
}

void FldigiBridge::Enqueue(const QString &method, QVariantList params,
                           std::function<void(const QVariant &, bool)> done) {
    queue_.push_back(Pending_{method, std::move(params), std::move(done)});
    if (!current_)
        SendNext();
}

void FldigiBridge::SendNext() {
    if (current_ || queue_.empty())
        return;
    current_ = std::make_unique<Pending_>(std::move(queue_.front()));
    queue_.pop_front();
    QNetworkRequest req(QUrl(QStringLiteral("http://%1:%2/RPC2").arg(host_).arg(port_)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply_ = net_->post(req, xmlrpc::Call(current_->method, current_->params));
    QNetworkReply *r = reply_;
    connect(r, &QNetworkReply::finished, this, [this, r] {
        if (r == reply_)
            Finish(r, false);
    });
    timer_->start(timeoutMs_);
}

void FldigiBridge::Finish(QNetworkReply *reply, bool timedOut) {
    timer_->stop();
    reply_ = nullptr;
    reply->disconnect(this);
    QVariant value;
    bool ok = false;
    if (timedOut) {
        reply->abort();
    } else if (reply->error() == QNetworkReply::NoError) {
        const xmlrpc::Response res = xmlrpc::Parse(reply->readAll());
        ok = res.ok;
        value = res.value;
    }
    // A connection that failed at once and a time-out both mean the modem is not there;
    // a fault reply or a body that is no response still came from something listening.
    const bool reached = !timedOut && (reply->error() == QNetworkReply::NoError ||
                                       reply->error() >= QNetworkReply::ContentAccessDenied);
    reply->deleteLater();
    std::unique_ptr<Pending_> done = std::move(current_);
    Answered(reached);
    if (done && done->done)
        done->done(value, ok);
    SendNext();
}

void FldigiBridge::Answered(bool ok) {
    if (ok == answering_)
        return;
    answering_ = ok;
    if (!ok) {
        // Calls waiting behind a silent modem would only time out in turn: their results are empty.
        std::deque<Pending_> dropped;
        dropped.swap(queue_);
        if (Status)
            Status(
                QStringLiteral("The modem program does not answer (fldigi on %1:%2)").arg(host_).arg(port_));
        for (Pending_ &p : dropped)
            if (p.done)
                p.done(QVariant(), false);
    } else if (Status) {
        Status(QStringLiteral("The modem program answers again"));
    }
}

namespace {
std::function<void(const QVariant &, bool)> AsText(TextDone done) {
    if (!done)
        return nullptr;
    return [done](const QVariant &v, bool ok) { done(ok ? xmlrpc::Text(v) : QString()); };
}
} // namespace

void FldigiBridge::InitCocoaModem(const QString &mode) {
    const QString name = FldigiMode(mode);
    if (!name.isEmpty())
        Enqueue(QStringLiteral("modem.set_by_name"), {name});
}

void FldigiBridge::GetScriptVersion(TextDone done) {
    // The bridge's own interface version: 3 and above asks for the program's version.
    QTimer::singleShot(0, this, [done] {
        if (done)
            done(QStringLiteral("3"));
    });
}

void FldigiBridge::GetcMVersion(TextDone done) {
    Enqueue(QStringLiteral("fldigi.version"), {}, AsText(std::move(done)));
}

void FldigiBridge::PollTextCocoa(const QString &, TextDone done) {
    Enqueue(QStringLiteral("rx.get_data"), {}, AsText(std::move(done)));
}

void FldigiBridge::ReadEcho(const QString &, TextDone done) {
    Enqueue(QStringLiteral("tx.get_data"), {}, AsText(std::move(done)));
}

void FldigiBridge::SendTextCocoa(const QString &, const QString &text) {
    // "^r" at the end: fldigi returns to receive once the text has gone out.
    Enqueue(QStringLiteral("text.add_tx"), {text + QStringLiteral("^r")});
    Enqueue(QStringLiteral("main.tx"));
}

void FldigiBridge::SendTextCocoaWithoutTX(const QString &, const QString &text) {
    Enqueue(QStringLiteral("text.add_tx"), {text});
}

void FldigiBridge::FlushCocoa(const QString &) {
    Enqueue(QStringLiteral("text.clear_tx"));
    Enqueue(QStringLiteral("main.abort"));
}

void FldigiBridge::FlushRxBuffer(const QString &) {
    Enqueue(QStringLiteral("rx.get_data"));
}

void FldigiBridge::TXCocoa(const QString &) {
    Enqueue(QStringLiteral("main.tx"));
}

void FldigiBridge::RXCocoa(const QString &) {
    Enqueue(QStringLiteral("main.rx"));
}

void FldigiBridge::SetReversCocoa(const QString &, bool rxReverse, bool) {
    // fldigi has one reverse switch for both directions: the receive one.
    Enqueue(QStringLiteral("main.set_reverse"), {rxReverse});
}

void FldigiBridge::SetTonesCocoModem(const QString &pair) {
    const bool high = pair.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0;
    Enqueue(QStringLiteral("modem.set_carrier"), {high ? Carrier(2125, 2295) : Carrier(1275, 1445)});
}

void FldigiBridge::SetRxTones(double mark, double space) {
    Enqueue(QStringLiteral("modem.set_carrier"), {Carrier(mark, space)});
}

void FldigiBridge::SetTxTones(double, double) {
    // fldigi transmits on its receive carrier: no separate transmit pair.
}

void FldigiBridge::SetBPSKRxTones(double hz) {
    Enqueue(QStringLiteral("modem.set_carrier"), {static_cast<int>(std::lround(hz))});
}

void FldigiBridge::SetBPSKTxTones(double) {}

void FldigiBridge::SetPSKMode(const QString &submode) {
    static const QStringList known = {"BPSK31", "QPSK31", "BPSK63", "QPSK63", "BPSK125", "QPSK125"};
    if (known.contains(submode.toUpper()))
        Enqueue(QStringLiteral("modem.set_by_name"), {submode.toUpper()});
}

void FldigiBridge::ReadCarrier(int offset, TextDone done) {
    Enqueue(QStringLiteral("modem.get_carrier"), {}, [done, offset](const QVariant &v, bool ok) {
        if (!done)
            return;
        done(ok ? QString::number(v.toLongLong() + offset) : QString());
    });
}

void FldigiBridge::ReadRxMark(TextDone done) {
    ReadCarrier(-static_cast<int>(kShift / 2), std::move(done));
}
void FldigiBridge::ReadRxSpace(TextDone done) {
    ReadCarrier(static_cast<int>(kShift / 2), std::move(done));
}
void FldigiBridge::ReadTxMark(TextDone done) {
    ReadCarrier(-static_cast<int>(kShift / 2), std::move(done));
}
void FldigiBridge::ReadTxSpace(TextDone done) {
    ReadCarrier(static_cast<int>(kShift / 2), std::move(done));
}

void FldigiBridge::GetSpectrum(const QString &, LineDone done) {
    const QByteArray line = spectrum_ ? spectrum_->TakeLine() : QByteArray();
    if (done)
        done(line);
}

void FldigiBridge::GetNextSpectrum(const QString &, TextDone done) {
    // Above 300: nothing more waits.
    const int waiting = spectrum_ ? spectrum_->Waiting() : 0;
    if (done)
        done(waiting > 0 ? QStringLiteral("0") : QStringLiteral("301"));
}

void FldigiBridge::SetReplayTime(const QString &, double) {}
void FldigiBridge::ShowMainWindow(bool) {}
void FldigiBridge::ShowControlWindow(const QString &, bool) {}
void FldigiBridge::ShowConfigPanel(const QString &) {}
void FldigiBridge::ShowSpectrum() {}

} // namespace tarvik::digital
