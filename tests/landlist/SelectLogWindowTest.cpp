// The "Select Log" window: settings from Spotvane.plist, the search, the refusals of a run,
// and a rename through the window against a real local MariaDB server.
#include "tests/landlist/LandlistTestUtil.h"
#include "tests/landlist/MariaDbServer.h"

#include "common/plist/plist.h"
#include "landlist/WinTarvik.h"

#include <QTcpServer>

using namespace landlist;
using namespace landlisttest;

namespace {

// Keeps the stored settings of one test from reaching the next, by removing the settings file both
// before and after.
class SelectLog : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        QFile::remove(WinTarvik::SettingsFile());
    }
    void TearDown() override {
        // The tests leave the window open, so it is closed here before the base fixture is torn
        // down.
        if (auto *w = fw::InstanceIfOpen<WinTarvik>())
            w->Close();
        QFile::remove(WinTarvik::SettingsFile());
        EditorTest::TearDown();
    }
    // Has to come before the window is first asked for, because the window reads the settings when
    // it opens. The value is host, port, user and password separated by commas, the password in
    // base64.
    static void writeDbi(const QString &dbi) {
        plist p(WinTarvik::SettingsFile());
        p.root->SetString("DBI", dbi);
        p.Save();
    }
    static int closedPort() {
        // Port 0 lets the system choose a free port. Each call may return a different one.
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort(); // nothing listens once s is gone
    }
};

TEST_F(SelectLog, OpensEmptyWithoutSettingsAndRefusesIncompleteRuns) {
    WinMain &main = open();
    WinTarvik &w = fw::Instance<WinTarvik>();
    EXPECT_EQ(w.Title(), "Select Log");
    EXPECT_EQ(w.EditPort->Text(), "3306");
    EXPECT_EQ(w.EditHost->Text(), "");
    EXPECT_EQ(w.List->ListCount(), 0);
    EXPECT_FALSE(w.PushOkay->Enabled());
    EXPECT_EQ(w.EditPasswort->echoMode(), QLineEdit::Password);
    // The new prefixes are the editor's entities.
    ASSERT_EQ(w.PopTo->ListCount(), main.ListDXCC->ListCount());
    EXPECT_EQ(w.PopTo->List(0), main.ListDXCC->Cell(0, 0));

    // No server is involved here: the rows are put in by hand so that the run gets as far as its
    // own refusals.
    w.PopFrom->AddRow("DL");
    w.List->AddRow(QStringList{"wpx", "2024-01-01"});
    w.List->SetListIndex(0);
    EXPECT_TRUE(w.PushOkay->Enabled());
    // With nothing chosen in either list the prefix to change is asked for first; index -1 means
    // no choice.
    struct Case {
        int from;
        int to;
        const char *message;
    } cases[] = {
        {-1, -1, "Please select the Prefix to change!"},
        {0, -1, "Please select the new prefix!"},
    };
    for (const Case &c : cases) {
        w.PopFrom->SetListIndex(c.from);
        w.PopTo->SetListIndex(c.to);
        fw::DialogScript::Push("OK");
        // The counter runs on over the tests, so only its difference is compared.
        const int beeps = fw::BeepCount();
        w.PushOkay->Push();
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
    }
    // An entity deleted from the editor after the window opened is refused by name.
    w.PopFrom->SetListIndex(0);
    // The list of new prefixes was filled when the window opened and still offers the entity
    // removed below. The refusal shows that the run looks at the editor's current list, not at
    // this copy.
    w.PopTo->SetListIndex(0);
    const QString gone = w.PopTo->Text();
    main.ListDXCC->RemoveRow(0);
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text,
              "The new prefix " + gone + " does not exists in your DXCC database!");
    w.List->SetListIndex(-1);
    EXPECT_FALSE(w.PushOkay->Enabled());
}

TEST_F(SelectLog, AnUnreachableServerIsReportedAndLeavesThePrefixes) {
    open();
    writeDbi(QStringLiteral("127.0.0.1,%1,op,c2VjcmV0").arg(closedPort()));
    // Opening with stored settings starts a search at once, so the answer to its error must be
    // queued before the window is created.
    fw::DialogScript::Push("OK");
    WinTarvik &w = fw::Instance<WinTarvik>();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("127.0.0.1"))
        << fw::DialogScript::Last().text.toStdString();
    EXPECT_EQ(w.EditHost->Text(), "127.0.0.1");
    EXPECT_EQ(w.EditUser->Text(), "op");
    EXPECT_EQ(w.EditPasswort->Text(), "secret");
    EXPECT_EQ(w.List->ListCount(), 0);

    // Stands for the result of an earlier search, which a failing one must not empty.
    w.PopFrom->AddRow("DL");
    w.EditPort->SetText(QString::number(closedPort()));
    fw::DialogScript::Push("OK");
    w.PushSearch->Push();
    EXPECT_EQ(w.PopFrom->ListCount(), 1);
    // The search takes over the edited port even though the connection then fails.
    EXPECT_EQ(w.Db().port, w.EditPort->Text().toInt());
}

