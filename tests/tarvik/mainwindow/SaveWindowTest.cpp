// Logging, editing, deleting and noting QSOs from the main window: the `logbook` rows, the
// recent-QSO list, the counter, the sent number, the score and what the LAN is handed.
#include "SaveWindowSupport.h"
#include "tests/common/CaptionFit.h"

#include <QStandardPaths>

#include "framework/core/Clock.h"
#include "tarvik/logdb/LogWriter.h"
#include "tarvik/windows/WinNote.h"

namespace {

using wintest::SaveWindow;

TEST_F(SaveWindow, LoggingStoresTheRowAndRefreshesEverything) {
    OpenLog(6); // WPX
    // The memory pad holds the station on two bands, the band map its spot on 20 m.
    tarvik::WinMemPad &pad = tarvik::WinMemPad::Open();
    pad.AddNote({"W1AW", "20m", "CW", "14025.500", "1200z"});
    pad.AddNote({"W1AW", "40m", "CW", "7025.000", "1201z"});
    tarvik::bandmap::Placement spot;
    spot.call = "W1AW";
    spot.kHz = 14025.5;
    spot.band = 5;
    tarvik::WinBandMap::Instance().Place(spot);
    w->Entry().EditNumTX->SetText("001");
    w->Entry().EditrstRX->SetText("579");
    w->Rig().state.AVFOQRG = "14025.500";
    Enter("w1aw", "7");
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});
    EXPECT_EQ(Column("numtx"), QStringList{"001"});
    EXPECT_EQ(Column("numrx"), QStringList{"007"});
    EXPECT_EQ(Column("rstrx"), QStringList{"579"});
    EXPECT_EQ(Column("qrgrx"), QStringList{"14025.500"});
    EXPECT_EQ(Column("m1"), QStringList{"W1"});
    EXPECT_EQ(Column("trcvr"), QStringList{"Station 1"});
    const QString stamp = Column("datetime").value(0);
    EXPECT_LE(qAbs(QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss").secsTo(fw::Now())),
              65); // the clock, a minute on (Enter moves the log database's clock)

    EXPECT_EQ(ListColumn(2), QStringList{"W1AW"});
    EXPECT_EQ(w->StaticLog->Text(), "Last 150 QSOs by Station 1");
    EXPECT_EQ(w->Entry().StaticId->Text(), "2");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "002");
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
    EXPECT_EQ(w->Entry().StaticDXCC->Text(), "W");
    EXPECT_FALSE(w->StaticTotal->Text().isEmpty());
    EXPECT_GT(w->State().contest.TotalPoints, 0);
    EXPECT_EQ(w->TimerBand->Mode(), fw::Timer::ModeMultiple);
    EXPECT_TRUE(logEvents->calls.contains("QsoLogged W1AW"));
    ASSERT_EQ(pad.ListMemPad->ListCount(), 1); // the row of the band and mode logged went
    EXPECT_EQ(pad.ListMemPad->Cell(0, 1), "40m");
    const tarvik::bandmap::StoredSpot *worked = tarvik::WinBandMap::Instance().Store().FindCall("W1AW", 5);
    ASSERT_NE(worked, nullptr);
    EXPECT_EQ(worked->spot.spotcolor, tarvik::bandmap::ColourWorked());
    ASSERT_EQ(Lan().lanQsos.size(), 1);
    EXPECT_EQ(Lan().lanQsos[0].NumTX, "001"); // the number sent with this QSO
    EXPECT_EQ(Lan().lanQsos[0].NumRX, "007"); // as stored
    EXPECT_TRUE(fw::DialogScript::Shown().empty());

    // A second station's QSO counts in the recount once all stations are shown.
    DBModul::DBase->SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) "
                               "VALUES ('2024-03-16 09:00:00', 'K1ABC', '20m', 'CW', 'Station 2')");
    Enter("W1AW", "8");
    EXPECT_EQ(Column("doub").last(), "double");
    EXPECT_EQ(w->Entry().StaticId->Text(), "3"); // this station's two QSOs, counted from the log
    Check("LogShowallop");
    w->RecountQSOs();
    EXPECT_EQ(w->Entry().StaticId->Text(), "4");
}

