// The application object: owns the QApplication, the app-level menu handler
// table and the orderly quit.
//
// A program's main.cpp:
//
//     int main(int argc, char** argv) {
//         return fw::RunProgram<App>(argc, argv, "Landlist");
//     }
//
// where App derives from fw::Application and builds its menus and first
// window in Event_Open. RunProgram makes the application, sets the one
// application font, makes sure the menu bar has a File menu with a "Quit"
// item on Ctrl+Q (the item name "FileQuit"; an existing Quit-kind item is
// kept), raises Event_Open and runs the event loop; the exit code is 0 after
// an orderly quit. Before the application goes, every background job is stopped
// and waited for (Thread::StopAll).
//
// Quit() (the Quit item, SIGTERM, SIGINT, and closing the last window when
// QuitOnLastWindowClose is on, which is the default) asks every open window,
// front first, through Event_CancelClose(true); any refusal cancels the quit.
// Otherwise every window gets its Event_Close, then the application its
// Event_Close, and the event loop ends, nested ones (a message box, a modal
// window) included, whatever boxes are up. A signal first raises Event_Signal
// (a program saves there what its Quit command saves); a window that refuses a
// signal's quit is asked again a little later, until it lets go.
//
// TARVIK_READY_FILE: when set, the file is created once the first window has
// been shown, a message box or dialog included (the program smoke tests wait for it).
#pragma once

#include "framework/core/Thread.h"
#include "framework/gui/Menu.h"
#include "framework/gui/Window.h"

#include <QApplication>
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

class QSocketNotifier;

namespace fw {

class Application : public QObject {
    Q_OBJECT
public:
    // Makes the QApplication unless one exists already (tests make their own).
    Application(int &argc, char **argv);
    Application(); // requires an existing QApplication
    ~Application() override;

    static Application *Instance();

    // Runs the event loop until Quit; returns the exit code.
    int Run();
    // Orderly quit; false when a window refused.
    bool Quit();
    bool Quitting() const { return quitting_; }
    bool QuitOnLastWindowClose() const { return quitOnLast_; }
    void SetQuitOnLastWindowClose(bool on) { quitOnLast_ = on; }

    // The window in front (the most recently activated open window), or null.
    Window *FrontWindow() const;

    template <class F> void AddMenuHandler(const QString &itemName, F f) {
        if constexpr (std::is_invocable_r_v<bool, F, MenuItem &>)
            menuHandlers_[itemName] = std::function<bool(MenuItem &)>(f);
        else
            menuHandlers_[itemName] = [f](MenuItem &) { return bool(f()); };
    }
    bool HasMenuHandler(const QString &itemName) const { return menuHandlers_.count(itemName) > 0; }
    bool HandleMenu(MenuItem &item);

    // Adds File > Quit (Ctrl+Q) unless the bar already has a Quit-kind item.
    void EnsureQuitItem();

    // Sets the one application font: Liberation Sans (Arial's widths) at 12 px, or
    // the nearest installed sans face.
    static void SetApplicationFont();
    // Catch SIGTERM and SIGINT and turn them into Quit().
    void InstallSignalHandlers();

    // Events
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_EnableMenuItems() {}
    // SIGTERM or SIGINT arrived; Quit follows.
    virtual void Event_Signal() {}

    // Internal: a window was shown / closed.
    void WindowShown(Window *w);
    void WindowClosed(Window *w);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnSignal();
    void QuitOnSignal();
    void WatchForFirstWindow();
    void WatchScreens();
    void WriteReadyFile();
    std::unique_ptr<QApplication> ownedApp_;
    std::map<QString, std::function<bool(MenuItem &)>> menuHandlers_;
    bool quitting_ = false;
    bool quitOnLast_ = true;
    bool readyWritten_ = false;
    bool running_ = false;
    bool signalled_ = false;
    QSocketNotifier *sigNotifier_ = nullptr;
    Application *previous_ = nullptr; // restored as the instance when this one goes
};

// Makes App (derived from fw::Application), names the program, sets the font,
// catches SIGTERM/SIGINT, makes sure of the Quit item, raises Event_Open and
// runs the event loop.
template <class App> int RunProgram(int &argc, char **argv, const QString &programName) {
    QApplication::setApplicationName(programName);
    App app(argc, argv);
    Application::SetApplicationFont();
    app.InstallSignalHandlers();
    app.Event_Open();
    app.EnsureQuitItem();
    const int rc = app.Run();
    // Jobs still running and Qt's pool threads end here, before the application goes.
    Thread::StopAll();
    return rc;
}

} // namespace fw
