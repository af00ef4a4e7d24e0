/*
 * Turns the logger's modem operations into XML-RPC calls and sends them one at a time. Enqueue and
 * Poll append to queue_; SendNext moves the front call to current_ and opens a socket for it, Read
 * gathers the reply, and Finish hands out the result and starts the next call. A text poll also
 * holds a slot in a TextTurn, so its result is given out in turn even when KeepLate has set its
 * timed-out socket aside. Sockets, timers and callbacks work through the event loop of the
 * bridge's thread, so the shared state has no lock, but callbacks may call back into the bridge.
 */
#include "tarvik/digital/FldigiBridge.h"

#include "tarvik/digital/XmlRpc.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tarvik::digital {

// The decimal number a text begins with, after optional blanks: "14.07 MHz" gives 14.07 and "-.5x"
// gives -0.5. An exponent is not read, so "1e3" gives 1. No number gives 0.0.
double LeadingNumber(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

namespace {
constexpr double kShift = 170.0;
constexpr qint64 kSocketBuffer = 64 * 1024;
} // namespace

FldigiBridge::FldigiBridge(QString host, int port, QObject *parent)
    : QObject(parent), host_(std::move(host)), port_(port), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!socket_)
            return;
        // Has to run before Finish: it takes a text poll's socket out of socket_, which Finish
        // would otherwise abort together with the text still to come.
        KeepLate();
        Finish(Silence::NoReply, {}, false);
    });
}

FldigiBridge::~FldigiBridge() {
    if (socket_) {
        // Disconnected first, because abort can emit signals that would run the handlers of a
        // bridge being destroyed.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    for (Late_ &l : late_) {
        l.socket->disconnect(this);
        l.socket->abort();
        l.socket->deleteLater();
    }
}

// The text poll under way timed out after its request went out: fldigi may still answer it
// (and hand over text it gives no other poll), so its link stays open for the answer.
void FldigiBridge::KeepLate() {
    // Only a text poll whose request has been written out can still bring text. Other calls, and
    // polls that did not get that far, stay in place for Finish to end as unanswered.
    if (!current_ || !current_->turn || socket_->state() != QAbstractSocket::ConnectedState ||
        socket_->bytesToWrite() > 0)
        return;
    Late_ l;
    l.socket = socket_;
    l.in = std::move(in_);
    l.turn = current_->turn;
    l.turnId = current_->turnId;
    // The slot now belongs to the late answer; with the turn left set, Finish would fill it at
    // once with a lost result.
    current_->turn = nullptr;
    socket_->disconnect(this);
    socket_ = nullptr;
    in_.clear();
    // The handlers carry the socket and look its entry up again, since entries of late_ move when
    // the vector grows or one is erased.
    QTcpSocket *s = l.socket;
    connect(s, &QTcpSocket::readyRead, this, [this, s] { ReadLate(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] { ReadLate(s); });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            ReadLate(s);
        else
            DropLate(s);
    });
    // The timer started below has the socket as its context, so it goes with the socket when the
    // answer comes first.
    late_.push_back(std::move(l));
    // Given up once it is past its time: its caller gets empty text then.
    QTimer::singleShot(lateMs_, s, [this, s] { DropLate(s); });
}

void FldigiBridge::ReadLate(QTcpSocket *s) {
    const auto it = std::find_if(late_.begin(), late_.end(), [s](const Late_ &l) { return l.socket == s; });
    if (it == late_.end())
        return;
    while (s->bytesAvailable() > 0 && it->in.size() <= xmlrpc::kMaxHeaderBytes + xmlrpc::kMaxReplyBytes)
        it->in += s->read(kSocketBuffer);
    // A closed link counts as the end only once its bytes are drained; otherwise the tail still in
    // the socket would be taken for cut off.
    const bool closed = s->state() != QAbstractSocket::ConnectedState && s->bytesAvailable() == 0;
    const xmlrpc::HttpReply http = xmlrpc::ReadHttp(it->in, closed);
    if (http.state == xmlrpc::HttpReply::Incomplete &&
        it->in.size() <= xmlrpc::kMaxHeaderBytes + xmlrpc::kMaxReplyBytes && !closed)
        return;
    QVariant value;
    bool ok = false;
    if (http.state == xmlrpc::HttpReply::Done && http.status == 200 &&
        http.body.size() <= xmlrpc::kMaxAnswerBytes) {
        const xmlrpc::Response res = xmlrpc::Parse(http.body);
        if (!res.tooDeep && !res.overLimit) {
            value = res.value;
            ok = res.ok;
        }
    }
    // Lost means that no whole HTTP reply came, and makes Came reset the text stream. An error
    // status or an oversized answer is not lost: the caller gets empty text and the stream stays
    // as it was.
    DropLate(s, value, ok, http.state != xmlrpc::HttpReply::Done);
}