// Band and mode live in the window's state: whichever way they change (the program through
// the state, the operator through the popups, the menu keys), the popups show the state and a
// logged QSO takes the state's band and mode.
TEST_F(SaveWindow, BandAndModeOfTheStateAreShownAndLogged) {
    OpenLog(6); // WPX, 20 m CW
    struct Case {
        const char *how;
        std::function<void()> change;
        int band;
        int mode;
        const char *bandText, *modeText;
    };
    const Case cases[] = {
        {"through the state", [&] { w->SelectBand(3), w->SelectMode(3); }, 3, 3, "40m", "SSB"},
        {"through the popups",
         [&] { w->Entry().PopBand->SetListIndex(6), w->Entry().PopMode->SetListIndex(1); }, 7, 2, "15m",
         "RTTY"},
        // WPX counts no QSOs on 12 m: Band up steps past it.
        {"through the menu", [&] { w->_BandUp_Action(), w->_CW_Action(); }, 9, 1, "10m", "CW"},
        {"wrapping round", [&] { w->SelectBand(10), w->_BandUp_Action(), w->_SSB_Action(); }, 1, 3, "160m",
         "SSB"},
        {"out of the tables: nothing chosen", [&] { w->SelectBand(11), w->SelectMode(0); }, 0, 0, "", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        c.change();
        EXPECT_EQ(w->EntryBand(), c.band) << c.how;
        EXPECT_EQ(w->EntryMode(), c.mode) << c.how;
        EXPECT_EQ(w->Entry().PopBand->ListIndex(), c.band - 1) << c.how;
        EXPECT_EQ(w->Entry().PopMode->ListIndex(), c.mode - 1) << c.how;
        EXPECT_EQ(w->Entry().PopBand->Text(), c.bandText) << c.how;
        EXPECT_EQ(w->Entry().PopMode->Text(), c.modeText) << c.how;
        EXPECT_EQ(w->EntryBandText(), c.bandText) << c.how;
        EXPECT_EQ(w->EntryModeText(), c.modeText) << c.how;
        if (c.band == 0)
            continue;
        Enter(QString("F%1AA").arg(++n));
        EXPECT_EQ(Column("band").last(), c.bandText) << c.how;
        EXPECT_EQ(Column("mode").last(), c.modeText) << c.how;
    }
    EXPECT_EQ(Column("band"), (QStringList{"40m", "15m", "10m", "160m"}));
    EXPECT_EQ(Column("mode"), (QStringList{"SSB", "RTTY", "CW", "SSB"}));
}

// The recent-QSO list and the counter follow the log's changes in place; after every step
// they show what a reload from the log would show, whichever station's QSOs they count.
TEST_F(SaveWindow, ListAndCounterFollowTheLogAsAReloadWould) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    const auto rows = [&] {
        std::vector<QStringList> out;
        for (int r = 0; r < w->ListLog->ListCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->ListLog->ColumnCount(); ++c)
                cells << w->ListLog->Cell(r, c);
            out.push_back(cells);
        }
        return out;
    };
    const auto expectAsReloaded = [&](const char *step) {
        const std::vector<QStringList> followed = rows();
        const QString counter = w->Entry().StaticId->Text();
        w->ReloadListLog();
        w->RecountQSOs();
        EXPECT_EQ(followed, rows()) << step;
        EXPECT_EQ(counter, w->Entry().StaticId->Text()) << step;
    };
    for (bool all : {false, true}) {
        if (all)
            w->_LogShowallop_Action();
        Enter("W1AW", "1");
        Enter("W1AW", "2"); // a dupe: the scoring marks the first's multiplier afterwards
        Enter("K1ABC", "3");
        expectAsReloaded("logged");

        // Another station's QSO moved to this one, and back.
        DBModul::DBase->SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode, trcvr) "
                                   "VALUES ('2024-03-16 09:00:00', 'N1XYZ', '20m', 'CW', 'Station 2')");
        w->LogScoring().Refresh(DBModul::DBase->LastRowID());
        w->ReloadListLog();
        w->RecountQSOs();
        const qint64 other = DBModul::DBase->LastRowID();
        for (const char *station : {"Station 1", "Station 2"}) {
            fw::DatabaseRecord cols;
            cols.Column("trcvr", station);
            ASSERT_EQ(w->LogWrites().Update(other, cols).status, DBModul::RowWrite::Written);
            expectAsReloaded(station);
        }

        // Edited on the edit page: the first W1AW becomes another call.
        w->ListLog->SetListIndex(RowOf("W1AW") + 1);
        w->PagePanel1->SetValue(1);
        w->EditEditCall->SetText("G4ABC");
        w->PushSave->Push();
        if (w->PagePanel1->Value() == 1)
            w->PushCancel->Push();
        expectAsReloaded("edited");

        w->ListLog->SetListIndex(RowOf("K1ABC"));
        fw::DialogScript::Push("OK");
        w->_QSODelete_Action();
        expectAsReloaded("deleted");
    }
}

