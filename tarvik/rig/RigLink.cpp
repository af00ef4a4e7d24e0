/*
 * Carries bytes both ways between the program and the radio. Outgoing text goes through
 * DecideWrite, which picks the port, the router, a speed change or nothing; sequences reach the
 * same path step by step through the runner. Incoming chunks are framed and routed by Receive, and
 * the caller then hands replies to Decode, which updates the shared rig state. The living flag in
 * that state ties Decode to PresencePoll, and the radio type in it selects framing, routing and
 * polls.
 */
#include "tarvik/rig/RigLink.h"

#include "framework/core/Format.h"
#include "tarvik/rig/protocol/RadioTypes.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tarvik/rig/protocol/TextReply.h"

#include <QThread>
#include <algorithm>
#include <limits>

namespace TRCVR {

namespace {

// Half the 32-bit range leaves room for the sum in DecideWrite: an offset of at most 1073741823
// plus an ordinary speed cannot overflow.
qint32 WholeNumber(const QString &text) {
    const std::int64_t v = fw::ValInt(text);
    return static_cast<qint32>(std::clamp<std::int64_t>(v, std::numeric_limits<qint32>::min() / 2,
                                                        std::numeric_limits<qint32>::max() / 2));
}

// Joins several lambdas into one visitor, so that std::visit picks the one matching the step held.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

} // namespace

// The start-up check comes first, so nothing gets out while that timer is armed, not even a speed
// change. The speed word comes before the router choice because it is never sent.
WriteDecision DecideWrite(const QByteArray &text, const WriteInputs &in) {
    using Kind = WriteDecision::Kind;
    if (in.startUpPending || text.isEmpty())
        return {Kind::Discard, 0};
    if (in.cwInterface == 2) {
        const qsizetype p = text.indexOf("%SPEED");
        if (p >= 0) {
            // The number starts after the six characters of "%SPEED": "%SPEED2" at speed 28 gives
            // 30. The word may stand anywhere in the text, and the rest of that text is not sent.
            const qint32 offset = WholeNumber(QString::fromLatin1(text.mid(p + 6)));
            return {Kind::Speed, offset + in.speed};
        }
    }
    return {in.viaRouter ? Kind::Router : Kind::Port, 0};
}

// The same prefix can mean different things by family: "FB" is VfoB for Kenwood and K3 but an
// ordinary Decode for the Yaesu text radios, where it may count as a sign of life.
Route RouteOf(qint32 type, const QByteArray &r, bool cwMode) {
    const auto starts = [&](const char *prefix) { return Text::Starts(r, prefix); };
    switch (FamilyOf(type)) {
    case Family::Kenwood:
        if (starts("IF") || starts("FA") || starts("MD"))
            return Route::Decode;
        if (starts("FB"))
            return Route::VfoB;
        if (starts("KS"))
            return Route::KeyerSpeed;
        if (starts("KY0"))
            return Route::FeedKenwood;
        return Route::Drop;
    case Family::K3:
        if (starts("TB"))
            return Route::K3Buffer;
        if (starts("IF"))
            return Route::Decode;
        if (starts("FB"))
            return Route::VfoB;
        if (starts("KS"))
            return Route::KeyerSpeed;
        // Outside CW these replies fall through to Decode, while the Kenwood branch takes "KY0" in
        // any mode.
        if (cwMode && (starts("KY0") || starts("KY2")))
            return Route::FeedK3;
        return Route::Decode;
    case Family::YaesuText:
        if (starts("IF") || starts("FA") || starts("FB") || starts("MD") || starts("FT"))
            return Route::Decode;
        return Route::Drop;
    case Family::Icom:
    case Family::YaesuBinary:
        return Route::Decode;
    case Family::None:
        break;
    }
    return Route::Drop;
}

// Skips the two letters, so "KS28" gives 28; a negative number becomes 0.
qint32 KeyerSpeedOf(const QByteArray &reply) {
    return std::max(0, WholeNumber(QString::fromLatin1(reply.mid(2))));
}

// The runner gets a function instead of a clock reference, so a pause begun after SetClock uses
// the new clock.
RigLink::RigLink(std::unique_ptr<Port> port, std::unique_ptr<Clock> clock)
    : port_(std::move(port)), clock_(std::move(clock)), runner_([this]() -> Clock & { return *clock_; }) {}

// No line stays keyed once the link is gone.
RigLink::~RigLink() {
    // The destructor body runs before the members are destroyed, so the port is still there for
    // the release.
    keyer.Release();
}

void RigLink::SetClock(std::unique_ptr<Clock> clock) {
    if (clock)
        clock_ = std::move(clock);
}

// The hooks are optional: a missing one counts as false or 0, so with none set a non-empty text
// goes to the port. They are asked at each write, so a queued step follows the conditions at its
// turn.
void RigLink::Write(const QByteArray &text) {
    WriteInputs in;
    in.startUpPending = hooks.startUpPending && hooks.startUpPending();
    in.cwInterface = hooks.cwInterface ? hooks.cwInterface() : 0;
    in.speed = hooks.cwSpeed ? hooks.cwSpeed() : 0;
    in.viaRouter = hooks.viaRouter && hooks.viaRouter();
    const WriteDecision d = DecideWrite(text, in);
    switch (d.kind) {
    case WriteDecision::Kind::Discard:
        break;
    case WriteDecision::Kind::Speed:
        if (hooks.setCWSpeed)
            hooks.setCWSpeed(d.speed);
        break;
    case WriteDecision::Kind::Router:
        if (hooks.routerWrite)
            hooks.routerWrite(text);
        break;
    case WriteDecision::Kind::Port:
        port_->Write(text);
        break;
    }
}

void RigLink::Run(const Sequence &seq) {
    std::vector<StepRunner::Step> steps;
    steps.reserve(seq.size());
    for (const Step &step : seq) {
        if (const auto *w = std::get_if<WaitStep>(&step)) {
            steps.push_back(StepRunner::Pause(w->ms));
            continue;
        }
        // The step is captured by value, because the caller's sequence may be gone when a timer
        // runs it.
        steps.push_back(StepRunner::Do([this, step] {
            if (ApplyStateStep(step, state, clock_->NowMs()))
                return;
            std::visit(Overload{
                           [&](const WriteStep &w) { Write(w.bytes); },
                           [&](const TimerStep &t) {
                               if (hooks.timer)
                                   hooks.timer(t.timer, t.mode, t.restart);
                           },
                           [&](const FlushPortStep &) { port_->Flush(); },
                           [&](const BusyIdleStep &) {
                               if (hooks.busyIdle)
                                   hooks.busyIdle();
                           },
                           [](const auto &) {},
                       },
                       step);
        }));
    }
    runner_.Run(std::move(steps));
}

void RigLink::Finish() {
    runner_.Finish([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); });
}

