// Where the keyboard goes. Between windows, one rule: the windows the operator opens to type in
// (this one, the cluster terminal, the QTC windows, the microKeyer settings) take the keyboard as
// they show; every other window shows in front and leaves it where the operator types, also one
// that shows late, one opened again at start or for a log, and under a window manager that
// focuses new windows; a box gives it back to where it was; a closed window, or Escape in one,
// gives it to the call field in view.
// In the main window, typed text belongs in the call field, or in the edit page's fields while
// that page shows: a click on a control that takes no text (popup, button, list, picture, label,
// the window's background) leaves the keyboard where it was, and a band or mode chosen in the
// entry line's popups, with the mouse or with keys, gives it back to the call field.
#include "tarvik/mainwindow/WinMain.h"

#include "tarvik/windows/WinMK.h"
#include "tarvik/windows/WinQTCin.h"
#include "tarvik/windows/WinQTCout.h"
#include "tarvik/windows/WinTerminal.h"

#include "framework/gui/Keyboard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTextEdit>

namespace tarvik {

namespace {

// A widget the operator types into (a read-only field only shows text).
bool TakesTyping(const QWidget *w) {
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *area = qobject_cast<const QTextEdit *>(w))
        return !area->isReadOnly();
    return false;
}

// The widget, or one it belongs to, is a typing one (a text area's viewport, say).
bool InsideTyping(const QWidget *w, const QWidget *top) {
    for (; w && w != top; w = w->parentWidget())
        if (TakesTyping(w))
            return true;
    return false;
}

// A click no longer takes the keyboard; Tab still reaches a control that Tab reached before.
void NoClickFocus(QWidget *w) {
    const Qt::FocusPolicy p = w->focusPolicy();
    if (p & Qt::ClickFocus)
        w->setFocusPolicy((p & Qt::TabFocus) ? Qt::TabFocus : Qt::NoFocus);
}

// The edit page's fields keep their own select-all (Ctrl+A, the menu's "Show all TRCVRs" in the
// entry line): what is typed after it replaces the whole value, also in a full masked field.
class OwnSelectAll : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(e)->matches(QKeySequence::SelectAll)) {
            e->accept();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

class MainKeyboardRule : public fw::KeyboardRule {
public:
    explicit MainKeyboardRule(WinMain &main) : main_(main) {}
    bool TakesKeyboard(const fw::Window &w) const override {
        return &w == &main_ || dynamic_cast<const WinTerminal *>(&w) || dynamic_cast<const WinQTCin *>(&w) ||
               dynamic_cast<const WinQTCout *>(&w) || dynamic_cast<const WinMK *>(&w);
    }
    fw::Window *Fallback() const override { return &main_; }

private:
    WinMain &main_;
};

} // namespace

void WinMain::InstallKeyboardRule() {
    keyboardRule_ = std::make_unique<MainKeyboardRule>(*this);
    fw::keyboard::SetRule(keyboardRule_.get());
}

fw::TextField *WinMain::CallFieldInView() const {
    return PagePanel1->Value() == 1 ? EditEditCall : entry_->EditCall;
}

void WinMain::KeyboardToCall() {
    fw::TextField *call = CallFieldInView();
    call->SetFocus();
    if (call == EditEditCall)
        call->SelectAll();
}

void WinMain::KeepKeyboardOnClicks() {
    setFocusPolicy(Qt::NoFocus); // a click on the background takes nothing
    for (QWidget *w : findChildren<QWidget *>())
        if (w->window() == this && !InsideTyping(w, this))
            NoClickFocus(w);
    for (fw::PopupMenu *p : {entry_->PopBand, entry_->PopMode})
        connect(p, QOverload<int>::of(&QComboBox::activated), this, [this] { ReturnKeyboardToCall(); });
    auto *selectAll = new OwnSelectAll(this);
    for (QLineEdit *field : PagePanel1->Page(1)->findChildren<QLineEdit *>())
        field->installEventFilter(selectAll);
}

bool WinMain::PassTypingToCall(const fw::Key &key) {
    const QChar c = key.Char();
    if (c.isNull() || !c.isPrint() || c == QLatin1Char(' ') || key.Ctrl() || key.Alt() || key.Meta())
        return false;
    KeyboardToCall();
    CallFieldInView()->SimulateKey(key);
    return true;
}

void WinMain::FocusCallList() {
    if (ListRTTYCall->isVisible() && !ListRTTYCall->visibleRegion().isEmpty())
        ListRTTYCall->SetFocus();
}

QRect WinMain::KeepClearArea() const {
    const int right = PagePanel1->Left() + PagePanel1->Width();
    const int bottom = PagePanel1->Top() + PagePanel1->Height();
    return QRect(QPoint(0, -ClientTop()), QPoint(right, bottom));
}

void WinMain::FollowReadOnly(fw::TextField *field) {
    if (field->ReadOnly())
        NoClickFocus(field);
    else
        field->setFocusPolicy(Qt::StrongFocus);
}

} // namespace tarvik
