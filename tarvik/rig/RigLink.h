#pragma once
// The rig CAT link: the one write path to the radio, the runner of command
// sequences, the intake that cuts the radio's bytes into replies and names the
// route of each, the decoding of a reply into the rig state, and the polls.
// The link owns the rig state of the TRCVR module. It knows no window: what it
// needs of the main window (timers, the CW speed, the router) comes through
// its hooks.

#include "tarvik/rig/Clock.h"
#include "tarvik/rig/LineKeyer.h"
#include "tarvik/rig/Port.h"
#include "tarvik/rig/StepRunner.h"
#include "tarvik/rig/protocol/Apply.h"
#include "tarvik/rig/protocol/ReplyFramer.h"
#include "tarvik/rig/protocol/RigState.h"
#include "tarvik/rig/protocol/Sequence.h"
#include "tarvik/rig/protocol/TRCVR.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TRCVR {

// What the write path does with one text.
struct WriteInputs {
    bool startUpPending = false; // the start-up timer is armed: everything is discarded
    qint32 cwInterface = 0;      // 2: the radio's own keyer takes "%SPEED" words
    qint32 speed = 0;            // the CW speed in force, base of "%SPEED" offsets
    bool viaRouter = false;      // the radio is reached through the router's radio channel
};
struct WriteDecision {
    enum class Kind { Discard, Speed, Router, Port };
    Kind kind = Kind::Discard;
    qint32 speed = 0; // Speed: the speed to set instead of sending the text
};
WriteDecision DecideWrite(const QByteArray &text, const WriteInputs &in);

// Where one complete reply goes.
enum class Route {
    Decode,      // into the rig state (frequencies, mode, split, transmit, K3 panel)
    VfoB,        // "FB" of the Kenwood radios and the K3: VFO B, not a sign of life
    KeyerSpeed,  // "KS": the radio keyer's speed
    FeedKenwood, // "KY0": the radio keyer takes the next word
    FeedK3,      // K3 "KY0"/"KY2" while the mode is CW
    K3Buffer,    // K3 "TB": the transmit-buffer report of RTTY through the radio
    Drop,        // nothing takes it
};
Route RouteOf(qint32 type, const QByteArray &reply, bool cwMode);

struct Reply {
    Route route = Route::Drop;
    QByteArray bytes;
};

// The number after "KS" (0 when there is none).
qint32 KeyerSpeedOf(const QByteArray &reply);

struct LinkHooks {
    std::function<bool()> startUpPending;                 // the start-up timer is armed
    std::function<qint32()> cwInterface;                  // the CW interface in use
    std::function<qint32()> cwSpeed;                      // the CW speed in force (0 none)
    std::function<void(qint32)> setCWSpeed;               // "%SPEED" words end here
    std::function<bool()> viaRouter;                      // the router's radio channel is in use
    std::function<void(const QByteArray &)> routerWrite;  // bytes for that channel
    std::function<void(RigTimer, TimerMode, bool)> timer; // a timer step of a sequence
    std::function<void()> busyIdle;                       // the busy lamp back to its first colour
};

class RigLink {
public:
    RigLink(std::unique_ptr<Port> port, std::unique_ptr<Clock> clock);
    ~RigLink();
    RigLink(const RigLink &) = delete;
    RigLink &operator=(const RigLink &) = delete;

    RigState state;
    LinkHooks hooks;
    LineKeyer keyer; // CW keyed on the DTR or RTS line of this port

    Port &port() { return *port_; }
    Clock &clock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);

    // The one write path: every byte for the radio leaves here.
    void Write(const QByteArray &text);
    // Runs a command sequence on timers: writes through Write, timer and busy
    // steps through the hooks, state steps on the rig state at their turn; a
    // wait hands control back to the event loop and the steps after it run
    // from a timer. A sequence handed over while another one still waits runs
    // after it. The steps up to the first wait run before Run returns.
    void Run(const Sequence &seq);
    // Steps of a sequence are still waiting.
    bool Busy() const { return runner_.Busy(); }
    // Drops the steps still waiting (the port is set up anew).
    void Cancel() { runner_.Clear(); }
    // Sends what is still waiting at once, the waits slept through: at the end
    // of the program, just before the port closes.
    void Finish();

    // Cuts a chunk from the port into whole replies by the radio type; bytes of
    // an unfinished reply wait for the next chunk.
    std::vector<Reply> Receive(const QByteArray &chunk, bool cwMode);
    // Decodes a Decode or VfoB reply into the rig state; nothing for a reply
    // the radio family does not take (state untouched but for the sign of life).
    std::optional<ReplyEffects> Decode(const Reply &reply, const ReplyContext &ctx);

    // Presence poll: true when the radio said nothing since the last one (its
    // frequencies are then forgotten); then asks the radio for its state.
    bool PresencePoll();
    // Status poll of the Yaesu radios without reports of their own.
    void StatusPoll();

    // Line keying on this port.
    void SendInternalCW(const QString &text) { keyer.SendInternalCW(text, *port_, *clock_); }

private:
    ReplyFramer &Framer();

    std::unique_ptr<Port> port_;
    std::unique_ptr<Clock> clock_;
    StepRunner runner_;
    ReplyFramer framer_;
};

} // namespace TRCVR
