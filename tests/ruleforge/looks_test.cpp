// How Ruleforge's windows look: captions that fit their boxes; and what a screen reader hears of
// them: a name for every field, popup, check box and list, in each state of the rules that shows
// other controls.
#include "tests/common/CaptionFit.h"
#include "tests/common/HeardNames.h"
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

TEST_F(RuleforgeLooks, AScreenReaderHearsANameForEveryControlInEveryState) {
    w->Show();
    const struct {
        const char *state;
        std::function<void()> set;
    } states[] = {
        {"as it opens", [] {}},
        {"fixed parts, continents, modes' points",
         [&] {
             w->PopTXNumber->SetListIndex(2);
             w->PopRXNumber->SetListIndex(3);
             w->PopAllowedQSOs->SetListIndex(1);
             w->PopPointRules->SetListIndex(1);
             w->PopDiffPointSelect->SetListIndex(1);
             w->PopDiffPointRules->SetListIndex(1);
         }},
        {"serial and a fixed part, DXCCs, fixed and portable points, states",
         [&] {
             w->PopRXNumber->SetListIndex(2);
             w->PopAllowedQSOs->SetListIndex(2);
             w->PopPointRules->SetListIndex(2);
             w->PopDiffPointSelect->SetListIndex(2);
             w->PopFirstMulti->SetListIndex(1);
             w->CheckStatesAlsoasM1->SetEnabled(true);
             w->CheckStatesAlsoasM1->SetValue(true);
         }},
    };
    for (const auto &s : states) {
        s.set();
        heard::ExpectNamed(*w, s.state);
    }
    // A points popup is called by its column as the rule names it now.
    EXPECT_EQ(w->PopPoint(21 + 7 + 1)->accessibleName(), "Own Continent points on 160m");
    w->PopPointRules->SetListIndex(1);
    EXPECT_EQ(w->PopPoint(21 + 7 + 1)->accessibleName(), "Own Continent Digi points on 160m");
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
