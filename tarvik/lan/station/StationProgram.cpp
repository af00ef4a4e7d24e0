/*
 * Turns command-line words into options, then runs one LanStation in the Qt event loop until
 * standard input ends or "quit" arrives. Input bytes are gathered into lines; each line goes
 * through StationCommand, which calls the station or queries its log and gives back answer lines
 * for standard output. Messages told and questions asked go to standard error. A timer and each
 * command also call KeepLog, so a log file changed on disk is dealt with before further work.
 * Set-up order matters: socket, transport and clock are built before the station that uses them,
 * and the key is set before the link starts.
 */
#include "tarvik/lan/station/StationProgram.h"

#include "framework/core/Clock.h"
#include "tarvik/logdb/DBModul.h"

#include "tarvik/lan/LanSocket.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogCheck.h"
#include "tarvik/logdb/SetupQueries.h"
#include "tarvik/logdb/SyncQueries.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace tarvik::lan {

namespace {

// Command lines are split at spaces, so a date-time must arrive as one word; the "T" becomes the
// space that the log query is given.
QString DateTimeOf(const QString &word) {
    QString t = word;
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    return t;
}

// The first QSO with this date-time, call, band and mode; -1 when there is none.
std::int64_t FindQso(LanStation &s, const QStringList &w) {
    // QStringList::value gives an empty string past the end, so a short list cannot read out of
    // range. Of several matching QSOs only the first is used, so one "delete" removes one QSO.
    const auto ids = SyncQueries::QsoIds(s.Db(), DateTimeOf(w.value(1)), w.value(2), w.value(3), w.value(4));
    return ids && !ids->empty() ? ids->front() : -1;
}

// The flush matters when the output is a pipe: stdio would otherwise hold the answer in its buffer
// while the reader waits for it.
void WriteLine(FILE *to, const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

} // namespace

// Arguments come strictly in pairs, starting after the program name. On an error the options read
// so far stay in out, so the caller should use it only after an empty result.
QString ParseStationArguments(const QStringList &args, StationOptions &out) {
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value").arg(a);
        const QString v = args[++i];
        // Stays true for text options; only the number conversions can clear it. "--port 90x"
        // therefore ends in "--port: 90x is no number". The max for the resend rate keeps a given
        // -5 from becoming a negative value, which RunStation takes as "use the link's own rate";
        // it becomes 0.
        bool ok = true;
        if (a == QLatin1String("--name"))
            out.config.name = v;
        else if (a == QLatin1String("--log"))
            out.config.logPath = v;
        else if (a == QLatin1String("--port"))
            out.config.port = v.toInt(&ok);
        else if (a == QLatin1String("--contest"))
            out.config.contestIdx = v.toInt(&ok);
        else if (a == QLatin1String("--bind"))
            out.bindAddress = v;
        else if (a == QLatin1String("--targets"))
            out.targets = v.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (a == QLatin1String("--loss"))
            out.sendLoss = v.toDouble(&ok);
        else if (a == QLatin1String("--key"))
            out.key = v;
        else if (a == QLatin1String("--clock-offset"))
            out.clockOffsetMs = v.toLongLong(&ok);
        else if (a == QLatin1String("--decline"))
            out.config.declines << v;
        else if (a == QLatin1String("--resend-rate"))
            out.resendPerSecond = std::max(0, v.toInt(&ok));
        else
            return QStringLiteral("unknown argument %1").arg(a);
        if (!ok)
            return QStringLiteral("%1: %2 is no number").arg(a, v);
    }
    if (out.config.name.isEmpty() || out.config.logPath.isEmpty())
        return QStringLiteral("--name and --log are needed");
    return {};
}

