// The microKeyer II settings window: what it opens with, how each control
// writes the settings image, the event lists, Apply and Save as Default
// through a driver on a fake port, and the settings file round trip.
#include "tests/common/CaptionFit.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/MicroHamDriver.h"
#include "tarvik/rig/protocol/RouterControl.h"
#include "tarvik/windows/WinMK.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

using tarvik::WinMK;
namespace RF = TRCVR::RouterFrames;

// The driver owns the fake port and fake only points at it, so ControlSent works only until
// TearDown resets the driver. The settings file is deleted both before and after each test, so
// that none starts from what an earlier one left on disk.
class WinMKTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(SettingsPath());
        auto port = std::make_unique<TRCVR::FakePort>();
        fake = port.get();
        driver =
            std::make_unique<microHAM::Driver>(std::move(port), [this]() -> TRCVR::Clock & { return clock; });
        microHAM::Attach(driver.get());
    }
    void TearDown() override {
        // The window goes first, while the driver still exists, and the file last, after anything
        // either could still write.
        if (WinMK *w = fw::InstanceIfOpen<WinMK>())
            w->Close();
        driver.reset();
        QFile::remove(SettingsPath());
    }
    static QString SettingsPath() { return fw::Paths::PreferencesFile("microKeyerTwo.plist"); }
    // Feeds the driver the router's identification with the product number as third payload byte:
    // Identify(18) sends 00 00 12 in hex. It also deletes the settings file, so call it before a
    // test stores anything there.
    void Identify(int product) {
        QByteArray bytes;
        for (const QByteArray &w : TRCVR::RouterControl::Message(0x05, QByteArray(2, '\0') + char(product)))
            bytes += w;
        driver->GetData(bytes);
        QFile::remove(SettingsPath()); // nothing read from it now
    }
    // Returns the control bytes of all writes since the port was made, start and end bytes
    // included. Nothing is cleared, so a later call gives the earlier bytes again with the new
    // ones behind them. One DemuxState runs through all writes because a message can be spread
    // over several.
    std::vector<int> ControlSent() const {
        std::vector<int> out;
        RF::DemuxState st;
        for (const QByteArray &w : fake->writes) {
            RF::Received r;
            RF::Demultiplex(st, w, r);
            for (const auto &c : r.control)
                out.push_back(c.value);
        }
        return out;
    }
    // A click in a cell of an event list, as the operator makes it.
    static void ClickCell(fw::ListBox *list, int row, int column) {
        const QModelIndex index = list->model()->index(row, column);
        // visualRect gives a place in the viewport, so the row is scrolled into view before it is
        // asked for.
        list->scrollTo(index);
        const QRect r = list->visualRect(index);
        QStyleOptionViewItem opt;
        opt.initFrom(list);
        opt.rect = r;
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
        const QPoint p = column == 1 ? box.center() : r.center();
        QMouseEvent press(QEvent::MouseButtonPress, p, list->viewport()->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, list->viewport()->mapToGlobal(p), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &release);
    }

    // Declared before the driver and so destroyed after it: the driver holds a function that
    // returns a reference to this clock.
    TRCVR::FakeClock clock;
    TRCVR::FakePort *fake = nullptr;
    std::unique_ptr<microHAM::Driver> driver;
};

TEST_F(WinMKTest, OpensWithTheDefaultsWithoutAFile) {
    WinMK &w = WinMK::Open();
    EXPECT_EQ(w.Title(), "microKeyer II Preferences");
    EXPECT_EQ(w.Width(), 823);
    EXPECT_EQ(w.X.At(0), 0x80) << "Digi PTT 2";
    EXPECT_EQ(w.X.At(10), 0);
    EXPECT_EQ(w.X.At(11), 0x40) << "Voice PTT 1";
    EXPECT_EQ(w.X.At(13), 12);
    EXPECT_EQ(w.X.At(25), 100);
    EXPECT_EQ(w.X.At(15), 1);
    EXPECT_EQ(w.X.At(16), 1);
    EXPECT_EQ(w.X.At(12), 0);
    EXPECT_EQ(w.X.At(26), 0);
    EXPECT_EQ(w.StaticEventTime()->Text(), "Dspl. time: 1000ms");
    EXPECT_EQ(w.StaticPttDelay()->Text(), "PttDelay");
    EXPECT_EQ(w.Pop("PopBackgroundUpper")->Text(), "welcome message, stored in EEPROM");
    EXPECT_EQ(w.Pop("PopSideTone")->Text(), "Off");
    for (int g = 0; g < 9; ++g)
        for (int k = 0; k < 4; ++k)
            EXPECT_FALSE(w.Radio(g, k)->Value());
    EXPECT_EQ(w.GroupBox1(3)->Caption(), "CW Audio TX");
    EXPECT_EQ(w.GroupBox1(8)->Caption(), "Voice Audio TX");
    EXPECT_EQ(w.RadioCW2(0)->Left(), 41);
    EXPECT_EQ(w.RadioCW1(3)->Top(), 117);
    EXPECT_EQ(w.ListEvent(0)->ListCount(), 22);
    EXPECT_EQ(w.ListEvent(1)->Cell(21, 0), "vfoBFreqChange");
    EXPECT_EQ(&WinMK::Open(), &w) << "one window";
    testsupport::ExpectCaptionsFit(w, "WinMK");
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())) << "opening writes nothing";
}

