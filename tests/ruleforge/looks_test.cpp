// How Ruleforge's windows look: captions that fit their boxes.
#include "tests/common/CaptionFit.h"
#include "tests/ruleforge/RuleforgeFixture.h"

#include "ruleforge/WinAbout.h"
#include "ruleforge/WinNewMulti.h"

using namespace rftest;

namespace {

class RuleforgeLooks : public RuleforgeTest {};

TEST_F(RuleforgeLooks, EveryCaptionFitsItsBox) {
    w->Show();
    w->PopDiffPointSelect->SetListIndex(2); // shows the DXCC list
    testsupport::ExpectCaptionsFit(*w, "ruleforge-WinMain");

    WinDXList &picker = fw::Instance<WinDXList>();
    picker.Show();
    testsupport::ExpectCaptionsFit(picker, "ruleforge-WinDXList");
    picker.Close();

    const std::pair<fw::Window *, const char *> dialogs[] = {{&fw::Instance<WinAbout>(), "WinAbout"},
                                                             {&fw::Instance<WinNewMulti>(), "WinNewMulti"}};
    for (const auto &[win, name] : dialogs) {
        win->Show();
        testsupport::ExpectCaptionsFit(*win, QStringLiteral("ruleforge-") + name);
        win->Close();
    }
}

TEST_F(RuleforgeLooks, WindowKeepsItsPlaceOverFiveRestarts) {
    for (int start = 0; start < 5; ++start) {
        w->Show();
        fw::DoEvents(0);
        if (start == 0) {
            w->SetLeft(110);
            w->SetTop(70);
        }
        EXPECT_EQ(QPoint(w->Left(), w->Top()), QPoint(110, 70)) << "start " << start;
        EXPECT_EQ(QSize(w->Width(), w->Height()), QSize(775, 554)) << "start " << start;
        Reopen();
    }
}

} // namespace
