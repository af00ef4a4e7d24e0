#pragma once
// The external modem program, one operation per command the logger gives it. Calls
// never wait: operations with a result hand it to `done` later (on the main thread),
// an empty text when the program does not answer. Mode names: "RTTY", "WIDERTTY"
// (also "WideRTTY"), "BPSK", "HELL" (also "Hell"), matched without regard to case.

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvik::digital {

using TextDone = std::function<void(const QString &text)>;
using LineDone = std::function<void(const QByteArray &line)>;

class ModemBridge {
public:
    virtual ~ModemBridge() = default;

    // Mode and versions
    virtual void InitCocoaModem(const QString &mode) = 0;
    virtual void GetScriptVersion(TextDone done) = 0;
    virtual void GetcMVersion(TextDone done) = 0;
    // Text in and out
    virtual void PollTextCocoa(const QString &mode, TextDone done) = 0;
    virtual void ReadEcho(const QString &mode, TextDone done) = 0;
    virtual void SendTextCocoa(const QString &mode, const QString &text) = 0;
    virtual void SendTextCocoaWithoutTX(const QString &mode, const QString &text) = 0;
    virtual void FlushCocoa(const QString &mode) = 0;
    virtual void FlushRxBuffer(const QString &mode = {}) = 0;
    // Transmit, receive, reverse
    virtual void TXCocoa(const QString &mode) = 0;
    virtual void RXCocoa(const QString &mode) = 0;
    virtual void SetReversCocoa(const QString &mode, bool rxReverse, bool txReverse) = 0;
    // Tones and PSK submode
    virtual void SetTonesCocoModem(const QString &pair) = 0; // "low" or "high"
    virtual void SetRxTones(double mark, double space) = 0;
    virtual void SetTxTones(double mark, double space) = 0;
    virtual void SetBPSKRxTones(double hz) = 0;
    virtual void SetBPSKTxTones(double hz) = 0;
    virtual void SetPSKMode(const QString &submode) = 0;
    // Tx Lock: the transmit tones stay where they are while the receive tones move.
    virtual void SetTxLock(bool on) = 0;
    virtual void ReadRxMark(TextDone done) = 0;
    virtual void ReadRxSpace(TextDone done) = 0;
    virtual void ReadTxMark(TextDone done) = 0;
    virtual void ReadTxSpace(TextDone done) = 0;
    // Spectrum: lines of 1024 levels, bins 2.692 Hz apart from 0 Hz
    virtual void GetSpectrum(const QString &mode, LineDone done) = 0;
    virtual void GetNextSpectrum(const QString &mode, TextDone done) = 0;
    virtual void SetReplayTime(const QString &mode, double seconds) = 0;
    // The modem program's windows
    virtual void ShowMainWindow(bool on) = 0;
    virtual void ShowControlWindow(const QString &mode, bool on) = 0;
    virtual void ShowConfigPanel(const QString &mode) = 0;
    virtual void ShowSpectrum() = 0;

    // Calls sent and not yet answered (the poll skips a tick while the modem lags).
    virtual int Pending() const { return 0; }
};

// Where the spectrum lines come from when the modem program gives none.
class SpectrumSource {
public:
    virtual ~SpectrumSource() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The oldest line not yet taken (1024 levels), or empty when none waits.
    virtual QByteArray TakeLine() = 0;
    virtual int Waiting() const = 0;
    // Why no lines come (the sound input's problem), empty while they can.
    virtual QString Problem() const { return {}; }
};

// Leading decimal number of a text, 0 when it starts with none.
double LeadingNumber(const QString &text);

} // namespace tarvik::digital
