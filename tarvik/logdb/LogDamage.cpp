// A damaged log: what the checks found told once per log (through the program's handler or as a
// message), the file kept as found before anything else is written into it, its indexes built
// again on the operator's word, and SQLite's own word of damage met by a statement.
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogParts.h"

#include "framework/core/DatabaseJournal.h"
#include "framework/core/Report.h"
#include "framework/core/SafeSave.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <map>

namespace DBModul {

namespace parts {

QString damageTold;
std::uint64_t logNumber = 0;

namespace {

DamageHandler &Damage() {
    static DamageHandler handler;
    return handler;
}

// The open log's file as it is now, byte for byte, beside it under a free name with the suffix and
// the log's permissions; empty (why in *error) when it could not be copied.
QString KeepAsFound(const QString &path, const QString &suffix, QString *error) {
    const QString keep = fw::SetAsideName(path, suffix);
    QFile from(path);
    if (!from.copy(keep)) {
        *error = from.errorString();
        return {};
    }
    QFile::setPermissions(keep, QFile::permissions(path));
    return keep;
}

// The journals recovered beside each log (fw::JournalsRecovered) at its last check.
std::map<QString, std::uint64_t> &RecoveriesChecked() {
    static std::map<QString, std::uint64_t> seen;
    return seen;
}

} // namespace

void Handle(const QString &path, const LogDamage &found) {
    // A check the file system refused to read (a journal of a refused write it cannot roll back
    // yet) found nothing: no damage, nothing set aside, the next open checks again.
    if (FileSystemRefusedText(found.found))
        return;
    if (found.Damaged() && found.found == damageTold)
        return; // told already (a check that ran as SQLite met the damage, and the worker's)
    damageTold = found.found;
    if (!found.Damaged())
        return;
    LogDamage d = found;
    if (!d.indexesOnly && DBase && DBase->IsConnected() && !DBase->IsReadOnly() &&
        DBase->WritesHeld().isEmpty()) {
        DBase->HoldWrites(DamagedWritesHeldText(path));
        d.kept = KeepAsFound(path, QStringLiteral(".damaged"), &d.keptError);
    }
    if (Damage())
        Damage()(path, d);
    else
        fw::ReportError(d.indexesOnly ? DamagedLogText(path, d.found) : DamagedTableText(path, d));
}

bool JournalRecovered(const fw::Database &db) {
    const QString file = db.SqlitePath();
    const std::uint64_t now = fw::JournalsRecovered(file);
    return std::exchange(RecoveriesChecked()[file], now) != now;
}

} // namespace parts

using parts::damageTold;
using parts::logNumber;

void SetDamageHandler(DamageHandler handler) {
    parts::Damage() = std::move(handler);
}

QString RebuildIndexes() {
    if (!DBisConnected || !DBase)
        return {};
    const QString path = DBfile.Path();
    const QString keep = fw::SetAsideName(path, QStringLiteral(".damaged"));
    // QSOs the table lost that its indexes still hold: the rebuild drops them from the indexes, the
    // copy keeps them, and the operator is told which.
    const QStringList onlyIndexed = OnlyIndexedQsos(*DBase);
    const QString lost =
        onlyIndexed.isEmpty()
            ? QString()
            : QStringLiteral(" Not in the log: the %1 QSO%2 that only its indexes held (%3); the copy still "
                             "holds %4 in its index Indexe.")
                  .arg(onlyIndexed.size())
                  .arg(onlyIndexed.size() == 1 ? QString() : QStringLiteral("s"),
                       onlyIndexed.join(QStringLiteral(", ")),
                       onlyIndexed.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    const QString name = parts::FileName(path);
    if (!DBase->SaveCopy(keep)) {
        const QString why = DBase->ErrorMessage();
        DBase->ClearError();
        return QStringLiteral("The log \"") + name + QStringLiteral("\" could not be kept as ") +
               ShownPath(keep) + QStringLiteral(" (") + why +
               QStringLiteral("): its indexes were not built again, nothing was changed.");
    }
    if (!DBase->SQLExecute(QStringLiteral("REINDEX"))) {
        const QString why = DBase->ErrorMessage();
        DBase->ClearError();
        return QStringLiteral("The indexes of the log \"") + name +
               QStringLiteral("\" could not be built again (") + why +
               QStringLiteral("). The file as it was is kept as ") + ShownPath(keep) + QLatin1Char('.');
    }
    const LogDamage d = CheckLog(*DBase);
    damageTold = d.found;
    if (d.Damaged())
        return QStringLiteral("The indexes of the log \"") + name +
               QStringLiteral("\" were built again, but SQLite's check still finds: ") + d.found +
               QStringLiteral(". The file as it was is kept as ") + ShownPath(keep) +
               QStringLiteral(". Keep a copy of the file and start a new log before you go on.") + lost;
    return QStringLiteral("The indexes of the log \"") + name +
           QStringLiteral(
               "\" were built again from its QSOs; SQLite's check finds it sound now. The file as it "
               "was is kept as ") +
           ShownPath(keep) + QLatin1Char('.') + lost;
}

QString DamageAfterJournal(fw::Database &db) {
    if (!parts::JournalRecovered(db))
        return {};
    const QString found = DamageFound(db, true);
    db.ClearError();
    return found;
}

std::uint64_t LogOpening() {
    return logNumber;
}

void WriteDamagedLog(const QString &path, std::uint64_t opening) {
    if (opening == logNumber && IsOpenLog(path))
        DBase->HoldWrites({});
}

void ReportLogError(const QString &error) {
    // The file system refused a read or a write (the file made read-only or immutable while open,
    // a share gone): no damage, and no box over the entry line. A QSO that meets it waits and the
    // status line says why; a read gives up and shows what it showed.
    if (FileSystemRefusedText(error))
        return;
    const bool corrupt = error == QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
    // SQLite met damage before the check of the log told any: the log is checked at once (once the
    // statement that met it is done with), and what the check finds is told instead of SQLite's word.
    QCoreApplication *app = QCoreApplication::instance();
    if (corrupt && damageTold.isEmpty() && DBisConnected && DBase && app &&
        app->thread() == QThread::currentThread()) {
        static std::uint64_t checkDueFor = 0;
        if (checkDueFor != logNumber) {
            checkDueFor = logNumber;
            const std::uint64_t number = logNumber;
            QMetaObject::invokeMethod(
                app,
                [number] {
                    if (number != logNumber || !DBisConnected || !DBase || !damageTold.isEmpty())
                        return;
                    // Sound now (its indexes built again meanwhile): nothing left to tell.
                    parts::StopCheck();
                    if (const LogDamage d = CheckLog(*DBase); d.Damaged())
                        parts::Handle(DBfile.Path(), d);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const bool told =
        !damageTold.isEmpty() && (error == damageTold || corrupt || (DBase && error == DBase->WritesHeld()));
    if (!told)
        fw::ReportError(error);
}

} // namespace DBModul
