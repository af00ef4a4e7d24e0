#pragma once
// Contest logs held as databases on a MySQL/MariaDB server: the search for log databases
// and their entity prefixes, and the renaming of a prefix in chosen logs.
//
// The server is reached through the small Connection interface (the MariaDB client in
// MariaDbConnection.cpp, a fake in tests). Every value goes to the server as a bound
// parameter; database names found on the server reach SQL text only through
// QuoteIdentifier.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace landlist::LogServer {

struct Settings {
    QString host;
    int port = 3306;
    QString user;
    QByteArray password; // used as it is, no text conversion
};

// The "DBI" text of Spotvane.plist: host,port,user,password in Base64. Missing fields are
// empty; the port is the leading number of field 2 (0 without one).
Settings FromDbi(const QString &dbi);
// The "DBI" value of the property-list file at `path` ("" when the file or key is missing).
QString ReadDbi(const QString &path);

// The leading decimal number of a port text, 0 without one.
int PortNumber(const QString &text);

class Connection {
public:
    virtual ~Connection() = default;
    // Connects to the server, to `database` when it is not empty.
    virtual bool Connect(const Settings &settings, const QString &database) = 0;
    // Error text of the last failed call.
    virtual QString ErrorText() const = 0;
    // Runs a statement without values; the cells of its result rows as text (NULL as "").
    virtual bool Query(const QString &sql, std::vector<QStringList> *rows) = 0;
    // Runs a statement whose values are all bound parameters ("?" in sql).
    virtual bool Execute(const QString &sql, const QStringList &params) = 0;
    virtual bool Begin() = 0;
    virtual bool Commit() = 0;
    virtual void Rollback() = 0;
    virtual void Close() = 0;
};
using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;

// Connections through the MariaDB client library.
std::unique_ptr<Connection> MakeMariaDbConnection();

// `name` as a quoted identifier: back-ticks around, inner back-ticks doubled.
QString QuoteIdentifier(const QString &name);

struct LogDatabase {
    QString name;
    QString created; // creation time of its Prefs table, as the server gives it
};

struct SearchResult {
    bool connected = false;        // the server-level connection worked
    std::vector<LogDatabase> logs; // in the server's order of databases
    QStringList prefixes;          // distinct non-empty entity prefixes of the logs, sorted
    QStringList errors;            // one text per failure, in order (server or database)
};

// Lists the log databases: those whose table listing starts with Logbook and Prefs.
SearchResult Search(const ConnectionFactory &factory, const Settings &settings);

struct RenameOutcome {
    QString log;
    bool ok = false;
    QString error;
};

// Renames `from` to `to` in the columns dxcc, m1 and m2 (those the logbook has) of each
// log, each log in one transaction: any failure leaves that log unchanged and is reported.
std::vector<RenameOutcome> Rename(const ConnectionFactory &factory, const Settings &settings,
                                  const QStringList &logs, const QString &from, const QString &to);

// The closing message of a run: "Done, changes are saved!" when every log was changed,
// otherwise which logs were left unchanged and why.
QString RenameReport(const std::vector<RenameOutcome> &outcomes);

} // namespace landlist::LogServer