// A change of radio type replaces the framer, and with it any unfinished reply of the former type.
ReplyFramer &RigLink::Framer() {
    if (framer_.Type() != state.TRXType)
        framer_ = ReplyFramer(state.TRXType);
    return framer_;
}

std::vector<Reply> RigLink::Receive(const QByteArray &chunk, bool cwMode) {
    std::vector<Reply> out;
    const qint32 type = state.TRXType;
    // Braced initialisers are evaluated left to right, so RouteOf reads the reply before its bytes
    // are moved out.
    for (QByteArray &r : Framer().Feed(chunk))
        out.push_back({RouteOf(type, r, cwMode), std::move(r)});
    return out;
}

std::optional<ReplyEffects> RigLink::Decode(const Reply &reply, const ReplyContext &ctx) {
    const qint32 type = state.TRXType;
    const auto report = ParseReply(type, reply.bytes);
    // Kept from before ApplyReport, so that a VfoB reply can update the state and still leave the
    // sign of life as it was.
    const bool wasLiving = state.living;
    // A text reply the decoders do not take still shows the radio is there; a
    // CI-V frame from another address (the echo of our own command) does not.
    if (!report) {
        if (reply.route == Route::Decode && FamilyOf(type) != Family::Icom)
            state.living = true;
        return std::nullopt;
    }
    ReplyEffects effects = ApplyReport(state, *report, ctx);
    if (reply.route == Route::VfoB)
        state.living = wasLiving;
    return effects;
}

// The flag covers the time between two polls. One poll clears it, a decoded reply sets it again,
// and the next poll then returns false; without a reply that poll returns true and empties both
// frequencies. It has to be cleared before the new request goes out, so that the answer counts for
// the next round.
bool RigLink::PresencePoll() {
    const bool silent = !state.living;
    if (silent) {
        state.AVFOQRG.clear();
        state.BVFOQRG.clear();
    }
    state.living = false;
    Write(KeepAlivePoll(state.TRXType));
    return silent;
}

// Radio types for which YaesuStatusPoll yields nothing are left alone, their framer included.
void RigLink::StatusPoll() {
    const auto poll = YaesuStatusPoll(state.TRXType);
    if (!poll)
        return;
    // Each answer is framed afresh, so a lost byte does not shift later blocks.
    Framer().Reset();
    Write(*poll);
}

} // namespace TRCVR
