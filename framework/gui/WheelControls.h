// A list box and a text area that report the mouse wheel (and, for the text
// area, selection changes) as events.
//
// MouseWheel gets the pointer position in the control and the wheel steps
// (positive dy: towards the operator, as the canvas reports them); true
// swallows the turn, false lets the control scroll.
#pragma once

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"

#include <functional>

class QWheelEvent;

namespace fw {

class WheelListBox : public ListBox {
public:
    using ListBox::ListBox;
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel;

protected:
    void wheelEvent(QWheelEvent *e) override;
};

class WheelTextArea : public TextArea {
public:
    WheelTextArea(QWidget *parent, int left = 0, int top = 0, int width = 200, int height = 100,
                  const QString &text = {});
    std::function<bool(int x, int y, int dx, int dy)> MouseWheel;
    std::function<void()> SelChange; // the selection moved or changed

protected:
    void wheelEvent(QWheelEvent *e) override;
};

// Gives handler the turn e of the wheel over w, as MouseWheel gets it; true when it took it.
bool ReportWheel(const std::function<bool(int x, int y, int dx, int dy)> &handler, QWidget *w,
                 QWheelEvent *e);

// Test support: turns the wheel over a widget by `steps` notches (positive: towards the operator).
void SimulateWheel(QWidget *w, int x, int y, int steps);

} // namespace fw
