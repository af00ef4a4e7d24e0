// The logger's own records beside the data ("sound-logs", "left-logs/<key>.left") where another
// program put something that is no regular file (a named pipe, which would hold whoever opens it
// until a writer comes, or a folder): the log opens and closes as ever, the operator is told once
// which file it is, and what is there is left as it is.
#include "tests/common/Fifo.h"
#include "tests/common/TestSupport.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "framework/core/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace DBModul;

namespace {

bool IsFifo(const QString &path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

TEST_F(LogdbTest, AFileOfTheDataFolderThatIsNoRegularFileIsNamedAndLeftAlone) {
    const QString log = Path("fifo.rsd");
    ASSERT_TRUE(CreateLogFile(log, 0, {}));
    const QString sound = fw::Paths::DataFile("sound-logs"), left = LeftRecordFile(log);
    struct Case {
        const char *name;
        QString file, word;
    };
    for (const Case &c :
         {Case{"the record of the logs left sound", sound, "logs it left sound"},
          Case{"the record of how the log was left", left, "how it left the log \"fifo.rsd\""}}) {
        SCOPED_TRACE(c.name);
        for (const QString &f : {sound, left})
            QFile::remove(f);
        QDir().mkpath(QFileInfo(c.file).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(c.file).constData(), 0600), 0);
        QStringList told;
        SetTeller([&told](const QString &text) { told << text; });
        // Lets a program held by the fifo go on after 3 s, so that the test ends either way.
        std::atomic<bool> done{false};
        int released = 0;
        std::thread unblock([&] { released = testsupport::UnblockFifo(c.file, done); });
        for (int run = 0; run < 2; ++run) {
            DBInit(log);
            ASSERT_TRUE(DBisConnected);
            ASSERT_TRUE(WaitForCheck(30000));
            QCoreApplication::processEvents(); // the check's finding, told on the main thread
            ASSERT_TRUE(
                DBase->SQLExecute("INSERT INTO logbook (callsign, datetime, band, mode) VALUES ('K1FF', "
                                  "'2026-01-01 10:00:00', '20', 'CW')"));
            Close();
        }
        QCoreApplication::processEvents();
        done = true;
        unblock.join();
        SetTeller(nullptr);
        EXPECT_EQ(released, 0) << "the logger waited on the named pipe";
        EXPECT_TRUE(IsFifo(c.file)) << "left as it was";
        ASSERT_EQ(told.size(), 1) << told.join("\n").toStdString();
        EXPECT_TRUE(told[0].contains(c.word)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(c.file) +
                                     ") is a named pipe, not a file: it is "
                                     "left alone"))
            << told[0].toStdString();
        QFile::remove(c.file);
    }
}
