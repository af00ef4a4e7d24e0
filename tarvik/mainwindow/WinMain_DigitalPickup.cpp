// Call pick-up from the received digital text: the colours of the calls found, the list
// of new calls beside the text, and taking a call into the entry line by click or key.
#include "framework/core/Database.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/entry/CallVault.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/mainwindow/WinMain_DigitalSide.h"

#include <QTextCursor>

namespace tarvik {

namespace dg = digital;

// 0 not in the log (or no log), 1 worked on another band or mode, 2 on this one.
int WinMain::CheckInLog(const QString &call, const QString &band, const QString &mode) {
    return entry_->Checks().InLog(call, band, mode);
}

bool WinMain::CheckInMaster(const QString &call) {
    const auto table = entry_->Checks().Vault()->Calls();
    return table && table->Find(call.toUpper()) >= 0;
}

void WinMain::CheckForRTTYCall() {
    DigitalState &d = state_.digital;
    const QString text = EditRTTY->Text();
    dg::PickupLookups lk;
    const QString band = EntryBandText(), mode = EntryModeText();
    lk.inLog = [&](const QString &c) { return CheckInLog(c, band, mode); };
    lk.inMaster = [&](const QString &c) { return CheckInMaster(c); };
    lk.myCall = state_.own.MyCall;
    const dg::PickupResult r = dg::Scan(text, d.RTTYWords, lk);
    if (!r.colours.empty()) {
        const int selStart = EditRTTY->SelStart(), selLength = EditRTTY->SelLength();
        for (const dg::Colouring &c : r.colours) {
            EditRTTY->SetSelStart(c.start);
            EditRTTY->SetSelLength(c.length);
            EditRTTY->SetSelTextColor(c.color);
        }
        EditRTTY->SetSelStart(selStart);
        EditRTTY->SetSelLength(selLength);
    }
    for (const QString &call : r.listed) {
        bool listed = false;
        for (int row = 0; row < ListRTTYCall->ListCount() && !listed; ++row)
            listed = ListRTTYCall->Cell(row, 0).compare(call, Qt::CaseInsensitive) == 0;
        if (listed)
            continue;
        ListRTTYCall->InsertRow(0, call);
        while (ListRTTYCall->ListCount() > dg::kPickedRows)
            ListRTTYCall->RemoveRow(ListRTTYCall->ListCount() - 1);
        ListRTTYCall->SetListIndex(0);
    }
    if (r.cutChars > 0) {
        EditRTTY->SetSelStart(0);
        EditRTTY->SetSelLength(r.cutChars);
        EditRTTY->SetSelText(QString());
        EditRTTY->ScrollToEnd();
    }
    d.RTTYWords = r.words;
}

// Taking a call: into the entry line, the caret after it.
static void TakeCall(WinMain &w, const QString &call) {
    w.Entry().EditCall->SetText(call.toUpper());
    w.Entry().EditCall->SetFocus();
    w.Entry().EditCall->SetSelStart(20);
}

static void SendExchangeForMode(WinMain &w) {
    if (w.EntryModeText() == QLatin1String("RTTY"))
        w.SendRTTYExchange();
    else if (w.EntryModeText() == QLatin1String("BPSK"))
        w.SendBPSKExchange();
}

bool WinMain::EditRTTY_MouseDown(int x, int y) {
    const int pos = EditRTTY->cursorForPosition(QPoint(x, y)).position();
    const QString word = dg::WordAt(EditRTTY->Text(), pos);
    if (!word.isEmpty()) {
        entry_->EditCall->SetText(word);
        entry_->TimerFocus->SetMode(fw::Timer::ModeSingle);
        if (fw::Keyboard::AsyncControlKey())
            SendExchangeForMode(*this);
    }
    return false;
}

void WinMain::EditRTTY_MouseEnter() {
    state_.digital.MouseIsInSpectrum = true;
}
void WinMain::EditRTTY_MouseExit() {
    state_.digital.MouseIsInSpectrum = false;
}
void WinMain::EditRTTY_SelChange() {}

static bool RttyOrPsk(const WinMain &w) {
    return w.EntryModeText() == QLatin1String("RTTY") || w.EntryModeText() == QLatin1String("BPSK");
}

// Up (any mode) and down (RTTY, PSK) move to the call list; the key is not consumed.
static bool ArrowToList(WinMain &w, const fw::Key &key) {
    if (key.Is(Qt::Key_Up) || (key.Is(Qt::Key_Down) && RttyOrPsk(w)))
        w.FocusCallList();
    return false;
}

bool WinMain::EditRTTY_KeyDown(const fw::Key &key) {
    return ArrowToList(*this, key);
}
bool WinMain::CanSpectrum_KeyDown(const fw::Key &key) {
    return ArrowToList(*this, key);
}
bool WinMain::CanTones_KeyDown(const fw::Key &key) {
    return ArrowToList(*this, key);
}

void WinMain::ListRTTYCall_DoubleClick() {
    const int row = ListRTTYCall->ListIndex();
    if (row < 0)
        return;
    TakeCall(*this, ListRTTYCall->Cell(row, 0));
    if (fw::Keyboard::AsyncControlKey())
        SendExchangeForMode(*this);
}

bool WinMain::ListRTTYCall_KeyDown(const fw::Key &key) {
    const int row = ListRTTYCall->ListIndex();
    if (!RttyOrPsk(*this) || row < 0)
        return false;
    const QString exchangeKey =
        state_.entry.ExchangeKey.isEmpty() ? QStringLiteral("+") : state_.entry.ExchangeKey;
    if (key.text == exchangeKey) {
        TakeCall(*this, ListRTTYCall->Cell(row, 0));
        SendExchangeForMode(*this);
        return true;
    }
    if (key.Is(Qt::Key_Space)) {
        TakeCall(*this, ListRTTYCall->Cell(row, 0));
        return true;
    }
    if (key.Is(Qt::Key_Backspace)) {
        ListRTTYCall->RemoveRow(row);
        return true;
    }
    return false;
}

void WinMain::ListRTTYCall_MouseEnter() {
    state_.digital.MouseIsInSpectrum = true;
}
void WinMain::ListRTTYCall_MouseExit() {
    state_.digital.MouseIsInSpectrum = false;
}

bool WinMain::ListRTTYCall_CellBackgroundPaint(fw::Graphics &g, int row, int) {
    g.SetForeColor(row % 2 == 0 ? QColor(240, 240, 240) : QColor(206, 220, 185));
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

} // namespace tarvik
