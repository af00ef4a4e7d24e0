#include "framework/gui/Events.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <set>
#include <utility>

namespace fw {

namespace {
int beeps = 0;
bool cancelPressed = false;
std::set<int> keysDown;
std::function<void(const QString &)> urlHook;

// Tracks held keys and the cancel key for the whole application.
class KeyTracker : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            keysDown.insert(k->key());
            if (k->key() == Qt::Key_Escape ||
                (k->key() == Qt::Key_Period && (k->modifiers() & Qt::ControlModifier)))
                cancelPressed = true;
        } else if (e->type() == QEvent::KeyRelease) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!k->isAutoRepeat())
                keysDown.erase(k->key());
        } else if (e->type() == QEvent::ApplicationDeactivate) {
            keysDown.clear();
        }
        return QObject::eventFilter(o, e);
    }
};

// Owned by the application object, so it goes with it; a later application gets its own.
QPointer<KeyTracker> tracker;

void EnsureTracker() {
    if (!tracker && qApp) {
        tracker = new KeyTracker;
        tracker->setObjectName(QStringLiteral("fwKeyTracker"));
        tracker->setParent(qApp);
        qApp->installEventFilter(tracker);
    }
}
// The first DoEvents installs the tracker too.
const bool hooked = [] {
    SetEventLoopStartHook(EnsureTracker);
    return true;
}();
} // namespace

void InstallKeyTracker() {
    EnsureTracker();
}

Key Key::FromText(const QString &text) {
    Key k;
    k.text = text;
    if (!text.isEmpty()) {
        QChar c = text.at(0);
        if (c.isLetter())
            k.code = Qt::Key_A + (c.toUpper().unicode() - 'A');
        else if (c.unicode() < 128)
            k.code = c.unicode();
        else
            k.code = c.toUpper().unicode();
        if (c.isUpper())
            k.modifiers = Qt::ShiftModifier;
    }
    return k;
}

bool UserCancelled() {
    EnsureTracker();
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    return CancelPressed();
}

bool CancelPressed() {
    EnsureTracker();
    return std::exchange(cancelPressed, false);
}

void Beep() {
    ++beeps;
    if (qApp && QGuiApplication::platformName() != "offscreen")
        QApplication::beep();
}
int BeepCount() {
    return beeps;
}

void ShowURL(const QString &url) {
    if (urlHook) {
        urlHook(url);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(url));
}
void SetShowURLHook(std::function<void(const QString &)> hook) {
    urlHook = std::move(hook);
}

int ScreenCount() {
    return qApp ? int(QGuiApplication::screens().size()) : 0;
}
QRect ScreenAvailable(int index) {
    auto screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        return {};
    return screens.at(index)->availableGeometry();
}

namespace Keyboard {
bool AsyncKeyDown(int qtKey) {
    EnsureTracker();
    return keysDown.count(qtKey) > 0;
}
bool AsyncShiftKey() {
    return AsyncKeyDown(Qt::Key_Shift) || (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}
bool AsyncControlKey() {
    return AsyncKeyDown(Qt::Key_Control) || (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
}
bool AsyncOptionKey() {
    return AsyncKeyDown(Qt::Key_Alt) || (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier);
}
void SimulateDown(int qtKey, bool down) {
    if (down)
        keysDown.insert(qtKey);
    else
        keysDown.erase(qtKey);
}
} // namespace Keyboard

} // namespace fw
