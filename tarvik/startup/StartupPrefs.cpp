// The start-up's reading of the logger's preferences file.
#include "tarvik/startup/StartupPrefs.h"

#include "common/plist/plist.h"

#include <QFileInfo>

namespace tarvik {

namespace {

QString Numbered(const char *base, int i) {
    return QString::fromLatin1(base) + QString::number(i);
}

// Eight message texts and their button captions, read alternately.
void ReadMessages(plistDict &p, const char *texts, const char *captions, MessageTexts &text,
                  MessageTexts &caption) {
    for (int i = 1; i <= 8; ++i) {
        text[size_t(i)] = p.GetString(Numbered(texts, i), QString());
        caption[size_t(i)] = p.GetString(Numbered(captions, i), QString());
    }
}

} // namespace

bool StartupPreferences::Mark(const QString &item, bool fallback) const {
    for (const auto &[name, on] : marks)
        if (name == item)
            return on;
    return fallback;
}

int LeadingNumber(const QString &text) {
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    long long v = 0;
    const int start = i;
    while (i < text.size() && text[i].isDigit() && v < 100000000) {
        v = v * 10 + text[i].digitValue();
        ++i;
    }
    return i == start ? 0 : int(negative ? -v : v);
}

QString BuildModestring(const std::array<bool, 6> &bits, int keyerMode) {
    QString mode = QString::number(keyerMode & 3, 2);
    if (mode.size() == 1)
        mode.prepend(QLatin1Char('0'));
    QString s;
    for (int i = 0; i <= 5; ++i) {
        s += bits[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
        if (i == 1)
            s += mode;
    }
    return s;
}

int TwilightFromSunBelow(int sunBelow, int current) {
    switch (sunBelow) {
    case 0:
        return -6;
    case 1:
        return -12;
    case 2:
        return -18;
    default:
        return current;
    }
}

StartupPreferences ReadStartupPreferences(plistDict &p, MainState &s, int systemOffsetMinutes,
                                          const std::function<bool(const QString &)> &portExists) {
    StartupPreferences out;
    auto mark = [&](const char *key, bool deflt, const char *item) {
        out.marks.emplace_back(QString::fromLatin1(item), p.GetBoolean(QString::fromLatin1(key), deflt));
        return out.marks.back().second;
    };

    // Time and station
    s.AutoUTC = p.GetBoolean(QStringLiteral("AutoUTC"), true);
    s.utcOffset = s.AutoUTC ? systemOffsetMinutes : (p.GetInteger(QStringLiteral("UTCOffset"), 12) - 12) * 60;
    s.station = p.GetString(QStringLiteral("Station"), QStringLiteral("Station"));
    s.op = p.GetString(QStringLiteral("Op"), QStringLiteral("op"));
    s.ExchangeKey = p.GetString(QStringLiteral("StartExchangeKey"), QStringLiteral("+"));
    s.AutoCQ_CW_Delay = p.GetInteger(QStringLiteral("AutoCQ_CW_Delay"), 10000);
    s.TwilightHöhe = TwilightFromSunBelow(p.GetInteger(QStringLiteral("SunBelow"), 0), s.TwilightHöhe);
    s.DistancesIn = p.GetInteger(QStringLiteral("DistancesIn"), 0);

    // CW
    out.ctSpacing = p.GetBoolean(QStringLiteral("CWModeBit5"), false);
    ReadMessages(p, "CWText", "CWBevelText", s.CWText, s.CWBevelText);
    const int keyerMode = p.GetInteger(QStringLiteral("KeyerMode"), 0);
    std::array<bool, 6> bits{};
    for (int i = 0; i <= 5; ++i)
        bits[size_t(i)] = p.GetBoolean(Numbered("CWModeBit", i), false);
    s.Modestring = BuildModestring(bits, keyerMode);
    s.CWAbk = p.GetBoolean(QStringLiteral("CWAbk"), false);
    s.Weighting = p.GetInteger(QStringLiteral("CWWeighting"), 50);
    s.MinPot = p.GetInteger(QStringLiteral("CWMin"), 0);
    s.MaxPot = p.GetInteger(QStringLiteral("CWMax"), 60);

    // RTTY and transceiver
    s.RTTYSavedInterface = p.GetInteger(QStringLiteral("RTTYInterface"), 0);
    s.RTTYSavedPort = p.GetString(QStringLiteral("RTTYPortName"), QString());
    s.RTTYInterface = 0;
    if ((!s.RTTYSavedPort.isEmpty() && s.RTTYSavedInterface == 1) || s.RTTYSavedInterface == 2)
        out.rttyPortMissing = !portExists || !portExists(s.RTTYSavedPort);
    ReadMessages(p, "RTTYText", "RTTYBevelText", s.RTTYText, s.RTTYBevelText);
    s.RTTYBaud = p.GetInteger(QStringLiteral("RTTYBaud"), 8);
    s.RXRev = mark("RTTYRXRev", false, "RTTYRXReverse");
    s.TXRev = mark("RTTYTXRev", false, "RTTYTXReverse");
    s.Tones = p.GetInteger(QStringLiteral("RTTYTones"), 0);
    s.UseCocoaTones = p.GetBoolean(QStringLiteral("UseCMTones"), false);
    s.RTTYFontSize = p.GetInteger(QStringLiteral("RTTYFontSize"), 0) + 10;
    s.AutoCQ_RTTY_Delay = p.GetInteger(QStringLiteral("AutoCQ_RTTY_Delay"), 10000);
    out.rttyTrxMode = p.GetInteger(QStringLiteral("RTTYTrxMode"), 0);
    for (int i = 0; i <= 5; ++i)
        out.tuningStep[size_t(i)] =
            LeadingNumber(p.GetString(Numbered("TuningStep", i), QStringLiteral("Off")));
    out.radioType = p.GetInteger(QStringLiteral("TRCVRType"), 0);

    // PSK and Hellschreiber
    s.BPSKInterface = p.GetInteger(QStringLiteral("BPSKInterface"), 0);
    ReadMessages(p, "BPSKText", "BPSKBevelText", s.BPSKText, s.BPSKBevelText);
    s.BPSKFontSize = p.GetInteger(QStringLiteral("BPSKFontSize"), 0) + 10;
    s.HellInterface = p.GetInteger(QStringLiteral("HellInterface"), 0);
    ReadMessages(p, "HellText", "HellBevelText", s.HellText, s.HellBevelText);
    s.HellFontSize = p.GetInteger(QStringLiteral("HellFontSize"), 0) + 10;

    // Options, check marks and tuning-aid controls
    mark("FullMultiCheck", false, "LogFullMultiCheck");
    mark("ShowAllTRCVR", true, "LogShowallop");
    mark("ShowPrevQSO", false, "LogShowprev");
    mark("ShowSimCalls", false, "LogShowSimilarly");
    mark("ResetRSTafterLogging", true, "LogResetrstto599afterlogging");
    mark("AutoCQ_CW_On", false, "CWAutoCQ");
    mark("AutoCQ_RTTY_On", false, "RTTYAutoCQ");
    mark("Speak_Call_Check_Result", false, "LogSpeakcallcheckresult");
    mark("ShowMacroBevels", false, "LogShowMacroButtons");
    s.ESMCW = p.GetBoolean(QStringLiteral("ESMmode"), false);
    s.ESMFone = p.GetBoolean(QStringLiteral("FoneESMmode"), false);
    s.ESMDigi = p.GetBoolean(QStringLiteral("DigiESMmode"), false);
    mark("S+P", false, "LogSearchandPounce");
    mark("AllowDupes", true, "LogAllowDupes");
    mark("AutoBandMap", false, "QSOAutoFillBandMap");
    mark("TakeOverBandMap", false, "QSOTakeOverBandMap");
    mark("ShowCmWindow", true, "RTTYShowcMWindow");
    mark("ShowRTTYSpectrum", false, "RTTYShowSpectrum");
    mark("ShowBPSKSpectrum", false, "BPSKShowSpectrum");
    out.txLock = p.GetBoolean(QStringLiteral("TxLock"), false);
    mark("ShowCmPSKWindow", true, "BPSKShowcMMainWindow");
    out.spectrumWidth = p.GetInteger(QStringLiteral("SpectrumWidth"), 0);
    out.spectrumDB = p.GetInteger(QStringLiteral("SpectrumDB"), 2);
    out.tuningAidType = p.GetInteger(QStringLiteral("TuningAidType"), 0);
    mark("AutoCQ_Voice_On", false, "VoiceAutoCQ");

    // Voice keyer: a file that does not exist gives no sound.
    s.VoiceKeyerMode = p.GetInteger(QStringLiteral("VoiceKeyer"), 0);
    s.VoicePTTMode = p.GetInteger(QStringLiteral("VoicePTT"), 0);
    for (int i = 1; i <= 8; ++i) {
        s.PhoneBevelText[size_t(i)] = p.GetString(Numbered("PhoneBevelText", i), QString());
        const QString file = p.GetString(Numbered("VoiceFile", i), QStringLiteral("None"));
        const QFileInfo fi(file);
        s.Voicememory[size_t(i)] = fi.isAbsolute() && fi.isFile() ? fi.absoluteFilePath() : QString();
    }
    s.AutoCQ_Voice_Delay = p.GetInteger(QStringLiteral("AutoCQ_Delay_Delay"), 10000);

    // Log, tool windows and band edges
    out.logFileName = p.GetString(QStringLiteral("LogFileName"), QString());
    out.winTermIsOpen = p.GetBoolean(QStringLiteral("WinTermIsOpen"), false);
    out.winMapIsOpen = p.GetBoolean(QStringLiteral("WinMapIsOpen"), false);
    out.winBandMapIsOpen = p.GetBoolean(QStringLiteral("WinBandMapIsOpen"), false);
    out.winK3IsOpen = p.GetBoolean(QStringLiteral("WinK3IsOpen"), false);
    int n = 0;
    for (int band = 1; band <= 10; ++band)
        for (int edge = 1; edge <= 4; ++edge) {
            const double v = p.GetDouble(Numbered("QRG", ++n), 0);
            if (v > 0) {
                out.qrg[size_t(band)][size_t(edge)] = v;
            } else {
                out.qrg[size_t(band)][size_t(edge)] = DXCC::DefaultQrg(band, edge);
                out.qrgDefaulted = true;
            }
        }
    return out;
}

} // namespace tarvik
