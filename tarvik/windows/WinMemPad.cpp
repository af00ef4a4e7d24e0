/*
 * Shows a table of noted stations that can be recalled, sorted or deleted. The rows live in rows_
 * and the list box is a copy of them: changes to the set or order of rows are followed by Fill, so
 * that list row i stays row i of rows_, on which recall, deletion and the age column rely. Notes
 * come in through a sink that opens the pad if there is none. AppState holds the rows while the
 * window is closed, and the preferences file keeps the window's place.
 */
#include "tarvik/windows/WinMemPad.h"

#include "framework/core/Clock.h"
#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/core/AppState.h"

#include "common/country/DXCC.h"
#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "framework/core/Format.h"
#include "framework/core/Paths.h"
#include "framework/gui/Accessible.h"

#include <QDateTime>

namespace tarvik {

namespace {

const QColor kBack(0xF3, 0xFF, 0xE7);

QString PrefsPath() {
    return fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist"));
}

// "HHMMz" of the computer's clock less the UTC offset.
QString NowUtc() {
    // The offset is in minutes and is subtracted: with an offset of 120, a clock at 14:30 gives
    // "1230z".
    const QDateTime t = fw::Now().addSecs(-60 * qint64(bandmap::CurrentHost().UtcOffset()));
    return fw::Format(t.time().hour(), QStringLiteral("00")) +
           fw::Format(t.time().minute(), QStringLiteral("00")) + QLatin1Char('z');
}

// "Add to Memory Pad": the pad made (and shown) when there is none.
class PadSink : public bandmap::MemPadSink {
public:
    void AddNote(const bandmap::MemPadNote &note) override { Pad().AddNote(note); }
    void RefreshSoon() override { Pad().RefreshSoon(); }

private:
    // An open pad is used as it is, because Open would also raise it in front of the other windows
    // with each note.
    static WinMemPad &Pad() {
        if (WinMemPad *pad = WinMemPad::IfOpen())
            return *pad;
        return WinMemPad::Open();
    }
};

} // namespace

WinMemPad &WinMemPad::Open() {
    WinMemPad &w = fw::Instance<WinMemPad>();
    w.Show();
    w.raise();
    return w;
}

WinMemPad *WinMemPad::IfOpen() {
    return fw::InstanceIfOpen<WinMemPad>();
}

void WinMemPad::InstallSink() {
    // Static, so the object behind the registered pointer lives on after this call; a second call
    // registers the same one.
    static PadSink sink;
    bandmap::SetMemPad(&sink);
}

WinMemPad::WinMemPad() : fw::Window(Frame::Document) {
    SetTitle(QStringLiteral("Memory Pad"));
    SetBackColor(kBack);
    SetWidth(380);
    SetHeight(180); // below the menu bar
    SetMinSize(250, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);

    ListMemPad = new fw::ListBox(this, 0, 0, 380, 132, 6);
    ListMemPad->SetName(QStringLiteral("ListMemPad"));
    ListMemPad->setAccessibleName(QStringLiteral("Memory pad"));
    ListMemPad->SetTextSize(12);
    ListMemPad->SetHasHeading(true);
    ListMemPad->SetHeadings({QStringLiteral("Call"), QStringLiteral("Band"), QStringLiteral("Mode"),
                             QStringLiteral("Frequency"), QStringLiteral("utc"), QStringLiteral("Diff.")});
    ListMemPad->SetColumnWidths(QStringLiteral("1.5*,1*,1*,1.5*,1*,1*"));
    // Several rows may be chosen for deletion, while recall works on a single one;
    // ListMemPad_Change enables the buttons accordingly.
    ListMemPad->SetSelectionType(fw::ListBox::SelectMultiple);
    ListMemPad->SetColumnAlignment(1, fw::AlignRight);
    ListMemPad->SetColumnAlignmentOffset(1, -10);
    ListMemPad->SetColumnAlignment(2, fw::AlignCenter);
    ListMemPad->SetColumnAlignment(3, fw::AlignDecimal);
    ListMemPad->SetColumnAlignmentOffset(3, -10);
    ListMemPad->SetColumnAlignment(4, fw::AlignCenter);
    ListMemPad->SetColumnAlignment(5, fw::AlignRight);
    ListMemPad->SetColumnAlignmentOffset(5, -10);
    ListMemPad->Change = [this] { ListMemPad_Change(); };
    ListMemPad->DoubleClick = [this] { PushUse_Action(); };
    ListMemPad->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
        g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
        g.FillRect(0, 0, g.Width(), g.Height());
        return false;
    };
    // Sorts the rows themselves and refills the list. Sorting the list box alone would make a
    // selected index point to a different station in rows_.
    ListMemPad->HeaderPressed = [this](int col) {
        rows_.SortBy(col);
        Fill();
        return true;
    };
    Anchor(ListMemPad, true, true, true, true);