QStringList StationCommand(LanStation &s, const QString &line) {
    // Most commands demand an exact word count. A known command with too few or too many words
    // matches no branch and ends at the last line as unknown, as does a blank line, whose first
    // word is empty.
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString cmd = w.value(0);
    if (cmd == QLatin1String("log") && w.size() == 6) {
        // The line has the date-time before the call, while LogQso takes the call first, hence
        // w[2] before w[1].
        const std::int64_t id = s.LogQso(w[2], DateTimeOf(w[1]), w[3], w[4], w[5]);
        return {id > 0 ? QStringLiteral("id %1").arg(id) : QStringLiteral("fail")};
    }
    if (cmd == QLatin1String("delete") && w.size() == 5) {
        const std::int64_t id = FindQso(s, w);
        return {id > 0 && s.DeleteQso(id) ? QStringLiteral("ok") : QStringLiteral("fail")};
    }
    if (cmd == QLatin1String("edit") && w.size() == 6) {
        const std::int64_t id = FindQso(s, w);
        fw::DatabaseRecord cols;
        cols.Column(QStringLiteral("callsign"), w[5]);
        return {id > 0 && s.EditQso(id, cols) ? QStringLiteral("ok") : QStringLiteral("fail")};
    }
    if (cmd == QLatin1String("note") && w.size() >= 5) {
        // The note is the rest of the line after the mode, as typed into the note window.
        const std::int64_t id = FindQso(s, w);
        // Fields 0 to 4 are the command, date-time, call, band and mode, so the note starts at
        // field 5. Skipping empty fields keeps this count equal to that of w when words are
        // separated by several spaces.
        const QString note = line.section(QLatin1Char(' '), 5, -1, QString::SectionSkipEmpty);
        return {id > 0 && s.NoteQso(id, note) ? QStringLiteral("ok") : QStringLiteral("fail")};
    }
    if (cmd == QLatin1String("has") && w.size() == 5)
        return {FindQso(s, w) > 0 ? QStringLiteral("yes") : QStringLiteral("no")};
    if (cmd == QLatin1String("pair") && w.size() == 2)
        return {s.Link().RequestSync(w[1]) ? QStringLiteral("ok") : QStringLiteral("fail")};
    if (cmd == QLatin1String("state")) {
        // The refusal counters are taken once, so all of them in the answer come from the same
        // moment. The arg calls fill the placeholders in ascending number, so a new value needs
        // its place in both the text and the chain; "broken" (%10) is the sum of two counters.
        const Refusals r = s.Link().Refused();
        return {
            QStringLiteral("state members=%1 partners=%2 queued=%3 qsos=%4 score=%5 integrity=%6 unkeyed=%7 "
                           "wrongport=%8 pending=%9 broken=%10 unasked=%11 replayed=%12 invalid=%13 "
                           "overcap=%14 strangers=%15 marks=%16 outofbounds=%17 entries=%18 waiting=%19")
                .arg(s.Link().Members().size())
                .arg(s.Link().Partners().size())
                .arg(s.Queued())
                .arg(SetupQueries::QsoCount(s.Db(), std::nullopt))
                .arg(s.Score().TotalPoints().score)
                .arg(SyncQueries::IntegrityOk(s.Db()) ? QStringLiteral("ok") : QStringLiteral("bad"))
                .arg(r.unkeyed)
                .arg(r.wrongPort)
                .arg(LanMarks::WaitingCount(s.Db()))
                .arg(r.malformed + r.partials)
                .arg(r.unasked)
                .arg(r.replayed)
                .arg(r.invalid)
                .arg(r.overCap)
                .arg(r.strangers)
                .arg(LanMarks::RowlessCount(s.Db()))
                .arg(r.bounds)
                .arg(SyncQueries::EntriesQueued(s.Db()))
                .arg(s.Link().WaitingChanges().size())};
    }
    if (cmd == QLatin1String("copy") && w.size() == 2)
        return {SyncQueries::CopyLog(s.Db(), w[1]) ? QStringLiteral("ok") : QStringLiteral("fail")};
    if (cmd == QLatin1String("rows")) {
        QStringList out;
        for (const QString &r : LogRows(s.Db()))
            out << QStringLiteral("row ") + r;
        // Closes the list even when the log has no QSOs, so a reader knows when to stop without a
        // count.
        out << QStringLiteral("end");
        return out;
    }
    return {QStringLiteral("fail unknown command")};
}

