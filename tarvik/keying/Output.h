#pragma once
// Where CW and voice leave: the route for the settings, the WinKeyer queue
// feeder, the first "KY" command of the radio's own keyer, the radio voice
// memories and the tune key. Pure functions and small step machines; the main
// window writes what they return.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace TRCVR {
struct RadioKeyer;
}

namespace tarvik::keying {

enum class CwRoute { None, Router, WinKeyer, RigKeyer, Line };
CwRoute CwRouteFor(bool microHamCW, int cwInterface, int trxType);

// WinKeyer command bytes that travel as CW text.
constexpr char kAbort = 0x0A;        // clear the keyer's buffer
constexpr char kKeyImmediate = 0x0B; // followed by 1 (key down) or 0 (key up)
QByteArray TuneDown();               // 0B 01
QByteArray TuneUp();                 // 0B 00
// CW text as keyer bytes: upper case, Latin-1.
QByteArray KeyerBytes(const QString &text);

// The queue feeder of the WinKeyer paths: 8 characters per tick, the first
// tick as soon as the handler that queued text into an idle queue returns (so
// the whole message is queued first), then one a second; nothing while the
// keyer reports its buffer full.
class CwFeeder {
public:
    static constexpr int kFirstMs = 0;
    static constexpr int kNextMs = 1000;
    static constexpr int kPiece = 8;

    // Text for the queue. The abort request (the single character 10) empties
    // the queue and is returned for an immediate write.
    struct Queued {
        QByteArray now;          // write at once
        bool startTimer = false; // the feeder was idle: start it with PeriodMs()
    };
    Queued Append(QString &queue, const QString &text);
    // One tick: the bytes to write (none while full), and whether the feeder goes on.
    QByteArray Tick(QString &queue, bool bufferFull);
    bool Running() const { return running_; }
    int PeriodMs() const { return period_; }
    void Stop() { running_ = false; }

private:
    bool running_ = false;
    int period_ = kFirstMs;
};

// The radio's own keyer (its capabilities); nullptr for a radio without one the logger feeds.
const TRCVR::RadioKeyer *RigKeyerOf(int trxType);
constexpr int kKyLimit = 24;

// What a text for the radio's keyer does: the first command now, the rest queued.
struct RigKeyerSend {
    std::optional<QByteArray> command; // "KY " piece ";"
    QString echo;                      // for the echo line; empty for none
    QString queue;                     // the new queue
    bool startPoll = false;            // start the buffer poll ("KY;" every 200 ms)
    bool startTransmitPoll = false;    // K3: words wait; its transmit poll drains them
};
// The radio's keyer is still being fed the queue: by its buffer poll, or, for a radio whose
// waiting words are drained by the transmit poll, by that poll while words wait.
bool RigKeyerFeeding(int trxType, bool bufferPollOn, bool transmitPollOn, const QString &queue);
// feeding: the buffer poll runs (the text joins the queue after a blank). A
// word longer than the command's 24 characters is split over several commands.
RigKeyerSend StartRigKeyer(const QString &text, int trxType, bool feeding, const QString &queue);

// The rig voice memory commands for message n; none where the radio has none.
// k3Bank: the bank the K3 has selected (1 or 2); "SWH37;" switches it.
std::vector<QByteArray> VoiceMemoryCommands(int trxType, int n, int k3Bank);
// The K3 bank message n plays from.
int K3BankFor(int n);

// The tune key: WinKeyer key-down must always end. Released by a second
// Tune, Escape, any function key, a band or mode change, quitting, and after
// kTuneLimitMs.
class TuneGuard {
public:
    static constexpr qint64 kTuneLimitMs = 30000;
    // Tune pressed: key-down bytes, or key-up when it is down already.
    QByteArray Toggle(qint64 nowMs);
    // Key-up bytes when the key is down, else nothing.
    QByteArray Release();
    bool Down() const { return down_; }
    bool Expired(qint64 nowMs) const { return down_ && nowMs - since_ >= kTuneLimitMs; }
    qint64 RemainingMs(qint64 nowMs) const { return down_ ? kTuneLimitMs - (nowMs - since_) : -1; }

private:
    bool down_ = false;
    qint64 since_ = 0;
};

} // namespace tarvik::keying
