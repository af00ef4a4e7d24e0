#include "tarvik/lan/LanKey.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>

namespace tarvik::lan {

namespace {

QByteArray Code(const QByteArrayView signedPart, quint16 port, const QByteArray &key) {
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, key);
    mac.addData(signedPart.data(), signedPart.size());
    char p[2];
    qToBigEndian<quint16>(port, p);
    mac.addData(p, 2);
    return mac.result();
}

// Compares in a time that does not depend on where the texts differ.
bool SameCode(const QByteArrayView a, const QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QByteArray KeyBytes(const QString &text) {
    return text.toUtf8();
}

void KeyedDatagrams::SetKey(const QByteArray &key) {
    key_ = key;
    run_ = QRandomGenerator::system()->generate64();
    counter_ = 0;
    started_ = -1;
    seen_.clear();
    asked_.clear();
}

QByteArray KeyedDatagrams::Question(const QString &source, qint64 nowMs) {
    if (key_.isEmpty())
        return {};
    const auto it = asked_.constFind(source);
    if (it != asked_.constEnd() && nowMs >= it->at && nowMs - it->at < askAgainMs)
        return {};
    if (it == asked_.constEnd() && asked_.size() >= maxSenders)
        asked_.clear(); // a flood of sources: the questions open go, they are asked again
    QByteArray random(kQuestionSize / 2, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    const QByteArray text = random.toHex();
    asked_.insert(source, Asked{text, nowMs, false});
    return text;
}

bool KeyedDatagrams::Answer(quint64 run, const QString &source, const QByteArray &text) {
    const auto a = asked_.find(source);
    if (a == asked_.end() || text.size() != kQuestionSize || !SameCode(text, a->text))
        return false;
    const auto s = seen_.find(run);
    if (s == seen_.end())
        return false;
    s->alive = true;
    a->answered = true;
    return true;
}

qint64 KeyedDatagrams::AskedAt(const QString &source) const {
    const auto a = asked_.constFind(source);
    return a == asked_.constEnd() || a->answered ? -1 : a->at;
}

QByteArray KeyedDatagrams::Seal(const QByteArray &datagram, quint16 port, qint64 nowMs) {
    if (key_.isEmpty())
        return datagram;
    // A clock set back by more than a second starts a new run: its counters follow the clock
    // again at once, and none of the old run's datagrams can be taken for the new one's.
    if (counter_ > nowMs + 1000) {
        run_ = QRandomGenerator::system()->generate64();
        counter_ = 0;
    }
    if (started_ < 0 || nowMs < started_) // a clock set back starts the run where it is now
        started_ = nowMs;
    counter_ = std::max(counter_ + 1, nowMs);
    QByteArray out = datagram;
    out.resize(datagram.size() + kStampSize);
    qToBigEndian<quint64>(run_, out.data() + datagram.size());
    qToBigEndian<qint64>(counter_, out.data() + datagram.size() + 8);
    return out + Code(out, port, key_);
}

KeyedDatagrams::Opened KeyedDatagrams::Open(const QByteArray &sealed, const QString &from, quint16 port,
                                            qint64 nowMs) {
    Opened o;
    if (key_.isEmpty()) {
        o.verdict = Verdict::Taken;
        o.body = sealed;
        return o;
    }
    if (sealed.size() < kKeyedExtra)
        return o;
    const QByteArrayView signedPart = QByteArrayView(sealed).first(sealed.size() - kCodeSize);
    if (!SameCode(Code(signedPart, port, key_), QByteArrayView(sealed).last(kCodeSize)))
        return o;
    const char *stamp = sealed.constData() + sealed.size() - kKeyedExtra;
    const quint64 run = qFromBigEndian<quint64>(stamp);
    const qint64 counter = qFromBigEndian<qint64>(stamp + 8);
    // A copy of a datagram sent from another address never decides where its sender is: each
    // counter of a run is taken once, from whatever address it comes first (the sender's own
    // comes before any copy), and the sender's next datagrams are taken from its address.
    const QString source = from + QLatin1Char(':') + QString::number(port);
    if (started_ < 0 || nowMs < started_)
        started_ = nowMs;
    const auto it = seen_.find(run);
    if (it != seen_.end()) {
        if (counter <= it->last) {
            o.verdict = it->from == source ? Verdict::Replayed : Verdict::Moved;
            return o;
        }
        it->from = source;
    } else if (counter < nowMs - windowMs || counter > nowMs + windowMs) {
        // A run not heard before: only a datagram of about now is taken.
        o.verdict = Verdict::Stale;
        o.skewMs = counter - nowMs;
        return o;
    }
    if (it != seen_.end()) {
        it->last = counter;
    } else {
        if (seen_.size() >= maxSenders) {
            auto oldest = seen_.begin();
            for (auto s = seen_.begin(); s != seen_.end(); ++s)
                if (s->last < oldest->last)
                    oldest = s;
            seen_.erase(oldest);
        }
        seen_.insert(run, Seen{source, counter, false});
    }
    o.verdict = Verdict::Taken;
    o.run = run;
    o.beforeStart = counter < started_ && !(it != seen_.end() && it->alive); // a new run is not alive yet
    o.beforeStartMs = o.beforeStart ? started_ - counter : 0;
    o.body = sealed.first(sealed.size() - kKeyedExtra);
    return o;
}

} // namespace tarvik::lan
