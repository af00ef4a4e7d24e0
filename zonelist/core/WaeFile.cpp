/*
 * Turns the rows of three lists into a new SQLite file and reports the outcome as text for the
 * operator. Save hands fw::SaveWholeFile a callback that runs Write on the temporary path, then
 * translates the outcome that comes back. Write creates the tables and indexes first and then
 * fills one table after another, with a row function choosing the columns for each.
 */
#include "zonelist/core/WaeFile.h"

#include "zonelist/core/WaeSchema.h"

#include "framework/core/Database.h"
#include "framework/core/Format.h"
#include "framework/core/SafeSave.h"

#include <QFileInfo>

#include <iterator>

namespace zonelist {

namespace WaeFile {

namespace {

// A row shorter than its table gives empty text for the cells it lacks.
QString Cell(const QStringList &row, int i) {
    return i < row.size() ? row[i] : QString();
}

// The indexes follow the column order of the entity list, so moving a column there means changing
// it here too. Zone and itu are converted to integers before they are stored.
void DxccRow(const QStringList &row, fw::DatabaseRecord &rec) {
    rec.Column("dxcc", Cell(row, 0));
    rec.Column("cntry", Cell(row, 1));
    rec.IntegerColumn("zone", fw::ValInt(Cell(row, 2)));
    rec.IntegerColumn("itu", fw::ValInt(Cell(row, 3)));
    rec.Column("cnt", Cell(row, 4));
    rec.Column("adif", Cell(row, 5)); // integer affinity makes "230" the number 230
    rec.Column("locator", Cell(row, 6));
}

// Serves fullcalls as well: that table has the same four column names, so a full call is stored
// under "prefix".
void PrefixRow(const QStringList &row, fw::DatabaseRecord &rec) {
    rec.Column("prefix", Cell(row, 0));
    rec.Column("dxcc", Cell(row, 1));
    rec.Column("fromdate", Cell(row, 2));
    rec.Column("todate", Cell(row, 3));
}

// The rows of one list into its table, in display order, one transaction.
bool WriteTable(fw::Database &db, const QString &table, const std::vector<QStringList> &rows,
                void (*fill)(const QStringList &, fw::DatabaseRecord &)) {
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return false;
    fw::DatabaseRecord rec;
    for (const QStringList &row : rows) {
        // One record object is reused for all rows, so it is emptied before each is filled.
        rec.Clear();
        fill(row, rec);
        if (!db.InsertRecord(table, rec))
            return false;
    }
    return tx.Commit();
}

// Schema statements [first, last), one transaction.
bool Execute(fw::Database &db, int first, int last) {
    // The end is exclusive: 0 to 3 runs the three table statements, 3 to 5 the two index
    // statements.
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return false;
    for (int i = first; i < last; ++i)
        if (!db.SQLExecute(WaeSchema::kStatements[i]))
            return false;
    return tx.Commit();
}

bool Write(const QString &tmpPath, const Tables &t, QString &error) {
    fw::Database db(tmpPath);
    // No journal for a file nobody reads before it is finished: a failed save drops it, and
    // the finished file is flushed to disk before it takes the old one's place.
    if (!db.CreateDatabaseFile() || !db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF")) {
        error = db.ErrorMessage();
        return false;
    }
    const int all = int(std::size(WaeSchema::kStatements));
    // The chain stops at the first step that fails, so no row is inserted unless tables and
    // indexes exist.
    const bool written =
        Execute(db, 0, WaeSchema::kTableStatements) && Execute(db, WaeSchema::kTableStatements, all) &&
        WriteTable(db, "dxcc", t.dxcc, DxccRow) && WriteTable(db, "prefix", t.prefix, PrefixRow) &&
        WriteTable(db, "fullcalls", t.calls, PrefixRow);
    if (!written)
        error = db.ErrorMessage();
    // Reached after success and failure alike, once the error text has been taken from the
    // connection.
    db.Close();
    return written;
}

} // namespace

SaveResult Save(const QString &path, const Tables &tables) {
    const fw::WholeFileSave saved = fw::SaveWholeFile(
        path, [&](const QString &tmpPath, QString &error) { return Write(tmpPath, tables, error); });
    const QString name = QFileInfo(path).fileName();
    SaveResult res;
    res.ok = saved.ok();
    using O = fw::WholeFileSave::Outcome;
    switch (saved.outcome) {
    case O::Saved:
        break;
    case O::CreateFailed:
        res.message = "Can't create Database";
        break;
    case O::WriteFailed:
        res.message = "Can't save the Database: " + saved.error;
        break;
    case O::BackupFailed:
        res.message = "Can't keep '" + name + "' as '" + QFileInfo(saved.backupPath).fileName() + "'!";
        break;
    case O::ReplaceFailed:
    // Both outcomes give the operator the same message.
    case O::Interrupted:
        res.message = "Can't move the new file to '" + name + "'!";
        break;
    }
    return res;
}

} // namespace WaeFile

} // namespace zonelist
