// The entry line's lists in the main window: previous QSOs, the partial-call list with its
// colours, results of older texts, similar calls, picking a call; and how it all looks.
#include "EntryWindowSupport.h"

#include "tests/common/CaptionFit.h"

#include <QDir>
#include <QFontMetricsF>
#include <QtTest/QTest>

#include <functional>
#include <set>

namespace {

using wintest::EntryWindow;

void MakeVault(const QString &path, const QStringList &calls) {
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(
        db.SQLExecute("CREATE TABLE data(callsign VarChar, locator VarChar, dx boolean, contest boolean, "
                      "PRIMARY KEY(callsign))"));
    for (const QString &call : calls)
        ASSERT_TRUE(db.SQLExecute("INSERT INTO data VALUES (?1, '', 0, 1)", {call}));
}

class EntryLists : public EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        OpenLog(1);
        Log("DL1ABC", "20m", "CW", "14", "2024-03-16 10:00:00");
        Log("DL1ABC", "40m", "SSB", "14", "2024-03-16 11:00:00");
        Log("DK1ABC", "40m", "CW", "14", "2024-03-16 12:00:00");
        MakeVault(dir.filePath("Callvault.rsd"), {"DL1ABX", "DL2ABC", "DL1ABD"});
    }
    // Fires the search timer and waits until the search has ended and its result is handled.
    void Search() {
        w->Entry().TimerCheckPartitial->Fire();
        Settle();
    }
    // Waits until no search is armed or under way and the last result is handled.
    void Settle() {
        ASSERT_TRUE(testsupport::PumpUntil([&] {
            return w->Entry().TimerCheckPartitial->Mode() == fw::Timer::ModeOff &&
                   w->Entry().CheckPartitial1->State() != fw::Thread::Running;
        }));
        fw::DoEvents(20);
    }
    std::vector<fw::TextArea::Run> Runs() { return w->Entry().EditMaster->StyledRuns(); }
};

TEST_F(EntryLists, PartialListRedGreenBlack) {
    w->Entry().EditCall->TypeText("1AB");
    Search();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DL1ABC DK1ABC DL1ABX DL1ABD ");
    QStringList colours;
    for (const fw::TextArea::Run &r : Runs())
        if (!r.text.trimmed().isEmpty())
            colours << r.color.name() + ":" + r.text;
    EXPECT_EQ(colours, (QStringList{"#e60000:DL1ABC ", "#00d200:DK1ABC ", "#000000:DL1ABX DL1ABD "}));
}

TEST_F(EntryLists, AResultForAnOlderTextIsNeverShown) {
    w->Entry().EditCall->TypeText("DL1");
    w->Entry().TimerCheckPartitial->Fire();
    // The text changes before the result is handed over (its own search not run yet).
    w->Entry().EditCall->TypeText("X");
    w->Entry().TimerCheckPartitial->SetMode(fw::Timer::ModeOff);
    Settle();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "");
    w->Entry().EditCall->SetText("DK1");
    Search();
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC ");
    w->Entry().EditCall->SetText("DK");
    EXPECT_EQ(w->Entry().EditMaster->Text(), "");
}

TEST_F(EntryLists, HostileTextIsSearchedLiterally) {
    for (const char *text : {"%%%", "___", "'; DROP TABLE logbook; --"}) {
        SCOPED_TRACE(text);
        w->Entry().EditCall->SetText(text);
        Search();
        EXPECT_EQ(w->Entry().EditMaster->Text(), "");
    }
    EXPECT_TRUE(DBModul::DBase->TableExists("logbook"));
}

TEST_F(EntryLists, PickingACallFromTheList) {
    w->Entry().EditMaster->SetText("DL1ABC DK2 ");
    w->Entry().EditMaster->SetSelStart(0);
    w->Entry().EditMaster->SetSelLength(10);
    EXPECT_EQ(w->Entry().EditCall->Text(), "DL1ABC");
    EXPECT_EQ(w->Entry().TimerFocus->Mode(), fw::Timer::ModeSingle);
    EXPECT_EQ(w->Entry().EditMaster->Text(), " ");
    Activate();
    w->Entry().EditNumRX->SetFocus();
    w->Entry().TimerFocus->Fire();
    EXPECT_TRUE(w->Entry().EditCall->HasFocus());
    EXPECT_EQ(w->Entry().EditCall->SelStart(), 6);
}