TEST_F(WinMKTest, EachControlWritesItsField) {
    WinMK &w = WinMK::Open();
    w.RadioCW1(0)->SetValue(true); // "A" receive
    EXPECT_EQ(w.X.At(10), 0x02);
    w.RadioCW2(2)->SetValue(true); // "C" first transmit
    EXPECT_EQ(w.X.At(10), 0x0E);
    w.RadioCW1(3)->SetValue(true); // "D" receive
    // Receive and transmit choices share byte 10. Choosing D clears A's 0x02 and must leave the
    // transmit choice's 0x0C alone, so 0x0E becomes 0x0C.
    EXPECT_EQ(w.X.At(10), 0x0C);
    EXPECT_FALSE(w.RadioCW1(0)->Value());
    w.CheckVoice(1)->SetValue(true);
    EXPECT_EQ(w.X.At(11), 0xC0);
    w.CheckVoice(1)->SetValue(false);
    EXPECT_EQ(w.X.At(11), 0x40);
    w.Check("CheckNoDelayOnLna")->SetValue(true);
    w.Check("CheckQsk")->SetValue(true);
    EXPECT_EQ(w.X.At(6), 0x88);
    w.Check("CheckNoDelayOnLna")->SetValue(false);
    // Both boxes share byte 6: 0x08 goes with the first, 0x80 stays for the second.
    EXPECT_EQ(w.X.At(6), 0x80);
    for (const char *n : {"CheckmicSelAuto", "CheckmicSelFront", "CheckuseAutoPtt", "CheckenableSleepMode"})
        w.Check(n)->SetValue(true);
    EXPECT_EQ(w.X.At(28), 0x17);
    w.Slider("SliderPttDelay")->SetValue(255);
    // The byte counts steps of 10 ms, so 255 reads 2550ms.
    EXPECT_EQ(w.StaticPttDelay()->Text(), "PttDelay: 2550ms");
    EXPECT_EQ(w.X.At(3), 255);
    w.SliderAudio(0)->SetValue(10);
    // This slider's value is converted on its way into the image, 10 to 15, whereas the PTT delay
    // goes in unchanged.
    EXPECT_EQ(w.X.At(26), 15);
    w.Pop("PopSideTone")->SetListIndex(3);
    EXPECT_EQ(w.X.At(5), 3);
    w.Pop("PopBackgroundUpper")->SetListIndex(14);
    EXPECT_EQ(w.X.At(15), 14);
}

TEST_F(WinMKTest, EventListsKeepARowInOneListAndApplySendsTheImage) {
    Identify(0);
    WinMK &w = WinMK::Open();
    // Shown so that the lists are laid out, as ClickCell takes its coordinates from them.
    w.show();
    fw::ListBox *upper = w.ListEvent(0);
    fw::ListBox *lower = w.ListEvent(1);
    ClickCell(upper, 11, 1);
    ASSERT_TRUE(upper->CellCheck(11, 1));
    ClickCell(lower, 11, 1);
    EXPECT_TRUE(lower->CellCheck(11, 1));
    EXPECT_FALSE(upper->CellCheck(11, 1)) << "the tick moved to the lower list";
    ClickCell(upper, 6, 0);
    EXPECT_FALSE(upper->CellCheck(6, 1)) << "a click on the name ticks nothing";
    ClickCell(upper, 6, 1);
    EXPECT_EQ(w.X.At(18), 0) << "the lists reach the image only at Apply";

    w.PushApply->Push();
    // From byte 17 on, bit row % 8 of byte 17 + row / 8 is set for a row ticked in either list;
    // from byte 21 on, the same bit is set only for a tick in the lower list. Row 6, upper, gives
    // 0x40 in byte 17 and nothing in byte 21. Row 11, lower, gives 0x08 in both byte 18 and byte
    // 22.
    EXPECT_EQ(w.X.At(17), 0x40);
    EXPECT_EQ(w.X.At(18), 0x08);
    EXPECT_EQ(w.X.At(21), 0);
    EXPECT_EQ(w.X.At(22), 0x08);
    // Apply sends exactly the image's first 12 bytes to an unidentified router.
    std::vector<int> want{0x09};
    for (int i = 0; i < 12; ++i)
        want.push_back(w.X.At(i));
    want.push_back(0x89);
    EXPECT_EQ(ControlSent(), want);
    EXPECT_EQ(driver->State().Xinit, w.X);
    // Runs what the driver has scheduled, so that delayed display lines would show up in the
    // count.
    clock.RunAll();
    EXPECT_EQ(ControlSent().size(), want.size()) << "no display lines for another product";
    ASSERT_TRUE(QFileInfo::exists(SettingsPath()));
}