// The password holds a comma and a letter outside ASCII: base64 keeps the comma from splitting the
// stored settings, and the bytes are UTF-8 on both sides.
TEST_F(SelectLog, SearchesWithTheStoredSettingsAndRenamesTheChosenLogs) {
    MariaDbServer server;
    START_MARIADB_OR_SKIP(server);
    const QString create =
        "CREATE TABLE %1.logbook (id int PRIMARY KEY, callsign varchar(20), dxcc varchar(20), "
        "m1 varchar(20), m2 varchar(20)); CREATE TABLE %1.prefs (entry varchar(40) PRIMARY "
        "KEY, value varchar(255));";
    ASSERT_TRUE(
        server.Sql("CREATE USER 'landlist'@'%' IDENTIFIED BY 'se,cr\xc3\xa9t';"
                   "GRANT ALL ON *.* TO 'landlist'@'%';"
                   "CREATE DATABASE cqww; CREATE DATABASE wae; CREATE DATABASE iaru;" +
                   create.arg("cqww") + create.arg("wae") + create.arg("iaru") +
                   "INSERT INTO cqww.logbook VALUES (1, 'DL1A', 'DL', 'DL', ''), (2, 'F5A', 'F', '', 'F');"
                   "INSERT INTO wae.logbook VALUES (1, 'DL2A', 'DL', '', 'DL');"
                   "INSERT INTO iaru.logbook VALUES (1, 'DL3A', 'DL', '', '');"));
    WinMain &main = open();
    writeDbi(QStringLiteral("127.0.0.1,%1,landlist,%2")
                 .arg(server.Port())
                 .arg(QString::fromLatin1(QByteArray("se,cr\xc3\xa9t").toBase64())));
    WinTarvik &w = fw::Instance<WinTarvik>();
    // Sorted by name, not in the order of creation (cqww, wae, iaru).
    ASSERT_EQ(listRows(w.List, 1), (std::vector<QStringList>{{"cqww"}, {"iaru"}, {"wae"}}));
    EXPECT_FALSE(w.List->Cell(0, 1).isEmpty());
    // Four log rows, but each prefix is listed once.
    ASSERT_EQ(w.PopFrom->ListCount(), 2);
    EXPECT_EQ(w.PopFrom->List(0), "DL");
    EXPECT_EQ(w.PopFrom->List(1), "F");
    EXPECT_EQ(w.EditPort->Text(), QString::number(server.Port()));

    // Edited fields do not count until the next search.
    w.EditPasswort->SetText("wrong");
    w.PopFrom->SetListIndex(0);
    ASSERT_TRUE(w.PopTo->SelectText("F"));
    // Rows 0 and 2 are cqww and wae; iaru is left out on purpose and must keep its DL.
    w.List->SetSelected(0, true);
    w.List->SetSelected(2, true);
    ASSERT_TRUE(main.ListDXCC->ListCount() > 0);
    fw::DialogScript::Push("OK");
    w.PushOkay->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Done, changes are saved!");

    QString out;
    server.Sql("SELECT concat_ws('|', dxcc, m1, m2) AS v FROM cqww.logbook ORDER BY id;"
               "SELECT concat_ws('|', dxcc, m1, m2) AS v FROM wae.logbook;"
               "SELECT concat_ws('|', dxcc, m1, m2) AS v FROM iaru.logbook;",
               &out);
    // DL becomes F in all three columns: "DL|DL|" turns into "F|F|" and "DL||DL" into "F||F",
    // while empty fields stay empty and the F row is unchanged. The filter drops the lines without
    // a "|", such as column headings.
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts).filter("|").join(' '), "F|F| F||F F||F DL||");

    // A search with the wrong password reports the server's text and lists nothing.
    fw::DialogScript::Push("OK");
    w.PushSearch->Push();
    EXPECT_TRUE(fw::DialogScript::Last().text.contains("Access denied"));
    EXPECT_EQ(w.List->ListCount(), 0);
    // The logs are cleared but the prefixes found before are kept.
    EXPECT_EQ(w.PopFrom->ListCount(), 2);
}

} // namespace
