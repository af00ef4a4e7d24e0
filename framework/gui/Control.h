// Base of every control: window coordinates, common properties and events.
//
// Every control wraps a Qt widget (it IS that widget: fw::PushButton derives
// from QPushButton). Its parent is a window or a panel page; Left/Top are
// always window coordinates, whatever the parent. Controls may be members of
// the window class or made with `new` and owned by the parent.
#pragma once

#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

namespace fw {

class Window;

// Alignment of a label's, field's or list column's text (AlignDecimal: list columns only).
enum Align { AlignDefault = 0, AlignLeft = 1, AlignCenter = 2, AlignRight = 3, AlignDecimal = 4 };

class Control {
public:
    explicit Control(QWidget *self);
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    QWidget *Widget() const { return self_; }
    fw::Window *Window() const { return window_; }

    QString Name() const { return name_; }
    void SetName(const QString &n) { name_ = n; }
    int Index() const { return index_; } // member index in a control array, -1 otherwise
    void SetIndex(int i) { index_ = i; }
    QVariant Tag() const { return tag_; }
    void SetTag(const QVariant &v) { tag_ = v; }

    int Left() const;
    int Top() const;
    int Width() const { return self_->width(); }
    int Height() const { return self_->height(); }
    void SetLeft(int x) { SetBounds(x, Top(), Width(), Height()); }
    void SetTop(int y) { SetBounds(Left(), y, Width(), Height()); }
    void SetWidth(int w) { SetBounds(Left(), Top(), w, Height()); }
    void SetHeight(int h) { SetBounds(Left(), Top(), Width(), h); }
    void SetBounds(int left, int top, int width, int height);

    bool Enabled() const { return self_->isEnabled(); }
    void SetEnabled(bool on) { self_->setEnabled(on); }
    // The control's own visibility (a control on a hidden page keeps its value).
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    // The help tag (tool tip) shows its text as plain text (PlainToolTip).
    QString HelpTag() const { return helpTag_; }
    void SetHelpTag(const QString &t);

    QString TextFont() const { return self_->font().family(); }
    void SetTextFont(const QString &family);
    double TextSize() const;
    void SetTextSize(double px); // 0: application default
    bool Bold() const { return self_->font().bold(); }
    void SetBold(bool on);
    bool Italic() const { return self_->font().italic(); }
    void SetItalic(bool on);
    bool Underline() const { return self_->font().underline(); }
    void SetUnderline(bool on);
    QColor TextColor() const { return textColor_; }
    virtual void SetTextColor(const QColor &c);
    QColor BackColor() const { return backColor_; }
    virtual void SetBackColor(const QColor &c);

    void SetFocus();
    bool HasFocus() const { return self_->hasFocus(); }
    // Repaints the control (a list's or text area's rows too).
    void Refresh();

    // Sends a key to the control as if typed (KeyDown first, then the
    // control's own handling).
    void SimulateKey(const Key &key);
    void SimulateKey(int qtKey, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Types each character of `text` through SimulateKey.
    void TypeText(const QString &text);

    // Events
    std::function<void()> Open;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<bool(const Key &)> KeyDown; // true swallows the key
    std::function<void(const Key &)> KeyUp;
    std::function<bool(int x, int y)> MouseDown; // true: MouseDrag/MouseUp follow
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

    // Internal
    void RaiseOpenEvent() {
        if (Open)
            Open();
    }
    void DetachWindow() { window_ = nullptr; }
    void SetPageHidden(bool hidden);
    // Called after SetBounds (hidden widgets get their resize events late).
    virtual void BoundsChanged() {}

protected:
    // Helpers the event overrides of ControlImpl call; each returns true when
    // the event was taken by a handler.
    bool HandleKeyPress(QKeyEvent *e);
    // True for a key that stands on an enabled item of the window's menu bar: the control's
    // own editing shortcut (Ctrl+U, Ctrl+A, ... of a text field) gives way to the menu.
    bool IsMenuKey(const QKeyEvent *e) const;
    void HandleKeyRelease(QKeyEvent *e);
    bool HandleMousePress(QMouseEvent *e);
    void HandleMouseMove(QMouseEvent *e);
    void HandleMouseRelease(QMouseEvent *e);
    void HandleFocusIn() {
        if (GotFocus)
            GotFocus();
    }
    void HandleFocusOut() {
        if (LostFocus)
            LostFocus();
    }
    void HandleEnter() {
        if (MouseEnter)
            MouseEnter();
    }
    void HandleLeave() {
        if (MouseExit)
            MouseExit();
    }
    void ApplyColors();
    QPoint ParentOffset() const; // the parent's origin in window coordinates

    QWidget *self_;
    fw::Window *window_ = nullptr;
    QString name_;
    int index_ = -1;
    QVariant tag_;
    bool visible_ = true;
    bool pageHidden_ = false;
    bool mouseCaptured_ = false;
    QColor textColor_;
    QColor backColor_;
    QString helpTag_;
};

// The tool tip that shows `text` as plain text (ShownMessage): Qt draws one that looks like
// markup as rich text.
QString PlainToolTip(const QString &text);

// Routes the Qt event handlers of widget class Q to Control's events.
template <class Q> class ControlImpl : public Q, public Control {
public:
    explicit ControlImpl(QWidget *parent) : Q(parent), Control(this) {}

protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::ShortcutOverride && IsMenuKey(static_cast<QKeyEvent *>(e))) {
            e->ignore(); // the menu item's shortcut runs
            return true;
        }
        return Q::event(e);
    }
    void keyPressEvent(QKeyEvent *e) override {
        if (!HandleKeyPress(e))
            Q::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent *e) override {
        HandleKeyRelease(e);
        Q::keyReleaseEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override {
        if (!HandleMousePress(e))
            Q::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override {
        HandleMouseMove(e);
        Q::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        HandleMouseRelease(e);
        Q::mouseReleaseEvent(e);
    }
    void focusInEvent(QFocusEvent *e) override {
        Q::focusInEvent(e);
        HandleFocusIn();
    }
    void focusOutEvent(QFocusEvent *e) override {
        Q::focusOutEvent(e);
        HandleFocusOut();
    }
    void enterEvent(QEnterEvent *e) override {
        Q::enterEvent(e);
        HandleEnter();
    }
    void leaveEvent(QEvent *e) override {
        Q::leaveEvent(e);
        HandleLeave();
    }
};

// Members of a control array, looked up by their Index (indices may have gaps).
template <class T> class ControlArray {
public:
    void Add(T *c, int index) {
        c->SetIndex(index);
        members_[index] = c;
    }
    T *operator()(int index) const {
        auto it = members_.find(index);
        return it == members_.end() ? nullptr : it->second;
    }
    T *At(int index) const { return (*this)(index); }
    bool Has(int index) const { return members_.count(index) > 0; }
    int Count() const { return int(members_.size()); }
    std::vector<int> Indices() const {
        std::vector<int> v;
        for (auto &[i, c] : members_)
            v.push_back(i);
        return v;
    }
    std::vector<T *> Members() const {
        std::vector<T *> v;
        for (auto &[i, c] : members_)
            v.push_back(c);
        return v;
    }
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }

private:
    std::map<int, T *> members_;
};

} // namespace fw
