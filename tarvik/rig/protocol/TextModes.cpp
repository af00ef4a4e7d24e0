#include "tarvik/rig/protocol/TextModes.h"

namespace TRCVR::TextMode {

namespace {

enum class Choice { Cw, RttyFsk, RttyLsb, RttyUsb, Lsb, Usb, Psk, Fm };

// One row per mode the logger asks for: the family's mode digit and whether
// the fine tuning step goes with it, and for the models with data sub-modes
// the data digit and the "DT" sub-mode that stand for it instead.
struct Row {
    Choice choice;
    char digit;
    bool fineStep;
    char dataDigit; // 0: the family's digit
    char subMode;   // 0: no "DT" command
};
constexpr Row kRows[] = {
    {Choice::Cw, '3', true, 0, 0},          {Choice::RttyFsk, '6', true, '6', '2'},
    {Choice::RttyLsb, '1', true, '6', '1'}, {Choice::RttyUsb, '2', true, '9', '1'},
    {Choice::Lsb, '1', false, 0, 0},        {Choice::Usb, '2', false, 0, 0},
    {Choice::Psk, '1', false, '6', '0'},    {Choice::Fm, '4', false, 0, 0},
};

std::optional<Choice> ChoiceOf(const ModeRequest &req) {
    switch (req.mode) {
    case Mode::CW:
        return Choice::Cw;
    case Mode::RTTY:
        switch (req.RTTYTrxMode) {
        case 0:
            return Choice::RttyFsk;
        case 1:
            return Choice::RttyLsb;
        case 2:
            return Choice::RttyUsb;
        default:
            return std::nullopt;
        }
    case Mode::SSB:
        return req.lowerSideband() ? Choice::Lsb : Choice::Usb;
    case Mode::BPSK:
        return req.BPSKInterface == 1 ? std::optional(Choice::Psk) : std::nullopt;
    case Mode::FM:
        return Choice::Fm;
    default:
        return std::nullopt;
    }
}

// What a reported digit means in the family.
enum class Reported { Other, Sideband, Cw, Fm, Data };
constexpr Reported kDigits[10] = {Reported::Other, Reported::Sideband, Reported::Sideband, Reported::Cw,
                                  Reported::Fm,    Reported::Other,    Reported::Data,     Reported::Cw,
                                  Reported::Other, Reported::Data};

} // namespace

std::optional<QByteArray> Command(const TextModes &model, const ModeRequest &req) {
    const auto choice = ChoiceOf(req);
    if (!choice)
        return std::nullopt;
    for (const Row &row : kRows) {
        if (row.choice != *choice)
            continue;
        const bool data = model.dataSubModes && row.dataDigit;
        QByteArray cmd = QByteArray(model.prefix) + (data ? row.dataDigit : row.digit) + ';';
        if (data && row.subMode)
            cmd += QByteArray("DT") + row.subMode + ';';
        if (model.fineStep)
            cmd += row.fineStep ? "FS1;" : "FS0;";
        return cmd;
    }
    return std::nullopt;
}

qint32 LoggerMode(const TextModes &model, qint32 digit) {
    const Reported r = digit >= 0 && digit <= 9 ? kDigits[digit] : Reported::Other;
    switch (r) {
    case Reported::Sideband:
        return model.sideband ? Mode::SSB : 0;
    case Reported::Cw:
        return Mode::CW;
    case Reported::Fm:
        return Mode::FM;
    case Reported::Data:
        return model.dataSubModes ? 0 : Mode::RTTY;
    case Reported::Other:
        break;
    }
    return model.otherAsSsb ? Mode::SSB : 0;
}

} // namespace TRCVR::TextMode
