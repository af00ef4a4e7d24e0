// Top-level window with the classic lifecycle and one global instance per class.
//
// Lifecycle: construct (the subclass creates its controls in its constructor),
// then RaiseOpen() gives every control its Open event in creation order and
// then the window its Event_Open. Instance<T>(), New<T>(), Show() and
// ShowModal() raise Open on their own if it has not happened.
// Close() (also the close box and an application quit) asks
// Event_CancelClose first (true keeps the window open), then runs Event_Close,
// hides the window and, for windows made by Instance/New, deletes it later.
#pragma once

#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"
#include "framework/gui/Menu.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

class QMenuBar;
class QEventLoop;

namespace fw {

class Control;
class PushButton;

class Window : public QWidget {
    Q_OBJECT
public:
    enum class Frame { Document, Modal, MovableModal, Floating, Plain };

    explicit Window(Frame frame = Frame::Document);
    ~Window() override;

    // Lifecycle
    void RaiseOpen();
    bool IsOpened() const { return opened_; }
    void Show();
    // Shows the window and leaves the keyboard where it is (a window opened by incoming data).
    void ShowInactive();
    // While one lives, Show() leaves the keyboard where it is too (windows opened again by the
    // program, not by the operator).
    class InactiveShows {
    public:
        InactiveShows();
        ~InactiveShows();
        InactiveShows(const InactiveShows &) = delete;
        InactiveShows &operator=(const InactiveShows &) = delete;
    };
    void ShowModal(); // returns when the window has closed
    void Hide();
    bool Close(); // false when Event_CancelClose refused
    bool IsClosed() const { return closed_; }
    bool IsModal() const { return modalLoop_ != nullptr || inModal_; }
    // A dialog or a window shown modally: it has the keyboard while it is up, and gives it back.
    bool IsBox() const { return DialogFrame() || IsModal() || isModal(); }
    void SetDeleteOnClose(bool on) { deleteOnClose_ = on; }

