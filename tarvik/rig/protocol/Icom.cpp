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

// The radios whose sideband modes combine with their data mode, and its bytes.
QByteArray DataModeBytes(qint32 type) {
    switch (type) {
    case 3:
    case 5:
        return Bytes({0x01});
    case 6:
        return Bytes({0x02, 0x02});
    default:
        return QByteArray();
    }
}

// The controller address in the mode frame: 00 for the IC-706MKIIG and the IC-765.
quint8 ModeController(qint32 type) {
    return (type == 2 || type == 11) ? 0x00 : kControllerAddress;
}

struct ModeChoice {
    std::optional<quint8> modeByte;
    bool dataMode = false; // IcomDataMode := true
};

ModeChoice ChooseMode(qint32 type, const ModeRequest &req) {
    const bool withData = !DataModeBytes(type).isEmpty();
    switch (req.mode) {
    case Mode::CW:
        return {0x03, false};
    case Mode::RTTY:
        if (req.RTTYTrxMode == 0)
            return {0x04, false};
        if (req.RTTYTrxMode == 1 || req.RTTYTrxMode == 2)
            return {static_cast<quint8>(req.RTTYTrxMode - 1), true};
        return {};
    case Mode::SSB:
        return {static_cast<quint8>(req.lowerSideband() ? 0x00 : 0x01), false};
    case Mode::BPSK:
        if (type == 15)
            return {0x00, false};
        if (type == 4) // the IC-7000 counts PSK as a data mode with or without the modem
            return {req.BPSKInterface == 1 ? std::optional<quint8>(0x00) : std::nullopt, true};
        if (req.BPSKInterface == 1)
            return {0x00, withData};
        return {};
    case Mode::FM:
        return {0x05, false};
    case Mode::HELL:
        if (type == 15)
            return {0x00, false};
        return {};
    default:
        return {};
    }
}

} // namespace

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

QByteArray Command(qint32 type, std::initializer_list<quint8> body) {
    return Frame(CivAddress(type), kControllerAddress, Bytes(body));
}

Sequence SetFrequency(qint32 type, qint64 hz) {
    if (!IsIcom(type))
        return {};
    const auto value = FieldValue(type, hz);
    if (!value)
        return {};
    if (type != 15)
        return {
            Write(Frame(CivAddress(type), kControllerAddress, QByteArray(1, 0x00) + *Bcd(*value, 5, true)))};
    return {Write(Frame(CivAddress(type), kControllerAddress, QByteArray(1, 0x05) + *Bcd(*value, 4, true))),
            Wait(500), Write(ReadFrequency(type)), TimerStep{RigTimer::KeepAlive, TimerMode::Unchanged, true},
            Wait(500)};
}

Sequence SetMode(qint32 type, const ModeRequest &req) {
    if (!IsIcom(type))
        return {};
    const ModeChoice choice = ChooseMode(type, req);
    Sequence seq;
    if (choice.dataMode)
        seq.push_back(SetIcomDataMode{true});
    if (!choice.modeByte)
        return seq;
    const QByteArray modeBody = Bytes({0x06, *choice.modeByte});
    seq.push_back(Write(Frame(CivAddress(type), ModeController(type), modeBody)));
    const QByteArray data = DataModeBytes(type);
    if (choice.dataMode && !data.isEmpty()) {
        seq.push_back(Wait(60));
        seq.push_back(Write(Frame(CivAddress(type), kControllerAddress, Bytes({0x1A, 0x06}) + data)));
    }
    if (type == 15)
        seq.push_back(Wait(500));
    return seq;
}

Sequence SplitOn(qint32 type) {
    if (!IsIcom(type))
        return {};
    if (type == 15)
        return {Write(Command(type, {0x07, 0xA0})),
                Wait(200),
                Write(Command(type, {0x07, 0x00})),
                Wait(200),
                Write(Command(type, {0x07, 0x00})),
                Wait(60),
                CopyVfoAToB{}};
    // The IC-756 PRO III copies and selects its main and sub readouts.
    const quint8 copy = type == 5 ? 0xB1 : 0xA0;
    const quint8 select = type == 5 ? 0xD0 : 0x00;
    return {Write(Command(type, {0x07, copy})),
            Wait(60),
            Write(Command(type, {0x07, select})),
            Wait(60),
            Write(Command(type, {0x0F, 0x01})),
            Wait(60),
            CopyVfoAToB{}};
}

std::optional<QByteArray> SplitOff(qint32 type) {
    if (!IsIcom(type) || type == 15)
        return std::nullopt;
    return Command(type, {0x0F, 0x00});
}

Sequence AskForTxStatus(qint32 type) {
    switch (type) {
    case 4:
        return {Write(Command(type, {0x1C, 0x00}))};
    case 3:
    case 5:
    case 6:
    case 11:
        return {Wait(20), Write(Command(type, {0x1C, 0x00})), Wait(20)};
    default:
        return {};
    }
}

Sequence StartUp(qint32 type) {
    struct Setup {
        qint32 type;
        std::optional<QByteArray> item; // setting-frame item bytes
        qint32 wait, endWait;
        bool busyIdle;
    };
    static const Setup kSetups[] = {
        {2, std::nullopt, 60, 40, true},          {3, Bytes({0x36}), 60, 60, true},
        {4, Bytes({0x00, 0x92}), 100, 100, true}, {5, Bytes({0x42}), 60, 60, true},
        {6, Bytes({0x00, 0x95}), 20, 20, false},  {11, std::nullopt, 60, 40, true},
        {15, std::nullopt, 500, 500, false}};
    for (const Setup &s : kSetups) {
        if (s.type != type)
            continue;
        Sequence seq;
        if (s.item) {
            seq.push_back(Write(
                Frame(CivAddress(type), kControllerAddress, Bytes({0x1A, 0x05}) + *s.item + Bytes({0x01}))));
            seq.push_back(Wait(s.wait));
        }
        seq.push_back(Write(ReadFrequency(type)));
        seq.push_back(Wait(s.wait));
        seq.push_back(Write(ReadMode(type)));
        if (s.busyIdle)
            seq.push_back(BusyIdleStep{});
        seq.push_back(Wait(s.endWait));
        return seq;
    }
    return {};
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
    default:
        return Mode::SSB;
    }
}

std::optional<RigReport> Parse(const QByteArray &frame, qint32 type) {
    if (!IsIcom(type) || frame.size() < 6 || static_cast<quint8>(frame.at(0)) != kPreamble ||
        static_cast<quint8>(frame.at(1)) != kPreamble || static_cast<quint8>(frame.back()) != kEnd)
        return std::nullopt;
    if (static_cast<quint8>(frame.at(3)) != CivAddress(type))
        return std::nullopt; // not from the radio: an echo or another station on the bus
    const auto cmd = static_cast<quint8>(frame.at(4));
    const QByteArray data = frame.mid(5, frame.size() - 6);
    RigReport r;
    r.type = type;
    auto byte = [&](qsizetype i) { return static_cast<quint8>(data.at(i)); };
    switch (cmd) {
    case 0x00:
    case 0x03: {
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
        if (data.size() == 1 && byte(0) <= 0x01) {
            r.kind = ReplyKind::Split;
            r.on = byte(0) == 0x01;
        }
        return r;
    case 0x1C:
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
