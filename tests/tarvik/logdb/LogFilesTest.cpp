// Log files and their folder: a new log gets the permissions the operator's umask gives new
// files, and a log whose folder refuses new files is reported as such; the header's user version
// holds the commit stamp.
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tests/common/TestSupport.h"

#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/LogWriter.h"

#include "framework/core/RollbackJournal.h"

#include <QDir>
#include <QFileInfo>

#include <set>

using namespace DBModul;

namespace {

TEST_F(LogdbTest, NewLogFollowsTheUmask) {
    for (const auto &[mask, mode] :
         {std::pair{0022u, 0644u}, std::pair{0002u, 0664u}, std::pair{0077u, 0600u}}) {
        testsupport::ScopedUmask umask(mask);
        const QString name = QString("Log%1.rsd").arg(mode, 0, 8);
        ASSERT_TRUE(CreateLogFile(Path(name), 0, {}));
        EXPECT_EQ(testsupport::FileMode(Path(name)), mode) << "umask " << std::oct << mask;
    }
    EXPECT_TRUE(Messages().isEmpty());
}

// The log is switched to WAL mode when opened, so it needs to make files beside it: a folder
// that refuses them gets its own message, not "No log database!".
TEST_F(LogdbTest, LogInAFolderThatIsNotWritableSaysSo) {
    const QString folder = Path("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString log = folder + "/Log.rsd";
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    DBInit(log); // opened once: now in WAL mode
    ASSERT_TRUE(DBisConnected);
    Close();

    testsupport::UnwritableFolder locked(folder);
    if (!locked.Works())
        GTEST_SKIP() << "cannot make a folder unwritable here (root without the immutable flag)";
    fw::DialogScript::Push("OK");
    DBInit(log);
    locked.Restore();
    EXPECT_FALSE(DBisConnected);
    EXPECT_EQ(host.title, "No log database!");
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The log \"Log.rsd\" can't be opened: its folder " + folder +
                            " is not writable, and a log needs to write its journal beside it.");

    // Writable again, it opens as before.
    DBInit(log);
    EXPECT_TRUE(DBisConnected);
}

// A new log over the open one would remove the journal the open log still writes through.
TEST_F(LogdbTest, ANewLogIsNotMadeOverTheOpenLogNorItsJournal) {
    const QString log = Path("Open.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign) VALUES ('DL1AA')"));
    for (const QString &target : {log}) {
        fw::DialogScript::Push("OK");
        EXPECT_FALSE(CreateLogFile(target, 0, {})) << target.toStdString();
        const QStringList shown = Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].endsWith("A log of that name is open in this program."))
            << shown[0].toStdString();
    }
    EXPECT_EQ(DBase->SQLScalar("SELECT count(*) FROM logbook").IntegerValue(), 1);
}

} // namespace

namespace {

// The header's user version and application id of the log file as they stand.
std::pair<quint32, quint32> HeaderStamp(const QString &log) {
    QString out;
    testsupport::Sqlite3(log, "PRAGMA user_version; PRAGMA application_id;", &out);
    const QStringList v = out.split('\n');
    return {quint32(v.value(0).toLongLong()), quint32(v.value(1).toLongLong())};
}

} // namespace

// The user version of a log is its commit stamp, never a version of its schema: every write of the
// layer (a new log, QSOs logged, edited, noted and deleted, the rebuild of an earlier release's
// table, a column added) puts a new one there, with the stamp's application id; a value a tool put
// there is not read as anything and gives way to the next write's stamp.
TEST_F(LogdbTest, TheUserVersionOfALogIsItsCommitStamp) {
    const QString log = Path("Stamped.rsd");
    ASSERT_TRUE(CreateLogFile(log, 6, {{"AppName", "Tarvik2011"}, {"ContestNumber", "6"}}));
    std::set<quint32> seen;
    const auto stamped = [&](const char *what) {
        SCOPED_TRACE(what);
        const auto [stamp, mark] = HeaderStamp(log);
        EXPECT_EQ(mark, fw::kCommitStampMark);
        EXPECT_TRUE(seen.insert(stamp).second) << "a stamp of its own";
    };
    stamped("a new log");
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    tarvik::LogEvents events;
    LogWriter writer(*DBase, events, 6);
    fw::DatabaseRecord q;
    q.Column("datetime", "2024-03-16 10:00:00");
    q.Column("callsign", "DL1AB");
    q.Column("band", "20m");
    q.Column("mode", "CW");
    const WriteResult w = writer.Insert(q);
    ASSERT_TRUE(w.ok);
    stamped("a QSO logged");
    fw::DatabaseRecord edit;
    edit.Column("callsign", "DL1ABC");
    ASSERT_EQ(writer.Update(w.id, edit).status, RowWrite::Written);
    stamped("an edit");
    ASSERT_EQ(writer.SetNote(w.id, "a note").status, RowWrite::Written);
    stamped("a note");
    ASSERT_TRUE(AddSubmodeColumn(*DBase));
    stamped("a column added");
    ASSERT_EQ(writer.Delete(w.id).status, RowWrite::Written);
    stamped("a deletion");
    Close();
    // A tool's value: the log opens as it is, and the next write stamps it.
    testsupport::Sqlite3(log, "PRAGMA user_version = 5;");
    ASSERT_EQ(HeaderStamp(log), std::pair(5u, fw::kCommitStampMark));
    DBInit(log);
    ASSERT_TRUE(DBisConnected);
    EXPECT_TRUE(WaitForCheck(30000));
    EXPECT_TRUE(LogWriter(*DBase, events, 6).Insert(q).ok);
    stamped("the write after a tool's");
    EXPECT_NE(HeaderStamp(log).first, 5u);
    Close();
    // An earlier release's log, rebuilt when it opens.
    const QString earlier = Path("Earlier.rsd");
    QStringList sql;
    for (QString s : SchemaStatements(6))
        sql << s.replace("(id AUTOINCREMENT)", "(id)");
    testsupport::Sqlite3(earlier, sql.join(";\n") + ";\nINSERT INTO prefs VALUES ('AppName', 'Tarvik2011');");
    ASSERT_EQ(HeaderStamp(earlier).second, 0u);
    DBInit(earlier);
    ASSERT_TRUE(DBisConnected);
    EXPECT_EQ(HeaderStamp(earlier).second, fw::kCommitStampMark) << "the rebuild stamped";
    EXPECT_TRUE(Messages().isEmpty());
}