TEST_F(SaveWindow, SerialNumbersCountPastNineHundredNinetyNine) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("999");
    Enter("W1AW", "1");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "1000");
    Enter("K1ABC", "2");
    EXPECT_EQ(Column("numtx"), (QStringList{"999", "1000"}));
    EXPECT_EQ(w->GetNextTxNumber(), 1001);
}

// The QSO number beside the call shows every digit, however long the log (a right-aligned box
// that cuts its text loses the first digits), measured with the label's own font.
TEST_F(SaveWindow, TheQsoNumberShowsEveryDigit) {
    OpenLog(6);
    const struct {
        int rows; // in the log before the count
        const char *shown;
    } cases[] = {{8, "9"}, {99999, "100000"}, {200028, "200029"}, {999999, "1000000"}, {8, "9"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        DBModul::DBase->SQLExecute("DELETE FROM logbook");
        DBModul::DBase->SQLExecute(
            QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO logbook (datetime, callsign, band, mode, trcvr) "
                    "SELECT '2024-03-16 09:00:00', 'K1ABC', '20m', 'CW', 'Station 1' FROM n")
                .arg(c.rows));
        ASSERT_FALSE(DBModul::DBase->Error()) << DBModul::DBase->ErrorMessage().toStdString();
        w->RecountQSOs();
        const fw::Label &id = *w->Entry().StaticId;
        EXPECT_EQ(id.Text(), c.shown);
        EXPECT_LE(QFontMetrics(id.font()).horizontalAdvance(id.Text()), id.contentsRect().width());
        for (const testsupport::ClippedCaption &clipped : testsupport::ClippedCaptions(*w))
            EXPECT_NE(clipped.control.section(" ", 0, 0).toStdString(), "StaticId")
                << clipped.text.toStdString();
    }
    // A short number has the label's own size again.
    EXPECT_EQ(w->Entry().StaticId->font(), w->Entry().StaticText1->font());
}

// A log that refuses the row (read-only, full): nothing acts on the QSO, which is kept whole with
// its sent number, the entry line is ready for the next QSO, and the operator is told; once the
// log takes rows again the kept QSO is stored as it was.
TEST_F(SaveWindow, RefusedInsertKeepsTheQso) {
    // Read-only, and full (every write refused as a full disk refuses it; a trigger of the log's
    // own that raises it never runs in the program's writes: LogGuard.h). The values themselves are
    // the contest's.
    for (const char *limit : {"PRAGMA query_only = 1", "full"}) {
        OpenLog(9); // the received exchange is stored as typed; the sent number counts
        w->State().own.AutoInc = true;
        w->Entry().EditNumTX->SetText("012");
        Enter("K1ABC", "3"); // one stored QSO first
        logEvents->Clear();
        if (QString(limit) == "full")
            DBModul::DBase->HoldWrites(QStringLiteral("database or disk is full"));
        else
            ASSERT_TRUE(DBModul::DBase->SQLExecute(limit));
        fw::DialogScript::ClearShown();
        w->Entry().EditCall->SetText("W1AW");
        w->Entry().EditNumRX->SetText(QString(40, '9'));
        w->SavetoLog();
        EXPECT_EQ(fw::DialogScript::Shown().size(), 0u) << limit << ": told without a box";
        EXPECT_TRUE(w->State().entry.status.startsWith(QFileInfo(DBModul::DBfile.Path()).fileName() + ": "))
            << w->State().entry.status.toStdString();
        EXPECT_TRUE(w->State().entry.status.contains(": 1 QSO waits to be stored, the last W1AW"))
            << w->State().entry.status.toStdString();
        EXPECT_TRUE(w->State().entry.status.endsWith("the last W1AW")) << limit;
        EXPECT_EQ(w->HeldQsos(), 1);
        EXPECT_EQ(w->Entry().EditCall->Text(), "") << "ready for the next QSO";
        EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
        EXPECT_EQ(w->Entry().EditNumTX->Text(), "014") << "013 went with the kept QSO";
        EXPECT_EQ(w->Entry().StaticId->Text(), "3") << "the kept QSO counts";
        EXPECT_EQ(Column("callsign"), QStringList{"K1ABC"});
        EXPECT_TRUE(logEvents->calls.isEmpty()) << logEvents->calls.join(", ").toStdString();
        DBModul::DBase->SQLExecute("PRAGMA query_only = 0");
        DBModul::DBase->HoldWrites({}); // room again
        EXPECT_TRUE(w->StoreHeldQsos());
        EXPECT_EQ(w->HeldQsos(), 0);
        EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "W1AW"}));
        EXPECT_EQ(Column("numrx").value(1), QString(40, '9'));
        EXPECT_EQ(Column("numtx").value(1), "013");
    }
}

