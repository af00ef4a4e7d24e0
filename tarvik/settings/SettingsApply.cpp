/*
 * Copies the saved form into the shared state and collects in an ApplyEffects what is left for the
 * caller to carry out. The general values come first and carry the contest exchange with them; the
 * page steps follow behind their change flags, and the captions are picked last, from the state
 * those steps have just written. The steps share one state and one effects record, so a later
 * write to a field replaces an earlier one. An optional effect stays empty unless a branch sets
 * it. The contest is the one already in the state, which has to be right before the call.
 */
#include "tarvik/settings/SettingsApply.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/SentExchange.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Format.h"
#include "tarvik/settings/SettingsRules.h"

namespace tarvik::settings {

namespace {

// Tests modeText, while CaptionsFor goes by modeIndex, so the caller must fill both from the same
// popup item.
bool ModeIs(const ApplyContext &ctx, const char *mode) {
    return ctx.modeText.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

// Messages are numbered from 1; element 0 is not copied. The text goes over as stored, blanks
// included, whereas CopyCaptions trims.
void CopyTexts(const MessageTexts &from, MessageTexts &to) {
    for (int n = 1; n <= 8; ++n)
        to[n] = from[n];
}
void CopyCaptions(const MessageTexts &from, MessageTexts &to) {
    for (int n = 1; n <= 8; ++n)
        to[n] = from[n].trimmed();
}

// The own values of the contest's own-station fields from the form; a sent own number shows.
void TakeOwnFields(const OwnFieldSet &fields, const std::array<QString, 3> &info, MainState &s,
                   ApplyEffects &fx) {
    // Field i of the set is paired with info text i, so the set must keep the order of the form's
    // fields. An unused field is skipped, and the state keeps the value it had.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].used)
            continue;
        switch (fields[i].value) {
        case OwnValue::Dxcc:
            s.own.MyDXCC = info[i];
            break;
        case OwnValue::CqZone:
            // Text after the number is dropped and a text without one gives 0: "14 EU" becomes 14,
            // "EU" becomes 0.
            s.own.MyCQ = LeadingInt(info[i]);
            break;
        case OwnValue::ItuZone:
            s.own.MyITU = LeadingInt(info[i]);
            break;
        case OwnValue::Continent:
            s.own.MyCnt = info[i];
            break;
        case OwnValue::Number:
            s.own.MyNum = info[i];
            fx.numTXText = info[i];
            break;
        case OwnValue::None:
            break;
        }
    }
}

// Fills the own exchange by the kind of own information the contest asks for. Kinds without a
// branch for an effect leave it unset, so the sent field is only given a new text where the
// exchange calls for one.
void ApplyContestInfo(const ApplyInput &in, const ApplyContext &ctx, MainState &s, ApplyEffects &fx) {
    const auto &info = in.info;
    const ContestType &caps = ContestCaps(s.contest.ContestIdx);
    const OwnFieldSet own = caps.OwnStation();
    switch (caps.ownInfo) {
    case OwnInfo::None:
        break;
    case OwnInfo::DxccZoneCnt: {
        TakeOwnFields(own, info, s, fx);
        // The own state or province (CQ WW RTTY from the USA or Canada) stays after the zone.
        OwnExchange sent;
        // TakeOwnFields has to run before this, since the zone and number it took from the form
        // are the input here. MyNum is read before the combined text from OwnZoneSent replaces it.
        sent.myCQ = s.own.MyCQ;
        sent.myNum = s.own.MyNum;
        s.own.MyNum = OwnZoneSent(sent);
        // The state keeps the combined text, and only the field gets the form for the current
        // mode. This replaces the bare number TakeOwnFields may have put there.
        fx.numTXText = OwnExchangeInMode(s.contest.ContestIdx, s.own.MyNum, ctx.modeText); // as sent now
        break;
    }
    case OwnInfo::FieldDay:
        s.own.FDMulti = LeadingInt(in.multiText);
        TakeOwnFields(own, info, s, fx);
        break;
    case OwnInfo::NumItuCnt:
    case OwnInfo::Cnt:
    case OwnInfo::DxccCnt:
    case OwnInfo::Num:
        TakeOwnFields(own, info, s, fx);
        break;
    case OwnInfo::WAG:
        // The two sides set the same masks and read-only flag, so a change of side undoes what the
        // other side left in the field.
        if (in.info0Shown) {
            TakeOwnFields(own, info, s, fx);
            s.own.DL = true;
            fx.numRXMask = QString::fromLatin1(contests::kReceived);
            fx.numTXMask = QStringLiteral(">&&&&&&&");
            fx.numTXReadOnly = true;
        } else {
            s.own.DL = false;
            fx.numTXMask = QStringLiteral("9999");
            fx.numRXMask = QString::fromLatin1(contests::kReceived);
            fx.numTXReadOnly = false;
            // Numbering starts at 1 when no serial callback is given.
            fx.numTXText = fw::Format(ctx.nextSerial ? ctx.nextSerial() : 1, QStringLiteral("#000"));
        }
        break;
    case OwnInfo::AutoInc:
        s.own.AutoInc = in.incChecked;
        break;
    case OwnInfo::Locator:
        fx.myLocatorLabel = in.locator;
        break;
    case OwnInfo::Definition:
        // The three texts are taken by position here, not through the field set. The state is
        // filled before the callback is asked for the sent text; without a callback the field is
        // emptied, while MyNum still holds the form's text.
        s.own.MyDXCC = info[0];
        s.own.MyCnt = info[1];
        s.own.MyNum = info[2];
        fx.numTXText = ctx.definitionTx ? ctx.definitionTx() : QString();
        break;
    }
}

void ApplyGeneral(const ApplyInput &in, const ApplyContext &ctx, MainState &s, ApplyEffects &fx) {
    const Preferences &p = in.prefs;
    s.times.AutoUTC = p.AutoUTC;
    s.own.station = p.Station;
    s.own.MyCall = in.myCall;
    s.own.MyLocator = in.locator;
    fx.myCallLabel = in.myCall;
    s.own.op = p.Op;
    fx.stationLabel = QStringLiteral("TX: ") + p.Station;
    fx.opLabel = QStringLiteral("op: ") + p.Op;
    s.microHAM.UseCW = p.UseMHCW;
    s.microHAM.UseRTTY = p.UseMHRTTY;
    s.microHAM.UseTRX = p.UseMHTRX;
    s.microHAM.UseVoice = p.UseMHVoice;
    s.microHAM.UsePSK = p.UseMHPSK;
    s.microHAM.UseAFSK = p.UseMHAFSK;
    s.entry.ExchangeKey = p.StartExchangeKey;
    // A stored position other than 0, 1 or 2 ends as 0 degrees: 1 gives -12, 5 gives 0.
    s.times.TwilightHoehe = TwilightDegrees(p.SunBelow).value_or(0);
    s.times.DistancesIn = p.DistancesIn;
    ApplyContestInfo(in, ctx, s, fx);
    for (int i = 0; i < 6; ++i)
        s.TRCVR.TuningStep[i] = TuningStepHz(p.TuningStep[i]);
}

void ApplyCw(const Preferences &p, const ApplyContext &ctx, MainState &s, ApplyEffects &fx) {
    // Mode bit 5 is used twice: as this flag, and as the last character of the register string
    // built below.
    s.TRCVR.CTSpacing = p.CWModeBit[5];
    s.keyer.CWInterface = p.CWInterface;
    s.keyer.CWAbk = p.CWAbk;
    s.keyer.Weighting = p.CWWeighting;
    s.keyer.MinPot = p.CWMin;
    s.keyer.MaxPot = p.CWMax;
    s.keyer.Modestring = Modestring(p.CWModeBit, p.KeyerMode);
    for (int n = 1; n <= 8; ++n) {
        // The added blank closes the last word of the message. An empty message is therefore held
        // as one blank, so code that looks for unused messages in the state must not test for an
        // empty text.
        s.keyer.CWText[n] = p.CWText[n] + QLatin1Char(' ');
        s.keyer.CWBevelText[n] = p.CWBevelText[n].trimmed();
    }
    s.keyer.AutoCQ_CW_Delay = p.AutoCQ_CW_Delay;
    // The pause is stored in any case, but the period only changes while CW is shown and an
    // interface is chosen. The test reads the interface set a few lines above, so it must stay
    // after that assignment.
    if (ModeIs(ctx, "CW") && s.keyer.CWInterface > 0)
        fx.autoCqPeriod = p.AutoCQ_CW_Delay;
}

void ApplyRtty(const Preferences &p, const ApplyContext &ctx, MainState &s, ApplyEffects &fx) {
    s.digital.RTTYSavedInterface = p.RTTYInterface;
    s.digital.RTTYSavedPort = p.RTTYPortName;
    s.digital.RTTYBaud = p.RTTYBaud;
    CopyTexts(p.RTTYText, s.digital.RTTYText);
    CopyCaptions(p.RTTYBevelText, s.digital.RTTYBevelText);
    s.digital.RXRev = p.RTTYRXRev;
    s.digital.TXRev = p.RTTYTXRev;
    fx.rxReverseMark = p.RTTYRXRev;
    fx.txReverseMark = p.RTTYTXRev;
    s.digital.Tones = p.RTTYTones;
    s.digital.UseCocoaTones = p.UseCMTones;
    s.TRCVR.RTTYTrxMode = p.RTTYTrxMode;
    if (ModeIs(ctx, "RTTY")) {
        // The stored size counts from 10 points: 0 gives 10, 4 gives 14. The state gets the same
        // sum below, whichever mode is shown.
        fx.receiveTextSize = p.RTTYFontSize + 10;
        fx.rttyInit = true;
        fx.autoCqPeriod = p.AutoCQ_RTTY_Delay;
    }
    // Stands outside the mode test, so the port is also given up when RTTY is not the mode shown.
    if (p.RTTYPortName.isEmpty())
        fx.closeRttyPort = true;
    s.digital.RTTYFontSize = p.RTTYFontSize + 10;
    s.digital.AutoCQ_RTTY_Delay = p.AutoCQ_RTTY_Delay;
}

void ApplyPhone(const ApplyInput &in, const ApplyContext &ctx, MainState &s, ApplyEffects &fx) {
    const Preferences &p = in.prefs;
    s.keyer.VoiceKeyerMode = p.VoiceKeyer;
    s.keyer.VoicePTTMode = p.VoicePTT;
    for (int n = 1; n <= 8; ++n) {
        // The sounds come from the form's own list, not from the preferences like the captions
        // next to them.
        s.keyer.Voicememory[n] = in.voiceMemory[n];
        s.keyer.PhoneBevelText[n] = p.PhoneBevelText[n].trimmed();
    }
    s.keyer.AutoCQ_Voice_Delay = p.AutoCQ_Delay_Delay;
    // SSB and FM share one voice pause, as they share the phone captions.
    if (ModeIs(ctx, "SSB") || ModeIs(ctx, "FM"))
        fx.autoCqPeriod = p.AutoCQ_Delay_Delay;
}

// One step for two pages: bpsk picks the set of fields, and only that set is written. The restart
// and text size are asked for only when the page's mode is the one shown.
void ApplyDigital(const Preferences &p, const ApplyContext &ctx, MainState &s, ApplyEffects &fx, bool bpsk) {
    if (bpsk) {
        s.digital.BPSKInterface = p.BPSKInterface;
        CopyTexts(p.BPSKText, s.digital.BPSKText);
        CopyCaptions(p.BPSKBevelText, s.digital.BPSKBevelText);
        s.digital.BPSKFontSize = p.BPSKFontSize + 10;
        if (ModeIs(ctx, "BPSK")) {
            fx.receiveTextSize = s.digital.BPSKFontSize;
            fx.bpskInit = true;
        }
    } else {
        s.digital.HellInterface = p.HellInterface;
        CopyTexts(p.HellText, s.digital.HellText);
        CopyCaptions(p.HellBevelText, s.digital.HellBevelText);
        s.digital.HellFontSize = p.HellFontSize + 10;
        if (ModeIs(ctx, "Hell")) {
            fx.receiveTextSize = s.digital.HellFontSize;
            fx.hellInit = true;
        }
    }
}

void ApplyNetwork(const Preferences &p, MainState &s, ApplyEffects &fx) {
    s.LAN.Port = p.LanPort;
    s.LAN.LanMode = p.MultiUser;
    const bool on = p.MultiUser != 0;
    s.LAN.LANOn = on;
    // The sharing options count only while multi-user mode is on. With MultiUser 0 they are all
    // false in the state, though the preferences may still hold them as true.
    s.LAN.SendDX = on && p.SendDX;
    s.LAN.UseDX = on && p.UseDX;
    s.LAN.RefreshLog = on && p.RefreshLog;
    s.LAN.RefreshStat = on && p.RefreshStat;
    s.LAN.Key = p.LanKey;
    // Asked for on switching off as well, so that a running connection does not outlive the
    // setting.
    fx.restartLan = true;
}

// Returns a pointer into the state, good only as long as that state lives; null for a mode index
// outside 0 to 5, such as the -1 of a fresh context.
const MessageTexts *CaptionsFor(int modeIndex, const MainState &s) {
    switch (modeIndex) {
    case 0:
        return &s.keyer.CWBevelText;
    case 1:
        return &s.digital.RTTYBevelText;
    case 2:
    case 4:
        return &s.keyer.PhoneBevelText;
    case 3:
        return &s.digital.BPSKBevelText;
    case 5:
        return &s.digital.HellBevelText;
    default:
        return nullptr;
    }
}

} // namespace

ApplyEffects ApplySettings(const ApplyInput &in, const ApplyContext &ctx, MainState &s) {
    ApplyEffects fx;
    const auto &changed = in.changed;
    ApplyGeneral(in, ctx, s, fx);
    if (changed[int(PrefGroup::Cw)])
        ApplyCw(in.prefs, ctx, s, fx);
    if (changed[int(PrefGroup::Rtty)])
        ApplyRtty(in.prefs, ctx, s, fx);
    if (changed[int(PrefGroup::Phone)])
        ApplyPhone(in, ctx, s, fx);
    if (changed[int(PrefGroup::Bpsk)])
        ApplyDigital(in.prefs, ctx, s, fx, true);
    if (changed[int(PrefGroup::Hell)])
        ApplyDigital(in.prefs, ctx, s, fx, false);
    // The band edges are shared through DXCC and not through the state, so this assignment reaches
    // beyond the object passed in.
    if (changed[int(PrefGroup::Frequencies)])
        DXCC::qrg = in.prefs.BandEdges();
    if (changed[int(PrefGroup::Network)])
        ApplyNetwork(in.prefs, s, fx);
    // Must follow the page steps, or captions saved just now would show only after the next save.
    // It runs without any flag set too, and copies the texts, so the result does not depend on the
    // state afterwards.
    if (const MessageTexts *captions = CaptionsFor(ctx.modeIndex, s))
        fx.macroCaptions = *captions;
    return fx;
}

} // namespace tarvik::settings
