#pragma once
// Band and mode changes: what the radio is told when the band or mode popup
// changes, the band steps of the menu, and what a mode change does to the
// main window's layout, keying paths and statistics view. Pure: the window
// applies the plans.

#include "tarvik/rig/protocol/RigState.h"
#include "tarvik/rig/protocol/Sequence.h"
#include "tarvik/rig/protocol/TRCVR.h"

#include <QString>
#include <functional>
#include <optional>

namespace TRCVR {

constexpr qint32 kBandCount = 10;

// The band index after "Band up" / "Band down": 1..10, wrapping at both ends.
qint32 StepBand(qint32 band, bool up);
// The same, past the bands `offered` refuses (the bands the contest does not use); the plain
// step when it refuses them all.
qint32 StepBand(qint32 band, bool up, const std::function<bool(qint32)> &offered);

// A band or mode change the radio reported (BandChangefromTX,
// ModeChangefromTX): true once, the flag consumed; nothing goes back to the radio.
bool TakeBandChangeFromRadio(RigState &state);
bool TakeModeChangeFromRadio(RigState &state);

// The radio commands of a band change to `band` (ctx.popMode is the mode
// shown). A change the radio reported (BandChangefromTX) sends nothing and
// consumes the flag; in SSB the sideband follows the band first.
Sequence BandChangeCommands(RigState &state, qint32 band, const RigContext &ctx);
// The same for a mode change; split is set up again while the radio reports it.
Sequence ModeChangeCommands(RigState &state, qint32 mode, qint32 band, const RigContext &ctx);

// The mode of the entry line when a log is set up, so that a QSO always has one. Without a
// radio: the mode of this station's last QSO when the log names one the logger knows
// (`lastMode` 1..6), else the mode shown (`shownMode` 1..6, 0 none), else the band's default.
// With a radio, whose reports rule, the mode shown (the radio's last report) comes first.
// The band's default is the mode of the band-plan segment the band's start frequency lies in
// (`segmentMode` 1 CW, 2 digital, 3 phone), CW when it lies in none.
qint32 StartMode(bool radio, qint32 shownMode, qint32 lastMode, qint32 segmentMode);

// What the mode change depends on besides the mode.
struct ModeInputs {
    qint32 contestIdx = 0;         // 0 DX pedition, 5 WAEDC
    qint32 cwInterface = 0;        // 1 WinKeyer
    bool routerCW = false;         // microHAM CW
    bool routerPSK = false;        // microHAM PSK and Hellschreiber audio
    bool routerVoice = false;      // microHAM voice audio
    qint32 rttySavedInterface = 0; // 0 none
    qint32 bpskInterface = 0;      // 1 modem program
    qint32 hellInterface = 0;      // 1 modem program
    QString myCnt;                 // own continent
    qint32 statistic = 0;          // statistics view shown
    qint32 autoCQCwDelay = 0;      // ms
    qint32 autoCQRttyDelay = 0;
    qint32 autoCQVoiceDelay = 0;
    qint32 rttyFontSize = 0;
    qint32 bpskFontSize = 0;
};

struct ModeLayout {
    enum class Captions { CW, RTTY, Phone, BPSK, Hell };
    enum class Modem { None, RTTY, BPSK, Hell };
    Captions captions = Captions::CW;
    bool cwLabels = false;              // speed labels and the CW echo shown (else hidden, echo emptied)
    std::optional<bool> busyLamp;       // shown or hidden; unset: left as it is
    bool busyIdleColour = false;        // phone: the lamp back to its first colour
    std::optional<qint32> autoCQPeriod; // ms
    std::optional<bool> receivePanel;   // the digital-mode text shown (tall window) or hidden (short)
    std::optional<qint32> receiveFont;  // its text size
    bool closeTNC = false;              // the TNC port closed
    Modem modem = Modem::None;          // the modem started
    bool routerCW = false, routerPSK = false, routerVoice = false; // router channels set up
    std::optional<QString> qtcCaption;   // the QTC labels shown, the second with this text, the first empty
    bool hideQtc = false;                // the QTC labels hidden, the first emptied
    bool markCwId = false;               // the last CW identification is now
    QString rst;                         // "59" phone, else "599"
    std::optional<qint32> statisticView; // the statistics list switches to this view
};
ModeLayout PlanModeLayout(qint32 mode, const ModeInputs &in);

// A frequency typed by the operator, checked before anything goes to the
// radio: in whole Hz when it is positive and the radio type can be tuned to it.
std::optional<qint64> TypedFrequency(double kHz, qint32 trxType);

} // namespace TRCVR
