/*
 * Turns keyer settings into bytes and keyer bytes into events, without touching a port itself.
 * ModeString and bin2x prepare the mode register that SetupSteps sends after host open. Decode
 * works through received chunks and keeps its memory in the caller's Status, so one Status must
 * serve the whole session. PlanSpeed stands apart from these and picks the speed command for the
 * CW interface in use.
 */
#include "tarvik/rig/WinKeyer.h"

#include "tarvik/rig/protocol/TRCVR.h"

#include <algorithm>

namespace TRCVR::WinKeyer {

namespace {

char Byte(qint32 v) {
    return static_cast<char>(static_cast<quint8>(std::clamp(v, 0, 255)));
}

QByteArray Bytes(std::initializer_list<qint32> values) {
    QByteArray out;
    for (qint32 v : values)
        out += Byte(v);
    return out;
}

} // namespace

qint32 bin2x(const QString &bits) {
    qint32 value = 0;
    for (const QChar c : bits)
        value = value * 2 + (c == QLatin1Char('1') ? 1 : 0);
    return value;
}

QString ModeString(const bool bits[6], qint32 keyerMode) {
    const auto digit = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    const qint32 mode = std::clamp(keyerMode, 0, 3);
    QString s;
    s += digit(bits[0]);
    s += digit(bits[1]);
    // Keyer mode 2 gives the digits 10; with bits[3] also set the text is 00100100, which bin2x
    // reads as 36.
    s += digit(mode & 2);
    s += digit(mode & 1);
    for (int i = 2; i < 6; ++i)
        s += digit(bits[i]);
    return s;
}

quint8 SidetoneByte(qint32 index, bool paddleOnly) {
    // Index 4 gives 6, or 86h for paddle-only sidetone. The clamp keeps an index out of range from
    // spilling into the 80h bit.
    const qint32 pitch = std::clamp(10 - index, 1, 10);
    return static_cast<quint8>(pitch + (paddleOnly ? 0x80 : 0));
}

std::vector<SetupStep> SetupSteps(const KeyerSetup &s) {
    std::vector<SetupStep> steps;
    for (int i = 0; i < 3; ++i)
        steps.push_back({Bytes({0x13}), 0, false});
    steps.push_back({Bytes({0x13}), 100, false});
    steps.push_back({Bytes({0x00, 0x02}), 400, true});
    steps.push_back({Bytes({0x0E, bin2x(s.modeString)}), 0, false});
    // The third byte is the width of the pot range, not its maximum: 10 to 35 wpm goes out as 10,
    // 25. A maximum below the minimum is sent as width 0, because Byte clamps.
    steps.push_back({Bytes({0x05, s.minPot, s.maxPot - s.minPot, 0xFF}), 0, false});
    steps.push_back({Bytes({0x03, s.weighting}), 0, false});
    steps.push_back({Bytes({0x01, SidetoneByte(s.sideTone, s.paddleToneOnly)}), 0, false});
    steps.push_back({Bytes({0x07}), 0, false});
    return steps;
}

std::vector<Event> Decode(const QByteArray &bytes, Status &st) {
    std::vector<Event> out;
    qsizetype i = 0;
    // The version can look like any other byte, so it is taken before the bit tests. An empty
    // chunk leaves the flag set for the next one.
    if (st.justReset && !bytes.isEmpty()) {
        out.push_back({Event::Kind::Version, static_cast<quint8>(bytes.at(0))});
        st.justReset = false;
        i = 1;
    }
    for (; i < bytes.size(); ++i) {
        const quint8 b = static_cast<quint8>(bytes.at(i));
        if ((b & 0xE0) == 0xC0) {
            const bool full = b & 0x01;
            if (full != st.bufferFull)
                out.push_back({full ? Event::Kind::BufferFull : Event::Kind::BufferFree, 0});
            st.bufferFull = full;
            if (b & 0x04) {
                st.busy = true;
                out.push_back({Event::Kind::Busy, 0});
            } else if (st.busy) {
                st.busy = false;
                out.push_back({Event::Kind::Idle, 0});
            }
        } else if ((b & 0xC0) == 0x80) {
            // The pot counts from its minimum: byte 8Fh with minPoti 10 gives 15 + 10 = 25 wpm.
            out.push_back({Event::Kind::Pot, b - 0x80 + st.minPoti});
        } else {
            out.push_back({Event::Kind::Echo, b});
        }
    }
    return out;
}

QString VersionLine(qint32 version) {
    return QStringLiteral("WinKeyer %1 detected, version: %2  ").arg(version < 20 ? 1 : 2).arg(version);
}

QString EchoLine(const QString &line, QChar c) {
    return line.right(90) + c;
}

bool EndsWithCall(const QString &echo, const QString &myCall) {
    QString joined = echo;
    joined.remove(QLatin1Char(' '));
    QString call = myCall;
    call.remove(QLatin1Char(' '));
    // Any text ends with an empty one, so without the first test a missing call would match every
    // echo.
    return !call.isEmpty() && joined.endsWith(call, Qt::CaseInsensitive);
}

SpeedPlan PlanSpeed(qint32 wpm, bool buffered, qint32 cwInterface, bool routerCW, qint32 trxType) {
    SpeedPlan plan;
    if (wpm < kMinWpm || wpm > kMaxWpm)
        return plan;
    plan.wpm = wpm;
    // Router CW takes precedence over the interface number. At 25 wpm the bytes are 1Ch 19h
    // buffered, else 02h 19h.
    if (cwInterface == 1 || routerCW) {
        plan.kind = SpeedPlan::Kind::Keyer;
        plan.bytes = Bytes({buffered ? 0x1C : 0x02, wpm});
    } else if (cwInterface == 2) {
        if (const auto ks = KeyerSpeed(trxType, wpm)) {
            plan.kind = SpeedPlan::Kind::Radio;
            plan.bytes = *ks;
        }
    } else if (cwInterface == 3 || cwInterface == 4) {
        // A buffered change leaves the line-keying timing as it is.
        if (!buffered)
            plan.kind = SpeedPlan::Kind::Line;
    }
    return plan;
}

} // namespace TRCVR::WinKeyer
