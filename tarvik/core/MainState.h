// The logger's shared operating state, owned by the main window.
//
// Plain data: every part of the logger reads and assigns these values by
// name; nothing here validates or notifies. Every value starts zero, empty or
// false; the arrays have their bounds from the start and keep them (writers
// assign elements). The window's opening, the log opening and the settings
// fill them later. Units: ticks are 1/60 s, `utcOffset` minutes,
// `ServerTimeOffset` seconds, the automatic-CQ pauses milliseconds; radio
// frequencies kHz except `LastCheckedQRG` and the audio tones (Hz).
//
// The spectrum pictures (`pic`, `picTones`) are drawing buffers of the window
// and live there.
#pragma once

#include "tarvik/core/StatisticsTable.h"

#include "common/country/ContestTypes.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace tarvik {

// A text per message: index n (1 to 8) for function key Fn, 0 a scratch slot.
using MessageTexts = std::array<QString, 9>;

// Values of the transceiver, microHAM and LAN modules that the settings hand
// to the running logger and those modules read.
struct RigOptions {
    std::array<int, 6> TuningStep{}; // Hz per wheel notch by mode item: 0 CW .. 5 HELL; 0 off
    bool CTSpacing = false;          // contest word spacing of the own line keying
    int RTTYTrxMode = 0;             // radio mode for RTTY: 0 FSK, 1 LSB, 2 USB
};
struct MicroHamUse {
    bool UseCW = false, UseRTTY = false, UseTRX = false, UseVoice = false, UsePSK = false, UseAFSK = false;
};
struct LanOptions {
    int Port = 0;    // UDP port of the station group
    int LanMode = 0; // 0 off, 1 on
    bool LANOn = false, SendDX = false, UseDX = false, RefreshLog = false, RefreshStat = false;
    QString Key; // the LAN key ("LanKey"): the code every datagram carries; empty for none
};

// The contest of the open log and its scoring.
struct ContestState {
    int ContestIdx = 0; // 0 DX pedition ... 10 IARU Region 1 VHF, 99 definition file
    // The capabilities of the log's contest.
    const ContestType &Caps() const { return ContestCaps(ContestIdx); }
    QString Contest; // display name of the log's contest
    bool PluginContest = false;
    int TotalPoints = 0; // claimed score as last computed
    int QTCPoints = 0;   // WAEDC: sum of the qtc table's points
    // Worked/needed grid: [0] multiplier status of the call being entered,
    // [1..3] per mode column; second index band 1..10 (0 unused).
    // 0 nothing, 1 worked, 2 needed.
    std::array<std::array<int, 11>, 4> Multi{};
    int statistic = 0;          // statistics view: -1 none, 0 all, 1..5 one mode, 6 per-mode sum
    StatisticsTable Statistics; // what the statistics list shows

    // Empties the worked/needed grid (the log opening does this).
    void ClearMulti() {
        for (auto &row : Multi)
            row.fill(0);
    }
};

// The own station of the open log.
struct OwnStation {
    QString MyCall;
    QString MyDXCC;
    QString MyCnt; // "Eu", "NA", "SA", "Af", "As", "Oc", "An"
    int MyCQ = 0;
    int MyITU = 0;
    QString MyNum; // fixed part of the own exchange
    int FDMulti = 0;
    bool DL = false;
    bool AutoInc = false;
    QString MyLocator;
    QString station; // this station (transmitter)
    QString op;      // current operator
};

// Clock, operating times and sun settings.
struct TimeState {
    // Operating times (hours) and the last log ids taken into them
    double AllTimeOn = 0;
    double AllTimeOff = 0;
    double OpTimeOn = 0;
    double OpTimeOff = 0;
    qint64 LastAllId = 0;
    qint64 LastOpId = 0;

    bool AutoUTC = false;
    int utcOffset = 0;        // minutes
    int ServerTimeOffset = 0; // seconds
    int TwilightHoehe = 0;    // degrees: -6, -12, -18
    int DistancesIn = 0;      // 0 km, 1 statute miles, 2 nautical miles
};

// CW keying and voice messages.
struct KeyerState {
    int CWInterface = 0; // 0 none, 1 WinKeyer, 2 rig keyer, 3 rig DTR, 4 rig RTS
    MessageTexts CWText;
    MessageTexts CWBevelText;
    bool CWAbk = false;
    QString Modestring; // WinKeyer mode register, eight "0"/"1", most significant first
    int MinPot = 0;
    int MaxPot = 0;
    int Weighting = 0;
    int MinPoti = 0;
    // The echo line: the text sent or typed and the keyer's messages, as the window shows it.
    QString CWEcho;
    bool WinKeyBusy = false;
    bool WinKeyBufferIsFull = false;
    bool KeyerJustReseted = false;
    QString CWtoSend;
    QString CWKBMode;
    bool CWExchangeActive = false;
    bool F3ToGO = false;
    bool SaveToGo = false;
    QString SentHisCall;
    double LastCwId = 0;           // ticks
    int wpm = 0;                   // CW speed the speed label shows; 0 none
    int TimerAutoCQResetTicks = 0; // ticks
    int AutoCQ_CW_Delay = 0;       // ms

