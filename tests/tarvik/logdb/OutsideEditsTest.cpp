// A row another program changes in the log (its own connection, as sqlite3 would) is noted by the
// log's triggers with the values it held before, and the log writer tells it as this station's own
// change: an edit from those values, a note; this program's own writes (here, or a partner's change
// applied) are never taken for another program's.
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

using tarvik::LogEvent;
using Kind = tarvik::LogEvent::Kind;
using Origin = tarvik::LogEvent::Origin;

class OutsideEdits : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScratchLog(db, dir);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(LanMarks::Ensure(db));
        ASSERT_EQ(sqlite3_open(db.DatabaseFile.toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_busy_timeout(raw, 5000);
        sub = hub.Subscribe([this](const LogEvent &e) { events.push_back(e); });
        DBModul::LogWriter w(db, hub);
        for (const char *call : {"K1AA", "K2BB"}) {
            fw::DatabaseRecord r;
            r.Column("datetime", "2024-03-16 10:00:00");
            r.Column("callsign", call);
            r.Column("band", "20m");
            r.Column("mode", "CW");
            r.IntegerColumn("rsttx", 599);
            r.IntegerColumn("rstrx", 599);
            r.Column("numtx", "001");
            r.Column("numrx", "007");
            r.Column("trcvr", "S1");
            r.Column("op", "OP");
            ids.push_back(w.Insert(r).id);
        }
        events.clear();
    }
    void TearDown() override { sqlite3_close(raw); }
    // Another program's statement, committed on its own connection.
    void Outside(const QString &sql) {
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << error;
    }
    std::vector<LanMarks::OutsideChange> Noted() { return LanMarks::OutsideChanges(db, 100).value(); }

    QTemporaryDir dir;
    fw::Database db;
    sqlite3 *raw = nullptr;
    tarvik::LogEvents hub;
    tarvik::LogEvents::Subscription sub;
    std::vector<LogEvent> events;
    std::vector<std::int64_t> ids;
};

// What each write of this program leaves noted: nothing, whatever it changes and wherever the
// change came from.
TEST_F(OutsideEdits, ThisProgramsOwnWritesAreNoOutsideChange) {
    DBModul::LogWriter w(db, hub);
    const std::function<DBModul::RowWrite()> writes[] = {
        [&] {
            fw::DatabaseRecord c;
            c.Column("callsign", "DL1AA");
            c.Column("band", "40m");
            return w.Update(ids[0], c).status;
        },
        [&] {
            fw::DatabaseRecord c;
            c.Column("callsign", "DL2AA");
            c.Column("datetime", "2024-03-16 10:00:05");
            return w.Update(ids[0], c, Origin::Lan).status;
        },
        [&] { return w.SetNote(ids[0], "here").status; },
        [&] { return w.SetNote(ids[0], "partner", Origin::Lan).status; },
        [&] {
            fw::DatabaseRecord c;
            c.Column("op", "OP2");
            return w.UpdateMany({{ids[0], c}, {ids[1], c}}).status;
        },
        [&] { return w.Delete(ids[1]).status; },
    };
    for (size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(writes[i](), DBModul::RowWrite::Written);
        EXPECT_TRUE(Noted().empty());
    }
    events.clear();
    EXPECT_EQ(w.TakeUpOutside(), 0);
    EXPECT_TRUE(events.empty());
    // Rows the scoring rewrites (another program's rescoring too) are no edit.
    Outside("UPDATE logbook SET points = 3, m1 = 'X', doub = 'D', cq = 14, dxcc = 'DL'");
    EXPECT_TRUE(Noted().empty());
}

// Changed twice by another program: told once, as an edit from the values the partners know (the
// first change's old ones) to those it holds now; its note apart.
TEST_F(OutsideEdits, AnotherProgramsChangesAreToldAsThisStationsEdit) {
    Outside("UPDATE logbook SET callsign = 'DL1A002X' WHERE callsign = 'K1AA'");
    Outside(
        "UPDATE logbook SET callsign = 'DL1A003X', rsttx = 579, numrx = '008' WHERE callsign = 'DL1A002X'");
    Outside("UPDATE logbook SET note = 'by hand', band = '15m' WHERE callsign = 'K2BB'");
    ASSERT_EQ(Noted().size(), 2u);
    DBModul::LogWriter w(db, hub);
    EXPECT_EQ(w.TakeUpOutside(), 2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::QsoEdited);
    EXPECT_EQ(events[0].origin, Origin::Local);
    EXPECT_EQ(events[0].qso.id, ids[0]);
    EXPECT_EQ(events[0].before.Callsign, "K1AA");
    EXPECT_EQ(events[0].before.rstTX, 599);
    EXPECT_EQ(events[0].before.NumRX, "007");
    EXPECT_EQ(events[0].qso.Callsign, "DL1A003X");
    EXPECT_EQ(events[0].qso.rstTX, 579);
    EXPECT_EQ(events[0].qso.NumRX, "008");
    EXPECT_EQ(events[1].kind, Kind::QsoEdited);
    EXPECT_EQ(events[1].before.Band, "20m");
    EXPECT_EQ(events[1].qso.Band, "15m");
    EXPECT_EQ(events[1].before.note, "");
    EXPECT_EQ(events[2].kind, Kind::NoteAdded);
    EXPECT_EQ(events[2].qso.note, "by hand");
    EXPECT_TRUE(Noted().empty());
    events.clear();
    EXPECT_EQ(w.TakeUpOutside(), 0);
    EXPECT_TRUE(events.empty());
}

