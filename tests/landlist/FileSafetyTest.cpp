// The editor and damaged files: a table cut short by a bad page is reported and never saved
// over; a file that cannot serve as a country database can be set aside for the shipped one; a crash in the
// middle of a save leaves the user's file, not the factory one, for the next start.
#include "tests/landlist/LandlistTestUtil.h"

#include "landlist/core/CountryDbFile.h"

#include "tests/common/FullDisk.h"
#include "tests/common/TestSupport.h"

using namespace landlist;

using namespace landlisttest;

namespace {

class FileSafety : public EditorTest {
protected:
    void TearDown() override {
        fw::SetReplaceStepHook({});
        EditorTest::TearDown();
    }
    static QString shipped() { return fw::Paths::ResourceFile("DXCC.rsd"); }
    static qint64 rowsOf(const QString &table) {
        fw::Database db(dataFile());
        return db.Connect() ? db.SQLScalar("select count(*) from " + fw::SafeIdentifier(table)).IntegerValue()
                            : -1;
    }
};

TEST_F(FileSafety, DamagedTableIsReportedShownAsReadAndNeverSavedOver) {
    if (!QFileInfo::exists(shipped()))
        TARVIK_SKIP_WITHOUT_PEER("no shipped DXCC.rsd in " << shipped().toStdString());
    ASSERT_TRUE(QFile::copy(shipped(), dataFile()));
    QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner);
    const qint64 stored = rowsOf("prefix");
    ASSERT_GT(testsupport::DamageTablePage(dataFile(), "prefix"), 0);
    const QByteArray damaged = readBytes(dataFile());

    fw::DialogScript::Push("OK");
    WinMain &w = open({});
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    const QString report = fw::DialogScript::Last().text;
    EXPECT_TRUE(report.startsWith("'DXCC.rsd' could not be read completely:\nprefix: "))
        << report.toStdString();
    EXPECT_TRUE(w.FileIncomplete());
    EXPECT_TRUE(w.Title().endsWith("(incomplete)"));
    // What could be read is shown; the undamaged tables are whole.
    EXPECT_LT(w.ListPrefix->ListCount(), stored);
    EXPECT_GT(w.ListPrefix->ListCount(), 0);
    EXPECT_GT(w.ListDXCC->ListCount(), 300);

    App::Datachanged = true;
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    EXPECT_TRUE(
        fw::DialogScript::Last().text.startsWith("Not saved: 'DXCC.rsd' could not be read completely"));
    EXPECT_EQ(readBytes(dataFile()), damaged);
    EXPECT_TRUE(fw::Backups(dataFile()).isEmpty());
    EXPECT_TRUE(App::Datachanged);
}

