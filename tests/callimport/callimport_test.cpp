// Callimport: the merge of the three call lists into Callvault.rsd and the run
// with its dialogs and count messages.
#include "callimport/Window1.h"
#include "callimport/core/CallDatabase.h"
#include "common/country/CallText.h"
#include "framework/core/Database.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace callimport;

void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using CallDatabase::ListKind;
using Status = CallDatabase::ImportResult::Status;

struct Row {
    QString locator;
    int dx = 0;
    int contest = 0;
    bool operator==(const Row &o) const { return locator == o.locator && dx == o.dx && contest == o.contest; }
};
using Rows = std::map<QString, Row>;

std::ostream &operator<<(std::ostream &os, const Row &r) {
    return os << "{" << r.locator.toStdString() << "," << r.dx << "," << r.contest << "}";
}

QString Fixture(const QString &name) {
    return QString::fromLocal8Bit(qgetenv("TARVIK_TEST_DATA")) + "/callimport/" + name;
}

Rows ReadRows(const QString &dbPath) {
    Rows rows;
    fw::Database db(dbPath);
    if (!db.Connect())
        return rows;
    fw::RecordSet rs = db.SQLSelect("SELECT callsign, locator, dx, contest FROM data");
    for (; !rs.AtEOF(); rs.MoveNext())
        rows[rs.Field(0).StringValue()] = {rs.Field(1).StringValue(), int(rs.Field(2).IntegerValue()),
                                           int(rs.Field(3).IntegerValue())};
    return rows;
}

QByteArray FileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CallimportTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbPath = CallDatabase::DatabasePath();
        QFile::remove(dbPath);
        fw::DialogScript::Clear();
    }
    void TearDown() override {
        EXPECT_EQ(fw::DialogScript::Pending(), 0) << "dialog answers left unused";
        fw::DialogScript::Clear();
    }
    void Prepare() {
        QStringList errors;
        ASSERT_TRUE(CallDatabase::Prepare(dbPath, &errors));
        ASSERT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    }
    // Runs the window's import with the given dialog answers queued; returns the
    // texts of the message boxes shown.
    QStringList Run(const std::vector<QString> &files, bool *finished = nullptr) {
        for (const QString &f : files) {
            if (f.isEmpty())
                fw::DialogScript::PushCancel();
            else
                fw::DialogScript::PushFile(f);
            fw::DialogScript::Push("OK");
        }
        Window1 w;
        bool done = false;
        w.Finished = [&done] { done = true; };
        w.RunImport();
        if (finished)
            *finished = done;
        QStringList messages;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            if (r.kind == "MsgBox")
                messages << r.text;
        return messages;
    }
    QString dbPath;
};

TEST_F(CallimportTest, PrepareCreatesTheSchemaExactly) {
    Prepare();
    fw::Database db(dbPath);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("SELECT sql FROM sqlite_master WHERE name = 'data'").StringValue(),
              "CREATE TABLE data(callsign VarChar, locator VarChar, dx boolean, contest boolean, "
              "PRIMARY KEY(callsign))");
    EXPECT_EQ(db.SQLScalar("SELECT sql FROM sqlite_master WHERE name = 'callidx'").StringValue(),
              "CREATE INDEX callidx  on  data(callsign)"); // SQLite capitalises the leading words
}

TEST_F(CallimportTest, PrepareKeepsAnExistingFileWithoutMessages) {
    Prepare();
    ASSERT_EQ(CallDatabase::ImportFile(dbPath, ListKind::DX, Fixture("dx.txt")).status, Status::Imported);
    const Rows before = ReadRows(dbPath);
    Prepare();
    EXPECT_EQ(ReadRows(dbPath), before);
}

