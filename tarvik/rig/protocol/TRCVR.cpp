/*
 * Translates each radio operation into a Sequence for the radio type in use and sends replies to
 * the parser of the same family. Most functions switch on FamilyOf or look up Caps, then collect
 * what the family builder returns. The rig state is read but not changed here: changes are added
 * as steps and happen when the port side runs them. A request the radio cannot carry out adds no
 * write, so callers such as BandChange can test for an empty sequence.
 */
#include "tarvik/rig/protocol/TRCVR.h"

#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/Icom.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/Kenwood.h"
#include "tarvik/rig/protocol/TextModes.h"
#include "tarvik/rig/protocol/YaesuBinary.h"
#include "tarvik/rig/protocol/YaesuText.h"

namespace TRCVR {

namespace {

void Append(Sequence &to, const Sequence &from) {
    to.insert(to.end(), from.begin(), from.end());
}

// A builder that returns nothing adds no step, which keeps the sequence empty for the caller to
// notice.
void AppendWrite(Sequence &to, const std::optional<QByteArray> &bytes) {
    if (bytes)
        to.push_back(Write(*bytes));
}

ModeRequest Request(const RigState &s, qint32 mode, qint32 band, const RigContext &ctx) {
    return ModeRequest{mode, band, s.RTTYTrxMode, ctx.BPSKInterface};
}

} // namespace

Sequence SetVFOA(const RigState &state, double kHz) {
    const auto hz = KHzToHz(kHz);
    // A frequency that KHzToHz does not convert gives an empty sequence, the same result as a
    // radio that cannot be tuned.
    return hz ? SetVFOAHz(state, *hz) : Sequence{};
}

Sequence SetVFOAHz(const RigState &state, qint64 hz) {
    const qint32 t = state.TRXType;
    Sequence seq;
    switch (FamilyOf(t)) {
    case Family::Kenwood:
        AppendWrite(seq, Kenwood::SetFrequency(Kenwood::Vfo::A, hz));
        break;
    case Family::K3:
        AppendWrite(seq, K3::SetFrequency(Kenwood::Vfo::A, hz));
        break;
    case Family::YaesuText:
        AppendWrite(seq, YaesuText::SetFrequency(hz));
        break;
    case Family::Icom:
        Append(seq, Icom::SetFrequency(t, hz));
        break;
    case Family::YaesuBinary:
        AppendWrite(seq, YaesuBinary::SetFrequency(t, hz));
        break;
    case Family::None:
        break;
    }
    return seq;
}

Sequence SetVFOB(const RigState &state, double kHz) {
    const auto hz = KHzToHz(kHz);
    return hz ? SetVFOBHz(state, *hz) : Sequence{};
}

Sequence SetVFOBHz(const RigState &state, qint64 hz) {
    const RadioType &radio = Caps(state.TRXType);
    // The capability flag is checked before the family. A type outside the Kenwood and K3 families
    // gets nothing even with the flag set, because cmd stays empty.
    if (!radio.vfoB)
        return {};
    std::optional<QByteArray> cmd;
    if (radio.family == Family::Kenwood)
        cmd = Kenwood::SetFrequency(Kenwood::Vfo::B, hz);
    else if (radio.family == Family::K3)
        cmd = K3::SetFrequency(Kenwood::Vfo::B, hz);
    if (!cmd)
        return {};
    // The read comes after the write, so the radio is asked for VFO B once the new frequency has
    // been sent.
    return {Write(*cmd), Write(Kenwood::ReadVfoB())};
}

Sequence SetMode(const RigState &state, qint32 mode, qint32 band, const RigContext &ctx) {
    const qint32 t = state.TRXType;
    const ModeRequest req = Request(state, mode, band, ctx);
    // The flag is cleared first, so a step that the Icom builder appends can still set it again.
    // It also means the sequence is not empty when the radio takes no mode command.
    Sequence seq{SetIcomDataMode{false}};
    switch (FamilyOf(t)) {
    case Family::Kenwood:
    case Family::K3:
    case Family::YaesuText:
        AppendWrite(seq, TextMode::Command(Caps(t).text, req));
        break;
    case Family::Icom:
        Append(seq, Icom::SetMode(t, req));
        break;
    case Family::YaesuBinary:
        if (const auto block = YaesuBinary::SetMode(t, req)) {
            seq.push_back(Write(*block));
            // The mode becomes pending only if a block was really written. Otherwise the status
            // polls would be held against a mode the radio was never told.
            seq.push_back(MarkModePending{mode});
        }
        break;
    case Family::None:
        break;
    }
    return seq;
}

Sequence SplitOnn(const RigState &state, const RigContext &ctx) {
    const qint32 t = state.TRXType;
    switch (FamilyOf(t)) {
    case Family::Kenwood: {
        // VFO B gets VFO A's frequency only when VFO A is known.
        const auto vfoA = KHzTextToHz(state.AVFOQRG);
        // Only the Kenwood family needs the frequency and mode here. The mode comes from the popup
        // values in ctx, since RigState does not hold the current mode.
        return Kenwood::SplitOn(
            vfoA, TextMode::Command(Caps(t).text, Request(state, ctx.popMode, ctx.popBand, ctx)));
    }
    case Family::K3:
        return K3::SplitOn();
    case Family::YaesuText:
        return YaesuText::SplitOn();
    case Family::Icom:
        return Icom::SplitOn(t);
    case Family::YaesuBinary:
        return YaesuBinary::SplitOn(t);
    case Family::None:
        break;
    }
    return {};
}

Sequence SplitOff(const RigState &state) {
    const qint32 t = state.TRXType;
    switch (FamilyOf(t)) {
    case Family::Kenwood:
        return {Write(Kenwood::SplitOff())};
    case Family::K3:
        return {Write(K3::SplitOff())};
    case Family::YaesuText:
        return {Write(YaesuText::SplitOff())};
    case Family::Icom:
        // VFO B is cleared only together with a command that was sent; without a frame the
        // sequence is empty and the known frequency stays. The Yaesu binary case works the same
        // way.
        if (const auto frame = Icom::SplitOff(t))
            return {Write(*frame), ClearVfoB{}};
        break;
    case Family::YaesuBinary:
        if (const auto block = YaesuBinary::SplitOff(t))
            return {Write(*block), ClearVfoB{}};
        break;
    case Family::None:
        break;
    }
    return {};
}

qint32 HighestBand(qint32 type) {
    return Caps(type).highestBand;
}

Sequence BandChange(const RigState &state, qint32 band, const RigContext &ctx) {
    // Split is switched off before anything is checked, so this part goes out even when the band
    // is refused below.
    Sequence seq = SplitOff(state);
    // This test must stand before the array access. BandQRG has 11 entries, so highestBand may not
    // exceed 10.
    if (band < 1 || band > HighestBand(state.TRXType))
        return seq;
    const double kHz = state.BandQRG[static_cast<size_t>(band)];
    // Zero means no frequency is stored, as for bands 3 to 10 after a start with the VHF tables.
    // With the HF starts, band 6 holds 14007 and tunes to 14007000 Hz.
    if (kHz <= 0)
        return seq;
    const Sequence tune = SetVFOA(state, kHz);
    Append(seq, tune);
    // state.spliton still tells how things stood before this call, because the steps above have
    // not run yet. Split is therefore restored if it was on, but not when no tuning command could
    // be built.
    if (state.spliton && !tune.empty())
        Append(seq, SplitOnn(state, ctx));
    return seq;
}

Sequence AskForTxStatus(const RigState &state) {
    return Icom::AskForTxStatus(state.TRXType);
}

Sequence TXInit(const RigState &state, const RigContext &ctx) {
    const qint32 t = state.TRXType;
    // These steps run even with no radio selected, so the band memory is filled and a Kenwood
    // timer left running by an earlier type stops.
    Sequence seq{SetBandStarts{ctx.VHFContest}, TimerStep{RigTimer::Kenwood, TimerMode::Off, false},
                 SetK3DataMode{false}};
    if (!Radio(t))
        return seq;
    // The flush stands ahead of the start-up commands so that it cannot affect them.
    seq.push_back(FlushPortStep{});
    switch (FamilyOf(t)) {
    case Family::Kenwood:
        Append(seq, Kenwood::StartUp(Caps(t), ctx.CWInterface));
        break;
    case Family::K3:
        Append(seq, K3::StartUp(ctx.CWInterface));
        break;
    case Family::YaesuText:
        Append(seq, YaesuText::StartUp());
        break;
    case Family::Icom:
        Append(seq, Icom::StartUp(t));
        break;
    case Family::YaesuBinary:
        // No command is written at this point; the family is read by polling, and this timer
        // starts it.
        seq.push_back(TimerStep{RigTimer::Yaesu, TimerMode::Repeating, false});
        break;
    case Family::None:
        break;
    }
    // SplitOff may append ClearVfoB, so for those families the stored VFO B frequency is emptied
    // at start-up too.
    if (Caps(t).splitOff)
        Append(seq, SplitOff(state));
    // The radio counts as alive before the keep-alive timer restarts, so the first period does not
    // begin with a radio already taken for silent.
    seq.push_back(SetLiving{true});
    seq.push_back(TimerStep{RigTimer::KeepAlive, TimerMode::Repeating, true});
    return seq;
}

Sequence TxDeInit(const RigState &state) {
    switch (FamilyOf(state.TRXType)) {
    case Family::Kenwood:
        return Kenwood::ShutDown();
    case Family::K3:
        return K3::ShutDown();
    case Family::YaesuText:
        return YaesuText::ShutDown();
    // The Icom and Yaesu binary families and no radio at all have no closing commands.
    default:
        return {};
    }
}

QByteArray KeepAlivePoll(qint32 type) {
    switch (Caps(type).keepAlive) {
    case KeepAlive::Status:
        return "IF;";
    case KeepAlive::CivFrequency:
        return Icom::ReadFrequency(type);
    case KeepAlive::None:
        break;
    }
    // An empty array means this type has no keep-alive poll.
    return QByteArray();
}

std::optional<QByteArray> YaesuStatusPoll(qint32 type) {
    return YaesuBinary::StatusPoll(type);
}

QByteArray KeyerSpeedPoll() {
    return Kenwood::ReadKeyerSpeed();
}

std::optional<QByteArray> KeyerSpeed(qint32 type, qint32 wpm) {
    // The capability is checked here because the Kenwood builder is given the speed alone and
    // cannot tell which radio it is for.
    if (!Caps(type).keyer.speed)
        return std::nullopt;
    return Kenwood::KeyerSpeed(wpm);
}

std::optional<RigReport> ParseReply(qint32 type, const QByteArray &reply) {
    // The type chosen by the operator decides the parser, not the look of the reply. Kenwood, Icom
    // and Yaesu binary parsers also get the type itself, as their families cover several radios.
    switch (FamilyOf(type)) {
    case Family::Kenwood:
        return Kenwood::Parse(reply, type);
    case Family::K3:
        return K3::Parse(reply);
    case Family::YaesuText:
        return YaesuText::Parse(reply);
    case Family::Icom:
        return Icom::Parse(reply, type);
    case Family::YaesuBinary:
        return YaesuBinary::Parse(reply, type);
    case Family::None:
        break;
    }
    // With no radio selected a reply gives nothing, which a caller cannot tell from a malformed
    // one. A valid but irrelevant reply is different: it comes back as a report of kind Other.
    return std::nullopt;
}

} // namespace TRCVR
