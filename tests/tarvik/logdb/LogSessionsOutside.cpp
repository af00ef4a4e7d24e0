// The steps of the random log sessions (LogSessions.h) outside the logger: the sqlite3 program and
// a station program writing the open log (killed in the middle of its writes at times), foreign
// write-ahead logs put beside it, and copies of the log file alone.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tarvik/logdb/LogSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace log_sessions {

void Session::OtherProcess() {
    const int kind = Uniform(0, 5);
    const qint64 some = SomeId();
    const bool insert = kind == 2 || ((kind == 3 || kind == 4) && !some);
    QString sql;
    Change c;
    std::map<QString, QString> v{{"datetime", DateTime()},
                                 {"callsign", Call()},
                                 {"band", Band()},
                                 {"mode", Mode()},
                                 {"note", QString("other %1").arg(Uniform(1, 999))}};
    // Values made here, of letters, digits, blanks, '-' and ':' only.
    if (kind == 0) {
        sql = "PRAGMA quick_check;";
    } else if (kind == 1) {
        sql = "SELECT count(*) FROM logbook;";
    } else if (insert) {
        sql = QString("INSERT INTO logbook (datetime, callsign, band, mode, note) VALUES "
                      "('%1', '%2', '%3', '%4', '%5'); SELECT last_insert_rowid();")
                  .arg(v["datetime"], v["callsign"], v["band"], v["mode"], v["note"]);
    } else if (kind == 3) {
        sql = QString("UPDATE logbook SET callsign = '%1', note = '%2' WHERE id = %3;")
                  .arg(v["callsign"], v["note"])
                  .arg(some);
        c.written[some] = {{"callsign", v["callsign"]}, {"note", v["note"]}};
    } else if (kind == 4) {
        sql = QString("DELETE FROM logbook WHERE id = %1;").arg(some);
        c.deleted.insert(some);
    } else {
        sql = QString("INSERT OR REPLACE INTO prefs (entry, value) VALUES ('Other%1', '%2');")
                  .arg(Uniform(1, 9))
                  .arg(v["callsign"]);
        c.anyRowsOf.insert("prefs");
    }
    QProcess p;
    p.start(sqlite3_, {"-batch", "-bail", "-cmd", ".timeout 10000", Current().path, sql});
    const bool finished = p.waitForFinished(120000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    steps_ << QString("sqlite3 \"%1\" -> %2%3").arg(sql, out, err.isEmpty() ? QString() : " / " + err);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return Fail("sqlite3 failed on the open log: " + err);
    if (kind == 0 && out != "ok")
        return Fail("sqlite3 finds the open log damaged: " + out);
    if (kind == 1 && out.toLongLong() != qint64(Logbook().size()))
        return Fail(QString("sqlite3 counts %1 QSOs, the log holds %2").arg(out).arg(Logbook().size()));
    if (insert) {
        bool ok = false;
        const qint64 id = out.toLongLong(&ok);
        if (!ok)
            return Fail("sqlite3 stored no QSO: " + out);
        c.written[id] = v;
        c.newRowsOnly = true;
    }
    Committed(c);
}

void Session::StationWrites() {
    if (!QFileInfo(station_).isExecutable()) {
        steps_ << "(no station program)";
        return;
    }
    const bool kill = Uniform(0, 1) == 1;
    QStringList commands;
    std::vector<std::map<QString, QString>> logged;
    Change c;
    c.anyRowsOf = {"lan*", "prefs", "logbook:marks"};
    for (int i = Uniform(1, kill ? 12 : 4); i > 0; --i) {
        std::map<QString, QString> v{
            {"datetime", DateTime()}, {"callsign", Call()}, {"band", Band()}, {"mode", Mode()}};
        logged.push_back(v);
        QString at = v["datetime"];
        at.replace(' ', 'T');
        commands << QString("log %1 %2 %3 %4 599").arg(at, v["callsign"], v["band"], v["mode"]);
    }
    // An edit or a deletion of a QSO that its date-time, call, band and mode name alone.
    const qint64 some = kill ? 0 : SomeId();
    const QStringList columns = DBModul::DBase->ColumnNamesOf("logbook");
    auto cell = [&](qint64 id, const char *col) { return Logbook()[id].value(int(columns.indexOf(col))); };
    int same = 0;
    if (some)
        for (const auto &[id, row] : Logbook())
            same += cell(id, "datetime") == cell(some, "datetime") &&
                    cell(id, "callsign") == cell(some, "callsign") &&
                    cell(id, "band") == cell(some, "band") && cell(id, "mode") == cell(some, "mode");
    QString changeCommand;
    const QString newCall = Call();
    if (some && same == 1) {
        QString at = cell(some, "datetime");
        at.replace(' ', 'T');
        const QString which =
            QString("%1 %2 %3 %4").arg(at, cell(some, "callsign"), cell(some, "band"), cell(some, "mode"));
        changeCommand = Uniform(0, 1) ? "edit " + which + " " + newCall : "delete " + which;
        commands << changeCommand;
    }
    const int port = 30000 + int(seed_ % 20000) + Uniform(0, 9999);
    QProcess p;
    p.start(station_,
            {"--name", "S2", "--log", Current().path, "--bind", "127.0.0.1", "--port", QString::number(port),
             "--targets", "127.0.0.1", "--contest", QString::number(Current().contest)});
    if (!p.waitForStarted(10000))
        return Fail("the station program did not start");
    p.write((commands.join("\n") + "\n").toUtf8());
    QStringList replies;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    const int killAfterMs = Uniform(0, 60);
    bool killed = false;
    while (t.elapsed() < 30000) {
        p.waitForReadyRead(kill ? 2 : 50);
        out += p.readAllStandardOutput();
        replies = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        if (!out.endsWith('\n') && !replies.isEmpty())
            replies.removeLast(); // a reply not whole yet
        if (kill && (t.elapsed() >= killAfterMs || replies.size() >= commands.size())) {
            p.kill(); // SIGKILL: whatever it was writing is cut off
            p.waitForFinished(10000);
            // What it said before the kill and this process had not read yet.
            out += p.readAllStandardOutput();
            replies = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
            if (!out.endsWith('\n') && !replies.isEmpty())
                replies.removeLast();
            killed = true;
            break;
        }
        if (replies.size() >= commands.size())
            break;
        if (p.state() != QProcess::Running)
            break;
    }
    if (!killed) {
        p.write("quit\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return Fail("the station program did not end");
    }
    const QString errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    const bool hot = QFileInfo::exists(Current().path + "-journal");
    steps_ << QString("station: %1%2 -> %3%4%5")
                  .arg(commands.join("; "))
                  .arg(killed ? QString(" (killed after %1 ms)").arg(killAfterMs) : QString())
                  .arg(replies.join(", "))
                  .arg(hot ? " (a hot journal left)" : "")
                  .arg(errors.isEmpty() ? QString() : " / " + errors.left(300));
    if (errors.contains("cannot be used") || errors.contains("told:"))
        return Fail("the station program: " + errors);
    for (int i = 0; i < replies.size() && i < int(logged.size()); ++i) {
        if (!replies[i].startsWith("id "))
            return Fail("the station program did not store a QSO: " + replies[i]);
        c.written[replies[i].mid(3).toLongLong()] = logged[size_t(i)];
    }
    c.newRowsOnly = true;
    if (killed)
        c.unknownNew = replies.size() < int(logged.size()) ? 1 : 0; // stored just before the kill
    else if (!changeCommand.isEmpty()) {
        if (replies.value(int(logged.size())) != "ok")
            return Fail("the station program's change failed: " + replies.value(int(logged.size())));
        if (changeCommand.startsWith("delete"))
            c.deleted.insert(some);
        else
            c.written[some] = {{"callsign", newCall}};
        c.newRowsOnly = false;
        for (const auto &[id, v] : c.written)
            if (id != some && Logbook().count(id))
                return Fail(QString("a new QSO of the station got the id %1 of a stored one").arg(id));
    }
    Committed(c);
}

QByteArray Session::ForeignWal() {
    if (!foreignWal_.isEmpty())
        return foreignWal_;
    const QString other = folder_ + "/other-log.rsd";
    {
        fw::Database o(other);
        if (!o.CreateDatabaseFile())
            return {};
        for (const QString &sql : DBModul::SchemaStatements(6))
            o.SQLExecute(sql);
        o.SQLExecute("PRAGMA journal_mode=WAL");
        o.SQLExecute("PRAGMA wal_autocheckpoint=0");
        for (int i = 0; i < 30; ++i)
            o.SQLExecute("INSERT INTO logbook (datetime, callsign, band, mode) VALUES (?, ?, '20m', 'CW')",
                         {DateTime(), "OTHER" + QString::number(i)});
        QFile f(other + "-wal");
        if (f.open(QIODevice::ReadOnly))
            foreignWal_ = f.readAll();
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(other + suffix);
    return foreignWal_;
}

void Session::PutForeign(const QString &how) {
    const QString wal = Current().path + "-wal";
    QByteArray bytes = ForeignWal();
    if (how == "random bytes") {
        bytes.resize(Uniform(1, 9000));
        for (char &b : bytes)
            b = char(Uniform(0, 255));
    } else if (how == "an empty file") {
        bytes.clear();
    }
    const QString target = how == "renamed over" ? folder_ + "/incoming.tmp" : wal;
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return Fail("can't write " + target);
    f.close();
    if (how == "renamed over" &&
        std::rename(QFile::encodeName(target).constData(), QFile::encodeName(wal).constData()) != 0)
        return Fail("can't rename over " + wal);
    if (Uniform(0, 1)) {
        QFile shm(Current().path + "-shm");
        if (!shm.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return Fail("can't write the -shm");
        shm.write(QByteArray(32768, '\0'));
    }
    foreignKind_ = how;
}

void Session::ForeignBeforeStart() {
    static const char *const kinds[] = {"renamed over", "copied in place", "random bytes", "an empty file"};
    const QString how = kinds[Uniform(0, 3)];
    steps_ << "a foreign -wal (" + how + ") beside " + QFileInfo(Current().path).fileName() + " before start";
    QuitAndStart([&] { PutForeign(how); });
    if (!failure_.isEmpty())
        return;
    CheckTold(1);
    if (QFileInfo::exists(Current().path + "-wal"))
        return Fail("the foreign -wal is still beside the log");
    Committed({});
}

void Session::ForeignWhileOpen() {
    static const char *const kinds[] = {"renamed over", "copied in place", "random bytes", "an empty file"};
    const QString how = kinds[Uniform(0, 3)];
    PutForeign(how);
    if (!failure_.isEmpty())
        return;
    // Found by the window's timer within a second, or by the next write: the logger's, or the
    // import's on a connection of its own.
    const int by = Uniform(0, 2);
    steps_ << "a foreign -wal (" + how + ") beside the open log, found by " +
                  (by == 0   ? "the timer"
                   : by == 1 ? "the next QSO"
                             : "an import");
    if (by == 0) {
        DBModul::KeepOneFile();
        Committed({});
    } else if (by == 1) {
        TypeQso();
    } else {
        ImportFile();
    }
    CheckTold(1);
    if (QFileInfo::exists(Current().path + "-wal"))
        Fail("the foreign -wal is still beside the log");
}

void Session::CopyAlone() {
    const QString copy = folder_ + QString("/copy%1.rsd").arg(++copies_);
    steps_ << "cp " + QFileInfo(Current().path).fileName() + " " + QFileInfo(copy).fileName();
    // Another program copies it: a descriptor of the log opened and closed in this process would
    // drop the logger's locks.
    if (QProcess::execute("cp", {Current().path, copy}) != 0)
        return Fail("cp failed");
    CheckLog(Current(), copy, "a copy of the file alone");
    QFile::remove(copy);
}

} // namespace log_sessions
