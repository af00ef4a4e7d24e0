// How Zonelist's windows look: captions that fit their boxes; and what a screen reader hears of
// them: a name for each list.
#include "tests/common/CaptionFit.h"
#include "tests/common/HeardNames.h"

#include "framework/core/Paths.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"
#include "tests/common/TestSupport.h"
#include "zonelist/MenuBar1.h"
#include "zonelist/WinAbout.h"
#include "zonelist/Window1.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zonelist;

namespace {

// The main window on a copy of the shipped country list.
class ZonelistLooks : public ::testing::Test {
protected:
    // GoogleTest runs TearDown even when SetUp skips or fails, so the window may still be null
    // there.
    void SetUp() override {
        fw::DialogScript::Clear();
        const QString shipped = fw::Paths::ResourceFile("WAE.rsd");
        if (!QFileInfo::exists(shipped))
            TARVIK_SKIP_WITHOUT_PEER("no shipped WAE.rsd in " << shipped.toStdString());
        // QFile::copy does not overwrite, so a file left at this path would make the copy fail.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(shipped, path));
        // The copy takes over the permissions of the shipped file, which may be read-only.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        MenuBar1::Build(fw::MenuBar::Instance());
        window = std::make_unique<Window1>();
        // A quit request from the window does nothing here, so the test program keeps running.
        window->QuitProgram = [] {};
        window->RaiseOpen();
        window->Show();
    }
    void TearDown() override {
        // The window goes with its change flag down, whatever a test did to the lists.
        if (window)
            window->Datachanged = false;
        window.reset();
        fw::MenuBar::Instance().Clear(); // built in SetUp; the other suites' windows have none
        QFile::remove(path);
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "dialog answers left unused";
        fw::DialogScript::Clear();
    }
    const QString path = fw::Paths::DataFile("WAE.rsd");
    std::unique_ptr<Window1> window;
};

TEST_F(ZonelistLooks, EveryCaptionFitsItsBox) {
    testsupport::ExpectCaptionsFit(*window, "zonelist-Window1");
    // The about box is a second window with captions of its own, so it is measured while shown and
    // then closed.
    auto *about = fw::New<WinAbout>();
    about->Show();
    testsupport::ExpectCaptionsFit(*about, "zonelist-WinAbout");
    about->Close();
}

TEST_F(ZonelistLooks, AScreenReaderHearsANameForEveryList) {
    heard::ExpectNamed(*window, "Zonelist");
}

TEST_F(ZonelistLooks, ContentAreaHasItsFullSizeAndAMinimum) {
    fw::DoEvents(0);
    ASSERT_GT(window->ClientTop(), 0);
    EXPECT_EQ(window->Width(), 660);
    EXPECT_EQ(window->Height(), 473);
    // The button keeps 46 below its top edge: 473 - 46 = 427.
    EXPECT_EQ(window->PushSave->Top(), 427);
    // The request lies below the minimum in both directions, so the window stops at 600 by 235.
    window->resize(100, 100);
    EXPECT_EQ(window->Width(), 600);
    EXPECT_EQ(window->Height(), 235);
}

} // namespace
