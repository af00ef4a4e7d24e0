// The world map's pictures: the map at the shown size, the shading pass on a worker thread,
// the sun symbol, the pins and the great-circle paths.
#include "tarvik/windows/WinMap.h"

#include "framework/core/Clock.h"
#include "tarvik/geo/StationView.h"

#include "common/country/Calculations.h"
#include "framework/core/Paths.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tarvik {

namespace {

// Degrees per radian: multiplying by it turns radians into degrees, as in DrawPath, and dividing
// does the reverse, as for the sun's rays.
constexpr double kDeg = 180.0 / 3.141592653589793;

// The sun symbol: a yellow disc with rays, 16 x 16, its centre at (8, 8).
const QImage &SunPicture() {
    static const QImage sun = [] {
        QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 200, 0), 1.5));
        // Eight rays, 45 degrees apart, run from radius 5 to 7.5, outside the disc of 4.2 and
        // inside the half width of 8. For i = 2 the ray goes from (8, 13) to (8, 15.5).
        for (int i = 0; i < 8; ++i) {
            const double a = i * 45 / kDeg;
            p.drawLine(QPointF(8 + 5 * std::cos(a), 8 + 5 * std::sin(a)),
                       QPointF(8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a)));
        }
        p.setPen(QPen(QColor(200, 120, 0), 1));
        p.setBrush(QColor(255, 230, 40));
        p.drawEllipse(QPointF(8, 8), 4.2, 4.2);
        return img;
    }();
    return sun;
}

// A pin with its head up and to the left and its tip at the bottom-right corner of the
// picture (blue 17 x 16, tip (16, 15); red 15 x 18, tip (14, 17)); the mirrored one has its
// tip at the bottom-left corner.
const QImage &PinPicture(bool own, bool mirrored) {
    auto make = [](bool red, bool mirror) {
        const QSize size = red ? QSize(15, 18) : QSize(17, 16);
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The added half aims at the middle of the last pixel: for the red pin, 15 x 18, that is
        // (14.5, 17.5) in pixel (14, 17). PlacePin's offsets depend on this tip.
        const QPointF tip(size.width() - 1 + 0.5, size.height() - 1 + 0.5);
        const QPointF head(5, 5);
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.drawLine(head, tip);
        const QColor fill = red ? QColor(220, 30, 30) : QColor(30, 80, 230);
        p.setPen(QPen(fill.darker(160), 1));
        p.setBrush(fill);
        p.drawEllipse(head, 4.3, 4.3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(3.8, 3.8), 1.4, 1.4);
        p.end();
        return mirror ? img.mirrored(true, false) : img;
    };
    // The four pictures are made once, at the first call. The first index is 1 for the own
    // station's red pin, the second is 1 for the mirrored form.
    static const QImage pins[2][2] = {{make(false, false), make(false, true)},
                                      {make(true, false), make(true, true)}};
    return pins[own ? 1 : 0][mirrored ? 1 : 0];
}

} // namespace

const QImage &WinMap::WorldPicture(bool detailed) {
    static QImage with, without;
    QImage &pic = detailed ? with : without;
    // A picture is loaded at its first use and then kept. After a failed load it stays null, so
    // the next call tries again, and callers have to test for null.
    if (pic.isNull())
        pic = QImage(fw::Paths::ResourceFile(detailed ? QStringLiteral("Weltkarte_Mit.jpg")
                                                      : QStringLiteral("Weltkarte_Ohne.jpg")));
    return pic;
}

// ---- the map at the shown size

void WinMap::MapInit() {
    // Needs a current scale, so the callers set it just before. Everything that turns pixels into
    // coordinates or back uses the geometry made here.
    geometry = geo::MapGeometry::AtScale(scale);
    geometry.Publish();
    // The detailed picture is used only above 800 pixels of width; either one is scaled to the
    // same size, so the geometry holds for both.
    const QImage &world = WorldPicture(Width() > 800);
    const QSize size(static_cast<int>(geo::kMapWidth / scale), static_cast<int>(geo::kMapHeight / scale));
    if (world.isNull()) {
        base_ = QImage(size, QImage::Format_RGB32);
        base_.fill(QColor(70, 110, 160));
        QPainter painter(&base_);
        painter.setPen(Qt::white);
        painter.drawText(base_.rect(), Qt::AlignCenter, QStringLiteral("No map picture (Weltkarte_Mit.jpg)"));
    } else {
        base_ = world.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    }
    // The plain map is shown at once, while base_ stays unshaded: each pass starts from it, so
    // shadows of an earlier moment do not add up.
    p = base_;
    CanMap->Refresh();
    // Comes after p is set, since the overlay takes its size from p.
    DrawStation(QString());
    // Each call begins the second again, so a window being dragged to a new size is shaded only
    // when it comes to rest.
    TimerMap->SetPeriod(1000);
    TimerMap->Reset();
}

