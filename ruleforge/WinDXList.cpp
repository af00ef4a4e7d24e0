/*
 * Shows the DXCC list in a floating window and copies chosen entries into a text field of the main
 * window. The rows and their colours come from static WinMain functions, so filling and painting
 * need no open main window; only the double click looks for one. The opener sets `lb` to choose
 * the receiving field. The window's geometry is read from the preferences on opening and written
 * back on closing, under the same key.
 */
#include "ruleforge/WinDXList.h"

#include "common/plist/gui/plistUI.h"
#include "common/plist/plist.h"
#include "ruleforge/WinMain.h"

namespace ruleforge {

WinDXList::WinDXList() : fw::Window(fw::Window::Frame::Floating) {
    SetTitle(QStringLiteral("Double click to add a DXCC"));
    SetBackColor(QColor(243, 255, 231));
    SetBounds(Left(), Top(), 359, 318);
    SetMinSize(62, 64);
    SetResizable(true);
    ListDXCC = new fw::ListBox(this, 0, 0, 359, 318, 5);
    ListDXCC->SetName(QStringLiteral("ListDXCC"));
    ListDXCC->SetTextSize(12);
    ListDXCC->SetColumnWidths(QStringLiteral("1.3*,4*,*,*,*"));
    ListDXCC->SetHasHeading(true);
    ListDXCC->SetHeadings({"DXCC", "Country", "CQ", "ITU", "Cnt."});
    ListDXCC->SetColumnsResizable(true);
    ListDXCC->SetEnableDragReorder(true);
    ListDXCC->SetSelectionType(fw::ListBox::SelectMultiple);
    ListDXCC->Open = [this] { WinMain::FillDXCCList(*ListDXCC); };
    // CQ and ITU are compared as numbers: 5 sorts before 14, whereas as text "14" would come
    // first. For the other columns false is returned and res stays unset.
    ListDXCC->CompareRows = [this](int a, int b, int col, int &res) {
        if (col != 2 && col != 3)
            return false;
        const double x = fw::Val(ListDXCC->Cell(a, col));
        const double y = fw::Val(ListDXCC->Cell(b, col));
        res = x < y ? -1 : (x > y ? 1 : 0);
        return true;
    };
    ListDXCC->DoubleClick = [this] { ListDXCC_DoubleClick(); };
    ListDXCC->CellBackgroundPaint = [](fw::Graphics &g, int row, int) {
        return WinMain::PaintRowBackground(g, row);
    };
}

void WinDXList::Event_Resized() {
    // The constructor calls SetBounds before it creates the list, so a resize reported that early
    // finds a null pointer.
    if (ListDXCC)
        ListDXCC->SetBounds(0, 0, Width(), Height());
}

void WinDXList::Event_Open() {
    plist prefs(fw::Paths::PreferencesFile(WinMain::kPrefsFile));
    prefs.windowRules = plistWindowRules::Ruleforge;
    plistUI::GetWindow(*prefs.root, QStringLiteral("WinDXList"), *this);
}

void WinDXList::Event_Close() {
    plist prefs(fw::Paths::PreferencesFile(WinMain::kPrefsFile));
    prefs.windowRules = plistWindowRules::Ruleforge;
    plistUI::SetWindow(*prefs.root, QStringLiteral("WinDXList"), *this);
    prefs.Save();
}

void WinDXList::ListDXCC_DoubleClick() {
    WinMain *main = fw::InstanceIfOpen<WinMain>();
    if (!main)
        return;
    fw::TextArea *field = nullptr;
    switch (lb) {
    case 1:
        field = main->EditAllowedDXCCs;
        break;
    case 2:
        field = main->EditDXCCsForM1;
        break;
    case 3:
        field = main->EditDXCCsForM2;
        break;
    case 4:
        field = main->EditDXCCCallArea;
        break;
    default:
        return;
    }
    // Every selected row is added, in list order, each with a trailing separator so that the next
    // one can follow directly: "DL, " with F and G selected becomes "DL, F, G, ".
    for (int row = 0; row < ListDXCC->ListCount(); ++row)
        if (ListDXCC->Selected(row))
            field->SetText(field->Text() + ListDXCC->Cell(row, 0) + QStringLiteral(", "));
}

} // namespace ruleforge
