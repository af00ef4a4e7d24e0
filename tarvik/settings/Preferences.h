// The logger's own settings as its preferences file "TarvikOwn.plist" keeps
// them: one plain value per key of the key table (PreferenceKeys.h), in the
// form stored (popup positions, item texts, check states, texts as typed).
//
// A new Preferences holds the table's defaults. Load reads a file (a missing
// file or key gives the default); Save writes the keys of the chosen groups
// into the file and leaves every other key of it as it was. LoadInto is what
// the logger's start-up does with the file: it fills the shared state.
//
//     tarvik::Preferences prefs = tarvik::Preferences::LoadInto(WinMain::Instance().State());
//     bool anyMissing = false;
//     DXCC::qrg = prefs.BandEdges(&anyMissing);
#pragma once

#include "common/country/DXCC.h"
#include "tarvik/core/MainState.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tarvik {

// The group of a key: the settings window's page whose change flag makes Save
// write it. General keys are written on every Save.
enum class PrefGroup { General, Trcvr, Cw, Rtty, Phone, Bpsk, Hell, Frequencies, Cluster, Network };
constexpr int kPrefGroups = 10;
// One flag per group, indexed like the settings window's pages.
using ChangedTabs = std::array<bool, kPrefGroups>;

struct Preferences {
    // General
    bool AutoUTC;
    int UTCOffset; // position in "-12" .. "+12": hours + 12
    QString Station;
    QString Op;
    QString microHAMport; // port name or "None"
    bool UseMHCW, UseMHRTTY, UseMHTRX, UseMHAFSK, UseMHVoice, UseMHPSK;
    QString StartExchangeKey;
    int SunBelow;    // 0 -6, 1 -12, 2 -18 degrees
    int DistancesIn; // 0 km, 1 statute miles, 2 nautical miles

    // TRCVR
    std::array<QString, 6> TuningStep; // item text per mode: 0 CW, 1 RTTY, 2 SSB, 3 BPSK, 4 FM, 5 HELL
    QString TRCVRPortName;
    int TRCVRType, TRCVRBaud, TRCVRBits, TRCVRParity, TRCVRStopbits;
    bool TRCVRXon, TRCVRRTS, TRCVRDTR, TRCVRUseCTS, TRCVRUseDTR;

    // CW
    int CWInterface;
    QString CWPortName;
    bool CheckDataTermReady, CheckReqToSend, CheckUseDTR, CheckPaddleToneOnly;
    int KeyerSideTone;
    MessageTexts CWText, CWBevelText; // 1 to 8
    int KeyerMode;
    std::array<bool, 6> CWModeBit;
    bool CWAbk;
    int CWWeighting, CWMin, CWMax;
    int AutoCQ_CW_Delay; // ms

    // RTTY
    QString RTTYPortName;
    int RTTYInterface;
    MessageTexts RTTYText, RTTYBevelText;
    int RTTYBaud;
    bool RTTYRXRev, RTTYTXRev;
    int RTTYTones;
    bool UseCMTones;
    int RTTYFontSize; // points - 10
    int RTTYTrxMode;
    int AutoCQ_RTTY_Delay; // ms

    // Phone
    int VoiceKeyer, VoicePTT;
    std::array<QString, 9> VoiceFile; // 1 to 8: absolute path or "None"
    MessageTexts PhoneBevelText;
    int AutoCQ_Delay_Delay; // ms

    // BPSK and Hell
    int BPSKInterface;
    MessageTexts BPSKText, BPSKBevelText;
    int BPSKFontSize;
    int HellInterface;
    MessageTexts HellText, HellBevelText;
    int HellFontSize;

    // Frequencies: QRG[4r + c] for band row r (0 160m .. 9 6m) and edge c (1 to 4), kHz;
    // 0 or less: the built-in edge.
    std::array<double, 41> QRG;

    // DX Cluster
    bool AutoConnect;
    std::array<bool, 11> CheckBand;
    std::array<bool, 3> CheckMode;
    std::array<bool, 7> CheckDXCont, CheckCont;
    QStringList Cluster; // "name#address#port" per node

    // Network
    int MultiUser;
    int LanPort;
    QString LanName;
    bool SendDX, UseDX, RefreshLog, RefreshStat;
    QString LanKey; // the LAN key every datagram is signed with; empty for none

    // Every value at its default.
    Preferences();

    // The preferences file in the user's Preferences folder.
    static QString File();
    // The file read: a missing file, or a file that is no property list, gives the
    // defaults (*error then says why when asked for); a missing key its default. A
    // key stored with a type that cannot stand for its own (a number for a text, a
    // text for a number; a whole number does for a real) also gives its default,
    // and its name goes into *unreadable, in table order; an array of strings keeps
    // its string items and is named there when it held others.
    static Preferences Load(const QString &path = File(), QString *error = nullptr,
                            QStringList *unreadable = nullptr);
    // Writes the General keys and the keys of every group whose flag is set into the
    // file, keeping the file's other keys. False when the file could not be written
    // (or is there but no property list, which is never written over): *error says why.
    bool Save(const QString &path, const ChangedTabs &groups, QString *error = nullptr) const;

    // What the logger's start-up takes from the preferences into the shared state:
    // station, UTC offset, exchange key, messages and captions, keyer register, RTTY,
    // PSK, Hell and voice settings, tuning steps and the LAN options. The band edges
    // are BandEdges' and the port settings the port set-ups' own business.
    void ApplyTo(MainState &state) const;
    // The same, with the computer's offset from UTC in minutes given (taken when AutoUTC is on).
    void ApplyTo(MainState &state, int systemOffsetMinutes) const;
    // Load(path) followed by ApplyTo(state); the preferences read are returned.
    static Preferences LoadInto(MainState &state, const QString &path = File());

    // The band edges in force: each stored edge above 0, else the built-in one.
    // *anyMissing tells whether a built-in edge had to stand in.
    DXCC::QrgTable BandEdges(bool *anyMissing = nullptr) const;
};

} // namespace tarvik
