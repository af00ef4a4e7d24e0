/*
 * Projects positions onto the Mercator picture and back, and builds shading, sun symbols, paths
 * and label boxes on that. A geometry made for one scale is passed to each projecting function, so
 * pixels agree only while the same geometry is used throughout. Shading inverts the projection per
 * row and column, while the sun symbol uses it forwards. Paths are worked out purely in degrees
 * and have to be projected afterwards. The box and size functions are plain integer layout,
 * independent of the projection.
 */
#include "tarvik/geo/WorldMap.h"

#include "common/country/Calculations.h"

#include <cmath>

namespace tarvik::geo {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 180.0 / kPi;
constexpr double kPixelProGrad = 9.089855072463768;
// Pixels beyond this distance from the picture are not drawn (keeps integer casts safe).
constexpr double kFarOff = 1e6;

struct Vec {
    double x, y, z;
};
Vec ToVec(const Coordinates &c) {
    const double p = c.lat / kDeg, l = c.lon / kDeg;
    return {std::cos(p) * std::cos(l), std::cos(p) * std::sin(l), std::sin(p)};
}
// Takes a vector of any length but zero, since both angles come from ratios of its components.
Coordinates ToCoord(Vec v) {
    Coordinates c;
    c.lat = std::atan2(v.z, std::hypot(v.x, v.y)) * kDeg;
    c.lon = std::atan2(v.y, v.x) * kDeg;
    return c;
}

// The middle of the arc from a to b; for antipodes the middle of the path over the north pole
// (over the south pole when a lies at a pole).
Coordinates MidPoint(const Coordinates &a, const Coordinates &b) {
    const Vec va = ToVec(a), vb = ToVec(b);
    Vec m{va.x + vb.x, va.y + vb.y, va.z + vb.z};
    // The sum of two unit vectors points at the middle of their arc, but shrinks to zero for
    // antipodes, where no single middle exists. From 0 N 0 E to 0 N 180 E the fallback gives the
    // north pole.
    const double n = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    if (n > 1e-9)
        return Calculations::CalcMidPoint(b, a);
    // The point 90 degrees from a towards north (away from a's pole at a pole).
    Vec north{-std::sin(a.lat / kDeg) * std::cos(a.lon / kDeg),
              -std::sin(a.lat / kDeg) * std::sin(a.lon / kDeg), std::cos(a.lat / kDeg)};
    if (std::fabs(north.x) + std::fabs(north.y) + std::fabs(north.z) < 1e-9)
        north = {1, 0, 0};
    return ToCoord(north);
}

// Halves the segments of p until the first is shorter than 11 km; p ends in path order.
void Subdivide(std::vector<Coordinates> &p) {
    // Each pass turns n points into 2n - 1, so two ends become 3, 5, 9 and so on. Half the globe,
    // about 20,000 km, needs 11 halvings to reach 9.8 km; the limit of 16 bounds the growth if the
    // distance does not shrink.
    for (int pass = 0; pass < 16; ++pass) {
        // Testing the first segment is enough because callers pass segments of equal length, and
        // halving keeps them equal.
        if (p.size() < 2 || Calculations::CalcDistTwo(p[0], p[1]) < 11)
            return;
        std::vector<Coordinates> next;
        next.reserve(p.size() * 2);
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            next.push_back(p[i]);
            next.push_back(MidPoint(p[i], p[i + 1]));
        }
        next.push_back(p.back());
        p.swap(next);
    }
}

} // namespace

MapGeometry MapGeometry::AtScale(double s) {
    MapGeometry g;
    // Written as a negation so that NaN is caught along with zero and negative scales.
    if (!(s > 0))
        s = 1;
    g.centerFromLeft = static_cast<int>(1541 / s);
    g.centerFromTop = static_cast<int>(1244 / s);
    g.pixelProGrad = kPixelProGrad / s;
    // 360 degrees of longitude span the circumference 2 * pi * radius, which makes the radius
    // about 520.8 pixels at scale 1.
    g.radiusInPx = g.pixelProGrad * 180 / kPi;
    return g;
}

// These globals are shared by the whole process, so the geometry published last is the one in
// force.
void MapGeometry::Publish() const {
    Calculations::MapCenterFromLeft = centerFromLeft;
    Calculations::MapCenterFromTop = centerFromTop;
    Calculations::PixelProGrad = pixelProGrad;
    Calculations::RadiusInPx = radiusInPx;
}

