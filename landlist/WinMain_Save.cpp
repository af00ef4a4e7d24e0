// The Save button: the checks over the lists, then the rewrite of the database file.
#include "landlist/App.h"
#include "landlist/WinMain.h"
#include "landlist/core/CountryDbFile.h"
#include "landlist/core/SaveChecks.h"

#include <QApplication>
#include <QCursor>

namespace landlist {

namespace {

QStringList column(const fw::ListBox *list, int col) {
    QStringList out;
    const int n = list->ListCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r)
        out << list->Cell(r, col);
    return out;
}

std::vector<QStringList> rows(const fw::ListBox *list, int columns) {
    std::vector<QStringList> out;
    const int n = list->ListCount();
    out.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        QStringList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << list->Cell(r, c);
        out.push_back(std::move(row));
    }
    return out;
}

// Writes the marks of a check into the list's flag cell; `keep` leaves marks already set.
void applyMarks(fw::ListBox *list, int flag, const SaveChecks::Result &res, bool keep) {
    for (int r = 0; r < int(res.marked.size()); ++r) {
        const QString want = res.marked[r] ? "X" : "";
        if (keep && want.isEmpty())
            continue;
        if (list->Cell(r, flag) != want)
            list->SetCell(r, flag, want);
    }
}

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The status line is painted at once, without running the event loop: the checks and the
// write go in one run, so nothing (a download reply, an import, a reload message) changes the
// lists between the checks and the write.
void ShowStatus(WinMain &w, fw::Label *status, const QString &text) {
    w.ShowStatusText(status, text);
    status->repaint();
}

} // namespace

void WinMain::PushSave_Action() {
    if (FileIncomplete()) {
        fw::MsgBox("Not saved: '" + filename +
                   "' could not be read completely, and saving would replace it by the shortened lists.");
        return;
    }
    BusyCursor busy;
    ShowStatus(*this, StaticStatus, "Checking ...");
    if (!RunChecks()) {
        ShowStatusText(StaticStatus, "");
        return;
    }
    WriteDatabase();
    ShowStatusText(StaticStatus, "");
}

bool WinMain::RunChecks() {
    struct Failure {
        fw::ListBox *list;
        int tab;
        const char *message;
    };
    auto fail = [&](const Failure &f, int lastMarked) {
        f.list->SetScrollPosition(std::max(0, lastMarked - 1));
        TabPanel1->SetValue(f.tab);
        f.list->Refresh(); // drawn while the message shows
        fw::MsgBox(f.message);
        return false;
    };

    const QStringList entities = column(ListDXCC, 0);

    // 1 to 3: every entity key used exists in the entity list.
    const struct {
        fw::ListBox *list;
        int entityColumn, flag, tab;
        const char *message;
    } keyChecks[] = {
        {ListPrefix, 1, kPrefixFlag, 1,
         "Red coloured DXCCs (Prefix table) were not found in the DXCC table!"},
        {ListCalls, 1, kCallsFlag, 2, "Red coloured DXCCs (Calls table) were not found in the DXCC table!"},
        {ListArea, 0, kAreaFlag, 3, "Red coloured DXCCs (Areas table) were not found in the DXCC table!"},
    };
    for (const auto &k : keyChecks) {
        const auto res = SaveChecks::entityKeysKnown(column(k.list, k.entityColumn), entities);
        applyMarks(k.list, k.flag, res, false);
        if (!res.ok)
            return fail({k.list, k.tab, k.message}, res.lastMarked);
    }

    // 4 to 7: dates run forwards, and no prefix or call is given twice for one day.
    const struct {
        fw::ListBox *list;
        int flag, tab;
        const char *datesMessage;
        const char *twiceMessage;
    } dateChecks[] = {
        {ListPrefix, kPrefixFlag, 1, "Red coloured dates (Prefix table) are in a wrong sequence!",
         "Red coloured Prefixes (Prefix table) are assigned twice for the same date!"},
        {ListCalls, kCallsFlag, 2, "Red coloured dates (Calls table) are in a wrong sequence!",
         "Red coloured call signs (Calls table) are assigned twice for the same date!"},
    };
    for (const auto &d : dateChecks) {
        const QStringList from = column(d.list, 2), until = column(d.list, 3);
        const auto order = SaveChecks::datesInSequence(from, until);
        applyMarks(d.list, d.flag, order, false);
        if (!order.ok)
            return fail({d.list, d.tab, d.datesMessage}, order.lastMarked);
        const auto twice = SaveChecks::noOverlaps(column(d.list, 0), from, until);
        applyMarks(d.list, d.flag, twice, true);
        if (!twice.ok)
            return fail({d.list, d.tab, d.twiceMessage}, twice.lastMarked);
    }
    return true;
}

void WinMain::WriteDatabase() {
    ShowStatus(*this, StaticStatus, "Saving ...");

    CountryDbFile::Tables t;
    t.dxcc = rows(ListDXCC, 7);
    t.prefix = rows(ListPrefix, 4);
    t.calls = rows(ListCalls, 4);
    t.privat.reserve(t.calls.size());
    for (int r = 0; r < ListCalls->ListCount(); ++r)
        t.privat.push_back(ListCalls->CellCheck(r, 4));
    t.area = rows(ListArea, 6);
    t.templ = template_;

    const auto res = CountryDbFile::Save(DatabasePath(), t);
    if (!res.ok()) {
        fw::MsgBox(res.message);
        return;
    }
    App::ReloadCountryTables();
    App::Datachanged = false;
}

} // namespace landlist