// The operator double-clicks a call in the list: it goes into the call field and leaves the list.
TEST_F(EntryLists, ADoubleClickedCallGoesIntoTheCallField) {
    w->Entry().EditCall->TypeText("1AB");
    Search();
    fw::RunsView *list = w->Entry().EditMaster;
    ASSERT_EQ(list->Text(), "DL1ABC DK1ABC DL1ABX DL1ABD ");
    const QFontMetricsF m(list->font());
    const QPoint inSecond(4 + int(m.horizontalAdvance("DL1ABC DK1")), 4 + int(m.height() / 2));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, inSecond);
    EXPECT_EQ(w->Entry().EditCall->Text(), "DK1ABC");
    EXPECT_EQ(list->Text(), "DL1ABC  DL1ABX DL1ABD ");
    EXPECT_EQ(w->Entry().TimerFocus->Mode(), fw::Timer::ModeSingle);
}

TEST_F(EntryLists, PreviousQsosAndSimilarCallsOnSpace) {
    Check("LogShowprev");
    Check("LogShowSimilarly");
    Activate();
    w->Entry().EditCall->TypeText("DL1ABC");
    Key(w->Entry().EditCall, Qt::Key_Space, " ");
    EXPECT_EQ(w->Entry().StaticStatus->Text(), "*** DL1ABC double ***");
    EXPECT_TRUE(w->Entry().ListHistory->Visible());
    EXPECT_FALSE(w->ListLog->Visible());
    EXPECT_EQ(w->StaticLog->Text(), "All QSOs with DL1ABC");
    EXPECT_EQ(w->Entry().ListHistory->ListCount(), 2);
    EXPECT_EQ(w->Entry().ListHistory->Cell(0, 1), "2024-03-16 11:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Heading(0), "DL1ABC");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "2024-03-16 10:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(2, 3), "2024-03-16 11:00:00");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "14");
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DK1ABC DL2ABC DL1ABX DL1ABD ");
    ASSERT_FALSE(Runs().empty());
    EXPECT_EQ(Runs().back().color, QColor(20, 20, 200));
    // The reset puts the log list back.
    w->_LogClearmasks_Action();
    EXPECT_FALSE(w->Entry().ListHistory->Visible());
}

TEST_F(EntryLists, GridColoursFollowTheMultiplierMarks) {
    auto colourOf = [&](int row, int column) {
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        fw::Graphics g(p, 10, 10);
        w->Entry().ListPrevQSO_CellBackgroundPaint(g, row, column);
        p.end();
        return QColor(img.pixel(5, 5));
    };
    w->State().contest.Multi[0][1] = 2;
    w->State().contest.Multi[0][2] = 1;
    EXPECT_EQ(colourOf(0, 0), QColor(206, 220, 185)); // "Full Multi Check" off
    Check("LogFullMultiCheck");
    EXPECT_EQ(colourOf(0, 0), QColor(255, 200, 200));
    EXPECT_EQ(colourOf(1, 0), QColor(172, 255, 145));
    EXPECT_EQ(colourOf(0, 1), QColor(206, 220, 185));
    EXPECT_EQ(colourOf(1, 1), QColor(240, 240, 240));
}

// Once a log is open its calls and the callsign database are read in the background, before
// any key: the first search and the first Space find them in memory.
TEST_F(EntryLists, TheTablesAreReadWhenTheLogOpens) {
    w->Entry().ReadTablesAhead(); // as the log's opening asks (the fixture opened it first)
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        const auto vault = w->Entry().Checks().Vault()->CallsInMemory();
        return w->Entry().Checks().LogCallsInMemory() && vault && *vault;
    }));
    const auto logCalls = w->Entry().Checks().LogCallsInMemory();
    EXPECT_GE(logCalls->Find("DL1ABC"), 0);
    Log("F5XYZ", "20m", "CW", "14", "2024-03-16 13:00:00"); // joins the calls in memory
    EXPECT_GE(w->Entry().Checks().LogCallsInMemory()->Find("F5XYZ"), 0);
}

