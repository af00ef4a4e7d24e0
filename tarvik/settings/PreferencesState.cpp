// What the logger's start-up takes from its preferences into the shared state.
#include "framework/core/Clock.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/settings/SettingsRules.h"

#include <QDateTime>
#include <QFileInfo>

namespace tarvik {

namespace {
void CopyTexts(const MessageTexts &from, MessageTexts &to) {
    for (int n = 1; n <= 8; ++n)
        to[n] = from[n];
}
} // namespace

void Preferences::ApplyTo(MainState &s) const {
    ApplyTo(s, fw::Now().offsetFromUtc() / 60);
}

void Preferences::ApplyTo(MainState &s, int systemOffsetMinutes) const {
    s.times.AutoUTC = AutoUTC;
    s.times.utcOffset = AutoUTC ? systemOffsetMinutes : settings::UtcMinutes(UTCOffset);
    s.own.station = Station;
    s.own.op = Op;
    s.entry.ExchangeKey = StartExchangeKey;
    s.keyer.AutoCQ_CW_Delay = AutoCQ_CW_Delay;
    if (const auto degrees = settings::TwilightDegrees(SunBelow))
        s.times.TwilightHoehe = *degrees;
    s.times.DistancesIn = DistancesIn;

    s.TRCVR.CTSpacing = CWModeBit[5];
    CopyTexts(CWText, s.keyer.CWText);
    CopyTexts(CWBevelText, s.keyer.CWBevelText);
    s.keyer.Modestring = settings::Modestring(CWModeBit, KeyerMode);
    s.keyer.CWAbk = CWAbk;
    s.keyer.Weighting = CWWeighting;
    s.keyer.MinPot = CWMin;
    s.keyer.MaxPot = CWMax;

    // RTTY runs on the saved interface only once it is started.
    s.digital.RTTYSavedInterface = RTTYInterface;
    s.digital.RTTYSavedPort = RTTYPortName;
    s.digital.RTTYInterface = 0;
    CopyTexts(RTTYText, s.digital.RTTYText);
    CopyTexts(RTTYBevelText, s.digital.RTTYBevelText);
    s.digital.RTTYBaud = RTTYBaud;
    s.digital.RXRev = RTTYRXRev;
    s.digital.TXRev = RTTYTXRev;
    s.digital.Tones = RTTYTones;
    s.digital.UseCocoaTones = UseCMTones;
    s.digital.RTTYFontSize = RTTYFontSize + 10;
    s.digital.AutoCQ_RTTY_Delay = AutoCQ_RTTY_Delay;
    s.TRCVR.RTTYTrxMode = RTTYTrxMode;
    for (int i = 0; i < 6; ++i)
        s.TRCVR.TuningStep[i] = settings::TuningStepHz(TuningStep[i]);

    s.digital.BPSKInterface = BPSKInterface;
    CopyTexts(BPSKText, s.digital.BPSKText);
    CopyTexts(BPSKBevelText, s.digital.BPSKBevelText);
    s.digital.BPSKFontSize = BPSKFontSize + 10;
    s.digital.HellInterface = HellInterface;
    CopyTexts(HellText, s.digital.HellText);
    CopyTexts(HellBevelText, s.digital.HellBevelText);
    s.digital.HellFontSize = HellFontSize + 10;

    s.keyer.VoiceKeyerMode = VoiceKeyer;
    s.keyer.VoicePTTMode = VoicePTT;
    CopyTexts(PhoneBevelText, s.keyer.PhoneBevelText);
    // A stored path that names no file ("None" among them) leaves the message without sound.
    // Only an absolute path counts: a relative one would depend on the working folder.
    for (int n = 1; n <= 8; ++n) {
        const QFileInfo file(VoiceFile[n]);
        s.keyer.Voicememory[n] = file.isAbsolute() && file.isFile() ? file.absoluteFilePath() : QString();
    }
    s.keyer.AutoCQ_Voice_Delay = AutoCQ_Delay_Delay;

    // The LAN link starts without passing spots either way; those two take effect
    // only through a save of the settings.
    s.LAN.Port = LanPort;
    s.LAN.LanMode = MultiUser;
    s.LAN.LANOn = MultiUser != 0;
    s.LAN.SendDX = false;
    s.LAN.UseDX = false;
    s.LAN.RefreshLog = MultiUser != 0 && RefreshLog;
    s.LAN.RefreshStat = MultiUser != 0 && RefreshStat;
    s.LAN.Key = LanKey;
}

Preferences Preferences::LoadInto(MainState &state, const QString &path) {
    Preferences p = Load(path);
    p.ApplyTo(state);
    return p;
}

DXCC::QrgTable Preferences::BandEdges(bool *anyMissing) const {
    DXCC::QrgTable table = DXCC::DefaultQrgTable();
    bool missing = false;
    for (int band = 1; band <= 10; ++band)
        for (int edge = 1; edge <= 4; ++edge) {
            const double v = QRG[(band - 1) * 4 + edge];
            if (v > 0)
                table[band][edge] = v;
            else
                missing = true;
        }
    if (anyMissing)
        *anyMissing = missing;
    return table;
}

} // namespace tarvik
