// Zonelist: loading WAE.rsd into the three lists, editing, adding, deleting,
// checking, saving with backups, and the logger's loader reading the result.
#include "common/country/CountryDbSchema.h"
#include "common/country/CountryEnvironment.h"
#include "common/country/DXCC.h"
#include "framework/core/Database.h"
#include "framework/core/Paths.h"
#include "framework/core/SafeSave.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"
#include "tests/common/TestSupport.h"
#include "zonelist/WinAbout.h"
#include "zonelist/Window1.h"
#include "zonelist/core/WaeSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace zonelist;

// GoogleTest finds this through the namespace of the argument. QString lives in the global one, so
// the function must stand outside the unnamed namespace below; there the lookup would miss it and
// failures would not show readable text.
void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The columns that are numbers or may be NULL are SqlValue, so that a row can carry either into
// the insert unchanged.
struct DxccRow {
    QString dxcc, cntry;
    fw::SqlValue zone, itu;
    QString cnt;
    fw::SqlValue adif, locator;
};

// The tests address these rows by position: row 0 is IT9, row 1 has the NULL locator, row 4 is
// TA1. A new or moved row shifts those numbers and the expected "5 entries".
const std::vector<DxccRow> kEntities = {
    {"IT9", "Sicily", 15, 28, "EU", 248, "JM77"},
    {"GM/s", "Shetland Islands", 14, 27, "EU", 279, fw::SqlNull{}},
    {"JW/b", "Bear Island", 40, 18, "EU", 259, "JQ94"},
    {"4U1V", "Vienna Intl Ctr", 5, 28, "EU", 206, "JN88"},
    {"TA1", "European Turkey", 20, 39, "EU", 390, "KN41"},
};
// The three prefixes of IT9 stand next to each other on purpose of the deletion test, which must
// remove neighbouring rows. The dates are plain text from first to last valid day.
const std::vector<QStringList> kPrefixes = {
    {"IT9", "IT9", "1900-01-01", "9999-12-31"}, {"IH9", "IT9", "1900-01-01", "9999-12-31"},
    {"IG9", "IT9", "1900-01-01", "9999-12-31"}, {"JW", "JW/b", "1900-01-01", "9999-12-31"},
    {"TA1", "TA1", "1900-01-01", "9999-12-31"},
};
// One call belongs to IT9 and goes with it when that entity is deleted; the other belongs to 4U1V
// and must stay.
const std::vector<QStringList> kCalls = {
    {"IT9ABC", "IT9", "2000-01-01", "2030-12-31"},
    {"4U1VIC", "4U1V", "1900-01-01", "9999-12-31"},
};

QString WaePath() {
    return fw::Paths::DataFile("WAE.rsd");
}

