#pragma once
// Key rules of the entry line that depend on the mode, the contest and the interfaces:
// the tuning arrows, the jump into the received-call list, the exchange key, Space in the
// received exchange, the report check and what Escape stops.

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvik::entry {

// Left or Right arrow (Qt key values) over the digital-mode panel tunes the receiver in RTTY
// or BPSK while that mode's tuning aid is shown.
bool IsTuningKey(int qtKey, bool mouseInSpectrum, const QString &mode, bool rttyAid, bool bpskAid);
// Up arrow in every mode, Down arrow in RTTY and BPSK move the focus to the received-call list.
bool MovesToCallList(int qtKey, const QString &mode);
// The typed text is the exchange key (letter case ignored).
bool IsExchangeKey(const QString &typed, const QString &exchangeKey);

// Who sends the exchange in a mode (nothing in SSB and FM).
enum class ExchangeSender { None, CW, RTTY, BPSK, HELL };
ExchangeSender ExchangeSenderFor(const QString &mode);

// Space in the received exchange.
enum class NumRxSpace { ToCall, ToLocator, Typed };
NumRxSpace NumRxSpaceRule(bool pluginContest, int rxNumberType, int contestIdx);

// A report fits the mode: two characters from 11 to 59 in phone, else three from 111 to 599.
bool ReportFits(const QString &text, bool phone);

// What Escape stops, by mode and interface, in order.
struct EscapeStep {
    enum Kind {
        ClearCwQueues,   // empty both CW queues, no CW exchange under way
        KeyerClear,      // the byte 0x0A to the WinKeyer (or the microHAM keyer channel)
        RigCommand,      // text to the radio
        MicroHamRttyEnd, // empty the RTTY queue, ask the microHAM feeder to end
        TncWrite,        // text to the TNC port
        FlushModem,      // the external modem drops its text (text = modem), then a wait
        TbCancel,        // the K3-keyed RTTY transmission ends
        StopVoice,       // the sound player stops
    };
    Kind kind;
    QByteArray text;
    int waitMs = 0;
    bool operator==(const EscapeStep &o) const {
        return kind == o.kind && text == o.text && waitMs == o.waitMs;
    }
};
struct EscapeInputs {
    QString mode;
    bool microHamCW = false, microHamRTTY = false;
    int cwInterface = 0, rttyInterface = 0, bpskInterface = 0, hellInterface = 0;
    int voiceKeyerMode = 0, trxType = 0;
};
std::vector<EscapeStep> EscapePlan(const EscapeInputs &in);

} // namespace tarvik::entry
