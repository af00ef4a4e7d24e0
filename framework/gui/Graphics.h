// Drawing context for canvases, pictures and cell painting.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>

namespace fw {

class Picture;

// A drawing context over a QPainter. Coordinates are pixels from the top-left;
// DrawString's y is the text baseline.
class Graphics {
public:
    Graphics(QPainter &painter, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    QColor ForeColor() const { return fore_; }
    void SetForeColor(const QColor &c);
    QString TextFont() const { return font_.family(); }
    void SetTextFont(const QString &family);
    double TextSize() const { return font_.pointSizeF() > 0 ? font_.pointSizeF() : font_.pixelSize(); }
    void SetTextSize(double px); // pixel size; 0 keeps the application font size
    bool Bold() const { return font_.bold(); }
    void SetBold(bool on);
    bool Italic() const { return font_.italic(); }
    void SetItalic(bool on);
    bool Underline() const { return font_.underline(); }
    void SetUnderline(bool on);
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int w) { penWidth_ = w < 1 ? 1 : w; }
    int PenHeight() const { return penWidth_; }
    void SetPenHeight(int h) { SetPenWidth(h); }

    int StringWidth(const QString &s) const;
    int TextHeight() const;
    int TextAscent() const;

    void DrawString(const QString &s, int x, int y, int wrapWidth = 0);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h);
    void ClearRect(int x, int y, int w, int h); // to transparent/white
    void DrawOval(int x, int y, int w, int h);
    void FillOval(int x, int y, int w, int h);
    void DrawRoundRect(int x, int y, int w, int h, int arcW, int arcH);
    void FillRoundRect(int x, int y, int w, int h, int arcW, int arcH);
    void DrawPicture(const Picture &p, int x, int y);
    void DrawPicture(const Picture &p, int x, int y, int w, int h, int sx, int sy, int sw, int sh);

    QPainter &Painter() { return painter_; }
    QFont Font() const { return font_; }

private:
    void Apply();
    QPainter &painter_;
    int width_, height_;
    QColor fore_ = Qt::black;
    QFont font_;
    int penWidth_ = 1;
};

// An off-screen image with its own drawing context.
class Picture {
public:
    Picture() = default;
    Picture(int width, int height); // filled white
    explicit Picture(const QImage &img);
    Picture(const Picture &other);
    Picture &operator=(const Picture &other);
    ~Picture();

    static Picture Load(const QString &path); // null picture when unreadable
    bool IsNull() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // The drawing context; valid until the picture is copied, drawn or destroyed.
    fw::Graphics &Graphics();
    const QImage &Image() const;
    bool Save(const QString &path) const;

private:
    void EndPainting() const;
    mutable QImage image_;
    mutable std::unique_ptr<QPainter> painter_;
    mutable std::unique_ptr<fw::Graphics> graphics_;
};

} // namespace fw
