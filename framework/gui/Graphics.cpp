#include "framework/gui/Graphics.h"

#include <QApplication>
#include <QFontMetrics>

namespace fw {

Graphics::Graphics(QPainter &painter, int width, int height)
    : painter_(painter), width_(width), height_(height), font_(painter.font()) {
    Apply();
}

void Graphics::Apply() {
    painter_.setFont(font_);
    QPen pen(fore_);
    pen.setWidth(penWidth_);
    painter_.setPen(pen);
}

void Graphics::SetForeColor(const QColor &c) {
    fore_ = c;
    Apply();
}
void Graphics::SetTextFont(const QString &family) {
    if (!family.isEmpty() && family != "System" && family != "SmallSystem")
        font_.setFamily(family);
    Apply();
}
void Graphics::SetTextSize(double px) {
    if (px > 0)
        font_.setPixelSize(int(px + 0.5));
    else
        font_ = QFont(QApplication::font()).resolve(font_);
    Apply();
}
void Graphics::SetBold(bool on) {
    font_.setBold(on);
    Apply();
}
void Graphics::SetItalic(bool on) {
    font_.setItalic(on);
    Apply();
}
void Graphics::SetUnderline(bool on) {
    font_.setUnderline(on);
    Apply();
}

int Graphics::StringWidth(const QString &s) const {
    return QFontMetrics(font_).horizontalAdvance(s);
}
int Graphics::TextHeight() const {
    return QFontMetrics(font_).height();
}
int Graphics::TextAscent() const {
    return QFontMetrics(font_).ascent();
}

void Graphics::DrawString(const QString &s, int x, int y, int wrapWidth) {
    Apply();
    if (wrapWidth > 0) {
        QFontMetrics fm(font_);
        QRect r(x, y - fm.ascent(), wrapWidth, height_ * 4);
        painter_.drawText(r, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
    } else {
        painter_.drawText(x, y, s);
    }
}
void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    Apply();
    painter_.drawLine(x1, y1, x2, y2);
}
void Graphics::DrawRect(int x, int y, int w, int h) {
    Apply();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(x, y, w - 1, h - 1);
}
void Graphics::FillRect(int x, int y, int w, int h) {
    painter_.fillRect(x, y, w, h, fore_);
}
void Graphics::ClearRect(int x, int y, int w, int h) {
    painter_.fillRect(x, y, w, h, Qt::white);
}
void Graphics::DrawOval(int x, int y, int w, int h) {
    Apply();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(x, y, w - 1, h - 1);
}
void Graphics::FillOval(int x, int y, int w, int h) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(fore_);
    painter_.drawEllipse(x, y, w, h);
    painter_.setBrush(Qt::NoBrush);
    Apply();
}
void Graphics::DrawRoundRect(int x, int y, int w, int h, int arcW, int arcH) {
    Apply();
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRoundedRect(x, y, w - 1, h - 1, arcW / 2.0, arcH / 2.0);
}
void Graphics::FillRoundRect(int x, int y, int w, int h, int arcW, int arcH) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(fore_);
    painter_.drawRoundedRect(x, y, w, h, arcW / 2.0, arcH / 2.0);
    painter_.setBrush(Qt::NoBrush);
    Apply();
}
void Graphics::DrawPicture(const Picture &p, int x, int y) {
    if (!p.IsNull())
        painter_.drawImage(x, y, p.Image());
}
void Graphics::DrawPicture(const Picture &p, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    if (!p.IsNull())
        painter_.drawImage(QRect(x, y, w, h), p.Image(), QRect(sx, sy, sw, sh));
}

Picture::Picture(int width, int height) : image_(width, height, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(Qt::white);
}
Picture::Picture(const QImage &img) : image_(img) {}
Picture::Picture(const Picture &other) : image_(other.Image()) {}
Picture &Picture::operator=(const Picture &other) {
    if (this != &other) {
        EndPainting();
        image_ = other.Image();
    }
    return *this;
}
Picture::~Picture() {
    EndPainting();
}

Picture Picture::Load(const QString &path) {
    QImage img(path);
    return Picture(img);
}

void Picture::EndPainting() const {
    graphics_.reset();
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

fw::Graphics &Picture::Graphics() {
    if (!graphics_) {
        if (image_.isNull())
            image_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setFont(QApplication::font());
        graphics_ = std::make_unique<fw::Graphics>(*painter_, image_.width(), image_.height());
    }
    return *graphics_;
}

const QImage &Picture::Image() const {
    EndPainting();
    return image_;
}

bool Picture::Save(const QString &path) const {
    return Image().save(path);
}

} // namespace fw