// The late poll ends: its turn gets what came (empty text when nothing did).
void FldigiBridge::DropLate(QTcpSocket *s, const QVariant &value, bool ok, bool lost) {
    const auto it = std::find_if(late_.begin(), late_.end(), [s](const Late_ &l) { return l.socket == s; });
    if (it == late_.end())
        return;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    TextTurn *turn = it->turn;
    const quint64 id = it->turnId;
    // Erased before Came, whose callbacks may enter the bridge again; turn and id were copied
    // because the iterator ends here.
    late_.erase(it);
    Came(*turn, id, value, ok, lost);
}

void FldigiBridge::Poll(const QString &method, TextTurn &turn, TextDone done) {
    // Ids run on without gaps, so an id less first is the index in waiting: with first 7 and two
    // polls waiting, the new one is 9 and lands at index 2.
    const quint64 id = turn.first + turn.waiting.size();
    TextTurn::Slot slot;
    slot.done = std::move(done);
    turn.waiting.push_back(std::move(slot));
    queue_.push_back(Pending_{method, {}, nullptr, false, &turn, id});
    if (!current_ && !finishing_)
        SendNext();
}

// Results are given out in the order the polls were asked: fldigi hands its text over in that
// order, one character cut between two answers.
void FldigiBridge::Came(TextTurn &turn, quint64 id, const QVariant &value, bool ok, bool lost) {
    if (id < turn.first || id - turn.first >= turn.waiting.size())
        return;
    TextTurn::Slot &slot = turn.waiting[id - turn.first];
    if (slot.came)
        return;
    slot.came = true;
    slot.value = value;
    slot.ok = ok;
    slot.lost = lost;
    // Gives out the unbroken run of finished slots at the front. If 8 is answered before 7, it
    // stays here until 7 has come or been given up, and then both go out, 7 first.
    while (!turn.waiting.empty() && turn.waiting.front().came) {
        // Taken off and counted in first before its callback runs, so a callback that polls again
        // finds ids and slots in step.
        const TextTurn::Slot next = std::move(turn.waiting.front());
        turn.waiting.pop_front();
        ++turn.first;
        if (next.lost || next.flushed || !next.done) {
            // Text nobody takes is gone, and so is a character it cut.
            turn.stream.Reset();
            if (next.done)
                next.done(QString());
        } else if (!next.ok) {
            // A fault or a poll dropped unsent leaves the stream alone, so a cut character held
            // from an earlier answer can still be completed by the next one.
            next.done(QString());
        } else {
            // Only byte values pass through the stream that joins cut characters; other values are
            // converted on their own.
            next.done(next.value.typeId() == QMetaType::QByteArray
                          ? turn.stream.Take(next.value.toByteArray())
                          : xmlrpc::Text(next.value));
        }
    }
}

// Holds from the next connection on; a call under way and late polls stay with the old address.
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

// The middle of the pair, rounded to whole Hz: 2125 and 2295 give 2210.
int FldigiBridge::Carrier(double mark, double space) {
    return static_cast<int>(std::lround((mark + space) / 2.0));
}

void FldigiBridge::Enqueue(const QString &method, QVariantList params,
                           std::function<void(const QVariant &, bool)> done) {
    queue_.push_back(Pending_{method, std::move(params), std::move(done)});
    if (!current_ && !finishing_)
        SendNext();
}

void FldigiBridge::Enqueue(const std::vector<RpcCall> &calls) {
    for (const RpcCall &c : calls)
        Enqueue(c.method, c.params);
}

