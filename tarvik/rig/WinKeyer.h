#pragma once
// The WinKeyer on its own port: the set-up it is sent, the bytes it sends back
// (version, status, speed pot, echo) and the speed commands of every CW
// interface. Pure functions; the main window writes the bytes and shows the
// results.

#include <QByteArray>
#include <QString>
#include <vector>

namespace TRCVR::WinKeyer {

// The value of a text of binary digits, first character most significant;
// any character but "1" counts as 0.
qint32 bin2x(const QString &bits);
// The mode register as eight "0"/"1" characters from the settings: paddle
// watchdog off, paddle echo, keyer mode 0..3 (two digits), paddles swapped,
// serial echo, autospace, contest spacing.
QString ModeString(const bool bits[6], qint32 keyerMode);
// The sidetone byte: 10 minus the pitch index, 80h added for paddle-only sidetone.
quint8 SidetoneByte(qint32 index, bool paddleOnly);

struct KeyerSetup {
    QString modeString = QStringLiteral("00000000");
    qint32 minPot = 0;
    qint32 maxPot = 60;
    qint32 weighting = 50;
    qint32 sideTone = 4;
    bool paddleToneOnly = false;
};

// One write to the keyer and the wait after it.
struct SetupStep {
    QByteArray bytes;
    qint32 waitMs = 0;
    bool hostOpen = false; // the next byte from the keyer is its version
};
// The set-up after the port has opened and settled: null commands, host open,
// mode, speed pot range, weighting, sidetone, and the request for the pot.
std::vector<SetupStep> SetupSteps(const KeyerSetup &s);
// Waits before the set-up: after opening the port, then after reading the sidetone settings.
constexpr qint32 kOpenSettleMs = 1600;
constexpr qint32 kBeforeSetupMs = 1000;

// What the keyer's bytes say, in order.
struct Event {
    enum class Kind { Version, Busy, Idle, BufferFull, BufferFree, Pot, Echo };
    Kind kind = Kind::Echo;
    qint32 value = 0; // Version: number; Pot: wpm; Echo: the byte
};
// State the decoding keeps between chunks.
struct Status {
    bool justReset = false; // host open sent: the next byte is the version
    qint32 minPoti = 0;     // pot minimum last sent
    bool busy = false;
    bool bufferFull = false;
};
std::vector<Event> Decode(const QByteArray &bytes, Status &status);

// "WinKeyer 1 detected, version: 10  " (below 20) or "WinKeyer 2 ...".
QString VersionLine(qint32 version);
// The echo line after one more character: its last 90 characters and the new one.
QString EchoLine(const QString &line, QChar c);
// The echo, blanks removed, ends with the own call (letter case ignored).
bool EndsWithCall(const QString &echo, const QString &myCall);

// The speed command for the interface in use.
struct SpeedPlan {
    enum class Kind { Nothing, Keyer, Radio, Line };
    Kind kind = Kind::Nothing;
    QByteArray bytes; // Keyer: 02h/1Ch and the speed; Radio: "KS" and three digits ";"
    qint32 wpm = 0;
};
constexpr qint32 kMinWpm = 1;
constexpr qint32 kMaxWpm = 99;
// Nothing for a speed outside kMinWpm..kMaxWpm: such a speed is never sent
// nor used for line-keying timing.
SpeedPlan PlanSpeed(qint32 wpm, bool buffered, qint32 cwInterface, bool routerCW, qint32 trxType);

} // namespace TRCVR::WinKeyer
