// Zonelist and its file under stress: a damaged table, two editors saving at the same
// time, and temporary files left by a save that died.
#include "zonelist/Window1.h"
#include "zonelist/core/WaeFile.h"

#include "framework/core/Database.h"
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/ListBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace zonelist;

namespace {

QString WaePath() {
    return fw::Paths::DataFile("WAE.rsd");
}

// A file that can't be opened gives the same empty array as an empty file.
QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test starts without a country file, so a test that needs one has to make it before calling
// Open.
class ZonelistSafety : public ::testing::Test {
protected:
    void SetUp() override {
        QDir data(fw::Paths::DataFolder());
        // The first pattern takes the file and its backups, the second the temporary files; those
        // begin with a dot and are listed only with QDir::Hidden.
        for (const QString &name : data.entryList({"WAE.rsd*", ".WAE.rsd*"}, QDir::Files | QDir::Hidden))
            QFile::remove(data.filePath(name));
        fw::DialogScript::Clear();
    }
    void TearDown() override {
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "dialog answers left unused";
        fw::DialogScript::Clear();
    }
    // Loading happens inside RaiseOpen, so answers for dialogs shown while loading must be pushed
    // before this call. The caller owns the window.
    std::unique_ptr<Window1> Open() {
        auto w = std::make_unique<Window1>();
        w->QuitProgram = [] {};
        w->RaiseOpen();
        return w;
    }
};

TEST_F(ZonelistSafety, DamagedTableIsReportedShownAsReadAndNeverSavedOver) {
    const QString shipped = fw::Paths::ResourceFile("WAE.rsd");
    if (!QFileInfo::exists(shipped))
        TARVIK_SKIP_WITHOUT_PEER("no shipped WAE.rsd in " << shipped.toStdString());
    ASSERT_TRUE(QFile::copy(shipped, WaePath()));
    QFile::setPermissions(WaePath(), QFile::ReadOwner | QFile::WriteOwner);
    qint64 stored = 0;
    {
        // The rows are counted while the table is still whole, in a block of its own so that this
        // connection is gone before the bytes on disk are changed.
        fw::Database db(WaePath());
        ASSERT_TRUE(db.Connect());
        stored = db.SQLScalar("select count(*) from fullcalls").IntegerValue();
    }
    ASSERT_GT(testsupport::DamageTablePage(WaePath(), "fullcalls"), 0);
    // Taken after the damage, so the later comparison shows that neither opening nor the refused
    // save touched the file.
    const QByteArray damaged = FileBytes(WaePath());

    fw::DialogScript::Push("OK");
    auto w = Open();
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_TRUE(
        fw::DialogScript::Last().text.startsWith("'WAE.rsd' could not be read completely:\nfullcalls: "))
        << fw::DialogScript::Last().text.toStdString();
    // The window remembers the incomplete read; the title shows it and the save below is refused
    // because of it.
    EXPECT_TRUE(w->FileIncomplete());
    EXPECT_TRUE(w->Title().endsWith("(incomplete)"));
    // Some calls are lost with the damaged page, yet the rows that could be read are shown.
    EXPECT_LT(w->ListCalls->ListCount(), stored);
    EXPECT_GT(w->ListCalls->ListCount(), 1); // what was read, not the placeholder row
    EXPECT_GT(w->ListDXCC->ListCount(), 1);

    // The refusal brings up a dialog of its own, which needs a second answer.
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(w->PushSave_Action());
    EXPECT_TRUE(
        fw::DialogScript::Last().text.startsWith("Not saved: 'WAE.rsd' could not be read completely"));
    EXPECT_EQ(FileBytes(WaePath()), damaged);
    // The save is refused before the old file is set aside, so no backup appears either.
    EXPECT_TRUE(fw::Backups(WaePath()).isEmpty());
}

// Two editors save the same file at the same moment, again and again: every save works, the
// file is always one editor's complete list, and no temporary file is left.
TEST_F(ZonelistSafety, TwoEditorsSavingAtOnceDoNotBreakEachOther) {
    constexpr int kSaves = 20;
    // All 30 entities of one save carry the same text in cntry: who "A" and n 3 give the codes A0
    // to A29, each with "A save 3". A file mixed from two saves would therefore hold more than one
    // distinct cntry.
    auto tables = [](const QString &who, int n) {
        WaeFile::Tables t;
        for (int i = 0; i < 30; ++i)
            t.dxcc.push_back({QString("%1%2").arg(who).arg(i), QString("%1 save %2").arg(who).arg(n), "14",
                              "28", "EU", "230", ""});
        t.prefix = {{who, who + "0", "1900-01-01", "9999-12-31"}};
        return t;
    };
    // Both editors start on an existing file. Its label "A save -1" is not accepted at the end, so
    // it can't pass for a later save.
    ASSERT_TRUE(WaeFile::Save(WaePath(), tables("A", -1)).ok);
    std::mutex lock;
    // Both threads append here, so the list is touched under the lock; the main thread reads it
    // after both joins and needs no lock then.
    QStringList failures;
    auto editor = [&](const QString &who) {
        for (int n = 0; n < kSaves; ++n) {
            const WaeFile::SaveResult r = WaeFile::Save(WaePath(), tables(who, n));
            if (!r.ok) {
                std::lock_guard<std::mutex> g(lock);
                failures << who + ": " + r.message;
            }
        }
    };
    // Each thread gets its own copy of the lambda, but the captures are references to locals of
    // this test, so both threads must be joined before it returns.
    std::thread a(editor, QString("A")), b(editor, QString("B"));
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();

    fw::Database db(WaePath());
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("select count(*) from dxcc").IntegerValue(), 30);
    // Whichever editor wrote last, it was its own final save. With 20 saves counted from 0 the
    // text ends in 19: "A save 19" or "B save 19".
    const QString last = db.SQLScalar("select cntry from dxcc").StringValue();
    EXPECT_TRUE(last == QString("A save %1").arg(kSaves - 1) || last == QString("B save %1").arg(kSaves - 1))
        << last.toStdString();
    // One distinct text over all 30 rows means that they come from a single save.
    EXPECT_EQ(db.SQLScalar("select count(distinct cntry) from dxcc").IntegerValue(), 1);
    EXPECT_TRUE(fw::TemporaryFiles(WaePath()).isEmpty());
    // 41 saves went to this path, so the backups must have been thinned out to the limit.
    EXPECT_LE(fw::Backups(WaePath()).size(), fw::kKeptBackups);
}