TEST_F(SaveWindow, NoDatabase) {
    OpenLog(6);
    DBModul::Close();
    logEvents->Clear();
    fw::DialogScript::Push("OK");
    Enter("W1AW");
    EXPECT_EQ(fw::DialogScript::Last().text,
              "No log is open: make one with Log > New or open one with Log > Open.");
    EXPECT_TRUE(logEvents->calls.isEmpty()) << logEvents->calls.join(", ").toStdString();
    EXPECT_EQ(w->Entry().EditCall->Text(), "W1AW");
}

TEST_F(SaveWindow, EditFindsTheRowByIdAmongEqualTimes) {
    OpenLog(6);
    for (const char *call : {"K1ABC", "W1AW", "N1XYZ"})
        DBModul::DBase->SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, "
            "numrx, trcvr, op) VALUES ('2024-03-16 10:00:00', ?1, '20m', 'CW', 599, 599, "
            "'001', '001', 'Station 1', '')",
            {call});
    w->LogScoring().Rebuild();
    w->Entry().ListHistory->SetVisible(false);
    w->ReloadListLog();
    ASSERT_EQ(w->ListLog->ListCount(), 3);
    const int r = RowOf("W1AW");
    const QString id = w->ListLog->Cell(r, 0);
    w->ListLog->SetListIndex(r);
    w->ListLog_DoubleClick();
    ASSERT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_EQ(w->EditEditCall->Text(), "W1AW");
    EXPECT_EQ(w->EditEditId->Text(), id);
    EXPECT_TRUE(w->PushSave->Enabled());

    // Nothing changed: stored again, nothing for the partners.
    w->PushSave->Push();
    EXPECT_TRUE(Lan().edits.isEmpty());

    w->EditEditCall->SetText("W1AX");
    w->PushSave->Push();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "W1AX", "N1XYZ"}));
    ASSERT_EQ(Lan().edits.size(), 1);
    const QStringList parts = tarvik::logging::SplitValue(Lan().edits[0]);
    EXPECT_EQ(tarvik::logging::SplitFields(parts[0]).value(1), "W1AW");
    EXPECT_EQ(tarvik::logging::SplitFields(parts[1]).value(1), "W1AX");
    // The edited QSO stays selected, whatever place the reload gave it.
    const int now = w->ListLog->ListIndex();
    if (now != 0) {
        EXPECT_EQ(w->ListLog->Cell(now, 0), id);
        EXPECT_EQ(w->EditEditId->Text(), id);
        EXPECT_EQ(w->PagePanel1->Value(), 1);
    } else {
        EXPECT_EQ(w->PagePanel1->Value(), 0); // the newest row: back to the entry line
    }

    // A date that is no date.
    if (w->PagePanel1->Value() == 0)
        w->ListLog_DoubleClick();
    w->EditEditDateTime->SetText("2024-02-30 10:00:00");
    fw::DialogScript::Push("OK");
    w->PushSave->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Date must be written as 'YYYY-MM-DD HH:MM:SS'!");
    EXPECT_EQ(Column("datetime").value(1), "2024-03-16 10:00:00");
}