// Only raises the flag and returns without waiting for the worker. Before the first pass there is
// no flag and nothing happens.
void WinMap::Cancel() {
    if (cancel_)
        cancel_->store(true);
}

// One shading pass on a worker: the moment is taken now (the chosen one, or the UTC clock),
// the shaded picture replaces the shown one when the pass completes. A pass overtaken by a
// close, a resize or another time choice is dropped.
void WinMap::Calculate() {
    Cancel();
    const bool chosen = BevelNow->Value();
    int day, hour, minute;
    if (chosen) {
        // Adding the day row to the first of the month always gives a valid date: February with
        // day row 30 becomes 3 March, or 2 March in a leap year.
        const QDate d = QDate(fw::Today().year(), PopMonth->ListIndex() + 1, 1).addDays(PopDay->ListIndex());
        day = d.dayOfYear();
        hour = PopHour->ListIndex();
        minute = PopMinute->ListIndex();
    } else {
        const QDateTime now = geo::UtcNow(geo::StationNow().utcOffset);
        day = now.date().dayOfYear();
        hour = now.time().hour();
        minute = now.time().minute();
    }
    SetTitle(QStringLiteral("Calculating..."));
    // Every pass gets a flag of its own. Clearing a shared one would bring an overtaken pass back
    // to life; the shared pointer keeps the old flag alive for the worker still reading it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    // The former worker has to end before its thread object is replaced below; Cancel has already
    // told it to stop.
    if (job_)
        job_->Wait();
    job_ = std::make_unique<fw::Thread>();
    // The worker gets copies of the map and geometry, so a MapInit on the main thread cannot
    // change them under it.
    const QImage base = base_;
    const geo::MapGeometry g = geometry;
    QPointer<WinMap> self(this);
    job_->Body = [self, cancel, base, g, day, hour, minute, chosen](fw::Thread &) {
        std::optional<QImage> shaded = geo::ShadeMap(base, g, day, hour, minute, cancel.get());
        if (!shaded || cancel->load())
            return;
        fw::Thread::PostToMain([self, cancel, img = std::move(*shaded), day, hour, minute, chosen] {
            // Tested again on the main thread, because a cancel or the window's end can fall
            // between posting and running. The QPointer turns null when the window is destroyed.
            if (self && !cancel->load())
                self->ShowShaded(img, day, hour, minute, chosen);
        });
    };
    job_->Run();
}

void WinMap::ShowShaded(const QImage &shaded, int day, int hour, int minute, bool chosen) {
    QImage r = shaded;
    {
        QPainter painter(&r);
        // Taking 8 off each coordinate puts the centre of the 16 x 16 symbol on the spot.
        for (const QPoint &spot : geo::SunSpots(geometry, Width(), day, hour, minute))
            painter.drawImage(spot.x() - 8, spot.y() - 8, SunPicture());
    }
    p = r;
    CanMap->Refresh();
    SetTitle(chosen ? QStringLiteral(" The World")
                    : QStringLiteral(" The World today at ") + QStringLiteral("%1%2z")
                                                                   .arg(hour, 2, 10, QLatin1Char('0'))
                                                                   .arg(minute, 2, 10, QLatin1Char('0')));
    HighSpeed = false;
    ++shadings;
}

// ---- pins, labels and paths