// The merge table: new rows per list, existing rows updated per list.
TEST_F(CallimportTest, MergeTableOverTheThreeLists) {
    Prepare();
    auto vhf = CallDatabase::ImportFile(dbPath, ListKind::VHF, Fixture("vhf.txt"));
    ASSERT_EQ(vhf.status, Status::Imported) << vhf.error.toStdString();
    EXPECT_EQ(vhf.records, 6);
    EXPECT_EQ(vhf.skipped, 3); // two comment lines and O'BRIEN, which is no call
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL1ABC", {"JO31", 0, 0}}, // the later lines win, dl1abc too
                                      {"OK1KKK", {"JN79", 0, 0}},
                                      {"G4XYZ", {"", 0, 0}},        // no ";": empty locator
                                      {"ON4AB", {"JO10", 0, 0}}})); // the blank after the call trimmed

    auto dx = CallDatabase::ImportFile(dbPath, ListKind::DX, Fixture("dx.txt"));
    ASSERT_EQ(dx.status, Status::Imported);
    EXPECT_EQ(dx.records, 3);
    EXPECT_EQ(dx.skipped, 1);
    auto contest = CallDatabase::ImportFile(dbPath, ListKind::Contest, Fixture("contest.txt"));
    ASSERT_EQ(contest.status, Status::Imported);
    EXPECT_EQ(contest.records, 5);
    EXPECT_EQ(contest.skipped, 1);

    const Rows rows = ReadRows(dbPath);
    const std::vector<std::tuple<QString, Row>> expected = {
        {"DL1ABC", {"JO31", 1, 0}}, // VHF row, DX sets dx, keeps the locator
        {"OK1KKK", {"JN79", 1, 1}}, // in all three lists
        {"VK9XX", {"", 1, 1}},      // new from DX, then contest
        {"K1AR", {"", 0, 1}},       // new from contest
        {"G4XYZ", {"", 0, 0}},      // untouched by later lists
        {"ON4AB", {"JO10", 0, 0}},
    };
    for (const auto &[call, row] : expected) {
        ASSERT_TRUE(rows.count(call)) << call.toStdString();
        EXPECT_EQ(rows.at(call), row) << call.toStdString();
    }
    EXPECT_EQ(rows.size(), 8u);
}

TEST_F(CallimportTest, VhfLineWithoutLocatorClearsAStoredLocator) {
    Prepare();
    ASSERT_EQ(CallDatabase::ImportText(dbPath, ListKind::VHF, "DL1ABC;JO31\n").status, Status::Imported);
    ASSERT_EQ(CallDatabase::ImportText(dbPath, ListKind::Contest, "DL1ABC\n").status, Status::Imported);
    ASSERT_EQ(CallDatabase::ImportText(dbPath, ListKind::VHF, "DL1ABC\n").status, Status::Imported);
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL1ABC", {"", 0, 1}}}));
}

// A list written "CALL LOCATOR", with blanks or a tab between the two: the blank separates the
// call from its locator; a blank inside what is no locator still makes no call.
TEST_F(CallimportTest, ABlankSeparatesACallFromItsLocator) {
    Prepare();
    const QByteArray list = "DL1ABC JO31AB\n"
                            "ok1kkk  jn79\n"
                            "F5ABC\tJN18\n"
                            " G4XYZ IO91 \n"
                            "DL2 ABC\n"           // no locator: no call
                            "SP1ABC JO73 extra\n" // three words: no call
                            "ON4AB\n";
    const auto vhf = CallDatabase::ImportText(dbPath, ListKind::VHF, list);
    ASSERT_EQ(vhf.status, Status::Imported) << vhf.error.toStdString();
    EXPECT_EQ(vhf.records, 5);
    EXPECT_EQ(vhf.skipped, 2);
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL1ABC", {"JO31AB", 0, 0}},
                                      {"OK1KKK", {"JN79", 0, 0}},
                                      {"F5ABC", {"JN18", 0, 0}},
                                      {"G4XYZ", {"IO91", 0, 0}},
                                      {"ON4AB", {"", 0, 0}}}));
    // The other lists take the call and leave the locator.
    const auto dx = CallDatabase::ImportText(dbPath, ListKind::DX, "VK9XX QG62\nDL1ABC JO31AB\n");
    EXPECT_EQ(dx.records, 2);
    EXPECT_EQ(dx.skipped, 0);
    EXPECT_EQ(ReadRows(dbPath).at("VK9XX"), (Row{"", 1, 0}));
    EXPECT_EQ(ReadRows(dbPath).at("DL1ABC"), (Row{"JO31AB", 1, 0}));
    // ";" stays the separator where there is one.
    EXPECT_EQ(CallDatabase::SplitLine(u"DL1ABC JO31;JN18").call, u"DL1ABC JO31");
}

