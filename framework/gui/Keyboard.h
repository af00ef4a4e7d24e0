// Where the keyboard goes as windows show, close and come to the front, and after a box.
//
// A program sets one rule (KeyboardRule); without one, every window Show() shows takes the
// keyboard and the desktop decides the rest. With one, the framework keeps the keyboard's home,
// the window the operator types in:
// - a window shown takes the keyboard only when the rule says so (it becomes the home); any
//   other shows in front and leaves the keyboard at home; ShowInactive never takes it;
// - a box (a dialog, a message box, a file dialog, a window shown modally) takes the keyboard
//   while it is up and, answered or closed by any means, gives it back to the home;
// - the home closed or hidden, the keyboard goes to the rule's fallback (the main window);
// - a click into a window makes it the home; so does a window the operator brings to the front
//   through the desktop;
// - for a while after a window showed or closed or a box went, a window the desktop hands the
//   keyboard to without a click (a window manager that focuses new windows, or the next window
//   when one goes) gives it back to the home, which keeps the field it had.
// Whatever the rule: Alt with a key that types a character is a command (a menu's access key, a
// menu item's key) and never text; a text control that nothing takes it for drops it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class QKeyEvent;

namespace fw {

class Window;

class KeyboardRule {
public:
    virtual ~KeyboardRule() = default;
    // A window that Show() shows takes the keyboard (boxes always do).
    virtual bool TakesKeyboard(const Window &w) const = 0;
    // Where the keyboard goes when its home closes or hides.
    virtual Window *Fallback() const = 0;
};

namespace keyboard {

// The program's one rule; null for none. The rule outlives its setting or sets null first.
void SetRule(KeyboardRule *rule);
KeyboardRule *Rule();

// The window that has the keyboard for the operator's typing (the rule's fallback when the home
// went); null without a rule.
QWidget *Home();

// The program's windows on the screen (shown, not minimised, no boxes), front first: the order
// in which they were shown, brought to the front or activated, newest first. A window that shows
// without the keyboard is in front of the others all the same.
std::vector<Window *> FrontOrder();

// Alt (without Ctrl or Meta) with a key that types a character: never typed into a field.
bool IsAltTyping(const QKeyEvent &e);
// A widget that takes typed text (an editable line, text area or plain-text area).
bool TakesText(const QWidget *w);

// A box, a popup or a tool tip: never the keyboard's home.
bool IsBox(const QWidget *top);

// Used by the framework's windows and boxes.
bool ShowTakes(const Window &w);       // Show() activates the window
void Shown(Window &w, bool took);      // after a window showed
void Gone(QWidget *top, bool wasHome); // a window closed or hid (wasHome: it had the keyboard)
void BoxGone();                        // a box was answered or closed

// While the keyboard comes back to a window the desktop or a box took it from, the window's
// activation keeps the field it had (the main window does not move it to the call field).
bool ComesBack(const QWidget *window);

} // namespace keyboard
} // namespace fw
