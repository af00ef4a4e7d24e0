// Where a window goes on the screens: a new window beside the program's main window, and a
// window brought back inside the visible screen. Pure geometry on frame rectangles (title bar
// and borders included) in screen coordinates; Window applies it to real windows.
#pragma once

#include <QList>
#include <QRect>
#include <optional>
#include <vector>

namespace fw::placement {

// Space kept between two windows placed side by side.
constexpr int kGap = 4;

// The screen area (of `screens`, available areas) that holds most of `frame`; the nearest one
// when it overlaps none; an empty rectangle when there are no screens.
QRect ScreenOf(const QRect &frame, const QList<QRect> &screens);

// The frame moved so that it lies inside its screen; one larger than the screen keeps its
// top-left corner (and title bar) on it. The size stays: the window's layout is the operator's.
QRect FitOnScreen(const QRect &frame, const QList<QRect> &screens);

// The top-left corner of a new window's frame of `size`: beside the main window's frame `main`
// on its screen, where the screen has room, clear of the `others` windows where it can be;
// failing that, on the main window but never over `keepClear` (the part of the main window
// that must stay in view, such as the entry line), below or beside it. Without screens the
// window goes to the right of the main window.
QPoint PlaceBeside(const QSize &size, const QRect &main, const QRect &keepClear, const QList<QRect> &screens,
                   const std::vector<QRect> &others = {});

// The scale (below 1, in steps of 0.05) at which a frame of `size` fits into `screen`; nothing
// when it fits as it is or there is no screen.
std::optional<double> ScaleToFit(const QSize &size, const QRect &screen);

} // namespace fw::placement
