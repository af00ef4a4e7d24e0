// Saving the three lists as a new WAE.rsd (zonelist/core/WaeFile): the new file is
// written completely under a temporary name first; the old file stays as the newest
// backup (WAE.rsdx, WAE.rsdxx, ...) and the new one takes its place. Any failure is
// reported and leaves the old file where it was. A file that could not be read
// completely is never replaced by what the lists hold of it.
#include "zonelist/Window1.h"

#include "zonelist/core/WaeFile.h"

#include "framework/core/FolderItem.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"

namespace zonelist {

namespace {

std::vector<QStringList> Rows(const fw::ListBox *list, int columns) {
    std::vector<QStringList> out;
    out.reserve(size_t(list->ListCount()));
    for (int row = 0; row < list->ListCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << list->Cell(row, c);
        out.push_back(std::move(cells));
    }
    return out;
}

} // namespace

bool Window1::PushSave_Action() {
    if (FileIncomplete()) {
        fw::MsgBox("Not saved: '" + filename +
                   "' could not be read completely, and saving would replace it by the shortened lists.");
        return false;
    }
    if (!fw::FolderItem(fw::Paths::DataFolder()).Child(filename).IsValid()) {
        fw::MsgBox("Failed Folder item");
        return false;
    }
    const WaeFile::Tables tables{Rows(ListDXCC, 7), Rows(ListPrefix, 4), Rows(ListCalls, 4)};
    const WaeFile::SaveResult res = WaeFile::Save(FilePath(), tables);
    if (!res.ok) {
        fw::MsgBox(res.message);
        return false;
    }
    Datachanged = false;
    fw::Beep();
    return true;
}

} // namespace zonelist
