#pragma once
// A bevel button that tells a tap from a hold: ShortPush for a press of up to
// 30 ticks (half a second), LongPush for a longer one. It is drawn pressed
// while held; the release clears its value. A press that is dragged off the
// button still counts on release.

#include "framework/gui/Controls.h"

#include <functional>

namespace tarvik {

class RadioBevel : public fw::BevelButton {
public:
    RadioBevel(QWidget *parent, int left, int top, int width, int height, const QString &caption);

    static constexpr int kShortTicks = 30;
    std::int64_t tick = 0; // the tick count at the last press

    std::function<void()> ShortPush;
    std::function<void()> LongPush;

    // A press held for `ticks`, as the operator's mouse would give it.
    void PressFor(std::int64_t ticks);

private:
    void Released(std::int64_t held);
};

} // namespace tarvik