void FldigiBridge::SendNext() {
    // With nothing queued nothing is sent, so a silent modem is tried again only when a caller
    // asks for something.
    if (current_ || queue_.empty())
        return;
    // Built with push_front, last first. The order sent is text.clear_tx and main.abort when a
    // stop is owed, then modem.get_name, then the set-up, then the callers' calls. The first of
    // them to be answered sets answering_ in Finish, so the next SendNext does not add them again.
    if (!answering_) {
        // After a silence: fldigi's mode first; its answer puts the set-up before the rest.
        queue_.push_front(Pending_{QStringLiteral("modem.get_name"),
                                   {},
                                   [this](const QVariant &v, bool ok) {
                                       const std::vector<RpcCall> calls =
                                           tuning_.Again(ok ? xmlrpc::Text(v) : QString());
                                       // Walked backwards because each push_front goes ahead of
                                       // the one before; the calls then leave in the order Again
                                       // gave them.
                                       for (auto it = calls.rbegin(); it != calls.rend(); ++it)
                                           queue_.push_front(Pending_{it->method, it->params, nullptr, true});
                                   },
                                   true});
        // A stop it missed before that: what the operator stopped stays stopped.
        if (stopOwed_) {
            queue_.push_front(Pending_{QStringLiteral("main.abort"), {}, nullptr, true});
            queue_.push_front(Pending_{QStringLiteral("text.clear_tx"), {}, nullptr, true});
        }
    }
    current_ = std::make_unique<Pending_>(std::move(queue_.front()));
    queue_.pop_front();
    in_.clear();
    socket_ = new QTcpSocket(this);
    socket_->setReadBufferSize(kSocketBuffer);
    QTcpSocket *s = socket_;
    const QByteArray request =
        xmlrpc::HttpRequest(host_, port_, xmlrpc::Call(current_->method, current_->params));
    connect(s, &QTcpSocket::connected, this, [s, request] { s->write(request); });
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
        if (s == socket_)
            Read();
    });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        if (s == socket_)
            Read();
    });
    connect(s, &QTcpSocket::errorOccurred, this, [this, s](QAbstractSocket::SocketError e) {
        if (s != socket_)
            return;
        if (e == QAbstractSocket::RemoteHostClosedError)
            Read(); // the end of an HTTP/1.0 reply
        else
            Finish(Silence::NoReply, {}, false);
    });
    // One time-out covers connecting, sending and the whole reply; data coming in does not restart
    // it.
    timer_->start(timeoutMs_);
    s->connectToHost(host_, static_cast<quint16>(port_));
}

// What has come of the reply; nothing is kept past the limits.
void FldigiBridge::Read() {
    // Finish clears socket_ and may already open the next one, so every path here ends right after
    // calling it.
    QTcpSocket *s = socket_;
    while (s->bytesAvailable() > 0 && in_.size() <= xmlrpc::kMaxHeaderBytes + xmlrpc::kMaxReplyBytes)
        in_ += s->read(kSocketBuffer);
    const bool closed = s->state() != QAbstractSocket::ConnectedState && s->bytesAvailable() == 0;
    const xmlrpc::HttpReply http = xmlrpc::ReadHttp(in_, closed);
    switch (http.state) {
    case xmlrpc::HttpReply::Incomplete:
        if (in_.size() > xmlrpc::kMaxHeaderBytes + xmlrpc::kMaxReplyBytes)
            Finish(Silence::TooLarge, {}, false);
        else if (closed)
            Finish(Silence::NoReply, {}, false); // cut off
        return;
    case xmlrpc::HttpReply::TooLong: // no modem speaks like that
        Finish(Silence::TooLarge, {}, false);
        return;
    case xmlrpc::HttpReply::Malformed:
        Finish(Silence::NotHttp, {}, false);
        return;
    case xmlrpc::HttpReply::Done:
        break;
    }
    const bool long_ = http.body.size() > xmlrpc::kMaxAnswerBytes;
    // An error page still shows that a modem is there: the call fails with ok false, but no
    // silence is reported unless the body is over the limit.
    if (http.status != 200) {
        Finish(long_ ? Silence::TooLarge : Silence::None, {}, false);
        return;
    }
    const xmlrpc::Response res = xmlrpc::Parse(http.body);
    // Past a limit: refused like a modem that does not answer.
    const Silence why = res.tooDeep              ? Silence::TooDeep
                        : res.overLimit || long_ ? Silence::TooLarge
                                                 : Silence::None;
    if (why != Silence::None)
        Finish(why, {}, false); // what it held is no answer either
    else
        Finish(why, res.value, res.ok);
}

void FldigiBridge::Finish(Silence why, const QVariant &value, bool ok) {
    const bool reached = why == Silence::None;
    timer_->stop();
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    in_.clear();
    // Moved out first, so callbacks find no call under way and Pending no longer counts this one.
    std::unique_ptr<Pending_> done = std::move(current_);
    finishing_ = true; // calls made by the callbacks wait until the set-up is queued
    if (done && !reached)
        Lost(*done);
    else if (done && done->method == QLatin1String("main.abort"))
        stopOwed_ = false;
    // The first branch is a modem still silent, the second one that answered or has just fallen
    // silent. Either way the state is updated and waiting calls are dropped before this call's own
    // callback, so Answering() is already right when the caller asks.
    if (!answering_ && !reached) {
        Report(why);   // what it sends may have changed
        DropWaiting(); // still silent: what waits would only time out in turn
        if (done && done->done && !done->setUp)
            done->done(value, ok);
    } else {
        Answered(why);
        if (done && done->done)
            done->done(value, ok);
    }
    // After a failure the polls just dropped stand behind this one in their turn; filling this
    // slot lets them go out too. For a poll kept by KeepLate the turn is null, and they wait for
    // the late answer.
    if (done && done->turn)
        Came(*done->turn, done->turnId, value, ok, !reached);
    finishing_ = false;
    SendNext();
}

