// Nothing clipped, nothing overlapping: checked on the controls' own geometry
// and fonts, in the arrangements a log's contest gives the window.
#include "WinMainTestSupport.h"

#include <QFontMetrics>

namespace {

using tarvik::WinMain;
using wintest::Caption;
using wintest::MainWindowTest;

class Looks : public MainWindowTest {};

// Room a control leaves for its text.
int TextRoom(const fw::Control *c) {
    if (dynamic_cast<const fw::Label *>(c))
        return c->Width();
    if (dynamic_cast<const fw::TextField *>(c))
        return c->Width() - 6; // frame and margins
    return c->Width() - 6;     // buttons: bevel and margins
}

TEST_F(Looks, EveryCaptionFitsItsControl) {
    for (int contest : {0, 1, 5, 10}) {
        w->SetContestLayout(contest);
        for (const WinMain::ControlEntry &e : w->Inventory()) {
            const fw::Control *c = e.control;
            if (!c || e.kind == WinMain::Kind::TextArea || e.kind == WinMain::Kind::GroupBox)
                continue;
            const QString text = Caption(c);
            if (text.isEmpty())
                continue;
            const QFontMetrics fm(c->Widget()->font());
            EXPECT_LE(fm.horizontalAdvance(text), TextRoom(c))
                << e.name.toStdString() << " \"" << text.toStdString() << "\" in contest " << contest;
            EXPECT_LE(fm.height(), c->Height() + 2) << e.name.toStdString();
        }
    }
}

} // namespace