// A VHF list read by the run stores each locator as the logger holds a locator: in capitals,
// without the blanks around it, whatever letter case the list writes it in.
TEST_F(CallimportTest, RunStoresLocatorsInCapitals) {
    const struct {
        const char *line, *call, *locator;
    } cases[] = {
        {"dl1abc;jo31ab", "DL1ABC", "JO31AB"}, {"DL2ABC; jn49Ab ", "DL2ABC", "JN49AB"},
        {"ok1kkk jn79", "OK1KKK", "JN79"},     {"F5ABC;JN18", "F5ABC", "JN18"},
        {"g4xyz\tio91vm", "G4XYZ", "IO91VM"},  {"SP1ABC;", "SP1ABC", ""},
    };
    QTemporaryDir dir;
    QFile list(dir.filePath("vhf.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    for (const auto &c : cases)
        list.write(QByteArray(c.line) + "\n");
    list.close();
    EXPECT_EQ(Run({list.fileName(), "", ""}),
              (QStringList{"6 VHF calls read", "The DX list was skipped.", "The contest list was skipped."}));
    const Rows rows = ReadRows(dbPath);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(rows.count(c.call), 1u);
        EXPECT_EQ(rows.at(c.call).locator, c.locator);
    }
}

TEST_F(CallimportTest, CommentOnlyListStoresNothingAndCountsItsLinesAsSkipped) {
    Prepare();
    auto r = CallDatabase::ImportText(dbPath, ListKind::DX, "# one\n= two\n#three");
    ASSERT_EQ(r.status, Status::Imported);
    EXPECT_EQ(r.records, 0);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_TRUE(ReadRows(dbPath).empty());
}

// CRLF, lone CR and empty lines: line ends never reach a stored value.
TEST_F(CallimportTest, LineEndsAndEmptyLines) {
    Prepare();
    auto r = CallDatabase::ImportFile(dbPath, ListKind::VHF, Fixture("vhf_crlf.txt"));
    ASSERT_EQ(r.status, Status::Imported);
    EXPECT_EQ(r.records, 2); // the empty line is neither read nor skipped
    EXPECT_EQ(r.skipped, 1); // the comment line
    auto c = CallDatabase::ImportFile(dbPath, ListKind::Contest, Fixture("contest_crlf.txt"));
    ASSERT_EQ(c.status, Status::Imported);
    EXPECT_EQ(c.records, 2);
    EXPECT_EQ(c.skipped, 0);
    ASSERT_EQ(CallDatabase::ImportText(dbPath, ListKind::DX, "VE3XX\rVE7YY\r\n\n").status, Status::Imported);
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL2XX", {"JO62", 0, 0}},
                                      {"F5ABC", {"JN18", 0, 0}},
                                      {"K1AR", {"", 0, 1}},
                                      {"W2XYZ", {"", 0, 1}},
                                      {"VE3XX", {"", 1, 0}},
                                      {"VE7YY", {"", 1, 0}}}));
}

TEST_F(CallimportTest, RunShowsTheDialogsAndOneCountPerList) {
    bool finished = false;
    const QStringList messages =
        Run({Fixture("vhf.txt"), Fixture("dx.txt"), Fixture("contest.txt")}, &finished);
    EXPECT_EQ(messages, (QStringList{"6 VHF calls read\n3 lines skipped: not a call",
                                     "3 DX calls read\n1 line skipped: not a call",
                                     "5 calls read\n1 line skipped: not a call"}));
    EXPECT_TRUE(finished);

    QStringList titles;
    for (const fw::DialogRecord &r : fw::DialogScript::Shown())
        if (r.kind == "OpenFile")
            titles << r.title;
    EXPECT_EQ(titles, (QStringList{"Select the VHF Database Text File", "Select the DX Database Text File",
                                   "Select the Contest Database Text File"}));
    EXPECT_EQ(ReadRows(dbPath).size(), 8u);
}