void FldigiBridge::Lost(const Pending_ &call) {
    // A lost main.rx is owed as well, and is made good by text.clear_tx and main.abort. Only an
    // answered main.abort clears the flag, in Finish.
    if (call.method == QLatin1String("text.clear_tx") || call.method == QLatin1String("main.abort") ||
        call.method == QLatin1String("main.rx"))
        stopOwed_ = true;
}

void FldigiBridge::DropWaiting() {
    std::deque<Pending_> dropped;
    // Swapped out first, so calls made by the callbacks land in the fresh queue_ and are not
    // dropped with the old ones.
    dropped.swap(queue_);
    for (Pending_ &p : dropped) {
        Lost(p);
        if (p.done && !p.setUp)
            p.done(QVariant(), false);
        if (p.turn) // never sent: it took no text
            Came(*p.turn, p.turnId, QVariant(), false, false);
    }
}

void FldigiBridge::Answered(Silence why) {
    const bool ok = why == Silence::None;
    // Acts only on a change between answering and silent; further results of the same kind pass
    // without a message.
    if (ok == answering_)
        return;
    answering_ = ok;
    if (!ok) {
        Report(why);
        DropWaiting();
    } else {
        silence_ = Silence::None;
        if (Status)
            Status(QStringLiteral("The modem program answers again"));
    }
}

void FldigiBridge::Report(Silence why) {
    // Told once per reason: NoReply twice gives one message, NoReply and then NotHttp gives two.
    // Answered sets silence_ back to None, so the next silence is told again.
    if (why == silence_)
        return;
    silence_ = why;
    if (!Status)
        return;
    // Short enough for the status line: what the port sends, or that it does not answer.
    const char *what = "Modem does not answer";
    switch (why) {
    case Silence::TooLarge:
        what = "Modem reply too long";
        break;
    case Silence::TooDeep:
        what = "Modem reply nested too deep";
        break;
    case Silence::NotHttp:
        what = "Modem reply is not HTTP";
        break;
    case Silence::None:
    case Silence::NoReply:
        break;
    }
    // A local modem is named by its port alone, as in "Modem does not answer (port 7362)".
    const bool local = host_ == QLatin1String("127.0.0.1") || host_ == QLatin1String("localhost");
    Status(local ? QStringLiteral("%1 (port %2)").arg(QLatin1String(what)).arg(port_)
                 : QStringLiteral("%1 (%2:%3)").arg(QLatin1String(what), host_).arg(port_));
}

namespace {
std::function<void(const QVariant &, bool)> AsText(TextDone done) {
    // An empty callback stays empty, so the check in Finish skips it; a wrapper around it would be
    // called and throw.
    if (!done)
        return nullptr;
    return [done](const QVariant &v, bool ok) { done(ok ? xmlrpc::Text(v) : QString()); };
}
} // namespace

void FldigiBridge::InitCocoaModem(const QString &mode) {
    Enqueue(tuning_.Mode(FldigiMode(mode)));
}

// Answered from the event loop, after this call has returned, as a real reply would be, and not at
// all if the bridge is gone by then.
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
    Poll(QStringLiteral("rx.get_data"), rxText_, std::move(done));
}

void FldigiBridge::ReadEcho(const QString &, TextDone done) {
    Poll(QStringLiteral("tx.get_data"), txText_, std::move(done));
}

void FldigiBridge::SendTextCocoa(const QString &, const QString &text) {
    // "^r" at the end: fldigi returns to receive once the text has gone out.
    Enqueue(QStringLiteral("text.add_tx"), {text + QStringLiteral("^r")});
    // Queued after the text, so fldigi has something to send when it starts transmitting.
    Enqueue(QStringLiteral("main.tx"));
}

// Without "^r" and main.tx this neither starts a transmission nor ends one under way.
void FldigiBridge::SendTextCocoaWithoutTX(const QString &, const QString &text) {
    Enqueue(QStringLiteral("text.add_tx"), {text});
}

// Both calls count as a stop: if either gets no answer, the pair is sent first at the next
// contact.
void FldigiBridge::FlushCocoa(const QString &) {
    Enqueue(QStringLiteral("text.clear_tx"));
    Enqueue(QStringLiteral("main.abort"));
}

