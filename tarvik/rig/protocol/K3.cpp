/*
 * Builds the K3's command strings and turns its replies into RigReport values, keeping no state
 * between calls. Parse drops incomplete text, then tests prefixes from top to bottom, and whatever
 * no branch claims goes on to K3Panel::Parse. SubModeLoggerMode serves both the IF and the DT
 * branch, so a data sub-mode digit gives the same logger mode whichever reply brought it.
 */
#include "tarvik/rig/protocol/K3.h"

#include "tarvik/rig/protocol/K3Panel.h"
#include "tarvik/rig/protocol/TextModes.h"
#include "tarvik/rig/protocol/TextReply.h"

namespace TRCVR::K3 {

namespace {
constexpr qint32 kType = 12;
}

std::optional<QByteArray> SetFrequency(Kenwood::Vfo vfo, qint64 hz) {
    return Text::FrequencyCommand(vfo == Kenwood::Vfo::A ? "FA" : "FB", FieldValue(kType, hz), 11);
}

Sequence SplitOn() {
    return {Write("SWT13;"), Write("FT1;"), Write("FB;")};
}

QByteArray SplitOff() {
    return "FR0;";
}

Sequence StartUp(qint32 cwInterface) {
    // The waits space the set-up commands out, and IF comes last so that the first status is asked
    // for after K31 and AI2 have gone out.
    Sequence seq{Wait(10), Write(";"), Write("K31;"), Wait(20), Write("AI2;"), Wait(25), Write("IF;")};
    if (cwInterface == 2) {
        seq.push_back(Wait(15));
        seq.push_back(Write("KS;"));
    }
    return seq;
}

Sequence ShutDown() {
    return {Write("AI0;"), Wait(15), Write("K30;")};
}

QByteArray KeyerText(const QByteArray &word) {
    // A longer word loses its tail here without notice, so a caller with more than 23 characters
    // has to split them first.
    return "KY " + word.left(23) + " ;";
}

std::optional<QString> ModeText(qint32 digit) {
    // The index is the radio's mode digit. The null slots at 0 and 8 must stay, or the texts after
    // them would move to wrong digits.
    static const char *const kTexts[10] = {nullptr, "LSB",  "USB",  "CW",    "FM",
                                           "AM",    "Data", "CW-R", nullptr, "Data-R"};
    if (digit < 0 || digit > 9 || !kTexts[digit])
        return std::nullopt;
    return QString::fromLatin1(kTexts[digit]);
}

std::optional<QString> SubModeText(qint32 digit) {
    static const char *const kTexts[4] = {"Data A", "AFSK A", "FSK D", "PSK D"};
    if (digit < 0 || digit > 3)
        return std::nullopt;
    return QString::fromLatin1(kTexts[digit]);
}

qint32 SubModeLoggerMode(qint32 digit) {
    switch (digit) {
    case 0:
    case 3:
        return Mode::BPSK;
    case 1:
    case 2:
        return Mode::RTTY;
    default:
        return 0;
    }
}

namespace {

bool IsData(qint32 digit) {
    return digit == 6 || digit == 9;
}

std::optional<RigReport> ParseInformation(const QByteArray &reply) {
    // As the Kenwood IF, with the data sub-mode at position 35 (1-based).
    const auto hz = ReadDigits(reply, 2, 11);
    const qint32 mode = Text::DigitAt(reply, 29);
    // The size check covers the fixed offsets read below, the highest being 34.
    if (reply.size() < 36 || !hz || mode < 0)
        return std::nullopt;
    RigReport r = Text::Report(ReplyKind::Information, kType);
    r.hz = *hz;
    r.toVfoB = Text::DigitAt(reply, 30) > 0;
    r.modeCode = mode;
    r.subModeCode = Text::DigitAt(reply, 34);
    // Digits 6 and 9 only say that a data mode is on, so the sub-mode decides: mode 6 with
    // sub-mode 2 is RTTY, with sub-mode 3 BPSK.
    r.mode = IsData(mode) ? SubModeLoggerMode(r.subModeCode) : TextMode::LoggerMode(Caps(kType).text, mode);
    r.on = reply.at(32) == '1';
    r.transmitting = reply.at(28) == '1';
    return r;
}

std::optional<RigReport> ParseMode(const QByteArray &reply, int prefixLen, ReplyKind kind) {
    const auto digit = Text::Field(reply, prefixLen, 1);
    if (!digit)
        return std::nullopt;
    RigReport r = Text::Report(kind, kType);
    r.modeCode = static_cast<qint32>(*digit);
    // Only VFO A's mode is translated to a logger mode; a ModeB report carries the digit alone.
    if (kind == ReplyKind::Mode)
        r.mode = TextMode::LoggerMode(Caps(kType).text, r.modeCode);
    return r;
}

} // namespace

std::optional<RigReport> Parse(const QByteArray &reply) {
    if (!Text::Complete(reply))
        return std::nullopt;
    if (Text::Starts(reply, "IF"))
        return ParseInformation(reply);
    if (Text::Starts(reply, "FA") || Text::Starts(reply, "FB")) {
        const auto hz = Text::Field(reply, 2, 11);
        if (!hz)
            return std::nullopt;
        RigReport r = Text::Report(Text::Starts(reply, "FA") ? ReplyKind::VfoA : ReplyKind::VfoB, kType);
        r.hz = *hz;
        return r;
    }
    if (Text::Starts(reply, "KS") || Text::Starts(reply, "KY"))
        return Text::KeyerReply(reply, kType);
    if (Text::Starts(reply, "FR0") || Text::Starts(reply, "FT0") || Text::Starts(reply, "FT1")) {
        RigReport r = Text::Report(ReplyKind::Split, kType);
        // FR0 and FT0 both mean split off, so FT1 alone sets the flag.
        r.on = Text::Starts(reply, "FT1");
        return r;
    }
    if (Text::Starts(reply, "DT")) {
        const auto digit = Text::Field(reply, 2, 1);
        if (!digit)
            return std::nullopt;
        RigReport r = Text::Report(ReplyKind::DataSubMode, kType);
        r.subModeCode = static_cast<qint32>(*digit);
        r.mode = SubModeLoggerMode(r.subModeCode);
        return r;
    }
    // Must stand before the "MD" test, which would also match "MD$" and then look for the digit
    // where the "$" is.
    if (Text::Starts(reply, "MD$"))
        return ParseMode(reply, 3, ReplyKind::ModeB);
    if (Text::Starts(reply, "MD"))
        return ParseMode(reply, 2, ReplyKind::Mode);
    if (Text::Starts(reply, "TQ1") || Text::Starts(reply, "TQ0")) {
        RigReport r = Text::Report(ReplyKind::TransmitQuery, kType);
        r.on = Text::Starts(reply, "TQ1");
        return r;
    }
    return K3Panel::Parse(reply);
}

} // namespace TRCVR::K3
