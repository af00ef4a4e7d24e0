// Nothing clipped, nothing overlapping: checked on the controls' own geometry
// and fonts, in the arrangements a log's contest gives the window.
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/mainwindow/WinMainTestSupport.h"

#include <QFontMetrics>
#include <QSet>

namespace {

using tarvik::WinMain;
using wintest::Caption;
using wintest::MainWindowTest;

class Looks : public MainWindowTest {};

// The suite's caption walk, in each arrangement a log's contest gives the window.
TEST_F(Looks, EveryCaptionFitsItsControl) {
    for (int contest : {0, 1, 5, 10}) {
        w->SetContestLayout(contest);
        testsupport::ExpectCaptionsFit(*w, QStringLiteral("WinMain-contest%1").arg(contest));
    }
}

} // namespace

namespace {

QRect Bounds(const fw::Control *c) {
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

// Where a control draws: a label only its text (centred in its height, placed
// by its alignment); the other controls their whole box.
QRect Drawn(const fw::Control *c) {
    auto *l = dynamic_cast<const fw::Label *>(c);
    if (!l)
        return Bounds(c);
    if (l->Text().isEmpty())
        return {};
    const QFontMetrics fm(l->font());
    const int w = std::min(fm.horizontalAdvance(l->Text()), c->Width());
    const int h = std::min(fm.height(), c->Height());
    const int x = l->Alignment() == fw::AlignRight    ? c->Left() + c->Width() - w
                  : l->Alignment() == fw::AlignCenter ? c->Left() + (c->Width() - w) / 2
                                                      : c->Left();
    return QRect(x, c->Top() + (c->Height() - h) / 2, w, h);
}

// Controls that lie over one another by design: the worked-before list takes
// the recent-QSO list's place, and two labels sit on the times box's lower edge.
bool Stacked(const QString &a, const QString &b) {
    static const QSet<QSet<QString>> pairs = {{"ListHistory", "ListLog"},
                                              {"StaticText17", "RoundRectangle5"},
                                              {"StaticBandHour", "RoundRectangle5"}};
    return pairs.contains({a, b});
}

TEST_F(Looks, NothingOverlapsAndEveryChildLiesInItsFrame) {
    struct Arrangement {
        int contest;
        bool macroRow, receivePanel;
    } arrangements[] = {{0, false, false}, {6, true, false}, {10, false, true}, {5, true, true}};
    for (const Arrangement &a : arrangements) {
        SCOPED_TRACE("contest " + std::to_string(a.contest));
        w->SetContestLayout(a.contest);
        w->SetPanelLayout(a.macroRow, a.receivePanel);
        w->Entry().ListHistory->SetVisible(false); // as the start-up leaves it
        std::vector<const WinMain::ControlEntry *> shown;
        for (const WinMain::ControlEntry &e : w->Inventory())
            if (e.control && e.control->Widget()->isVisible())
                shown.push_back(&e);
        for (size_t i = 0; i < shown.size(); ++i) {
            const fw::Control *c = shown[i]->control;
            // A frame's children lie inside it (they would be cut off otherwise).
            if (auto *parent = dynamic_cast<fw::Control *>(c->Widget()->parentWidget());
                parent && !Drawn(c).isEmpty()) {
                EXPECT_TRUE(Bounds(parent).contains(Drawn(c)))
                    << c->Name().toStdString() << " outside " << parent->Name().toStdString();
            }
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const fw::Control *d = shown[j]->control;
                if (c->Widget()->parentWidget() != d->Widget()->parentWidget() ||
                    Stacked(c->Name(), d->Name()))
                    continue;
                // Edges of one pixel may touch.
                const QRect overlap = Drawn(c).intersected(Drawn(d));
                EXPECT_TRUE(overlap.width() <= 1 || overlap.height() <= 1)
                    << c->Name().toStdString() << " overlaps " << d->Name().toStdString();
            }
        }
    }
}

} // namespace
