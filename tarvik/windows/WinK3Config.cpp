/*
 * Builds and runs the modal editor for the macro table. Edit puts a new dialog in the instance
 * slot and shows it; the constructor lays out one row of controls per macro, Event_Open fills the
 * rows from the panel's set, and Edited reads them back into a new set. Until Save the changes
 * exist in the controls alone, so Cancel has nothing to undo. The row arrays count from 1 and the
 * macro set from 0, so row n belongs to entry n - 1.
 */
#include "tarvik/windows/WinK3Config.h"

#include "tarvik/windows/WinK3.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

namespace tarvik {

namespace {
const QColor kBack(0xF3, 0xFF, 0xE7);
const QColor kField(0xF7, 0xFF, 0xEC);
} // namespace

// A dialog still open from an earlier call is closed before the slot takes the new one. The dialog
// keeps the panel as a reference, so the panel has to outlive it.
void WinK3Config::Edit(WinK3 &panel) {
    auto &slot = fw::detail::InstanceSlot<WinK3Config>();
    if (slot && !slot->IsClosed())
        slot->Close();
    slot = fw::New<WinK3Config>(panel);
    slot->ShowModal();
}

WinK3Config::WinK3Config(WinK3 &panel) : fw::Window(Frame::Modal), panel_(panel) {
    SetTitle(QStringLiteral("K3 Macro Config"));
    SetBackColor(kBack);
    SetWidth(660);
    SetHeight(430);
    SetMinSize(64, 64);
    setMaximumSize(32000, 32000);
    SetResizable(true);
    for (int n = 1; n <= TRCVR::kK3Macros; ++n) {
        const int y = 20 + 30 * (n - 1);
        const size_t i = static_cast<size_t>(n);
        auto *label = new fw::Label(this, 20, y, n < 10 ? 48 : 54, 20, QStringLiteral("Mcr %1:").arg(n));
        // The names run one ahead of the row and wrap at the end: row 1 is StaticText2, row 11 is
        // StaticText12 and row 12 is StaticText1. The array index stays the row number.
        label->SetName(QStringLiteral("StaticText%1").arg(n == 12 ? 1 : n + 1));
        label->SetTextSize(12);
        StaticText[i] = label;

        auto *macro = new fw::TextField(this, 74, y, 350, 22);
        macro->SetName(QStringLiteral("TextMacro"));
        macro->SetIndex(n);
        macro->SetMask(QStringLiteral(">") + QString(64, QLatin1Char('&')));
        macro->SetLimitText(100);
        TextMacro[i] = macro;

        auto *caption = new fw::TextField(this, 440, y, 80, 22);
        caption->SetName(QStringLiteral("TextBevelText"));
        caption->SetIndex(n);
        caption->SetAlignment(fw::AlignCenter);
        TextBevelText[i] = caption;

        auto *qualifier = new fw::PopupMenu(this, 540, y + 1, 60, 20);
        qualifier->SetName(QStringLiteral("PopQualifier"));
        qualifier->SetIndex(n);
        qualifier->SetTextSize(12);
        // The modifier keys as Linux names them: Ctrl, Alt and Meta (codes 1000, 2000, 3000).
        qualifier->AddRows(
            {QStringLiteral("Nil"), QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Meta")});
        qualifier->SetListIndex(0);
        PopQualifier[i] = qualifier;

        auto *key = new fw::TextField(this, 620, y, 20, 22);
        key->SetName(QStringLiteral("TextShortCut"));
        key->SetIndex(n);
        key->SetLimitText(1);
        key->SetAlignment(fw::AlignCenter);
        TextShortCut[i] = key;
        for (fw::TextField *f : {macro, caption, key}) {
            f->SetTextSize(12);
            f->SetBackColor(kField);
        }
    }
    PushCancel = new fw::PushButton(this, 436, 390, 80, 20, QStringLiteral("Cancel"));
    PushCancel->SetName(QStringLiteral("PushCancel"));
    SetCancelButton(PushCancel);
    PushCancel->Action = [this] { PushCancel_Action(); };
    PushSave = new fw::PushButton(this, 560, 390, 80, 20, QStringLiteral("Save"));
    PushSave->SetName(QStringLiteral("PushSave"));
    PushSave->SetDefault(true);
    SetDefaultButton(PushSave);
    PushSave->Action = [this] { PushSave_Action(); };

    // Tab walks each row's command, caption and key fields, then the buttons, then the popups.
    QWidget *prev = nullptr;
    // Links each widget to the one passed before it; the first call only records its widget. The
    // order of the calls below is therefore the tab order, and a new field has to be chained at
    // its place.
    auto chain = [&prev](QWidget *w) {
        if (prev)
            setTabOrder(prev, w);
        prev = w;
    };
    for (int n = 1; n <= TRCVR::kK3Macros; ++n) {
        const size_t i = static_cast<size_t>(n);
        chain(TextMacro[i]);
        chain(TextBevelText[i]);
        chain(TextShortCut[i]);
    }
    chain(PushSave);
    chain(PushCancel);
    for (int n = 1; n <= TRCVR::kK3Macros; ++n)
        chain(PopQualifier[static_cast<size_t>(n)]);
}

void WinK3Config::Event_Open() {
    const TRCVR::K3MacroSet &m = panel_.Control().macros;
    for (int n = 1; n <= TRCVR::kK3Macros; ++n) {
        const size_t i = static_cast<size_t>(n);
        const TRCVR::K3Macro &macro = m[i - 1];
        TextMacro[i]->SetText(macro.command);
        TextBevelText[i]->SetText(macro.caption);
        // The model holds qualifier and key as one code. Decoding gives the popup row (0 is Nil)
        // and the key text, the reverse of the step in Edited.
        const TRCVR::K3Shortcut s = TRCVR::K3DecodeShortcut(macro.shortcut);
        PopQualifier[i]->SetListIndex(s.qualifier);
        TextShortCut[i]->SetText(s.key);
    }
    TextMacro[1]->SetFocus();
}

TRCVR::K3MacroSet WinK3Config::Edited() const {
    TRCVR::K3MacroSet out;
    for (int n = 1; n <= TRCVR::kK3Macros; ++n) {
        const size_t i = static_cast<size_t>(n);
        TRCVR::K3Macro &m = out[i - 1];
        m.command = TextMacro[i]->Text().trimmed();
        m.caption = TextBevelText[i]->Text().trimmed();
        m.shortcut = TRCVR::K3ShortcutCode(PopQualifier[i]->ListIndex(), TextShortCut[i]->Text());
    }
    return out;
}

void WinK3Config::PushSave_Action() {
    const TRCVR::K3MacroSet macros = Edited();
    // The panel gets the macros before the file is written, so after a failed save the edited ones
    // are still in use.
    panel_.Control().macros = macros;
    panel_.ShowMacros();
    // The error text is kept in a local, so the dialog can close first and the message comes up
    // after it.
    const QString error =
        TRCVR::SaveK3Macros(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")), macros);
    Close();
    if (!error.isEmpty())
        fw::MsgBox(QStringLiteral("The K3 macros could not be saved: ") + error);
}

void WinK3Config::PushCancel_Action() {
    Close();
}

} // namespace tarvik
