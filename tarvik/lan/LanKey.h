#pragma once
// The LAN key: with a key set, every datagram carries the sender's stamp (a number that names
// this run of the sender, and a counter that grows with every datagram and starts from the
// sender's clock) and a code computed from the key, the datagram, the stamp and the sender's
// port (HMAC-SHA-256). A datagram is taken when its code is right, its counter is greater than
// the last one taken from that run of the sender (from any address), and, for a run not heard
// before, its counter is within a minute of this station's clock: a datagram recorded on the
// wire and sent again, later or from another address, is refused, and a copy sent from another
// address never keeps the sender's own next datagrams out. A sender whose clock was set back
// starts a new run. A datagram sealed before this station's run began (its first datagram sealed or
// opened since the key was set, or where its clock was set back to) is marked so: nothing that
// changes a log is taken from it (a recording of the last minute), though the sender's status is,
// until that run of the sender answers a question of this station (Question, Answer): an answer
// to a question sent since the start shows the run alive, and every later counter of it was
// sealed after the answer. A sender whose clock is behind this station's is taken again within a
// round trip; a recording, or an earlier build, which answers no question, stays marked.
// How the question fails: a lost question or answer is asked again at the sender's next early
// datagram a second later; a newer question to a source replaces the open one, so a late answer
// to the old one shows nothing; an answer shows only the run that sealed it alive (a recording of
// another run beside a live sender stays marked); more than maxSenders sources asked at once
// drop the open questions, which are asked again.
// The code
// proves that the datagram comes from a station that knows the key and was not changed on the
// way; the datagram itself stays readable. Without a key the datagrams carry nothing of it.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace tarvik::lan {

inline constexpr int kCodeSize = 32;
inline constexpr int kStampSize = 16;                      // the sender's run and counter
inline constexpr int kKeyedExtra = kStampSize + kCodeSize; // what a key adds to a datagram

// The key as it is used: the UTF-8 bytes of the text (empty: no key).
QByteArray KeyBytes(const QString &text);

class KeyedDatagrams {
public:
    // The key (empty: none); a new run of this station begins, and what was taken is forgotten.
    void SetKey(const QByteArray &key);
    bool HasKey() const { return !key_.isEmpty(); }

    // The datagram as it goes out from the port at the wall-clock time nowMs.
    QByteArray Seal(const QByteArray &datagram, quint16 port, qint64 nowMs);

    enum class Verdict { Taken, BadCode, Replayed, Moved, Stale };
    struct Opened {
        Verdict verdict = Verdict::BadCode;
        QByteArray body;          // Taken: the datagram without stamp and code
        qint64 skewMs = 0;        // Stale: how far the counter is from this station's clock
        bool beforeStart = false; // Taken: sealed before this station's run began, its run not shown alive
        qint64 beforeStartMs = 0; // and how long before
        quint64 run = 0;          // Taken: the sender's run
    };
    // A datagram from the address and port; without a key it is taken as it came.
    Opened Open(const QByteArray &sealed, const QString &from, quint16 port, qint64 nowMs);

    // The question for the sender at `source` (address:port), to go in a "who is there" to it;
    // empty when one went to it less than askAgainMs before nowMs (a steady clock's time). Its
    // answer is a "here" carrying the same text.
    QByteArray Question(const QString &source, qint64 nowMs);
    // A "here" with this text came from the source, sealed by the run (Opened::run): when it answers
    // the source's latest question, the run is alive and its later datagrams are no recording.
    bool Answer(quint64 run, const QString &source, const QByteArray &text);
    // When the latest question to the source went unanswered (-1: none waits).
    qint64 AskedAt(const QString &source) const;
    static constexpr int kQuestionSize = 32; // hex digits

    int windowMs = 60000;  // how far a counter may be from this station's clock
    int maxSenders = 1024; // runs of senders remembered (the ones heard least lately go)
    int askAgainMs = 1000;

private:
    QByteArray key_;
    quint64 run_ = 0;
    qint64 counter_ = 0;
    qint64 started_ = -1; // the wall clock at this run's first datagram, sealed or opened
    struct Seen {
        QString from;
        qint64 last = 0;
        bool alive = false; // it answered a question of this run
    };
    QHash<quint64, Seen> seen_;
    struct Asked {
        QByteArray text;
        qint64 at = 0;
        bool answered = false;
    };
    QHash<QString, Asked> asked_; // by source, at most maxSenders
};

} // namespace tarvik::lan
