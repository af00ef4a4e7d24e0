// The colour of a frame's line as the frame's style draws it at ratio 1, where the line lies on
// whole pixels: what a screenshot of a list or text area should show along its edges.
#pragma once

#include <QColor>
#include <QFrame>

namespace testsupport {

QColor FrameColour(const QFrame &frame);

} // namespace testsupport