// Builds a fresh file from the program's own schema. An ASSERT in here returns from this helper
// only, so after a failure the calling test goes on, marked as failed.
void MakeWae(const QString &path, bool withPrefixes = true) {
    QFile::remove(path);
    fw::Database db(path);
    ASSERT_TRUE(db.CreateDatabaseFile());
    for (const char *sql : WaeSchema::kStatements)
        ASSERT_TRUE(db.SQLExecute(sql)) << db.ErrorMessage().toStdString();
    for (const DxccRow &r : kEntities)
        ASSERT_TRUE(db.SQLExecute("insert into dxcc values (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                                  {r.dxcc, r.cntry, r.zone, r.itu, r.cnt, r.adif, r.locator}));
    // Without prefixes the loop ends at its first row: the table exists but is empty, which is not
    // the same as a file lacking the table.
    for (const QStringList &p : kPrefixes) {
        if (!withPrefixes)
            break;
        ASSERT_TRUE(db.SQLExecute("insert into prefix values (?1, ?2, ?3, ?4)", {p[0], p[1], p[2], p[3]}));
    }
    for (const QStringList &c : kCalls)
        ASSERT_TRUE(db.SQLExecute("insert into fullcalls values (?1, ?2, ?3, ?4)", {c[0], c[1], c[2], c[3]}));
}

// Top to bottom as the list stands now, so it shows the effect of sorting, adding and deleting. A
// list without rows gives an empty result.
QStringList Column(fw::ListBox *list, int col) {
    QStringList out;
    for (int r = 0; r < list->ListCount(); ++r)
        out << list->Cell(r, col);
    return out;
}

// The texts of the dialogs since the record was last cleared, oldest first. Comparing the whole
// list also catches a dialog too many.
QStringList Messages() {
    QStringList out;
    for (const fw::DialogRecord &r : fw::DialogScript::Shown())
        out << r.text;
    return out;
}

QByteArray FileBytes(const QString &path) {
    return testsupport::FileBytes(path); // a named pipe is never opened
}

class ZonelistTest : public ::testing::Test {
protected:
    // The data folder is shared by the tests, so backups and files set aside by an earlier one
    // must go too. The patterns cover names such as "WAE.rsdx" and "WAE.rsd.damaged", and folders
    // are removed with their content.
    void SetUp() override {
        QDir data(fw::Paths::DataFolder());
        for (const QString &name :
             data.entryList({"WAE.rsd*", "DXCC.rsd*"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFileInfo(data.filePath(name)).isDir() ? (void)QDir(data.filePath(name)).removeRecursively()
                                                   : (void)QFile::remove(data.filePath(name));
        fw::DialogScript::Clear();
        fw::MenuBar::Instance().Clear(); // the window without a menu bar, whatever ran before
    }
    void TearDown() override {
        // An answer left over means that a dialog the test counted on did not appear.
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "dialog answers left unused";
        fw::DialogScript::Clear();
    }
    // The main window, opened as at program start.
    std::unique_ptr<Window1> Open() {
        auto w = std::make_unique<Window1>();
        // Quit requests are counted and the program goes on. The handler holds the fixture's
        // address, so the window must not outlive the test.
        w->QuitProgram = [this] { ++quitRequests; };
        w->RaiseOpen();
        return w;
    }
    int quitRequests = 0;
};

TEST_F(ZonelistTest, LoadsTheThreeTables) {
    MakeWae(WaePath());
    auto w = Open();
    EXPECT_EQ(Messages(), QStringList());
    EXPECT_EQ(quitRequests, 0);
    // The rows appear in the order in which they were inserted, not sorted by code.
    EXPECT_EQ(Column(w->ListDXCC, 0), (QStringList{"IT9", "GM/s", "JW/b", "4U1V", "TA1"}));
    EXPECT_EQ(w->ListDXCC->Cell(0, 1), "Sicily");
    EXPECT_EQ(w->ListDXCC->Cell(0, 2), "15");
    EXPECT_EQ(w->ListDXCC->Cell(0, 5), "248");
    EXPECT_EQ(w->ListDXCC->Cell(1, 6), ""); // NULL locator
    EXPECT_EQ(Column(w->ListPrefix, 0), (QStringList{"IT9", "IH9", "IG9", "JW", "TA1"}));
    EXPECT_EQ(Column(w->ListCalls, 0), (QStringList{"IT9ABC", "4U1VIC"}));
    EXPECT_EQ(w->ListCalls->Cell(0, 3), "2030-12-31");
    EXPECT_EQ(w->StaticDXCC->Text(), "5 entries");
    EXPECT_EQ(w->StaticPrefix->Text(), "5 entries");
    EXPECT_EQ(w->StaticCalls->Text(), "2 entries");
    EXPECT_EQ(w->ListDXCC->Heading(4), "Cnt.");
    EXPECT_EQ(w->ListDXCC->ColumnAlignment(2), fw::AlignCenter);
    EXPECT_EQ(w->ListDXCC->ColumnType(0), fw::ListBox::TypeEditable);
    // The check button is hidden; its test calls the action directly.
    EXPECT_FALSE(w->PushCheckDXCC->Visible());
    // Filling the lists must not count as an edit, or closing an untouched window would ask about
    // unsaved data.
    EXPECT_FALSE(w->Datachanged);
}

TEST_F(ZonelistTest, RowButtonsFollowTheSelection) {
    MakeWae(WaePath());
    auto w = Open();
    EXPECT_FALSE(w->PushAddPre->Enabled());
    EXPECT_FALSE(w->PushDeletePre->Enabled());
    // Selecting a prefix enables the buttons of that list alone; those of the calls stay off.
    w->ListPrefix->SetListIndex(1);
    EXPECT_TRUE(w->PushAddPre->Enabled());
    EXPECT_TRUE(w->PushDeletePre->Enabled());
    EXPECT_FALSE(w->PushAddCall->Enabled());
    // Index -1 takes the selection away, and the row buttons go off with it. Saving does not
    // depend on a selection.
    w->ListPrefix->SetListIndex(-1);
    EXPECT_FALSE(w->PushDeletePre->Enabled());
    EXPECT_TRUE(w->PushSave->Enabled());
}

TEST_F(ZonelistTest, EmptyTableShowsThePlaceholderRow) {
    MakeWae(WaePath(), /*withPrefixes=*/false);
    auto w = Open();
    // The label counts the stored rows, so it says 0 although the list shows one placeholder row.
    EXPECT_EQ(w->StaticPrefix->Text(), "0 entries");
    EXPECT_EQ(Column(w->ListPrefix, 0), QStringList{"??"});
    // The placeholder can be selected like a real row, which makes the row buttons usable in an
    // empty table.
    w->ListPrefix->SetListIndex(0);
    EXPECT_TRUE(w->PushDeletePre->Enabled());
}

TEST_F(ZonelistTest, MissingFileSaysSoAndQuits) {
    // The counter runs on through the whole program, so the test compares with the value read
    // before.
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    auto w = Open();
    EXPECT_EQ(Messages(), QStringList{"File 'WAE.rsd' not found!"});
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(quitRequests, 1);
    // Without a file the lists get no placeholder rows, unlike the case of an unusable file.
    EXPECT_EQ(w->ListDXCC->ListCount(), 0);
    EXPECT_EQ(w->ListCalls->ListCount(), 0);
}

// A file that cannot serve as the country list (no database, empty, without its tables, a named
// pipe, which is never opened): the operator is told which file and why, and may take the shipped file in its
// place (the old one kept as "WAE.rsd.damaged"); declined, the file stays as it is, the program ends, and the
// placeholders never replace it.
TEST_F(ZonelistTest, UnusableFileIsNamedAndTheShippedOneOffered) {
    const QString shipped = fw::Paths::ResourceFile("WAE.rsd");
    // Each case runs with both answers, No and Yes. The three markers in bytes choose how the file
    // is made; other content is written as it stands.
    const struct {
        const char *name;
        QByteArray bytes; // "-": a whole file without its prefix table; "->": a link to nothing; "|": a fifo
        // The reason as it appears between the brackets of the question, compared word for word.
        QString problem;
    } cases[] = {
        {"no database", QByteArray(2048, 'z'), "file is not a database"},
        {"empty file", QByteArray(), "the file is empty"},
        {"no prefix table", "-", "it has no table prefix"},
        {"link to nothing", "->", "it is a link to '" + WaePath() + ".gone/nothing', which is not there"},
        {"named pipe", "|", "it is a named pipe, not a database"},
    };
    for (const auto &c : cases) {
        for (const char *answer : {"No", "Yes"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + answer);
            if (QString(answer) == "Yes" && !QFileInfo::exists(shipped))
                continue; // no shipped file in this build
            // A Yes run leaves this file behind, and the next No run checks that it does not
            // exist.
            QFile::remove(WaePath() + ".damaged");
            if (c.bytes == "->") {
                // QFile::link fails when the name is taken. The same holds for mkfifo in the next
                // branch.
                QFile::remove(WaePath());
                ASSERT_TRUE(QFile::link(WaePath() + ".gone/nothing", WaePath()));
            } else if (c.bytes == "|") {
                QFile::remove(WaePath());
                ASSERT_EQ(::mkfifo(QFile::encodeName(WaePath()).constData(), 0644), 0);
            } else if (c.bytes == "-") {
                MakeWae(WaePath());
                fw::Database db(WaePath());
                ASSERT_TRUE(db.Connect());
                ASSERT_TRUE(db.SQLExecute("drop table prefix"));
                // Closed here so that the bytes read below are those of a finished file.
                db.Close();
            } else {
                // This branch does not remove what is there, so it counts on a regular file or
                // nothing at the path. Cases with plain bytes therefore stand before the link and
                // the pipe in the table: opening for writing would follow a link and could wait on
                // a pipe.
                QFile f(WaePath());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(c.bytes);
            }
            const QByteArray before = FileBytes(WaePath());
            // The fixture is set up once for all these runs, so the counter and the dialog record
            // start afresh for each one.
            quitRequests = 0;
            fw::DialogScript::ClearShown();
            fw::DialogScript::Push(answer);
            // Declining leads to a second message, which wants its own answer. Answers are used in
            // the order in which they are pushed.
            if (QString(answer) == "No")
                fw::DialogScript::Push("OK");
            auto w = Open();
            ASSERT_GE(Messages().size(), 1);
            EXPECT_EQ(Messages()[0], QString("The file 'WAE.rsd' can't be read as a country database (") +
                                         c.problem +
                                         ").\n\nMove it aside as 'WAE.rsd.damaged' and start from the "
                                         "shipped database?");
            if (QString(answer) == "No") {
                ASSERT_EQ(Messages().size(), 2);
                EXPECT_EQ(Messages()[1],
                          "Zonelist can't run without a country database and ends now.\n\nTo "
                          "get one back, start Zonelist again and answer Yes to start from the "
                          "shipped database (the file is kept as 'WAE.rsd.damaged'), or put a "
                          "good copy of 'WAE.rsd' into the folder '" +
                              QFileInfo(WaePath()).absolutePath() + "'.");
                EXPECT_EQ(quitRequests, 1);
                EXPECT_EQ(FileBytes(WaePath()), before);
                EXPECT_FALSE(QFileInfo::exists(WaePath() + ".damaged"));
                // The lists show placeholder rows that can't be edited, since there is no data
                // behind them.
                for (fw::ListBox *l : {w->ListDXCC, w->ListPrefix, w->ListCalls}) {
                    EXPECT_EQ(Column(l, 0), QStringList{"??"});
                    EXPECT_NE(l->ColumnType(0), fw::ListBox::TypeEditable);
                }
                EXPECT_EQ(w->StaticCalls->Text(), "0 entries");
                // Even after the request to quit, a save by hand must be refused, or the
                // placeholders would take the place of the operator's file.
                fw::DialogScript::Push("OK");
                EXPECT_FALSE(w->PushSave_Action());
                EXPECT_TRUE(fw::DialogScript::Last().text.startsWith(
                    "Not saved: 'WAE.rsd' could not be read completely"));
                EXPECT_EQ(FileBytes(WaePath()), before);
            } else {
                EXPECT_EQ(quitRequests, 0);
                // The old file is moved with its content unchanged, and the shipped one takes its
                // name.
                EXPECT_EQ(FileBytes(WaePath() + ".damaged"), before);
                EXPECT_EQ(FileBytes(WaePath()), FileBytes(shipped));
                EXPECT_GT(w->ListDXCC->ListCount(), 1);
                // The window works on the shipped file as on a normal one, so saving is open
                // again.
                EXPECT_FALSE(w->FileIncomplete());
            }
        }
    }
}

TEST_F(ZonelistTest, EditedCellsAreTrimmedAndEmptyOnesReported) {
    MakeWae(WaePath());
    auto w = Open();
    // Blanks and tabs at both ends go, those between the words stay. The edit marks the data as
    // changed.
    w->ListDXCC->EditCellText(0, 1, "  Sicily Island \t");
    EXPECT_EQ(w->ListDXCC->Cell(0, 1), "Sicily Island");
    EXPECT_TRUE(w->Datachanged);
    EXPECT_EQ(Messages(), QStringList());

    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    // A text of blanks is empty after trimming. It is reported with a beep and a dialog, but the
    // cell stays empty and does not get its old value back.
    w->ListPrefix->EditCellText(2, 0, "   ");
    EXPECT_EQ(w->ListPrefix->Cell(2, 0), "");
    EXPECT_EQ(Messages(), QStringList{"No entry !"});
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
}

TEST_F(ZonelistTest, ZoneColumnsSortAsNumbers) {
    MakeWae(WaePath());
    auto w = Open();
    // Row 2 had zone 40, so the zones are now 15, 14, empty, 5 and 20.
    w->ListDXCC->SetCell(2, 2, ""); // counts as 0
    // Sorted as text, "14", "15" and "20" would come before "5"; as numbers the order is 0 for the
    // empty cell, then 5, 14, 15, 20.
    w->ListDXCC->PressHeader(2);
    EXPECT_EQ(Column(w->ListDXCC, 2), (QStringList{"", "5", "14", "15", "20"}));
    w->ListDXCC->PressHeader(1); // Country: text order
    EXPECT_EQ(Column(w->ListDXCC, 1), (QStringList{"Bear Island", "European Turkey", "Shetland Islands",
                                                   "Sicily", "Vienna Intl Ctr"}));
}

TEST_F(ZonelistTest, AddInsertsAPlaceholderAtTheSelectedRow) {
    MakeWae(WaePath());
    auto w = Open();
    // The three lists follow one pattern and differ in the placeholder, which has two, three or
    // one question marks.
    struct Case {
        fw::ListBox *list;
        fw::PushButton *add;
        fw::Label *label;
        QString placeholder;
        QString count;
    };
    for (const Case &c : {Case{w->ListDXCC, w->PushAddDXCC, w->StaticDXCC, "??", "6 entries"},
                          Case{w->ListPrefix, w->PushAddPre, w->StaticPrefix, "???", "6 entries"},
                          Case{w->ListCalls, w->PushAddCall, w->StaticCalls, "?", "3 entries"}}) {
        // The lists of five rows use row 2; the calls have two rows, so they use row 1, their
        // last.
        const int at = c.list->ListCount() > 2 ? 2 : 1;
        const QString former = c.list->Cell(at, 0);
        // The new row takes the selected place and the former row moves down by one, so the entry
        // after it must be the one read before.
        c.list->SetListIndex(at);
        c.add->Push();
        EXPECT_EQ(c.list->Cell(at, 0), c.placeholder);
        EXPECT_EQ(c.list->Cell(at, 1), "");
        EXPECT_EQ(c.list->Cell(at + 1, 0), former);
        EXPECT_EQ(c.label->Text(), c.count);
    }
    EXPECT_TRUE(w->Datachanged);
}

TEST_F(ZonelistTest, DeletingAPrefixAsksFirst) {
    MakeWae(WaePath());
    auto w = Open();
    // Row 3 is JW. Cancelling must leave the rows, the label and the change flag as they were.
    w->ListPrefix->SetListIndex(3);
    fw::DialogScript::PushCancel();
    w->PushDeletePre->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Are you sure to remove  'JW' ?");
    EXPECT_EQ(w->ListPrefix->ListCount(), 5);
    EXPECT_EQ(w->StaticPrefix->Text(), "5 entries");
    EXPECT_FALSE(w->Datachanged);

    // Selected again, so that the second press does not depend on what the cancelled question did
    // to the selection.
    w->ListPrefix->SetListIndex(3);
    fw::DialogScript::Push("OK");
    w->PushDeletePre->Push();
    EXPECT_EQ(Column(w->ListPrefix, 0), (QStringList{"IT9", "IH9", "IG9", "TA1"}));
    EXPECT_EQ(w->StaticPrefix->Text(), "4 entries");
}

TEST_F(ZonelistTest, DeletingAnEntityCanTakeItsPrefixesAndCalls) {
    MakeWae(WaePath());
    {
        auto w = Open();
        // The other two lists still say "IT9", so their rows are found only if the comparison
        // ignores case. The questions quote the code as it stands in the list.
        w->ListDXCC->SetCell(0, 0, "it9"); // codes compare without case
        w->ListDXCC->SetListIndex(0);
        // The first answer removes the entity, the second its prefixes and calls.
        fw::DialogScript::Push("OK");
        fw::DialogScript::Push("OK");
        w->PushDeleteDXCC->Push();
        EXPECT_EQ(Messages(), (QStringList{"Are you sure to remove  'it9' ?",
                                           "Do you want to remove all prefixes for 'it9' ?"}));
        // The rows to go are 0, 1 and 2. A loop that counts upwards and steps on after each
        // removal would skip every second one of them.
        EXPECT_EQ(Column(w->ListPrefix, 0), (QStringList{"JW", "TA1"})); // three neighbours gone
        // The calls go with the same answer as the prefixes, although the question names prefixes
        // alone.
        EXPECT_EQ(Column(w->ListCalls, 0), QStringList{"4U1VIC"});
        EXPECT_EQ(w->StaticDXCC->Text(), "4 entries");
        EXPECT_EQ(w->StaticPrefix->Text(), "2 entries");
        EXPECT_EQ(w->StaticCalls->Text(), "1 entries");
    }
    // The first window saved nothing, so the next one loads all the rows from the file again.
    fw::DialogScript::Clear();
    {
        auto w = Open();
        w->ListDXCC->SetListIndex(0);
        fw::DialogScript::Push("OK");
        // Cancelling the second question spares the prefixes and calls; the entity itself is gone
        // already.
        fw::DialogScript::PushCancel();
        w->PushDeleteDXCC->Push();
        EXPECT_EQ(w->ListDXCC->ListCount(), 4);
        EXPECT_EQ(w->StaticDXCC->Text(), "4 entries");
        EXPECT_EQ(w->ListPrefix->ListCount(), 5);
        EXPECT_EQ(w->ListCalls->ListCount(), 2);
    }
}

TEST_F(ZonelistTest, CheckReportsEveryPairOfEqualCodes) {
    MakeWae(WaePath());
    auto w = Open();
    // The codes become A, B, a, A and the untouched TA1. Without case, rows 0, 2 and 3 are equal,
    // which makes three pairs: 0 with 2, 0 with 3, 2 with 3. Each message names the code of the
    // upper row, hence 'A, 'A, 'a.
    for (int r = 0; r < 4; ++r)
        w->ListDXCC->SetCell(r, 0, QStringList{"A", "B", "a", "A"}[r]);
    // One answer for each pair.
    for (int i = 0; i < 3; ++i)
        fw::DialogScript::Push("OK");
    w->PushCheckDXCC_Action();
    EXPECT_EQ(Messages(), (QStringList{" Double DXCC 'A", " Double DXCC 'A", " Double DXCC 'a"}));
    // The check reports and removes nothing.
    EXPECT_EQ(w->ListDXCC->ListCount(), 5);
}

TEST_F(ZonelistTest, AnEmptiedListGetsAFirstRowAgain) {
    MakeWae(WaePath());
    auto w = Open();
    // Every deletion asks, so one answer is pushed per round. The row is selected anew each time.
    while (w->ListCalls->ListCount() > 0) {
        w->ListCalls->SetListIndex(0);
        fw::DialogScript::Push("OK");
        w->PushDeleteCall->Push();
    }
    EXPECT_EQ(w->StaticCalls->Text(), "0 entries");
    EXPECT_FALSE(w->PushDeleteCall->Enabled());
    // With rows present, adding needs a selection. An empty list has nothing to select, so the
    // button must be on here or the list could not get a row again.
    ASSERT_TRUE(w->PushAddCall->Enabled());
    w->PushAddCall->Push();
    EXPECT_EQ(Column(w->ListCalls, 0), QStringList{"?"});
    EXPECT_EQ(w->StaticCalls->Text(), "1 entries");
}

TEST_F(ZonelistTest, SaveWritesTheSchemaAndRowsAndKeepsBackups) {
    MakeWae(WaePath());
    // Read before the window opens, to compare with the backup later.
    const QByteArray original = FileBytes(WaePath());
    auto w = Open();
    // These cells show how text becomes a number on saving: "14a" gives 14, "x" gives 0, an empty
    // zone gives 0, but an empty adif stays an empty text.
    w->ListDXCC->SetCell(0, 2, "14a");
    w->ListDXCC->SetCell(1, 3, "x");
    w->ListDXCC->SetCell(2, 2, "");
    w->ListDXCC->SetCell(2, 5, "");
    // The new entity goes in before TA1 and is saved with its placeholder code, an empty name and
    // zeros for zone and itu.
    w->ListDXCC->SetListIndex(4);
    w->PushAddDXCC->Push();
    // The first call, IT9ABC, is deleted, so 4U1VIC is the one left in the file.
    w->ListCalls->SetListIndex(0);
    fw::DialogScript::Push("OK");
    w->PushDeleteCall->Push();

    // A save that works answers with one beep and no dialog; a failed one shows a dialog.
    const int beeps = fw::BeepCount();
    ASSERT_TRUE(w->PushSave_Action());
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_FALSE(w->Datachanged);
    // The file from before the save is kept byte for byte under its name with an "x" added.
    EXPECT_EQ(FileBytes(WaePath() + "x"), original);
    EXPECT_TRUE(fw::TemporaryFiles(WaePath()).isEmpty());

    fw::Database db(WaePath());
    ASSERT_TRUE(db.Connect());
    QStringList schema;
    // Ordered by rowid, the statements come in the order in which the tables and indexes were
    // created.
    for (fw::RecordSet rs = db.SQLSelect("select sql from sqlite_master order by rowid"); !rs.AtEOF();
         rs.MoveNext())
        schema << rs.Field(0).StringValue();
    // SQLite keeps the statements' text from the object name on and writes the
    // leading words in capitals.
    EXPECT_EQ(schema,
              (QStringList{
                  "CREATE TABLE dxcc (dxcc varchar,   cntry  varchar, zone integer, itu integer, "
                  "cnt varchar, adif integer, locator varchar)",
                  "CREATE TABLE prefix (prefix varchar, dxcc varchar, fromdate  date, todate date)",
                  "CREATE TABLE fullcalls (prefix varchar, dxcc varchar, fromdate  date, todate date)",
                  "CREATE INDEX prefixidx  on  prefix(prefix)",
                  "CREATE INDEX dxccidx on dxcc(dxcc)",
              }));

    // Both sides are compared as text, so 14 and "14" look alike; the queries with typeof check
    // the stored type separately.
    struct Expect {
        QString sql;
        fw::SqlValue value;
    };
    // SQLite turns text into a number in an integer column only if it looks like one, so the empty
    // adif stays text and the query gives "text:". The new row is looked up with '?' || '?'
    // because two question marks followed by a quote form a trigraph in C++ before C++17.
    for (const Expect &e : std::vector<Expect>{
             {"select zone from dxcc where dxcc = 'IT9'", 14},
             {"select typeof(zone) from dxcc where dxcc = 'IT9'", "integer"},
             {"select itu from dxcc where dxcc = 'GM/s'", 0},
             {"select zone from dxcc where dxcc = 'JW/b'", 0},
             {"select typeof(adif) from dxcc where dxcc = 'IT9'", "integer"},
             {"select adif from dxcc where dxcc = 'IT9'", 248},
             {"select typeof(adif) || ':' || adif from dxcc where dxcc = 'JW/b'", "text:"},
             {"select locator from dxcc where dxcc = 'GM/s'", ""},
             {"select group_concat(dxcc, ',') from (select dxcc from dxcc order by rowid)",
              "IT9,GM/s,JW/b,4U1V,??,TA1"},
             {"select zone || '/' || itu || '/' || cntry from dxcc where dxcc = '?' || '?'", "0/0/"},
             {"select count(*) from prefix", 5},
             {"select group_concat(prefix, ',') from fullcalls", "4U1VIC"},
             {"select todate from prefix where prefix = 'TA1'", "9999-12-31"},
         })
        EXPECT_EQ(db.SQLScalar(e.sql).StringValue(), e.value.StringValue()) << e.sql.toStdString();
    // This connection ends before the next save replaces the file under it.
    db.Close();

    // The next save moves this file to the next free backup name.
    ASSERT_TRUE(w->PushSave_Action());
    // Nothing was edited since the last save, yet saving writes and backs up again. The name with
    // one "x" is taken, so the original stays there and the newer file gets two.
    EXPECT_EQ(FileBytes(WaePath() + "x"), original);
    EXPECT_TRUE(QFileInfo::exists(WaePath() + "xx"));
    // A freed first name is used again.
    ASSERT_TRUE(QFile::remove(WaePath() + "x"));
    ASSERT_TRUE(w->PushSave_Action());
    EXPECT_TRUE(QFileInfo::exists(WaePath() + "x"));
    // With "x" free and "xx" taken, the third save fills the gap and does not go on to three.
    EXPECT_FALSE(QFileInfo::exists(WaePath() + "xxx"));
}

TEST_F(ZonelistTest, SavedFileLoadsAgainWithTheEdits) {
    MakeWae(WaePath());
    {
        auto w = Open();
        // Row 4 is TA1. The edit comes before the sorting, which may move the row.
        w->ListPrefix->EditCellText(4, 0, " TA1X ");
        w->ListPrefix->PressHeader(0); // the file keeps the shown order
        ASSERT_TRUE(w->PushSave_Action());
    }
    // The first window is gone by now, so what this one shows can come only from the file.
    auto w = Open();
    EXPECT_EQ(Column(w->ListPrefix, 0), (QStringList{"IG9", "IH9", "IT9", "JW", "TA1X"}));
    EXPECT_EQ(w->StaticPrefix->Text(), "5 entries");
    // Sorting one list leaves the order of the others alone.
    EXPECT_EQ(Column(w->ListDXCC, 0), (QStringList{"IT9", "GM/s", "JW/b", "4U1V", "TA1"}));
}

TEST_F(ZonelistTest, FailedCreateLeavesTheOldFile) {
    MakeWae(WaePath());
    const QByteArray original = FileBytes(WaePath());
    auto w = Open();
    w->ListDXCC->EditCellText(0, 1, "Changed");
    // No new file can be made in the folder.
    testsupport::UnwritableFolder folder(fw::Paths::DataFolder());
    // Permissions do not bind every user; root can write all the same, and then the failure can't
    // be brought about this way.
    if (!folder.Works())
        GTEST_SKIP() << "cannot make the data folder unwritable here";
    const int beeps = fw::BeepCount();
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(w->PushSave_Action());
    // Access comes back before the checks, so that the files can be examined and the folder is
    // usable for the tests that follow.
    folder.Restore();
    EXPECT_EQ(Messages(), QStringList{"Can't create Database"});
    EXPECT_EQ(fw::BeepCount(), beeps);
    EXPECT_EQ(FileBytes(WaePath()), original);
    EXPECT_FALSE(QFileInfo::exists(WaePath() + "x"));
    // The edit is still unsaved, so the flag must stay up and quitting will still ask.
    EXPECT_TRUE(w->Datachanged);
}

// A write that fails half-way (a read-only folder for a normal user; a file-size
// limit where the tests run as root, which ignores permissions).
TEST_F(ZonelistTest, FailedWriteLeavesTheOldFile) {
    MakeWae(WaePath());
    const QByteArray original = FileBytes(WaePath());
    auto w = Open();
    w->ListDXCC->EditCellText(0, 1, "Changed");

    const QString folder = fw::Paths::DataFolder();
    rlimit saved{};
    // Root is not held back by folder permissions, so the failure is made in one of two ways.
    const bool root = geteuid() == 0;
    if (root) {
        // By default this signal ends the process. Ignored, it lets the write over the limit
        // return an error that the save can handle.
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // The three tables, two indexes and SQLite's own schema table take a page each, and a page
        // has at least 512 bytes, so the file needs 3072 or more and 1024 can't hold it. Only the
        // soft limit is lowered, so it can be raised again.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    } else {
        // Reading and entering the folder still work; creating a file in it does not.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    fw::DialogScript::Push("OK");
    // The result is kept and checked later: an ASSERT that failed here would leave the limit or
    // the permissions in force for the rest of the program.
    const bool saved_ok = w->PushSave_Action();
    if (root)
        setrlimit(RLIMIT_FSIZE, &saved);
    else
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(saved_ok);
    // The two ways of failing may give different messages, so the test asks for exactly one and
    // for some text in it.
    ASSERT_EQ(fw::DialogScript::Shown().size(), 1u);
    EXPECT_FALSE(fw::DialogScript::Last().text.isEmpty());
    EXPECT_EQ(FileBytes(WaePath()), original);
    EXPECT_FALSE(QFileInfo::exists(WaePath() + "x"));
    // What was written before the failure must be cleared away, not left beside the old file.
    EXPECT_TRUE(fw::TemporaryFiles(WaePath()).isEmpty());
    EXPECT_TRUE(w->Datachanged);
}

TEST_F(ZonelistTest, QuittingWithUnsavedEditsAsksFirst) {
    MakeWae(WaePath());
    auto w = Open();
    // The result true means that the window stays open, false that it may close.
    EXPECT_FALSE(w->Event_CancelClose(true)); // nothing changed: no question
    w->ListCalls->EditCellText(0, 1, "IT9X");
    // Declining the question keeps the window, so the edit is still there for the second try.
    fw::DialogScript::Push("No");
    EXPECT_TRUE(w->Event_CancelClose(true));
    EXPECT_EQ(fw::DialogScript::Last().text, "Changed datas are not saved!\nDo you really want to quit?");
    fw::DialogScript::Push("Yes");
    EXPECT_FALSE(w->Event_CancelClose(false));
    // Saving takes the change flag down, so the last call asks nothing; no answer is waiting for
    // it.
    ASSERT_TRUE(w->PushSave_Action());
    EXPECT_FALSE(w->Event_CancelClose(true));
}

// The logger's country loader reads a file saved here; in a WAE contest the
// WAE entity wins over the DXCC one.
TEST_F(ZonelistTest, LoggerLoadsTheSavedFileWithWaeRowsFirst) {
    MakeWae(WaePath());
    {
        auto w = Open();
        ASSERT_TRUE(w->PushSave_Action());
    }
    const QString dxccPath = fw::Paths::DataFile("DXCC.rsd");
    {
        fw::Database db(dxccPath);
        ASSERT_TRUE(db.CreateDatabaseFile());
        for (const char *sql : CountryDb::kDxccTables)
            ASSERT_TRUE(db.SQLExecute(sql));
        for (const char *sql : CountryDb::kIndexes)
            ASSERT_TRUE(db.SQLExecute(sql));
        // In this file IT9 and IH9 are prefixes of Italy, while the saved file gives them to
        // Sicily. The two files thus disagree about the calls looked up below, and the result
        // tells which one won.
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertDxcc, {"I", "Italy", 15, 28, "EU", 248, "JN61"}));
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"I", "I", "1900-01-01", "9999-12-31"}));
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"IT9", "I", "1900-01-01", "9999-12-31"}));
        ASSERT_TRUE(db.SQLExecute(CountryDb::kInsertPrefix, {"IH9", "I", "1900-01-01", "9999-12-31"}));
    }
    auto env = std::make_shared<CountryEnv::FixedEnvironment>();
    env->folder = fw::Paths::DataFolder();
    // The environment is shared, so changing this field later reaches the loader without another
    // SetEnvironment.
    env->contestIdx = 5; // WAEDC
    CountryEnv::SetEnvironment(env);
    const DXCC::LoadReport wae = DXCC::DXCCInit();
    // IT9ABC is listed as a full call from 2000 to 2030, which covers the date asked for. IH9XYZ
    // is not, so it is found through the prefix IH9, which leads to IT9 and its name Sicily.
    const QString inWae = DXCC::GetDXCC("IT9ABC", QString("2024-06-01")).DXCC;
    const QString sicilyName = DXCC::GetDXCC("IH9XYZ", QString("2024-06-01")).Cntry;

    env->contestIdx = 0;
    // The contest decides while loading whether the WAE file is read, so the tables must be loaded
    // again after the change.
    const DXCC::LoadReport dxOnly = DXCC::DXCCInit();
    const QString inDx = DXCC::GetDXCC("IT9ABC", QString("2024-06-01")).DXCC;
    // Environment and tables belong to the whole program. They are reset before the checks, so
    // they are clean however those turn out.
    CountryEnv::SetEnvironment(nullptr);
    DXCC::ClearTables();

    EXPECT_TRUE(wae.ok()) << wae.messages.join("; ").toStdString();
    EXPECT_TRUE(wae.waeRead);
    EXPECT_EQ(inWae, "IT9");
    EXPECT_EQ(sicilyName, "Sicily");
    EXPECT_FALSE(dxOnly.waeRead);
    EXPECT_EQ(inDx, "I");
}

