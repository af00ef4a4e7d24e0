// The save: each check refuses with its message, tab and red rows and leaves the file alone;
// a passing save keeps the old file as the newest backup; a failing write keeps the old file.
#include "tests/landlist/LandlistTestUtil.h"

#include "landlist/core/CountryDbFile.h"

#include "tests/common/TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace landlist;

using namespace landlisttest;
using testsupport::PumpUntil;

namespace {

class Save : public EditorTest {};

// One way to make the save refuse. `trip` spoils the lists of a freshly opened window and the rest
// says what the refusal must look like. `list` is a pointer to member, so the table of cases can
// be written before any window exists. `marked` must be in ascending row order, as it is compared
// with the result of a scan from row 0 down.
struct CheckCase {
    const char *name;
    std::function<void(WinMain &)> trip;
    const char *message;
    int tab;
    fw::ListBox *WinMain::*list;
    // The column of that list in which "X" stands for a red row.
    int flag;
    std::vector<int> marked;
};

TEST_F(Save, EachCheckRefusesWithItsMessageTabAndMarks) {
    const CheckCase cases[] = {
        {"unknown entity of a prefix",
         [](WinMain &w) { w.ListPrefix->SetCell(2, 1, "FX"); },
         "Red coloured DXCCs (Prefix table) were not found in the DXCC table!",
         1,
         &WinMain::ListPrefix,
         WinMain::kPrefixFlag,
         {2}},
        {"unknown entity of a full call",
         [](WinMain &w) { w.ListCalls->SetCell(1, 1, ""); },
         "Red coloured DXCCs (Calls table) were not found in the DXCC table!",
         2,
         &WinMain::ListCalls,
         WinMain::kCallsFlag,
         {1}},
        {"unknown entity of an area",
         [](WinMain &w) { w.ListArea->SetCell(0, 0, "KH6"); },
         "Red coloured DXCCs (Areas table) were not found in the DXCC table!",
         3,
         &WinMain::ListArea,
         WinMain::kAreaFlag,
         {0}},
        {"prefix dates backwards",
         [](WinMain &w) {
             // Column 2 is the first day and column 3 the last, so this range ends one day before
             // it begins.
             w.ListPrefix->SetCell(4, 2, "2010-01-01");
             w.ListPrefix->SetCell(4, 3, "2009-12-31");
         },
         "Red coloured dates (Prefix table) are in a wrong sequence!",
         1,
         &WinMain::ListPrefix,
         WinMain::kPrefixFlag,
         {4}},
        {"prefix given twice for one day",
         [](WinMain &w) {
             // Row 0 now ends on the very day row 5 begins, so a single shared day is enough to
             // count as given twice. The prefix is typed in lower case to show that letter case
             // does not hide the clash.
             w.ListPrefix->SetCell(0, 3, "2000-12-31");
             w.ListPrefix->SetCell(5, 0, "dl");
             // A known entity is needed here, otherwise the check for unknown entities would
             // refuse first, with another message.
             w.ListPrefix->SetCell(5, 1, "DL");
             w.ListPrefix->SetCell(5, 2, "2000-12-31");
         },
         "Red coloured Prefixes (Prefix table) are assigned twice for the same date!",
         1,
         &WinMain::ListPrefix,
         WinMain::kPrefixFlag,
         {0, 5}},
        {"call dates backwards",
         [](WinMain &w) { w.ListCalls->SetCell(0, 3, ""); },
         "Red coloured dates (Calls table) are in a wrong sequence!",
         2,
         &WinMain::ListCalls,
         WinMain::kCallsFlag,
         {0}},
        {"later call range inside an earlier one",
         [](WinMain &w) {
             // As above, the entity is a valid one so that the entity check lets row 2 through.
             // Its dates stay as loaded, and both rows of the pair must turn red, not just the
             // later one.
             w.ListCalls->SetCell(2, 0, "W1AW");
             w.ListCalls->SetCell(2, 1, "W");
         },
         "Red coloured call signs (Calls table) are assigned twice for the same date!",
         2,
         &WinMain::ListCalls,
         WinMain::kCallsFlag,
         {1, 2}},
    };
    for (const CheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        clearDataFolder();
        // The case before leaves this flag true, as a refused save must, so it is reset before the
        // next window opens.
        App::Datachanged = false;
        WinMain &w = open();
        const QByteArray before = readBytes(dataFile());
        c.trip(w);
        // Set after the trip, so that the last expectations can show that a refusal does not clear
        // it.
        App::Datachanged = true;
        fw::DialogScript::ClearShown();
        // The answer is queued before the button is pushed, because the dialog is shown and
        // answered inside Push(): its text is read straight afterwards without running the event
        // loop.
        fw::DialogScript::Push("OK");
        w.PushSave->Push();
        ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_EQ(w.TabPanel1->Value(), c.tab);
        fw::ListBox *list = w.*(c.list);
        std::vector<int> marked;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Cell(r, c.flag) == "X")
                marked.push_back(r);
        EXPECT_EQ(marked, c.marked);
        // The flag column and the painted colour are looked at separately: a row could carry its
        // "X" and still be drawn in its normal stripe.
        for (int r : c.marked)
            EXPECT_NE(w.RowBackground(list, r), WinMain::StripeColor(r));
        EXPECT_EQ(readBytes(dataFile()), before);
        EXPECT_FALSE(QFileInfo::exists(dataFile() + "x"));
        EXPECT_TRUE(App::Datachanged);
        EXPECT_EQ(Said(w.StaticStatus), "");
        closeWindow();
    }
}

