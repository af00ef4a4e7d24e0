/*
 * Builds and decodes the Yaesu five-byte blocks for the radio types that the Caps table assigns to
 * one of two command sets. FirstSet and SecondSet read that set, and the command builders branch
 * on it; a type in neither set gets an empty sequence or no value. Replies take a separate path:
 * StatusLength gives the size of one status block, and Parse picks the layout by the radio's
 * status kind, because radios sharing a command set can still report differently. No state is kept
 * between calls.
 */
#include "tarvik/rig/protocol/YaesuBinary.h"

#include "tarvik/rig/protocol/Frequency.h"

namespace TRCVR::YaesuBinary {

namespace {

// FT-1000MP and FT-990 share one command set, the FT-897/857/817 another.
bool FirstSet(qint32 type) {
    return Caps(type).yaesu.set == YaesuSet::Ft1000;
}
bool SecondSet(qint32 type) {
    return Caps(type).yaesu.set == YaesuSet::Ft817;
}

// Only the low three bits count, so 0x0D reads as 5, RTTY. These reported codes are not the ones
// SetMode sends: FM goes out as 0x06 but comes back as 4, and RTTY as 0x08 but comes back as 5.
// Codes 3, 6 and 7 give 0, no logger mode.
qint32 Ft1000Mode(quint8 b) {
    switch (b & 0x07) {
    case 0:
    case 1:
        return Mode::SSB;
    case 2:
        return Mode::CW;
    case 4:
        return Mode::FM;
    case 5:
        return Mode::RTTY;
    default:
        return 0;
    }
}

// The upper four bits are masked off, so 0x82 reads as 2, CW. A code without a case, such as the
// 0x0A that SetMode sends for RTTY and BPSK, gives 0.
qint32 Ft817Mode(quint8 b) {
    switch (b & 0x0F) {
    case 0:
    case 1:
        return Mode::SSB;
    case 2:
    case 3:
        return Mode::CW;
    case 6:
    case 8:
        return Mode::FM;
    default:
        return 0;
    }
}

} // namespace

// Appended byte by byte because most parameters are zero, and a C string would end at the first of
// them.
QByteArray Block(quint8 p1, quint8 p2, quint8 p3, quint8 p4, quint8 opcode) {
    QByteArray b;
    for (quint8 x : {p1, p2, p3, p4, opcode})
        b.append(static_cast<char>(x));
    return b;
}

std::optional<QByteArray> SetFrequency(qint32 type, qint64 hz) {
    if (!FirstSet(type) && !SecondSet(type))
        return std::nullopt;
    const auto units = FieldValue(type, hz);
    if (!units)
        return std::nullopt;
    // One flag picks both the byte order and the opcode, so the two cannot disagree. 14025000 Hz
    // is 1402500 units of 10 Hz: the first set sends 00 25 40 01 0A, the second 01 40 25 00 01.
    const bool lsbFirst = FirstSet(type);
    return *Bcd(*units, 4, lsbFirst) + QByteArray(1, static_cast<char>(lsbFirst ? 0x0A : 0x01));
}

// m stays empty for a mode the radio's set has no byte for, and the function then returns nothing.
// The mode byte is the fourth parameter in the first set but the first parameter in the second.
std::optional<QByteArray> SetMode(qint32 type, const ModeRequest &req) {
    std::optional<quint8> m;
    if (FirstSet(type)) {
        switch (req.mode) {
        case Mode::CW:
            m = 0x02;
            break;
        case Mode::RTTY:
            // Setting 0 selects the radio's own RTTY mode; 1 and 2 become 0x00 and 0x01, the bytes
            // used for lower and upper sideband. Any other setting sends nothing.
            if (req.RTTYTrxMode >= 0 && req.RTTYTrxMode <= 2)
                m = req.RTTYTrxMode == 0 ? 0x08 : static_cast<quint8>(req.RTTYTrxMode - 1);
            break;
        case Mode::SSB:
            m = req.lowerSideband() ? 0x00 : 0x01;
            break;
        case Mode::BPSK:
            m = 0x00;
            break;
        case Mode::FM:
            m = 0x06;
            break;
        default:
            break;
        }
        if (m)
            return Block(0, 0, 0, *m, 0x0C);
    } else if (SecondSet(type)) {
        switch (req.mode) {
        case Mode::CW:
            m = 0x02;
            break;
        case Mode::RTTY:
        case Mode::BPSK:
            m = 0x0A;
            break;
        case Mode::SSB:
            m = req.lowerSideband() ? 0x00 : 0x01;
            break;
        case Mode::FM:
            m = 0x08;
            break;
        default:
            break;
        }
        if (m)
            return Block(*m, 0, 0, 0, 0x07);
    }
    return std::nullopt;
}

// Where the sequence ends in CopyVfoAToB, the copy is a state step and no block for it goes to the
// radio. The Ft990 branch has to end by setting the poll timer to Repeating again, or the status
// poll would stay off after the split.
Sequence SplitOn(qint32 type) {
    if (SecondSet(type))
        return {Write(Block(0, 0, 0, 0, 0x02)), CopyVfoAToB{}};
    if (!FirstSet(type))
        return {};
    // A radio that reports VFO B copies A to B itself; the status poll stays
    // quiet between the two blocks.
    if (Caps(type).yaesu.status == YaesuStatus::Ft990)
        return {TimerStep{RigTimer::Yaesu, TimerMode::Off, false}, Write(Block(0, 0, 0, 0, 0x85)), Wait(50),
                Write(Block(0, 0, 0, 1, 0x01)), TimerStep{RigTimer::Yaesu, TimerMode::Repeating, false}};
    return {Write(Block(0, 0, 0, 1, 0x01)), CopyVfoAToB{}};
}

std::optional<QByteArray> SplitOff(qint32 type) {
    if (FirstSet(type))
        return Block(0, 0, 0, 0, 0x01);
    if (SecondSet(type))
        return Block(0, 0, 0, 0, 0x82);
    return std::nullopt;
}

std::optional<QByteArray> StatusPoll(qint32 type) {
    if (FirstSet(type))
        return Block(0, 0, 0, 2, 0x10);
    if (SecondSet(type))
        return Block(0, 0, 0, 0, 0x03);
    return std::nullopt;
}

int StatusLength(qint32 type) {
    switch (Caps(type).yaesu.status) {
    case YaesuStatus::Ft1000mp:
        return 16;
    case YaesuStatus::Ft990:
        return 32;
    case YaesuStatus::Ft817:
        return 5;
    case YaesuStatus::None:
        break;
    }
    return 0;
}

std::optional<RigReport> Parse(const QByteArray &block, qint32 type) {
    const int len = StatusLength(type);
    if (len == 0 || block.size() != len)
        return std::nullopt;
    RigReport r;
    r.kind = ReplyKind::Status;
    r.type = type;
    // Positions are counted from 1, so byte(8) is index 7. The exact length test above keeps every
    // offset used below inside the block.
    auto byte = [&](int pos1) { return static_cast<quint8>(block.at(pos1 - 1)); };
    std::optional<qint64> hz;
    switch (Caps(type).yaesu.status) {
    case YaesuStatus::Ft1000mp:
        hz = MakeYaesuQRG(block.mid(1, 4));
        r.modeCode = byte(8);
        r.mode = Ft1000Mode(byte(8));
        break;
    case YaesuStatus::Ft990:
        // VFO A is read from indexes 1 to 3 and VFO B from the same place 16 bytes later, 17 to
        // 19. No mode is decoded here, so mode and modeCode keep their defaults.
        hz = MakeYaesu990QRG(block.mid(1, 3));
        r.hzB = MakeYaesu990QRG(block.mid(17, 3));
        break;
    case YaesuStatus::Ft817:
        hz = MakeYaesuTwoQRG(block.left(4));
        r.modeCode = byte(5);
        r.mode = Ft817Mode(byte(5));
        break;
    case YaesuStatus::None:
        return std::nullopt;
    }
    if (!hz)
        return std::nullopt;
    r.hz = *hz;
    return r;
}

} // namespace TRCVR::YaesuBinary