TEST_F(CallimportTest, CancelledDialogsSkipTheirList) {
    struct Case {
        std::vector<QString> files;
        QStringList messages;
        size_t rows;
    };
    const QString vhf = "6 VHF calls read\n3 lines skipped: not a call";
    const QString dx = "3 DX calls read\n1 line skipped: not a call";
    const QString contest = "5 calls read\n1 line skipped: not a call";
    const std::vector<Case> cases = {
        {{"", Fixture("dx.txt"), Fixture("contest.txt")}, {"The VHF list was skipped.", dx, contest}, 6},
        {{Fixture("vhf.txt"), "", Fixture("contest.txt")}, {vhf, "The DX list was skipped.", contest}, 8},
        {{Fixture("vhf.txt"), Fixture("dx.txt"), ""}, {vhf, dx, "The contest list was skipped."}, 5},
        {{"", "", ""},
         {"The VHF list was skipped.", "The DX list was skipped.", "The contest list was skipped."},
         0},
    };
    for (const Case &c : cases) {
        QFile::remove(dbPath);
        fw::DialogScript::Clear();
        bool finished = false;
        EXPECT_EQ(Run(c.files, &finished), c.messages);
        EXPECT_TRUE(finished);
        EXPECT_EQ(ReadRows(dbPath).size(), c.rows);
        EXPECT_TRUE(QFileInfo::exists(dbPath));
    }
}

TEST_F(CallimportTest, RunOverAnExistingDatabaseOnlyAddsAndSets) {
    Prepare();
    {
        fw::Database db(dbPath);
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(db.SQLExecute("INSERT INTO data VALUES (?1, ?2, ?3, ?4)", {"OK1KKK", "JN69", 0, 1}));
        ASSERT_TRUE(db.SQLExecute("INSERT INTO data VALUES (?1, ?2, ?3, ?4)", {"ZS6XX", "KG33", 1, 1}));
    }
    Run({Fixture("vhf.txt"), "", ""});
    const Rows rows = ReadRows(dbPath);
    EXPECT_EQ(rows.at("OK1KKK"), (Row{"JN79", 0, 1})); // locator overwritten, flags kept
    EXPECT_EQ(rows.at("ZS6XX"), (Row{"KG33", 1, 1}));  // not listed: unchanged
    EXPECT_EQ(rows.size(), 5u);
}

TEST_F(CallimportTest, UnreadableListGivesAMessageAndChangesNothing) {
    Prepare();
    ASSERT_EQ(CallDatabase::ImportFile(dbPath, ListKind::VHF, Fixture("vhf.txt")).status, Status::Imported);
    const QByteArray before = FileBytes(dbPath);
    QTemporaryDir dir;
    const QString missing = dir.path() + "/gone.txt";
    for (const QString &f : {missing, dir.path()}) {
        fw::DialogScript::PushFile(f);
        fw::DialogScript::Push("OK"); // the read error
        fw::DialogScript::Push("OK"); // the count
    }
    const QStringList messages = Run({""});
    EXPECT_EQ(messages, (QStringList{"Can't read the file 'gone.txt'!", "0 VHF calls read",
                                     "Can't read the file '" + QFileInfo(dir.path()).fileName() + "'!",
                                     "0 DX calls read", "The contest list was skipped."}));
    EXPECT_EQ(FileBytes(dbPath), before);
}

