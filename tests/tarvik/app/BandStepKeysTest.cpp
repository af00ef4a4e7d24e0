// Band up (Ctrl+U) and Band down (Ctrl+D) typed in the call field step past the bands the log's
// contest does not use: the WARC bands (and 6 m) in CQ WW and WPX, the bands a definition
// leaves out; a contest without a score (the DX pedition) steps through every band.
#include "OperatorSupport.h"

#include "tests/tarvik/contest/DefinitionTestSupport.h"

#include "tarvik/contest/Plugin.h"

namespace {

using apptest::OperatorTest;

class BandStepKeys : public OperatorTest {
protected:
    void TearDown() override {
        Plugin::DeInit();
        OperatorTest::TearDown();
    }
    // The bands the entry line shows after each of `presses` Ctrl+U (up) or Ctrl+D.
    QStringList Steps(const QString &from, bool up, int presses) {
        EXPECT_TRUE(w->Entry().PopBand->SelectText(from));
        Activate();
        QStringList out;
        for (int i = 0; i < presses; ++i) {
            Press(up ? Qt::Key_U : Qt::Key_D, Qt::ControlModifier);
            out << w->Entry().PopBand->Text();
        }
        EXPECT_EQ(Focus(), w->Entry().EditCall) << "the keyboard stays in the call field";
        return out;
    }
};

} // namespace

TEST_F(BandStepKeys, BandUpAndDownSkipTheBandsTheContestDoesNotUse) {
    OpenLog(1); // CQ WW
    EXPECT_EQ(Steps("20m", true, 4), (QStringList{"15m", "10m", "160m", "80m"}));
    EXPECT_EQ(Steps("10m", false, 3), (QStringList{"15m", "20m", "40m"}));

    OpenLog(6); // WPX
    EXPECT_EQ(Steps("20m", false, 2), (QStringList{"40m", "80m"}));
    EXPECT_EQ(Steps("160m", false, 1), (QStringList{"10m"}));

    OpenLog(2); // ARRL Field Day counts 6 m
    EXPECT_EQ(Steps("10m", true, 2), (QStringList{"6m", "160m"}));

    OpenLog(0); // the DX pedition: every band
    EXPECT_EQ(Steps("20m", true, 3), (QStringList{"17m", "15m", "12m"}));
}

TEST_F(BandStepKeys, ADefinitionStepsThroughTheBandsItAllows) {
    Plugin::Model() = contesttest::RulesOf([](contestdef::ContestDefinition &d) {
        d.RXNumber = 1;
        contesttest::WeighAllBands(d, 1);
        d.AllowedBand[1] = false; // no 160 m
        d.AllowedBand[9] = false; // no 10 m
    });
    Plugin::Model().loaded = true;
    w->State().contest.PluginContest = true;
    OpenLog(99);
    EXPECT_EQ(Steps("15m", true, 3), (QStringList{"6m", "80m", "40m"}));
    EXPECT_EQ(Steps("80m", false, 2), (QStringList{"6m", "15m"}));
}