// A file that cannot serve as a country database (no database, empty, without its prefix
// table, a named pipe, which is never opened): the editor names it with the reason and offers the
// shipped database in its place.
TEST_F(FileSafety, UnusableFileCanBeSetAsideForTheShippedOne) {
    if (!QFileInfo::exists(shipped()))
        TARVIK_SKIP_WITHOUT_PEER("no shipped DXCC.rsd in " << shipped().toStdString());
    const QByteArray junk = QByteArray("This is no database.\n").repeated(200);
    const struct {
        const char *name;
        QByteArray
            bytes; // "-": the shipped file without its prefix table; "->": a link to nothing; "|": a fifo
        QString problem;
    } files[] = {
        {"no database", junk, "file is not a database"},
        {"empty file", QByteArray(), "the file is empty"},
        {"no prefix table", "-", "it has no table prefix"},
        {"link to nothing", "->", "it is a link to '" + dataFile() + ".gone/nothing', which is not there"},
        {"named pipe", "|", "it is a named pipe, not a database"},
    };
    struct Case {
        const char *answer;
        bool quits;
    };
    for (const auto &file : files) {
        for (const Case &c : {Case{"No", true}, Case{"Yes", false}}) {
            SCOPED_TRACE(std::string(file.name) + ", " + c.answer);
            clearDataFolder();
            if (file.bytes == "->") {
                ASSERT_TRUE(QFile::link(dataFile() + ".gone/nothing", dataFile()));
            } else if (file.bytes == "|") {
                ASSERT_EQ(::mkfifo(QFile::encodeName(dataFile()).constData(), 0644), 0);
            } else if (file.bytes == "-") {
                ASSERT_TRUE(QFile::copy(shipped(), dataFile()));
                QFile(dataFile()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                fw::Database db(dataFile());
                ASSERT_TRUE(db.Connect());
                ASSERT_TRUE(db.SQLExecute("drop table prefix"));
                db.Close();
            } else {
                QFile f(dataFile());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(file.bytes);
            }
            const QByteArray before = readBytes(dataFile());
            fw::DialogScript::ClearShown();
            fw::DialogScript::Push(c.answer);
            if (c.quits)
                fw::DialogScript::Push("OK");
            WinMain &w = open({});
            // No "not found" after it; when the program ends, it says why and how to go on.
            ASSERT_EQ(fw::DialogScript::Shown().size(), c.quits ? 2u : 1u);
            EXPECT_EQ(fw::DialogScript::Shown()[0].text,
                      QString("The file 'DXCC.rsd' can't be read as a country database (") + file.problem +
                          ").\n\nMove it aside as 'DXCC.rsd.damaged' and start from the shipped database?");
            EXPECT_EQ(QFileInfo(dataFile() + (c.quits ? "" : ".damaged")).isSymLink(), file.bytes == "->");
            EXPECT_EQ(w.QuitRequested(), c.quits);
            if (c.quits) {
                EXPECT_EQ(
                    fw::DialogScript::Last().text,
                    "Landlist can't run without a country database and ends now.\n\nTo get one back, "
                    "start Landlist again and answer Yes to start from the shipped database (the file "
                    "is kept as 'DXCC.rsd.damaged'), or put a good copy of 'DXCC.rsd' into the folder '" +
                        QFileInfo(dataFile()).absolutePath() + "'.");
                EXPECT_EQ(readBytes(dataFile()), before);
                EXPECT_FALSE(QFileInfo::exists(dataFile() + ".damaged"));
            } else {
                EXPECT_EQ(readBytes(dataFile() + ".damaged"), before);
                EXPECT_EQ(readBytes(dataFile()), readBytes(shipped()));
                EXPECT_GT(w.ListDXCC->ListCount(), 300);
                EXPECT_FALSE(w.FileIncomplete());
            }
            closeWindow();
        }
    }
}

// The save dies after its first step (the old file got its backup name): the next start finds
// the user's file under its name, neither seeds the shipped file nor asks anything, and removes
// the temporary file the dead save left.
TEST_F(FileSafety, CrashBetweenTheStepsOfASaveKeepsTheUsersFile) {
    open();
    const QByteArray mine = readBytes(dataFile());
    CountryDbFile::Tables t;
    t.dxcc = {{"XX", "Changed", "1", "1", "Eu", "1", ""}};
    fw::SetReplaceStepHook([](int step) { return step < 1; });
    EXPECT_FALSE(CountryDbFile::Save(dataFile(), t).ok());
    fw::SetReplaceStepHook({});
    closeWindow();
    ASSERT_FALSE(fw::TemporaryFiles(dataFile()).isEmpty()); // the finished new file

    EXPECT_FALSE(fw::Paths::SeedDataFolder().contains("DXCC.rsd"));
    EXPECT_EQ(readBytes(dataFile()), mine);
    WinMain &again = open({});
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_EQ(again.ListDXCC->ListCount(), 4);
    EXPECT_EQ(again.ListDXCC->Cell(0, 0), "DL");
    EXPECT_TRUE(fw::TemporaryFiles(dataFile()).isEmpty());
}

// On a full disk neither the preferences written at close nor the database written by Save
// lose the old file, and the operator is told why.
TEST_F(FileSafety, OnAFullDiskThePreferencesAndTheDatabaseStayWholeAndTheOperatorIsTold) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    const testsupport::ScopedEnv home("TARVIK_HOME", QFile::encodeName(disk.Path()));
    const QString prefs = fw::Paths::PreferencesFile("LandlistOwn.plist");
    open().TextCall->SetText("DL1OLD");
    closeWindow();
    const QByteArray prefsBefore = readBytes(prefs);
    ASSERT_TRUE(prefsBefore.contains("DL1OLD"));

    WinMain &w = open({});
    const QByteArray dbBefore = readBytes(dataFile());
    ASSERT_FALSE(dbBefore.isEmpty());
    w.TextCall->SetText("DL9NEW");
    w.ListDXCC->SetCell(0, 1, "Changed");
    ASSERT_TRUE(disk.Fill());
    fw::DialogScript::ClearShown();
    fw::DialogScript::Push("OK");
    w.PushSave->Push();
    fw::DialogScript::Push("OK");
    closeWindow();
    const auto shown = fw::DialogScript::Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].text.startsWith("Can't write Database: ")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[1].text.startsWith("Can't save the preferences in " + prefs))
        << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains("No space left on device")) << shown[1].text.toStdString();
    EXPECT_EQ(readBytes(dataFile()), dbBefore);
    EXPECT_EQ(readBytes(prefs), prefsBefore);
    EXPECT_TRUE(fw::TemporaryFiles(prefs).isEmpty());
    EXPECT_TRUE(fw::TemporaryFiles(dataFile()).isEmpty());
}

} // namespace
