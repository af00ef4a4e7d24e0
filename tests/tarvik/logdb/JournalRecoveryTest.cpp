// The open log after another program took its journal away before it was copied into the log:
// what only the old journal held is written into the log opened anew, and nothing another
// program stored or changed meanwhile is overwritten.
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogRecovery.h"
#include "tarvik/logdb/LogWriter.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

class JournalRecovery : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        sqlite = QStandardPaths::findExecutable("sqlite3");
        log = Path("X.rsd");
        ASSERT_TRUE(DBModul::CreateLogFile(log, 0, {{"ContestNumber", "0"}}));
        DBModul::DBInit(log);
        ASSERT_TRUE(DBModul::DBisConnected);
        for (const char *call : {"DL1AA", "DL2BB", "DL3CC"})
            Store(call);
        ASSERT_TRUE(DBModul::Checkpoints()->Checkpoint()); // these are in the log file
    }
    std::int64_t Store(const QString &call) {
        fw::DatabaseRecord r;
        r.Column("datetime", "2024-03-16 10:00:00");
        r.Column("callsign", call);
        r.Column("band", "20m");
        r.Column("mode", "CW");
        const DBModul::WriteResult w = DBModul::LogWriter(*DBModul::DBase, events, 0).Insert(r);
        EXPECT_TRUE(w.ok) << w.error.toStdString();
        return w.id;
    }
    // Another program: the sqlite3 program runs sql on the log and ends.
    void Other(const QString &sql) {
        QProcess p;
        p.start(sqlite, {"-batch", "-bail", "-cmd", ".timeout 10000", log, sql});
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    void Remove(const QStringList &suffixes) {
        QStringList files;
        for (const QString &s : suffixes)
            files << log + s;
        ASSERT_EQ(QProcess::execute("rm", QStringList{"-f"} + files), 0);
    }
    // The log as its file holds it once closed: call per id.
    std::map<std::int64_t, QString> Closed() {
        DBModul::Close();
        EXPECT_EQ(testsupport::ClosedLogCheck(log).first, "ok");
        std::map<std::int64_t, QString> out;
        fw::Database db(log);
        EXPECT_TRUE(db.ConnectReadOnly());
        fw::RecordSet rs = db.SQLSelect("SELECT id, callsign FROM logbook");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out[rs.Field(0).IntegerValue()] = rs.Field(1).StringValue();
        return out;
    }

    tarvik::LogEvents events;
    QString sqlite, log;
};

TEST_F(JournalRecovery, WhatOnlyTheJournalHeldIsWrittenIntoTheLogAgainAsItWas) {
    Store("DL4DD");
    fw::DatabaseRecord edit;
    edit.Column("callsign", "DL2XX");
    ASSERT_EQ(DBModul::LogWriter(*DBModul::DBase, events, 0).Update(2, edit).status,
              DBModul::RowWrite::Written);
    ASSERT_EQ(DBModul::LogWriter(*DBModul::DBase, events, 0).Delete(3).status, DBModul::RowWrite::Written);
    Remove({"-wal"});
    const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
    EXPECT_TRUE(r.happened);
    EXPECT_TRUE(r.reopened);
    EXPECT_TRUE(r.lost.empty());
    EXPECT_EQ(r.rewritten, (DBModul::Rewritten{1, 1, 1}));
    EXPECT_EQ(r.text,
              "Another program took away the journal of the log \"X.rsd\" (X.rsd-wal) while it was open "
              "here. The log was opened anew and what only the journal held was written into it again: "
              "1 QSO stored, 1 changed, 1 deleted. No QSO was lost.");
    EXPECT_TRUE(DBModul::DBase->JournalIntact());
    EXPECT_EQ(DBModul::RecoverLostJournal().happened, false) << "once is enough";
    EXPECT_EQ(Closed(), (std::map<std::int64_t, QString>{{1, "DL1AA"}, {2, "DL2XX"}, {4, "DL4DD"}}));
}

// A QSO another program stored in the same journal is kept too: it has nobody else to keep it.
TEST_F(JournalRecovery, AQsoAnotherProgramStoredInTheJournalTakenAwayIsKept) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    Other(
        "INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('2024-03-16 11:00:00', 'K1OTH', '40m', "
        "'SSB')");
    Store("DL4DD");
    Remove({"-wal", "-shm"});
    const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
    EXPECT_TRUE(r.lost.empty());
    EXPECT_EQ(r.rewritten, (DBModul::Rewritten{2, 0, 0}));
    EXPECT_EQ(Closed(), (std::map<std::int64_t, QString>{
                            {1, "DL1AA"}, {2, "DL2BB"}, {3, "DL3CC"}, {4, "K1OTH"}, {5, "DL4DD"}}));
}

// Another program opened the log after the journal was taken away and stored a QSO through a
// journal of its own, under the number the QSO stored here had: both are kept, that one as it is.
TEST_F(JournalRecovery, AQsoAnotherProgramStoredMeanwhileIsNotOverwritten) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    ASSERT_EQ(Store("DL4DD"), 4);
    Remove({"-wal", "-shm"});
    Other(
        "INSERT INTO logbook (datetime, callsign, band, mode) VALUES ('2024-03-16 11:00:00', 'K1OTH', '40m', "
        "'SSB')");
    const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
    EXPECT_TRUE(r.lost.empty()) << r.text.toStdString();
    EXPECT_EQ(r.rewritten, (DBModul::Rewritten{1, 0, 0}));
    EXPECT_EQ(Closed(), (std::map<std::int64_t, QString>{
                            {1, "DL1AA"}, {2, "DL2BB"}, {3, "DL3CC"}, {4, "K1OTH"}, {5, "DL4DD"}}));
}

// Closing, replacing or reopening the log gives back what only its old journal held first.
TEST_F(JournalRecovery, ClosingTheLogKeepsWhatOnlyTheJournalHeld) {
    Store("DL4DD");
    Remove({"-wal"});
    fw::DialogScript::Push("OK");
    const auto closed = Closed();
    EXPECT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed.count(4), 1u);
    const QStringList told = Messages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].endsWith("1 QSO stored. No QSO was lost.")) << told[0].toStdString();
}

} // namespace
