#pragma once
// Keyboard mode: typed characters sent live. Entering and leaving, and what
// one typed character does in each mode, as plain plans the window carries out.

#include "tarvik/keying/Macros.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tarvik::keying {

// The message a function key sends (F1..F8 by Qt key value), 0 for any other key.
int FunctionKeyMessage(int qtKey);

// The echo line after a typed character in RTTY and PSK: its last 40
// characters and the character; control characters are not echoed.
QString DigitalEcho(const QString &line, QChar key);

// What entering or leaving keyboard mode sends.
struct KeyboardSwitch {
    bool allowed = false;   // only in CW, RTTY and BPSK
    bool echoShown = false; // RTTY and BPSK: the echo line emptied and shown / hidden
    QByteArray tnc;         // bytes for the TNC port
    QString modemReceive;   // the external modem's receive command for this modem name
    bool microHamRxToGo = false;
};
KeyboardSwitch EnterKeyboard(ModeKind mode, int rttyInterface);
KeyboardSwitch LeaveKeyboard(ModeKind mode, bool microHamRTTY, int rttyInterface, int bpskInterface);

// One typed character.
struct Typed {
    std::optional<QString> cw; // text for SendCW
    QString echoLine;          // the echo line afterwards
    bool echoChanged = false;
    QByteArray tnc;    // bytes for the TNC port
    QString modem;     // modem name for "add text without keying"; text is the key
    QString rttyQueue; // appended to the RTTY transmit queue
};
// word: the CW word typed and not yet sent (the radio's own keyer sends whole words).
Typed TypeKey(ModeKind mode, QChar key, const QString &echoLine, QString &word, int cwInterface,
              bool microHamRTTY, int rttyInterface, int bpskInterface);

} // namespace tarvik::keying
