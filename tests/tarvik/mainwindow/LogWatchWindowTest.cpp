// Two loggers on one log: the QSOs the other one stores show up in this window's list,
// counter, entry checks and score (without going to the LAN partners), its deletions and
// edits reload the log, and the next sent serial follows once the entry line is free; the
// own QSOs are no foreign change.
#include "SaveWindowSupport.h"

#include "tarvik/logdb/QsoWrites.h"

namespace {

using wintest::SaveWindow;
using Kind = tarvik::LogEvent::Kind;
using Origin = tarvik::LogEvent::Origin;

class LogWatchWindow : public SaveWindow {
protected:
    void SetUp() override {
        SaveWindow::SetUp();
        OpenLog(6); // WPX: serial numbers
        Check("LogShowallop");
        w->LogWatch_Action(); // the watch starts on this log
        listening = w->Events().Subscribe([this](const tarvik::LogEvent &e) {
            if (e.origin == Origin::OtherProgram)
                heard.push_back(e.kind);
        });
        other.DatabaseFile = DBModul::DBfile.Path();
        ASSERT_TRUE(other.Connect());
    }
    void TearDown() override {
        other.Close();
        SaveWindow::TearDown();
    }
    // The other logger stores a QSO on its own connection, scored as its scoring stores it.
    std::int64_t OtherLogs(const QString &call, const QString &numtx, const QString &time) {
        fw::DatabaseRecord r;
        r.Column("datetime", time);
        r.Column("callsign", call);
        r.Column("band", "20m");
        r.Column("mode", "CW");
        r.Column("numtx", numtx);
        r.Column("numrx", "001");
        r.Column("dxcc", "W");
        r.Column("cnt", "NA");
        r.Column("trcvr", "Station 2");
        r.IntegerColumn("points", 3);
        r.Column("m1", call.left(2));
        const DBModul::WriteResult stored = DBModul::InsertQso(other, r);
        EXPECT_TRUE(stored.ok);
        return stored.id;
    }

    fw::Database other;
    tarvik::LogEvents::Subscription listening;
    std::vector<Kind> heard; // what came from the other program
};

TEST_F(LogWatchWindow, TheOtherLoggersQsoShowsUpHere) {
    w->Entry().EditNumTX->SetText("001");
    Enter("W1AW", "7");
    w->LogWatch_Action();
    EXPECT_TRUE(heard.empty()) << "the own QSO is no foreign change";
    ASSERT_EQ(w->Entry().EditNumTX->Text(), "002");
    const std::int64_t before = w->State().contest.TotalPoints;
    const auto sent = Lan().lanQsos.size();

    OtherLogs("K1ABC", "002", "2024-01-01 00:00:00");
    OtherLogs("K2DEF", "003", "2024-01-01 00:01:00");
    w->LogWatch_Action();
    EXPECT_EQ(heard, (std::vector<Kind>{Kind::QsoLogged, Kind::QsoLogged}));
    EXPECT_EQ(ListColumn(2), (QStringList{"W1AW", "K2DEF", "K1ABC"}));
    EXPECT_EQ(w->Entry().StaticId->Text(), "4");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "004") << "the other logger sent 002 and 003";
    EXPECT_EQ(w->Entry().Checks().CountQsos("K1ABC", "20m", "CW", false), 1);
    EXPECT_GT(w->State().contest.TotalPoints, before);
    EXPECT_EQ(Lan().lanQsos.size(), sent) << "the other logger tells its own partners";

    w->LogWatch_Action();
    EXPECT_EQ(heard.size(), 2u) << "seen once";

    // Logging K1ABC here now makes a dupe: the scoring knows the other logger's QSO.
    Enter("K1ABC", "9");
    EXPECT_EQ(Column("doub").last(), "double");
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
}

TEST_F(LogWatchWindow, TheOtherLoggersDeletionsAndEditsReloadTheLog) {
    const std::int64_t a = OtherLogs("K1ABC", "001", "2024-01-01 00:00:00");
    OtherLogs("K2DEF", "002", "2024-01-01 00:01:00");
    w->LogWatch_Action();
    heard.clear();

    ASSERT_TRUE(other.SQLExecute("UPDATE logbook SET callsign = 'K3GHI' WHERE id = ?1", {qint64(a)}));
    w->LogWatch_Action();
    EXPECT_EQ(heard, std::vector<Kind>{Kind::LogReloaded});
    EXPECT_EQ(ListColumn(2), (QStringList{"K2DEF", "K3GHI"}));
    EXPECT_EQ(w->Entry().Checks().CountQsos("K1ABC", "20m", "CW", false), 0);
    EXPECT_EQ(w->Entry().Checks().CountQsos("K3GHI", "20m", "CW", false), 1);

    // A deletion there and a QSO here: the QSO above the highest id does not stand for the change.
    ASSERT_TRUE(other.SQLExecute("DELETE FROM logbook WHERE id = ?1", {qint64(a)}));
    Enter("G4XYZ", "5");
    w->LogWatch_Action();
    EXPECT_EQ(heard.back(), Kind::LogReloaded);
    EXPECT_EQ(ListColumn(2), (QStringList{"G4XYZ", "K2DEF"}));
    EXPECT_EQ(w->Entry().StaticId->Text(), "3");
}

TEST_F(LogWatchWindow, TheSerialOfAQsoBeingWorkedStaysUntilTheEntryLineIsFree) {
    w->Entry().EditNumTX->SetText("001");
    w->Entry().EditCall->SetText("DL1ABC"); // being worked: 001 may be on the air already
    OtherLogs("K1ABC", "001", "2024-01-01 00:00:00");
    w->LogWatch_Action();
    EXPECT_EQ(w->Entry().StaticId->Text(), "2");
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "001");
    w->LogWatch_Action();
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "001");

    w->Entry().EditCall->SetText("");
    w->LogWatch_Action();
    EXPECT_EQ(w->Entry().EditNumTX->Text(), "002");
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LogWatchWindow, AnotherLogOpenedHereIsNoForeignChange) {
    OtherLogs("K1ABC", "001", "2024-01-01 00:00:00");
    OpenLog(6); // a log of its own, opened after the other logger's write
    w->LogWatch_Action();
    EXPECT_TRUE(heard.empty());
    DBModul::Close();
    w->LogWatch_Action();
    EXPECT_TRUE(heard.empty()) << "no log";
}

} // namespace