void FldigiBridge::FlushRxBuffer(const QString &) {
    // What a late answer brings was received before: it goes too.
    for (TextTurn::Slot &slot : rxText_.waiting)
        slot.flushed = true;
    // Empties what fldigi still holds. With no callback its text is discarded in Came, while the
    // slots marked above stay in their turn and give their callers empty text.
    Poll(QStringLiteral("rx.get_data"), rxText_, nullptr);
}

void FldigiBridge::TXCocoa(const QString &) {
    Enqueue(QStringLiteral("main.tx"));
}

void FldigiBridge::RXCocoa(const QString &) {
    Enqueue(QStringLiteral("main.rx"));
}

void FldigiBridge::SetReversCocoa(const QString &, bool rxReverse, bool) {
    // fldigi has one reverse switch for both directions: the receive one.
    Enqueue(tuning_.Reverse(rxReverse));
}

// fldigi has one carrier: the RTTY tones reach it only in RTTY, the PSK ones only in PSK.
bool FldigiBridge::TonesFor(bool psk) const {
    const QString mode = tuning_.ModeName();
    // While no mode is set both kinds pass. Tones refused here do not reach tuning_ either, so
    // they are not sent later when the mode changes.
    return mode.isEmpty() || FldigiTuning::IsPsk(mode) == psk;
}

void FldigiBridge::SetTonesCocoModem(const QString &pair) {
    if (!TonesFor(false))
        return;
    const bool high = pair.compare(QLatin1String("high"), Qt::CaseInsensitive) == 0;
    // "high" in any letter case gives carrier 2210; any other text gives the low pair, 1360.
    Enqueue(tuning_.Rx(high ? Carrier(2125, 2295) : Carrier(1275, 1445)));
}

void FldigiBridge::SetRxTones(double mark, double space) {
    if (TonesFor(false))
        Enqueue(tuning_.Rx(Carrier(mark, space)));
}

void FldigiBridge::SetTxTones(double mark, double space) {
    if (TonesFor(false))
        Enqueue(tuning_.Tx(Carrier(mark, space)));
}

void FldigiBridge::SetBPSKRxTones(double hz) {
    if (TonesFor(true))
        Enqueue(tuning_.Rx(static_cast<int>(std::lround(hz))));
}

void FldigiBridge::SetBPSKTxTones(double hz) {
    if (TonesFor(true))
        Enqueue(tuning_.Tx(static_cast<int>(std::lround(hz))));
}

void FldigiBridge::SetPSKMode(const QString &submode) {
    static const QStringList known = {"BPSK31", "QPSK31", "BPSK63", "QPSK63", "BPSK125", "QPSK125"};
    // An unknown submode is ignored and the present mode stays.
    if (known.contains(submode.toUpper()))
        Enqueue(tuning_.Mode(submode.toUpper()));
}

void FldigiBridge::SetTxLock(bool on) {
    Enqueue(tuning_.Lock(on));
}

// Each carrier read also goes to tuning_. The offset turns the centre into a tone: with kShift
// 170, a carrier of 2210 gives mark 2125 and space 2295. A failed call gives empty text, not a
// number.
void FldigiBridge::ReadCarrier(int offset, TextDone done) {
    Enqueue(QStringLiteral("modem.get_carrier"), {}, [this, done, offset](const QVariant &v, bool ok) {
        if (ok)
            tuning_.Read(static_cast<int>(v.toLongLong()));
        if (done)
            done(ok ? QString::number(v.toLongLong() + offset) : QString());
    });
}

void FldigiBridge::ReadRxMark(TextDone done) {
    ReadCarrier(-static_cast<int>(kShift / 2), std::move(done));
}
void FldigiBridge::ReadRxSpace(TextDone done) {
    ReadCarrier(static_cast<int>(kShift / 2), std::move(done));
}
// Asks for the same carrier as the receive side, so it gives the same value for the same answer.
void FldigiBridge::ReadTxMark(TextDone done) {
    ReadCarrier(-static_cast<int>(kShift / 2), std::move(done));
}
void FldigiBridge::ReadTxSpace(TextDone done) {
    ReadCarrier(static_cast<int>(kShift / 2), std::move(done));
}

// Answered at once from the spectrum source, without a call to fldigi; no source or no line ready
// gives an empty line.
void FldigiBridge::GetSpectrum(const QString &, LineDone done) {
    const QByteArray line = spectrum_ ? spectrum_->TakeLine() : QByteArray();
    if (done)
        done(line);
}

// Only looks at the count and takes no line, so a caller can go on with GetSpectrum until it sees
// "301".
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
