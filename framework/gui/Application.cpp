#include "framework/gui/Application.h"

#include "framework/core/Memory.h"
#include "framework/core/Report.h"
#include "framework/gui/CachedStyle.h"
#include "framework/gui/Dialogs.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace fw {

namespace {
Application *instance = nullptr;
int sigFds[2] = {-1, -1};

// A failure told while the event loop runs is a window-modal box: what reported it (a handler
// of received data, a write in its transaction) goes on at once. Before the loop runs nothing
// else is handled, and a modal box keeps the text in front until it is read.
void Present(const QString &text) {
    if (QThread::currentThread()->loopLevel() > 0)
        MsgBoxAsync(text);
    else
        MsgBox(text);
}

void OnUnixSignal(int) {
    char c = 1;
    if (sigFds[0] >= 0) {
        ssize_t n = ::write(sigFds[0], &c, 1);
        (void)n;
    }
}
} // namespace

Application::Application(int &argc, char **argv) {
    UseOneHeap(); // before Qt's threads and ours (done before main already where this links)
    if (!qApp)
        ownedApp_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    previous_ = instance;
    instance = this;
    Keyboard::AsyncKeyDown(0); // starts tracking held keys
    SetErrorPresenter(Present);
    CachedStyle::Install();
    WatchForFirstWindow();
    WatchScreens();
}

Application::Application() {
    Q_ASSERT(qApp);
    QApplication::setQuitOnLastWindowClosed(false);
    previous_ = instance;
    instance = this;
    Keyboard::AsyncKeyDown(0); // starts tracking held keys
    SetErrorPresenter(Present);
    CachedStyle::Install();
    WatchForFirstWindow();
    WatchScreens();
}

// A screen that shrinks or goes away leaves no window out of view.
void Application::WatchScreens() {
    const auto keepAll = [] {
        for (Window *w : Window::OpenWindows())
            if (w->isVisible())
                w->KeepOnScreen();
    };
    const auto watch = [this, keepAll](QScreen *screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, keepAll);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, watch);
    // After Qt has moved the windows of the screen that went.
    connect(qApp, &QGuiApplication::screenRemoved, this, keepAll, Qt::QueuedConnection);
}

Application::~Application() {
    if (instance == this)
        instance = previous_;
    delete sigNotifier_;
    sigNotifier_ = nullptr;
}

Application *Application::Instance() {
    return instance;
}

int Application::Run() {
    if (quitting_)
        return 0; // quit before the loop started
    running_ = true;
    int rc = QApplication::exec();
    running_ = false;
    return rc;
}

bool Application::Quit() {
    if (quitting_)
        return true;
    quitting_ = true;
    // Front window first; a refusal cancels the quit.
    for (Window *w : Window::OpenWindows()) {
        if (!w->DoClose(true)) {
            quitting_ = false;
            return false;
        }
    }
    Event_Close();
    // exit, not quit: quit asks the Qt windows again, and a message box without a cancel
    // button refuses, which would leave the program running with its windows closed.
    if (running_)
        QCoreApplication::exit(0);
    return true;
}

Window *Application::FrontWindow() const {
    auto open = Window::OpenWindows();
    for (Window *w : open)
        if (w->isVisible())
            return w;
    return open.empty() ? nullptr : open.front();
}

bool Application::HandleMenu(MenuItem &item) {
    auto it = menuHandlers_.find(item.Name());
    return it != menuHandlers_.end() && it->second(item);
}

void Application::EnsureQuitItem() {
    MenuBar &bar = MenuBar::Instance();
    for (int m = 0; m < bar.Count(); ++m) {
        Menu *menu = bar.MenuAt(m);
        for (int i = 0; i < menu->Count(); ++i)
            if (menu->Item(i)->ItemKind() == MenuItem::Kind::Quit)
                return;
    }
    Menu *file = bar.FindMenu("FileMenu");
    for (int m = 0; !file && m < bar.Count(); ++m)
        if (QString(bar.MenuAt(m)->Text()).remove('&') == "File")
            file = bar.MenuAt(m);
    if (!file) {
        // A File menu goes first.
        file = bar.AddMenu("FileMenu", "&File");
    }
    if (file->Count() > 0)
        file->AppendSeparator();
    file->Append("FileQuit", "Quit", "Ctrl+Q", MenuItem::Kind::Quit);
}

void Application::SetApplicationFont() {
    QFont f;
    // The windows' boxes are sized for a face with Arial's widths (Liberation Sans,
    // Arimo); the wider faces after them clip some captions.
    const QStringList faces{"Liberation Sans", "Arimo", "Arial", "DejaVu Sans", "Noto Sans", "FreeSans"};
    const QStringList have = QFontDatabase::families();
    for (const QString &face : faces)
        if (have.contains(face)) {
            f.setFamily(face);
            break;
        }
    f.setPixelSize(12);
    // Calls, numbers and captions are Latin text: laid out without shaping (no kerning or
    // ligatures) it costs a fraction at every repaint. Scripts that need shaping are still shaped.
    f.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(f);
}

void Application::InstallSignalHandlers() {
    if (sigNotifier_)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sigFds) != 0)
        return;
    sigNotifier_ = new QSocketNotifier(sigFds[1], QSocketNotifier::Read);
    connect(sigNotifier_, &QSocketNotifier::activated, this, [this] { OnSignal(); });
    struct sigaction sa {};
    sa.sa_handler = OnUnixSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void Application::OnSignal() {
    char buf[16];
    ssize_t n = ::read(sigFds[1], buf, sizeof buf);
    (void)n;
    if (signalled_ || quitting_)
        return;
    signalled_ = true;
    Event_Signal();
    QuitOnSignal();
}

void Application::QuitOnSignal() {
    constexpr int kRetryMs = 200;
    if (!Quit()) { // a window busy with something it must finish first (an import, say)
        QTimer::singleShot(kRetryMs, this, [this] { QuitOnSignal(); });
        return;
    }
    // Before Run (a dialog shown during start-up) no main loop is running:
    // end whatever nested loop is, so the start-up returns and Run sees the quit.
    if (!running_)
        QCoreApplication::exit(0);
}

void Application::WindowShown(Window *w) {
    (void)w;
    WriteReadyFile();
}

// Any top-level widget counts, so that a program that starts with a message box is up as
// soon as the box shows.
void Application::WatchForFirstWindow() {
    if (!qEnvironmentVariableIsEmpty("TARVIK_READY_FILE") && qApp)
        qApp->installEventFilter(this);
}

bool Application::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        WriteReadyFile();
    return QObject::eventFilter(watched, event);
}

void Application::WriteReadyFile() {
    if (readyWritten_)
        return;
    readyWritten_ = true;
    if (qApp)
        qApp->removeEventFilter(this);
    QByteArray path = qgetenv("TARVIK_READY_FILE");
    if (!path.isEmpty()) {
        QFile f(QString::fromLocal8Bit(path));
        if (f.open(QIODevice::WriteOnly))
            f.write("ready\n");
    }
}

void Application::WindowClosed(Window *w) {
    (void)w;
    if (!quitOnLast_ || quitting_ || !running_)
        return;
    for (Window *o : Window::OpenWindows())
        if (o->isVisible())
            return;
    // Let the closing finish before quitting.
    QMetaObject::invokeMethod(
        this,
        [this] {
            bool any = false;
            for (Window *o : Window::OpenWindows())
                any = any || o->isVisible();
            if (!any)
                Quit();
        },
        Qt::QueuedConnection);
}

} // namespace fw
