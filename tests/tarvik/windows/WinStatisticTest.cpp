// The continent statistics window: the "Total" table when it opens, a mode's table on the
// first choice of its tab, totals and shares, row colours, the close button and looks.
#include "tests/tarvik/windows/StatWindowsSupport.h"

#include "tarvik/windows/WinStatistic.h"

#include "framework/gui/Graphics.h"

using namespace tarvik;
using stattest::Qso;

namespace {

class ContinentWindow : public stattest::StatWindowTest {
protected:
    void Fill() {
        Add({
            {"2024-10-26 10:00:00", "DL1AA", "20m", "CW", "Eu"},
            {"2024-10-26 10:01:00", "DL1AA", "20m", "CW", "Eu", "DL", 14, "", "", "double"},
            {"2024-10-26 10:02:00", "K1AA", "20m", "SSB", "NA", "W", 5},
            {"2024-10-26 10:03:00", "JA1AA", "40m", "CW", "As", "JA", 25},
            {"2024-10-26 10:04:00", "VK2AA", "10m", "RTTY", "Oc", "VK", 30},
        });
    }
    WinStatistic &OpenWindow() {
        WinStatistic &w = WinStatistic::Open();
        Settle(w);
        return w;
    }
    static QStringList Row(const fw::ListBox *l, int r) {
        QStringList out;
        for (int c = 0; c < 10; ++c)
            out << l->Cell(r, c);
        return out;
    }
};

TEST_F(ContinentWindow, OpensWithTheTotalTable) {
    OpenLog();
    Fill();
    WinStatistic &w = OpenWindow();
    EXPECT_EQ(w.Title(), "Continent Statistic");
    EXPECT_EQ(w.TabPanel1->Value(), 0);
    EXPECT_EQ(Row(w.ListTotal, 4), (QStringList{"20m:", "2", "0", "1", "0", "0", "0", "0", "3", "60.0%"}));
    EXPECT_EQ(Row(w.ListTotal, 0), (QStringList{"160m:", "0", "0", "0", "0", "0", "0", "0", "0", ".0%"}));
    EXPECT_EQ(Row(w.ListTotal, 10), QStringList(10, QString()));
    EXPECT_EQ(Row(w.ListTotal, 11), (QStringList{"Total:", "2", "1", "1", "0", "0", "1", "0", "5", ""}));
    EXPECT_EQ(Row(w.ListTotal, 12),
              (QStringList{"%:", "40.0%", "20.0%", "20.0%", ".0%", ".0%", "20.0%", ".0%", "100.0%", ""}));
    EXPECT_EQ(Row(w.ListCW, 4), (QStringList{"20m:", "", "", "", "", "", "", "", "", ""}))
        << "a mode's table waits for its tab";
    EXPECT_TRUE(w.Counted(0));
    EXPECT_FALSE(w.Counted(1));
    EXPECT_TRUE(AppState::Instance().IsOpenWindow("WinStatistic"));
}

TEST_F(ContinentWindow, AModeTableIsCountedOnceOnItsFirstChoice) {
    OpenLog();
    Fill();
    WinStatistic &w = OpenWindow();
    w.TabPanel1->SetValue(1);
    EXPECT_TRUE(w.Progress->Visible());
    Settle(w);
    EXPECT_FALSE(w.Progress->Visible());
    EXPECT_EQ(Row(w.ListCW, 4), (QStringList{"20m:", "2", "0", "0", "0", "0", "0", "0", "2", "66.7%"}));
    EXPECT_EQ(w.ListCW->Cell(11, 8), "3");
    // Logged afterwards: the CW table keeps what it counted; RTTY, chosen first now, counts it.
    Add({{"2024-10-26 11:00:00", "G4AA", "15m", "CW", "Eu", "G", 14},
         {"2024-10-26 11:01:00", "G4AB", "15m", "RTTY", "Eu", "G", 14}});
    w.TabPanel1->SetValue(0);
    w.TabPanel1->SetValue(1);
    EXPECT_FALSE(w.Counting());
    EXPECT_EQ(w.ListCW->Cell(11, 8), "3");
    w.TabPanel1->SetValue(2);
    Settle(w);
    EXPECT_EQ(w.ListRTTY->Cell(11, 8), "2");
    EXPECT_EQ(Row(w.ListSSB, 12), (QStringList{"%:", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(ContinentWindow, RowColoursAndTheCloseButton) {
    OpenLog();
    WinStatistic &w = OpenWindow();
    const struct {
        int row;
        QColor colour;
    } rows[] = {{0, QColor(240, 240, 240)},
                {1, QColor(206, 220, 185)},
                {10, QColor(240, 240, 240)},
                {11, QColor(206, 220, 185)},
                {12, QColor(156, 224, 62)}};
    for (const auto &r : rows) {
        fw::Picture cell(8, 8);
        EXPECT_FALSE(w.ListFM->CellBackgroundPaint(cell.Graphics(), r.row, 3));
        EXPECT_EQ(cell.Image().pixelColor(4, 4), r.colour) << r.row;
    }
    EXPECT_EQ(w.DefaultButton(), w.PushClose);
    EXPECT_EQ(w.CancelButton(), w.PushClose);
    w.PushClose->Push();
    EXPECT_FALSE(AppState::Instance().IsOpenWindow("WinStatistic"));
}

TEST_F(ContinentWindow, VhfLogAndNoLog) {
    OpenLog(10);
    LoadCountries(true);
    WinStatistic &w = OpenWindow();
    EXPECT_EQ(w.ListTotal->Cell(0, 0), "2m:");
    EXPECT_EQ(w.ListPSK->Cell(9, 0), "4mm:");
    EXPECT_EQ(w.ListTotal->Cell(11, 8), "0");
    EXPECT_EQ(w.ListTotal->Cell(12, 8), "") << "no shares of nothing";
    w.Close();
    DBModul::Close();
    WinStatistic &none = WinStatistic::Open();
    none.TabPanel1->SetValue(3);
    EXPECT_FALSE(none.Counting());
    EXPECT_TRUE(none.Counted(3));
    EXPECT_FALSE(none.Progress->Visible());
    EXPECT_EQ(none.ListSSB->Cell(4, 1), "");
}

TEST_F(ContinentWindow, LooksWithAFilledLogAndAnEmptyOne) {
    OpenLog();
    WinStatistic &empty = OpenWindow();
    testsupport::ExpectCaptionsFit(empty, "tarvik-WinStatistic-empty");
    empty.Close();
    std::vector<Qso> qsos;
    const QStringList cnts{"Eu", "As", "NA", "SA", "Af", "Oc", "An"};
    const QStringList bands{"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    for (int i = 0; i < 20000; ++i)
        qsos.push_back(
            {"2024-10-26 10:00:00", "DL1AA", bands.at(i % 10), i % 2 ? "CW" : "SSB", cnts.at(i % 7)});
    Add(qsos);
    WinStatistic &w = OpenWindow();
    for (int t = 1; t < 6; ++t) {
        w.TabPanel1->SetValue(t);
        Settle(w);
    }
    w.TabPanel1->SetValue(0);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinStatistic");
    EXPECT_EQ(w.ListTotal->Cell(11, 8), "20000");
}

} // namespace
