/*
 * Writes the text commands of radio type 13 and turns its replies into RigReport values. The split
 * and start-up sequences end with a read command, so the logger learns the radio's state from the
 * answer that Parse decodes, not from a state step.
 */
#include "tarvik/rig/protocol/YaesuText.h"

#include "tarvik/rig/protocol/TextModes.h"
#include "tarvik/rig/protocol/TextReply.h"

namespace TRCVR::YaesuText {

namespace {
constexpr qint32 kType = 13;
} // namespace

std::optional<QByteArray> SetFrequency(qint64 hz) {
    return Text::FrequencyCommand("FA", FieldValue(kType, hz), 8);
}

// The order matters: A is copied to B before split goes on, and "FB;" then asks for the frequency
// B now holds.
Sequence SplitOn() {
    return {Write("AB;"), Write("FT1;"), Write("FB;")};
}

QByteArray SplitOff() {
    return "FT0;";
}

Sequence StartUp() {
    return {Wait(15), Write("AI1;"), Wait(15), Write(ReadStatus())};
}

Sequence ShutDown() {
    return {Write("AI0;")};
}

QByteArray ReadStatus() {
    return "IF;";
}

std::optional<RigReport> Parse(const QByteArray &reply) {
    if (!Text::Complete(reply))
        return std::nullopt;
    // In "IF00114025000..." the digits start at index 5, after "IF" and "001", and give 14025000
    // Hz. The rest of the reply is not used.
    if (Text::Starts(reply, "IF")) {
        // IF, three digits of memory channel, eight digits of VFO A in Hz, ...
        const auto hz = ReadDigits(reply, 5, 8);
        if (!hz)
            return std::nullopt;
        RigReport r = Text::Report(ReplyKind::VfoA, kType);
        r.hz = *hz;
        return r;
    }
    if (Text::Starts(reply, "FA") || Text::Starts(reply, "FB")) {
        const auto hz = Text::Field(reply, 2, 8);
        if (!hz)
            return std::nullopt;
        RigReport r = Text::Report(Text::Starts(reply, "FA") ? ReplyKind::VfoA : ReplyKind::VfoB, kType);
        r.hz = *hz;
        return r;
    }
    if (Text::Starts(reply, "MD")) {
        // MD, the receiver digit, the mode character (newer modes use letters).
        if (reply.size() != 5)
            return std::nullopt;
        // "MD03;" gives digit 3, CW. A letter gives -1, which LoggerMode treats as a digit without
        // a meaning; the report is still sent.
        RigReport r = Text::Report(ReplyKind::Mode, kType);
        r.modeCode = Text::DigitAt(reply, 3);
        r.mode = TextMode::LoggerMode(Caps(kType).text, r.modeCode);
        return r;
    }
    if (Text::Starts(reply, "FT")) {
        if (reply.size() != 4)
            return std::nullopt;
        RigReport r = Text::Report(ReplyKind::Split, kType);
        r.on = reply.at(2) == '1';
        return r;
    }
    // A complete reply with other command letters is reported as Other, while a malformed one of a
    // known kind returns nothing.
    return Text::Report(ReplyKind::Other, kType);
}

} // namespace TRCVR::YaesuText
