/*
 * Runs the life of the program's top-level windows: opening, showing, modal runs, closing,
 * placement, and the keys and mouse events they pass on. A shared list holds the living windows,
 * front one first, and closed ones stay in it until they are destroyed. Showing goes through
 * RaiseOpen, which raises the open events once; closing goes through DoClose, whether code or the
 * desktop asks for it. The menu strip lies inside the widget, so client coordinates start
 * ClientTop() pixels down, and sizes and positions are converted between the two throughout.
 */
#include "framework/gui/Window.h"

#include "framework/gui/Application.h"
#include "framework/gui/Control.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Keyboard.h"
#include "framework/gui/Placement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>

namespace fw {

namespace {
std::vector<Window *> &AllWindows() {
    static std::vector<Window *> v; // front first
    return v;
}

QPointer<Window> &MainSlot() {
    static QPointer<Window> main;
    return main;
}

QList<QRect> Screens() {
    QList<QRect> out;
    for (int i = 0; i < ScreenCount(); ++i)
        out << ScreenAvailable(i);
    return out;
}

// For a frame at (100, 100) around an inner area at (108, 131) the left margin is 8 and the top
// one 31. A window never shown has no frame yet and gives zeros.
QMargins MarginsOf(const QWidget &w) {
    const QRect f = w.frameGeometry(), g = w.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}
} // namespace

Window::Window(Frame frame) : QWidget(nullptr), frame_(frame) {
    Qt::WindowFlags f = Qt::Window;
    switch (frame) {
    case Frame::Document:
        f = Qt::Window;
        break;
    case Frame::Modal:
    case Frame::MovableModal:
        f = Qt::Dialog;
        break;
    case Frame::Floating:
        f = Qt::Tool;
        break;
    case Frame::Plain:
        f = Qt::Window | Qt::FramelessWindowHint;
        break;
    }
    setWindowFlags(f);
    // Qt must not delete the window on close: DoClose decides that by deleteOnClose_, after its
    // own steps are done.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    AllWindows().push_back(this);
    if (frame == Frame::Document)
        SetMenuBar(&MenuBar::Instance());
    else
        FollowMenuKeys();
}

void Window::FollowMenuKeys() {
    // A dialog takes the Quit key alone: the program can be ended from any window.
    MenuBar &bar = MenuBar::Instance();
    bar.AddKeysTo(this, DialogFrame());
    // Connected once, however often this is called; a second connection would run the lambda twice
    // for each change.
    if (!followsKeys_)
        connect(&bar, &MenuBar::Changed, this, [this] {
            // With a bar of its own the window answers the change in RebuildMenuBar instead, and a
            // closed one needs no keys.
            if (!bar_ && !closed_)
                MenuBar::Instance().AddKeysTo(this, DialogFrame());
        });
    followsKeys_ = true;
}

Window::~Window() {
    if (MainSlot() == this)
        MainSlot() = nullptr;
    // Child widgets are deleted by the QWidget destructor, which runs after controls_ is gone, so
    // the controls are detached while the vector still exists.
    for (Control *c : controls_)
        c->DetachWindow();
    auto &all = AllWindows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // A window destroyed during its modal run ends the loop here; ShowModal then finds its
    // QPointer null and touches no member.
    if (modalLoop_)
        modalLoop_->quit();
}

int Window::ClientTop() const {
    return qtMenuBar_ ? qtMenuBar_->height() : 0;
}

// Changes the bar while the client area keeps its size. When a strip of 22 pixels appears, the
// children move down by 22 and the window grows by 22; when it goes, both are undone. Null takes
// the bar away and leaves the window with the menu keys alone.
void Window::SetMenuBar(MenuBar *bar) {
    if (bar_)
        disconnect(bar_, nullptr, this, nullptr);
    bar_ = bar;
    int oldTop = ClientTop();
    if (bar_)
        connect(bar_, &MenuBar::Changed, this, [this] { RebuildMenuBar(); });
    RebuildMenuBar();
    int delta = ClientTop() - oldTop;
    // The minimum height includes the strip, so it is renewed before the resize below: the old
    // minimum would stop the window from shrinking when the strip goes.
    if (resizable_)
        ApplyMinSize();
    if (delta != 0) {
        // Keep the controls where they were in client coordinates.
        for (QObject *o : children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w != qtMenuBar_)
                w->move(w->x(), w->y() + delta);
        resize(width(), height() + delta);
    }
}

void Window::RebuildMenuBar() {
    // Stays -1 when there was no strip. Otherwise the new strip takes over the old one's height,
    // so a changed menu does not shift the controls.
    int h = -1;
    if (qtMenuBar_) {
        h = qtMenuBar_->height();
        qtMenuBar_->hide();
        // Deleted later, as the old strip may still be handling the event that led to this change.
        qtMenuBar_->deleteLater();
        qtMenuBar_ = nullptr;
    }
    if (!bar_) {
        FollowMenuKeys();
        return;
    }
    MenuBar::RemoveKeysFrom(this);
    qtMenuBar_ = bar_->BuildQtMenuBar(this);
    if (h < 0)
        h = qtMenuBar_->sizeHint().height();
    qtMenuBar_->setGeometry(0, 0, width(), h);
    qtMenuBar_->setFixedHeight(h);
    qtMenuBar_->show();
}

// Outside dialogs Return and Escape reach these buttons wherever the keyboard is: they leave
// the Tab chain, so that keys typed into a tool window never push them (a Space after a Tab
// would close the window and send the rest of the keys to another one).
static void KeysOnly(bool dialog, PushButton *b) {
    if (b && !dialog)
        b->setFocusPolicy(Qt::NoFocus);
}

void Window::SetDefaultButton(PushButton *b) {
    defaultButton_ = b;
    defaultGuard_ = b;
    KeysOnly(DialogFrame(), b);
}
void Window::SetCancelButton(PushButton *b) {
    cancelButton_ = b;
    cancelGuard_ = b;
    KeysOnly(DialogFrame(), b);
}
PushButton *Window::DefaultButton() const {
    // Without a live guard the answer is null, which the callers test for before they push the
    // button.
    return defaultGuard_ ? defaultButton_ : nullptr;
}
PushButton *Window::CancelButton() const {
    return cancelGuard_ ? cancelButton_ : nullptr;
}

void Window::RegisterControl(Control *c) {
    controls_.push_back(c);
}
void Window::UnregisterControl(Control *c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

// A negative index matches any index, and the control registered first wins. Null when none fits.
Control *Window::ControlByName(const QString &name, int index) const {
    for (Control *c : controls_)
        if (c->Name() == name && (index < 0 || c->Index() == index))
            return c;
    return nullptr;
}

void Window::RaiseOpen() {
    if (opened_)
        return;
    // Set before any event is raised, so an open handler that shows the window again does not
    // raise them a second time.
    opened_ = true;
    // Open handlers may add or remove controls. The loop walks a copy and skips those unregistered
    // meanwhile; controls added during it are not visited.
    std::vector<Control *> copy = controls_;
    for (Control *c : copy)
        if (std::find(controls_.begin(), controls_.end(), c) != controls_.end())
            c->RaiseOpenEvent();
    Event_Open();
}

void Window::BringToFrontOfList() {
    auto &all = AllWindows();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    all.insert(all.begin(), this);
}

// Hidden windows count as open until they are closed. The result is a copy, so a caller may show,
// hide or close windows while walking it.
std::vector<Window *> Window::OpenWindows() {
    std::vector<Window *> v;
    for (Window *w : AllWindows())
        if (!w->closed_)
            v.push_back(w);
    return v;
}

Window *Window::Of(QWidget *w) {
    while (w) {
        if (auto *win = dynamic_cast<Window *>(w))
            return win;
        w = w->parentWidget();
    }
    return nullptr;
}

namespace {
// A count, not a flag, so that nested InactiveShows keep Show from activating until the last one
// ends.
int inactiveShows = 0; // InactiveShows alive
} // namespace

Window::InactiveShows::InactiveShows() {
    ++inactiveShows;
}

Window::InactiveShows::~InactiveShows() {
    --inactiveShows;
}

void Window::Show() {
    ShowWindow(inactiveShows == 0 && keyboard::ShowTakes(*this));
}

void Window::ShowInactive() {
    ShowWindow(false);
}

void Window::ShowWindow(bool activate) {
    // An open handler may close the window, hence the test of closed_ after it.
    RaiseOpen();
    if (closed_)
        return;
    if (isMinimized()) // brought back from the task bar
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // Noted before show(), which can change the active window; needed only when this window must
    // not take the keyboard.
    QWidget *const active = activate ? nullptr : QApplication::activeWindow();
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    show();
    raise();
    if (activate)
        activateWindow();
    else if (active && active != this && !keyboard::Rule())
        active->activateWindow(); // for platforms that activate every window they show
    // The window with the keyboard is the front one, which the menu commands go to first.
    if (activate) {
        BringBoxesToFront(this); // a box up over the window stays in front of it
        BringToFrontOfList();
    }
    keyboard::Shown(*this, activate);
    if (auto *app = Application::Instance())
        app->WindowShown(this);
}

void Window::Hide() {
    // Read before hide(), since a hidden window is no longer the active one.
    const bool hadKeyboard = isActiveWindow();
    hide();
    if (keyboard::Rule() && !IsBox())
        keyboard::Gone(this, hadKeyboard);
    // A hidden modal window can take no answer: its modal run ends.
    if (modalLoop_)
        modalLoop_->quit();
}

bool Window::Close() {
    return DoClose(false);
}

// True when the window is closed on return, also if it was closed before. False when
// Event_CancelClose objects, or when a handler run from here asks to close the window again.
bool Window::DoClose(bool appQuitting) {
    if (closed_)
        return true;
    if (closing_)
        return false;
    closing_ = true;
    if (Event_CancelClose(appQuitting)) {
        closing_ = false;
        return false;
    }
    Event_Close();
    // Set before hide() and the steps after it, so that code they run finds the window closed and
    // OpenWindows leaves it out.
    closed_ = true;
    closing_ = false;
    // A closed window never shows again: it follows the menu bar no longer.
    if (bar_)
        disconnect(bar_, nullptr, this, nullptr);
    // The keyboard a tool window had goes back to the main window (a desktop may leave it with
    // none); a dialog's goes back to the window it was opened over, as the desktop does it.
    Window *main = MainWindow();
    const bool hadKeyboard = isActiveWindow();
    const bool giveBack =
        main && main != this && !DialogFrame() && hadKeyboard && main->isVisible() && !main->closed_;
    hide();
    if (keyboard::Rule()) {
        if (!IsBox())
            keyboard::Gone(this, hadKeyboard);
    } else if (giveBack) {
        main->activateWindow();
    }
    if (modalLoop_)
        modalLoop_->quit();
    if (auto *app = Application::Instance())
        app->WindowClosed(this);
    // Deferred, because a button or key handler of this very window may be what called Close.
    if (deleteOnClose_)
        deleteLater();
    return true;
}

void Window::ShowModal() {
    RaiseOpen();
    if (closed_)
        return;
    // With a script no event loop runs: the window is shown, answered at once and taken down again
    // before the call returns.
    if (DialogScript::Scripted()) {
        inModal_ = true;
        show();
        BringToFrontOfList();
        // The scripted action or a pushed button may delete the window, so members are used
        // afterwards only through this pointer.
        QPointer<Window> self(this);
        DialogRecord rec;
        rec.kind = "Modal";
        rec.title = windowTitle();
        for (Control *c : controls_)
            if (auto *pb = dynamic_cast<PushButton *>(c))
                rec.buttons << pb->Caption();
        DialogScript::Answer a;
        bool ok = DialogScript::Take(rec, a);
        if (ok && a.action) {
            a.action(*this);
        } else if (ok && !a.cancel) {
            PushButton *target = nullptr;
            // An answer of "&Save" is looked up as "Save", in any case of letters. If several
            // captions match, the last one registered is pushed.
            QString want = QString(a.text).remove('&');
            for (Control *c : controls_)
                if (auto *pb = dynamic_cast<PushButton *>(c);
                    pb && pb->Caption().compare(want, Qt::CaseInsensitive) == 0)
                    target = pb;
            // "OK" also stands for the default button when no button has that caption.
            if (!target && want.compare("OK", Qt::CaseInsensitive) == 0)
                target = DefaultButton();
            if (target)
                target->Push();
            else
                DialogScript::Fail("Modal window \"" + windowTitle() + "\" has no button \"" + a.text + "\"");
        } else {
            // Cancel or no answer: the cancel button, else a plain close.
            if (PushButton *cb = CancelButton())
                cb->Push();
        }
        // An answer that left the window open still ends the run: the window is closed, or just
        // hidden if it refuses to close.
        if (self) {
            self->inModal_ = false;
            if (!self->closed_ && !self->DoClose(false))
                self->hide();
        }
        return;
    }
    // Set before Show(), since Qt applies a change of modality only when a window is shown.
    setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop_ = &loop;
    QPointer<Window> self(this);
    loop.exec();
    if (self) {
        // The loop lives on this stack frame, so the pointer must not outlast it.
        self->modalLoop_ = nullptr;
        self->setWindowModality(Qt::NonModal);
    }
}

int Window::Left() const {
    return geometry().x();
}
int Window::Top() const {
    return geometry().y();
}
// setGeometry places the inner area; move() would place the frame and shift
// the window by the title bar on every save and restore. An unchanged position
// is not set, so a window not placed yet keeps the desktop's placement.
void Window::SetLeft(int x) {
    if (x != Left())
        setGeometry(x, Top(), width(), height());
}
void Window::SetTop(int y) {
    if (y != Top())
        setGeometry(Left(), y, width(), height());
}
void Window::SetWidth(int w) {
    resize(w, height());
}
// The client height: a widget 322 high with a strip of 22 reports 300, and SetHeight(300) makes it
// 322 again.
int Window::Height() const {
    return height() - ClientTop();
}
void Window::SetHeight(int h) {
    resize(width(), h + ClientTop());
}
void Window::SetBounds(int left, int top, int w, int h) {
    if (left != Left() || top != Top())
        setGeometry(left, top, w, h + ClientTop());
    else
        resize(w, h + ClientTop());
}

void Window::SetMinSize(int w, int h) {
    minSize_ = QSize(w, h);
    if (resizable_)
        ApplyMinSize();
}

void Window::ApplyMinSize() {
    // A minimum height of 0 means none, so the strip is not added to it.
    setMinimumSize(minSize_.width(), minSize_.height() > 0 ? minSize_.height() + ClientTop() : 0);
}

void Window::SetResizable(bool on) {
    resizable_ = on;
    if (on) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ApplyMinSize();
    } else {
        // Fixes the size the window has now, so it must be set before this call. Turning resizing
        // on again lifts the maximum and restores minSize_.
        setFixedSize(size());
    }
}

void Window::SetBackColor(const QColor &c) {
    back_ = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    // An invalid colour turns the fill off again.
    setAutoFillBackground(c.isValid());
}

// A single pixel of the frame on some screen is enough to leave the window alone; otherwise it
// goes 20 pixels inside the first screen.
void Window::MoveOnScreen() {
    QRect g = frameGeometry();
    for (int i = 0; i < ScreenCount(); ++i)
        if (ScreenAvailable(i).intersects(g))
            return;
    QRect s = ScreenAvailable(0);
    if (s.isEmpty())
        return;
    move(s.left() + 20, s.top() + 20);
}

void Window::SetMainWindow(Window *w) {
    MainSlot() = w;
}

Window *Window::MainWindow() {
    return MainSlot().data();
}

// A hidden window may have no frame to measure yet, so it borrows the margins of the visible main
// window. Without one the frame equals the inner area.
QRect Window::FrameRect() const {
    QMargins m;
    if (isVisible())
        m = MarginsOf(*this);
    else if (const Window *main = MainWindow(); main && main != this && main->isVisible())
        m = MarginsOf(*main);
    return geometry().marginsAdded(m);
}

void Window::KeepOnScreen() {
    const QRect frame = FrameRect();
    const QRect fitted = placement::FitOnScreen(frame, Screens());
    if (fitted == frame)
        return;
    const QRect g = geometry();
    // Only the shift is taken from the fitted frame: if it lies 40 pixels further left, the inner
    // area moves 40 left, and its size stays.
    setGeometry(g.left() + fitted.left() - frame.left(), g.top() + fitted.top() - frame.top(), g.width(),
                g.height());
}

std::optional<double> Window::ScaleToFitScreen() const {
    const QRect frame = FrameRect();
    return placement::ScaleToFit(frame.size(), placement::ScreenOf(frame, Screens()));
}

void Window::PlaceBesideMainWindow() {
    Window *main = MainWindow();
    if (!main || main == this || main->IsClosed())
        return;
    const QRect mainFrame = main->FrameRect();
    QRect clear = main->KeepClearArea();
    if (!clear.isEmpty()) {
        const QPoint client = main->geometry().topLeft() + QPoint(0, main->ClientTop());
        // The area is in client coordinates, where the strip's top is at -ClientTop(). An area
        // reaching that far up is extended over the title bar too.
        const bool fromTop = clear.top() <= -main->ClientTop();
        clear.translate(client);
        if (fromTop)
            clear.setTop(mainFrame.top());
        clear = clear.intersected(mainFrame);
    }
    std::vector<QRect> others;
    for (Window *w : OpenWindows())
        if (w != this && w != main && w->isVisible())
            others.push_back(w->FrameRect());
    const QRect frame = FrameRect();
    const QPoint at = placement::PlaceBeside(frame.size(), mainFrame, clear, Screens(), others);
    // PlaceBeside gives the corner of the frame, but setGeometry wants the inner area, so the
    // offset between the two is added.
    const QPoint inner = at + (geometry().topLeft() - frame.topLeft());
    setGeometry(inner.x(), inner.y(), width(), height());
}

// Floating windows have no place in the task bar: they hide, and come back with the first
// window the operator brings back.
static std::vector<QPointer<Window>> &HiddenWithTheOthers() {
    static std::vector<QPointer<Window>> hidden;
    return hidden;
}

void Window::MinimizeAll() {
    for (Window *w : OpenWindows()) {
        if (!w->isVisible() || w->isMinimized())
            continue;
        if (w->frame_ == Frame::Floating) {
            w->hide();
            // Only floating windows hidden here are noted; one that was hidden already stays
            // hidden when the others return.
            HiddenWithTheOthers().emplace_back(w);
        } else {
            w->showMinimized();
        }
    }
}

// False both when no handler is registered for the item and when the handler declines it.
bool Window::HandleMenu(MenuItem &item) {
    auto it = menuHandlers_.find(item.Name());
    return it != menuHandlers_.end() && it->second(item);
}

void Window::SimulateKey(const Key &key) {
    QWidget *target = QApplication::focusWidget();
    // With the focus in another window, or nowhere, the window itself gets the key.
    if (!target || Of(target) != this)
        target = this;
    QKeyEvent press(QEvent::KeyPress, key.code, key.modifiers, key.text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key.code, key.modifiers, key.text);
    QApplication::sendEvent(target, &release);
}

void Window::closeEvent(QCloseEvent *e) {
    // False from DoClose makes the desktop's close request fail, and the window stays open.
    if (closed_ || DoClose(false))
        e->accept();
    else
        e->ignore();
}

// Gets the keys that the focused control left unhandled. Event_KeyDown comes first, then Return
// for the default button and Escape for the cancel button; a disabled button is passed over.
// Escape with no enabled cancel button brings the main window forward from a tool window, which
// stays open.
void Window::keyPressEvent(QKeyEvent *e) {
    Key k{e->key(), e->text(), e->modifiers()};
    if (Event_KeyDown(k)) {
        e->accept();
        return;
    }
    if (PushButton *db = DefaultButton(); k.IsReturn() && db && db->isEnabled()) {
        db->Push();
        e->accept();
        return;
    }
    if (PushButton *cb = CancelButton(); k.code == Qt::Key_Escape && cb && cb->isEnabled()) {
        cb->Push();
        e->accept();
        return;
    }
    if (Window *main = MainWindow(); k.code == Qt::Key_Escape && !(k.modifiers & ~Qt::KeypadModifier) &&
                                     main && main != this && !DialogFrame() && !IsModal() &&
                                     !main->IsClosed()) {
        main->Show();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Window::paintEvent(QPaintEvent *e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    // Event_Paint draws in client coordinates, with its origin just below the strip.
    p.translate(0, ClientTop());
    Graphics g(p, width(), height() - ClientTop());
    Event_Paint(g);
}

void Window::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (qtMenuBar_)
        qtMenuBar_->setGeometry(0, 0, width(), qtMenuBar_->height());
    // Comes before Event_Resized, so the handler finds the anchored controls in their new places.
    ApplyAnchors();
    Event_Resized();
}

// The window size is noted at the first call only and serves all anchored controls, so anchor them
// all while the window still has that size.
void Window::Anchor(Control *c, bool left, bool top, bool right, bool bottom) {
    if (anchored_.empty())
        anchorBase_ = QSize(Width(), Height());
    anchored_.push_back({c, QRect(c->Left(), c->Top(), c->Width(), c->Height()), left, top, right, bottom});
}

void Window::ApplyAnchors() {
    if (anchored_.empty())
        return;
    const int dw = Width() - anchorBase_.width();
    const int dh = Height() - anchorBase_.height();
    for (const Anchored &a : anchored_) {
        // Starts from the noted rectangle, not the present one, so repeated resizing adds up no
        // errors. If the window went from 400 to 450 wide, a control anchored left and right grows
        // by 50, and one anchored right only moves by 50.
        QRect r = a.base;
        if (a.right && a.left)
            r.setWidth(r.width() + dw);
        else if (a.right)
            r.moveLeft(r.left() + dw);
        if (a.bottom && a.top)
            r.setHeight(r.height() + dh);
        else if (a.bottom)
            r.moveTop(r.top() + dh);
        a.control->SetBounds(r.left(), r.top(), std::max(0, r.width()), std::max(0, r.height()));
    }
}

void Window::moveEvent(QMoveEvent *e) {
    QWidget::moveEvent(e);
    Event_Moved();
}

void Window::mousePressEvent(QMouseEvent *e) {
    QPoint p = e->position().toPoint();
    // With a strip of 22, a click at y 30 is reported as 8.
    if (Event_MouseDown(p.x(), p.y() - ClientTop()))
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

bool Window::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate) {
        BringToFrontOfList();
        Event_Activate();
    } else if (e->type() == QEvent::WindowDeactivate) {
        Event_Deactivate();
    } else if (e->type() == QEvent::WindowStateChange && !isMinimized() &&
               (static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized)) {
        std::vector<QPointer<Window>> hidden;
        // Emptied by the swap before any window is shown, so the list cannot change under the loop
        // and the next restore does not show them again.
        hidden.swap(HiddenWithTheOthers());
        for (const QPointer<Window> &w : hidden)
            if (w && !w->IsClosed())
                w->show();
    }
    return QWidget::event(e);
}

} // namespace fw
