#pragma once
// What a screen reader hears of the controls besides their own texts: the label that names a
// control, a popup's name, and an announcement the operator must hear at once.

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace fw {

// The label names the control: it becomes the control's buddy, so that a screen reader relates
// the two (a popup is read with its label), and the control is called `name` (by the label's
// text when no name is given; it follows the label's text then). An editable popup's field is
// called as the popup is.
void LabelFor(QLabel *label, QWidget *control, const QString &name = {});

// A popup menu is heard by its name (its accessible name, else the label that names it) and
// its choice as its value and its text, as a text field is, the choice being the selected item
// of its list; the framework's popups take this on their own.
void NamePopupsByLabel();

// After the popup's choice changed from `before`: its list selects the choice, and a screen
// reader hears the new text (the framework's popups call this on every change).
void ShowChoice(QComboBox *popup, const QString &before);

// Tells a screen reader the text at once, as an assertive announcement of the control (a
// refusal the operator must hear, wherever the keyboard is). Nothing when no reader listens.
void Announce(QWidget *control, const QString &text);

} // namespace fw
