// The log server logic on a scripted connection: settings from the DBI text, identifier
// quoting, the log test by table listing, error collection and the per-log transaction.
#include "landlist/core/LogServer.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

using namespace landlist;

namespace {

// A server as the fake connections see it.
struct FakeServer {
    // Handed out by SHOW DATABASES in this order, which the expected order of logs and errors
    // follows.
    QStringList databases;
    // A database without an entry here fails its listing, while one with an empty entry lists no
    // tables.
    std::map<QString, std::vector<QStringList>> tables; // SHOW TABLE STATUS rows per database
    std::map<QString, std::vector<QStringList>> prefixes;
    QSet<QString> refuse;  // databases whose connection fails
    // Empty means that no statement fails.
    QString failStatement; // an Execute whose text contains this fails
    bool failCommit = false;
    QStringList log; // what reached the server, in order
};

// Each connection has its own database and error text, but all write to the one log of the server,
// so the log shows the order of calls across connections. The FakeServer must outlive them.
class FakeConnection : public LogServer::Connection {
public:
    explicit FakeConnection(FakeServer &s) : s_(s) {}
    bool Connect(const LogServer::Settings &settings, const QString &database) override {
        // Logged before the checks, so a refused attempt leaves its line too.
        s_.log << "connect " + settings.user + "@" + database;
        if (settings.host == "nowhere") {
            error_ = "Unknown server host 'nowhere'";
            return false;
        }
        if (s_.refuse.contains(database)) {
            error_ = "Access denied to " + database;
            return false;
        }
        db_ = database;
        return true;
    }
    QString ErrorText() const override { return error_; }
    // Answers by the beginning of the statement; one it doesn't know succeeds without rows. The
    // column list spells DXCC in capitals, so Rename has to find the column whatever its case.
    bool Query(const QString &sql, std::vector<QStringList> *rows) override {
        s_.log << sql;
        if (sql == "SHOW DATABASES") {
            for (const QString &d : s_.databases)
                rows->push_back({d});
        } else if (sql.startsWith("SHOW TABLE STATUS")) {
            // find and not [], which would add an empty entry and turn a failed listing into an
            // empty one.
            auto it = s_.tables.find(db_);
            if (it == s_.tables.end()) {
                error_ = "no listing";
                return false;
            }
            *rows = it->second;
        } else if (sql.startsWith("SELECT DISTINCT")) {
            *rows = s_.prefixes[db_];
        } else if (sql.startsWith("SHOW COLUMNS")) {
            *rows = {{"id"}, {"DXCC"}, {"m1"}, {"m2"}};
        }
        return true;
    }
    bool Execute(const QString &sql, const QStringList &params) override {
        // The parameters are logged behind the statement, apart from its text, so a test can see
        // that a prefix was passed as a value. A statement that fails is logged as well.
        s_.log << sql + " | " + params.join(" | ");
        if (!s_.failStatement.isEmpty() && sql.contains(s_.failStatement)) {
            error_ = "statement failed";
            return false;
        }
        return true;
    }
    bool Begin() override {
        s_.log << "begin";
        return true;
    }
    bool Commit() override {
        s_.log << "commit";
        // Set on success too; the text counts only when false is returned.
        error_ = "commit failed";
        return !s_.failCommit;
    }
    void Rollback() override { s_.log << "rollback"; }
    void Close() override {}

private:
    FakeServer &s_;
    QString db_;
    QString error_;
};

// Keeps a reference to the server, so it must not be used after the server is gone. Each call
// makes a new, unconnected connection.
LogServer::ConnectionFactory factory(FakeServer &s) {
    return [&s] { return std::make_unique<FakeConnection>(s); };
}

// Builds a row as SHOW TABLE STATUS gives it: the name in cell 0, ten empty cells, and the
// creation time in cell 11.
QStringList table(const QString &name, const QString &created = {}) {
    QStringList row{name};
    for (int i = 1; i < 11; ++i)
        row << QString();
    return row << created;
}

// The text has four parts divided by commas, the password in Base64. A port is read up to its
// first other character, so "33x06" gives 33 and "port" gives 0; parts left out come back empty.
TEST(LogServerSettings, ReadsTheDbiText) {
    struct Case {
        const char *dbi;
        const char *host;
        int port;
        const char *user;
        QByteArray password;
    } cases[] = {
        {"db.example.net,3307,op,c2VjcmV0", "db.example.net", 3307, "op", "secret"},
        {"h,33x06,u,", "h", 33, "u", ""},
        {"h,port,u,c2VjcmV0", "h", 0, "u", "secret"},
        {"h,3306", "h", 3306, "", ""},
        {"h,3306,u,/w==", "h", 3306, "u", QByteArray("\xff", 1)}, // no valid text: kept as bytes
    };
    for (const auto &c : cases) {
        const LogServer::Settings s = LogServer::FromDbi(c.dbi);
        EXPECT_EQ(s.host, c.host) << c.dbi;
        EXPECT_EQ(s.port, c.port) << c.dbi;
        EXPECT_EQ(s.user, c.user) << c.dbi;
        EXPECT_EQ(s.password, c.password) << c.dbi;
    }
    EXPECT_EQ(LogServer::PortNumber(" 3306 "), 3306);
    // Above 65535, the highest port, the result is 0 and not a number cut to fit.
    EXPECT_EQ(LogServer::PortNumber("99999"), 0);
    // Doubling the backtick keeps it part of the name, so the text after it can't leave the
    // quotes.
    EXPECT_EQ(LogServer::QuoteIdentifier("a`b; drop"), "`a``b; drop`");
}

// A log is a database whose first two tables are Logbook and Prefs in any case: "extra" passes
// with a third table behind them, "third" fails because Aaa comes first. One database that refuses
// or can't be listed adds an error and the search goes on.
TEST(LogServerSearch, ListsLogsByTheirFirstTwoTables) {
    FakeServer s;
    s.databases = {"wpx", "lower", "extra", "third", "onlylog", "empty", "denied", "nolisting"};
    s.tables["wpx"] = {table("Logbook"), table("Prefs", "2024-01-02 03:04:05")};
    s.tables["lower"] = {table("logbook"), table("prefs", "2023-05-06 07:08:09")};
    s.tables["extra"] = {table("Logbook"), table("Prefs", "x"), table("qtc")};
    s.tables["third"] = {table("Aaa"), table("Logbook"), table("Prefs")};
    s.tables["onlylog"] = {table("Logbook")};
    s.tables["empty"] = {};
    s.refuse = {"denied"};
    s.prefixes["wpx"] = {{"DL"}, {"F"}, {""}};
    s.prefixes["lower"] = {{"dl"}, {"AA"}};
    s.prefixes["extra"] = {{"VK"}};
    const LogServer::SearchResult r = LogServer::Search(factory(s), {"host", 3306, "op", "pw"});
    EXPECT_TRUE(r.connected);
    ASSERT_EQ(r.logs.size(), 3u);
    EXPECT_EQ(r.logs[0].name, "wpx");
    // The time stands in the row of Prefs only; the row of Logbook has none.
    EXPECT_EQ(r.logs[0].created, "2024-01-02 03:04:05");
    EXPECT_EQ(r.logs[1].name, "lower");
    EXPECT_EQ(r.logs[2].name, "extra");
    // The lists of all logs are merged: the blank goes, "dl" joins the "DL" found before it, and
    // the rest is sorted.
    EXPECT_EQ(r.prefixes, (QStringList{"AA", "DL", "F", "VK"}));
    EXPECT_EQ(r.errors, (QStringList{"Access denied to denied", "no listing"}));
    EXPECT_TRUE(s.log.contains("SELECT DISTINCT dxcc FROM `wpx`.logbook ORDER BY dxcc"));
}

// When the first connection fails there is nothing to list, so the error appears once and not per
// database.
TEST(LogServerSearch, AServerThatCannotBeReachedGivesItsError) {
    FakeServer s;
    const LogServer::SearchResult r = LogServer::Search(factory(s), {"nowhere", 3306, "op", "pw"});
    EXPECT_FALSE(r.connected);
    EXPECT_TRUE(r.logs.empty());
    EXPECT_EQ(r.errors, (QStringList{"Unknown server host 'nowhere'"}));
}

TEST(LogServerRename, EachLogIsOneTransactionAndFailuresAreNamed) {
    FakeServer s;
    s.refuse = {"gone"};
    // The backtick tests the quoting of the name, the quote and dashes the passing of the prefix.
    auto outcomes = LogServer::Rename(factory(s), {"host", 3306, "op", "pw"}, {"a`b", "gone"}, "DL'--", "F");
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].error, "Access denied to gone");
    const QStringList expected = {
        "connect op@a`b",
        "SHOW COLUMNS FROM `a``b`.logbook",
        "begin",
        "UPDATE `a``b`.logbook SET dxcc = ? WHERE dxcc = ? | F | DL'--",
        "UPDATE `a``b`.logbook SET m1 = ? WHERE m1 = ? | F | DL'--",
        "UPDATE `a``b`.logbook SET m2 = ? WHERE m2 = ? | F | DL'--",
        "commit",
        "connect op@gone",
    };
    // Comparing the whole log also pins what must not happen: no update of id, no rollback after a
    // commit, and no begin on the refused database. In each update the new prefix comes first, as
    // SET stands before WHERE.
    EXPECT_EQ(s.log, expected);
    EXPECT_EQ(LogServer::RenameReport(outcomes), "Changes are saved in 1 of 2 logs. Not changed:\n"
                                                 "gone: Access denied to gone");

    // First the update of m1 fails, then, with all updates done, the commit. Both must end in a
    // rollback and a failed outcome.
    for (bool commitFails : {false, true}) {
        FakeServer f;
        f.failStatement = commitFails ? QString() : "SET m1";
        f.failCommit = commitFails;
        auto o = LogServer::Rename(factory(f), {"host", 3306, "op", "pw"}, {"wpx"}, "DL", "F");
        ASSERT_EQ(o.size(), 1u);
        EXPECT_FALSE(o[0].ok);
        EXPECT_TRUE(f.log.contains("rollback"));
        // Binds only in the first round: after m1 has failed, m2 must not be tried. When the
        // commit fails, the m2 update has rightly run.
        EXPECT_FALSE(f.log.contains("UPDATE `wpx`.logbook SET m2 = ? WHERE m2 = ? | F | DL") && !commitFails);
    }
    EXPECT_EQ(LogServer::RenameReport({{"wpx", true, ""}}), "Done, changes are saved!");
    // An empty list has no failures, so it reads as done.
    EXPECT_EQ(LogServer::RenameReport({}), "Done, changes are saved!");
}

} // namespace