TEST_F(ZonelistTest, ShippedListLoadsAndSavesUnchanged) {
    const QString shipped = fw::Paths::ResourceFile("WAE.rsd");
    if (!QFileInfo::exists(shipped))
        TARVIK_SKIP_WITHOUT_PEER("no shipped WAE.rsd in " << shipped.toStdString());
    ASSERT_TRUE(QFile::copy(shipped, WaePath()));
    QFile::setPermissions(WaePath(), QFile::ReadOwner | QFile::WriteOwner);
    // Opens the file anew on each call, so the second reading sees what the save wrote.
    auto counts = [] {
        fw::Database db(WaePath());
        EXPECT_TRUE(db.Connect());
        return std::vector<std::int64_t>{db.SQLScalar("select count(*) from dxcc").IntegerValue(),
                                         db.SQLScalar("select count(*) from prefix").IntegerValue(),
                                         db.SQLScalar("select count(*) from fullcalls").IntegerValue()};
    };
    const auto before = counts();
    auto w = Open();
    EXPECT_EQ(Messages(), QStringList());
    // An empty table would show a placeholder row, and the comparison of the row counts below
    // would not hold.
    ASSERT_GT(before[0], 0);
    EXPECT_EQ(w->ListDXCC->ListCount(), before[0]);
    EXPECT_EQ(w->StaticDXCC->Text(), EntriesText(int(before[0])));
    EXPECT_EQ(w->StaticPrefix->Text(), EntriesText(int(before[1])));
    ASSERT_TRUE(w->PushSave_Action());
    // The test compares the number of rows in each table, not their content or the bytes of the
    // file.
    EXPECT_EQ(counts(), before);
}

