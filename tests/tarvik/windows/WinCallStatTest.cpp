// The call statistics window: the whole log when it opens, the narrowing to the entity of a
// typed call a second later, "Show all QSOs", the sort by QSO count, stripes and looks.
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/WinCallStat.h"

#include "framework/gui/Graphics.h"

using namespace tarvik;
using stattest::Qso;

namespace {

class CallStatWindow : public stattest::StatWindowTest {
protected:
    // Eight QSOs with four calls. DL1AA has three, one of them marked as a double; G4AA works
    // three bands in three modes; DL2AA and K1AA have one each.
    void Fill() {
        Add({
            {"2024-10-26 10:00:00", "DL1AA", "20m", "CW"},
            {"2024-10-26 10:01:00", "DL1AA", "40m", "SSB"},
            {"2024-10-26 10:02:00", "DL1AA", "40m", "SSB", "Eu", "DL", 14, "", "", "double"},
            {"2024-10-26 10:03:00", "DL2AA", "20m", "CW"},
            {"2024-10-26 11:00:00", "G4AA", "20m", "CW", "Eu", "G", 14},
            {"2024-10-26 11:01:00", "G4AA", "15m", "RTTY", "Eu", "G", 14},
            {"2024-10-26 11:02:00", "G4AA", "10m", "SSB", "Eu", "G", 14},
            {"2024-10-26 12:00:00", "K1AA", "20m", "SSB", "NA", "W", 5},
        });
    }
    WinCallStat &OpenWindow() {
        WinCallStat &w = WinCallStat::Open();
        Settle(w);
        return w;
    }
    // Reads the calls in the order the list shows them, so the result also reveals how the list is
    // sorted.
    static QStringList Calls(const WinCallStat &w) {
        QStringList out;
        for (int r = 0; r < w.List->ListCount(); ++r)
            out << w.List->Cell(r, 0);
        return out;
    }
    static QStringList Row(const fw::ListBox *l, int r) {
        QStringList out;
        for (int c = 0; c < l->ColumnCount(); ++c)
            out << l->Cell(r, c);
        return out;
    }
};

TEST_F(CallStatWindow, OpensWithTheWholeLog) {
    OpenLog();
    Fill();
    WinCallStat &w = OpenWindow();
    EXPECT_EQ(w.Title(), "QSOs / Call  without doubles");
    EXPECT_EQ(w.List->Heading(1), "160m");
    EXPECT_EQ(w.List->Heading(12), "Bands");
    EXPECT_EQ(Calls(w), (QStringList{"DL1AA", "DL2AA", "G4AA", "K1AA"}));
    // Columns 1 to 10 are the bands, 11 the QSO count and 12 the band count. The double on 40m is
    // left out, so DL1AA has S on 40m, C on 20m, and 2 in both counts.
    EXPECT_EQ(Row(w.List, 0), (QStringList{"DL1AA", "", "", "S", "", "C", "", "", "", "", "", "2", "2"}));
    // This total includes the double, so it is 8 while the rows of the list add up to 7.
    EXPECT_EQ(w.StatTotal->Text(), "Total QSOs: 8");
    EXPECT_EQ(w.StatCalls->Text(), "Different Calls: 4");
    // Index n counts the calls worked on n + 1 bands: DL2AA and K1AA on one, DL1AA on two, G4AA on
    // three.
    EXPECT_EQ(w.StatBandQSO[0]->Text(), "1-Band QSOs: 2");
    EXPECT_EQ(w.StatBandQSO[1]->Text(), "2-Band QSOs: 1");
    EXPECT_EQ(w.StatBandQSO[2]->Text(), "3-Band QSOs: 1");
    EXPECT_EQ(w.StatBandQSO[9]->Text(), "10-Band QSOs: 0");
    // One row for each QSO count that occurs, followed by the number of calls that have it. Two
    // calls have 1 QSO, one has 2 and one has 3.
    ASSERT_EQ(w.ListQSOs->ListCount(), 3);
    EXPECT_EQ(Row(w.ListQSOs, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(Row(w.ListQSOs, 2), (QStringList{"3", "1"}));
    EXPECT_FALSE(w.PushAll->Visible());
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinCallStat"));
}

TEST_F(CallStatWindow, ATypedCallNarrowsToItsEntityASecondLater) {
    OpenLog();
    Fill();
    LoadCountries();
    WinCallStat &w = OpenWindow();
    w.EditCall->TypeText("d");
    EXPECT_EQ(w.StaticDXCC1->Text(), "DXCC:") << "one character changes nothing";
    EXPECT_FALSE(w.PushAll->Visible());
    w.EditCall->TypeText("l");
    EXPECT_EQ(w.EditCall->Text(), "DL");
    EXPECT_EQ(w.StaticDXCC1->Text(), "DL   Fed. Rep. of Germany");
    EXPECT_TRUE(w.PushAll->Visible());
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    // The entity changes as soon as the call is recognised, but the lists keep the old result
    // until the timer fires.
    EXPECT_EQ(w.Entity(), "DL");
    EXPECT_EQ(Calls(w).size(), 4) << "the lists wait for the timer";
    w.EditCall->TypeText("1");
    w.TimerRun->Fire();
    Settle(w);
    EXPECT_EQ(Calls(w), (QStringList{"DL1AA", "DL2AA"}));
    // DL1AA's three QSOs, the double included, and the one of DL2AA.
    EXPECT_EQ(w.StatTotal->Text(), "Total QSOs: 4") << "the entity's dupe counts";
    EXPECT_EQ(w.StatCalls->Text(), "Different Calls: 2");

    // An unknown call shows the resolver's answer and starts nothing.
    w.EditCall->SetText("QQ1");
    EXPECT_EQ(w.StaticDXCC1->Text(), "??   Unknown DXCC");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeOff);
    EXPECT_EQ(w.Entity(), "DL");
}

TEST_F(CallStatWindow, ShowAllQsosDropsANarrowingStillWaiting) {
    OpenLog();
    Fill();
    LoadCountries();
    WinCallStat &w = OpenWindow();
    w.EditCall->SetText("G4AA");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    // The button has to stop the timer as well as clear the call. Otherwise the waiting count for
    // G would replace the whole log a moment later.
    w.PushAll->Push();
    EXPECT_EQ(w.EditCall->Text(), "");
    EXPECT_EQ(w.StaticDXCC1->Text(), "");
    EXPECT_FALSE(w.PushAll->Visible());
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeOff);
    Settle(w);
    // A condition that never holds keeps events running for 1200 ms, longer than the timer's
    // second.
    testsupport::PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(Calls(w).size(), 4) << "the whole log stays";
    // The entity narrowed to last does not narrow again; another one does.
    w.EditCall->SetText("G4AB");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeOff);
    // K1AB belongs to W, which differs from the remembered G, so the timer starts again.
    w.EditCall->SetText("K1AB");
    EXPECT_EQ(w.TimerRun->Mode(), fw::Timer::ModeSingle);
    w.TimerRun->Fire();
    Settle(w);
    EXPECT_EQ(Calls(w), QStringList{"K1AA"});
}

