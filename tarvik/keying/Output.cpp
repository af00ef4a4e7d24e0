/*
 * Decides where CW and radio voice messages go and builds the bytes; the caller writes them and
 * runs the timers. CwRouteFor picks the path. For the radio's own keyer, StartRigKeyer forms the
 * first command and returns the remainder as a queue, while CwFeeder cuts its queue into pieces,
 * one per tick. The queues belong to the caller, so CwFeeder keeps just a running flag and a
 * period, and TuneGuard the key state and the time it went down.
 */
#include "tarvik/keying/Output.h"

#include "tarvik/rig/protocol/RadioTypes.h"

#include <array>

namespace tarvik::keying {

namespace {

QByteArray KyCommand(const QString &piece) {
    return QByteArrayLiteral("KY ") + piece.toLatin1() + ';';
}

} // namespace

CwRoute CwRouteFor(bool microHamCW, int cwInterface, int trxType) {
    if (microHamCW)
        return CwRoute::Router;
    switch (cwInterface) {
    case 1:
        return CwRoute::WinKeyer;
    case 2:
        // A radio whose word limit is not above 0 gets no route rather than falling back to
        // another one.
        return RigKeyerOf(trxType) ? CwRoute::RigKeyer : CwRoute::None;
    case 3:
    case 4:
        return CwRoute::Line;
    default:
        return CwRoute::None;
    }
}

QByteArray TuneDown() {
    return QByteArray("\x0B\x01", 2);
}

QByteArray TuneUp() {
    // The explicit length is needed: the second byte is zero, and a length taken from the string
    // would end before it.
    return QByteArray("\x0B\x00", 2);
}

QByteArray KeyerBytes(const QString &text) {
    return text.toUpper().toLatin1();
}

CwFeeder::Queued CwFeeder::Append(QString &queue, const QString &text) {
    Queued q;
    // An abort leaves running_ alone; if a timer is running, its next tick finds the queue empty
    // and stops the feeder.
    if (text == QString(QLatin1Char(kAbort))) {
        queue.clear();
        q.now = QByteArray(1, kAbort);
        return q;
    }
    queue += text.toUpper();
    if (!running_) {
        running_ = true;
        period_ = kFirstMs;
        q.startTimer = true;
    }
    return q;
}

QByteArray CwFeeder::Tick(QString &queue, bool bufferFull) {
    period_ = kNextMs;
    // A full keyer leaves the queue and running_ untouched, so the same piece is tried at the next
    // tick. Otherwise 20 characters go out as 8, 8 and 4, and the feeder stops with the last
    // piece.
    if (bufferFull)
        return {};
    const QByteArray bytes = queue.left(kPiece).toLatin1();
    queue = queue.mid(kPiece);
    if (queue.isEmpty())
        running_ = false;
    return bytes;
}

const TRCVR::RadioKeyer *RigKeyerOf(int trxType) {
    const TRCVR::RadioKeyer &keyer = TRCVR::Caps(trxType).keyer;
    return keyer.wordLimit > 0 ? &keyer : nullptr;
}

bool RigKeyerFeeding(int trxType, bool bufferPollOn, bool transmitPollOn, const QString &queue) {
    if (bufferPollOn)
        return true;
    const TRCVR::RadioKeyer *rig = RigKeyerOf(trxType);
    return rig && !rig->bufferPoll && transmitPollOn && !queue.isEmpty();
}

RigKeyerSend StartRigKeyer(const QString &text, int trxType, bool feeding, const QString &queue) {
    RigKeyerSend s;
    const TRCVR::RadioKeyer *rig = RigKeyerOf(trxType);
    if (!rig)
        return s;
    const QString t = text.trimmed().toUpper();
    if (feeding) {
        // No command is built while feeding; the new text only lines up behind what already waits.
        s.queue = queue.isEmpty() ? t : queue + QLatin1Char(' ') + t;
        return s;
    }
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    QString piece;
    bool pad = true;
    if (blank < 0 && t.size() <= kKyLimit) {
        piece = t;
    } else if (blank < 0 || blank > kKyLimit) {
        // A word too long for one command: the rest follows in the next ones.
        piece = t.left(kKyLimit - 1);
        s.queue = t.mid(kKyLimit - 1);
        pad = rig->padded;
    } else {
        piece = t.left(blank);
        s.queue = t.mid(blank + 1);
        pad = rig->padded;
    }
    // At most one of the two polls is requested, and none when the whole text fitted into this
    // command.
    s.startPoll = !s.queue.isEmpty() && rig->bufferPoll;
    s.startTransmitPoll = !s.queue.isEmpty() && !rig->bufferPoll;
    if (!piece.contains(QLatin1String("%SPEED+")) && !piece.contains(QLatin1String("%SPEED-")))
        s.echo = piece;
    if (pad)
        piece = piece.leftJustified(kKyLimit, QLatin1Char(' '));
    else
        piece += QLatin1Char(' ');
    s.command = KyCommand(piece);
    return s;
}

int K3BankFor(int n) {
    return n <= 4 ? 1 : 2;
}

std::vector<QByteArray> VoiceMemoryCommands(int trxType, int n, int k3Bank) {
    const TRCVR::RadioType &radio = TRCVR::Caps(trxType);
    if (n < 1 || n > radio.voiceMemoryCount)
        return {};
    if (radio.voiceMemories == TRCVR::VoiceMemories::Playback)
        return {QByteArrayLiteral("PB") + QByteArray::number(n) + ';'};
    if (radio.voiceMemories == TRCVR::VoiceMemories::K3Banks) {
        static const std::array<const char *, 4> kSwitch{"SWT21;IC;", "SWT31;IC;", "SWT35;IC;", "SWT39;IC;"};
        std::vector<QByteArray> out;
        // The bank switch must precede the key command, which repeats per bank: message 6 with
        // bank 1 selected gives "SWH37;" and then the second entry, as (6 - 1) % 4 is 1.
        if (k3Bank != K3BankFor(n))
            out.emplace_back("SWH37;");
        out.emplace_back(kSwitch[static_cast<size_t>((n - 1) % 4)]);
        return out;
    }
    return {};
}

QByteArray TuneGuard::Toggle(qint64 nowMs) {
    if (down_)
        return Release();
    down_ = true;
    since_ = nowMs;
    return TuneDown();
}

QByteArray TuneGuard::Release() {
    // Makes repeated releases harmless: key-up bytes are returned once per key-down, so several
    // events may call this in turn.
    if (!down_)
        return {};
    down_ = false;
    return TuneUp();
}

} // namespace tarvik::keying