// At start the temporary files of saves that died go, with their journals; the file of a save
// that runs in another editor right now stays.
TEST_F(ZonelistSafety, OpeningRemovesOnlyTheTemporaryFilesOfEarlierRuns) {
    // One entity and empty prefix and call tables are enough for the window to load without a
    // dialog.
    ASSERT_TRUE(
        WaeFile::Save(WaePath(), WaeFile::Tables{{{"IT9", "Sicily", "15", "28", "EU", "248", ""}}, {}, {}})
            .ok);
    const QString folder = fw::Paths::DataFolder();
    const QString stale = folder + "/.WAE.rsd.new-dead01";
    const QString live = folder + "/.WAE.rsd.new-live01";
    // Four leftovers with equal content: a dead temporary file, its journal, a live one, and a
    // journal whose main file is already gone.
    for (const QString &p : {stale, stale + "-journal", live, folder + "/.WAE.rsd.new-gone01-journal"}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("partial");
    }
    // The lock plays the part of a running save. flock belongs to the open file description, so a
    // second open of the file meets the lock even inside this process. The descriptor has to stay
    // open until the window has done its cleaning, since closing it frees the lock.
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    auto w = Open();
    EXPECT_EQ(fw::TemporaryFiles(WaePath()), QStringList{live});
    ::close(fd);
    // The cleaning leaves the real file alone, and it loads as usual.
    EXPECT_EQ(w->ListDXCC->Cell(0, 0), "IT9");
}

} // namespace
