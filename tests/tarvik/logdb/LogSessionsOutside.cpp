// The steps of the random log sessions (LogSessions.h) outside the logger: the sqlite3 program and
// a station program writing the open log (killed in the middle of its writes at times), foreign
// write-ahead logs put beside it, and copies of the log file alone.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tarvik/lan/Apply.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logdb/LogSchema.h"

#include "common/country/ContestTypes.h"
#include "tests/common/CutWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace log_sessions {

void Session::OtherProcess() {
    const int kind = Uniform(0, 5);
    const qint64 some = SomeId();
    const bool insert = kind == 2 || ((kind == 3 || kind == 4) && !some);
    QString sql;
    Change c;
    c.outside = true;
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
        // The LAN's triggers (where a station made them) take the row out of the digest's sums and
        // note it, in case it comes back under its id: the LAN's own bookkeeping.
        c.anyRowsOf = {"lanclock", "lanqso"};
    } else {
        const QString entry = QString("Other%1").arg(Uniform(1, 9));
        sql = QString("INSERT OR REPLACE INTO prefs (entry, value) VALUES ('%1', '%2');")
                  .arg(entry, v["callsign"]);
        c.prefs[entry] = v["callsign"];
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
    // The logger's history: another program's change of a QSO the logger stored is no copy put back.
    if (failure_.isEmpty() && (DBModul::DBase->FileWentBack() || DBModul::DBase->FileReplaced()))
        Fail("the logger took sqlite3's change for a copy put back");
}

