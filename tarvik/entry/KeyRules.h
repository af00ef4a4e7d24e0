#pragma once
// Key rules of the entry line that depend on the mode, the contest and the interfaces:
// the tuning arrows, the jump into the received-call list, the exchange key, Space in the
// received exchange and locator, and what Escape stops.

#include <QByteArray>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace tarvik::entry {

// Left or Right arrow (Qt key values) over the digital-mode panel tunes the receiver in RTTY
// or BPSK while that mode's tuning aid is shown.
bool IsTuningKey(int qtKey, bool mouseInSpectrum, const QString &mode, bool rttyAid, bool bpskAid);
// Up arrow in every mode, Down arrow in RTTY and BPSK move the focus to the received-call list.
bool MovesToCallList(int qtKey, const QString &mode);
// What a key typed in a field of the entry line does to the partial-call list: Page Up and
// Page Down scroll it by a page, Ctrl+Home and Ctrl+End to its start and end (the keyboard
// stays in the field), Alt+P gives it the keyboard.
enum class PartialListKey { None, PageUp, PageDown, Start, End, Focus };
PartialListKey PartialListKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);
// The typed text is the exchange key (letter case ignored).
bool IsExchangeKey(const QString &typed, const QString &exchangeKey);

// Who sends the exchange in a mode (nothing in SSB and FM).
enum class ExchangeSender { None, CW, RTTY, BPSK, HELL };
ExchangeSender ExchangeSenderFor(const QString &mode);

// Space in the received exchange: on to the received locator where the exchange ends in one
// (VHF); else a blank typed after a word, so that the words stay apart (Return reads a report
// typed before the exchange, and never glues two words into one); at the start of the field and
// after a blank it is kept and types nothing. Either way a word typed next never goes into the
// call.
enum class NumRxSpace { Kept, ToLocator, Typed };
NumRxSpace NumRxSpaceRule(int contestIdx, const QString &beforeCursor);

// Space in the received locator field, the exchange's last field: a word typed there that begins
// with a digit (a serial, after Space jumped from the serial field) joins the serial field's
// words (serial: the serial field's text now; the locator field empties); after a locator the
// keyboard goes back to the end of the serial field with a blank, so that a word typed next (a
// part of the call, "/P") joins the exchange's words there; in an empty locator field it is kept
// and types nothing.
struct LocatorSpace {
    enum Kind { Kept, SerialBack, ToSerial } kind = Kept;
    QString serial; // the serial field's text
};
LocatorSpace LocatorSpaceRule(const QString &serialField, const QString &locatorField);

// Enter (keypad) or Return on the entry page, after the Enter-sends-message step: with ESM
// off the call is logged (keypad Enter sends message 3 first), deferred while a CW exchange
// is being keyed, and an empty field gets message 3 from keypad Enter alone. With ESM on, or
// after a command typed into the call field was carried out, nothing more happens.
struct EnterPlan {
    bool message3 = false; // send message 3 now
    bool store = false;    // store the QSO now
    bool saveToGo = false; // store when the CW exchange is out
    bool f3ToGo = false;   // send message 3 when the CW exchange is out
    bool operator==(const EnterPlan &o) const {
        return message3 == o.message3 && store == o.store && saveToGo == o.saveToGo && f3ToGo == o.f3ToGo;
    }
};
// isCall: WinMain.CheckCall answered true; fieldEmpty: the call field is empty afterwards.
EnterPlan PlanEnter(bool keypadEnter, bool esm, bool commandDone, bool isCall, bool cwExchangeActive,
                    bool fieldEmpty);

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