    Timer1 = new fw::Timer(this, 60000, fw::Timer::ModeMultiple);
    Timer1->Action = [this] { Timer1_Action(); };

    PushUse = new fw::PushButton(this, 265, 144, 80, 20, QStringLiteral("Use"));
    PushUse->SetName(QStringLiteral("PushUse"));
    PushUse->SetTextSize(12);
    PushUse->SetEnabled(false);
    PushUse->SetDefault(true);
    SetDefaultButton(PushUse);
    PushUse->Action = [this] { PushUse_Action(); };
    Anchor(PushUse, false, false, true, true);

    PushDelete = new fw::PushButton(this, 35, 144, 80, 20, QStringLiteral("Delete"));
    PushDelete->SetName(QStringLiteral("PushDelete"));
    PushDelete->SetTextSize(12);
    PushDelete->SetEnabled(false);
    SetCancelButton(PushDelete);
    PushDelete->Action = [this] { PushDelete_Action(); };
    Anchor(PushDelete, true, false, false, true);

    AddMenuHandler(QStringLiteral("WindowResetPosition"), [this] {
        SetTop(50);
        SetLeft(20);
        return true;
    });
    AddMenuHandler(QStringLiteral("WindowHide"), [] {
        MinimizeAll();
        return true;
    });
    AddMenuHandler(QStringLiteral("WindowClose"), [this] {
        Close();
        return true;
    });
}

void WinMemPad::Event_Open() {
    rows_.Restore(AppState::Instance().MemPad);
    Fill();
    // Brings the first update of the ages forward instead of leaving it for the timer's full
    // minute.
    RefreshSoon();
    plist prefs(PrefsPath());
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinMemPad"), *this);
    AppState::Instance().WinMemPadIsOpen = true;
}

void WinMemPad::Event_Close() {
    // Stores the rows for the next Event_Open, which restores them from the same place.
    AppState::Instance().MemPad = rows_.Stored();
    plist prefs(PrefsPath());
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinMemPad"), *this);
    prefs.Save();
    AppState::Instance().WinMemPadIsOpen = false;
}

void WinMemPad::Fill() {
    std::vector<QStringList> cells;
    // The order of the cells must match the headings; the age has to stay in column 5, where
    // Timer1_Action writes it.
    for (const bandmap::MemPadRow &r : rows_.Rows())
        cells.push_back({r.call, r.band, r.mode, r.frequency, r.utc, r.age});
    ListMemPad->DeleteAllRows();
    ListMemPad->AddRows(cells);
    // Refilling drops the old selection, so the buttons are set again here without relying on a
    // change event.
    ListMemPad_Change();
}

void WinMemPad::AddNote(const bandmap::MemPadNote &note) {
    rows_.Add(note);
    Fill();
}

void WinMemPad::RemoveCall(const QString &call, const QString &band, const QString &mode) {
    // With no match the list is left alone, which keeps the user's selection.
    if (rows_.RemoveCall(call, band, mode) > 0)
        Fill();
}

// Makes the next tick come after a tenth of a second; Timer1_Action then puts the period back to a
// minute.
void WinMemPad::RefreshSoon() {
    Timer1->SetPeriod(100);
}

void WinMemPad::ListMemPad_Change() {
    const int selected = ListMemPad->SelCount();
    PushUse->SetEnabled(selected == 1);
    PushDelete->SetEnabled(selected >= 1);
}

void WinMemPad::Timer1_Action() {
    Timer1->SetPeriod(60000);
    rows_.Ages(NowUtc());
    // Only the age cells are rewritten, since a full refill each minute would lose the selection.
    // Both counts limit the loop, so neither side is read past its end.
    for (int i = 0; i < rows_.Count() && i < ListMemPad->ListCount(); ++i)
        ListMemPad->SetCell(i, 5, rows_.Rows()[static_cast<size_t>(i)].age);
}

void WinMemPad::PushUse_Action() {
    const int row = ListMemPad->ListIndex();
    // Tested before the cast below, which would turn a negative index into a huge one.
    if (row < 0 || row >= rows_.Count())
        return;
    bandmap::CurrentMemPadHost().Recall(bandmap::PlanMemPadRecall(
        rows_.Rows()[static_cast<size_t>(row)], [](double kHz) { return DXCC::QRGtoxBand(kHz); }));
}

void WinMemPad::PushDelete_Action() {
    // The indices are gathered first and removed together. Removing rows 1 and 3 one by one would
    // go wrong, as row 3 becomes row 2 once row 1 is gone.
    std::set<int> chosen;
    for (int i = 0; i < ListMemPad->ListCount(); ++i)
        if (ListMemPad->Selected(i))
            chosen.insert(i);
    if (chosen.empty())
        return;
    rows_.RemoveRows(chosen);
    Fill();
}

} // namespace tarvik
