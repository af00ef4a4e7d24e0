// Search and rename against a real local MariaDB server holding contest logs.
#include "tests/landlist/MariaDbServer.h"

#include "landlist/core/LogServer.h"

using namespace landlist;
using namespace landlisttest;

namespace {

// The logger's logbook of a scored contest, in MySQL types; `m1Width` narrows m1.
QString scoredLogbook(const QString &db, int m1Width = 12) {
    // The name goes into the SQL as it stands, so a caller passes an odd name already quoted, as
    // in `odd``name`. InnoDB matters: without transactions a failed rename could not be rolled
    // back.
    return "CREATE TABLE " + db +
           ".logbook (id int PRIMARY KEY, datetime datetime, callsign varchar(20), band varchar(8), "
           "mode varchar(8), rsttx int, numtx varchar(10), rstrx int, numrx varchar(10), points int, "
           "m1 varchar(" +
           QString::number(m1Width) +
           "), m2 varchar(12), qrgtx varchar(12), qrgrx varchar(12), doub varchar(8), dxcc varchar(40), cq "
           "int, "
           "cnt varchar(4), trcvr varchar(8), op varchar(12), note varchar(80), prefix varchar(12), "
           "callarea varchar(8)) ENGINE=InnoDB;"
           "CREATE TABLE " +
           db + ".prefs (entry varchar(40) PRIMARY KEY, value varchar(255)) ENGINE=InnoDB;";
}

// The logger's logbook of a DX pedition: no multiplier columns.
QString plainLogbook(const QString &db) {
    // With no m1 and m2 here, a rename that updated them unasked would fail on this log.
    return "CREATE TABLE " + db +
           ".logbook (id int PRIMARY KEY, datetime datetime, callsign varchar(20), band varchar(8), "
           "mode varchar(8), rsttx int, rstrx int, qrgtx varchar(12), qrgrx varchar(12), doub varchar(8), "
           "dxcc varchar(40), cq int, cnt varchar(4), trcvr varchar(8), op varchar(12), note varchar(80)) "
           "ENGINE=InnoDB;"
           "CREATE TABLE " +
           db + ".prefs (entry varchar(40) PRIMARY KEY, value varchar(255)) ENGINE=InnoDB;";
}

// Put into a statement as text, the quote would end the literal and the rest would run as SQL. It
// has 27 characters, so it fits dxcc but not the 12 of m1.
const char *kHostile = "DL'; DROP TABLE logbook; --";

// GoogleTest builds a new fixture object for each test, so each has its own server object and one
// test's renames don't show in the next.
class LogServerMariaDb : public ::testing::Test {
protected:
    void SetUp() override {
        START_MARIADB_OR_SKIP(server);
        // Four databases are logs: wpx, pedition, odd`name and wpx_narrow. The others each miss in
        // one way: in aaa_notlog the table aardvark sorts before logbook, onlylogbook has no
        // prefs, and emptydb has no tables. The rows of wpx cover a lower-case prefix, an empty
        // one, a NULL in m2 and the hostile text, whose quote is doubled here to be stored as one.
        ASSERT_TRUE(server.Sql(
            "CREATE USER 'landlist'@'%' IDENTIFIED BY 'pa,ss w\xc3\xb6rd';"
            "GRANT ALL ON *.* TO 'landlist'@'%';"
            "CREATE DATABASE wpx; CREATE DATABASE pedition; CREATE DATABASE `odd``name`;"
            "CREATE DATABASE wpx_narrow; CREATE DATABASE aaa_notlog; CREATE DATABASE onlylogbook;"
            "CREATE DATABASE emptydb;" +
            scoredLogbook("wpx") + plainLogbook("pedition") + scoredLogbook("`odd``name`") +
            scoredLogbook("wpx_narrow", 2) + scoredLogbook("aaa_notlog") +
            "CREATE TABLE aaa_notlog.aardvark (id int);"
            "CREATE TABLE onlylogbook.logbook (dxcc varchar(10));"
            "INSERT INTO wpx.logbook (id, callsign, dxcc, m1, m2) VALUES (1, 'DL1ABC', 'DL', 'DL', ''),"
            " (2, 'DL2X', 'dl', 'x', 'DL'), (3, 'F5A', 'F', 'F', 'F'), (4, 'K1A', '', '', NULL),"
            " (5, 'UA9X', 'DL''; DROP TABLE logbook; --', 'F', '');"
            "INSERT INTO pedition.logbook (id, callsign, dxcc) VALUES (1, 'DL1ABC', 'DL'), (2, 'VK2A', 'VK');"
            "INSERT INTO `odd``name`.logbook (id, callsign, dxcc, m1) VALUES (1, 'DL1ABC', 'DL', 'DL');"
            "INSERT INTO wpx_narrow.logbook (id, callsign, dxcc, m1) VALUES (1, 'DL1ABC', 'DL', 'DL');"
            "INSERT INTO aaa_notlog.logbook (id, callsign, dxcc) VALUES (1, 'ZS1A', 'ZS');"));
        // The password is given in the same UTF-8 bytes as in CREATE USER; its comma, blank and
        // umlaut must reach the server unchanged.
        settings = {"127.0.0.1", server.Port(), "landlist", "pa,ss w\xc3\xb6rd"};
    }