int RunStation(const StationOptions &options) {
    LanSocket socket;
    if (!options.bindAddress.isEmpty())
        socket.BindAddress = QHostAddress(options.bindAddress);
    for (const QString &t : options.targets)
        socket.GroupTargets << QHostAddress(t);
    LanSocketTransport group(socket);
    std::unique_ptr<LossyTransport> lossy;
    Transport *transport = &group;
    // The lossy transport wraps the real one and is owned outside this block, because the station
    // keeps using it through the plain pointer. A random seed makes the losses differ between
    // runs.
    if (options.sendLoss > 0) {
        LossyTransport::Rates rates;
        rates.loss = options.sendLoss;
        lossy = std::make_unique<LossyTransport>(group, rates, std::random_device{}());
        transport = lossy.get();
    }
    // The LAN's wall clock: the system's and the offset (the "clock" command changes it).
    qint64 clockOffset = options.clockOffsetMs;
    // The offset is captured by reference. The socket and the link each get this function, so a
    // later "clock" command moves the time for both without a restart.
    const auto wallClock = [&clockOffset] { return fw::NowMSecs() + clockOffset; };
    socket.WallClock = wallClock;
    LanLink::Settings settings;
    settings.wallClock = wallClock;
    if (options.resendPerSecond >= 0)
        settings.resendPerSecond = options.resendPerSecond;
    EventLoopClock clock;
    // A journal of another file found beside the log is moved aside, and said here.
    DBModul::SetTeller([](const QString &text) { WriteLine(stderr, QStringLiteral("told: ") + text); });
    LanStation station(options.config, *transport, clock, settings);
    // A key counts only from the next start of the link, so it has to be set before Init below.
    station.SetKey(options.key);
    if (!station.Problem().isEmpty()) {
        WriteLine(stderr, QStringLiteral("The log cannot be used: ") + station.Problem());
        return 2;
    }
    // These count the entries already printed, so each flush writes only the new ones. With 3
    // printed and 5 in the list, entries 3 and 4 are written.
    int told = 0, asked = 0;
    const auto flushTold = [&] {
        for (; told < station.told.size(); ++told)
            WriteLine(stderr, QStringLiteral("told: ") + station.told[told]);
        for (; asked < station.asked.size(); ++asked)
            WriteLine(stderr, QStringLiteral("asked: ") + station.asked[asked]);
        // A journal rolled back into the log or set aside: the log checked whole.
        if (const QString damage = DBModul::DamageAfterJournal(station.Db()); !damage.isEmpty())
            WriteLine(stderr,
                      QStringLiteral("told: ") + DBModul::DamagedLogText(options.config.logPath, damage));
    };
    // Prints what opening the log had to say before the link starts. Later messages appear after a
    // command, after a KeepLog that acted, or at the end.
    flushTold();
    station.Link().Init();
    // The log put back or another file put in its place is noticed within a second, as the
    // window notices it, not only at the next command.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (station.KeepLog())
            flushTold();
    });
    watch.start(1000);

    // A read may end inside a line or bring several. After "sta" and then "te\nrows\n", both
    // "state" and "rows" run. Decoding waits for the whole line, so a UTF-8 character split
    // between two reads stays intact.
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        // One read per activation takes what is there and does not wait for more. Buffered stdio
        // could hold lines back that the notifier would not report.
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // At the end of input the descriptor stays readable, so the notifier would keep firing
            // until the loop has ended.
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, qsizetype(n));
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl)).trimmed();
            pending.remove(0, nl + 1);
            if (line == QLatin1String("quit")) {
                QCoreApplication::quit();
                return;
            }
            // Handled here because the offset is local to RunStation. The number replaces the old
            // offset and is not added to it: "clock 5000" and then "clock 0" brings back the
            // system's time.
            if (line.startsWith(QLatin1String("clock "))) {
                bool ok = false;
                const qint64 offset = line.mid(6).trimmed().toLongLong(&ok);
                if (ok)
                    clockOffset = offset;
                WriteLine(stdout, ok ? QStringLiteral("ok") : QStringLiteral("fail"));
                continue;
            }
            station.KeepLog(); // a copy put back over the log: what it lost told and kept first
            for (const QString &out : StationCommand(station, line))
                WriteLine(stdout, out);
            flushTold();
        }
    });
    const int rc = QCoreApplication::exec();
    watch.stop();
    station.KeepLog(); // what the station stored is kept before it ends
    flushTold();
    station.Link().Shutdown();
    return rc;
}

} // namespace tarvik::lan