// The rows of a list painted from now on (through its background hook).
class PaintedRows {
public:
    explicit PaintedRows(fw::ListBox *list) : list_(list), hook_(list->CellBackgroundPaint) {
        list->CellBackgroundPaint = [this](fw::Graphics &g, int row, int column) {
            rows.insert(row);
            return hook_ ? hook_(g, row, column) : false;
        };
    }
    ~PaintedRows() { list_->CellBackgroundPaint = hook_; }
    std::set<int> rows;

private:
    fw::ListBox *list_;
    std::function<bool(fw::Graphics &, int, int)> hook_;
};

// The previous-QSO grid paints again only the rows whose texts or colours change.
TEST_F(EntryLists, TheGridRepaintsOnlyTheRowsThatChange) {
    Check("LogShowprev");
    Check("LogFullMultiCheck");
    Activate();
    auto typeCall = [&](const QString &call) {
        w->_LogClearmasks_Action();
        w->Entry().EditCall->TypeText(call);
        Settle();
        fw::DoEvents(20);
        PaintedRows painted(w->Entry().ListPrevQSO);
        Key(w->Entry().EditCall, Qt::Key_Space, " ");
        Settle();
        fw::DoEvents(20);
        return painted.rows;
    };
    EXPECT_FALSE(typeCall("DL1ABC").empty());
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "2024-03-16 10:00:00");
    EXPECT_EQ(typeCall("DL1ABC"), std::set<int>{}); // the same grid
    // DK1ABC (the same country): 40 m CW filled, 20 m CW and 40 m SSB emptied.
    EXPECT_EQ(typeCall("DK1ABC"), (std::set<int>{2, 4}));
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(2, 1), "2024-03-16 12:00:00");
    EXPECT_EQ(w->Entry().ListPrevQSO->Cell(4, 1), "");
}

// The direction arrow paints again only when it turns: more letters of a call in the same
// country leave it as it is.
TEST_F(EntryLists, TheArrowPaintsAgainOnlyWhenItTurns) {
    w->SetContestLayout(1); // the layout with the arrow
    Activate();
    ASSERT_TRUE(w->Entry().CanDir->isVisible());
    w->Entry().EditCall->TypeText("W1");
    Settle();
    const int toUsa = w->State().entry.hdg;
    ASSERT_NE(toUsa, 0);
    int paints = 0;
    const auto paint = w->Entry().CanDir->Paint;
    w->Entry().CanDir->Paint = [&](fw::Graphics &g) {
        ++paints;
        paint(g);
    };
    w->Entry().EditCall->TypeText("AW");
    Settle();
    EXPECT_EQ(w->State().entry.hdg, toUsa);
    EXPECT_EQ(paints, 0);
    w->_LogClearmasks_Action();
    w->Entry().EditCall->TypeText("DL1");
    Settle();
    EXPECT_NE(w->State().entry.hdg, toUsa);
    EXPECT_GE(paints, 1);
    w->Entry().CanDir->Paint = paint;
}

TEST_F(EntryLists, Looks) {
    w->SetContestLayout(1);
    w->SetPanelLayout(true, false);
    w->State().entry.ESMCW = true;
    w->Entry().PopMode->SetListIndex(1);
    w->Entry().PopMode->SetListIndex(0);
    w->Entry().ToggleOpsMode();
    Activate();
    w->Entry().EditCall->TypeText("DL1AB");
    Search();
    w->State().entry.hdg = 230;
    w->Entry().CanDir->Refresh();
    testsupport::ExpectCaptionsFit(*w, "WinMain");
    const QString folder = qEnvironmentVariable("TARVIK_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath("winmain_entry.png"));
    }
    EXPECT_EQ(w->Entry().EditMaster->Text(), "DL1ABC DL1ABX DL1ABD ");
}

} // namespace
