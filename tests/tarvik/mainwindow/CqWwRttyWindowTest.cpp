// CQ WW in RTTY through the main window of a started logger: a state or province typed into the
// exchange is marked as a new multiplier on the status line and the band, as a new country or
// zone is, until it is worked on the band; the Multis window lists the states and provinces
// worked beside the zones, and the score counts what the marks said.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/windows/MultiContext.h"
#include "tarvik/windows/WinMulti.h"

#include "framework/core/EventLoop.h"

#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

const Rows kStation{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};

class CqWwRttyWindow : public StartupTest {
protected:
    void TearDown() override {
        SetMultiContextSource(nullptr);
        StartupTest::TearDown();
    }
    // The call, Tab, the exchange as typed so far.
    static void TypeCallAndExchange(WinMain &w, const QString &call, const QString &exchange) {
        EntryPanel &e = w.Entry();
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Type(call);
        Press(Qt::Key_Tab);
        ASSERT_EQ(Focus(), e.EditNumRX);
        e.EditNumRX->SelectAll();
        Type(exchange);
    }
    static void LogIt(WinMain &w) {
        const int before = StoredQsos();
        Press(Qt::Key_Return);
        ASSERT_EQ(StoredQsos(), before + 1) << w.State().entry.status.toStdString();
    }
};

TEST_F(CqWwRttyWindow, TheTypedStateIsMarkedUntilWorkedOnTheBand) {
    WinMain &w = StartOnNewLog(kWWDX, kStation);
    EntryPanel &e = w.Entry();
    e.PopMode->SetListIndex(1); // RTTY
    e.PopBand->SetListIndex(4); // 20 m
    TypeCallAndExchange(w, "K1ABC", "05 ma");
    EXPECT_EQ(e.StaticStatus->Text(), "***  CQ and DXCC Multi  ***");
    LogIt(w);

    // Country and zone worked on 20 m: the state alone is new, and only once it is whole.
    TypeCallAndExchange(w, "K2ABC", "05 c");
    EXPECT_NE(e.StaticStatus->Text(), "*** C needed multi  ***");
    Type("t");
    EXPECT_EQ(e.StaticStatus->Text(), "*** CT needed multi  ***");
    EXPECT_EQ(w.State().contest.Multi[0][5], 2) << "the band shows a new multiplier";
    // Changed to a state worked here: the mark goes.
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    Type("ma");
    EXPECT_EQ(e.StaticStatus->Text(), "");
    EXPECT_EQ(w.State().contest.Multi[0][5], 1);
    e.EditNumRX->SelectAll();
    Type("05 ct");
    EXPECT_EQ(e.StaticStatus->Text(), "*** CT needed multi  ***");
    const QString before = w.StaticTotal->Text();
    LogIt(w);
    EXPECT_NE(w.StaticTotal->Text(), before);
    EXPECT_TRUE(w.StaticTotal->Text().contains("x 4 Mpl")) << w.StaticTotal->Text().toStdString();

    // Worked now: no mark for CT on 20 m, marks on 40 m.
    TypeCallAndExchange(w, "W3ABC", "05 ct");
    EXPECT_EQ(e.StaticStatus->Text(), "*** W3ABC needed call  ***") << "the call check's word stands";
    e.PopBand->SetListIndex(2); // 40 m
    e.EditNumRX->SetFocus();
    e.EditNumRX->SelectAll();
    Type("05 ct");
    EXPECT_EQ(e.StaticStatus->Text(), "***  CQ and DXCC Multi  ***");
    // In CW no state counts.
    e.PopMode->SetListIndex(0);
    e.PopBand->SetListIndex(4);
    TypeCallAndExchange(w, "VE3ABC", "4");
    e.PopMode->SetListIndex(1);
    e.EditNumRX->SetFocus();
    e.EditNumRX->SelectAll();
    Type("04 on");
    EXPECT_EQ(e.StaticStatus->Text(), "***  CQ and DXCC Multi  ***");
    LogIt(w);

    // The Multis window: the zones, then the states and provinces worked, per band.
    SetMultiContextSource([&w] {
        MultiContext c;
        c.contestIdx = w.State().contest.ContestIdx;
        c.dl = w.State().own.DL;
        c.myCnt = w.State().own.MyCnt;
        c.events = &w.Events();
        return c;
    });
    WinMulti &m = WinMulti::Open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m.Counting(); }, 10000));
    QStringList values;
    for (int r = 0; r < m.ListMulti->ListCount(); ++r)
        values << m.ListMulti->Cell(r, 0);
    EXPECT_TRUE(values.contains("MA") && values.contains("CT") && values.contains("ON"))
        << values.join(' ').toStdString();
    const int ct = int(values.indexOf("CT"));
    ASSERT_GE(ct, 0);
    EXPECT_EQ(m.ListMulti->Cell(ct, 1), "1");
    EXPECT_EQ(m.ListMulti->Cell(ct, 5), "1") << "on 20 m";
    m.Close();
    // Countries W and VE, zones 4 and 5, states MA, CT, ON: the score's seven multipliers.
    EXPECT_TRUE(w.StaticTotal->Text().contains("x 7 Mpl")) << w.StaticTotal->Text().toStdString();
}

// The logger started on a log that holds states: what the scoring read of the log at the start
// marks a state as the score counts it.
TEST_F(CqWwRttyWindow, StatesOfALogReadAtTheStart) {
    Seed();
    const QString log = MakeLog("states.rsd", kWWDX, kStation);
    Exec(log,
         "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, numrx, dxcc, cnt, cq, "
         "points, m1, m2) VALUES ('2024-03-16 10:00:00', 'K1ABC', '20m', 'RTTY', 599, 599, '14', '05 MA', "
         "'W', 'NA', 5, 3, 'W', '5')");
    WinMain &w = StartWith(log);
    Messages();
    ToFront(w);
    EXPECT_TRUE(w.StaticTotal->Text().contains("x 3 Mpl")) << w.StaticTotal->Text().toStdString();
    EntryPanel &e = w.Entry();
    e.PopMode->SetListIndex(1);
    e.PopBand->SetListIndex(4);
    TypeCallAndExchange(w, "K2ABC", "05 ma");
    EXPECT_NE(e.StaticStatus->Text(), "*** MA needed multi  ***");
    e.EditNumRX->SelectAll();
    Type("05 ny");
    EXPECT_EQ(e.StaticStatus->Text(), "*** NY needed multi  ***");
    LogIt(w);
    EXPECT_TRUE(w.StaticTotal->Text().contains("x 4 Mpl")) << w.StaticTotal->Text().toStdString();
}

} // namespace

} // namespace wintest
