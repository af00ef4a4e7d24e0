/*
 * Times a press from mouse-down to mouse-up and runs one of two callbacks by its length;
 * PressFor() feeds a given length into the same path without the clock.
 */
#include "tarvik/windows/RadioBevel.h"

#include "framework/core/EventLoop.h"

namespace tarvik {

RadioBevel::RadioBevel(QWidget *parent, int left, int top, int width, int height, const QString &caption)
    : fw::BevelButton(parent, left, top, width, height, caption) {
    setFocusPolicy(Qt::NoFocus);
    MouseDown = [this](int, int) {
        SetValue(true);
        tick = fw::Ticks();
        return true;
    };
    MouseUp = [this](int, int) { Released(static_cast<std::int32_t>(fw::Ticks() - tick)); };
}

void RadioBevel::PressFor(std::int64_t ticks) {
    SetValue(true);
    Released(ticks);
}

void RadioBevel::Released(std::int64_t held) {
    SetValue(false);
    // The limit itself still counts as short: 30 ticks run ShortPush, 31 run LongPush.
    const std::function<void()> &event = held > kShortTicks ? LongPush : ShortPush;
    if (event)
        event();
}

} // namespace tarvik
