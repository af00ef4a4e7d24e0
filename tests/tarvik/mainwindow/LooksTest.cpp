// Nothing clipped, nothing overlapping: checked on the controls' own geometry
// and fonts, in the arrangements a log's contest gives the window.
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/entry/EntryTexts.h"

#include <QFontMetrics>
#include <QPainterPath>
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
// the recent-QSO list's place, and two labels stand over the times box's lower part.
bool Stacked(const QString &a, const QString &b) {
    static const QSet<QSet<QString>> pairs = {{"ListHistory", "ListLog"},
                                              {"StaticText17", "RoundRectangle5"},
                                              {"StaticBandHour", "RoundRectangle5"}};
    return pairs.contains({a, b});
}

// The text of a label over a rounded frame keeps clear of its edge and corners: inside the
// line the frame draws, with two pixels to spare.
bool ClearOfTheEdge(const QRect &text, const fw::Control *frame) {
    const QRectF line = QRectF(Bounds(frame)).adjusted(0, 0, -1, -1);
    QPainterPath inside;
    inside.addRoundedRect(line.adjusted(2, 2, -2, -2), 3, 3);
    const QRectF t(text);
    for (const QPointF &p : {t.topLeft(), t.topRight(), t.bottomLeft(), t.bottomRight()})
        if (!inside.contains(p))
            return false;
    return true;
}

// Nothing visible overlaps what shares its parent; a frame's children lie inside it; a label over
// a rounded frame keeps its text clear of the frame's edge.
void ExpectNothingOverlaps(WinMain &w) {
    std::vector<const WinMain::ControlEntry *> shown;
    for (const WinMain::ControlEntry &e : w.Inventory())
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
        for (size_t j = 0; j < shown.size(); ++j) {
            const fw::Control *d = shown[j]->control;
            if (i == j || c->Widget()->parentWidget() != d->Widget()->parentWidget())
                continue;
            if (Stacked(c->Name(), d->Name())) {
                if (dynamic_cast<const fw::RoundRectangle *>(d) && !Drawn(c).isEmpty()) {
                    EXPECT_TRUE(ClearOfTheEdge(Drawn(c), d))
                        << c->Name().toStdString() << " on the edge of " << d->Name().toStdString();
                }
                continue;
            }
            // Edges of one pixel may touch.
            const QRect overlap = Drawn(c).intersected(Drawn(d));
            EXPECT_TRUE(j < i || overlap.width() <= 1 || overlap.height() <= 1)
                << c->Name().toStdString() << " overlaps " << d->Name().toStdString();
        }
    }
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
        w->StaticBandHour->SetText("12x");         // the band changes of the hour
        ExpectNothingOverlaps(*w);
    }
}

} // namespace

namespace wintest {

namespace {

constexpr const char *kById =
    "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";

} // namespace

// Started without a log (the stored one moved away): the entry line takes its plain layout, with
// no caption over a field, and the status box shows the message whole, over no other line.
TEST_F(StartupTest, WithoutALogNothingOverlapsAndTheStatusShowsItsMessageWhole) {
    Seed();
    const QString log = MakeLog("moved.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}});
    QFile::rename(log, Home("elsewhere.rsd"));
    fw::DialogScript::Push("OK");
    WinMain &w = StartWith(log);
    fw::DoEvents(0);
    EXPECT_EQ(Messages().size(), 1);
    ASSERT_FALSE(DBModul::DBisConnected);
    ExpectNothingOverlaps(w);
    const fw::Label &status = *w.Entry().StaticStatus;
    EXPECT_TRUE(Bounds(w.Entry().RoundStatus).contains(Bounds(&status)));
    EXPECT_FALSE(w.StaticMySun->Visible()) << "the own sun times need a log";
    EXPECT_EQ(status.Text(), tarvik::entry::kNoLogOpen) << "whole";
}

// A lost port's by-id path too long for the status line loses its start: the end of its name,
// which tells one device from another, stays; the whole text is the line's tip. In the one-line
// status of most contests and the two lines of WAEDC's.
TEST_F(StartupTest, ALostPortsPathLosesItsStartInTheStatusLine) {
    Seed();
    const QString told = QString("TRCVR port lost: ") + kById + ": no such device";
    const struct {
        int contest;
        Rows info;
        const char *end; // of the name, at least
    } cases[] = {{6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}, "-port0: no such device"},
                 {5, {{"MyInfo_1", "Eu"}}, "_Controller_0001-if00-port0: no such device"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contest);
        const QString log = MakeLog(QString("log%1.rsd").arg(c.contest), c.contest, c.info);
        QFile::remove(PrefsPath());
        WritePrefs(log, [](plistDict &p) {
            p.SetString("TRCVRPortName", kById);
            p.SetInteger("TRCVRType", 16);
        });
        WinMain &w = WinMain::Instance();
        fw::DoEvents(0);
        EXPECT_EQ(Messages(), QStringList{});
        ASSERT_EQ(w.State().entry.status, told);
        const fw::Label &status = *w.Entry().StaticStatus;
        const QString shown = status.Text();
        const QString lead = QString("TRCVR port lost: ") + QChar(0x2026);
        EXPECT_TRUE(shown.startsWith(lead)) << shown.toStdString();
        EXPECT_TRUE(told.endsWith(shown.mid(lead.size()))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.end)) << shown.toStdString();
        EXPECT_EQ(status.toolTip(), told);
        EXPECT_TRUE(Bounds(w.Entry().RoundStatus).contains(Bounds(&status)));
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

} // namespace wintest
