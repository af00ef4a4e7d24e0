/*
 * Turns keyboard-mode events into plans and sends nothing itself: entering, leaving and typing a
 * character return a struct with the bytes or text and the port, modem or queue they are meant
 * for. No state is held here: the echo line and the unsent CW word belong to the caller, and
 * TypeKey changes the word in place but returns the echo line as a new value. The interface
 * numbers choose the path; a mode without keyboard support yields nothing to send.
 */
#include "tarvik/keying/Keyboard.h"

#include <Qt>

namespace tarvik::keying {

namespace {
// Interfaces other than 3 and 4 give an empty name, so LeaveKeyboard can call this without
// checking the number first.
QString RttyModem(int rttyInterface) {
    if (rttyInterface == 3)
        return QStringLiteral("RTTY");
    if (rttyInterface == 4)
        return QStringLiteral("WIDERTTY");
    return {};
}
} // namespace

int FunctionKeyMessage(int qtKey) {
    // Relies on Qt numbering F1 to F8 consecutively: Key_F3 gives 3.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F8)
        return qtKey - Qt::Key_F1 + 1;
    return 0;
}

QString DigitalEcho(const QString &line, QChar key) {
    if (key.unicode() < 32)
        return line;
    // Trimming comes before appending, so the result holds at most 41 characters.
    return line.right(40) + key;
}

KeyboardSwitch EnterKeyboard(ModeKind mode, int rttyInterface) {
    KeyboardSwitch s;
    if (mode != ModeKind::CW && mode != ModeKind::RTTY && mode != ModeKind::BPSK)
        return s;
    s.allowed = true;
    s.echoShown = mode != ModeKind::CW;
    if (mode == ModeKind::RTTY && rttyInterface == 1)
        s.tnc = QByteArray("\x08\x03K\r", 4);
    return s;
}

KeyboardSwitch LeaveKeyboard(ModeKind mode, bool microHamRTTY, int rttyInterface, int bpskInterface) {
    KeyboardSwitch s;
    if (mode != ModeKind::CW && mode != ModeKind::RTTY && mode != ModeKind::BPSK)
        return s;
    s.allowed = true;
    if (mode == ModeKind::RTTY) {
        // The microHam flag is tested before the interface number and overrides it, here and in
        // TypeKey.
        if (microHamRTTY)
            s.microHamRxToGo = true;
        else if (rttyInterface == 1 || rttyInterface == 2)
            s.tnc = QByteArray(1, '\x04');
        else
            s.modemReceive = RttyModem(rttyInterface);
    } else if (mode == ModeKind::BPSK && bpskInterface == 1) {
        s.modemReceive = QStringLiteral("BPSK");
    }
    return s;
}

Typed TypeKey(ModeKind mode, QChar key, const QString &echoLine, QString &word, int cwInterface,
              bool microHamRTTY, int rttyInterface, int bpskInterface) {
    Typed t;
    t.echoLine = echoLine;
    const ushort code = key.unicode();
    const QString k(key);
    if (mode == ModeKind::CW) {
        if (cwInterface == 2) {
            t.echoLine = echoLine + key;
            t.echoChanged = true;
            if (code > 32) {
                word += key;
            } else if (code == 32) {
                // The blank itself is not part of the text: T, U, blank yields "TU". A second
                // blank still sets cw, to an empty string.
                t.cw = word;
                word.clear();
            } else if (code == 8) {
                word.chop(1);
            }
        } else if (code >= 32) {
            t.cw = k;
        }
        return t;
    }
    if (mode == ModeKind::RTTY) {
        if (microHamRTTY) {
            t.rttyQueue = k;
        } else if (rttyInterface == 2 && code == 3) {
            // Returns before the echo code, so the echo line stays as it was and echoChanged
            // remains false.
            t.tnc = QByteArray(1, '\x1b');
            return t;
        } else if (rttyInterface == 3 || rttyInterface == 4) {
            t.modem = RttyModem(rttyInterface);
        } else if (rttyInterface == 5) {
            t.rttyQueue = k;
        } else {
            t.tnc = k.toLatin1();
        }
        t.echoLine = DigitalEcho(echoLine, key);
        t.echoChanged = true;
        return t;
    }
    if (mode == ModeKind::BPSK) {
        t.echoLine = DigitalEcho(echoLine, key);
        t.echoChanged = true;
        if (bpskInterface == 1)
            t.modem = QStringLiteral("BPSK");
    }
    return t;
}

} // namespace tarvik::keying
