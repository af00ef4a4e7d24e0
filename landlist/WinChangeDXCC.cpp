/*
 * Asks for an entity's present prefix and a new one, then renames it in the lists of the open
 * editor window. The popup is filled from the first column of ListDXCC, and Run checks the input
 * before it writes a cell. Without an open editor window there is neither filling nor renaming.
 */
#include "landlist/WinChangeDXCC.h"

#include "landlist/App.h"
#include "landlist/WinMain.h"

namespace landlist {

WinChangeDXCC::WinChangeDXCC() : fw::Window(fw::Window::Frame::MovableModal) {
    SetMenuBar(nullptr);
    SetTitle("Untitled");
    resize(571, 270);
    SetResizable(false);
    SetBackColor(QColor(0xF3, 0xFF, 0xE7));

    StaticText1 = new fw::Label(
        this, 6, 62, 559, 70,
        "Here you can change the main prefix of a DXCC.\n"
        "Take care using this option!\n"
        "Also you have to convert your existing Tarvik log files (not required for Morvel files) \n"
        " to remain compatible.");
    StaticText1->SetName("StaticText1");
    StaticText1->SetMultiline(true);
    StaticText1->SetAlignment(fw::AlignCenter);
    EditTo = new fw::TextField(this, 401, 171, 80, 22);
    EditTo->SetName("EditTo");
    EditTo->SetMask(">&&&&&&&&");
    EditTo->SetBackColor(QColor(0xCF, 0xD5, 0xFF));
    StaticText2 = new fw::Label(this, 70, 171, 123, 20, "Change Prefix from:");
    StaticText2->SetName("StaticText2");
    StaticText3 = new fw::Label(this, 362, 171, 32, 20, "into:");
    StaticText3->SetName("StaticText3");
    PopFrom = new fw::PopupMenu(this, 213, 171, 110, 20);
    PopFrom->SetName("PopFrom");
    PushCancel = new fw::PushButton(this, 36, 230, 80, 20, "Cancel");
    PushCancel->SetName("PushCancel");
    PushCancel->SetCancel(true);
    PushRun = new fw::PushButton(this, 443, 230, 80, 20, "Run");
    PushRun->SetName("PushRun");
    PushRun->SetDefault(true);
    SetDefaultButton(PushRun);
    SetCancelButton(PushCancel);
    setTabOrder(EditTo, PopFrom);

    PopFrom->Open = [this] { PopFrom_Open(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
    PushRun->Action = [this] { PushRun_Action(); };
}

void WinChangeDXCC::PopFrom_Open() {
    WinMain *main = WinMain::InstanceIfOpen();
    if (!main)
        return;
    for (int r = 0; r < main->ListDXCC->ListCount(); ++r)
        PopFrom->AddRow(main->ListDXCC->Cell(r, 0));
}

void WinChangeDXCC::PushCancel_Action() {
    Close();
}

// The checks come before the first write, so a refused input leaves the lists as they were and
// this window open for another try.
void WinChangeDXCC::PushRun_Action() {
    WinMain *main = WinMain::InstanceIfOpen();
    if (!main)
        return;
    if (PopFrom->ListIndex() < 0) {
        fw::Beep();
        fw::MsgBox("Please select the Prefix to change!");
        return;
    }
    const QString from = PopFrom->Text();
    // Trimming first keeps an entry of mere blanks from passing the test for empty, and stray
    // blanks out of the key.
    const QString to = EditTo->Text().trimmed();
    if (to.isEmpty()) {
        // An empty key would blank the entity and every reference to it.
        fw::Beep();
        fw::MsgBox("Please enter the new Prefix!");
        return;
    }
    fw::ListBox *dxcc = main->ListDXCC;
    // Two entities with one key could no longer be told apart in the other lists. Case is ignored,
    // so with DL in the list dl is refused too, even as a new spelling of DL itself.
    for (int r = 0; r < dxcc->ListCount(); ++r) {
        if (QString::compare(dxcc->Cell(r, 0), to, Qt::CaseInsensitive) == 0) {
            fw::Beep();
            fw::MsgBox("This prefix is allready in use!");
            return;
        }
    }
    // The entity key is the first column in ListDXCC and ListArea, but the second, after the
    // prefix or the call, in ListPrefix and ListCalls.
    const struct {
        fw::ListBox *list;
        int column;
    } passes[] = {{main->ListDXCC, 0}, {main->ListPrefix, 1}, {main->ListCalls, 1}, {main->ListArea, 0}};
    for (const auto &p : passes)
        for (int r = 0; r < p.list->ListCount(); ++r)
            if (QString::compare(p.list->Cell(r, p.column), from, Qt::CaseInsensitive) == 0)
                p.list->SetCell(r, p.column, to);
    // The new key may belong elsewhere in the order, for instance when DL becomes AA, so the rows
    // are sorted again.
    dxcc->SetSortedColumn(0);
    dxcc->SetColumnSortDirection(0, fw::ListBox::SortAscending);
    dxcc->Sort();
    // The rename exists only in the lists until the next save: quitting must ask first.
    App::Datachanged = true;
    fw::MsgBox("Done, don't forget to save the file");
    Close();
}

} // namespace landlist