void Session::StationWrites() {
    if (!QFileInfo(station_).isExecutable()) {
        steps_ << "(no station program)";
        return;
    }
    // Killed at a moment in the middle of its writes, at one of its syncs to the disk, or not.
    const int kill = Uniform(0, 3) == 0 ? 2 : Uniform(0, 1);
    const bool killAtSync = kill == 2 && !testsupport::KillAtSyncLibrary().isEmpty();
    QStringList commands;
    std::vector<std::map<QString, QString>> logged;
    Change c;
    c.anyRowsOf = {"lan*", "prefs"};
    c.rescored = true;
    const bool exchange = tarvik::ContestCaps(Current().contest).exchange;
    for (int i = Uniform(1, kill ? 12 : 4); i > 0; --i) {
        std::map<QString, QString> v{
            {"datetime", DateTime()}, {"callsign", Call()}, {"band", Band()}, {"mode", Mode()}};
        QString at = v["datetime"];
        at.replace(' ', 'T');
        commands << QString("log %1 %2 %3 %4 599").arg(at, v["callsign"], v["band"], v["mode"]);
        // What the station program stores of it.
        const bool k = v["callsign"].startsWith('K');
        v["rsttx"] = v["rstrx"] = v["mode"] == "SSB" ? "59" : "599";
        v["dxcc"] = k ? "K" : "DL";
        v["cnt"] = k ? "NA" : "EU";
        v["cq"] = k ? "5" : "14";
        v["trcvr"] = "S2";
        v["op"] = "OP";
        if (exchange) {
            v["numtx"] = "001";
            v["numrx"] = "599";
        } else {
            v["note"] = "599";
        }
        logged.push_back(v);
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
    const QString newNote = QString("note by S2 %1").arg(Uniform(1, 999));
    if (some && same == 1) {
        QString at = cell(some, "datetime");
        at.replace(' ', 'T');
        const QString which =
            QString("%1 %2 %3 %4").arg(at, cell(some, "callsign"), cell(some, "band"), cell(some, "mode"));
        const int how = Uniform(0, 2);
        changeCommand = how == 0   ? "edit " + which + " " + newCall
                        : how == 1 ? "delete " + which
                                   : "note " + which + " " + newNote;
        commands << changeCommand;
    }
    // The station's own edit is held to what its partners take of a partner's QSO: the row as the
    // edit leaves it (a row another program stored may lack what the contest needs).
    QString refusal;
    if (changeCommand.startsWith("edit"))
        if (const auto row = DBModul::ReadLogRow(*DBModul::DBase, some)) {
            QSO q = DBModul::QsoFromRow(*row, Current().contest);
            q.Callsign = newCall;
            tarvik::lan::ApplyContext ctx; // the station program's
            ctx.contestIdx = Current().contest;
            ctx.myCnt = QStringLiteral("EU");
            if (const auto fault = tarvik::lan::Refused(ctx, q))
                refusal = "told: Not stored (the partners would refuse it): " + fault->reason;
        }
    const int port = 30000 + int(seed_ % 20000) + Uniform(0, 9999);
    const QStringList args{"--name",    "S2",        "--log",     Current().path,
                           "--bind",    "127.0.0.1", "--port",    QString::number(port),
                           "--targets", "127.0.0.1", "--contest", QString::number(Current().contest)};
    // What it may say as it starts: that the file is not the one it left, naming its QSOs that a
    // copy put back since lost; never of what another program changed since (the logger, sqlite3).
    const std::set<QString> mayName = std::exchange(Current().stationMayName, {});
    QProcess p;
    const int syncAt = Uniform(1, 40);
    if (killAtSync) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", testsupport::KillAtSyncLibrary());
        env.insert("TARVIK_KILL_AT_SYNC", QString::number(syncAt));
        p.setProcessEnvironment(env);
    }
    p.start(station_, args);
    if (!p.waitForStarted(10000))
        return Fail("the station program did not start");
    p.write((commands.join("\n") + "\n").toUtf8());
    QStringList replies;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    const int killAfterMs = Uniform(0, 60);
    bool killed = false, sentKill = false;
    while (t.elapsed() < 30000) {
        p.waitForReadyRead(kill ? 2 : 50);
        out += p.readAllStandardOutput();
        replies = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
        if (!out.endsWith('\n') && !replies.isEmpty())
            replies.removeLast(); // a reply not whole yet
        if (kill == 1 && !sentKill && (t.elapsed() >= killAfterMs || replies.size() >= commands.size())) {
            p.kill(); // SIGKILL: whatever it was writing is cut off
            sentKill = true;
            p.waitForFinished(10000);
        }
        if (p.state() != QProcess::Running) {
            // What it said before its end and this process had not read yet.
            out += p.readAllStandardOutput();
            replies = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
            if (!out.endsWith('\n') && !replies.isEmpty())
                replies.removeLast();
            killed = p.exitStatus() == QProcess::CrashExit;
            break;
        }
        if (replies.size() >= commands.size())
            break;
    }
    if (!killed && p.state() == QProcess::Running) {
        p.write("quit\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(30000))
            return Fail("the station program did not end");
        killed = p.exitStatus() == QProcess::CrashExit; // at a sync of its last writes
    }
    const QString errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    const bool hot = QFileInfo::exists(Current().path + "-journal");
    steps_ << QString("station: %1%2 -> %3%4%5")
                  .arg(commands.join("; "))
                  .arg(killed ? (killAtSync ? QString(" (killed at its sync %1)").arg(syncAt)
                                            : QString(" (killed after %1 ms)").arg(killAfterMs))
                              : QString())
                  .arg(replies.join(", "))
                  .arg(hot ? " (a hot journal left)" : "")
                  .arg(errors.isEmpty() ? QString() : " / " + errors.left(300));
    QString unexpected = errors;
    if (!refusal.isEmpty())
        unexpected.remove(refusal);
    const QString putBack = "told: The log \"" + QFileInfo(Current().path).fileName() +
                            "\" is not the file this program left when it last closed it";
    if (const qsizetype at = unexpected.indexOf(putBack); at >= 0) {
        const QString end = "The log is opened as it is now.";
        const qsizetype to = unexpected.indexOf(end, at);
        const QString told = unexpected.mid(at, to < 0 ? -1 : to + end.size() - at);
        // Every QSO it names (its call, date-time, band and mode) is one a copy put back lost.
        const QString names =
            told.section(QStringLiteral(" as they were: "), 1).section(QStringLiteral(". "), 0, 0) +
            told.section(QStringLiteral(" as it was: "), 1).section(QStringLiteral(". "), 0, 0);
        static const QRegularExpression qso("(?:^|, )(\\S+) \\d{4}-\\d\\d-\\d\\d ");
        bool named = false;
        for (auto it = qso.globalMatch(names); it.hasNext();) {
            const QString name = it.next().captured(1);
            named = true;
            if (!mayName.count(name))
                return Fail("the station program took another program's change for a copy put back (" + name +
                            "): " + told);
        }
        if (!named)
            return Fail("the station program told a put-back naming nothing: " + told);
        unexpected.remove(told);
    }
    if (unexpected.contains("cannot be used") || unexpected.contains("told:"))
        return Fail("the station program: " + errors);
    for (int i = 0; i < replies.size() && i < int(logged.size()); ++i) {
        if (!replies[i].startsWith("id "))
            return Fail("the station program did not store a QSO: " + replies[i]);
        c.written[replies[i].mid(3).toLongLong()] = logged[size_t(i)];
    }
    c.newRowsOnly = true;
    if (killed) {
        if (replies.size() < int(logged.size())) // stored just before the kill, perhaps
            c.maybeNew = logged[size_t(replies.size())];
        // Started again after its end, as its operator does: it marks what its scoring had not yet.
        QProcess again;
        again.start(station_, args);
        again.write("quit\n");
        again.closeWriteChannel();
        if (!again.waitForFinished(30000) || again.exitCode() != 0)
            return Fail("the station program did not start again: " +
                        QString::fromUtf8(again.readAllStandardError()));
        steps_ << "    the station started again";
    } else if (!refusal.isEmpty()) {
        if (replies.value(int(logged.size())) != "fail" || !errors.contains(refusal))
            return Fail("the station program stored an edit its partners refuse (" + refusal +
                        "): " + replies.value(int(logged.size())));
    } else if (!changeCommand.isEmpty()) {
        if (replies.value(int(logged.size())) != "ok")
            return Fail("the station program's change failed: " + replies.value(int(logged.size())));
        if (changeCommand.startsWith("delete"))
            c.deleted.insert(some);
        else if (changeCommand.startsWith("note"))
            c.written[some] = {{"note", newNote}};
        else
            c.written[some] = {{"callsign", newCall}};
        c.newRowsOnly = false;
        for (const auto &[id, v] : c.written)
            if (id != some && Logbook().count(id))
                return Fail(QString("a new QSO of the station got the id %1 of a stored one").arg(id));
    }
    const Row deletedRow = c.deleted.empty() ? Row() : Logbook()[*c.deleted.begin()];
    Committed(c);
    // What it left (killed or not: a run cut off may have left its record too).
    ModelLog &log = Current();
    for (const auto &[id, v] : c.written)
        if (const auto row = log.tables["logbook"].find(id); row != log.tables["logbook"].end())
            log.stationRows[id] = Left{++seq_, row->second, false};
    for (qint64 id : c.deleted)
        log.stationRows[id] = Left{++seq_, deletedRow, true};
    // The logger's history: another writer's change of a QSO the logger stored is no copy put back.
    if (failure_.isEmpty() && DBModul::DBase &&
        (DBModul::DBase->FileWentBack() || DBModul::DBase->FileReplaced()))
        Fail("the logger took the station program's changes for a copy put back");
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
