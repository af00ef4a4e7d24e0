// Keyboard state, the cancel key, the system alert and the URL opener.
#pragma once

#include "framework/core/EventLoop.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <Qt>
#include <cstdint>
#include <functional>

namespace fw {

// A key as the controls' KeyDown events see it. `code` is a Qt::Key value,
// `text` the character typed (empty for function and cursor keys).
struct Key {
    int code = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    bool Is(int qtKey) const { return code == qtKey; }
    // The typed character, or a null QChar.
    QChar Char() const { return text.isEmpty() ? QChar() : text.at(0); }
    bool Shift() const { return modifiers & Qt::ShiftModifier; }
    bool Ctrl() const { return modifiers & Qt::ControlModifier; }
    bool Alt() const { return modifiers & Qt::AltModifier; }
    bool Meta() const { return modifiers & Qt::MetaModifier; } // the Super (Windows) key
    // Return, Enter or keypad Enter.
    bool IsReturn() const { return code == Qt::Key_Return || code == Qt::Key_Enter; }
    static Key FromText(const QString &text); // a printable character as if typed
};

// True when the operator pressed Escape (or Ctrl+.) since the last call.
bool UserCancelled();
// The same without handling the waiting events first: for steps that run from
// the event loop's timers, where the key events have already been handled.
bool CancelPressed();

// Installs the application-wide key tracking (the Application does this when it starts).
void InstallKeyTracker();

// The system alert. Counted so tests can check that a beep happened.
void Beep();
int BeepCount();

// Hands a web address or a mailto: link to the desktop. In tests (see
// SetShowURLHook) the address is only recorded.
void ShowURL(const QString &url);
void SetShowURLHook(std::function<void(const QString &)> hook);

// Screens: count and available area (index 0 is the primary screen).
int ScreenCount();
QRect ScreenAvailable(int index = 0);

// RGB colour shorthand.
inline QColor RGB(int r, int g, int b) {
    return QColor(r, g, b);
}

namespace Keyboard {
// True while the key (a Qt::Key value) is held down, as tracked from the
// application's key events.
bool AsyncKeyDown(int qtKey);
bool AsyncShiftKey();
bool AsyncControlKey(); // Ctrl
bool AsyncOptionKey();  // Alt
// Test support: pretend a key is held or released.
void SimulateDown(int qtKey, bool down);
} // namespace Keyboard

} // namespace fw