TEST_F(CallimportTest, BrokenDatabaseIsReportedAndLeftAsItWas) {
    // A file that is no database at all: one message, then the three counts;
    // the file stays byte for byte.
    {
        QFile f(dbPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray before = FileBytes(dbPath);
    // No list dialog is offered for a database that cannot be opened.
    for (int i = 0; i < 4; ++i)
        fw::DialogScript::Push("OK");
    const QStringList messages = Run({});
    EXPECT_EQ(FileBytes(dbPath), before);
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[0].startsWith("Can't open the callsign database 'Callvault.rsd': "))
        << messages[0].toStdString();
    EXPECT_EQ(messages.mid(1), (QStringList{"0 VHF calls read", "0 DX calls read", "0 calls read"}));
}

TEST_F(CallimportTest, AFailingRowRollsBackTheWholeList) {
    {
        fw::Database db(dbPath);
        ASSERT_TRUE(db.CreateDatabaseFile());
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE data(callsign VarChar, locator VarChar, dx boolean, "
                                  "contest boolean CHECK (callsign <> 'W1AW'), PRIMARY KEY(callsign))"));
        ASSERT_TRUE(db.SQLExecute(CallDatabase::kCreateIndex));
        ASSERT_TRUE(db.SQLExecute("INSERT INTO data VALUES ('OK1KKK', 'JN79', 1, 0)"));
    }
    auto r = CallDatabase::ImportFile(dbPath, ListKind::Contest, Fixture("contest.txt"));
    EXPECT_EQ(r.status, Status::DatabaseFailed);
    EXPECT_TRUE(r.error.startsWith("Database error: ")) << r.error.toStdString();
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"OK1KKK", {"JN79", 1, 0}}}));
}

// Entries that cannot be calls (control bytes, NUL, longer than the call field) are left out
// and counted apart; the calls around them are merged as usual.
TEST_F(CallimportTest, EntriesThatCannotBeCallsAreSkippedAndCounted) {
    Prepare();
    const QString twenty = QString(CallText::kCallFieldPlaces - 1, 'K') + "1";
    QByteArray text = "DL1ABC\n";
    text += QByteArray("DL\0XYZ\n", 7); // NUL inside
    text += "\x01\x02"
            "BADCALL\n"; // control bytes
    text += "W1\x7f"
            "AW\n";                          // DEL
    text += QByteArray(1 << 20, 'A') + "\n"; // a 1 MB line
    text += twenty.toLatin1() + "\n";        // the longest call the call field takes
    text += twenty.toLatin1() + "X\n";       // one character more
    text += "# comment\n";                   // skipped too
    text += "OK1KKK;whatever\x03\n";         // later fields are not looked at
    auto dx = CallDatabase::ImportText(dbPath, ListKind::DX, text);
    ASSERT_EQ(dx.status, Status::Imported) << dx.error.toStdString();
    EXPECT_EQ(dx.skipped, 6);
    EXPECT_EQ(dx.records, 3);
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL1ABC", {"", 1, 0}}, {twenty, {"", 1, 0}}, {"OK1KKK", {"", 1, 0}}}));

    // In the VHF list the locator field must be usable too.
    auto vhf = CallDatabase::ImportText(dbPath, ListKind::VHF, QByteArray("G4XYZ;IO91\0\nG4ABC;IO91\n", 23));
    EXPECT_EQ(vhf.skipped, 1);
    EXPECT_EQ(ReadRows(dbPath).count("G4ABC"), 1u);
    EXPECT_EQ(ReadRows(dbPath).count("G4XYZ"), 0u);

    // The run says how many it left out.
    QTemporaryDir dir;
    QFile list(dir.filePath("dx.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(text);
    list.close();
    QFile::remove(dbPath);
    EXPECT_EQ(Run({"", list.fileName(), ""}),
              (QStringList{"The VHF list was skipped.", "3 DX calls read\n6 lines skipped: not a call",
                           "The contest list was skipped."}));
}

// A list as people write it: a call is stored as the call field holds it (blanks around it
// trimmed, upper-cased); what gives no call is skipped and counted with the comment line.
TEST_F(CallimportTest, RunStoresCallsAsTheCallFieldHoldsThem) {
    EXPECT_EQ(Run({"", Fixture("typed.txt"), ""}),
              (QStringList{"The VHF list was skipped.", "4 DX calls read\n4 lines skipped: not a call",
                           "The contest list was skipped."}));
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL1ABC", {"", 1, 0}},
                                      {"DL3ABC", {"", 1, 0}},
                                      {"DL4ABC", {"", 1, 0}},
                                      {"DL5XYZ/P", {"", 1, 0}}}));
    // A later list in capitals finds the same rows.
    ASSERT_EQ(CallDatabase::ImportText(dbPath, ListKind::Contest, "DL1ABC\nDL4ABC\n").status,
              Status::Imported);
    EXPECT_EQ(ReadRows(dbPath).at("DL1ABC"), (Row{"", 1, 1}));
    EXPECT_EQ(ReadRows(dbPath).at("DL4ABC"), (Row{"", 1, 1}));
    EXPECT_EQ(ReadRows(dbPath).size(), 4u);
}

