// Build-time tool: makes the world map pictures Weltkarte_Mit.jpg and Weltkarte_Ohne.jpg from
// an equirectangular earth picture (xplanet's earth.jpg, public domain NASA imagery),
// reprojected to the map's Mercator geometry: 3272 x 2142 pixels, longitude 0 in column 1541,
// the equator in row 1244, 9.089855072463768 columns per degree of longitude (column 0 at
// 169.53 W). Weltkarte_Mit carries a graticule every 30 degrees; Weltkarte_Ohne is the plain
// picture.
//
//   make_world_maps <earth.jpg> <output folder>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 3272;
constexpr int kHeight = 2142;
constexpr int kCenterLeft = 1541;
constexpr int kCenterTop = 1244;
constexpr double kPixelProGrad = 9.089855072463768;
constexpr double kPi = 3.141592653589793;

// Bilinear sampling: blends the four source pixels around the point, each channel by itself. Pixel
// centres lie at half coordinates, hence the 0.5. Longitude -180 gives fx = -0.5, an even mix of
// the last and the first column.
QRgb Sample(const QImage &src, double lon, double lat) {
    const double fx = (lon + 180.0) / 360.0 * src.width() - 0.5;
    const double fy = (90.0 - lat) / 180.0 * src.height() - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double ax = fx - x0, ay = fy - y0;
    auto px = [&](int x, int y) {
        // The picture wraps around in longitude. The second addition is needed because % keeps the
        // sign in C++: -1 becomes width - 1. Rows do not wrap but stop at the poles.
        x = ((x % src.width()) + src.width()) % src.width();
        y = std::clamp(y, 0, src.height() - 1);
        return src.pixel(x, y);
    };
    const QRgb p00 = px(x0, y0), p10 = px(x0 + 1, y0), p01 = px(x0, y0 + 1), p11 = px(x0 + 1, y0 + 1);
    auto mix = [&](int (*ch)(QRgb)) {
        const double top = ch(p00) * (1 - ax) + ch(p10) * ax;
        const double bottom = ch(p01) * (1 - ax) + ch(p11) * ax;
        return static_cast<int>(std::lround(top * (1 - ay) + bottom * ay));
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

// The map runs past the date line on the right: column 3271 is 190.3 degrees, which becomes
// -169.7.
double LonOf(int x) {
    double lon = (x - kCenterLeft) / kPixelProGrad;
    return lon > 180 ? lon - 360 : lon;
}

// Inverse Mercator, the counterpart of RowOf; r is the number of pixels per radian, about 520.8.
double LatOf(double y) {
    const double r = kPixelProGrad * 180 / kPi;
    return (2 * std::atan(std::exp((kCenterTop - y) / r)) - kPi / 2) * 180 / kPi;
}

// Latitude 60 lands in row 558. The poles have no finite row, so callers must stay clear of 90
// degrees.
double RowOf(double lat) {
    const double r = kPixelProGrad * 180 / kPi;
    return kCenterTop - r * std::log(std::tan(kPi / 4 + lat * kPi / 360));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_world_maps <earth.jpg> <output folder>\n");
        return 2;
    }
    QImage src(QString::fromLocal8Bit(argv[1]));
    if (src.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    src = src.convertToFormat(QImage::Format_RGB32);
    QImage plain(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        const double lat = LatOf(y + 0.5);
        QRgb *line = reinterpret_cast<QRgb *>(plain.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            line[x] = Sample(src, LonOf(x), lat);
    }
    // The pixels are shared until the painter first draws; then grid gets its own copy and plain
    // stays without lines.
    QImage grid = plain;
    {
        QPainter p(&grid);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        // Starts at -150 because -180 would fall 95 columns left of the picture, while 180 is
        // still inside at column 3177.
        for (int lon = -150; lon <= 180; lon += 30) {
            const double x = kCenterLeft + lon * kPixelProGrad;
            p.drawLine(QPointF(x, 0), QPointF(x, kHeight));
        }
        for (int lat = -60; lat <= 60; lat += 30)
            p.drawLine(QPointF(0, RowOf(lat)), QPointF(kWidth, RowOf(lat)));
        // The equator is drawn a second time, tinted, over the white line from the loop.
        p.setPen(QPen(QColor(255, 230, 120, 120), 2));
        p.drawLine(QPointF(0, RowOf(0)), QPointF(kWidth, RowOf(0)));
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!grid.save(out.filePath("Weltkarte_Mit.jpg"), "JPG", 88) ||
        !plain.save(out.filePath("Weltkarte_Ohne.jpg"), "JPG", 88)) {
        std::fprintf(stderr, "cannot write the map pictures to %s\n", argv[2]);
        return 1;
    }
    return 0;
}
