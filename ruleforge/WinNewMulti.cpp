/*
 * Asks for the name of a new multiplier list in a modal dialog and hands it to the main window.
 * The constructor builds the controls and binds their handlers. Typed keys pass a character
 * filter, then Okay compares the trimmed text with the names in WinMain's list and calls AddMulti
 * if none matches. Both buttons end by closing the dialog.
 */
#include "ruleforge/WinNewMulti.h"

#include "ruleforge/WinMain.h"

namespace ruleforge {

WinNewMulti::WinNewMulti() : fw::Window(fw::Window::Frame::Modal) {
    SetTitle(QStringLiteral("Untitled"));
    SetBackColor(QColor(0xF3, 0xFF, 0xE7));
    SetBounds(Left(), Top(), 343, 124);
    SetResizable(false);
    EditField1 = new fw::TextField(this, 77, 51, 189, 22);
    EditField1->SetName(QStringLiteral("EditField1"));
    EditField1->SetBackColor(QColor(0xF7, 0xFF, 0xEC));
    PushCancel = new fw::PushButton(this, 41, 88, 80, 20, QStringLiteral("Cancel"));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    PushCancel->SetCancel(true);
    PushOkay = new fw::PushButton(this, 226, 88, 80, 20, QStringLiteral("Okay"));
    PushOkay->SetName(QStringLiteral("PushOkay"));
    PushOkay->SetDefault(true);
    StaticText1 = new fw::Label(this, 77, 16, 189, 20, QStringLiteral("Enter the name "));
    StaticText1->SetName(QStringLiteral("StaticText1"));
    for (fw::Control *c : std::initializer_list<fw::Control *>{EditField1, PushCancel, PushOkay, StaticText1})
        c->SetTextSize(12);
    SetDefaultButton(PushOkay);
    SetCancelButton(PushCancel);
    EditField1->KeyDown = [this](const fw::Key &k) { return EditField1_KeyDown(k); };
    PushOkay->Action = [this] { PushOkay_Action(); };
    PushCancel->Action = [this] { PushCancel_Action(); };
}

// Returning false leaves the key to the field; true, after the beep, drops it. The editing and
// navigation keys are let through before the character test.
bool WinNewMulti::EditField1_KeyDown(const fw::Key &key) {
    switch (key.code) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return false;
    default:
        break;
    }
    // The size test guards at(0). For example, "b" and "7" pass, while "-" and "ä" beep.
    if (key.text.size() == 1) {
        const ushort u = key.text.at(0).unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')
            return false;
    }
    fw::Beep();
    return true;
}

void WinNewMulti::PushOkay_Action() {
    // Null when no main window is open; the dialog then just closes.
    WinMain *main = fw::InstanceIfOpen<WinMain>();
    const QString typed = EditField1->Text().trimmed();
    if (main) {
        // Both sides are lowered, so "dok" clashes with an existing "DOK", yet AddMulti receives
        // the name as typed.
        const QString wanted = typed.toLower();
        bool used = false;
        for (int r = 0; r < main->ListMultiNames->ListCount(); ++r)
            if (main->ListMultiNames->Cell(r, 0).toLower() == wanted) {
                used = true;
                fw::Beep();
                fw::MsgBox(QStringLiteral("This Multi name is already in use!"));
            }
        if (!used)
            main->AddMulti(typed);
    }
    Close();
}

void WinNewMulti::PushCancel_Action() {
    Close();
}

} // namespace ruleforge
