// The sqlite3 program as another program on a log: it holds a lock from its BEGIN (EXCLUSIVE,
// or IMMEDIATE with a write of its own) until Release.
#pragma once

#include "tests/common/TestSupport.h"

#include <QProcess>

namespace apptest {

// The sqlite3 program on the log, holding a lock from its BEGIN until Release.
class SqliteHolder {
public:
    SqliteHolder(const QString &path, const QByteArray &begin) {
        p_.start("sqlite3", {"-batch", path});
        if (!p_.waitForStarted(5000))
            return;
        p_.write(".timeout 10000\n" + begin + ";\nSELECT 'holding';\n");
        if (begin.contains("IMMEDIATE"))
            p_.write(
                "INSERT OR REPLACE INTO prefs(entry, value) VALUES('held by sqlite3', '1');\n"); // a write of
                                                                                                 // its own
        holding_ = testsupport::PumpUntil(
            [&] {
                out_ += p_.readAllStandardOutput();
                return out_.contains("holding");
            },
            10000);
    }
    ~SqliteHolder() { Release(); }
    bool Holding() const { return holding_; }
    void Release() {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.write("COMMIT;\n.quit\n");
        p_.closeWriteChannel();
        if (!p_.waitForFinished(10000))
            p_.kill();
        p_.waitForFinished(1000);
    }

private:
    QProcess p_;
    QByteArray out_;
    bool holding_ = false;
};

} // namespace apptest
