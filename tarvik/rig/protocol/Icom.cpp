/*
 * Builds the CI-V commands for Icom radios and decodes their replies. The command builders look up
 * the radio's capabilities and return a sequence of writes, waits and state steps for the caller
 * to carry out in order; nothing is sent from here. Frame gives each command the same envelope,
 * and Parse checks that envelope on the way in before it looks at the command byte. For a type of
 * another family the sequences are empty and Parse gives nothing.
 */
#include "tarvik/rig/protocol/Icom.h"

#include "tarvik/rig/protocol/Frequency.h"

namespace TRCVR::Icom {

namespace {

constexpr quint8 kPreamble = 0xFE;
constexpr quint8 kEnd = 0xFD;

bool IsIcom(qint32 type) {
    return FamilyOf(type) == Family::Icom;
}

QByteArray Bytes(std::initializer_list<quint8> body) {
    QByteArray b;
    for (quint8 x : body)
        b.append(static_cast<char>(x));
    return b;
}

const IcomCaps &CapsOf(qint32 type) {
    return Caps(type).icom;
}

// The data-mode bytes of a radio whose sideband modes combine with its data mode.
QByteArray DataModeBytes(const IcomCaps &c) {
    QByteArray b;
    for (qint32 i = 0; i < c.dataModeLength; ++i)
        b.append(static_cast<char>(c.dataMode[static_cast<size_t>(i)]));
    return b;
}

QByteArray Pair(const std::array<quint8, 2> &bytes) {
    return Bytes({bytes[0], bytes[1]});
}

// The two parts are independent: a choice may set the data mode without a mode byte, or a mode
// byte alone. With neither, SetMode returns an empty sequence.
struct ModeChoice {
    std::optional<quint8> modeByte;
    bool dataMode = false; // IcomDataMode := true
};

ModeChoice ChooseMode(const IcomCaps &c, const ModeRequest &req) {
    const bool withData = c.dataModeLength > 0;
    switch (req.mode) {
    case Mode::CW:
        return {0x03, false};
    case Mode::RTTY:
        if (req.RTTYTrxMode == 0)
            return {0x04, false};
        // Setting 1 gives mode byte 00h and setting 2 gives 01h, the same bytes as the two
        // sidebands below, but with data mode on.
        if (req.RTTYTrxMode == 1 || req.RTTYTrxMode == 2)
            return {static_cast<quint8>(req.RTTYTrxMode - 1), true};
        return {};
    case Mode::SSB:
        return {static_cast<quint8>(req.lowerSideband() ? 0x00 : 0x01), false};
    case Mode::BPSK:
        if (c.digitalOnLsb)
            return {0x00, false};
        // Such a radio is marked as in data mode even when the interface is not 1; then there is
        // no mode byte and nothing is written to it.
        if (c.pskAlwaysData)
            return {req.BPSKInterface == 1 ? std::optional<quint8>(0x00) : std::nullopt, true};
        if (req.BPSKInterface == 1)
            return {0x00, withData};
        return {};
    case Mode::FM:
        return {0x05, false};
    case Mode::HELL:
        if (c.digitalOnLsb)
            return {0x00, false};
        return {};
    default:
        return {};
    }
}

} // namespace

// The destination comes before the sender. Replies have the two swapped, which is how Parse tells
// them from the program's own commands.
QByteArray Frame(quint8 radio, quint8 controller, const QByteArray &body) {
    QByteArray f;
    f.append(static_cast<char>(kPreamble));
    f.append(static_cast<char>(kPreamble));
    f.append(static_cast<char>(radio));
    f.append(static_cast<char>(controller));
    f.append(body);
    f.append(static_cast<char>(kEnd));
    return f;
}

// Does not test the family itself; the callers here do so before they use it.
QByteArray Command(qint32 type, std::initializer_list<quint8> body) {
    return Frame(CivAddress(type), kControllerAddress, Bytes(body));
}

Sequence SetFrequency(qint32 type, qint64 hz) {
    if (!IsIcom(type))
        return {};
    const auto value = FieldValue(type, hz);
    if (!value)
        return {};
    const IcomCaps &c = CapsOf(type);
    const int digits = Caps(type).field == FreqField::Bcd4Hz ? 4 : 5;
    Sequence seq{
        Write(Frame(CivAddress(type), kControllerAddress,
                    QByteArray(1, static_cast<char>(c.frequencyCommand)) + *Bcd(*value, digits, true)))};
    // Some radios are asked for the frequency after it is set. The waits keep 500 ms free on both
    // sides of the question, with the keep-alive timer step in between.
    if (c.frequencyReadBack)
        seq.insert(seq.end(), {Wait(500), Write(ReadFrequency(type)),
                               TimerStep{RigTimer::KeepAlive, TimerMode::Unchanged, true}, Wait(500)});
    return seq;
}

Sequence SetMode(qint32 type, const ModeRequest &req) {
    if (!IsIcom(type))
        return {};
    const IcomCaps &c = CapsOf(type);
    const ModeChoice choice = ChooseMode(c, req);
    Sequence seq;
    // The data mode step goes in before the writes, and also when no mode byte follows.
    if (choice.dataMode)
        seq.push_back(SetIcomDataMode{true});
    if (!choice.modeByte)
        return seq;
    const QByteArray modeBody = Bytes({0x06, *choice.modeByte});
    seq.push_back(Write(Frame(CivAddress(type), c.modeController, modeBody)));
    const QByteArray data = DataModeBytes(c);
    // The data frame follows the mode frame after 60 ms, and only on radios that have data-mode
    // bytes. On others the sequence sets the data mode in the program alone.
    if (choice.dataMode && !data.isEmpty()) {
        seq.push_back(Wait(60));
        seq.push_back(Write(Frame(CivAddress(type), kControllerAddress, Bytes({0x1A, 0x06}) + data)));
    }
    if (c.modeSettleMs > 0)
        seq.push_back(Wait(c.modeSettleMs));
    return seq;
}

Sequence SplitOn(qint32 type) {
    if (!IsIcom(type))
        return {};
    const IcomCaps &c = CapsOf(type);
    const auto frame = [&](const std::array<quint8, 2> &body) {
        return Write(Frame(CivAddress(type), kControllerAddress, Pair(body)));
    };
    // The three frames depend on their order and on the pauses between them. The program's copy of
    // VFO A to B comes last, 60 ms after the radio was told to turn split on.
    return {frame(c.splitCopy),   Wait(c.splitPauseMs), frame(c.splitSelect),
            Wait(c.splitPauseMs), frame(c.splitOn),     Wait(60),
            CopyVfoAToB{}};
}

std::optional<QByteArray> SplitOff(qint32 type) {
    if (!IsIcom(type) || !Caps(type).splitOff)
        return std::nullopt;
    return Command(type, {0x0F, 0x00});
}

Sequence AskForTxStatus(qint32 type) {
    // A negative pause marks a radio that is not asked at all, 0 one that is asked without waits,
    // and a positive value is waited both before and after the question.
    const qint32 pause = IsIcom(type) ? CapsOf(type).txStatusPauseMs : -1;
    if (pause < 0)
        return {};
    const Step ask = Write(Command(type, {0x1C, 0x00}));
    if (pause == 0)
        return {ask};
    return {Wait(pause), ask, Wait(pause)};
}

Sequence StartUp(qint32 type) {
    if (!IsIcom(type))
        return {};
    const IcomCaps &c = CapsOf(type);
    Sequence seq;
    // Only radios with a start item get this extra setting, written with the value 01h before the
    // first reads.
    if (c.startItemLength > 0) {
        QByteArray item;
        for (qint32 i = 0; i < c.startItemLength; ++i)
            item.append(static_cast<char>(c.startItem[static_cast<size_t>(i)]));
        seq.push_back(
            Write(Frame(CivAddress(type), kControllerAddress, Bytes({0x1A, 0x05}) + item + Bytes({0x01}))));
        seq.push_back(Wait(c.startPauseMs));
    }
    // Frequency and mode are read once at the start, so the program shows the radio's state
    // without waiting for the operator to change something.
    seq.push_back(Write(ReadFrequency(type)));
    seq.push_back(Wait(c.startPauseMs));
    seq.push_back(Write(ReadMode(type)));
    if (c.startBusyIdle)
        seq.push_back(BusyIdleStep{});
    seq.push_back(Wait(c.startEndPauseMs));
    return seq;
}

QByteArray ReadFrequency(qint32 type) {
    return IsIcom(type) ? Command(type, {0x03}) : QByteArray();
}
QByteArray ReadMode(qint32 type) {
    return IsIcom(type) ? Command(type, {0x04}) : QByteArray();
}

qint32 LoggerMode(quint8 modeByte) {
    switch (modeByte) {
    case 0x03:
    case 0x07:
        return Mode::CW;
    case 0x04:
    case 0x08:
        return Mode::RTTY;
    case 0x05:
    case 0x06:
        return Mode::FM;
    // Both sidebands land here, and so does any byte not listed, so the result is always a mode
    // that can be followed.
    default:
        return Mode::SSB;
    }
}

std::optional<RigReport> Parse(const QByteArray &frame, qint32 type) {
    // Six bytes are the shortest frame: two preambles, two addresses, a command and the end byte.
    // This also makes the fixed positions read below valid.
    if (!IsIcom(type) || frame.size() < 6 || static_cast<quint8>(frame.at(0)) != kPreamble ||
        static_cast<quint8>(frame.at(1)) != kPreamble || static_cast<quint8>(frame.back()) != kEnd)
        return std::nullopt;
    if (static_cast<quint8>(frame.at(3)) != CivAddress(type))
        return std::nullopt; // not from the radio: an echo or another station on the bus
    const auto cmd = static_cast<quint8>(frame.at(4));
    // Leaves out the five leading bytes and the end byte. An 11-byte frequency reply thus gives 5
    // data bytes, the length MakeQRG expects for most types.
    const QByteArray data = frame.mid(5, frame.size() - 6);
    RigReport r;
    r.type = type;
    auto byte = [&](qsizetype i) { return static_cast<quint8>(data.at(i)); };
    switch (cmd) {
    case 0x00:
    case 0x03: {
        // Returning a report of the default kind still tells the caller that the frame was valid,
        // whereas nothing means that it was refused.
        if (cmd == 0x03 && data.isEmpty())
            return r; // a read request, no report
        const auto hz = MakeQRG(data, type);
        if (!hz)
            return std::nullopt;
        r.kind = ReplyKind::VfoA;
        r.hz = *hz;
        return r;
    }
    case 0x01:
    case 0x04:
        if (data.isEmpty())
            return r;
        r.kind = ReplyKind::Mode;
        r.modeCode = byte(0);
        r.mode = LoggerMode(byte(0));
        return r;
    case 0x0F:
        // Other lengths or values are not taken as a split state; the report then keeps its
        // default kind.
        if (data.size() == 1 && byte(0) <= 0x01) {
            r.kind = ReplyKind::Split;
            r.on = byte(0) == 0x01;
        }
        return r;
    case 0x1C:
        // The first data byte repeats the sub-command that AskForTxStatus sends, and the state is
        // in the second. Other sub-commands pass without a transmit report.
        if (data.size() >= 2 && byte(0) == 0x00) {
            r.kind = ReplyKind::TransmitState;
            r.on = byte(1) == 0x01;
        }
        return r;
    default:
        return r;
    }
}

} // namespace TRCVR::Icom
