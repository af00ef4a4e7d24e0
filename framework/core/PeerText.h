#pragma once
// Text a peer sends as bytes (a cluster node, a modem): read as UTF-8 where it is valid UTF-8,
// every other byte from 128 up as Latin-1, so that text from either kind of sender reads as it
// was written and no byte is lost.

#include <QByteArray>
#include <QString>

#include <functional>

namespace fw {

// Each valid UTF-8 sequence as its character, every other byte as Latin-1. Without `final` a
// sequence cut at the end waits: returns how many bytes were read.
qsizetype DecodePeerText(const char *bytes, qsizetype size, bool final, QString &out);

// The same for text that comes in pieces (a modem's polls, one byte after the other at the pace
// of the mode): a sequence cut between two pieces waits for the piece that brings the rest, and
// is taken as Latin-1 once a piece comes after it has waited kHeldMs without the rest. The
// clock (ms, steady) is the system's unless a test gives its own.
class PeerTextStream {
public:
    static constexpr qint64 kHeldMs = 3000;
    explicit PeerTextStream(std::function<qint64()> clock = {});
    QString Take(const QByteArray &piece);
    void Reset() { held_.clear(); }

private:
    std::function<qint64()> clock_;
    QByteArray held_;   // the start of a sequence cut by the end of a piece
    qint64 heldAt_ = 0; // when it was cut
};

} // namespace fw
