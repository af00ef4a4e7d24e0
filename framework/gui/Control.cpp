#include "framework/gui/Control.h"

#include "framework/core/ShownText.h"
#include "framework/gui/Keyboard.h"
#include "framework/gui/Window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTextDocument>

namespace fw {

namespace {
// A font the widget has already (the same attributes set on it) changes nothing.
void ApplyFont(QWidget *w, const QFont &f) {
    const QFont now = w->font();
    if (f == now && f.resolveMask() == now.resolveMask())
        return;
    w->setFont(f);
}
} // namespace

Control::Control(QWidget *self) : self_(self) {
    window_ = Window::Of(self->parentWidget());
    if (window_)
        window_->RegisterControl(this);
}

Control::~Control() {
    if (window_)
        window_->UnregisterControl(this);
}

QPoint Control::ParentOffset() const {
    QWidget *parent = self_->parentWidget();
    if (!parent)
        return {};
    QPoint off;
    if (window_ && parent != window_)
        off = parent->mapTo(window_, QPoint(0, 0));
    if (window_)
        off.ry() -= window_->ClientTop();
    return off;
}

int Control::Left() const {
    return self_->x() + ParentOffset().x();
}
int Control::Top() const {
    return self_->y() + ParentOffset().y();
}

void Control::SetBounds(int left, int top, int width, int height) {
    QPoint off = ParentOffset();
    self_->setGeometry(left - off.x(), top - off.y(), width, height);
    BoundsChanged();
}

void Control::SetHelpTag(const QString &t) {
    helpTag_ = t;
    self_->setToolTip(PlainToolTip(t));
}

QString PlainToolTip(const QString &text) {
    const QString shown = ShownMessage(text);
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void Control::SetVisible(bool on) {
    visible_ = on;
    self_->setVisible(on && !pageHidden_);
}

void Control::SetPageHidden(bool hidden) {
    pageHidden_ = hidden;
    self_->setVisible(visible_ && !pageHidden_);
}

void Control::SetTextFont(const QString &family) {
    QFont f = self_->font();
    if (family.isEmpty() || family == "System" || family == "SmallSystem")
        f.setFamily(QApplication::font().family());
    else
        f.setFamily(family);
    ApplyFont(self_, f);
}

double Control::TextSize() const {
    QFont f = self_->font();
    return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
}

void Control::SetTextSize(double px) {
    QFont f = self_->font();
    if (px > 0)
        f.setPixelSize(int(px + 0.5));
    else
        f.setPixelSize(QApplication::font().pixelSize() > 0 ? QApplication::font().pixelSize() : 12);
    ApplyFont(self_, f);
}

void Control::SetBold(bool on) {
    QFont f = self_->font();
    f.setBold(on);
    ApplyFont(self_, f);
}
void Control::SetItalic(bool on) {
    QFont f = self_->font();
    f.setItalic(on);
    ApplyFont(self_, f);
}
void Control::SetUnderline(bool on) {
    QFont f = self_->font();
    f.setUnderline(on);
    ApplyFont(self_, f);
}

// A colour set to what the control shows already changes nothing.
void Control::SetTextColor(const QColor &c) {
    if (c == textColor_)
        return;
    textColor_ = c;
    ApplyColors();
}
void Control::SetBackColor(const QColor &c) {
    if (c == backColor_)
        return;
    backColor_ = c;
    ApplyColors();
}

void Control::ApplyColors() {
    QPalette p = self_->palette();
    if (textColor_.isValid()) {
        // A disabled control keeps the style's greyed text.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(g, r, textColor_);
    }
    if (backColor_.isValid()) {
        p.setColor(QPalette::Base, backColor_);
        p.setColor(QPalette::Window, backColor_);
        p.setColor(QPalette::Button, backColor_);
    }
    self_->setPalette(p);
}

void Control::Refresh() {
    self_->update();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(self_))
        area->viewport()->update(); // the rows are painted there
}

void Control::SetFocus() {
    // Hidden or inactive windows (offscreen tests) get no focus events from
    // Qt; the framework raises GotFocus/LostFocus itself then.
    static QPointer<QWidget> fakeFocus;
    self_->setFocus(Qt::OtherFocusReason);
    if (self_->hasFocus()) {
        fakeFocus = nullptr;
        return;
    }
    if (fakeFocus == self_)
        return;
    if (QWidget *old = fakeFocus.data()) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(old, &out);
    }
    fakeFocus = self_;
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(self_, &in);
}

void Control::SimulateKey(const Key &key) {
    QKeyEvent press(QEvent::KeyPress, key.code, key.modifiers, key.text);
    QApplication::sendEvent(self_, &press);
    QKeyEvent release(QEvent::KeyRelease, key.code, key.modifiers, key.text);
    QApplication::sendEvent(self_, &release);
}

void Control::SimulateKey(int qtKey, const QString &text, Qt::KeyboardModifiers mods) {
    SimulateKey(Key{qtKey, text, mods});
}

void Control::TypeText(const QString &text) {
    for (QChar c : text)
        SimulateKey(Key::FromText(QString(c)));
}

bool Control::HandleKeyPress(QKeyEvent *e) {
    if (KeyDown && KeyDown(Key{e->key(), e->text(), e->modifiers()})) {
        e->accept();
        return true;
    }
    // Alt with a character is a command; what no handler took is no text either.
    if (keyboard::IsAltTyping(*e) && keyboard::TakesText(self_)) {
        e->accept();
        return true;
    }
    return false;
}

bool Control::IsMenuKey(const QKeyEvent *e) const {
    // Plain typing never stands on a menu item: only keys with Ctrl, Alt or Meta are looked up.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    if (!(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const fw::Window *w = fw::Window::Of(self_);
    MenuBar *bar = w ? w->Bar() : nullptr;
    if (!bar)
        return false;
    return bar->EnabledItemOn(QKeySequence(QKeyCombination(mods, Qt::Key(e->key()))));
}

void Control::HandleKeyRelease(QKeyEvent *e) {
    if (KeyUp)
        KeyUp(Key{e->key(), e->text(), e->modifiers()});
}

bool Control::HandleMousePress(QMouseEvent *e) {
    mouseCaptured_ = false;
    if (!MouseDown)
        return false;
    QPoint p = e->position().toPoint();
    if (MouseDown(p.x(), p.y())) {
        mouseCaptured_ = true;
        e->accept();
        return true;
    }
    return false;
}

void Control::HandleMouseMove(QMouseEvent *e) {
    QPoint p = e->position().toPoint();
    if (mouseCaptured_ && (e->buttons() & Qt::LeftButton)) {
        if (MouseDrag)
            MouseDrag(p.x(), p.y());
    } else if (MouseMove) {
        MouseMove(p.x(), p.y());
    }
}

void Control::HandleMouseRelease(QMouseEvent *e) {
    if (mouseCaptured_) {
        mouseCaptured_ = false;
        QPoint p = e->position().toPoint();
        if (MouseUp)
            MouseUp(p.x(), p.y());
    }
}

} // namespace fw
