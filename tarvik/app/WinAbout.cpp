/*
 * Builds a modal box of fixed size from absolutely placed controls and makes two of its texts work
 * as links. A link is a pair: a canvas that takes the click and opens the address, and a label
 * drawn over it that lets the mouse through. The constructor wires everything once; after that the
 * Okay button and the key handler both end in Close.
 */
#include "tarvik/app/WinAbout.h"

namespace tarvik {

const QString WinAbout::kWebAddress = QStringLiteral("https://tarvik.example.org/");
const QString WinAbout::kMailAddress = QStringLiteral("qq0xyz@example.org");

namespace {

const QColor kLinkBlue(12, 31, 185);

fw::Label *MakeLabel(QWidget *w, const char *name, int l, int t, int wd, int h, const QString &text,
                     double size, bool bold) {
    auto *c = new fw::Label(w, l, t, wd, h, text);
    c->SetName(QString::fromLatin1(name));
    c->SetTextSize(size);
    c->SetBold(bold);
    // Clicks go through to the click areas beneath.
    c->setAttribute(Qt::WA_TransparentForMouseEvents);
    return c;
}

fw::Canvas *MakeClickArea(QWidget *w, const char *name, int l, int t, int wd, int h, const QString &url) {
    auto *c = new fw::Canvas(w, l, t, wd, h);
    c->SetName(QString::fromLatin1(name));
    c->setAttribute(Qt::WA_NoSystemBackground);
    // A click on a link leaves the keyboard focus where it was.
    c->setFocusPolicy(Qt::NoFocus);
    // The address is captured by value: the mail link passes a temporary string, which is gone
    // before a click can come.
    c->MouseDown = [url](int, int) {
        fw::ShowURL(url);
        return true;
    };
    return c;
}

} // namespace

WinAbout::WinAbout() : fw::Window(fw::Window::Frame::Modal) {
    // CustomizeWindowHint drops the default title bar hints and no close button is asked for, so
    // the box is left by Okay or a key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    SetTitle(QStringLiteral("About Tarvik"));
    SetBackColor(QColor(243, 255, 231));
    SetBounds(Left(), Top(), 394, 254);
    SetResizable(false);

    // The canvas is made before its label because Qt stacks a later sibling on top; the other way
    // round it would lie over the text.
    Canvas1 = MakeClickArea(this, "Canvas1", 175, 179, 190, 20, kWebAddress);
    StaticText1 =
        MakeLabel(this, "StaticText1", 15, 13, 365, 51, QStringLiteral("Tarvik Ver. 3.2.13"), 28, true);
    StaticText1->SetAlignment(fw::AlignCenter);
    StaticText2 = MakeLabel(this, "StaticText2", 20, 150, 239, 27,
                            QStringLiteral("For further information see:"), 14, true);
    StaticLink = MakeLabel(this, "StaticLink", 179, 180, 190, 20, kWebAddress, 12, false);
    StaticLink->SetTextColor(kLinkBlue);
    StaticLink->SetUnderline(true);
    StaticText4 =
        MakeLabel(this, "StaticText4", 267, 63, 123, 20, QStringLiteral("14-January-2015"), 12, false);
    StaticText3 = MakeLabel(this, "StaticText3", 20, 82, 269, 26,
                            QStringLiteral("Author: Tarvik team, QQ0XYZ"), 14, true);
    PushOkay = new fw::PushButton(this, 39, 212, 69, 20, QStringLiteral("Okay"));
    PushOkay->SetName(QStringLiteral("PushOkay"));
    PushOkay->SetTextSize(12);
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);
    PushOkay->Action = [this] { Close(); };
    Canvas2 = MakeClickArea(this, "Canvas2", 206, 113, 160, 20, QStringLiteral("mailto:") + kMailAddress);
    StaticText5 = MakeLabel(this, "StaticText5", 210, 112, 160, 20, QStringLiteral("e-mail: ") + kMailAddress,
                            12, false);
    StaticText5->SetTextColor(kLinkBlue);
}

// Any key closes the box; the key is not taken.
bool WinAbout::Event_KeyDown(const fw::Key &key) {
    (void)key;
    Close();
    return false;
}

} // namespace tarvik