void WinMap::PlacePin(const QString &locator, int heading, bool own, int *leftOfPicture) {
    const Coordinates c = geo::PinPosition(locator);
    const std::optional<QPoint> at = geo::ToPixel(geometry, c.lat, c.lon);
    if (!at)
        return;
    // A negative heading for the own station forces the plain pin; any other negative heading
    // counts as 0.
    const bool mirrored =
        own && heading < 0 ? false : geo::PinMirrored(at->x(), std::max(heading, 0), Width());
    const QImage &pin = PinPicture(own, mirrored);
    // Moves the picture so that its tip meets the point. For an own pin at (100, 80), whose tip is
    // (14, 17), the corner is (86, 63); mirrored, the tip is in the left column and left stays
    // 100.
    const int left = mirrored ? at->x() : at->x() - (own ? 14 : 16);
    const int top = at->y() - (own ? 17 : 15);
    QPainter painter(&p2);
    painter.drawImage(left, top, pin);
    if (leftOfPicture)
        *leftOfPicture = mirrored ? at->x() - 8 : at->x() - 16;
}

// Starts the overlay afresh, unlike DrawPath and DrawTwoStations, which add to it. An empty
// locator leaves just the own pin.
void WinMap::DrawStation(const QString &locator) {
    p2 = QImage(p.size().isEmpty() ? QSize(1, 1) : p.size(), QImage::Format_ARGB32_Premultiplied);
    p2.fill(Qt::transparent);
    const QString own = geo::StationNow().MyLocator;
    if (!locator.isEmpty()) {
        PlacePin(locator, Calculations::CalcHeading(locator, own), false);
        // Drawn second, so the own pin lies on top where the two overlap.
        PlacePin(own, Calculations::CalcHeading(own, locator), true);
    } else {
        PlacePin(own, -1, true); // always the plain pin
    }
    CanMap->Refresh();
}

void WinMap::DrawDots(const std::vector<Coordinates> &dots, const QColor &color) {
    QPainter painter(&p2);
    for (const Coordinates &d : dots)
        if (const std::optional<QPoint> at = geo::ToPixel(geometry, d.lat, d.lon))
            painter.fillRect(at->x(), at->y(), 1, 1, color);
}

void WinMap::DrawPath(const QString &fromLocator, const QString &toLocator) {
    if (p2.isNull())
        return;
    Coordinates a, b;
    // GetLat and GetLong are scaled from radians to degrees here, so the limits of 90 and 180
    // below apply.
    a.lat = Calculations::GetLat(fromLocator) * kDeg;
    a.lon = Calculations::GetLong(fromLocator) * kDeg;
    b.lat = Calculations::GetLat(toLocator) * kDeg;
    b.lon = Calculations::GetLong(toLocator) * kDeg;
    if (std::fabs(a.lat) > 90 || std::fabs(b.lat) > 90 || std::fabs(a.lon) > 180 || std::fabs(b.lon) > 180)
        return; // no locator
    const geo::PathDots dots = geo::GreatCirclePath(a, b);
    DrawDots(dots.shortPath, QColor(255, 0, 0));
    DrawDots(dots.longPath, QColor(200, 0, 255));
    CanMap->Refresh();
}

void WinMap::DrawTwoStations(const QString &locatorA, const QString &locatorB) {
    if (p2.isNull())
        return;
    const int h = locatorB.isEmpty() ? 0 : Calculations::CalcHeading(locatorA, locatorB);
    // Stays 0 if PlacePin finds no pixel for the station, but then the label block below is
    // skipped as well.
    int e = 0;
    PlacePin(locatorA, h, false, &e);
    const Coordinates c = geo::PinPosition(locatorA);
    // Only the first station is labelled here; CanMap_Click writes the second one's locator
    // together with the distance. The painter lives in this block, so it is closed before PlacePin
    // opens its own for the second pin.
    if (const std::optional<QPoint> at = geo::ToPixel(geometry, c.lat, c.lon)) {
        QPainter painter(&p2);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        const QString text = locatorA.left(4);
        const QRect box =
            geo::PinLabelBox(e, at->y(), painter.fontMetrics().horizontalAdvance(text), Width(), Height());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(243, 255, 231));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(QColor(20, 20, 20));
        painter.drawText(box.left() + 2, box.top() + 13, text);
    }
    if (!locatorB.isEmpty())
        PlacePin(locatorB, Calculations::CalcHeading(locatorB, locatorA), false);
    CanMap->Refresh();
}

} // namespace tarvik