    int VoiceKeyerMode = 0; // 0 none, 1 rig memories, 2 sound files
    int VoicePTTMode = 0;   // 0 none, 1 rig port DTR, 2 rig port RTS
    // The sound file of message n (1..8); empty: none.
    std::array<QString, 9> Voicememory;
    MessageTexts PhoneBevelText;
    int AutoCQ_Voice_Delay = 0; // ms
};

// RTTY, PSK and Hellschreiber, the tuning aid and the spectrum display.
struct DigitalState {
    int RTTYSavedInterface = 0; // 0 none, 1 PK-232, 2 PTC, 3/4 modem program, 5 K3 + modem program
    int RTTYInterface = 0;      // the one in use
    QString RTTYSavedPort;
    int RTTYBaud = 0; // serial rate index
    MessageTexts RTTYText;
    MessageTexts RTTYBevelText;
    int RTTYFontSize = 0;
    bool RXRev = false;
    bool TXRev = false;
    int Tones = 0; // 0 1275/1445 Hz, 1 2125/2295 Hz
    bool UseCocoaTones = false;
    int TermMode = 0;
    int RTTYWords = 0;
    QString RTTYtoSend;
    int AutoCQ_RTTY_Delay = 0; // ms
    bool PTTshouldBeOn = false;
    bool RXtoGo = false;
    int IdleTime = 0; // ms
    QString SentText2K3;
    int SentxText2K3 = 0;
    int CMScriptVersion = 0;

    int BPSKInterface = 0; // 0 none, 1 modem program
    MessageTexts BPSKText;
    MessageTexts BPSKBevelText;
    int BPSKFontSize = 0;
    int HellInterface = 0; // 0 none, 1 modem program
    MessageTexts HellText;
    MessageTexts HellBevelText;
    int HellFontSize = 0;

    // Tuning aid and spectrum display (Hz)
    double MarkToneRX = 0;
    double SpaceToneRX = 0;
    double SpaceToneTX = 0;
    double MarkToneTX = 0;
    double ToneRX = 0;
    double ToneTX = 0;
    std::array<QColor, 256> m_wfColorTable; // waterfall colour per level, black at first
    bool MouseIsInSpectrum = false;

    DigitalState() { m_wfColorTable.fill(QColor(0, 0, 0)); }
};

// The entry line and the operating mode (run or search and pounce).
struct EntryState {
    QString ExchangeKey;
    bool ESM = false;
    bool ESMCW = false;
    bool ESMFone = false;
    bool ESMDigi = false;
    bool SandP = false;
    bool SandPtoGo = false;
    bool RunToGo = false;
    bool EditCallHasFocus = false;
    bool CallAutoAdded = false;
    double LastCheckedQRG = 0; // Hz
    int hdg = 0;               // degrees
    // Band (1..10 of the band table in force) and mode (1 CW, 2 RTTY, 3 SSB, 4 BPSK, 5 FM,
    // 6 HELL) of the entry line, which the band and mode popups show; 0 none.
    int band = 0;
    int mode = 0;
    // The status lines as shown, and whether the first says the call is a dupe here.
    QString status, status2;
    bool dupe = false;
    // The message buttons (and the log button) Enter-sends-message shows pressed.
    unsigned esmHighlight = 0;
    // The country of the last checked or logged call as the entry line shows it: prefix,
    // continent, zone and name.
    struct Country {
        QString dxcc, cnt, zone, cntry;
    } country;
};

// The recent-QSO list and the QSO counter.
struct ListState {
    // What the list shows: the newest QSOs (from the LogTop-th newest on), or those logged
    // at the same time of day.
    enum class View { Recent, SameTime };
    View view = View::Recent;
    int LogTop = 0;
    // QSOs of the log that the counter counts (every station's or this station's, as the
    // list shows); the counter shows the next number.
    std::int64_t qsoCount = 0;
};

// The shared state in parts by concern; each subsystem reads and writes its own part.
struct MainState {
    ContestState contest;
    OwnStation own;
    TimeState times;
    KeyerState keyer;
    DigitalState digital;
    EntryState entry;
    ListState lists;

    // Module values set from the settings
    RigOptions TRCVR;
    MicroHamUse microHAM;
    LanOptions LAN;
};

} // namespace tarvik
