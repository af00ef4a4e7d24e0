#pragma once
// The messages of the datagrams that arrive, per source, in bounded memory.
//
// A datagram holds messages of the group socket's layout (a 4-byte big-endian length that
// counts the 8 header bytes, a 4-byte command, the text); a message that a datagram does not
// finish waits for the rest in the next datagram of that source. Each source has at most one
// such partial message; it is given up after the timeout, and when all partial messages
// together would hold more than the cap the oldest ones are given up first. A length field no
// message can have (below 8, above the largest datagram) drops what follows it at once, and a
// datagram that is a whole message by itself replaces the partial one of its source (the rest
// of that one was lost).

#include <QByteArray>
#include <QHash>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace tarvik::lan {

class Reassembler {
public:
    static constexpr int kHeader = 8;
    static constexpr int kMaxMessage = 65507; // the largest UDP datagram on IPv4
    struct Limits {
        int timeoutMs = 2000;
        qint64 maxBytes = 4 * 1024 * 1024; // partial messages of all sources together
    };
    struct Message {
        qint32 command = 0;
        QByteArray payload;
    };

    Reassembler() = default;
    explicit Reassembler(Limits limits) : limits_(limits) {}

    // The complete messages of one datagram of the source, in byte order.
    std::vector<Message> Feed(const QString &source, const QByteArray &datagram, qint64 nowMs);
    // Gives up the partial messages older than the timeout.
    void Expire(qint64 nowMs);
    // When the oldest partial message runs out (-1: none waits).
    qint64 NextExpiry() const;
    void Clear();

    int Partials() const { return int(partials_.size()); }
    qint64 Bytes() const { return bytes_; } // held for partial messages, bookkeeping included
    qint64 Malformed() const { return malformed_; }
    qint64 GivenUp() const { return givenUp_; }

    // The length field of bytes that begin with a header; -1 when shorter than one.
    static qint64 LengthOf(const QByteArray &bytes, qsizetype at = 0);

private:
    struct Partial {
        QByteArray bytes;
        std::pair<qint64, quint64> order; // since when, and a sequence for equal times
    };
    static qint64 Cost(const Partial &p) { return p.bytes.size() + kBookkeeping; }
    static constexpr int kBookkeeping = 256; // a source's entry costs this much besides its bytes
    void Keep(const QString &source, QByteArray bytes, qint64 since);
    void Drop(const QString &source);

    Limits limits_;
    QHash<QString, Partial> partials_;
    std::map<std::pair<qint64, quint64>, QString> byAge_;
    quint64 seq_ = 0;
    qint64 bytes_ = 0;
    qint64 malformed_ = 0, givenUp_ = 0;
};

} // namespace tarvik::lan