// A list saved with a byte-order mark keeps its first call.
TEST_F(CallimportTest, AByteOrderMarkIsNoPartOfTheFirstCall) {
    Prepare();
    const auto r = CallDatabase::ImportText(dbPath, ListKind::VHF,
                                            "\xEF\xBB\xBF"
                                            "dl6abc;JO31\r\nDL7ABC\r\n");
    EXPECT_EQ(r.records, 2);
    EXPECT_EQ(r.skipped, 0);
    EXPECT_EQ(ReadRows(dbPath), (Rows{{"DL6ABC", {"JO31", 0, 0}}, {"DL7ABC", {"", 0, 0}}}));
}

// Only what the logger's call field takes as a call is stored, and a locator only with one.
// Each line below is one that no call field would take; none leaves a row, each is counted.
TEST_F(CallimportTest, LinesWithoutACallStoreNothing) {
    const struct {
        const char *name;
        QByteArray line;
    } cases[] = {
        {"locator without a call", ";JO31"},
        {"empty call, more fields", ";JO31;extra"},
        {"replacement characters", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"bytes that are no UTF-8", "D\xFF\xFEL"},
        {"a lone continuation byte", "\x80"},
        {"auto-CQ pause", "5"},
        {"frequency", "14025"},
        {"split toggle", "-"},
        {"operator change", "OP:DL1ABC"},
        {"operator change, lower case", "op:x"},
        {"longer than the call field", "DL1ABCDEFGHIJKLMN"},
        {"tab inside", "DL1\tABC"},
        {"blank inside", "DL2 ABC"},
        {"percent sign", "DL1%ABC"},
        {"quote", "O'BRIEN"},
        {"signs only", "<+"},
        {"no digit", "DLABC"},
        {"no letter", "999"},
        {"non-ASCII letter", "D\xC3\x9F"
                             "1"}, // a sharp s, which upper-cases to two letters
        {"dotless i", "\xC4\xB1"
                      "1AA"}, // upper-cases to I
        {"fullwidth letters", "\xEF\xBC\xA4\xEF\xBC\xAC"
                              "1ABC"},
        {"frequency with letters", "14025AB"}, // the call field reads a frequency
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const ListKind kind : {ListKind::VHF, ListKind::DX, ListKind::Contest}) {
            QFile::remove(dbPath);
            Prepare();
            const auto r = CallDatabase::ImportText(dbPath, kind, c.line + "\nDL1ABC;JO31AB\n");
            ASSERT_EQ(r.status, Status::Imported) << r.error.toStdString();
            EXPECT_EQ(r.skipped, 1);
            EXPECT_EQ(r.records, 1);
            const Rows rows = ReadRows(dbPath);
            EXPECT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows.count("DL1ABC"), 1u);
        }
    }
}

// A file of random bytes given as a call list leaves only rows the call field would take.
TEST_F(CallimportTest, RandomBytesLeaveOnlyCalls) {
    Prepare();
    QByteArray noise(1 << 20, '\0');
    QRandomGenerator gen(690);
    for (char &b : noise)
        b = char(gen.bounded(256));
    const auto r = CallDatabase::ImportText(dbPath, ListKind::VHF, noise);
    ASSERT_EQ(r.status, Status::Imported) << r.error.toStdString();
    EXPECT_GT(r.skipped, 1000);
    for (const auto &[call, row] : ReadRows(dbPath)) {
        EXPECT_EQ(CallText::StoredCall(call), call) << call.toStdString();
        EXPECT_FALSE(call.contains(QChar::ReplacementCharacter)) << call.toStdString();
        EXPECT_LE(row.locator.size(), CallDatabase::kMaxLocatorLength);
    }
    RecordProperty("stored", int(ReadRows(dbPath).size()));
}

