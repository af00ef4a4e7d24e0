// The windows' application for a benchmark: offscreen unless QT_QPA_PLATFORM says otherwise, a
// throw-away TARVIK_HOME unless one is set, and any dialog (which would wait for the operator)
// ends the run.
#pragma once

#include "framework/gui/Framework.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace bench {

// Boxes answer as a script says; one nobody expected ends the run with its text.
inline void ScriptDialogs() {
    fw::DialogScript::SetScripted(true);
    fw::DialogScript::SetFailureHook([](const QString &msg) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(msg));
        std::exit(1);
    });
}

class GuiApp {
public:
    GuiApp(int &argc, char **argv) : env_(SetEnvironment(home_)), qapp_(argc, argv) {
        app_.SetQuitOnLastWindowClose(false);
        ScriptDialogs();
    }

private:
    static bool SetEnvironment(const QTemporaryDir &home) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("TARVIK_HOME"))
            qputenv("TARVIK_HOME", home.path().toLocal8Bit());
        return true;
    }

    QTemporaryDir home_;
    bool env_;
    QApplication qapp_;
    fw::Application app_;
};

} // namespace bench