    // The rows of a query as tab-separated lines, header left out.
    QStringList rows(const QString &sql) {
        // The result of Sql is not checked, so a query that fails without output shows up as an
        // empty list in the comparison.
        QString out;
        server.Sql(sql, &out);
        // This drops the empty end after the last line break, but also a row whose only cell is
        // empty. Queries that may meet an empty dxcc therefore select the id with it.
        QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

    MariaDbServer server;
    LogServer::Settings settings;
    // Search and Rename take their connections from a factory, so the code that runs here on the
    // real client also runs on a scripted connection elsewhere.
    LogServer::ConnectionFactory connections = LogServer::MakeMariaDbConnection;
};

TEST_F(LogServerMariaDb, SearchFindsTheLogsAndTheirPrefixes) {
    const LogServer::SearchResult r = LogServer::Search(connections, settings);
    EXPECT_TRUE(r.connected);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join('\n').toStdString();
    QStringList names;
    for (const auto &log : r.logs) {
        names << log.name;
        EXPECT_TRUE(log.created.startsWith("20")) << log.created.toStdString();
    }
    // aaa_notlog, emptydb and onlylogbook are passed over without an error.
    EXPECT_EQ(names, (QStringList{"odd`name", "pedition", "wpx", "wpx_narrow"}));
    // DL and dl are one prefix to the server; the hostile text is just another prefix.
    ASSERT_EQ(r.prefixes.size(), 4);
    // Whether DL or dl stands for the pair is left open, hence the upper case. The empty dxcc of
    // K1A is not listed, nor is ZS, which occurs only in aaa_notlog.
    EXPECT_EQ(r.prefixes[0].toUpper(), "DL");
    EXPECT_EQ(r.prefixes.mid(1), (QStringList{kHostile, "F", "VK"}));

    // The server is reached but refuses the login; that counts as not connected and leaves exactly
    // one error.
    LogServer::Settings wrong = settings;
    wrong.password = "pa,ss";
    const LogServer::SearchResult denied = LogServer::Search(connections, wrong);
    EXPECT_FALSE(denied.connected);
    ASSERT_EQ(denied.errors.size(), 1);
    EXPECT_TRUE(denied.errors[0].contains("Access denied")) << denied.errors[0].toStdString();
}

TEST_F(LogServerMariaDb, RenameChangesEachLogWholeOrNotAtAll) {
    // Leaves a name without a database behind it, as when a log is deleted between the search and
    // the rename.
    server.Sql("CREATE DATABASE gone;" + scoredLogbook("gone") + "DROP DATABASE gone;");
    const auto outcomes = LogServer::Rename(
        connections, settings, {"wpx", "pedition", "odd`name", "wpx_narrow", "gone"}, "DL", "UA9");
    // Outcomes come in the order of the names passed in, which the indexes below rely on.
    ASSERT_EQ(outcomes.size(), 5u);
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].error.toStdString();
    EXPECT_TRUE(outcomes[1].ok) << outcomes[1].error.toStdString();
    EXPECT_TRUE(outcomes[2].ok) << outcomes[2].error.toStdString();
    // m1 is 2 characters wide here: DL fits, UA9 does not.
    EXPECT_FALSE(outcomes[3].ok);
    EXPECT_TRUE(outcomes[3].error.contains("too long")) << outcomes[3].error.toStdString();
    EXPECT_FALSE(outcomes[4].ok);
    EXPECT_TRUE(outcomes[4].error.contains("gone")) << outcomes[4].error.toStdString();
    const QString report = LogServer::RenameReport(outcomes);
    EXPECT_TRUE(report.startsWith("Changes are saved in 3 of 5 logs. Not changed:\nwpx_narrow: "))
        << report.toStdString();

    // Row 2 changes although it holds "dl", since the server compares without regard to case, and
    // its m1 "x" stays. IFNULL tells the NULL of row 4 from an empty text; the rename must not
    // turn one into the other. Row 5 begins with DL but is not equal to it, so it stays.
    EXPECT_EQ(rows("SELECT id, dxcc, m1, IFNULL(m2, 'null') FROM wpx.logbook ORDER BY id"),
              (QStringList{"1\tUA9\tUA9\t", "2\tUA9\tx\tUA9", "3\tF\tF\tF", "4\t\t\tnull",
                           QString("5\t") + kHostile + "\tF\t"}));
    EXPECT_EQ(rows("SELECT dxcc FROM pedition.logbook ORDER BY id"), (QStringList{"UA9", "VK"}));
    EXPECT_EQ(rows("SELECT dxcc, m1 FROM `odd``name`.logbook"), (QStringList{"UA9\tUA9"}));
    // The failed m1 update took the dxcc update of the same log back with it.
    EXPECT_EQ(rows("SELECT dxcc, m1 FROM wpx_narrow.logbook"), (QStringList{"DL\tDL"}));
}

TEST_F(LogServerMariaDb, HostilePrefixesAreValuesNotStatements) {
    // Only row 5 equals the whole text, so it alone becomes F and the DL rows keep their prefix.
    auto outcomes = LogServer::Rename(connections, settings, {"wpx"}, kHostile, "F");
    ASSERT_TRUE(outcomes[0].ok) << outcomes[0].error.toStdString();
    // The same for the new value: its quotes must be stored and must not widen the condition, so
    // the DL row of pedition stays.
    outcomes = LogServer::Rename(connections, settings, {"pedition"}, "VK", "x' OR '1'='1");
    ASSERT_TRUE(outcomes[0].ok) << outcomes[0].error.toStdString();
    EXPECT_EQ(rows("SELECT id, dxcc FROM wpx.logbook ORDER BY id"),
              (QStringList{"1\tDL", "2\tdl", "3\tF", "4\t", "5\tF"}));
    EXPECT_EQ(rows("SELECT dxcc FROM pedition.logbook ORDER BY id"), (QStringList{"DL", "x' OR '1'='1"}));
    // Six databases got a logbook in SetUp, the two that are no logs included; a count of 6 shows
    // that no DROP was run.
    EXPECT_EQ(rows("SELECT count(*) FROM information_schema.tables WHERE table_name = 'logbook'"),
              (QStringList{"6"}));
}

} // namespace
