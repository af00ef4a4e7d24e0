#include "tests/common/FrameColour.h"

#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace testsupport {

QColor FrameColour(const QFrame &frame) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(frame.palette().color(QPalette::Window));
    QPainter p(&image);
    QStyleOptionFrame o;
    o.initFrom(&frame);
    o.rect = image.rect();
    o.frameShape = frame.frameShape();
    o.lineWidth = frame.lineWidth();
    o.midLineWidth = frame.midLineWidth();
    o.state |= frame.frameShadow() == QFrame::Sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    frame.style()->drawPrimitive(QStyle::PE_Frame, &o, &p, &frame);
    p.end();
    return image.pixelColor(0, image.height() / 2);
}

} // namespace testsupport