TEST_F(CallStatWindow, SortsByQsoCountAsNumbersAndPaintsStripes) {
    OpenLog();
    std::vector<Qso> qsos;
    // The counts are picked to tell numbers from text. Sorted as text they would run 10, 2, 9 and
    // put AA1A first; as numbers they run 2, 9, 10.
    const struct {
        const char *call;
        int n;
    } calls[] = {{"AA1A", 10}, {"BB1B", 2}, {"CC1C", 9}};
    for (const auto &c : calls)
        for (int i = 0; i < c.n; ++i)
            qsos.push_back({"2024-10-26 10:00:00", c.call, "20m", "CW"});
    Add(qsos);
    WinCallStat &w = OpenWindow();
    w.List->PressHeader(11);
    EXPECT_EQ(Calls(w), (QStringList{"BB1B", "CC1C", "AA1A"}));
    // A small picture stands in for a list cell, and one pixel near its middle shows the fill.
    // Rows 0 and 1 must differ for the stripes to appear.
    fw::Picture cell(8, 8);
    EXPECT_FALSE(w.CellBackgroundPaint(cell.Graphics(), 0));
    EXPECT_EQ(cell.Image().pixelColor(4, 4), QColor(240, 240, 240));
    w.CellBackgroundPaint(cell.Graphics(), 1);
    EXPECT_EQ(cell.Image().pixelColor(4, 4), QColor(206, 220, 185));
}

TEST_F(CallStatWindow, VhfLogEmptyLogAndNoLog) {
    // Contest index 10 selects the VHF bands, so the same ten columns run from 2m to 4mm.
    OpenLog(10);
    LoadCountries(true);
    WinCallStat &w = OpenWindow();
    EXPECT_EQ(w.List->Heading(1), "2m");
    EXPECT_EQ(w.List->Heading(10), "4mm");
    EXPECT_EQ(w.StatTotal->Text(), "Total QSOs: 0");
    EXPECT_EQ(w.StatCalls->Text(), "Different Calls: 0");
    EXPECT_EQ(w.List->ListCount(), 0);
    EXPECT_EQ(w.ListQSOs->ListCount(), 0);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinCallStat-empty");
    w.Close();
    // The window is closed before the log, and the next one opens with no log at all. It must
    // neither start a count nor fill its list when asked for all QSOs.
    DBModul::Close();
    WinCallStat &none = WinCallStat::Open();
    EXPECT_FALSE(none.Counting());
    none.PushAll_Action();
    EXPECT_EQ(none.List->ListCount(), 0);
}

TEST_F(CallStatWindow, LooksWithAFilledLog) {
    OpenLog();
    std::vector<Qso> qsos;
    const QStringList bands{"160m", "80m", "40m", "20m", "15m", "10m"};
    const QStringList modes{"CW", "SSB", "RTTY"};
    // There are 700 calls, and each comes back every 700 rows on another band. DL0AA is on 160m CW
    // at i = 0, 15m SSB at 700, 40m RTTY at 1400 and 160m again at 2100.
    for (int i = 0; i < 3000; ++i)
        qsos.push_back(
            {"2024-10-26 10:00:00", QString("DL%1AA").arg(i % 700), bands.at(i % 6), modes.at(i % 3)});
    Add(qsos);
    WinCallStat &w = OpenWindow();
    EXPECT_EQ(w.StatCalls->Text(), "Different Calls: 700");
    testsupport::ExpectCaptionsFit(w, "tarvik-WinCallStat");
    // The captions are checked a second time because the controls have to fit in the enlarged
    // window too.
    w.SetBounds(w.Left(), w.Top(), 1000, 640);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinCallStat-large");
}

} // namespace
