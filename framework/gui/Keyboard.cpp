#include "framework/gui/Keyboard.h"

#include "framework/gui/Control.h"
#include "framework/gui/Window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace fw::keyboard {

namespace {

// How long after a window showed or went, or a box went, the desktop's hand-overs are taken
// back: a window manager focuses a new or the next window within this, also on a loaded machine.
constexpr int kSettleMs = 2000;

bool Usable(const QWidget *w) {
    if (!w || !w->isVisible() || w->isMinimized())
        return false;
    const Window *win = dynamic_cast<const Window *>(w);
    return !win || !win->IsClosed();
}

class Guard : public QObject {
public:
    KeyboardRule *rule = nullptr;
    QPointer<QWidget> home;
    QPointer<QWidget> comingBack;
    std::vector<QPointer<Window>> order; // front first
    QElapsedTimer clock;
    qint64 settleUntil = -1;

    Guard() { clock.start(); }

    bool Settling() const { return clock.elapsed() < settleUntil; }

    void ToFront(Window *w) {
        std::erase_if(order, [w](const QPointer<Window> &o) { return !o || o == w; });
        order.insert(order.begin(), w);
    }
    void StartSettling() { settleUntil = clock.elapsed() + kSettleMs; }

    QWidget *Target() const {
        if (Usable(home))
            return home;
        Window *fallback = rule ? rule->Fallback() : nullptr;
        return Usable(fallback) ? fallback : nullptr;
    }

    static bool BoxUp() { return QApplication::activeModalWidget() != nullptr; }

    // The keyboard to the home window; keepField: it keeps the field it had.
    void Return(bool keepField) {
        QWidget *target = Target();
        if (!target || BoxUp())
            return;
        if (QApplication::activeWindow() == target) {
            if (comingBack == target)
                comingBack = nullptr;
            return;
        }
        if (keepField)
            ComeBack(target);
        target->activateWindow();
    }

    void ComeBack(QWidget *target) {
        comingBack = target;
        // Until its activation has been handled (or the desktop never gave it).
        QTimer::singleShot(kSettleMs, this, [this, t = QPointer<QWidget>(target)] {
            if (comingBack == t)
                comingBack = nullptr;
        });
    }

    void QueueReturn(bool keepField) {
        QTimer::singleShot(0, this, [this, keepField] { Return(keepField); });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        // The framework's controls drop Alt typing once their own key handler has passed on it.
        if (e->type() == QEvent::KeyPress && IsAltTyping(*static_cast<QKeyEvent *>(e)) && TakesText(w) &&
            !dynamic_cast<Control *>(w)) {
            e->accept();
            return true;
        }
        if (e->type() == QEvent::WindowActivate && w->isWindow())
            if (auto *win = dynamic_cast<Window *>(w))
                ToFront(win);
        if (!rule)
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            Clicked(w->window());
            break;
        case QEvent::WindowActivate:
            if (w->isWindow())
                Activated(w);
            break;
        case QEvent::Hide:
            if (w->isWindow() && IsBox(w) && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                BoxGone();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The operator clicked into a window: it has the keyboard now.
    void Clicked(QWidget *top) {
        if (IsBox(top) || BoxUp())
            return;
        home = top;
        if (!top->isActiveWindow())
            top->activateWindow();
    }

    void Activated(QWidget *top) {
        if (top == comingBack) {
            QTimer::singleShot(0, this, [this, t = QPointer<QWidget>(top)] {
                if (comingBack == t)
                    comingBack = nullptr;
            });
            return;
        }
        // A notice (a box shown without the keyboard) that a platform activates as it shows.
        if (IsBox(top) && !top->isModal() && top->testAttribute(Qt::WA_ShowWithoutActivating) &&
            QApplication::mouseButtons() == Qt::NoButton) {
            QueueReturn(true);
            return;
        }
        if (IsBox(top) || BoxUp() || top == Target())
            return;
        if (!Settling()) { // the operator's own choice, through the desktop
            home = top;
            return;
        }
        QueueReturn(true); // the desktop gave it: it goes back home
    }
};

Guard *TheGuard() {
    static QPointer<Guard> guard;
    if (!guard && qApp) {
        guard = new Guard;
        guard->setParent(qApp);
        qApp->installEventFilter(guard);
    }
    return guard;
}

} // namespace

void SetRule(KeyboardRule *rule) {
    if (Guard *g = TheGuard()) {
        g->rule = rule;
        g->home = nullptr;
        g->comingBack = nullptr;
    }
}

KeyboardRule *Rule() {
    Guard *g = TheGuard();
    return g ? g->rule : nullptr;
}

QWidget *Home() {
    Guard *g = TheGuard();
    return g && g->rule ? g->Target() : nullptr;
}

std::vector<Window *> FrontOrder() {
    std::vector<Window *> out;
    if (Guard *g = TheGuard())
        for (const QPointer<Window> &w : g->order)
            if (w && Usable(w) && !IsBox(w))
                out.push_back(w);
    // Windows shown before anything was told, in the order they were activated.
    for (Window *w : Window::OpenWindows())
        if (Usable(w) && !IsBox(w) && std::find(out.begin(), out.end(), w) == out.end())
            out.push_back(w);
    return out;
}

bool IsAltTyping(const QKeyEvent &e) {
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = e.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

bool TakesText(const QWidget *w) {
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *area = qobject_cast<const QTextEdit *>(w))
        return !area->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}

bool IsBox(const QWidget *top) {
    if (!top)
        return false;
    switch (top->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return true;
    default:
        break;
    }
    if (qobject_cast<const QDialog *>(top))
        return true;
    if (const auto *w = dynamic_cast<const Window *>(top))
        return w->IsBox();
    return top->isModal();
}

bool ShowTakes(const Window &w) {
    KeyboardRule *rule = Rule();
    return !rule || IsBox(&w) || rule->TakesKeyboard(w);
}

void Shown(Window &w, bool took) {
    Guard *g = TheGuard();
    if (!g)
        return;
    g->ToFront(&w);
    if (!g->rule)
        return;
    if (took && !IsBox(&w))
        g->home = &w;
    if (!took)
        g->StartSettling();
}

void Gone(QWidget *top, bool wasHome) {
    Guard *g = TheGuard();
    if (!g || !g->rule)
        return;
    g->StartSettling();
    if (!wasHome && top != g->home)
        return;
    if (top == g->home)
        g->home = nullptr;
    g->Return(false);
}

void BoxGone() {
    Guard *g = TheGuard();
    if (!g || !g->rule)
        return;
    g->StartSettling();
    if (QWidget *target = g->Target(); target && !Guard::BoxUp())
        g->ComeBack(target);
    g->QueueReturn(true);
}

bool ComesBack(const QWidget *window) {
    Guard *g = TheGuard();
    return g && window && g->comingBack == window;
}

} // namespace fw::keyboard
