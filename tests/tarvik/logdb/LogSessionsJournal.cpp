// The steps of the random log sessions (LogSessions.h) around a journal taken away: the removal,
// the log opened anew and what the operator is told, the window's read connections, and the log
// checked while it is open.
#include "tests/tarvik/logdb/LogSessions.h"

#include "tests/tarvik/logdb/LogdbTestSupport.h"

#include "tarvik/logdb/LogCheckpoint.h"
#include "tarvik/logdb/LogRecovery.h"

#include <QFileInfo>
#include <QProcess>

namespace log_sessions {

// A journal is taken away under the open log, and the recovery is checked against the model.
// RemoveJournal deletes the -wal file, half the time the -shm file too, and sets removed_, which
// JournalGone compares with what the log layer sees. WatchTick then calls Recover, which works out
// the expected counts, has the log opened anew and passes the text to Told. Reopened clears the
// flags before CheckOpenLog compares the rows, as that check is skipped while dropped_ is set.
// Told and ClosingLog raise toldExpected_, and CheckMessages settles that count.
void Session::RemoveJournal() {
    QStringList files{Current().path + "-wal"};
    if (Uniform(0, 1) == 1)
        files << Current().path + "-shm";
    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    steps_ << "rm " + names.join(" ");
    if (QProcess::execute("rm", QStringList{"-f"} + files) != 0)
        return Fail("rm failed");
    removed_ = true;
}

// A journal removed must be seen as gone, and one neither removed nor dropped must not be. With
// dropped_ alone either answer passes. Without an open log the answer is false.
bool Session::JournalGone() {
    const bool gone = DBModul::DBase && !DBModul::DBase->JournalIntact();
    if (removed_ && !gone)
        Fail("the journal was taken away and the log layer does not see it");
    if (!removed_ && !dropped_ && gone)
        Fail("the journal of a sound log is taken for gone");
    return gone;
}

void Session::WatchTick() {
    if (failure_.isEmpty() && JournalGone())
        Recover();
}

bool Session::Recover() {
    const ModelLog &log = Current();
    // The counts are compared only when the content of the file itself is known; that nothing is
    // lost and the log is reopened is demanded in either case.
    const bool predicted = log.inFileKnown;
    DBModul::Rewritten expected;
    // Each comparison adds 0 or 1. If the model holds rows 1, 2 and 3 and the file holds 1, an
    // older 2 and 4, this expects one stored (3), one changed (2) and, from the next loop, one
    // deleted (4).
    for (const auto &[id, row] : log.rows) {
        auto it = log.inFile.find(id);
        expected.stored += it == log.inFile.end();
        expected.changed += it != log.inFile.end() && !(it->second == row);
    }
    for (const auto &[id, row] : log.inFile)
        expected.deleted += !log.rows.count(id);
    const DBModul::JournalRecovery r = DBModul::RecoverLostJournal();
    steps_ << QString("    opened anew: %1 stored, %2 changed, %3 deleted, %4 lost")
                  .arg(r.rewritten.stored)
                  .arg(r.rewritten.changed)
                  .arg(r.rewritten.deleted)
                  .arg(r.lost.size());
    Told(r.text);
    if (!r.happened || !r.reopened)
        Fail("the log was not opened anew: " + r.text);
    else if (!r.lost.empty())
        Fail("QSOs could not be kept: " + r.text);
    else if (predicted && !(r.rewritten == expected))
        Fail(QString("the log lacked %1 QSOs, %2 changes and %3 deletions, the text says otherwise: %4")
                 .arg(expected.stored)
                 .arg(expected.changed)
                 .arg(expected.deleted)
                 .arg(r.text));
    Reopened();
    if (failure_.isEmpty())
        CheckOpenLog();
    return r.reopened;
}

void Session::Told(const QString &text) {
    told_ << text;
    ++toldExpected_;
}

void Session::ClosingLog() {
    if (!JournalGone()) {
        readers_.Close(); // the window's statistics end with the log
        return;
    }
    // Only the count rises here; the text itself has to come through messages_().
    ++toldExpected_;
}

// The flags describe the connection just replaced. Readers come back only if a step had asked for
// them and nothing has failed.
void Session::Reopened() {
    removed_ = false;
    dropped_ = false;
    if (readersWanted_ && DBModul::DBase && failure_.isEmpty())
        OpenReaders();
}

void Session::CheckMessages() {
    // A text that came both through Told and through messages_() counts once, while one that
    // messages_() repeats without Told knowing it counts each time.
    QStringList shown = told_;
    for (const QString &m : messages_())
        if (!told_.contains(m))
            shown << m;
    for (const QString &m : shown)
        steps_ << "    message: " + m;
    const int expected = toldExpected_;
    // Reset before the early return, so the next look starts from zero.
    told_.clear();
    toldExpected_ = 0;
    if (!failure_.isEmpty())
        return;
    if (shown.size() != expected)
        return Fail(QString("%1 messages shown, %2 expected").arg(shown.size()).arg(expected));
    for (const QString &m : shown)
        if (!m.startsWith("Another program took away the journal of the log \"") ||
            !m.endsWith("No QSO was lost."))
            return Fail("the message is not the one expected: " + m);
}

void Session::OpenReaders() {
    readersWanted_ = true;
    // An empty log gives id 0, and a random call is looked up instead.
    const qint64 id = SomeId();
    const QString call = id ? Current().rows[id].callsign : Call();
    steps_ << "read connections open, the entry line looks up " + call;
    readers_.Open(*DBModul::DBase, Current().path, call);
    if (dropped_) // a connection without its locks may see the log as it was
        return;
    const std::int64_t counted = readers_.Counted();
    if (counted != qint64(Current().rows.size()))
        return Fail(QString("the statistics job counts %1 QSOs, the log holds %2")
                        .arg(counted)
                        .arg(Current().rows.size()));
    // Adds one for each row of the model with this call, the number History must find.
    int of = 0;
    for (const auto &[rowId, row] : Current().rows)
        of += row.callsign == call;
    const int found = readers_.History(*DBModul::DBase, call);
    if (found != of)
        Fail(QString("the entry line finds %1 QSOs of %2, the log holds %3").arg(found).arg(call).arg(of));
}

void Session::CheckOpenLog() {
    if (dropped_) {
        steps_ << "(not checked while open: its connection lost its locks)";
        return;
    }
    const QString name = QFileInfo(Current().path).fileName();
    const OtherView other = SeenBySqlite3(sqlite3_, Current().path);
    std::map<qint64, QStringList> model, logger;
    // The same five columns in the same order as the SELECT below, with the id as key. There
    // coalesce turns a NULL note into empty text.
    for (const auto &[id, row] : Current().rows)
        model[id] = {row.datetime, row.callsign, row.band, row.mode, row.note};
    fw::RecordSet rs = DBModul::DBase->SQLSelect(
        "SELECT id, datetime, callsign, band, mode, coalesce(note, '') FROM logbook");
    for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
        logger[rs.Field(0).IntegerValue()] = {rs.Field(1).StringValue(), rs.Field(2).StringValue(),
                                              rs.Field(3).StringValue(), rs.Field(4).StringValue(),
                                              rs.Field(5).StringValue()};
    steps_ << QString("    checked open %1: %2 QSOs for sqlite3, %3 for the logger")
                  .arg(name)
                  .arg(other.rows.size())
                  .arg(logger.size());
    // Damage is reported before any difference in rows, which it could well have caused.
    if (!other.error.isEmpty() || other.check != "ok")
        return Fail(name + " open, sqlite3 finds: " + other.check + " " + other.error);
    if (other.rows != model)
        return Fail(name + " open does not hold its QSOs for sqlite3");
    // A failed query would leave logger empty and so equal to the model of an empty log, hence the
    // separate test of IsValid.
    if (!rs.IsValid() || logger != model)
        Fail(name + " open does not hold its QSOs for the logger: " + DBModul::DBase->ErrorMessage());
}

} // namespace log_sessions