TEST_F(WinMKTest, ApplyAndDefaultOnAMicroKeyerAndTheFileRoundTrip) {
    Identify(18);
    WinMK &w = WinMK::Open();
    w.RadioDigi2(1)->SetValue(true);
    w.Check("CheckPaPtt")->SetValue(true);
    w.Slider("SliderContrast")->SetValue(20);
    w.EditWelcome(0)->SetText("DL1ABC");
    w.ListEvent(1)->SetCellCheck(9, 1, true);
    w.PushDefault->Push();
    std::vector<int> sent = ControlSent();
    // One start byte, the 56 bytes of the image and one end byte. The start byte is 0x08 here,
    // against 0x09 for Apply.
    ASSERT_EQ(sent.size(), 58u);
    EXPECT_EQ(sent.front(), 0x08);
    // The 1 skips the start byte. Had the masks been computed, the tick in row 9 would have set
    // 0x02 in byte 18.
    EXPECT_EQ(sent[1 + 18], 0) << "Save as Default does not compute the event masks";
    for (int i = 0; i < 56; ++i)
        EXPECT_EQ(sent[1 + i], w.X.At(i)) << i;
    clock.RunAll();
    sent = ControlSent();
    ASSERT_EQ(sent.size(), 58u + 42u);
    // The first 58 values are the settings message. The welcome text starts at 60, two bytes into
    // what the clock released after it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(
                             std::vector<char>(sent.begin() + 60, sent.begin() + 66).data()),
                         6),
              "DL1ABC");

    // A copy, because w must not be used once Cancel has closed the window.
    const microHAM::SettingsImage applied = w.X;
    w.PushCancel->Push();
    EXPECT_FALSE(fw::InstanceIfOpen<WinMK>());

    // Reopened: the controls come from the file and rebuild the same image.
    WinMK &again = WinMK::Open();
    EXPECT_NE(&again, nullptr);
    EXPECT_TRUE(again.RadioDigi2(1)->Value());
    EXPECT_TRUE(again.Check("CheckPaPtt")->Value());
    EXPECT_EQ(again.EditWelcome(0)->Text(), "DL1ABC");
    EXPECT_TRUE(again.ListEvent(1)->CellCheck(9, 1));
    EXPECT_EQ(again.X, applied);
    plist file(SettingsPath());
    EXPECT_EQ(file.root->count(), 163);
    EXPECT_EQ(file.root->GetInteger("X_13", -1), 20);

    // The driver reads the same image when the router identifies itself.
    driver->GetData([] {
        // The same payload as Identify(18) sends, but here the file stays in place for the driver
        // to read. The length 3 is given because the literal would otherwise end at its first zero
        // byte.
        QByteArray bytes;
        for (const QByteArray &w : TRCVR::RouterControl::Message(0x05, QByteArray("\0\0\x12", 3)))
            bytes += w;
        return bytes;
    }());
    EXPECT_EQ(driver->State().Xinit, applied);
}

TEST_F(WinMKTest, HideKeepsEditsCloseDropsThem) {
    WinMK &w = WinMK::Open();
    w.Check("CheckLnaPtt")->SetValue(true);
    w._WindowHide_Action();
    WinMK &shown = WinMK::Open();
    EXPECT_EQ(&shown, &w);
    EXPECT_TRUE(shown.Check("CheckLnaPtt")->Value());
    shown._WindowResetPosition_Action();
    EXPECT_EQ(shown.Left(), 20);
    EXPECT_EQ(shown.Top(), 50);
    // Hiding kept the object and its unsaved tick. Closing gives the object up, and since no file
    // was written the next Open starts from the defaults again.
    shown._WindowClose_Action();
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
    WinMK &fresh = WinMK::Open();
    EXPECT_FALSE(fresh.Check("CheckLnaPtt")->Value());
    EXPECT_EQ(fresh.X.At(1), 0);
}

} // namespace