// The QSO the edit page (or the list, for a deletion) shows changed by another program since
// (sqlite3 as that program; or another copy of the log put in its place): Save and Delete are
// refused in words, nothing is written, and the list shows the log as it is now. A QSO as shown is
// still edited and deleted.
TEST_F(SaveWindow, AnEditOrDeletionOfAQsoChangedElsewhereIsRefused) {
    if (QStandardPaths::findExecutable("sqlite3").isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    w->Entry().ListHistory->SetVisible(false);
    Enter("W1AW", "1");
    Enter("K1ABC", "2");
    const QString file = DBModul::DBase->SqlitePath();
    struct Case {
        const char *what, *sql;
        bool deletion;
    };
    for (const Case c :
         {Case{"edit, call changed", "UPDATE logbook SET callsign = 'JA1XYZ' WHERE callsign = 'W1AW'", false},
          Case{"edit, time changed",
               "UPDATE logbook SET datetime = datetime(datetime, '-1 minute') WHERE callsign = 'W1AW'",
               false},
          Case{"delete, call changed", "UPDATE logbook SET callsign = 'JA1XYZ' WHERE callsign = 'W1AW'",
               true},
          Case{"delete, gone", "DELETE FROM logbook WHERE callsign = 'W1AW'", true}}) {
        SCOPED_TRACE(c.what);
        DBModul::DBase->SQLExecute("DELETE FROM logbook WHERE callsign NOT IN ('K1ABC')");
        DBModul::DBase->SQLExecute(
            "INSERT INTO logbook (datetime, callsign, band, mode, rsttx, rstrx, numtx, "
            "numrx, trcvr, op) VALUES ('2024-03-16 09:00:00', 'W1AW', '20m', 'CW', 599, "
            "599, '001', '001', 'Station 1', '')");
        w->ReloadListLog();
        const int r = RowOf("W1AW");
        ASSERT_GE(r, 0);
        const QString before = Column("callsign").join(",") + "/" + Column("datetime").join(",");
        w->ListLog->SetListIndex(r);
        if (!c.deletion) {
            w->PagePanel1->SetValue(1);
            w->EditEditCall->SetText("G4ABC");
        }
        testsupport::Sqlite3(file, c.sql);
        const QString outside = Column("callsign").join(",") + "/" + Column("datetime").join(",");
        ASSERT_NE(outside, before);
        fw::DialogScript::ClearShown();
        fw::DialogScript::Push("OK");
        if (c.deletion) {
            fw::DialogScript::Push("OK"); // "Do you really want to delete the QSO?"
            w->DeleteQSO(r);
        } else {
            w->PushSave->Push();
        }
        const QString refused = c.deletion && QString(c.sql).startsWith("DELETE")
                                    ? QStringLiteral("This QSO is not in the log any more!")
                                    : DBModul::LogWriter::ChangedText();
        EXPECT_EQ(fw::DialogScript::Last().text, refused);
        EXPECT_EQ(Column("callsign").join(",") + "/" + Column("datetime").join(","), outside)
            << "nothing written";
        EXPECT_FALSE(Column("callsign").contains("G4ABC"));
        QStringList listed;
        for (int i = 0; i < w->ListLog->ListCount(); ++i)
            listed << w->ListLog->Cell(i, 2);
        listed.sort();
        QStringList stored = Column("callsign");
        stored.sort();
        EXPECT_EQ(listed, stored) << "the list shows the log as it is now";
        if (w->PagePanel1->Value() == 1)
            w->PushCancel->Push();
        fw::DialogScript::Clear();
    }
    // As shown: edited.
    w->ReloadListLog();
    w->ListLog->SetListIndex(RowOf("K1ABC"));
    w->PagePanel1->SetValue(1);
    w->EditEditCall->SetText("K1ABD");
    w->PushSave->Push();
    EXPECT_TRUE(Column("callsign").contains("K1ABD"));
}

TEST_F(SaveWindow, EditRemarksDupesAndScore) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    Enter("W1AW", "1");
    Enter("W1AW", "2"); // a dupe of the first
    EXPECT_EQ(Column("doub"), (QStringList{"", "double"}));
    // Edit the older one (row 1 of the newest-first list) to another call.
    w->ListLog->SetListIndex(1);
    w->PagePanel1->SetValue(1);
    EXPECT_EQ(w->EditEditNumRX->Text(), "001");
    EXPECT_EQ(w->EditEditrstRX->Text(), "599");
    w->EditEditCall->SetText("K1ABC");
    const QString before = w->StaticTotal->Text();
    w->PushSave->Push();
    EXPECT_EQ(Column("callsign"), (QStringList{"K1ABC", "W1AW"}));
    EXPECT_EQ(Column("doub"), (QStringList{"", ""})); // the later W1AW lost its dupe mark
    EXPECT_EQ(Column("m1"), (QStringList{"K1", "W1"}));
    // The score line shows the edit at once, still on the edit page.
    EXPECT_EQ(w->PagePanel1->Value(), 1);
    EXPECT_NE(w->StaticTotal->Text(), before);
    EXPECT_EQ(w->StaticTotal->Text(), w->LogScoring().TotalPoints().text);
    w->PushCancel->Push();
    EXPECT_EQ(w->PagePanel1->Value(), 0);
    EXPECT_EQ(w->ListLog->ListIndex(), -1);
    EXPECT_EQ(w->Entry().StaticId->Text(), "3");
    EXPECT_EQ(w->State().contest.TotalPoints, w->LogScoring().TotalPoints().score);
}