TEST_F(CallimportTest, ImportsTheRealMasterScp) {
    const QString scp = "/usr/share/hamradio-files/MASTER.SCP";
    if (!QFileInfo::exists(scp))
        TARVIK_SKIP_WITHOUT_PEER("hamradio-files not installed");
    Prepare();
    auto r = CallDatabase::ImportFile(dbPath, ListKind::Contest, scp);
    ASSERT_EQ(r.status, Status::Imported) << r.error.toStdString();

    // Expected figures from the file itself: every non-empty line is counted,
    // every line that is not a comment is one distinct call.
    QFile f(scp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int lines = 0, comments = 0;
    while (!f.atEnd()) {
        const QByteArray l = f.readLine().trimmed();
        if (l.isEmpty())
            continue;
        ++lines;
        if (l.startsWith('#') || l.startsWith('='))
            ++comments;
    }
    EXPECT_EQ(r.records, lines - comments);
    EXPECT_EQ(r.skipped, comments);
    EXPECT_GT(lines, 50000);
    EXPECT_GT(comments, 0);

    fw::Database db(dbPath);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM data").IntegerValue(), lines - comments);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM data WHERE contest = 1 AND dx = 0 AND locator = ''")
                  .IntegerValue(),
              lines - comments);
    EXPECT_EQ(
        db.SQLScalar("SELECT count(*) FROM data WHERE callsign LIKE '%' || char(13) || '%'").IntegerValue(),
        0);
    for (const char *call : {"K1AR", "N5TJ", "OH2BH", "W1AW"})
        EXPECT_EQ(db.SQLScalar("SELECT contest FROM data WHERE callsign = ?1", {call}).IntegerValue(), 1)
            << call;
    db.Close();

    // As the DX list of a run: the count says the calls stored and the comment lines skipped.
    QFile::remove(dbPath);
    EXPECT_EQ(Run({"", scp, ""}), (QStringList{"The VHF list was skipped.",
                                               QString::number(lines - comments) + " DX calls read\n" +
                                                   QString::number(comments) + " lines skipped: not a call",
                                               "The contest list was skipped."}));
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM data WHERE dx = 1").IntegerValue(), lines - comments);
}

// The build ships a callsign database made from MASTER.SCP with the same schema and merge.
TEST(ShippedCallvault, HoldsTheCallsOfMasterScpAsContestCalls) {
    const QString shipped = fw::Paths::ResourceFile(CallDatabase::kFileName);
    if (!QFileInfo::exists("/usr/share/hamradio-files/MASTER.SCP"))
        TARVIK_SKIP_WITHOUT_PEER("hamradio-files not installed");
    ASSERT_TRUE(QFileInfo::exists(shipped)) << shipped.toStdString();
    fw::Database db(shipped);
    ASSERT_TRUE(db.ConnectReadOnly());
    EXPECT_EQ(db.SQLScalar("SELECT sql FROM sqlite_master WHERE name = 'data'").StringValue(),
              CallDatabase::kCreateTable);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM sqlite_master WHERE name = 'callidx'").IntegerValue(), 1);
    EXPECT_GT(db.SQLScalar("SELECT count(*) FROM data").IntegerValue(), 50000);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM data WHERE contest <> 1 OR dx <> 0").IntegerValue(), 0);
    EXPECT_EQ(db.SQLScalar("SELECT contest FROM data WHERE callsign = 'K1AR'").IntegerValue(), 1);
    EXPECT_EQ(db.SQLScalar("SELECT count(*) FROM data WHERE callsign LIKE '#%'").IntegerValue(), 0);
    db.Close();
    // Nothing of a build is left beside it.
    EXPECT_FALSE(QFileInfo::exists(shipped + ".part"));
    EXPECT_FALSE(QFileInfo::exists(shipped + "-wal"));
}

} // namespace
