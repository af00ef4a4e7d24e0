// How Landlist's windows look: captions that fit their boxes; and what a screen reader hears of
// them: a name for each list and field.
#include "tests/common/CaptionFit.h"
#include "tests/common/HeardNames.h"
#include "tests/landlist/LandlistTestUtil.h"

#include "landlist/WinAbout.h"
#include "landlist/WinChangeDXCC.h"

using namespace landlisttest;

namespace {

// No window position or size kept from an earlier test.
class LandlistLooks : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        QFile::remove(fw::Paths::PreferencesFile("LandlistOwn.plist"));
    }
};

TEST_F(LandlistLooks, EveryCaptionFitsItsBox) {
    App::BuildMenuBar1(fw::MenuBar::Instance());
    WinMain &w = open();
    w.Show();
    testsupport::ExpectCaptionsFit(w, "landlist-WinMain");

    WinAbout &about = fw::Instance<WinAbout>();
    about.Show();
    testsupport::ExpectCaptionsFit(about, "landlist-WinAbout");
    about.Close();

    WinChangeDXCC &change = fw::Instance<WinChangeDXCC>();
    change.Show();
    testsupport::ExpectCaptionsFit(change, "landlist-WinChangeDXCC");
    change.Close();
}

TEST_F(LandlistLooks, AScreenReaderHearsANameForEveryListAndField) {
    App::BuildMenuBar1(fw::MenuBar::Instance());
    WinMain &w = open();
    w.Show();
    heard::ExpectNamed(w, "Landlist");
}

TEST_F(LandlistLooks, ContentAreaHasItsFullSizeBelowTheMenuBar) {
    App::BuildMenuBar1(fw::MenuBar::Instance());
    WinMain &w = open();
    w.Show();
    fw::DoEvents(0);
    ASSERT_GT(w.ClientTop(), 0);
    EXPECT_EQ(w.Width(), 651);
    EXPECT_EQ(w.Height(), 473);
    // Controls tied to the bottom edge stay where they were placed.
    EXPECT_EQ(w.PushSave->Top(), 438);
    EXPECT_EQ(w.TabPanel1->Height(), 406);
}

TEST_F(LandlistLooks, WindowKeepsItsPlaceOverFiveRestarts) {
    App::BuildMenuBar1(fw::MenuBar::Instance());
    for (int start = 0; start < 5; ++start) {
        WinMain &w = open();
        w.Show();
        fw::DoEvents(0);
        if (start == 0) {
            w.SetLeft(130);
            w.SetTop(90);
        }
        EXPECT_EQ(QPoint(w.Left(), w.Top()), QPoint(130, 90)) << "start " << start;
        EXPECT_EQ(w.Height(), 473) << "start " << start;
        closeWindow();
    }
}

} // namespace
