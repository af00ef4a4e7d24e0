// How the new-log dialog looks: captions that fit their boxes for every contest.
#include "tarvik/windows/WinNewFile.h"
#include "tests/common/CaptionFit.h"
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "common/country/CountryDbSchema.h"
#include "common/country/DXCC.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"

using namespace tarvik;

namespace {

// Walks the new-log dialog through every row of its contest popup and checks the captions at each
// one. The fixture first builds a country database holding only DL and fills the plugin folder
// from the test data, both before the window exists; teardown closes the window before it removes
// them.
class NewLogDialogLooks : public LogdbTest {
protected:
    void SetUp() override {
        LogdbTest::SetUp();
        fw::Database db(Path("DXCC.rsd"));
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const char *s : CountryDb::kDxccTables)
            ASSERT_TRUE(db.SQLExecute(s));
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertDxcc,
                                  {"DL", "Fed. Rep. of Germany", 14, 28, "EU", 230, "JO51AA"}));
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"DL", "DL", "1900-01-01", "9999-12-31"}));
        db.Close();
        DXCC::LoadTables(Path("DXCC.rsd"));
        plugins = fw::Paths::DataFile("Plugins");
        // QFile::copy does not overwrite, so files left from an earlier run would stay in place of
        // the fixtures.
        fw::FolderItem(plugins).DeleteRecursive();
        QDir().mkpath(plugins);
        const QString fixtures = qEnvironmentVariable("TARVIK_TEST_DATA") + "/logdb/Plugins";
        for (const QFileInfo &fi : QDir(fixtures).entryInfoList(QDir::Files))
            QFile::copy(fi.filePath(), plugins + "/" + fi.fileName());
        QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    }
    void TearDown() override {
        // Still open when an assertion ended the test before its Cancel push.
        if (auto *w = fw::InstanceIfOpen<WinNewFile>())
            w->Close();
        fw::FolderItem(plugins).DeleteRecursive();
        DXCC::ClearTables();
        LogdbTest::TearDown();
    }
    QString plugins;
};

TEST_F(NewLogDialogLooks, EveryCaptionFitsItsBoxForEveryContest) {
    WinNewFile &w = fw::Instance<WinNewFile>();
    w.Show();
    w.EditMyCall->SetText("DL1ABC");
    // With an empty popup the loop below would check nothing and the test would pass.
    ASSERT_GT(w.PopupContest->ListCount(), 0);
    for (int row = 0; row < w.PopupContest->ListCount(); ++row) {
        w.PopupContest->SetListIndex(row);
        SCOPED_TRACE(w.PopupContest->Text().toStdString());
        testsupport::ExpectCaptionsFit(w, QStringLiteral("tarvik-WinNewFile-%1").arg(row));
    }
    w.PushCancel->Push();
}

} // namespace
