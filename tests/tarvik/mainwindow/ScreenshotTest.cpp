// The window as the operator sees it in its four heights. With
// TARVIK_SCREENSHOT_DIR set the pictures are written there to be looked at.
#include "WinMainTestSupport.h"

#include <QDir>

namespace {

using wintest::MainWindowTest;

class Screenshot : public MainWindowTest {
protected:
    QImage Grab(const QString &name) {
        QImage img = w->grab().toImage();
        const QString dir = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            img.save(QDir(dir).filePath(name + ".png"));
        }
        return img;
    }
};

TEST_F(Screenshot, FourHeights) {
    struct Case {
        bool macroRow, receivePanel;
        int contest;
        const char *name;
    } cases[] = {
        {false, false, 0, "winmain_526_dxpedition"},
        {true, false, 6, "winmain_556_wpx"},
        {false, true, 10, "winmain_658_vhf"},
        {true, true, 5, "winmain_688_waedc"},
    };
    for (const Case &c : cases) {
        w->SetContestLayout(c.contest);
        w->SetPanelLayout(c.macroRow, c.receivePanel);
        const QImage img = Grab(c.name);
        EXPECT_EQ(img.width(), 776);
        EXPECT_EQ(img.height(), w->Height() + w->ClientTop());
    }
}

// The tuning display shown (as the RTTY tuning aid lays it out) and the QSO edit page.
TEST_F(Screenshot, TuningDisplayAndEditPage) {
    w->SetContestLayout(1);
    w->SetPanelLayout(true, true);
    w->EditRTTY->SetWidth(516);
    for (fw::Control *c :
         std::initializer_list<fw::Control *>{w->CanSpectrum, w->CanTones, w->BevelRestore, w->BevelTxLock,
                                              w->PopSpectrum, w->PopDB, w->GroupLED})
        c->SetVisible(true);
    w->PagePanel1->SetValue(1);
    const QImage img = Grab("winmain_688_tuning_editpage");
    EXPECT_EQ(img.height(), 688 + w->ClientTop());
}

} // namespace
