/*
 * Makes log files in a test's own folder and checks what creating, opening, querying and writing
 * them leaves behind: in the file, in DBase, DBfile and DBisConnected, and in the dialogs shown.
 * Answers to dialogs are queued before the call that asks for them, PushFile or PushCancel for the
 * file choice and Push for a message. Messages() then gives the texts shown since it was last
 * asked, file choices not among them. SQLquery reads through the open log, while Column and Prefs
 * are given the path of a file.
 */
#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/EntryQueries.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/QsoWrites.h"
#include "tarvik/logdb/StoredValues.h"

#include <QFile>
#include <QFileInfo>

using namespace DBModul;

namespace {

// Reads the open log's contents for the checks.
fw::RecordSet SQLquery(const QString &sql, const fw::SqlParams &params = {}) {
    // Needs an open log, since it goes through DBase; a test calls Create or DBInit first.
    return DBase->SQLSelect(sql, params);
}

// The entries must differ: prefs refuses a second row with the same entry, and creating a log with
// such a pair fails as a whole.
const QList<PrefsRow> kPrefs{{"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}};

// ---------------------------------------------------------------------------------------------
// Schema per contest, read back from sqlite_master.

struct SchemaCase {
    // The number handed to Create, which decides the tables and columns of the new log.
    int contest;
    // In order of name, as the query that reads them back sorts them.
    QStringList tables;
    // Only indexes made by a CREATE INDEX statement, in order of name.
    QStringList indexes;
    // Counts id as well. The value 23 also marks the contests whose logbook has both prefix and
    // callarea.
    int logbookColumns;
};

// A fixture of its own, because TEST_P needs the parameter interface besides what LogdbTest
// provides.
class SchemaPerContest : public LogdbTest, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(SchemaPerContest, TablesIndexesAndColumns) {
    const SchemaCase &c = GetParam();
    ASSERT_TRUE(Create(c.contest, "Log"));
    const QString file = Path("Log.rsd");
    EXPECT_EQ(Column(file, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), c.tables);
    // SQLite lists the automatic index behind a UNIQUE constraint with a NULL sql. Without that
    // condition the one of prefs would turn up beside Indexe.
    EXPECT_EQ(
        Column(file, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"),
        c.indexes);
    // The field count comes from the statement, so the empty table of a new log is enough.
    fw::RecordSet rs = SQLquery("SELECT * FROM logbook");
    ASSERT_TRUE(rs.IsValid());
    EXPECT_EQ(rs.FieldCount(), c.logbookColumns);
    const QStringList cols = DBase->ColumnNamesOf("logbook");
    EXPECT_EQ(cols.first(), "id");
    EXPECT_EQ(cols.contains("qtc"), c.contest == 5);
    // True for the cases with 23 columns, false for contest 0 with 16 and contest 5 with 22.
    EXPECT_EQ(cols.contains("prefix") && cols.contains("callarea"), c.logbookColumns == 23);
    EXPECT_EQ(cols.contains("numtx"), c.contest != 0);
    // the statements are stored as given
    EXPECT_EQ(Column(file, "SELECT sql FROM sqlite_master WHERE name='logbook'").value(0),
              SchemaStatements(c.contest).first());
    EXPECT_TRUE(Messages().isEmpty());
}

// sqlite_sequence: the highest QSO id given, which logbook's AUTOINCREMENT keeps.
const QStringList kScoring{"logbook", "prefs", "sqlite_sequence"};
// Contest 0 is the plain log without numtx, contest 5 alone has the table qtc, its index and a qtc
// column in logbook, and 1, 10, 11 and 99 expect the same shape.
INSTANTIATE_TEST_SUITE_P(
    Contests, SchemaPerContest,
    ::testing::Values(SchemaCase{0, {"logbook", "prefs", "sqlite_sequence"}, {"Indexe"}, 16},
                      SchemaCase{
                          5, {"logbook", "prefs", "qtc", "sqlite_sequence"}, {"Indexe", "QTCIndex"}, 22},
                      SchemaCase{1, kScoring, {"Indexe"}, 23}, SchemaCase{10, kScoring, {"Indexe"}, 23},
                      SchemaCase{11, kScoring, {"Indexe"}, 23}, SchemaCase{99, kScoring, {"Indexe"}, 23}));

// ---------------------------------------------------------------------------------------------
// Creating a log file.

TEST_F(LogdbTest, CreateCompletesTheExtensionAndOpensTheLog) {
    ASSERT_TRUE(Create(1, "MyLog", kPrefs));
    EXPECT_TRUE(QFileInfo::exists(Path("MyLog.rsd")));
    EXPECT_TRUE(DBisConnected);
    EXPECT_EQ(DBfile.Path(), Path("MyLog.rsd"));
    EXPECT_EQ(Prefs(Path("MyLog.rsd")).at("MyCall"), "DL1ABC");
    EXPECT_EQ(fw::DialogScript::Shown().front().kind, "SaveFile");
    EXPECT_EQ(fw::DialogScript::Shown().front().text, "Log");

    // The extension is recognised whatever its case: Other.RSD keeps its name and does not become
    // Other.RSD.rsd. MyLog is still open here, so this also shows a new log taking the place of
    // the open one.
    ASSERT_TRUE(Create(1, "Other.RSD"));
    EXPECT_EQ(DBfile.Path(), Path("Other.RSD"));
    EXPECT_FALSE(QFileInfo::exists(Path("Other.RSD.rsd")));
    // no temporary file is left beside the logs (the open log's journal files aside)
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // SQLite keeps these two beside a database in WAL mode while it is open, so they belong to
    // Other.RSD and are no leftovers.
    files.removeIf([](const QString &f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
    EXPECT_EQ(files, (QStringList{"MyLog.rsd", "Other.RSD"}));
}

TEST_F(LogdbTest, CancelledFileChoiceChangesNothing) {
    ASSERT_TRUE(Create(0, "Open"));
    // One row tells the log that was open from an empty one made anew under the same name.
    ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign) VALUES (?1)", {"G4ABC"}));
    // Answers the file choice itself, so no path is ever chosen.
    fw::DialogScript::PushCancel();
    EXPECT_FALSE(CreateDB(1));
    EXPECT_TRUE(DBisConnected);
    EXPECT_EQ(DBfile.Path(), Path("Open.rsd"));
    EXPECT_EQ(SQLquery("SELECT callsign FROM logbook").RecordCount(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.rsd"}, QDir::Files), QStringList{"Open.rsd"});
}

TEST_F(LogdbTest, ExistingFileIsReplacedOnlyWhenTheOperatorAgrees) {
    QFile f(Path("Keep.rsd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Text that is no database, so that any write by the refused attempt would show when the bytes
    // are compared.
    f.write("precious");
    f.close();

    // Given without extension on purpose: the name must be completed before the check for an
    // existing file, or Keep.rsd would be replaced without a question.
    fw::DialogScript::PushFile(Path("Keep"));
    fw::DialogScript::PushCancel(); // "... already exists. Do you want to replace it?"
    EXPECT_FALSE(CreateDB(1, kPrefs));
    const QStringList asked = Messages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Keep.rsd")) << asked[0].toStdString();
    EXPECT_FALSE(DBisConnected);
    QFile check(Path("Keep.rsd"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "precious");
    check.close();

    fw::DialogScript::PushFile(Path("Keep"));
    fw::DialogScript::Push("OK");
    EXPECT_TRUE(CreateDB(1, kPrefs));
    // The prefs can be read back, so the text file has really become a log.
    EXPECT_EQ(Prefs(Path("Keep.rsd")).at("AppName"), "Tarvik2011");
}

TEST_F(LogdbTest, TheOpenLogIsNeverReplaced) {
    ASSERT_TRUE(Create(0, "Busy", kPrefs));
    ASSERT_TRUE(DBase->SQLExecute("INSERT INTO logbook (callsign) VALUES (?1)", {"K1ABC"}));
    fw::DialogScript::PushFile(Path("Busy.rsd"));
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(CreateDB(1));
    const QStringList shown = Messages();
    // A single message: the refusal comes in place of the question whether to replace the file, so
    // the operator cannot agree to it.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("is open")) << shown[0].toStdString();
    EXPECT_TRUE(DBisConnected);
    EXPECT_EQ(Column(Path("Busy.rsd"), "SELECT callsign FROM logbook"), QStringList{"K1ABC"});
}

TEST_F(LogdbTest, FailedCreateIsReportedAndLeavesThePreviousLogOpen) {
    ASSERT_TRUE(Create(0, "First"));
    // A refused prefs row: the whole new log is dropped.
    const QList<PrefsRow> twice{{"AppName", "Tarvik2011"}, {"AppName", "again"}};
    // The rows of twice share the entry AppName, so the second breaks the UNIQUE rule after the
    // file's making has begun. The message must carry the database's own reason, and neither
    // Broken.rsd nor a change of the open log may remain.
    fw::DialogScript::PushFile(Path("Broken"));
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(CreateDB(1, twice));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("UNIQUE", Qt::CaseInsensitive)) << shown[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("Broken.rsd")));
    EXPECT_TRUE(DBisConnected);
    EXPECT_EQ(DBfile.Path(), Path("First.rsd"));

    // A folder that cannot be made (a file is in the way).
    QFile blocker(Path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // blocker is a plain file, so no folder blocker/sub can be made below it.
    fw::DialogScript::PushFile(Path("blocker/sub/Log"));
    fw::DialogScript::Push("OK");
    EXPECT_FALSE(CreateDB(1));
    EXPECT_EQ(Messages().size(), 1);
    EXPECT_EQ(DBfile.Path(), Path("First.rsd"));
    EXPECT_TRUE(DBisConnected);
}

// ---------------------------------------------------------------------------------------------
// Opening a log.

TEST_F(LogdbTest, OpeningNothingSetsOnlyTheTitle) {
    DBInit("");
    EXPECT_FALSE(DBisConnected);
    EXPECT_FALSE(DBfile.IsValid());
    EXPECT_EQ(host.title, "No log database!");
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LogdbTest, OpeningAFileThatIsNoDatabaseNamesIt) {
    {
        // The inner scope closes the file, so its text is written out before DBInit reads it.
        QFile f(Path("text.rsd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, just some text\n");
    }
    const std::pair<QString, QString> cases[] = {
        {"text.rsd", "the file " + Path("text.rsd") + " is not an SQLite database"},
        {"missing.rsd", "there is no file " + Path("missing.rsd")},
    };
    for (const auto &[name, reason] : cases) {
        // Cleared for each case, or the title set by the first would pass for the second.
        host.title.clear();
        fw::DialogScript::Push("OK");
        DBInit(Path(name));
        EXPECT_FALSE(DBisConnected) << name.toStdString();
        EXPECT_FALSE(DBfile.IsValid());
        EXPECT_EQ(host.title, "No log database!");
        EXPECT_EQ(Messages(), QStringList{"The log \"" + name + "\" can't be opened: " + reason + "."});
    }
    // SQLite makes a missing file when it opens one with its default flags; opening a log must not
    // leave an empty one behind.
    EXPECT_FALSE(QFileInfo::exists(Path("missing.rsd")));
}

// A log is refused at open when its tables lack a column the logger reads or writes for its
// contest; the message names the file and what is missing. The file is left as it was.
TEST_F(LogdbTest, OpeningALogWithoutTheColumnsOfItsContestNamesWhatIsMissing) {
    // Each log is made whole for its contest, changed by spoil and then opened. What counts as
    // missing depends on the contest: without prefix and callarea a log of contest 6 opens, while
    // one of 99 is refused for callarea alone. Columns are not named in the order they were
    // dropped: dxcc goes first, yet the message says points, dxcc.
    struct Case {
        int contest; // -1: no ContestNumber row
        // SQL run on the finished file; SELECT 1 leaves it as made.
        const char *spoil;
        // The part of the message between "can't be opened: " and the final full stop.
        QString reason; // empty: the log opens
    } const cases[] = {
        {6, "ALTER TABLE logbook DROP COLUMN numrx", R"(its table "logbook" lacks the column numrx)"},
        {6, "ALTER TABLE logbook DROP COLUMN dxcc; ALTER TABLE logbook DROP COLUMN points",
         R"(its table "logbook" lacks the columns points, dxcc)"},
        {6, "ALTER TABLE logbook DROP COLUMN prefix; ALTER TABLE logbook DROP COLUMN callarea", ""},
        {99, "ALTER TABLE logbook DROP COLUMN callarea", R"(its table "logbook" lacks the column callarea)"},
        {0, "SELECT 1", ""},
        {5, "DROP TABLE qtc", R"(it has no table "qtc")"},
        {5, "ALTER TABLE qtc DROP COLUMN trx", R"(its table "qtc" lacks the column trx)"},
        {1, "DROP TABLE prefs", R"(it has no table "prefs")"},
        {1, "DROP TABLE logbook", R"(it has no table "logbook")"},
        {-1, "ALTER TABLE logbook DROP COLUMN op", R"(its table "logbook" lacks the column op)"},
        {-1, "SELECT 1", ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString name = QString("Log%1.rsd").arg(++n);
        QList<PrefsRow> prefs{{"AppName", "Tarvik2011"}};
        if (c.contest >= 0)
            prefs << PrefsRow("ContestNumber", QString::number(c.contest));
        // Case -1 gets the tables of contest 1 but no ContestNumber in prefs, so the opening has
        // to do without the number.
        ASSERT_TRUE(CreateLogFile(Path(name), c.contest >= 0 ? c.contest : 1, prefs));
        {
            // A connection of its own, ended with this scope before DBInit opens the file.
            fw::Database db(Path(name));
            ASSERT_TRUE(db.Connect());
            ASSERT_TRUE(db.SQLExecute(c.spoil)) << db.ErrorMessage().toStdString();
        }
        // A log that opens shows no message, and an answer queued for it would be left over for a
        // later case.
        if (!c.reason.isEmpty())
            fw::DialogScript::Push("OK");
        // No Close between the cases: the third log opens and the fourth is refused, so
        // DBisConnected must turn false again. A failed opening does not keep the previous log,
        // unlike a failed CreateDB.
        DBInit(Path(name));
        EXPECT_EQ(DBisConnected, c.reason.isEmpty()) << name.toStdString() << " " << c.spoil;
        EXPECT_EQ(Messages(), c.reason.isEmpty() ? QStringList()
                                                 : QStringList{"The log \"" + name +
                                                               "\" can't be opened: " + c.reason + "."})
            << c.spoil;
    }
}

TEST_F(LogdbTest, OpeningALogConnectsIt) {
    ASSERT_TRUE(Create(6, "Wpx", kPrefs));
    // Create leaves the log open; closed here, it can only be DBInit that connects it below.
    Close();
    DBInit(Path("Wpx.rsd"));
    ASSERT_TRUE(DBisConnected);
    EXPECT_TRUE(host.title.isEmpty());
    fw::RecordSet rs = SQLquery("SELECT value FROM prefs WHERE entry = ?1", {"MyCall"});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Field(0).StringValue(), "DL1ABC");
}

// ---------------------------------------------------------------------------------------------
// Queries and writes.

TEST_F(LogdbTest, WithoutALogNothingRunsAndNothingIsShown) {
    // No log was created in this test, so both calls must return false by themselves instead of
    // reporting an error to the operator.
    EXPECT_FALSE(ListRows(BoundQuery{"SELECT 1", {}}));
    EXPECT_FALSE(CreateSyncTable("log", "station"));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LogdbTest, InsertNumbersRowsAndRefusesUnknownColumns) {
    ASSERT_TRUE(Create(0, "Plain"));
    for (const char *call : {"DL1ABC", "G4XYZ"}) {
        fw::DatabaseRecord r;
        r.Column("callsign", call);
        ASSERT_TRUE(InsertQso(*DBase, r).ok);
    }
    EXPECT_EQ(Column(Path("Plain.rsd"), "SELECT id || ':' || callsign FROM logbook ORDER BY id"),
              (QStringList{"1:DL1ABC", "2:G4XYZ"}));

    fw::DatabaseRecord withPoints;
    withPoints.Column("callsign", "K1ZZ");
    withPoints.IntegerColumn("points", 3);
    // The logbook of contest 0 has no column points. The record is refused as a whole: K1ZZ is not
    // stored without its points, and the count below stays 2.
    const WriteResult w = InsertQso(*DBase, withPoints);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.error.contains("points")) << w.error.toStdString();
    EXPECT_EQ(SQLquery("SELECT * FROM logbook").RecordCount(), 2);
}

TEST_F(LogdbTest, SecondPrefsRowWithTheSameEntryIsRefused) {
    ASSERT_TRUE(Create(1, "Prefs", kPrefs));
    EXPECT_FALSE(DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES (?1, ?2)", {"MyCall", "W1AW"}));
    EXPECT_EQ(Prefs(Path("Prefs.rsd")).at("MyCall"), "DL1ABC");
}

TEST_F(LogdbTest, HostileTextInEveryBoundValueIsStoredAsText) {
    ASSERT_TRUE(Create(1, "Hostile"));
    const QStringList nasty{"'; DROP TABLE logbook; --",
                            "\"); DELETE FROM prefs; --",
                            "x' OR '1'='1",
                            "%_\\",
                            "Robert'); DROP TABLE qtc;--",
                            QString::fromUtf8("ÄÖÜ \xF0\x9F\x93\xBB"),
                            QString("a\nb\tc"),
                            QString(QChar(0)) + "nul"};
    // Filled in the order of nasty, so ids[i] is the row of nasty[i].
    std::vector<std::int64_t> ids;
    for (const QString &t : nasty) {
        fw::DatabaseRecord r;
        for (const char *column : {"callsign", "band", "mode", "numrx", "op", "note"})
            r.Column(column, t);
        const WriteResult w = InsertQso(*DBase, r);
        ASSERT_TRUE(w.ok);
        ids.push_back(w.id);
    }
    // Read back only after the last insert, so harm done by a later text to an earlier row would
    // show too.
    for (size_t i = 0; i < ids.size(); ++i) {
        const QString &t = nasty[static_cast<qsizetype>(i)];
        std::optional<LogRow> row = ReadLogRow(*DBase, ids[i]);
        ASSERT_TRUE(row) << t.toStdString();
        // SQL text stays as it is; control characters as every stored value holds them.
        for (const QString &v : {row->callsign, row->band, row->mode, row->numrx, row->op})
            EXPECT_EQ(v, StoredText(t));
        EXPECT_EQ(row->note, StoredText(t, true));
        // The checks above compare with StoredText(t), which would hide a change made by
        // StoredText itself. Here the raw text is compared, for the six of the eight texts that
        // hold neither a NUL nor a line break.
        if (!t.contains(QChar(0)) && !t.contains('\n')) {
            EXPECT_EQ(row->callsign, t) << "SQL in a value is text";
        }
        fw::DatabaseRecord note;
        // The text doubled differs from what the insert stored, so an update that did nothing
        // would be noticed.
        note.Column("note", t + t);
        EXPECT_EQ(UpdateQso(*DBase, ids[i], note).status, RowWrite::Written);
        EXPECT_EQ(ReadLogRow(*DBase, ids[i])->note, StoredText(t + t, true));
    }
    EXPECT_EQ(DeleteQso(*DBase, ids[0]).status, RowWrite::Written);
    // logbook and prefs; sqlite_sequence, which sqlite_master lists as well, is not counted by
    // TableNames().
    EXPECT_EQ(DBase->TableNames().size(), 2);
    EXPECT_EQ(SQLquery("SELECT * FROM logbook").RecordCount(), nasty.size() - 1);
    EXPECT_TRUE(Messages().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Sync tables.

TEST_F(LogdbTest, SyncTableIsMadeOnceWithItsTwoFirstRows) {
    ASSERT_TRUE(Create(1, "Lan"));
    // The table's name is x, the station, an underscore and the log name, with the slash and the
    // spaces turned into underscores: xDL1ABC_p_CQ_WW_2014.
    EXPECT_TRUE(CreateSyncTable("CQ WW 2014", "DL1ABC/p"));
    const QString file = Path("Lan.rsd");
    EXPECT_EQ(Column(file, "SELECT id || '|' || entry || '|' || value FROM xDL1ABC_p_CQ_WW_2014 ORDER BY id"),
              (QStringList{"1|logname|CQ WW 2014", "2|station|DL1ABC/p"}));
    ASSERT_TRUE(DBase->SQLExecute("INSERT INTO xDL1ABC_p_CQ_WW_2014 (entry, value) VALUES (?1, ?2)",
                                  {"AddQSO", "payload"}));
    // Called again, it finds the table and succeeds without emptying it or writing the first two
    // rows again: 2 and the one added make 3.
    EXPECT_TRUE(CreateSyncTable("CQ WW 2014", "DL1ABC/p"));
    EXPECT_EQ(Column(file, "SELECT count(*) FROM xDL1ABC_p_CQ_WW_2014"), QStringList{"3"});
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LogdbTest, SyncTableNameFromHostileInputIsSafe) {
    ASSERT_TRUE(Create(1, "Lan"));
    // Quotes, brackets, whole statements, a name of SQLite's own, empty texts and letters outside
    // ASCII, each of which has to give a usable table name.
    struct {
        QString logname, station;
    } cases[] = {
        {"log'; DROP TABLE logbook; --", "st\"a]`tion"},
        {"x\" (a); DROP TABLE prefs; CREATE TABLE \"y", "sqlite_master"},
        {"", ""},
        {QString::fromUtf8("Ä日本"), "1"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(CreateSyncTable(c.logname, c.station)) << c.logname.toStdString();
        const QString table = SyncTableName(c.station, c.logname);
        EXPECT_TRUE(table.startsWith("x"));
        // isLetterOrNumber also accepts letters such as Ä, hence the limit to codes below 128.
        for (QChar ch : table)
            EXPECT_TRUE((ch.isLetterOrNumber() && ch.unicode() < 128) || ch == '_') << table.toStdString();
        // Only the table's name is altered. The log name and station are stored as given, so the
        // original texts can still be read from the first two rows.
        fw::RecordSet rs = SQLquery("SELECT value FROM " + QuotedTableName(table) + " ORDER BY id");
        ASSERT_EQ(rs.RecordCount(), 2);
        EXPECT_EQ(rs.Field(0).StringValue(), c.logname);
        rs.MoveNext();
        EXPECT_EQ(rs.Field(0).StringValue(), c.station);
    }
    const QStringList tables = DBase->TableNames();
    EXPECT_TRUE(tables.contains("logbook"));
    EXPECT_TRUE(tables.contains("prefs"));
    // The two tables of the log and one for each of the four cases, 6 in all, so no two cases may
    // share a name.
    EXPECT_EQ(tables.size(), 2 + int(std::size(cases)));
    // a queued row for a hostile table name lands in the made-safe table
    fw::DatabaseRecord r;
    r.Column("entry", "AddQSO");
    r.Column("value", "v");
    // Joined by hand, station before log name, the raw text must lead to the same table as
    // SyncTableName. The row then is the third after the two first ones.
    ASSERT_TRUE(DBase->InsertRecord(SafeTableName("x" + cases[0].station + "_" + cases[0].logname), r));
    EXPECT_EQ(SQLquery("SELECT * FROM " + QuotedTableName(SyncTableName(cases[0].station, cases[0].logname)))
                  .RecordCount(),
              3);
    EXPECT_TRUE(Messages().isEmpty());
}

} // namespace
