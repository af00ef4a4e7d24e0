// The log lists' rows live beside the lists: whatever order the operator sorts a list in, and
// whatever the log's events insert, edit or delete meanwhile, the QSO a row shows is the QSO
// that editing, deleting and the repeat keying work on.
#include "SaveWindowSupport.h"

namespace {

using wintest::SaveWindow;

class LogListRows : public SaveWindow {
protected:
    // The list and its rows agree cell by cell.
    void ExpectInStep(const fw::ListBox &list, const tarvik::ListRows &rows) {
        ASSERT_EQ(list.ListCount(), rows.Count());
        for (int r = 0; r < rows.Count(); ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(list.Cell(r, c), rows.Cell(r, c)) << "row " << r << " column " << c;
    }
};

TEST_F(LogListRows, SortedRecentListEditsAndDeletesTheQsoItShows) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    Enter("W1AW", "1");
    Enter("K1ABC", "2");
    Enter("N1XYZ", "3");
    ASSERT_EQ(ListColumn(2), (QStringList{"N1XYZ", "K1ABC", "W1AW"})); // newest first

    // The operator sorts by call, then turns the order round.
    w->ListLog->PressHeader(2);
    EXPECT_EQ(ListColumn(2), (QStringList{"K1ABC", "N1XYZ", "W1AW"}));
    ExpectInStep(*w->ListLog, w->RecentRows());
    w->ListLog->PressHeader(2);
    EXPECT_EQ(ListColumn(2), (QStringList{"W1AW", "N1XYZ", "K1ABC"}));
    ExpectInStep(*w->ListLog, w->RecentRows());

    // A QSO logged now takes its place by time in the list and in its rows alike.
    Enter("DL1ABC", "4");
    EXPECT_EQ(ListColumn(2), (QStringList{"DL1ABC", "W1AW", "N1XYZ", "K1ABC"}));
    ExpectInStep(*w->ListLog, w->RecentRows());

    // Editing the row that shows K1ABC edits K1ABC.
    w->ListLog->SetListIndex(RowOf("K1ABC"));
    w->ListLog_DoubleClick();
    ASSERT_EQ(w->EditEditCall->Text(), "K1ABC");
    w->EditEditCall->SetText("K1ABD");
    w->PushSave->Push();
    EXPECT_EQ(Column("callsign"), (QStringList{"W1AW", "K1ABD", "N1XYZ", "DL1ABC"}));
    w->PushCancel->Push();
    ExpectInStep(*w->ListLog, w->RecentRows());

    // Deleting the row that shows W1AW deletes W1AW; the list and its rows lose the same row.
    w->ListLog->SetListIndex(RowOf("W1AW"));
    fw::DialogScript::Push("OK");
    w->_QSODelete_Action();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABD", "N1XYZ", "DL1ABC"}));
    EXPECT_EQ(RowOf("W1AW"), -1);
    ExpectInStep(*w->ListLog, w->RecentRows());

    // A reload shows the log's order again.
    w->ReloadListLog();
    EXPECT_EQ(ListColumn(2), (QStringList{"DL1ABC", "N1XYZ", "K1ABD"}));
    ExpectInStep(*w->ListLog, w->RecentRows());
}

TEST_F(LogListRows, SortedHistoryListEditsTheQsoItShows) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    w->SetMenuMark("LogShowprev", true);
    for (int band : {5, 6, 7}) { // 20m, 17m, 15m: three rows for the same call
        w->SelectBand(band);
        Enter("W1AW", QString::number(band));
    }
    w->Entry().EditCall->SetText("W1AW");
    w->Entry().CheckPrevQSO("W1AW");
    fw::ListBox &history = *w->Entry().ListHistory;
    ASSERT_TRUE(history.Visible());
    ASSERT_EQ(history.ListCount(), 3);
    history.PressHeader(3); // by band, then turned round
    history.PressHeader(3);
    ASSERT_EQ(history.Cell(0, 3), "20m"); // the oldest QSO on top now
    ExpectInStep(history, w->Entry().HistoryRows());

    const int row = 0;
    const QString band = history.Cell(row, 3);
    const QString id = history.Cell(row, 0);
    history.SetListIndex(row);
    w->PagePanel1->SetValue(1);
    EXPECT_EQ(w->EditEditId->Text(), id);
    EXPECT_EQ(w->PopEditBand->Text(), band);
}

} // namespace
