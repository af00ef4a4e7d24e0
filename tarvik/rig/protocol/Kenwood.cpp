/*
 * Builds semicolon-terminated command texts and decodes the radio's replies into RigReport values.
 * Split and start-up return a Sequence of writes, waits and timer steps whose order matters;
 * nothing here touches a port or keeps state between calls. Model differences come from the
 * RadioType record, not from type numbers. Parse takes one whole reply, and returns nothing for a
 * malformed one but an Other report for an unhandled prefix.
 */
#include "tarvik/rig/protocol/Kenwood.h"

#include "tarvik/rig/protocol/TextModes.h"
#include "tarvik/rig/protocol/TextReply.h"

namespace TRCVR::Kenwood {

std::optional<QByteArray> SetFrequency(Vfo vfo, qint64 hz) {
    return Text::FrequencyCommand(vfo == Vfo::A ? "FA" : "FB", FieldValue(1, hz), 11);
}

Sequence SplitOn(std::optional<qint64> vfoAHz, const std::optional<QByteArray> &modeCommand) {
    Sequence seq;
    // Without a VFO A frequency, or with one the field cannot hold, VFO B keeps its own and split
    // is still turned on.
    if (vfoAHz) {
        if (const auto fb = SetFrequency(Vfo::B, *vfoAHz)) {
            seq.push_back(Write(*fb));
            seq.push_back(Write(ReadVfoB()));
        }
    }
    // The mode command has to sit between FR1 and FR0 to act on VFO B; after FR0 it would change
    // VFO A instead.
    seq.push_back(Write("FR1;"));
    if (modeCommand)
        seq.push_back(Write(*modeCommand));
    seq.push_back(Write("FR0;"));
    seq.push_back(Write("FT1;"));
    seq.push_back(Write(ReadVfoB()));
    return seq;
}

QByteArray SplitOff() {
    return "FR0;FT0;";
}

Sequence StartUp(const RadioType &radio, qint32 cwInterface) {
    Sequence seq;
    if (radio.startUp.statusFirst) {
        seq.push_back(Write(ReadStatus()));
        seq.push_back(Wait(100));
    }
    if (radio.startUp.autoInformation)
        seq.push_back(Write(radio.startUp.autoInformation));
    // The TS-570 polls its speed by a repeating timer; the TS-590S waits 15 ms and asks once.
    if (cwInterface == 2 && radio.keyer.speed) {
        if (radio.keyer.speedPoll) {
            seq.push_back(TimerStep{RigTimer::Kenwood, TimerMode::Repeating, true});
        } else {
            seq.push_back(Wait(15));
            seq.push_back(Write(ReadKeyerSpeed()));
        }
    }
    return seq;
}

Sequence ShutDown() {
    return {Write("AI0;")};
}

QByteArray ReadStatus() {
    return "IF;";
}
QByteArray ReadVfoB() {
    return "FB;";
}
QByteArray ReadKeyerSpeed() {
    return "KS;";
}

std::optional<QByteArray> KeyerSpeed(qint32 wpm) {
    if (wpm < 1 || wpm > 999)
        return std::nullopt;
    // Three digits whatever the speed: 25 wpm gives "KS025;".
    return "KS" + *Digits(wpm, 3) + ';';
}

QByteArray KeyerText(const QByteArray &word) {
    // Cutting first keeps the pad count from going negative; "CQ" gets 22 blanks, 28 bytes in all.
    QByteArray w = word.left(24);
    w.append(QByteArray(24 - w.size(), ' '));
    return "KY " + w + ';';
}

std::optional<RigReport> Parse(const QByteArray &reply, qint32 type) {
    if (!Text::Complete(reply))
        return std::nullopt;
    if (Text::Starts(reply, "IF")) {
        // IF, 11 digits of Hz, ..., 29 transmit, 30 mode, 31 VFO, 33 split (1-based).
        const auto hz = ReadDigits(reply, 2, 11);
        const qint32 mode = Text::DigitAt(reply, 29);
        // The size check protects the at() calls below, whose indexes count from 0: at(32) is
        // character 33, split.
        if (reply.size() < 34 || !hz || mode < 0)
            return std::nullopt;
        RigReport r = Text::Report(ReplyKind::Information, type);
        r.hz = *hz;
        r.toVfoB = Text::DigitAt(reply, 30) > 0;
        r.modeCode = mode;
        r.mode = TextMode::LoggerMode(Caps(type).text, mode);
        r.on = reply.at(32) == '1';
        r.transmitting = reply.at(28) == '1';
        return r;
    }
    if (Text::Starts(reply, "FA") || Text::Starts(reply, "FB")) {
        const auto hz = Text::Field(reply, 2, 11);
        if (!hz)
            return std::nullopt;
        RigReport r = Text::Report(Text::Starts(reply, "FA") ? ReplyKind::VfoA : ReplyKind::VfoB, type);
        r.hz = *hz;
        return r;
    }
    if (Text::Starts(reply, "MD")) {
        const auto digit = Text::Field(reply, 2, 1);
        if (!digit)
            return std::nullopt;
        RigReport r = Text::Report(ReplyKind::Mode, type);
        r.modeCode = static_cast<qint32>(*digit);
        r.mode = TextMode::LoggerMode(Caps(type).text, r.modeCode);
        return r;
    }
    if (Text::Starts(reply, "KS") || Text::Starts(reply, "KY"))
        return Text::KeyerReply(reply, type);
    return Text::Report(ReplyKind::Other, type);
}

} // namespace TRCVR::Kenwood