TEST_F(SaveWindow, ModeChangeOnTheEditPage) {
    OpenLog(6);
    w->Entry().EditrstRX->SetText("579");
    Enter("W1AW", "1");
    w->ListLog->SetListIndex(0);
    w->PagePanel1->SetValue(1);
    EXPECT_EQ(w->PopEditMode->Text(), "CW");
    EXPECT_EQ(w->EditEditrstRX->Text(), "579"); // the row's own report
    w->PopEditMode->SetListIndex(2);            // the operator picks SSB
    EXPECT_EQ(w->EditEditrstRX->Text(), "59");
    EXPECT_EQ(w->EditEditrstTX->Text(), "59");
    // The received exchange takes what the entry line's takes ("599 12" as typed at Return).
    EXPECT_EQ(w->EditEditNumRX->Mask(), ">&&&&&&&&&&&&");
    EXPECT_EQ(w->EditEditNumTX->Mask(), "9999");
}

TEST_F(SaveWindow, DeleteAsksAndRescores) {
    OpenLog(6);
    w->Entry().EditNumTX->SetText("001");
    Enter("W1AW", "1");
    Enter("W1AW", "2");
    Enter("K1ABC", "3");
    const int older = w->ListLog->ListCount() - 1; // the first W1AW
    const QString key = tarvik::logging::QsoKey(w->ListLog->Cell(older, 1), "W1AW", "20m", "CW");

    w->ListLog->SetListIndex(older);
    fw::DialogScript::PushCancel();
    w->_QSODelete_Action();
    EXPECT_EQ(Column("callsign").size(), 3);
    EXPECT_TRUE(Lan().deletes.isEmpty());

    w->ListLog->SetListIndex(older);
    fw::DialogScript::Push("OK");
    w->_QSODelete_Action();
    EXPECT_EQ(fw::DialogScript::Last().text, "Do you really want to delete the QSO?");
    EXPECT_EQ(Column("callsign"), (QStringList{"W1AW", "K1ABC"}));
    EXPECT_EQ(Column("doub"), (QStringList{"", ""}));
    EXPECT_EQ(Column("m1"), (QStringList{"W1", "K1"}));
    EXPECT_EQ(Lan().deletes, QStringList{key});
    EXPECT_EQ(w->ListLog->ListCount(), 2);
    EXPECT_EQ(w->ListLog->ListIndex(), -1);
    EXPECT_EQ(w->Entry().StaticId->Text(), "3");
    EXPECT_EQ(w->State().contest.TotalPoints, w->LogScoring().TotalPoints().score);
}

TEST_F(SaveWindow, DeleteThatTheLogRefusesIsNotSent) {
    OpenLog(6);
    Enter("W1AW", "1");
    w->ListLog->SetListIndex(0);
    ASSERT_TRUE(DBModul::DBase->SQLExecute("PRAGMA query_only = 1"));
    fw::DialogScript::Push("OK");
    fw::DialogScript::Push("OK"); // the database's message
    w->_QSODelete_Action();
    DBModul::DBase->SQLExecute("PRAGMA query_only = 0");
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});
    EXPECT_TRUE(Lan().deletes.isEmpty());
}

