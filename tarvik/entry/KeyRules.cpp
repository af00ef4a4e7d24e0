/*
 * Maps keys, modes and interface settings to decisions, without sending or changing anything
 * itself. Most functions answer with an enum or a flag; PlanEnter and EscapePlan return plans that
 * the caller has to carry out, the Escape steps in the order given. Mode names are compared with
 * letter case ignored, and a mode no rule knows gets the neutral answer, such as None or an empty
 * list.
 */
#include "tarvik/entry/KeyRules.h"

#include "tarvik/entry/EntryTexts.h"
#include "tarvik/rig/protocol/RadioTypes.h"

#include "common/country/ContestTypes.h"

#include <Qt>

namespace tarvik::entry {

namespace {
bool Is(const QString &mode, const char *name) {
    return Same(mode, QLatin1String(name));
}
} // namespace

bool IsTuningKey(int qtKey, bool mouseInSpectrum, const QString &mode, bool rttyAid, bool bpskAid) {
    if (!mouseInSpectrum || (qtKey != Qt::Key_Left && qtKey != Qt::Key_Right))
        return false;
    return (Is(mode, "RTTY") && rttyAid) || (Is(mode, "BPSK") && bpskAid);
}

bool MovesToCallList(int qtKey, const QString &mode) {
    return qtKey == Qt::Key_Up || (qtKey == Qt::Key_Down && (Is(mode, "RTTY") || Is(mode, "BPSK")));
}

PartialListKey PartialListKeyFor(int qtKey, Qt::KeyboardModifiers modifiers) {
    // Qt adds KeypadModifier to keys of the keypad, so it is masked out or Page Up there would not
    // match. The other modifiers must match exactly: Ctrl+Shift+Home gives None.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::NoModifier && qtKey == Qt::Key_PageUp)
        return PartialListKey::PageUp;
    if (held == Qt::NoModifier && qtKey == Qt::Key_PageDown)
        return PartialListKey::PageDown;
    if (held == Qt::ControlModifier && qtKey == Qt::Key_Home)
        return PartialListKey::Start;
    if (held == Qt::ControlModifier && qtKey == Qt::Key_End)
        return PartialListKey::End;
    if (held == Qt::AltModifier && qtKey == Qt::Key_P)
        return PartialListKey::Focus;
    return PartialListKey::None;
}

bool IsExchangeKey(const QString &typed, const QString &exchangeKey) {
    // An exchange key that is not set must match nothing; without the empty tests, two empty texts
    // would count as the same.
    return !typed.isEmpty() && !exchangeKey.isEmpty() && Same(typed, exchangeKey);
}

ExchangeSender ExchangeSenderFor(const QString &mode) {
    if (Is(mode, "CW"))
        return ExchangeSender::CW;
    if (Is(mode, "RTTY"))
        return ExchangeSender::RTTY;
    if (Is(mode, "BPSK"))
        return ExchangeSender::BPSK;
    if (Is(mode, "HELL"))
        return ExchangeSender::HELL;
    return ExchangeSender::None;
}

NumRxSpace NumRxSpaceRule(int contestIdx, const QString &beforeCursor) {
    // Asked before the text is looked at, so in a contest with a locator Space jumps even from an
    // empty field.
    if (ContestCaps(contestIdx).locator)
        return NumRxSpace::ToLocator;
    if (beforeCursor.isEmpty() || beforeCursor.endsWith(QLatin1Char(' ')))
        return NumRxSpace::Kept;
    return NumRxSpace::Typed;
}

LocatorSpace LocatorSpaceRule(const QString &serialField, const QString &locatorField) {
    const QString typed = locatorField.trimmed();
    if (typed.isEmpty())
        return {};
    // With "59" in the serial field and "001" here, the serial field becomes "59 001"; if it was
    // empty, the outer trim leaves "001".
    if (typed[0].isDigit())
        return {LocatorSpace::SerialBack, (serialField.trimmed() + QLatin1Char(' ') + typed).trimmed()};
    // Not trimmed at the end, unlike the case above: "001" becomes "001 ", and the next word
    // starts apart from it.
    return {LocatorSpace::ToSerial, serialField.trimmed() + QLatin1Char(' ')};
}

EnterPlan PlanEnter(bool keypadEnter, bool esm, bool commandDone, bool isCall, bool cwExchangeActive,
                    bool fieldEmpty) {
    EnterPlan p;
    if (esm || commandDone)
        return p;
    // While the CW exchange is being keyed, both the message and the storing are put off through
    // the ToGo flags, so message3 and store stay false.
    if (isCall && cwExchangeActive) {
        p.f3ToGo = keypadEnter;
        p.saveToGo = true;
    } else if (isCall) {
        p.message3 = keypadEnter;
        p.store = true;
    } else if (fieldEmpty && keypadEnter) {
        // Message 3 goes out with nothing stored. Return in an empty field, or either key on a
        // text that is no call, leaves the plan empty.
        p.message3 = true;
    }
    return p;
}

std::vector<EscapeStep> EscapePlan(const EscapeInputs &in) {
    using K = EscapeStep::Kind;
    std::vector<EscapeStep> steps;
    if (Is(in.mode, "CW")) {
        // Needed with every CW interface; a keyer or radio is told to stop in a further step.
        steps.push_back({K::ClearCwQueues, {}, 0});
        // The microHAM setting wins over the interface number, so at most one of the two stop
        // steps is added. A radio with no stop text in its capabilities gets none.
        if (in.microHamCW || in.cwInterface == 1)
            steps.push_back({K::KeyerClear, QByteArray(1, '\n'), 0});
        else if (in.cwInterface == 2 && TRCVR::Caps(in.trxType).keyer.stop)
            steps.push_back({K::RigCommand, TRCVR::Caps(in.trxType).keyer.stop, 0});
    } else if (Is(in.mode, "RTTY")) {
        if (in.microHamRTTY) {
            steps.push_back({K::MicroHamRttyEnd, {}, 0});
        } else if (in.rttyInterface == 1) {
            steps.push_back({K::TncWrite, QByteArray(1, '\x03'), 0});
            steps.push_back({K::TncWrite, "TC\r", 0});
            steps.push_back({K::TncWrite, "R\r", 0});
        } else if (in.rttyInterface == 2) {
            // The literal is split because a hex escape takes in every hex digit that follows:
            // written in one piece, the "c" of "cl" would become part of the escape.
            steps.push_back({K::TncWrite,
                             "\x1b"
                             "cl\r",
                             0});
            steps.push_back({K::TncWrite,
                             "\x1b"
                             "cl\r\x04",
                             0});
        } else if (in.rttyInterface == 3 || in.rttyInterface == 4) {
            // Interfaces 3 and 4 differ only in the modem's name; both ask for a wait of 500 ms
            // after the flush.
            steps.push_back({K::FlushModem, in.rttyInterface == 3 ? "RTTY" : "WIDERTTY", 500});
        } else if (in.rttyInterface == 5) {
            steps.push_back({K::TbCancel, {}, 0});
        }
    } else if (Is(in.mode, "BPSK")) {
        if (in.bpskInterface == 1)
            steps.push_back({K::FlushModem, "BPSK", 500});
    } else if (Is(in.mode, "HELL")) {
        if (in.hellInterface == 1)
            steps.push_back({K::FlushModem, "Hell", 500});
    } else if (Is(in.mode, "SSB") || Is(in.mode, "FM")) {
        if (in.voiceKeyerMode == 1 && TRCVR::Caps(in.trxType).voiceStop)
            steps.push_back({K::RigCommand, TRCVR::Caps(in.trxType).voiceStop, 0});
        // Added in every phone setup, after the radio's own voice stop where there is one.
        steps.push_back({K::StopVoice, {}, 0});
    }
    return steps;
}

} // namespace tarvik::entry