// A write here of a row another program changed tells that change first; a partner's change
// applied leaves it waiting; a row another program changed and then deleted is told as deleted
// alone.
TEST_F(OutsideEdits, AWriteOfARowAnotherProgramChangedComesAfterThatChange) {
    DBModul::LogWriter w(db, hub);
    Outside("UPDATE logbook SET callsign = 'DL1AA' WHERE id = " + QString::number(ids[0]));
    fw::DatabaseRecord c;
    c.Column("band", "40m");
    ASSERT_EQ(w.Update(ids[0], c).status, DBModul::RowWrite::Written);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].before.Callsign, "K1AA");
    EXPECT_EQ(events[0].qso.Callsign, "DL1AA");
    EXPECT_EQ(events[0].qso.Band, "20m");
    EXPECT_EQ(events[1].before.Callsign, "DL1AA");
    EXPECT_EQ(events[1].qso.Band, "40m");
    EXPECT_TRUE(Noted().empty());

    events.clear();
    Outside("UPDATE logbook SET callsign = 'DL2BB' WHERE id = " + QString::number(ids[1]));
    ASSERT_EQ(w.SetNote(ids[1], "partner", Origin::Lan).status, DBModul::RowWrite::Written);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(Noted().size(), 1u);
    EXPECT_EQ(w.TakeUpOutside(), 1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].kind, Kind::QsoEdited);
    EXPECT_EQ(events[1].before.Callsign, "K2BB");
    EXPECT_EQ(events[1].qso.Callsign, "DL2BB");

    events.clear();
    Outside("UPDATE logbook SET callsign = 'DL3CC' WHERE id = " + QString::number(ids[1]) +
            "; DELETE FROM logbook WHERE id = " + QString::number(ids[1]));
    EXPECT_EQ(w.TakeUpOutside(), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Noted().empty());
}

// A change of a row that a new stamp of the LAN follows was told to the partners already (by an
// older build, which keeps the trigger but knows nothing of the note): it is no other program's.
// A partner's change applied here meanwhile keeps it the other program's.
TEST_F(OutsideEdits, AChangeTheLanStampedSinceIsNoOtherProgramsUnlessAPartnersCameBetween) {
    DBModul::LogWriter w(db, hub);
    const auto state = [&](std::int64_t row, qint64 clock, qint64 noteClock) {
        LanMarks::State s;
        s.uid = QString("r%1").arg(row);
        s.row = row;
        s.stamp = {clock, "S1", "run1"};
        s.noteStamp = {noteClock, "S1", "run1"};
        ASSERT_TRUE(LanMarks::Put(db, s));
    };
    state(ids[0], 1000, 1000);
    state(ids[1], 1000, 1000);
    // An older build's edit of the call and its note, each stamped, and another program's edits.
    Outside("UPDATE logbook SET callsign = 'DL1AA' WHERE id = " + QString::number(ids[0]));
    Outside("UPDATE logbook SET note = 'older' WHERE id = " + QString::number(ids[1]));
    state(ids[0], 2000, 1000);
    state(ids[1], 1000, 2000);
    Outside("UPDATE logbook SET note = 'by hand' WHERE id = " + QString::number(ids[0]));
    Outside("UPDATE logbook SET callsign = 'DL2BB' WHERE id = " + QString::number(ids[1]));
    EXPECT_EQ(w.TakeUpOutside(), 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::NoteAdded);
    EXPECT_EQ(events[0].qso.id, ids[0]);
    EXPECT_EQ(events[1].kind, Kind::QsoEdited);
    EXPECT_EQ(events[1].qso.id, ids[1]);
    EXPECT_EQ(events[1].before.Callsign, "K2BB");

    events.clear();
    Outside("UPDATE logbook SET callsign = 'DL3CC' WHERE id = " + QString::number(ids[0]));
    ASSERT_EQ(w.SetNote(ids[0], "partner", Origin::Lan).status, DBModul::RowWrite::Written);
    state(ids[0], 3000, 3000); // the partner's stamps
    events.clear();
    EXPECT_EQ(w.TakeUpOutside(), 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::QsoEdited);
    EXPECT_EQ(events[0].before.Callsign, "DL1AA");
    EXPECT_EQ(events[0].qso.Callsign, "DL3CC");
}

} // namespace
