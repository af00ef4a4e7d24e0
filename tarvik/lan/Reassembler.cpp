/*
 * Feed joins a source's leftover bytes with its new datagram, cuts out the whole messages and
 * hands the unfinished tail to Keep. The partials, their age index and the byte total describe the
 * same entries, so Keep, Drop and Clear change them together. Time comes only from the caller's
 * nowMs.
 */
#include "tarvik/lan/Reassembler.h"

#include <QtEndian>

namespace tarvik::lan {

qint64 Reassembler::LengthOf(const QByteArray &bytes, qsizetype at) {
    if (bytes.size() - at < kHeader)
        return -1;
    return qFromBigEndian<qint32>(bytes.constData() + at);
}

void Reassembler::Drop(const QString &source) {
    const auto it = partials_.find(source);
    if (it == partials_.end())
        return;
    bytes_ -= Cost(*it);
    // Erased first, as the order is read through the iterator that the next line invalidates.
    byAge_.erase(it->order);
    partials_.erase(it);
}

void Reassembler::Keep(const QString &source, QByteArray bytes, qint64 since) {
    Partial p{std::move(bytes), {since, seq_++}};
    const qint64 cost = Cost(p);
    // Checked before the loop below, which would otherwise evict every source for a tail that
    // cannot fit.
    if (cost > limits_.maxBytes) {
        ++givenUp_;
        return;
    }
    while (bytes_ + cost > limits_.maxBytes && !byAge_.empty()) {
        Drop(byAge_.begin()->second);
        ++givenUp_;
    }
    bytes_ += cost;
    byAge_.emplace(p.order, source);
    partials_.insert(source, std::move(p));
}

void Reassembler::Expire(qint64 nowMs) {
    while (!byAge_.empty() && nowMs - byAge_.begin()->first.first >= limits_.timeoutMs) {
        Drop(byAge_.begin()->second);
        ++givenUp_;
    }
}

qint64 Reassembler::NextExpiry() const {
    return byAge_.empty() ? -1 : byAge_.begin()->first.first + limits_.timeoutMs;
}

void Reassembler::Clear() {
    partials_.clear();
    byAge_.clear();
    bytes_ = 0;
}

std::vector<Reassembler::Message> Reassembler::Feed(const QString &source, const QByteArray &datagram,
                                                    qint64 nowMs) {
    Expire(nowMs);
    std::vector<Message> out;
    QByteArray data = datagram;
    qint64 since = nowMs;
    if (const auto it = partials_.constFind(source); it != partials_.constEnd()) {
        if (datagram.size() >= kHeader && LengthOf(datagram) == datagram.size()) {
            ++givenUp_; // a whole message gives way to nothing: the rest of the partial was lost
        } else {
            data = it->bytes + datagram;
            // The joined bytes keep their first arrival time, so a slow trickle cannot postpone
            // the timeout.
            since = it->order.first;
        }
        Drop(source);
    }
    qsizetype at = 0;
    while (data.size() - at >= kHeader) {
        const qint64 length = LengthOf(data, at);
        // The length is signed: a negative one fails here too, and at always advances by 8 or
        // more.
        if (length < kHeader || length > kMaxMessage) {
            ++malformed_;
            return out; // nothing after it can be read
        }
        if (data.size() - at < length)
            break;
        out.push_back(
            {qFromBigEndian<qint32>(data.constData() + at + 4), data.mid(at + kHeader, length - kHeader)});
        at += length;
    }
    // With 20 of 30 bytes here, 20 are kept; a tail shorter than a header waits too.
    if (at < data.size())
        Keep(source, data.mid(at), since);
    return out;
}

} // namespace tarvik::lan
