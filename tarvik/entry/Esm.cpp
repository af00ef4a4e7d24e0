/*
 * Turns the state of the entry line into a set of lit message buttons, and that set into the one
 * action Enter carries out. EsmHighlight and EsmCaseFor are a pair: the second recognises the bit
 * patterns the first produces, so a changed pattern must be changed in both. The ESM switch itself
 * is kept in MainState, one for each family of modes.
 */
#include "tarvik/entry/Esm.h"

#include "tarvik/entry/EntryTexts.h"

#include "tarvik/core/MainState.h"

#include "common/country/ContestTypes.h"

namespace tarvik::entry {

bool IsPhone(const QString &mode) {
    return Same(mode, QStringLiteral("SSB")) || Same(mode, QStringLiteral("FM"));
}

unsigned EsmHighlight(const EsmInputs &in) {
    if (!in.esm || Same(in.mode, QStringLiteral("HELL")))
        return 0;
    const bool call = !in.call.isEmpty();
    const bool exchange = !in.exchange.isEmpty();
    const bool exchangeNeeded = ContestCaps(in.contestIdx).exchange; // a DX pedition logs without one
    // Button 5 joins the highlight outside phone only; EsmCaseFor makes up for the missing bit by
    // looking at the mode.
    const unsigned hisCall = IsPhone(in.mode) ? 0 : EsmButton(5);
    if (!in.sandp) {
        if (!call)
            return EsmButton(1);
        // Stands before the plain focus case, which would otherwise answer a dupe with the
        // exchange.
        if (in.focus && in.dupe && !in.allowDupes)
            return EsmButton(7) | hisCall;
        if (in.focus)
            return EsmButton(2) | hisCall;
        if (!exchange && exchangeNeeded)
            return EsmButton(8);
        if (!exchangeNeeded || exchange)
            return EsmButton(3) | kLogButton;
        return 0;
    }
    // In search and pounce the call field's focus alone decides, even while the field is empty.
    if (in.focus)
        return EsmButton(4);
    if (call && (exchange || !exchangeNeeded))
        return EsmButton(6) | kLogButton;
    if (call && !exchange && exchangeNeeded)
        return EsmButton(8);
    return 0;
}

EsmCase EsmCaseFor(unsigned h, const QString &mode) {
    // All bits asked for must be lit: 520 (8 for button 3 plus 512 for the log button) gives
    // ThanksStore, but 8 alone does not.
    auto on = [h](unsigned bits) { return (h & bits) == bits; };
    const bool fivePhone = on(EsmButton(5)) || IsPhone(mode);
    if (on(EsmButton(2)) && fivePhone)
        return EsmCase::Exchange;
    if (on(EsmButton(6) | kLogButton))
        return EsmCase::SandPStore;
    if (on(EsmButton(3) | kLogButton))
        return EsmCase::ThanksStore;
    if (on(EsmButton(7)) && fivePhone)
        return EsmCase::WorkedBefore;
    if (on(EsmButton(8)))
        return EsmCase::NumberAgain;
    if (on(EsmButton(4)))
        return EsmCase::OwnCall;
    if (on(EsmButton(1)))
        return EsmCase::Cq;
    return EsmCase::None;
}

bool FamilyEsm(const MainState &state, const QString &mode) {
    if (Same(mode, QStringLiteral("CW")))
        return state.entry.ESMCW;
    if (IsPhone(mode))
        return state.entry.ESMFone;
    // Any mode that is neither CW nor phone lands here, an empty one included.
    return state.entry.ESMDigi;
}

void SetFamilyEsm(MainState &state, const QString &mode, bool on) {
    if (Same(mode, QStringLiteral("CW")))
        state.entry.ESMCW = on;
    else if (IsPhone(mode))
        state.entry.ESMFone = on;
    else
        state.entry.ESMDigi = on;
}

QString WorkedBeforeMessage(const QString &qsoB4, const QString &tuMsg) {
    return "%HISCALL " + qsoB4 + " " + tuMsg;
}

IndicatorLook OpsLook(bool sandp) {
    // Where Qt reads an ampersand as a shortcut mark, the doubled one shows as a single "&".
    if (sandp)
        return {QStringLiteral("S&&P"), QColor(255, 135, 135), true};
    return {QStringLiteral("Run"), QColor(156, 255, 62), true};
}

IndicatorLook EsmLook(bool esm) {
    return {QStringLiteral("ESM"), esm ? QColor(156, 255, 62) : QColor(222, 220, 215), esm};
}

} // namespace tarvik::entry
