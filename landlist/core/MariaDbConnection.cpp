// LogServer::Connection on the MariaDB client library (Connector/C). Statements with values
// are prepared and their values bound; the password goes to the server as its bytes.

#include "landlist/core/LogServer.h"

#include <mysql.h>

namespace landlist::LogServer {

namespace {

constexpr unsigned kConnectTimeoutSeconds = 10;
constexpr unsigned kReadWriteTimeoutSeconds = 30;

struct MysqlCloser {
    void operator()(MYSQL *m) const { mysql_close(m); }
};
struct StmtCloser {
    void operator()(MYSQL_STMT *s) const { mysql_stmt_close(s); }
};
struct ResultFree {
    void operator()(MYSQL_RES *r) const { mysql_free_result(r); }
};

class MariaDbConnection : public Connection {
public:
    bool Connect(const Settings &s, const QString &database) override {
        Close();
        mysql_.reset(mysql_init(nullptr));
        if (!mysql_) {
            error_ = QStringLiteral("Out of memory");
            return false;
        }
        const unsigned connectTimeout = kConnectTimeoutSeconds;
        const unsigned ioTimeout = kReadWriteTimeoutSeconds;
        mysql_optionsv(mysql_.get(), MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
        mysql_optionsv(mysql_.get(), MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
        mysql_optionsv(mysql_.get(), MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
        mysql_optionsv(mysql_.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const QByteArray host = s.host.toUtf8();
        const QByteArray user = s.user.toUtf8();
        const QByteArray db = database.toUtf8();
        const QByteArray password = s.password; // a copy that ends in a NUL
        if (!mysql_real_connect(mysql_.get(), host.isEmpty() ? nullptr : host.constData(), user.constData(),
                                password.constData(), db.isEmpty() ? nullptr : db.constData(),
                                unsigned(std::max(0, s.port)), nullptr, 0)) {
            TakeError();
            mysql_.reset();
            return false;
        }
        return true;
    }

    QString ErrorText() const override { return error_; }

    bool Query(const QString &sql, std::vector<QStringList> *rows) override {
        if (!Ready())
            return false;
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(mysql_.get(), text.constData(), static_cast<unsigned long>(text.size())) != 0)
            return TakeError();
        std::unique_ptr<MYSQL_RES, ResultFree> result(mysql_store_result(mysql_.get()));
        if (!result)
            return mysql_field_count(mysql_.get()) == 0 || TakeError();
        const unsigned columns = mysql_num_fields(result.get());
        while (MYSQL_ROW row = mysql_fetch_row(result.get())) {
            const unsigned long *lengths = mysql_fetch_lengths(result.get());
            QStringList cells;
            for (unsigned i = 0; i < columns; ++i)
                cells << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
            if (rows)
                rows->push_back(cells);
        }
        return true;
    }

    bool Execute(const QString &sql, const QStringList &params) override {
        if (!Ready())
            return false;
        std::unique_ptr<MYSQL_STMT, StmtCloser> stmt(mysql_stmt_init(mysql_.get()));
        if (!stmt)
            return TakeError();
        const QByteArray text = sql.toUtf8();
        if (mysql_stmt_prepare(stmt.get(), text.constData(), static_cast<unsigned long>(text.size())) != 0)
            return TakeStmtError(stmt.get());
        if (mysql_stmt_param_count(stmt.get()) != static_cast<unsigned long>(params.size())) {
            error_ = QStringLiteral("Parameter count mismatch");
            return false;
        }
        std::vector<QByteArray> values;
        for (const QString &p : params)
            values.push_back(p.toUtf8());
        std::vector<unsigned long> lengths(values.size());
        std::vector<MYSQL_BIND> binds(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            lengths[i] = static_cast<unsigned long>(values[i].size());
            binds[i] = MYSQL_BIND{};
            binds[i].buffer_type = MYSQL_TYPE_STRING;
            binds[i].buffer = values[i].data();
            binds[i].buffer_length = lengths[i];
            binds[i].length = &lengths[i];
        }
        if (!binds.empty() && mysql_stmt_bind_param(stmt.get(), binds.data()))
            return TakeStmtError(stmt.get());
        if (mysql_stmt_execute(stmt.get()) != 0)
            return TakeStmtError(stmt.get());
        return true;
    }

    bool Begin() override { return Query(QStringLiteral("START TRANSACTION"), nullptr); }

    bool Commit() override {
        if (!Ready())
            return false;
        return mysql_commit(mysql_.get()) == 0 || TakeError();
    }

    void Rollback() override {
        if (mysql_)
            mysql_rollback(mysql_.get());
    }

    void Close() override { mysql_.reset(); }

private:
    bool Ready() {
        if (mysql_)
            return true;
        error_ = QStringLiteral("Not connected");
        return false;
    }
    // Keeps the connection's error text; always false.
    bool TakeError() {
        error_ = QString::fromUtf8(mysql_error(mysql_.get()));
        return false;
    }
    bool TakeStmtError(MYSQL_STMT *stmt) {
        error_ = QString::fromUtf8(mysql_stmt_error(stmt));
        return false;
    }

    std::unique_ptr<MYSQL, MysqlCloser> mysql_;
    QString error_;
};

} // namespace

std::unique_ptr<Connection> MakeMariaDbConnection() {
    return std::make_unique<MariaDbConnection>();
}

} // namespace landlist::LogServer
