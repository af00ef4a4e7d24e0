// The LAN status window ("Local Network") over a LAN link on a network in memory: its rows
// come and go with the stations of the group, every row is painted in the colour of its
// index, and Window > Close is offered only while no station is listed.
#include "tarvik/windows/WinLAN.h"
#include "tests/common/CaptionFit.h"

#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/LanLink.h"

#include "framework/gui/Graphics.h"
#include "framework/gui/Menu.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace tarvik;

// A station without a log that shows the link's members as the main window does.
class ViewHost : public lan::LanHost {
public:
    QString Station() const override { return "Run"; }
    QString Op() const override { return "OP"; }
    QString BandText() const override { return "20m"; }
    QString ModeText() const override { return "CW"; }
    fw::Database *Log() override { return nullptr; }
    QString LogName() const override { return {}; }
    int ContestIdx() const override { return 0; }
    LogEvents &Events() override { return events; }
    QString ClockHHMM() const override { return "12:00"; }
    void Ask(const QString &, std::function<void(bool)> answer) override { answer(false); }
    void Tell(const QString &) override {}
    void MembersChanged() override {
        if (WinLAN::IsOpen())
            WinLAN::IfOpen()->Refresh();
    }
    void ShowStatusWindow() override { WinLAN::Open().Refresh(); }
    LogEvents events;
};

class LanStatusWindow : public ::testing::Test {
protected:
    LanStatusWindow() : net(time, 3) {}
    void SetUp() override {
        // The Window menu's items of the window (the program's whole bar is the app's).
        fw::MenuBar &bar = fw::MenuBar::Instance();
        if (!bar.Item("WindowClose")) {
            ownMenu = true;
            fw::Menu *m = bar.AddMenu("WindowMenu", "Window");
            m->Append("WindowHide", "Hide");
            m->Append("WindowResetPosition", "Reset Position");
            m->Append("WindowClose", "Close");
        }
        own = net.Join("10.0.0.1");
        clock = time.MakeClock();
        link = std::make_unique<lan::LanLink>(host, *own, *clock);
        LanOptions o;
        o.LANOn = true;
        o.Port = 9090;
        link->SetOptions(o);
        link->Init();
        lan::SetCurrentLink(link.get());
    }
    void TearDown() override {
        if (WinLAN *w = WinLAN::IfOpen())
            w->Close();
        lan::SetCurrentLink(nullptr);
        link.reset();
        if (ownMenu)
            fw::MenuBar::Instance().Clear();
    }
    // Another station joins (or leaves) the group.
    lan::Transport &Join(const QString &ip) {
        others.push_back(net.Join(ip));
        others.back()->Start(9090);
        time.Advance(100);
        return *others.back();
    }
    static bool CloseOffered() {
        fw::MenuBar::Instance().UpdateEnabled();
        return fw::MenuBar::Instance().Item("WindowClose")->Enabled();
    }

    lan::FakeTime time;
    lan::FakeNetwork net;
    ViewHost host;
    std::unique_ptr<lan::Transport> own;
    std::unique_ptr<lan::Clock> clock;
    std::unique_ptr<lan::LanLink> link;
    std::vector<std::unique_ptr<lan::Transport>> others;
    bool ownMenu = false;
};

TEST_F(LanStatusWindow, CloseIsOfferedOnlyWhileNoStationIsListed) {
    WinLAN &w = WinLAN::Open();
    EXPECT_EQ(w.Title(), "Local Network");
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint); // no close button: the menu item only
    EXPECT_TRUE(CloseOffered());

    lan::Transport &other = Join("10.0.0.2");
    ASSERT_EQ(w.ListLAN->ListCount(), 1);
    EXPECT_EQ(w.ListLAN->Cell(0, 4), "10.0.0.2");
    EXPECT_FALSE(CloseOffered());
    EXPECT_FALSE(fw::MenuBar::Instance().Choose("WindowClose"));
    EXPECT_TRUE(WinLAN::IsOpen());
    // Hidden, the window keeps its rows and stays open.
    fw::MenuBar::Instance().Choose("WindowHide");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(WinLAN::IsOpen());
    w.Show();

    other.Stop(); // the last station leaves
    time.Advance(100);
    EXPECT_EQ(w.ListLAN->ListCount(), 0);
    EXPECT_TRUE(CloseOffered());
    fw::MenuBar::Instance().Choose("WindowClose");
    EXPECT_FALSE(WinLAN::IsOpen());

    // A station that joins brings the window back, with its row.
    Join("10.0.0.3");
    ASSERT_TRUE(WinLAN::IsOpen());
    EXPECT_EQ(WinLAN::IfOpen()->ListLAN->ListCount(), 1);
    EXPECT_FALSE(CloseOffered());
}

// Even rows RGB (240, 240, 240), odd rows RGB (206, 220, 185), in every column, the hidden
// ones too; the list paints them so.
TEST_F(LanStatusWindow, RowsAreStripedByTheirIndex) {
    for (const char *ip : {"10.0.0.2", "10.0.0.3", "10.0.0.4"})
        Join(ip);
    ASSERT_TRUE(WinLAN::IsOpen());
    WinLAN &w = *WinLAN::IfOpen();
    ASSERT_EQ(w.ListLAN->ListCount(), 3);
    EXPECT_EQ(w.ListLAN->ListIndex(), -1); // no row is chosen for the operator
    const QColor even(240, 240, 240), odd(206, 220, 185);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < lan::Member::kColumns; ++column) {
            fw::Picture cell(8, 8);
            EXPECT_FALSE(w.ListLAN->CellBackgroundPaint(cell.Graphics(), row, column));
            EXPECT_EQ(cell.Image().pixelColor(4, 4), row % 2 ? odd : even) << row << "," << column;
        }

    w.Show();
    const QImage shown = w.ListLAN->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row)
        for (int column : {0, 1, 2, 3, 5, 6}) {
            const QRect r = w.ListLAN->visualRect(w.ListLAN->model()->index(row, column));
            ASSERT_FALSE(r.isEmpty()) << row << "," << column;
            EXPECT_EQ(shown.pixelColor(r.left() + 2, r.top() + 1), row % 2 ? odd : even)
                << row << "," << column;
        }
}

} // namespace
