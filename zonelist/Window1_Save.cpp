// Saving the three lists as a new WAE.rsd. The new file is written completely
// under a temporary name first; only then does the old file move to the first
// free backup name (WAE.rsdx, WAE.rsdxx, ...) and the new one take its place.
// Any failure is reported and leaves the old file where it was.
#include "zonelist/Window1.h"

#include "framework/core/Database.h"
#include "framework/core/FolderItem.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"
#include "zonelist/WaeSchema.h"

#include <QFileInfo>

#include <QFile>

namespace zonelist {

namespace {

using Filler = void (*)(fw::ListBox *, int, fw::DatabaseRecord &);

void DxccRow(fw::ListBox *list, int row, fw::DatabaseRecord &rec) {
    rec.Column("dxcc", list->Cell(row, 0));
    rec.Column("cntry", list->Cell(row, 1));
    rec.IntegerColumn("zone", fw::ValInt(list->Cell(row, 2)));
    rec.IntegerColumn("itu", fw::ValInt(list->Cell(row, 3)));
    rec.Column("cnt", list->Cell(row, 4));
    rec.Column("adif", list->Cell(row, 5)); // integer affinity makes "230" the number 230
    rec.Column("locator", list->Cell(row, 6));
}

void PrefixRow(fw::ListBox *list, int row, fw::DatabaseRecord &rec) {
    rec.Column("prefix", list->Cell(row, 0));
    rec.Column("dxcc", list->Cell(row, 1));
    rec.Column("fromdate", list->Cell(row, 2));
    rec.Column("todate", list->Cell(row, 3));
}

// Writes the rows of one list into its table in display order, one transaction.
bool WriteTable(fw::Database &db, const QString &table, fw::ListBox *list, Filler fill) {
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return false;
    fw::DatabaseRecord rec;
    for (int row = 0; row < list->ListCount(); ++row) {
        rec.Clear();
        fill(list, row, rec);
        if (!db.InsertRecord(table, rec))
            return false;
    }
    return tx.Commit();
}

bool Execute(fw::Database &db, int first, int last) {
    fw::Transaction tx(db);
    if (!tx.IsActive())
        return false;
    for (int i = first; i < last; ++i)
        if (!db.SQLExecute(WaeSchema::kStatements[i]))
            return false;
    return tx.Commit();
}

} // namespace

bool Window1::PushSave_Action() {
    const fw::FolderItem folder(fw::Paths::DataFolder());
    fw::FolderItem target = folder.Child(filename);
    fw::FolderItem temp = folder.Child(filename + ".new");
    if (!target.IsValid() || !temp.IsValid()) {
        fw::MsgBox("Failed Folder item");
        return false;
    }

    // 1. The new file, complete, under the temporary name.
    if (temp.Exists() && !temp.Delete()) {
        fw::MsgBox("Can't create Database");
        return false;
    }
    {
        fw::Database db(temp.Path());
        if (!db.CreateDatabaseFile()) {
            fw::MsgBox("Can't create Database");
            temp.Delete();
            return false;
        }
        const int all = int(std::size(WaeSchema::kStatements));
        const bool written =
            Execute(db, 0, WaeSchema::kTableStatements) && Execute(db, WaeSchema::kTableStatements, all) &&
            WriteTable(db, "dxcc", ListDXCC, DxccRow) && WriteTable(db, "prefix", ListPrefix, PrefixRow) &&
            WriteTable(db, "fullcalls", ListCalls, PrefixRow);
        const QString error = db.ErrorMessage();
        db.Close();
        if (!written) {
            fw::MsgBox("Can't save the Database: " + error);
            temp.Delete();
            QFile::remove(temp.Path() + "-journal");
            return false;
        }
    }

    // 2. The old file to the first free backup name, 3. the new file into place.
    QString backup;
    switch (fw::ReplaceKeepingBackup(temp.Path(), target.Path(), &backup)) {
    case fw::ReplaceResult::Replaced:
        break;
    case fw::ReplaceResult::BackupFailed:
        fw::MsgBox("Can't rename '" + filename + "' to '" + QFileInfo(backup).fileName() + "'!");
        temp.Delete();
        return false;
    case fw::ReplaceResult::ReplaceFailed:
        fw::MsgBox("Can't move the new file to '" + filename + "'!");
        temp.Delete();
        return false;
    }
    Datachanged = false;
    fw::Beep();
    return true;
}

} // namespace zonelist
