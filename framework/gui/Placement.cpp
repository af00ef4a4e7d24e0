#include "framework/gui/Placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace fw::placement {

namespace {

constexpr int kStep = 24; // grid of the places tried, and the cascade of windows on one place

qint64 Area(const QRect &r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

int Distance(const QRect &a, const QRect &b) {
    const int dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const int dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx + dy;
}

// The top-left corners a window may take on one side of a rectangle, and where it starts.
struct Side {
    int xmin, xmax, ymin, ymax;
    QPoint start;
    bool Fits() const { return xmin <= xmax && ymin <= ymax; }
};

std::vector<Side> SidesOf(const QRect &around, const QSize &size, const QRect &s) {
    const int w = size.width(), h = size.height();
    const int sx0 = s.left(), sx1 = s.right() + 1 - w, sy0 = s.top(), sy1 = s.bottom() + 1 - h;
    const auto clampX = [&](int x) { return std::clamp(x, sx0, std::max(sx0, sx1)); };
    const auto clampY = [&](int y) { return std::clamp(y, sy0, std::max(sy0, sy1)); };
    std::vector<Side> sides;
    const int right = around.right() + 1 + kGap, left = around.left() - kGap - w;
    const int below = around.bottom() + 1 + kGap, above = around.top() - kGap - h;
    sides.push_back({right, sx1, sy0, sy1, {right, clampY(around.top())}});
    sides.push_back({sx0, left, sy0, sy1, {left, clampY(around.top())}});
    sides.push_back({sx0, sx1, below, sy1, {clampX(around.left()), below}});
    sides.push_back({sx0, sx1, sy0, above, {clampX(around.left()), above}});
    return sides;
}

bool Clear(const QRect &r, const std::vector<QRect> &others) {
    return std::none_of(others.begin(), others.end(), [&](const QRect &o) { return o.intersects(r); });
}

// The place on one side nearest its start where the window covers none of the others.
std::optional<QPoint> ClearPlace(const Side &side, const QSize &size, const std::vector<QRect> &others) {
    std::optional<QPoint> best;
    int bestDistance = 0;
    const auto tryAt = [&](int x, int y) {
        const int d = std::abs(x - side.start.x()) + std::abs(y - side.start.y());
        if ((!best || d < bestDistance) && Clear(QRect(QPoint(x, y), size), others)) {
            best = QPoint(x, y);
            bestDistance = d;
        }
    };
    // The start first, then a grid over the side and the side's far edges.
    tryAt(side.start.x(), side.start.y());
    for (int x = side.xmin;; x = std::min(x + kStep, side.xmax)) {
        for (int y = side.ymin;; y = std::min(y + kStep, side.ymax)) {
            tryAt(x, y);
            if (y == side.ymax)
                break;
        }
        if (x == side.xmax)
            break;
    }
    return best;
}

// The side's start, moved on by the cascade step past windows that start there already.
QPoint Cascade(const Side &side, const std::vector<QRect> &others) {
    QPoint p = side.start;
    for (size_t n = 0; n < others.size(); ++n) {
        const bool taken = std::any_of(others.begin(), others.end(), [&](const QRect &o) {
            return std::abs(o.left() - p.x()) < kStep && std::abs(o.top() - p.y()) < kStep;
        });
        if (!taken)
            break;
        const QPoint next(std::min(p.x() + kStep, side.xmax), std::min(p.y() + kStep, side.ymax));
        if (next == p)
            break;
        p = next;
    }
    return p;
}

std::optional<QPoint> Around(const QRect &around, const QSize &size, const QRect &screen,
                             const std::vector<QRect> &others) {
    const std::vector<Side> sides = SidesOf(around, size, screen);
    for (const Side &side : sides)
        if (side.Fits())
            if (const std::optional<QPoint> p = ClearPlace(side, size, others))
                return p;
    for (const Side &side : sides)
        if (side.Fits())
            return Cascade(side, others);
    return std::nullopt;
}

} // namespace

QRect ScreenOf(const QRect &frame, const QList<QRect> &screens) {
    if (screens.isEmpty())
        return {};
    QRect best = screens.first();
    qint64 bestArea = -1;
    for (const QRect &s : screens)
        if (const qint64 a = Area(s.intersected(frame)); a > bestArea) {
            best = s;
            bestArea = a;
        }
    if (bestArea > 0)
        return best;
    for (const QRect &s : screens)
        if (Distance(s, frame) < Distance(best, frame))
            best = s;
    return best;
}

QRect FitOnScreen(const QRect &frame, const QList<QRect> &screens) {
    const QRect s = ScreenOf(frame, screens);
    if (s.isEmpty())
        return frame;
    QRect r = frame;
    const int x =
        r.width() <= s.width() ? std::clamp(r.left(), s.left(), s.right() + 1 - r.width()) : s.left();
    const int y =
        r.height() <= s.height() ? std::clamp(r.top(), s.top(), s.bottom() + 1 - r.height()) : s.top();
    r.moveTo(x, y);
    return r;
}

QPoint PlaceBeside(const QSize &size, const QRect &main, const QRect &keepClear, const QList<QRect> &screens,
                   const std::vector<QRect> &others) {
    const QRect screen = ScreenOf(main, screens);
    if (screen.isEmpty())
        return {main.right() + 1 + kGap, main.top()};
    // Beside the main window; else on it, beside the part that must stay in view.
    if (const std::optional<QPoint> p = Around(main, size, screen, others))
        return *p;
    const QRect clear = keepClear.isEmpty() ? main : keepClear;
    if (const std::optional<QPoint> p = Around(clear, size, screen, others))
        return *p;
    // Too large for any side: below that part with its title bar on screen, or at the screen's
    // corner when that part reaches the screen's bottom.
    const int x =
        std::clamp(clear.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    const int below = clear.bottom() + 1 + kGap;
    return below < screen.bottom() - kStep ? QPoint(x, below) : screen.topLeft();
}

std::optional<double> ScaleToFit(const QSize &size, const QRect &screen) {
    if (screen.isEmpty() || size.isEmpty() ||
        (size.width() <= screen.width() && size.height() <= screen.height()))
        return std::nullopt;
    const double room =
        std::min(double(screen.width()) / size.width(), double(screen.height()) / size.height());
    return std::max(0.05, std::floor(room * 20) / 20);
}

} // namespace fw::placement