std::optional<QPoint> ToPixel(const MapGeometry &g, double latitude, double longitude) {
    // At a pole the projection's logarithm runs to infinity, so poles are refused before it is
    // taken.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) >= 90)
        return std::nullopt;
    longitude = std::remainder(longitude, 360.0); // -180..180
    // The picture's left edge lies near 169.5 W, so longitude -175 is drawn as 185, in column 3223
    // at full scale.
    if (longitude < -169)
        longitude += 360;
    // Rows grow downwards, hence the subtraction: latitude 45 lands in row 785 at full scale.
    const double y = g.centerFromTop - g.radiusInPx * std::log(std::tan(kPi / 4 + latitude / kDeg / 2));
    const double x = longitude * g.pixelProGrad + g.centerFromLeft;
    if (!std::isfinite(y) || std::fabs(y) > kFarOff || std::fabs(x) > kFarOff)
        return std::nullopt;
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

Coordinates ToCoordinates(const MapGeometry &g, int x, int y) {
    Coordinates c;
    // The zero tests here and below let a default-constructed geometry yield 0, 0 instead of a
    // division by zero.
    double lon = g.pixelProGrad != 0 ? (x - g.centerFromLeft) / g.pixelProGrad : 0;
    if (lon < -180)
        lon += 360;
    // Undoes the shift made in ToPixel: column 3223 at full scale reads as 185.04 and becomes
    // -174.96.
    if (lon > 180)
        lon -= 360;
    c.lon = lon;
    c.lat = g.radiusInPx != 0
                ? (2 * std::atan(std::exp((g.centerFromTop - y) / g.radiusInPx)) - kPi / 2) * kDeg
                : 0;
    return c;
}

// A limit belongs to the darker band, so exactly -6 gives 0.7. ShadeMap repeats these limits and
// factors, and the two have to be changed together.
double ShadeFactor(double h) {
    if (h >= 0)
        return 1;
    if (h > -6)
        return 0.8;
    if (h > -12)
        return 0.7;
    if (h > -18)
        return 0.6;
    return 0.4;
}

std::optional<QImage> ShadeMap(const QImage &base, const MapGeometry &g, int day, int hour, int minute,
                               const std::atomic<bool> *cancel) {
    // RGB32 guarantees four bytes a pixel, which the QRgb cast below relies on. The image may
    // still share its data with base; the first scanLine call detaches it, so base stays
    // unchanged.
    QImage r = base.convertToFormat(QImage::Format_RGB32);
    const int w = r.width(), h = r.height();
    // The elevation of Calculations::CalcHoehe, factored into a row part (latitude) and a
    // column part (hour angle); the bands are compared as sines of their altitudes.
    const Coordinates zenith = Calculations::CalcSunZenit(day, hour, minute);
    const double decl = zenith.lat / kDeg;
    const double sd = std::sin(decl), cd = std::cos(decl);
    std::vector<double> rowSin(static_cast<size_t>(h)), rowCos(static_cast<size_t>(h));
    for (int j = 0; j < h; ++j) {
        // Latitude depends on the row alone, so its sines and cosines are computed once per row
        // instead of once per pixel.
        const double phi = ToCoordinates(g, 0, j).lat / kDeg;
        rowSin[size_t(j)] = sd * std::sin(phi);
        rowCos[size_t(j)] = cd * std::cos(phi);
    }
    // Sine rises steadily from -90 to 90 degrees, so comparing sines orders the altitudes
    // correctly and spares an arcsine per pixel.
    const double s6 = std::sin(-6 / kDeg), s12 = std::sin(-12 / kDeg), s18 = std::sin(-18 / kDeg);
    for (int i = 0; i < w; ++i) {
        // Checked once per column, so a cancelled run ends within one column's work.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const double lon = ToCoordinates(g, i, 0).lon;
        const double c = std::cos((lon - zenith.lon) / kDeg);
        for (int j = 0; j < h; ++j) {
            // Sine of the elevation: sin(decl) * sin(lat) + cos(decl) * cos(lat) * cos(hour
            // angle).
            const double s = rowSin[size_t(j)] + c * rowCos[size_t(j)];
            if (s >= 0)
                continue;
            const double f = s > s6 ? 0.8 : s > s12 ? 0.7 : s > s18 ? 0.6 : 0.4;
            QRgb *line = reinterpret_cast<QRgb *>(r.scanLine(j));
            const QRgb p = line[i];
            // Channels are cut, not rounded: 101 at 0.8 gives 80.
            line[i] = qRgb(int(qRed(p) * f), int(qGreen(p) * f), int(qBlue(p) * f));
        }
    }
    return r;
}

std::vector<QPoint> SunSpots(const MapGeometry &g, int width, int day, int hour, int minute) {
    std::vector<QPoint> out;
    const Coordinates z = Calculations::CalcSunZenit(day, hour, minute);
    const std::optional<QPoint> p = ToPixel(g, z.lat, z.lon);
    if (!p)
        return out;
    out.push_back(*p);
    // One full turn is 3272 columns at full scale, so a sun at column 5 gets a twin at 3277 whose
    // left part shows at the right edge.
    const int wrap = static_cast<int>(360 * g.pixelProGrad);
    if (p->x() - 8 < 0)
        out.emplace_back(p->x() + wrap, p->y());
    if (width < p->x() + 8)
        out.emplace_back(p->x() - wrap, p->y());
    return out;
}

PathDots GreatCirclePath(const Coordinates &from, const Coordinates &to) {
    PathDots out;
    std::vector<Coordinates> p{from, to};
    Subdivide(p);
    if (p.size() > 2)
        out.shortPath.assign(p.begin() + 1, p.end() - 1);
    if (Calculations::CalcDistTwo(from, to) > 8000) {
        // Subdivide leaves an odd number of points, so the element at size / 2 is the exact
        // middle.
        const Coordinates middle = p.size() > 2 ? p[p.size() / 2] : MidPoint(from, to);
        Coordinates opposite;
        // Keeps the longitude within 180: a middle at 48 N 10 E gives 48 S 170 W.
        opposite.lon = middle.lon + 180 > 180 ? middle.lon + 180 - 360 : middle.lon + 180;
        opposite.lat = -middle.lat;
        // Passing through the antipode of the short path's middle forces the long way round and
        // splits it into two equal legs, as Subdivide requires. That point stays at index size / 2
        // after every halving.
        std::vector<Coordinates> q{from, opposite, to};
        Subdivide(q);
        // Every point but the ends and the opposite point itself.
        for (size_t i = 1; i + 1 < q.size(); ++i)
            if (i != q.size() / 2)
                out.longPath.push_back(q[i]);
    }
    return out;
}

Coordinates PinPosition(const QString &locator) {
    Coordinates c;
    // The library's radians become degrees before the cut, so -3.7 goes to -3.
    c.lat = std::trunc(Calculations::GetLat(locator) * kDeg);
    c.lon = std::trunc(Calculations::GetLong(locator) * kDeg);
    return c;
}

bool PinMirrored(int x, int h, int windowWidth) {
    if (x < 18)
        return true;
    const bool quadrant = (h >= 91 && h <= 179) || (h >= 271 && h <= 359);
    // Mirroring for these headings needs 18 free columns on the right; the left-edge rule above
    // applies regardless of heading.
    return quadrant && x + 18 < windowWidth;
}

QRect ClickLabelBox(int x, int y, int textWidth, int windowWidth, int windowHeight) {
    int left = std::max(x - 26, 2);
    // The right-hand limit is applied last and wins, so a label wider than the window starts left
    // of column 0.
    left = std::min(left, windowWidth - 4 - textWidth);
    // Flips above the click near the bottom: in a window 600 high, y = 580 gives top 546 instead
    // of 586.
    const int top = windowHeight < y + 22 ? y - 34 : y + 6;
    return QRect(left, top, textWidth + 4, 16);
}

QRect PinLabelBox(int e, int y, int textWidth, int windowWidth, int windowHeight) {
    int left = std::max(e, 2);
    left = std::min(left, windowWidth - 4 - textWidth);
    int top = y + 5;
    // Tests the box's own bottom edge: y = 590 in a height of 600 would end at 611, so the top
    // moves to 555.
    if (windowHeight < top + 16)
        top = y - 35;
    return QRect(left, top, textWidth + 4, 16);
}

QSize MaximumMapSize(QSize picture, QSize freeArea) {
    const double pw = picture.width(), ph = picture.height();
    if (pw <= 0 || ph <= 0)
        return freeArea;
    // A picture flatter than the area is limited by width: 3272 x 2142 in 1600 x 1200 gives 1600 x
    // 1047.
    if (ph / pw < double(freeArea.height()) / freeArea.width())
        return QSize(freeArea.width(), static_cast<int>(ph / pw * freeArea.width()));
    return QSize(static_cast<int>(pw / ph * freeArea.height()), freeArea.height());
}

QSize ProportionalSize(QSize picture, QSize window, QSize freeArea) {
    const double pw = picture.width(), ph = picture.height();
    if (pw <= 0 || ph <= 0)
        return window;
    // The shape is compared with the free area, not the window, so the side that leads does not
    // switch while the window is resized.
    if (ph / pw < double(freeArea.height()) / freeArea.width())
        return QSize(window.width(), static_cast<int>(ph / pw * window.width()) + 25);
    // The strip is taken off before scaling, since it is no part of the picture's height.
    return QSize(static_cast<int>(pw / ph * (window.height() - 25)), window.height());
}

} // namespace tarvik::geo