// The checks run in a fixed order and the save stops at the first that fails. A mark is therefore
// renewed or removed only when a save gets as far as the check that set it.
TEST_F(Save, MarksStayUntilTheNextSaveReachesTheirCheck) {
    WinMain &w = open();
    w.ListCalls->SetCell(1, 1, "XX");
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    ASSERT_EQ(w.ListCalls->Cell(1, WinMain::kCallsFlag), "X");
    w.ListCalls->EditCellText(1, 1, "W"); // corrected, still red
    EXPECT_EQ(w.ListCalls->Cell(1, WinMain::kCallsFlag), "X");
    // The save now stops at the prefix entities and never comes to the calls, so the mark on call
    // row 1 stays although its entity is valid again.
    w.ListPrefix->SetCell(0, 1, "XX"); // an earlier check now fails
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_EQ(w.ListCalls->Cell(1, WinMain::kCallsFlag), "X");
    w.ListPrefix->SetCell(0, 1, "DL");
    w.PushSave->Push(); // everything passes and saves
    EXPECT_EQ(w.ListCalls->Cell(1, WinMain::kCallsFlag), "");
    EXPECT_FALSE(App::Datachanged);
}

// The save runs its checks and its write in one go: what arrives meanwhile (a download
// reply, an import, a reload message) waits until it has ended, so no row that the checks
// did not see is written.
TEST_F(Save, NothingChangesTheListsBetweenTheChecksAndTheWrite) {
    WinMain &w = open();
    w.ListDXCC->EditCellText(1, 1, "France 1");
    bool saving = false, ranDuringSave = false;
    // A timer of 0 ms fires as soon as the event loop gets a turn. If the save let events through
    // anywhere, this would run while `saving` is true, and the row it adds has an entity that the
    // checks would have refused.
    QTimer::singleShot(0, [&] {
        ranDuringSave = saving;
        w.ListCalls->AddRow(QStringList{"ZZ9ZZ", "XX", "2000-01-01", "2030-12-31", "", ""});
    });
    saving = true;
    w.PushSave->Push();
    saving = false;
    EXPECT_FALSE(ranDuringSave);
    EXPECT_FALSE(App::Datachanged);
    EXPECT_EQ(tableRows(dataFile(), "dxcc")[1].value(1), "France 1");
    // The late row does arrive once events are handled, as the fourth in the list. Without this
    // the test could pass just because the timer never fired.
    EXPECT_TRUE(PumpUntil([&] { return w.ListCalls->ListCount() == 4; }));
    for (const QStringList &row : tableRows(dataFile(), "fullcalls"))
        EXPECT_NE(row.value(0), "ZZ9ZZ");
}

