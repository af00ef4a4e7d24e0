/*
 * Builds a fixed-size modal window out of hand-placed labels, two of which work as links. The
 * constructor creates the controls and then attaches their handlers. Each link is a pair: a label
 * that shows an address and a canvas laid over it that takes the mouse press and hands the same
 * constant to fw::ShowURL. The Okay button and any key press both end in Close().
 */
#include "ruleforge/WinAbout.h"

namespace ruleforge {

const QString WinAbout::kWebAddress = QStringLiteral("https://ruleforge.example.org/");
const QString WinAbout::kMailAddress = QStringLiteral("qq0xyz@example.org");

namespace {
// The name is passed as Latin-1, so it must stay plain ASCII or Latin-1 text; the caption is a
// QString and has no such limit.
fw::Label *MakeLabel(QWidget *w, const char *name, int l, int t, int wd, int h, const QString &text,
                     double size) {
    auto *c = new fw::Label(w, l, t, wd, h, text);
    c->SetName(QString::fromLatin1(name));
    c->SetTextSize(size);
    return c;
}
} // namespace

WinAbout::WinAbout() : fw::Window(fw::Window::Frame::Modal) {
    SetTitle(QStringLiteral("About Ruleforge"));
    SetBackColor(QColor(0xF3, 0xFF, 0xE7));
    SetBounds(Left(), Top(), 394, 254);
    SetResizable(false);
    const QColor frame(0xBE, 0xC8, 0xE7);
    // The frame lines run 5 units inside the edges of the 394 by 254 window: 394 - 5 = 389 for the
    // right one, 254 - 5 = 249 for the bottom one. A new window size needs new coordinates here.
    struct L {
        const char *name;
        int x1, y1, x2, y2;
    } lines[] = {{"Line1", 0, 5, 391, 5},
                 {"Line2", 0, 249, 390, 249},
                 {"Line3", 5, 0, 5, 241},
                 {"Line4", 389, 1, 389, 251}};
    for (const auto &l : lines) {
        auto *line = new fw::Line(this, l.x1, l.y1, l.x2, l.y2);
        line->SetName(QString::fromLatin1(l.name));
        line->SetBorderWidth(10);
        line->SetBorderColor(frame);
    }
    StaticText1 = MakeLabel(this, "StaticText1", 15, 13, 365, 51, QStringLiteral("Ruleforge 2.1"), 28);
    StaticText1->SetBold(true);
    StaticText1->SetAlignment(fw::AlignCenter);
    StaticText4 = MakeLabel(this, "StaticText4", 253, 60, 126, 20, QStringLiteral("06-July-2013"), 12);
    StaticText3 =
        MakeLabel(this, "StaticText3", 20, 82, 313, 26, QStringLiteral("Author: Ruleforge team, QQ0XYZ"), 14);
    StaticText3->SetBold(true);
    StaticText5 =
        MakeLabel(this, "StaticText5", 210, 112, 160, 20, QStringLiteral("e-mail: ") + kMailAddress, 12);
    StaticText5->SetTextColor(QColor(0x0C, 0x1F, 0xB9));
    // Created after StaticText5 so that it lies above the label and receives the click; it must be
    // moved along with the label.
    Canvas2 = new fw::Canvas(this, 206, 113, 160, 20);
    Canvas2->SetName(QStringLiteral("Canvas2"));
    StaticText2 =
        MakeLabel(this, "StaticText2", 20, 150, 239, 27, QStringLiteral("For further information  see:"), 14);
    StaticText2->SetBold(true);
    StaticLink = MakeLabel(this, "StaticLink", 179, 180, 190, 20, kWebAddress, 12);
    StaticLink->SetTextColor(QColor(0x0C, 0x1F, 0xB9));
    StaticLink->SetUnderline(true);
    Canvas1 = new fw::Canvas(this, 175, 179, 190, 20);
    Canvas1->SetName(QStringLiteral("Canvas1"));
    Canvas1->setAttribute(Qt::WA_NoSystemBackground);
    Canvas2->setAttribute(Qt::WA_NoSystemBackground);
    PushOkay = new fw::PushButton(this, 39, 212, 69, 20, QStringLiteral("Okay"));
    PushOkay->SetName(QStringLiteral("PushOkay"));
    PushOkay->SetTextSize(12);
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);
    // The link handlers capture nothing because the addresses are static members; only the Okay
    // handler needs the window itself.
    Canvas1->MouseDown = [](int, int) {
        fw::ShowURL(kWebAddress);
        return true;
    };
    Canvas2->MouseDown = [](int, int) {
        fw::ShowURL(QStringLiteral("mailto:") + kMailAddress);
        return true;
    };
    PushOkay->Action = [this] { Close(); };
}

bool WinAbout::Event_KeyDown(const fw::Key &) {
    Close();
    return false;
}

} // namespace ruleforge
