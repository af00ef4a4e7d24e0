// Where windows go on the screens: beside the main window, never over the part of it that must
// stay in view, and inside the screen there is now.
#include "framework/gui/Placement.h"

#include <gtest/gtest.h>

namespace {

using namespace fw::placement;

const QRect kWide(0, 0, 1600, 1000);
const QRect kSmall(0, 0, 800, 600);
const QRect kMain(0, 0, 780, 560);        // the main window at the screen's top-left corner
const QRect kEntry(0, 0, 500, 280);       // its entry line, with the menu and title bars above
const QRect kSecond(1600, 0, 1280, 1024); // a second screen to the right

TEST(Placement, ANewWindowGoesBesideTheMainWindowWhereTheScreenHasRoom) {
    const struct {
        const char *what;
        QRect main;
        QSize size;
        QPoint want;
    } cases[] = {
        {"to the right", kMain, {400, 300}, {784, 0}},
        {"to the left of a main window on the right", QRect(820, 100, 780, 560), {400, 300}, {416, 100}},
        {"below a wide main window", QRect(0, 0, 1500, 500), {600, 300}, {0, 504}},
        {"above a main window at the bottom", QRect(0, 600, 1500, 400), {600, 300}, {0, 296}},
        {"its top kept on the screen", QRect(0, 900, 780, 100), {400, 300}, {784, 700}},
    };
    for (const auto &c : cases) {
        const QPoint at = PlaceBeside(c.size, c.main, {}, {kWide});
        EXPECT_EQ(at, c.want) << c.what;
        EXPECT_FALSE(QRect(at, c.size).intersects(c.main)) << c.what;
        EXPECT_TRUE(kWide.contains(QRect(at, c.size))) << c.what;
    }
}

TEST(Placement, WindowsBesideTheMainWindowDoNotCoverEachOther) {
    std::vector<QRect> open;
    for (int i = 0; i < 3; ++i) {
        const QPoint at = PlaceBeside({400, 300}, kMain, kEntry, {kWide}, open);
        const QRect r(at, QSize(400, 300));
        EXPECT_FALSE(r.intersects(kMain)) << i;
        for (const QRect &o : open)
            EXPECT_FALSE(r.intersects(o)) << i;
        EXPECT_TRUE(kWide.contains(r)) << i;
        open.push_back(r);
    }
    // With the room beside the main window full, the next one cascades there rather than
    // covering the main window.
    const QPoint full = PlaceBeside({800, 1000}, kMain, kEntry, {kWide}, {QRect(784, 0, 800, 1000)});
    EXPECT_FALSE(QRect(full, QSize(800, 1000)).intersects(kMain));
    EXPECT_NE(full, QPoint(784, 0));
}

TEST(Placement, OnASmallScreenTheEntryLineStaysInView) {
    const struct {
        const char *what;
        QSize size;
    } cases[] = {{"fits beside the entry line", {280, 500}},
                 {"fits below the entry line", {780, 300}},
                 {"taller than the room below", {930, 480}}};
    for (const auto &c : cases) {
        const QPoint at = PlaceBeside(c.size, kMain, kEntry, {kSmall});
        EXPECT_FALSE(QRect(at, c.size).intersects(kEntry)) << c.what;
        EXPECT_TRUE(kSmall.contains(at)) << c.what << ": the title bar is on the screen";
    }
}

TEST(Placement, TheMainWindowsScreenIsTheOneUsed) {
    const QRect main(1700, 50, 780, 560);
    const QPoint at = PlaceBeside({400, 300}, main, {}, {kWide, kSecond});
    EXPECT_TRUE(kSecond.contains(QRect(at, QSize(400, 300))));
    EXPECT_FALSE(QRect(at, QSize(400, 300)).intersects(main));
}

TEST(Placement, AWindowFromALargerScreenIsBroughtInside) {
    const struct {
        const char *what;
        QRect frame;
        QRect want;
    } cases[] = {
        {"inside already", QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},
        {"past the right edge", QRect(1500, 100, 300, 200), QRect(500, 100, 300, 200)},
        {"past the bottom", QRect(100, 900, 300, 200), QRect(100, 400, 300, 200)},
        {"left of the screen", QRect(-250, 100, 300, 200), QRect(0, 100, 300, 200)},
        {"larger: the title bar on screen, the size kept", QRect(200, 50, 1000, 700), QRect(0, 0, 1000, 700)},
        {"on no screen at all", QRect(3000, 2000, 300, 200), QRect(500, 400, 300, 200)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitOnScreen(c.frame, {kSmall}), c.want) << c.what;
    EXPECT_EQ(FitOnScreen(QRect(1700, 100, 300, 200), {kWide, kSecond}), QRect(1700, 100, 300, 200))
        << "on the second screen";
    EXPECT_EQ(FitOnScreen(QRect(10, 10, 30, 30), {}), QRect(10, 10, 30, 30)) << "no screens known";
}

} // namespace

namespace {

// A window larger than its screen (a high display scale): the scale at which it would fit, in
// steps of 0.05; nothing for one that fits.
TEST(Placement, TheScaleAtWhichAWindowFitsItsScreen) {
    const QRect screen(0, 0, 960, 540); // 1920 x 1080 at scale 2, less nothing
    EXPECT_EQ(fw::placement::ScaleToFit({776, 520}, screen), std::nullopt);
    EXPECT_EQ(fw::placement::ScaleToFit({960, 540}, screen), std::nullopt);
    EXPECT_EQ(fw::placement::ScaleToFit({776, 575}, screen), 0.9); // 540 / 575 = 0.939
    EXPECT_EQ(fw::placement::ScaleToFit({1100, 500}, screen), 0.85);
    EXPECT_EQ(fw::placement::ScaleToFit({776, 575}, QRect()), std::nullopt);
    EXPECT_EQ(fw::placement::ScaleToFit({100000, 575}, screen), 0.05);
}

} // namespace
