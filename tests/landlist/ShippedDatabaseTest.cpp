// The editor on the shipped country database: it loads, passes its own checks and saves
// back the same rows.
#include "tests/common/TestSupport.h"
#include "tests/landlist/LandlistTestUtil.h"

using namespace landlist;

using namespace landlisttest;

namespace {

class ShippedDatabase : public EditorTest {};

TEST_F(ShippedDatabase, LoadsChecksAndSavesUnchanged) {
    const QString shipped = QString::fromLocal8Bit(qgetenv("TARVIK_RESOURCES")) + "/DXCC.rsd";
    if (!QFileInfo::exists(shipped))
        TARVIK_SKIP_WITHOUT_PEER("no shipped DXCC.rsd in the build tree");
    // QFile::copy does not overwrite, so this also fails if the data folder already holds a
    // database.
    ASSERT_TRUE(QFile::copy(shipped, dataFile()));
    WinMain &w = open({});
    ASSERT_FALSE(w.QuitRequested());
    ASSERT_GT(w.ListDXCC->ListCount(), 300);
    ASSERT_GT(w.ListCalls->ListCount(), 0);
    // Read before the save, which replaces the file.
    const auto prefixBefore = tableRows(dataFile(), "prefix");
    const auto callsBefore = tableRows(dataFile(), "fullcalls");
    const auto areaBefore = tableRows(dataFile(), "area"); // sub-areas and zone rows
    ASSERT_GT(areaBefore.size(), 10000u);

    // A trailing space on one entity's name is enough to make the lists count as changed. It
    // touches only the dxcc table, which is why that one is not compared below.
    w.ListDXCC->EditCellText(0, 1, w.ListDXCC->Cell(0, 1) + " ");
    w.PushSave->Push();
    ASSERT_FALSE(App::Datachanged) << "last message: " << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(tableRows(dataFile(), "prefix"), prefixBefore);
    // Only the number of rows is compared here, unlike the prefixes and areas, which must come
    // back row for row in the same order.
    EXPECT_EQ(tableRows(dataFile(), "fullcalls").size(), callsBefore.size());
    EXPECT_EQ(tableRows(dataFile(), "area"), areaBefore);
    EXPECT_TRUE(QFileInfo::exists(dataFile() + "x"));
}

} // namespace