// With "x" already there, the first save moves the original to "xx" and the second moves the
// result of the first to "xxx". The name with the most "x" is thus the newest backup, and an older
// one is not overwritten.
TEST_F(Save, BackupsGetOneMoreXEachTime) {
    WinMain &w = open();
    const QByteArray original = readBytes(dataFile());
    QFile::copy(dataFile(), dataFile() + "x"); // a backup from an earlier run
    w.ListDXCC->EditCellText(1, 1, "France 1");
    w.PushSave->Push();
    const QByteArray first = readBytes(dataFile());
    w.ListDXCC->EditCellText(1, 1, "France 2");
    w.PushSave->Push();
    EXPECT_EQ(readBytes(dataFile() + "x"), original);
    EXPECT_EQ(readBytes(dataFile() + "xx"), original);
    EXPECT_EQ(readBytes(dataFile() + "xxx"), first);
    EXPECT_EQ(tableRows(dataFile(), "dxcc")[1].value(1), "France 2");
    // No temporary file is left beside the database.
    EXPECT_TRUE(
        QDir(fw::Paths::DataFolder()).entryList({".DXCC.rsd*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Save, NoTemplateEntriesMeansNoTemplateTable) {
    WinMain &w = open();
    w.template_.clear();
    w.PushSave->Push();
    fw::Database db(dataFile());
    ASSERT_TRUE(db.Connect());
    EXPECT_FALSE(db.TableExists("template"));
    // What remains is dxcc, prefix, fullcalls and area.
    EXPECT_EQ(db.TableNames().size(), 4);
}

TEST_F(Save, DatabaseGoneSinceStartIsCreatedWithoutBackup) {
    WinMain &w = open();
    QFile::remove(dataFile());
    w.PushSave->Push();
    EXPECT_TRUE(QFileInfo::exists(dataFile()));
    EXPECT_FALSE(QFileInfo::exists(dataFile() + "x"));
    // The rows come from the lists in memory, so the lost file costs nothing that was loaded.
    EXPECT_EQ(tableRows(dataFile(), "prefix").size(), 6u);
}

// A folder the editor cannot write to (or, for root, a file-size limit that stops the write):
// the save reports it and the old database stays as it was, with no backup made.
TEST_F(Save, FailedWriteLeavesTheOldDatabase) {
    WinMain &w = open();
    const QByteArray before = readBytes(dataFile());
    w.ListDXCC->EditCellText(0, 1, "Germany");
    const QString folder = fw::Paths::DataFolder();

    rlimit saved{};
    // Permission bits do not stop root from writing, so as root a limit on the file size has to
    // make the write fail instead.
    const bool root = geteuid() == 0;
    // By default SIGXFSZ ends the process. Ignored, it turns a write past the limit into an
    // ordinary error that the save can report. It must be ignored before the limit is set and
    // restored only after the limit is lifted.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (root) {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit of 1024 bytes is lowered; the hard one stays, so the old value can
        // be put back.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    } else {
        // Without write permission no file can be created or renamed in the folder, while the old
        // database can still be read for the comparison.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    // Undone before the first expectation, so that a failing one cannot leave the limit or the
    // locked folder to later tests.
    if (root)
        setrlimit(RLIMIT_FSIZE, &saved);
    else
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(fw::DialogScript::Last().text.startsWith("Can't"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(readBytes(dataFile()), before);
    EXPECT_FALSE(QFileInfo::exists(dataFile() + "x"));
    EXPECT_TRUE(QDir(folder).entryList({".DXCC.rsd*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(App::Datachanged);
    EXPECT_EQ(Said(w.StaticStatus), "");

    // Once the cause is gone the same lists save.
    w.PushSave->Push();
    EXPECT_FALSE(App::Datachanged);
    // The backup is the first "x": the failed attempt used up no name.
    EXPECT_EQ(readBytes(dataFile() + "x"), before);
}

// The lists hold text and the file holds numbers: "28 " is stored as 28 in spite of the space, and
// "n/a" becomes 0 instead of stopping the save.
TEST(CountryDbFile, StoresNumbersAsTheFileExpects) {
    QTemporaryDir dir;
    const QString path = dir.filePath("DXCC.rsd");
    CountryDbFile::Tables t;
    t.dxcc = {{"DL", "Germany", "14", "28 ", "Eu", "230", "JO51EK"},
              {"X", "Nowhere", "n/a", "", "Eu", "abc", ""}};
    t.calls = {{"W1AW", "W", "1978-01-01", "2030-12-31"}};
    // Runs parallel to `calls`: one entry for its one row.
    t.privat = {true};
    ASSERT_TRUE(CountryDbFile::Save(path, t).ok());
    fw::Database db(path);
    ASSERT_TRUE(db.Connect());
    // typeof is asked as well as the value, since reading the text "230" as an integer would give
    // 230 too.
    EXPECT_EQ(db.SQLScalar("select typeof(adif) from dxcc where dxcc='DL'").StringValue(), "integer");
    EXPECT_EQ(db.SQLScalar("select adif from dxcc where dxcc='DL'").IntegerValue(), 230);
    EXPECT_EQ(db.SQLScalar("select zone from dxcc where dxcc='X'").IntegerValue(), 0);
    EXPECT_EQ(db.SQLScalar("select itu from dxcc where dxcc='DL'").IntegerValue(), 28);
    EXPECT_EQ(db.SQLScalar("select privat from fullcalls").IntegerValue(), 1);
    EXPECT_EQ(db.ColumnNamesOf("dxcc"),
              (QStringList{"dxcc", "cntry", "zone", "itu", "cnt", "adif", "locator"}));
    EXPECT_EQ(db.SQLScalar("select count(*) from sqlite_master where type='index'").IntegerValue(), 2);
    EXPECT_EQ(CountryDbFile::BackupName(path), path + "x");
}

// A save keeps the permissions of the file it replaces; a first file follows the umask.
TEST(CountryDbFile, SaveKeepsTheModeOfTheReplacedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("DXCC.rsd");
    CountryDbFile::Tables t;
    t.dxcc = {{"DL", "Germany", "14", "28", "Eu", "230", "JO51EK"}};
    // A new file gets 0666 less the umask: 0022 leaves 0644 and 0027 leaves 0640.
    for (const auto &[mask, mode] : {std::pair{0022u, 0644u}, std::pair{0027u, 0640u}}) {
        // The file of the pass before has to go, or its mode would be kept and the umask would not
        // matter.
        QFile::remove(path);
        testsupport::ScopedUmask umask(mask);
        ASSERT_TRUE(CountryDbFile::Save(path, t).ok());
        EXPECT_EQ(testsupport::FileMode(path), mode) << "new file, umask " << std::oct << mask;
    }
    // 0664 has the group write bit that a umask of 0022 takes away, so merely creating the new
    // file under such a umask would not pass.
    for (unsigned mode : {0644u, 0600u, 0664u}) {
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
        ASSERT_TRUE(CountryDbFile::Save(path, t).ok());
        EXPECT_EQ(testsupport::FileMode(path), mode) << std::oct << mode;
    }
}

// The backup names stop growing at ten "x": saving goes on working however often it is done.
TEST(CountryDbFile, ThreeHundredSavesInARowKeepTheLastTenBackups) {
    QTemporaryDir dir;
    const QString path = dir.filePath("DXCC.rsd");
    CountryDbFile::Tables t;
    t.dxcc = {{"DL", "", "14", "28", "Eu", "230", "JO51EK"}};
    // Save 0 finds no file and makes no backup; save i backs up save i - 1. The ten names are used
    // up by save 10, and from save 11 on the oldest backup has to give way.
    for (int i = 0; i < 300; ++i) {
        t.dxcc[0][1] = QString("save %1").arg(i);
        const auto res = CountryDbFile::Save(path, t);
        ASSERT_TRUE(res.ok()) << "save " << i << ": " << res.message.toStdString();
    }
    QStringList expected;
    for (int k = 1; k <= 10; ++k)
        expected << path + QString(k, 'x');
    ASSERT_EQ(fw::Backups(path), expected);
    // Oldest first: the backup with k "x" holds save 288 + k; the file itself the last save.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(tableRows(expected[k - 1], "dxcc").at(0).value(1), QString("save %1").arg(288 + k)) << k;
    EXPECT_EQ(tableRows(path, "dxcc").at(0).value(1), "save 299");
    EXPECT_TRUE(fw::TemporaryFiles(path).isEmpty());
}

} // namespace
