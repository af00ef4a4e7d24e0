/*
 * Builds and paints a small modal box of fixed size. The constructor places labels and lays a
 * clickable canvas over each of the two link texts; the canvases pass clicks to handlers that open
 * the web or mail address. Painting draws a cached backdrop and then a frame, both in coordinates
 * made for 394 by 254 pixels. The button and the key handler both end in Close.
 */
#include "zonelist/WinAbout.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Events.h"

#include <cmath>

namespace zonelist {

// Serves as label text and as link target, so the address shown is the one opened.
const char *const WinAbout::kWebAddress = "https://tarvik.example.org/";
const char *const WinAbout::kMailAddress = "qq0xyz@example.org";

namespace {
const char *const kMaker = "The Tarvik authors";

fw::Label *MakeLabel(QWidget *parent, int l, int t, int w, int h, const QString &text, double size,
                     bool bold) {
    auto *label = new fw::Label(parent, l, t, w, h, text);
    label->SetTextSize(size);
    label->SetBold(bold);
    return label;
}
} // namespace

// The lambda runs once, on the first call; later calls return the same picture.
const fw::Picture &WinAbout::QSL2() {
    static fw::Picture picture = [] {
        fw::Picture p(394, 254);
        fw::Graphics &g = p.Graphics();
        // Paints bands two pixels high that darken downwards: shade falls from 255 at the top to
        // 213 at y = 252, while blue stays at 255.
        for (int y = 0; y < 254; y += 2) {
            const int shade = 255 - y / 6;
            g.SetForeColor(fw::RGB(shade - 10, shade - 4, 255));
            g.FillRect(0, y, 394, 2);
        }
        g.SetForeColor(fw::RGB(205, 212, 240));
        // Five circles around (300, 200) with radii 30 to 134; the larger ones run over the edge.
        for (int r = 30; r < 160; r += 26)
            g.DrawOval(300 - r, 200 - r, 2 * r, 2 * r);
        return p;
    }();
    return picture;
}

WinAbout::WinAbout() : fw::Window(fw::Window::Frame::Modal) {
    SetTitle("About");
    // Must match the backdrop's size, like the minimum and maximum below.
    resize(394, 254);
    SetMinSize(394, 254);
    setMaximumSize(394, 254);
    SetResizable(false);

    StaticText1 = MakeLabel(this, 15, 13, 365, 51, " Zonelist ver. 3.0.1", 28, true);
    StaticText1->SetAlignment(fw::AlignCenter);
    StaticText4 = MakeLabel(this, 281, 63, 110, 20, "10-July-2007", 12, false);
    StaticText3 = MakeLabel(this, 20, 82, 269, 26, QString("Author: ") + kMaker + ", QQ0XYZ", 14, true);
    StaticText5 = MakeLabel(this, 210, 112, 160, 20, QString("e-mail: ") + kMailAddress, 12, false);
    StaticText5->SetTextColor(fw::RGB(12, 31, 185));
    // Created after its label and therefore stacked above it, so it receives the clicks.
    Canvas2 = new fw::Canvas(this, 206, 113, 160, 20);
    StaticText2 = MakeLabel(this, 20, 150, 239, 27, "For further information  see:", 14, true);
    StaticLink = MakeLabel(this, 176, 179, 190, 20, kWebAddress, 12, false);
    StaticLink->SetUnderline(true);
    StaticLink->SetAlignment(fw::AlignRight);
    StaticLink->SetTextColor(fw::RGB(12, 31, 185));
    Canvas1 = new fw::Canvas(this, 175, 179, 190, 20);
    PushOkay = new fw::PushButton(this, 39, 212, 69, 20, "Okay");
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);

    for (fw::Canvas *c : {Canvas1, Canvas2})
        c->setCursor(Qt::PointingHandCursor);
    Canvas1->MouseDown = [this](int x, int y) { return Canvas1_MouseDown(x, y); };
    Canvas2->MouseDown = [this](int x, int y) { return Canvas2_MouseDown(x, y); };
    PushOkay->Action = [this] { PushOkay_Action(); };
}

bool WinAbout::Canvas1_MouseDown(int, int) {
    fw::ShowURL(kWebAddress);
    return true;
}

bool WinAbout::Canvas2_MouseDown(int, int) {
    fw::ShowURL(QString("mailto:") + kMailAddress);
    return true;
}

void WinAbout::PushOkay_Action() {
    Close();
}

bool WinAbout::Event_KeyDown(const fw::Key &) {
    Close();
    return false;
}

// Backdrop, then the frame of four thick lines around the box.
void WinAbout::Event_Paint(fw::Graphics &g) {
    g.DrawPicture(QSL2(), 0, 0);
    g.SetForeColor(fw::RGB(190, 200, 231));
    g.SetPenWidth(10);
    g.DrawLine(0, 5, 391, 5);
    g.DrawLine(0, 249, 390, 249);
    g.DrawLine(5, 0, 5, 241);
    g.DrawLine(389, 1, 389, 251);
}

} // namespace zonelist
