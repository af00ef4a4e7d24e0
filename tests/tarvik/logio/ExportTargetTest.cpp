// The file an export may go to: never the open log or a file SQLite keeps beside it, by
// whatever name the operator reaches it; any other name, the log's own name in another folder
// among them, is taken.
#include "tests/common/TestSupport.h"

#include "tarvik/logio/ExportTarget.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

using tarvik::logio::ExportTargetRefusal;

namespace exporttargettest {

class ExportTarget : public testsupport::ScratchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(scratch.File("logs/sub")));
        ASSERT_TRUE(QDir().mkpath(scratch.File("other")));
        log = scratch.Write("logs/contest.rsd", "SQLite format 3");
        scratch.Write("logs/contest.rsd-journal", "a hot journal");
        ASSERT_EQ(::symlink(QFile::encodeName(scratch.File("logs")).constData(),
                            QFile::encodeName(scratch.File("linked")).constData()),
                  0);
        ASSERT_EQ(::symlink(QFile::encodeName(log).constData(),
                            QFile::encodeName(scratch.File("log-link.rsd")).constData()),
                  0);
        ASSERT_EQ(::link(QFile::encodeName(log).constData(),
                         QFile::encodeName(scratch.File("other/hard.rsd")).constData()),
                  0);
    }
    QString log;
};

TEST_F(ExportTarget, TheLogAndItsJournalsByAnyNameAreRefused) {
    const struct {
        const char *target; // in the scratch folder
        const char *what;   // what the message calls it; nullptr: taken
    } cases[] = {
        {"logs/contest.rsd", "the open log"},
        {"logs/contest.rsd-journal", "the open log's journal"},     // there now
        {"logs/contest.rsd-wal", "the open log's write-ahead log"}, // not there
        {"logs/contest.rsd-shm", "the open log's shared-memory file"},
        {"logs/./sub/../contest.rsd", "the open log"},
        {"linked/contest.rsd-wal", "the open log's write-ahead log"}, // through a link to the folder
        {"log-link.rsd", "the open log"},                             // a link to the log
        {"log-link.rsd-journal", "the open log's journal"},           // SQLite's name beside the link
        {"other/hard.rsd", "the open log"},                           // a second name of the same file
        {"logs/contest.rsd.adi", nullptr},
        {"logs/contest.rsd-journal.foreign", nullptr},
        {"logs/contest.rsd-walx", nullptr},
        {"logs/contest", nullptr},
        {"logs/Contest.rsd", nullptr},
        {"other/contest.rsd", nullptr},
        {"other/contest.rsd-journal", nullptr},
    };
    for (const QString &logPath : {log, scratch.File("linked/contest.rsd"), scratch.File("log-link.rsd")})
        for (const auto &c : cases) {
            const QString target = scratch.File(c.target);
            SCOPED_TRACE(std::string(c.target) + ", the log opened as " + logPath.toStdString());
            // SQLite names the files beside a log by the name it was opened with; a link's are refused
            // only where the log is opened through it.
            const bool besideTheLink = QString(c.target).startsWith("log-link.rsd-");
            const QString told = ExportTargetRefusal(target, logPath);
            if (!c.what || (besideTheLink && logPath != scratch.File("log-link.rsd")))
                EXPECT_EQ(told, "");
            else
                EXPECT_EQ(told, "The export was not written: \"" + target + "\" is " + c.what +
                                    ". The log is kept as it was; choose another file name for the export.");
        }
}

TEST_F(ExportTarget, WithoutALogEveryNameIsTaken) {
    EXPECT_EQ(ExportTargetRefusal(log, QString()), "");
    EXPECT_EQ(ExportTargetRefusal(QString(), log), "");
}

} // namespace exporttargettest
