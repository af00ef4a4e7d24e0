// Log files and their folder: a new log gets the permissions the operator's umask gives new
// files, and a log whose folder refuses new files is reported as such.
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>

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
