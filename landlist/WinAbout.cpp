/*
 * Builds a fixed-size modal window of labels over a stretched background picture, with click areas
 * that open a web page or start a mail. The constructor makes the controls first and binds their
 * handlers at the end. Painting fetches the picture through a cache shared by all instances, and
 * the window closes on its button or on a key press.
 */
#include "landlist/WinAbout.h"

#include <QFileInfo>

namespace landlist {

fw::Picture WinAbout::QSL2() {
    static fw::Picture cached;
    // A null picture means that nothing has been loaded so far, so a missing file is looked for
    // again at the next call, while a loaded one is not read twice.
    if (cached.IsNull()) {
        const QString path = fw::Paths::ResourceFile("QSL2.jpg");
        if (QFileInfo(path).isFile())
            cached = fw::Picture::Load(path);
    }
    return cached;
}

WinAbout::WinAbout() : fw::Window(fw::Window::Frame::MovableModal) {
    SetMenuBar(nullptr);
    SetTitle("About");
    resize(394, 254);
    SetResizable(false);

    auto label = [this](const char *name, int x, int y, int w, int h, const QString &text, int align) {
        auto *l = new fw::Label(this, x, y, w, h, text);
        l->SetName(name);
        l->SetAlignment(align);
        return l;
    };
    Canvas1 = new fw::Canvas(this, 175, 179, 190, 20);
    Canvas1->SetName("Canvas1");
    StaticText1 = label("StaticText1", 17, 17, 365, 51, " Landlist ver. 5.0.1", fw::AlignCenter);
    StaticText1->SetBold(true);
    StaticText1->SetTextSize(28);
    StaticText2 = label("StaticText2", 20, 150, 239, 27, "For further information  see:", fw::AlignLeft);
    StaticText2->SetBold(true);
    StaticText2->SetTextSize(14);
    StaticLink = label("StaticLink", 176, 179, 190, 20, kWebAddress, fw::AlignRight);
    StaticLink->SetTextColor(QColor(0x0C, 0x1F, 0xB9));
    StaticLink->SetUnderline(true);
    StaticText4 = label("StaticText4", 261, 63, 129, 20, "14-Oct-2010", fw::AlignLeft);
    StaticText3 =
        label("StaticText3", 20, 82, 269, 26, QString("Author: ") + kAuthor + ", QQ0XYZ", fw::AlignLeft);
    StaticText3->SetBold(true);
    StaticText3->SetTextSize(14);
    PushOkay = new fw::PushButton(this, 39, 212, 69, 20, "Okay");
    PushOkay->SetName("PushOkay");
    PushOkay->SetDefault(true);
    SetDefaultButton(PushOkay);
    const QColor lineColor(0xBE, 0xC8, 0xE7);
    // Each row holds the two end points of a line: 0,5 to 391,5 runs along the top of the 394 by
    // 254 window, and the others follow the bottom, left and right edges.
    const int lines[4][4] = {{0, 5, 391, 5}, {0, 249, 390, 249}, {5, 0, 5, 241}, {389, 1, 389, 251}};
    for (const auto &l : lines) {
        auto *line = new fw::Line(this, l[0], l[1], l[2], l[3]);
        line->SetBorderColor(lineColor);
        line->SetBorderWidth(10);
    }
    Canvas2 = new fw::Canvas(this, 206, 113, 160, 20);
    Canvas2->SetName("Canvas2");
    StaticText5 = label("StaticText5", 210, 112, 160, 20, QString("e-mail: ") + kMailAddress, fw::AlignLeft);
    StaticText5->SetTextColor(QColor(0x0C, 0x1F, 0xB9));

    // The labels lie over the click areas: a press on either opens the address.
    auto openWeb = [](int, int) {
        fw::ShowURL(kWebAddress);
        return true;
    };
    auto openMail = [](int, int) {
        fw::ShowURL(QString("mailto:") + kMailAddress);
        return true;
    };
    Canvas1->MouseDown = openWeb;
    StaticLink->MouseDown = openWeb;
    Canvas2->MouseDown = openMail;
    StaticText5->MouseDown = openMail;
    PushOkay->Action = [this] { Close(); };
}

bool WinAbout::Event_KeyDown(const fw::Key &key) {
    (void)key;
    Close();
    return false;
}

void WinAbout::Event_Paint(fw::Graphics &g) {
    const fw::Picture pic = QSL2();
    // Without the picture the controls stand on the plain window. Otherwise the whole picture is
    // scaled to the whole window, whatever its own proportions are.
    if (!pic.IsNull())
        g.DrawPicture(pic, 0, 0, Width(), Height(), 0, 0, pic.Width(), pic.Height());
}

} // namespace landlist
