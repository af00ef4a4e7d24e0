// What the logger's start-up takes from its preferences into the shared state.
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
    ApplyTo(s, QDateTime::currentDateTime().offsetFromUtc() / 60);
}

void Preferences::ApplyTo(MainState &s, int systemOffsetMinutes) const {
    s.AutoUTC = AutoUTC;
    s.utcOffset = AutoUTC ? systemOffsetMinutes : settings::UtcMinutes(UTCOffset);
    s.station = Station;
    s.op = Op;
    s.ExchangeKey = StartExchangeKey;
    s.AutoCQ_CW_Delay = AutoCQ_CW_Delay;
    if (const auto degrees = settings::TwilightDegrees(SunBelow))
        s.TwilightHöhe = *degrees;
    s.DistancesIn = DistancesIn;

    s.TRCVR.CTSpacing = CWModeBit[5];
    CopyTexts(CWText, s.CWText);
    CopyTexts(CWBevelText, s.CWBevelText);
    s.Modestring = settings::Modestring(CWModeBit, KeyerMode);
    s.CWAbk = CWAbk;
    s.Weighting = CWWeighting;
    s.MinPot = CWMin;
    s.MaxPot = CWMax;

    // RTTY runs on the saved interface only once it is started.
    s.RTTYSavedInterface = RTTYInterface;
    s.RTTYSavedPort = RTTYPortName;
    s.RTTYInterface = 0;
    CopyTexts(RTTYText, s.RTTYText);
    CopyTexts(RTTYBevelText, s.RTTYBevelText);
    s.RTTYBaud = RTTYBaud;
    s.RXRev = RTTYRXRev;
    s.TXRev = RTTYTXRev;
    s.Tones = RTTYTones;
    s.UseCocoaTones = UseCMTones;
    s.RTTYFontSize = RTTYFontSize + 10;
    s.AutoCQ_RTTY_Delay = AutoCQ_RTTY_Delay;
    s.TRCVR.RTTYTrxMode = RTTYTrxMode;
    for (int i = 0; i < 6; ++i)
        s.TRCVR.TuningStep[i] = settings::TuningStepHz(TuningStep[i]);

    s.BPSKInterface = BPSKInterface;
    CopyTexts(BPSKText, s.BPSKText);
    CopyTexts(BPSKBevelText, s.BPSKBevelText);
    s.BPSKFontSize = BPSKFontSize + 10;
    s.HellInterface = HellInterface;
    CopyTexts(HellText, s.HellText);
    CopyTexts(HellBevelText, s.HellBevelText);
    s.HellFontSize = HellFontSize + 10;

    s.VoiceKeyerMode = VoiceKeyer;
    s.VoicePTTMode = VoicePTT;
    CopyTexts(PhoneBevelText, s.PhoneBevelText);
    // A stored path that names no file ("None" among them) leaves the message without sound.
    // Only an absolute path counts: a relative one would depend on the working folder.
    for (int n = 1; n <= 8; ++n) {
        const QFileInfo file(VoiceFile[n]);
        s.Voicememory[n] = file.isAbsolute() && file.isFile() ? file.absoluteFilePath() : QString();
    }
    s.AutoCQ_Voice_Delay = AutoCQ_Delay_Delay;

    // The LAN link starts without passing spots either way; those two take effect
    // only through a save of the settings.
    s.LAN.Port = LanPort;
    s.LAN.LanMode = MultiUser;
    s.LAN.LANOn = MultiUser != 0;
    s.LAN.SendDX = false;
    s.LAN.UseDX = false;
    s.LAN.RefreshLog = MultiUser != 0 && RefreshLog;
    s.LAN.RefreshStat = MultiUser != 0 && RefreshStat;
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