TEST_F(SaveWindow, NoteOfTheNewestQso) {
    OpenLog(0);
    Enter("W1AW");
    Enter("K1ABC");
    const QString note = QString("QSL via W1AW") + QChar(2) + "direct" + QChar(1) + "\nsecond line";
    fw::DialogScript::PushAction([&](fw::Window &win) {
        auto *noteWin = dynamic_cast<tarvik::WinNote *>(&win);
        ASSERT_NE(noteWin, nullptr);
        EXPECT_EQ(noteWin->StaticHead->Text(), "Add a note for K1ABC");
        noteWin->EditNote->SetText(note);
        noteWin->PushOkay->Push();
    });
    w->_QSONote_Action();
    // Stored as every station stores it: each control character a blank (beside none), the lines kept.
    const QString stored = "QSL via W1AW direct\nsecond line";
    EXPECT_EQ(Column("note"), (QStringList{"", stored}));
    EXPECT_EQ(w->ListLog->ListIndex(), -1);
    ASSERT_EQ(Lan().notes.size(), 1);
    const QStringList parts = tarvik::logging::SplitValue(Lan().notes[0]);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(tarvik::logging::SplitFields(parts[0]).value(1), "K1ABC");
    EXPECT_EQ(tarvik::logging::UnescapeField(parts[1]), stored);

    // Cancel writes and sends nothing.
    w->ListLog->SetListIndex(1);
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto *noteWin = dynamic_cast<tarvik::WinNote *>(&win);
        noteWin->EditNote->SetText("other");
        noteWin->PushCancel->Push();
    });
    w->_QSONote_Action();
    EXPECT_EQ(Column("note"), (QStringList{"", stored}));
    EXPECT_EQ(Lan().notes.size(), 1);
}

class DefinitionSaveWindow : public SaveWindow {
protected:
    void TearDown() override {
        Plugin::DeInit();
        SaveWindow::TearDown();
    }
};

TEST_F(DefinitionSaveWindow, LogEditDeleteNote) {
    OpenDefinitionLog();
    w->Entry().EditNumTX->SetText("001");
    Enter("W1AW", "NY");
    EXPECT_EQ(Column("m1"), QStringList{"NY"});
    EXPECT_EQ(Column("numrx"), QStringList{"NY"});
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "002");
    const QString firstScore = w->StaticTotal->Text();
    EXPECT_FALSE(firstScore.isEmpty());

    // A doubtful multiplier: declined, nothing is stored and the cursor is in the exchange.
    fw::DialogScript::PushCancel();
    w->Entry().EditCall->SetText("K1ABC");
    w->Entry().EditNumRX->SetText("XX");
    w->SavetoLog();
    EXPECT_EQ(fw::DialogScript::Last().text, "Multiplier seems to be wrong!\nDo you want to save the QSO?");
    EXPECT_EQ(Column("callsign"), QStringList{"W1AW"});
    EXPECT_EQ(w->Entry().EditCall->Text(), "K1ABC");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "002");
    EXPECT_TRUE(Lan().lanQsos.size() == 1);
    // Accepted: stored as typed.
    fw::DialogScript::Push("OK");
    w->SavetoLog();
    EXPECT_EQ(Column("callsign"), (QStringList{"W1AW", "K1ABC"}));
    EXPECT_EQ(Column("numrx").last(), "XX");

    // Edit the first QSO's state: the score line follows, the real-time windows recalculate.
    const int first = RowOf("W1AW");
    w->ListLog->SetListIndex(first);
    w->PagePanel1->SetValue(1);
    EXPECT_EQ(w->EditEditNumRX->Mask(), ">&&&&&&&&&&&&");
    w->EditEditNumRX->SetText("MA");
    logEvents->Clear();
    w->PushSave->Push();
    EXPECT_EQ(Column("numrx").first(), "MA");
    EXPECT_EQ(Column("m1").first(), "MA");
    // The real-time windows follow the edit.
    EXPECT_TRUE(logEvents->calls.contains("QsoEdited W1AW"));
    EXPECT_EQ(Lan().edits.size(), 1);
    EXPECT_EQ(w->StaticTotal->Text(), w->LogScoring().TotalPoints().text);
    if (w->PagePanel1->Value() == 1)
        w->PushCancel->Push();

    // Delete it.
    w->ListLog->SetListIndex(RowOf("W1AW"));
    fw::DialogScript::Push("OK");
    w->_QSODelete_Action();
    EXPECT_EQ(Column("callsign"), QStringList{"K1ABC"});
    EXPECT_EQ(Lan().deletes.size(), 1);
    EXPECT_EQ(w->StaticTotal->Text(), w->LogScoring().TotalPoints().text);
}

} // namespace
