#pragma once
// What a screen reader hears of the controls besides their own texts: the label that names a
// control, and an announcement the operator must hear at once.

#include <QString>

class QLabel;
class QWidget;

namespace fw {

// The label names the control: it becomes the control's buddy, so that a screen reader relates
// the two (a popup is read with its label), and the control is called `name` (by the label's
// text when no name is given; it follows the label's text then).
void LabelFor(QLabel *label, QWidget *control, const QString &name = {});

// Tells a screen reader the text at once, as an assertive announcement of the control (a
// refusal the operator must hear, wherever the keyboard is). Nothing when no reader listens.
void Announce(QWidget *control, const QString &text);

} // namespace fw
