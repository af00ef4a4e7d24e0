/*
 * Decides whether a file can serve as a log, finds out how it is damaged, and words the results
 * for the operator. ProbeDatabase tells missing files and other files from databases,
 * SchemaProblem compares tables and columns with what the contest needs, and CheckLog uses
 * SQLite's own checks to tell damaged tables from damaged indexes. SchemaProblem and DamageFound
 * answer with text, where an empty string means that nothing was found. The text functions put
 * such findings into messages and questions.
 */
#include "tarvik/logdb/LogCheck.h"

#include "tarvik/logdb/ExportRows.h"
#include "tarvik/logdb/LanMarks.h"
#include "tarvik/logdb/LogSchema.h"

#include "common/country/ContestTypes.h"
#include "framework/core/Database.h"
#include "framework/core/ShownText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <map>

namespace DBModul {

namespace {

// The columns of wanted that the table lacks; every one when the table is missing.
QStringList Lacking(fw::Database &db, const QString &table, const QStringList &wanted) {
    const QStringList have = db.ColumnNamesOf(table);
    QStringList out;
    // SQLite ignores case in column names, so a column "Band" satisfies a wanted "band".
    for (const QString &c : wanted)
        if (!have.contains(c, Qt::CaseInsensitive))
            out << c;
    return out;
}

QString TableProblem(fw::Database &db, const QString &table, const QStringList &wanted) {
    if (!db.TableExists(table))
        return QStringLiteral("it has no table \"%1\"").arg(table);
    const QStringList lacking = Lacking(db, table, wanted);
    if (lacking.isEmpty())
        return QString();
    // One missing column reads "lacks the column x", two read "lacks the columns x, y".
    return QStringLiteral("its table \"%1\" lacks the column%2 %3")
        .arg(table, lacking.size() == 1 ? QString() : QStringLiteral("s"),
             lacking.join(QStringLiteral(", ")));
}

} // namespace

FileKind ProbeDatabase(const QString &path) {
    // A folder fails this test as well and counts as Missing.
    if (!QFileInfo(path).isFile())
        return FileKind::Missing;
    fw::Database db(path);
    if (!db.ConnectReadOnly())
        return FileKind::NotADatabase;
    // SQLite reads the header only when a statement needs the schema.
    const bool readable = db.SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master")).IsValid();
    db.Close();
    return readable ? FileKind::Database : FileKind::NotADatabase;
}

QString SchemaProblem(fw::Database &db) {
    QStringList problems;
    if (const QString p = TableProblem(db, QStringLiteral("prefs"), {"entry", "value"}); !p.isEmpty())
        problems << p;
    bool ok = false;
    // A ContestNumber that is absent or no number leaves ok false: the columns of layout 0 are
    // then wanted, without callarea, and the table qtc is not looked at. The logbook is checked
    // even when prefs has a problem, so both can be reported together.
    const int contest =
        PrefsValue(db, QStringLiteral("ContestNumber")).value_or(QString()).trimmed().toInt(&ok);
    QStringList wanted = LayoutColumns(ok ? contest : 0);
    // A log without the column prefix is accepted; callarea is wanted only where
    // DefinitionFileNumber holds for the contest.
    wanted.removeAll(QStringLiteral("prefix"));
    if (!ok || !tarvik::DefinitionFileNumber(contest))
        wanted.removeAll(QStringLiteral("callarea"));
    if (const QString p = TableProblem(db, QStringLiteral("logbook"), wanted); !p.isEmpty())
        problems << p;
    if (ok && tarvik::ContestCaps(contest).qtcs)
        if (const QString p = TableProblem(db, QStringLiteral("qtc"), QtcColumns()); !p.isEmpty())
            problems << p;
    // A failed lookup above, such as one in a missing table, must not stay behind as the
    // connection's error.
    db.ClearError();
    return problems.join(QStringLiteral("; "));
}

QString ShownPath(const QString &path) {
    return fw::ShownText(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

// The reason follows a colon and gets its full stop here, so reasons start in lower case and end
// without one, as the two functions below word them.
QString CantOpenText(const QString &path, const QString &reason) {
    return QStringLiteral("The log \"") + fw::ShownText(QFileInfo(path).fileName()) +
           QStringLiteral("\" can't be opened: ") + reason + QLatin1Char('.');
}

QString MissingFileReason(const QString &path) {
    return QStringLiteral("there is no file ") + ShownPath(path);
}

QString NotADatabaseReason(const QString &path) {
    return QStringLiteral("the file ") + ShownPath(path) + QStringLiteral(" is not an SQLite database");
}

QString DamageFound(fw::Database &db, bool full) {
    constexpr int kFindings = 5; // enough to say what is wrong
    fw::Statement check(db, QStringLiteral("PRAGMA %1(%2)")
                                .arg(full ? QStringLiteral("integrity_check") : QStringLiteral("quick_check"))
                                .arg(kFindings));
    QStringList found;
    while (check.IsValid() && check.Step())
        found << check.ColumnText(0);
    // Step returns false at the end and on an error alike, so the error is asked for after the
    // loop and before the findings are used. A check that could not run thus gives its error text
    // instead of passing for a sound file.
    if (!check.IsValid() || check.Error())
        return check.ErrorMessage().isEmpty() ? db.ErrorMessage() : check.ErrorMessage();
    if (found.size() == 1 && found[0] == QLatin1String("ok"))
        return QString();
    return found.isEmpty() ? QStringLiteral("the check gave no answer") : found.join(QStringLiteral("; "));
}

QString DamagedLogText(const QString &path, const QString &found) {
    // One arg call fills all three markers in a single pass, so a "%1" inside the path or the
    // findings is not taken for a marker.
    return QStringLiteral("The log \"%1\" is damaged: SQLite's check of %2 found: %3\n\nQSOs may not be "
                          "stored in it. Keep a copy of the file and start a new log before you go on.")
        .arg(fw::ShownText(QFileInfo(path).fileName()), ShownPath(path), found);
}

LogDamage CheckLog(fw::Database &db) {
    LogDamage d;
    d.found = DamageFound(db, true);
    // quick_check doesn't compare index entries with table rows. Where the full check reports "row
    // 7 missing from index Indexe" and the quick one says "ok", the fault is in the indexes alone
    // and indexesOnly becomes true. Only then are the QSOs that the index alone holds looked for.
    if (d.Damaged())
        d.indexesOnly = DamageFound(db, false).isEmpty();
    if (d.indexesOnly)
        d.onlyIndexed = OnlyIndexedQsos(db);
    db.ClearError();
    return d;
}

bool IndexCountsAgree(fw::Database &db) {
    // Partial indexes are left out, as they may hold fewer rows than their table. Indexes that
    // SQLite makes for UNIQUE or PRIMARY KEY have no sql, and without the IS NULL test NOT LIKE
    // would drop them too.
    fw::RecordSet rs = db.SQLSelect(QStringLiteral(
        "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND (sql IS NULL OR sql NOT LIKE "
        "'% WHERE %')"));
    bool agree = rs.IsValid();
    std::map<QString, std::int64_t> rows;
    for (int i = 0; agree && i < rs.RecordCount(); ++i, rs.MoveNext()) {
        const QString index = rs.Field(0).StringValue(), table = rs.Field(1).StringValue();
        const QString quoted = fw::QuotedName(table);
        // A table is counted once, however many indexes it has. NOT INDEXED is needed because
        // SQLite may answer count(*) from an index, which would then be compared with itself.
        if (!rows.count(table)) {
            const fw::SqlValue n = db.SQLScalar(QStringLiteral("SELECT count(*) FROM ") + quoted +
                                                QStringLiteral(" NOT INDEXED"));
            if (n.IsNull()) {
                agree = false;
                break;
            }
            rows[table] = n.IntegerValue();
        }
        const fw::SqlValue n = db.SQLScalar(QStringLiteral("SELECT count(*) FROM ") + quoted +
                                            QStringLiteral(" INDEXED BY ") + fw::QuotedName(index));
        // With 500 rows in the table and 499 in the index the answer is false and the loop ends.
        // Only numbers are compared, so equal counts don't show that the entries match.
        agree = !n.IsNull() && n.IntegerValue() == rows[table];
    }
    db.ClearError();
    return agree;
}

QStringList OnlyIndexedQsos(fw::Database &db) {
    QStringList out;
    // INDEXED BY fails when the index doesn't exist, so a log without Indexe on logbook gets an
    // empty list here.
    if (!db.SQLScalar(
               QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'Indexe' AND "
                              "tbl_name = 'logbook'"))
             .BooleanValue()) {
        db.ClearError();
        return out;
    }
    // The index read alone (it covers these columns), each of its rows looked for in the table.
    fw::Statement indexed(db, QStringLiteral("SELECT rowid, callsign, datetime, band, mode FROM logbook "
                                             "INDEXED BY Indexe"));
    fw::Statement row(db, QStringLiteral("SELECT 1 FROM logbook NOT INDEXED WHERE rowid = ?1"));
    while (indexed.IsValid() && row.IsValid() && indexed.Step()) {
        // The one lookup statement serves every index row, and SQLite takes a new value only after
        // a reset.
        row.Reset();
        row.Bind(1, static_cast<long long>(indexed.ColumnInt(0)));
        // No row and no error means that the index alone holds this id; a lookup that failed is
        // not counted as a missing QSO.
        if (!row.Step() && !row.Error())
            out << fw::ShownText(indexed.ColumnText(1) + QLatin1Char(' ') + indexed.ColumnText(2) +
                                 QLatin1Char(' ') + indexed.ColumnText(3) + QLatin1Char(' ') +
                                 indexed.ColumnText(4));
    }
    db.ClearError();
    return out;
}

namespace {

// An empty kept stands for a copy that could not be made, with the cause in keptError.
QString KeptText(const LogDamage &d) {
    return d.kept.isEmpty()
               ? QStringLiteral("The file as it was found could not be kept beside it (%1).").arg(d.keptError)
               : QStringLiteral("The file as it was found is kept as %1.").arg(ShownPath(d.kept));
}

} // namespace

QString DamagedTableText(const QString &path, const LogDamage &d) {
    return DamagedLogText(path, d.found) + QStringLiteral("\n\n") + KeptText(d) +
           QStringLiteral(" Nothing is written into the log; QSOs typed meanwhile are kept until another log "
                          "is open.");
}

QString DamagedTableQuestion(const QString &path, const LogDamage &d) {
    const QString kept = KeptText(d);
    return QStringLiteral("The log \"%1\" is damaged: SQLite's check of %2 found: %3\n\n%4 Nothing is "
                          "written into the log until you choose; QSOs typed meanwhile are kept.\n\nStore "
                          "QSOs in the damaged log all the same? (No: it is only read. Export what it holds "
                          "and start a new log.)")
        .arg(fw::ShownText(QFileInfo(path).fileName()), ShownPath(path), d.found, kept);
}

QString DamagedWritesHeldText(const QString &path) {
    return QStringLiteral("The log \"%1\" is damaged: nothing is written into it until you choose what "
                          "becomes of it.")
        .arg(fw::ShownText(QFileInfo(path).fileName()));
}

QString DamagedIndexesQuestion(const QString &path, const QString &found, const QString &keep,
                               const QStringList &onlyIndexed) {
    // The markers are filled in steps: the first call takes %1 to %3, the count takes %4 as the
    // lowest left, and the last call takes %5 to %8, so the order of the calls matters. One QSO
    // gives "1 QSO" and "it", three give "3 QSOs" and "them".
    if (!onlyIndexed.isEmpty())
        return QStringLiteral(
                   "The log \"%1\" is damaged: SQLite's check of %2 found: %3\n\nIts table of QSOs lacks %4 "
                   "QSO%5 that its indexes still hold (the table older than its indexes, as in a copy taken "
                   "while a QSO was being stored): %6. Building the indexes again from the table drops %7 "
                   "from the indexes too; the file is kept as it is as %8 first, whose index Indexe still "
                   "holds %7.\n\nBuild the indexes again now?")
            .arg(fw::ShownText(QFileInfo(path).fileName()), ShownPath(path), found)
            .arg(onlyIndexed.size())
            .arg(onlyIndexed.size() == 1 ? QString() : QStringLiteral("s"),
                 onlyIndexed.join(QStringLiteral(", ")),
                 onlyIndexed.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), ShownPath(keep));
    // This wording is for an empty onlyIndexed: there is no QSO to name that building the indexes
    // again would drop.
    return QStringLiteral(
               "The log \"%1\" is damaged: SQLite's check of %2 found: %3\n\nIts QSOs are sound; "
               "only its indexes disagree with them (a QSO they miss is missed by the dupe check "
               "and the lists by call and time, and can't be edited or deleted). They can be built "
               "again from the QSOs, the file kept as it is as %4 first.\n\nBuild the indexes "
               "again now?")
        .arg(fw::ShownText(QFileInfo(path).fileName()), ShownPath(path), found, ShownPath(keep));
}

} // namespace DBModul