    // Properties
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString &t) { setWindowTitle(t); }
    // Left/Top are the inner area's position on the screen (below the title bar),
    // read and set alike.
    int Left() const;
    int Top() const;
    int Width() const { return width(); }
    int Height() const; // the client area, below the menu bar (as SetHeight takes it)
    void SetLeft(int x);
    void SetTop(int y);
    void SetWidth(int w);
    void SetHeight(int h);
    void SetBounds(int left, int top, int width, int height);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool on) { on ? Show() : Hide(); }
    // The smallest size the operator may give the window (height as Height() counts it);
    // kept while the window is resizable.
    void SetMinSize(int w, int h);
    void SetResizable(bool on);
    void SetBackColor(const QColor &c);
    QColor BackColor() const { return back_; }
    Frame FrameKind() const { return frame_; }
    // Height of the menu bar above the client area (0 without one). Control
    // and mouse coordinates are measured from below it.
    int ClientTop() const;
    // Moves a window that lies off every screen back onto the primary one.
    void MoveOnScreen();
    // Moves the window until its frame lies inside the visible area of the screen that shows
    // most of it (a larger window: its top-left corner with the title bar).
    void KeepOnScreen();
    // The scale at which the window's frame would fit its screen; nothing when it fits.
    std::optional<double> ScaleToFitScreen() const;
    // Places the window beside the program's main window where the screen has room, clear of
    // the other windows where it can be, and never over the main window's keep-clear area.
    // Nothing happens without a main window, or for the main window itself.
    void PlaceBesideMainWindow();
    // The window's frame (title bar and borders included) in screen coordinates; before the
    // desktop framed it, with the main window's frame margins.
    QRect FrameRect() const;

    // The program's main window, beside which new windows are placed; null for none.
    static void SetMainWindow(Window *w);
    static Window *MainWindow();
    // The part of the window (client coordinates; a top of -ClientTop() takes the menu bar and
    // title bar in) that other windows must never cover; empty: the whole window.
    virtual QRect KeepClearArea() const { return {}; }
    // The minimising of "Hide": every visible window of the program goes to the task bar,
    // where a click brings it back.
    static void MinimizeAll();

    // Default and cancel buttons (Return / Escape push them). In a window that is no dialog,
    // Escape that nothing takes (no cancel button, not Event_KeyDown) brings the main window
    // to the front.
    void SetDefaultButton(PushButton *b);
    void SetCancelButton(PushButton *b);
    PushButton *DefaultButton() const;
    PushButton *CancelButton() const;

    // Controls in creation order; by name (and index for control arrays).
    const std::vector<Control *> &Controls() const { return controls_; }
    Control *ControlByName(const QString &name, int index = -1) const;

    // Menus: handlers by item name; true ends the routing.
    template <class F> void AddMenuHandler(const QString &itemName, F f) {
        if constexpr (std::is_invocable_r_v<bool, F, MenuItem &>)
            menuHandlers_[itemName] = std::function<bool(MenuItem &)>(f);
        else
            menuHandlers_[itemName] = [f](MenuItem &) { return bool(f()); };
    }
    void RemoveMenuHandler(const QString &itemName) { menuHandlers_.erase(itemName); }
    bool HasMenuHandler(const QString &itemName) const { return menuHandlers_.count(itemName) > 0; }
    bool HandleMenu(MenuItem &item);
    // The menu model drawn as this window's menu bar; null for none. Document
    // windows use MenuBar::Instance() unless set otherwise.
    void SetMenuBar(MenuBar *bar);
    MenuBar *Bar() const { return bar_; }

    // Events
    virtual void Event_Open() {}
    virtual bool Event_CancelClose(bool appQuitting) {
        (void)appQuitting;
        return false;
    }
    virtual void Event_Close() {}
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Resized() {}

    // Keeps a control at its distances to the window edges it is anchored to as the window
    // resizes: anchored left and right it grows with the width, right only it moves with the
    // right edge (likewise top/bottom). Distances are taken from the window's size at the first
    // Anchor call.
    void Anchor(Control *c, bool left, bool top, bool right, bool bottom);
    virtual void Event_Moved() {}
    virtual bool Event_KeyDown(const Key &key) {
        (void)key;
        return false;
    }
    virtual void Event_EnableMenuItems() {}
    virtual void Event_Paint(Graphics &g) { (void)g; }
    virtual bool Event_MouseDown(int x, int y) {
        (void)x;
        (void)y;
        return false;
    }

    // Sends a key to the focused control (or the window) as if typed.
    void SimulateKey(const Key &key);

    // The window of a widget (walks up the parents), or null.
    static Window *Of(QWidget *w);
    // All open (not closed) framework windows, front first.
    static std::vector<Window *> OpenWindows();
    // Called by the framework when a window comes to the front.
    void BringToFrontOfList();

    // Internal: controls register here on construction.
    void RegisterControl(Control *c);
    void UnregisterControl(Control *c);

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void ApplyAnchors();
    struct Anchored {
        Control *control;
        QRect base;
        bool left, top, right, bottom;
    };
    std::vector<Anchored> anchored_;
    QSize anchorBase_;
    void moveEvent(QMoveEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void ShowWindow(bool activate);
    friend class DialogScript;
    void RebuildMenuBar();
    // A window without a menu bar takes the bar's keys all the same (a dialog the Quit key alone).
    void FollowMenuKeys();
    bool DialogFrame() const { return frame_ == Frame::Modal || frame_ == Frame::MovableModal; }
    void ApplyMinSize();
    bool DoClose(bool appQuitting);
    friend class Application;

    Frame frame_;
    bool opened_ = false;
    bool closed_ = false;
    bool closing_ = false;
    bool deleteOnClose_ = false;
    bool inModal_ = false;
    bool followsKeys_ = false;
    QEventLoop *modalLoop_ = nullptr;
    QColor back_;
    QSize minSize_{0, 0};
    bool resizable_ = true;
    std::vector<Control *> controls_;
    std::map<QString, std::function<bool(MenuItem &)>> menuHandlers_;
    MenuBar *bar_ = nullptr;
    QPointer<QMenuBar> qtMenuBar_;
    QPointer<QWidget> defaultGuard_, cancelGuard_;
    PushButton *defaultButton_ = nullptr;
    PushButton *cancelButton_ = nullptr;
};

// A new window of class T made on the heap, deleted when it closes, with its
// Open events raised.
template <class T, class... A> T *New(A &&...args) {
    T *w = new T(std::forward<A>(args)...);
    w->SetDeleteOnClose(true);
    w->RaiseOpen();
    return w;
}

namespace detail {
template <class T> QPointer<T> &InstanceSlot() {
    static QPointer<T> slot;
    return slot;
}
} // namespace detail

// The one global instance of window class T: the open one, or a new one
// (created, opened, not yet shown) when none is open. Destroyed on close.
template <class T> T &Instance() {
    auto &slot = detail::InstanceSlot<T>();
    if (!slot || slot->IsClosed())
        slot = New<T>();
    return *slot;
}
// The global instance if one is open, else null (creates nothing).
template <class T> T *InstanceIfOpen() {
    auto &slot = detail::InstanceSlot<T>();
    return (slot && !slot->IsClosed()) ? slot.data() : nullptr;
}

} // namespace fw