TEST_F(ZonelistTest, AboutBoxClosesOnAnyKeyAndOpensLinks) {
    QStringList urls;
    // The hook collects the addresses instead of opening a browser or mail program. It refers to a
    // local list, so it must be replaced before the test ends.
    fw::SetShowURLHook([&urls](const QString &u) { urls << u; });
    auto *about = fw::New<WinAbout>();
    EXPECT_EQ(about->Title(), "About");
    EXPECT_EQ(about->StaticText1->Text(), " Zonelist ver. 3.0.1");
    EXPECT_EQ(about->StaticText2->Text(), "For further information  see:");
    about->Canvas1_MouseDown(3, 3);
    about->Canvas2_MouseDown(3, 3);
    EXPECT_EQ(urls, (QStringList{WinAbout::kWebAddress, QString("mailto:") + WinAbout::kMailAddress}));
    // A click on a link opens it and leaves the box standing; a key closes it, here an ordinary
    // letter.
    EXPECT_FALSE(about->IsClosed());
    about->Event_KeyDown(fw::Key::FromText("q"));
    EXPECT_TRUE(about->IsClosed());
    // The empty hook drops the reference to the local list and still opens nothing.
    fw::SetShowURLHook([](const QString &) {});
}

TEST_F(ZonelistTest, LayoutFollowsTheWindowSize) {
    MakeWae(WaePath());
    auto w = Open();
    w->resize(760, 573);
    // Called directly, so the new layout is in place without waiting for a resize event.
    w->Event_Resized();
    EXPECT_EQ(w->ListDXCC->Width(), 618);
    EXPECT_EQ(w->ListDXCC->Height(), 375);
    // The lower controls keep their distance from the bottom edge: 573 - 46 = 527 here, and 573 -
    // 104 = 469 for the add button.
    EXPECT_EQ(w->PushSave->Top(), 527);
    EXPECT_EQ(w->PushSave->Left(), 481);
    EXPECT_EQ(w->PushAddPre->Top(), 469);
}

} // namespace
