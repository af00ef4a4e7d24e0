// The main window read as a screen reader reads it: over AT-SPI. A session of its own (Xvfb, a
// session bus, the accessibility bus of at-spi2-core and its registry), a reader's connection
// to that bus, and this test program run again as the window's run on the X server, so that
// the window is a client of the bus as it is for an operator.
#pragma once

#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <optional>
#include <vector>

namespace atspitest {

// An object on the accessibility bus: its owner's bus name and its path.
struct Object {
    QString service;
    QDBusObjectPath path;
};

inline QDBusMessage Call(QDBusConnection &bus, const Object &o, const char *interface, const char *method,
                         const QVariantList &args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(o.service, o.path.path(), QLatin1String(interface),
                                                    QLatin1String(method));
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 5000);
}

inline std::vector<Object> Children(QDBusConnection &bus, const Object &o) {
    std::vector<Object> children;
    const QDBusMessage r = Call(bus, o, "org.a11y.atspi.Accessible", "GetChildren");
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return children;
    const QDBusArgument list = r.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Object child;
        list.beginStructure();
        list >> child.service >> child.path;
        list.endStructure();
        children.push_back(child);
    }
    list.endArray();
    return children;
}

inline QString Name(QDBusConnection &bus, const Object &o) {
    const QDBusMessage r = Call(bus, o, "org.freedesktop.DBus.Properties", "Get",
                                {QString("org.a11y.atspi.Accessible"), QString("Name")});
    return r.arguments().isEmpty() ? QString()
                                   : r.arguments().at(0).value<QDBusVariant>().variant().toString();
}

// The role as a screen reader says it ("text", "tree table", ...).
inline QString Role(QDBusConnection &bus, const Object &o) {
    const QDBusMessage r = Call(bus, o, "org.a11y.atspi.Accessible", "GetRoleName");
    return r.arguments().isEmpty() ? QString() : r.arguments().at(0).toString();
}

// The whole text of an object with a text interface.
inline QString Text(QDBusConnection &bus, const Object &o) {
    const QDBusMessage r = Call(bus, o, "org.a11y.atspi.Text", "GetText", {0, -1});
    return r.arguments().isEmpty() ? QString() : r.arguments().at(0).toString();
}

// Whether the object is in view (AT-SPI's state "showing"): a field on a page not shown is not.
inline bool Showing(QDBusConnection &bus, const Object &o) {
    constexpr int kShowing = 25;
    const QDBusMessage r = Call(bus, o, "org.a11y.atspi.Accessible", "GetState");
    if (r.arguments().isEmpty())
        return false;
    const QDBusArgument arg = r.arguments().at(0).value<QDBusArgument>();
    QList<uint> words;
    arg >> words;
    return words.size() > kShowing / 32 && (words[kShowing / 32] >> (kShowing % 32)) & 1u;
}

// The first object named `name` below the registry's desktop, as a screen reader finds it: one
// in view before one that is not (a field of the same name on a page not shown).
inline std::optional<Object> Find(QDBusConnection &bus, const QString &name) {
    std::vector<Object> todo =
        Children(bus, {"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/accessible/root")});
    std::optional<Object> hidden;
    for (size_t seen = 0; !todo.empty() && seen < 5000; ++seen) {
        const Object o = todo.back();
        todo.pop_back();
        if (Name(bus, o) == name) {
            if (Showing(bus, o))
                return o;
            if (!hidden)
                hidden = o;
        }
        for (const Object &c : Children(bus, o))
            todo.push_back(c);
    }
    return hidden;
}

class Session {
public:
    // This process is the window's run: it shows the window and keeps it until Done().
    static bool IsWindowRun() { return qEnvironmentVariableIsSet("TARVIK_ATSPI_WINDOW"); }
    // The window's run: whether the reader has finished (the window may go then), or has read
    // what the window showed before step n.
    static bool Done() { return QFile::exists(qEnvironmentVariable("TARVIK_ATSPI_WINDOW")); }
    static bool Reached(int step) {
        return QFile::exists(qEnvironmentVariable("TARVIK_ATSPI_WINDOW") + "." + QString::number(step));
    }
    // The reader: the window's run may go on to step n.
    void Next(int step) {
        QFile(scratch_.File("done") + "." + QString::number(step)).open(QIODevice::WriteOnly);
    }

    Session() : name_("atspi-" + QString::number(++Count())) {}
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session() {
        QDBusConnection::disconnectFromBus(name_ + "-reader");
        QDBusConnection::disconnectFromBus(name_ + "-session");
        QFile(scratch_.File("done")).open(QIODevice::WriteOnly);
        if (window_.state() != QProcess::NotRunning && !window_.waitForFinished(10000))
            Stop(window_);
        Stop(a11y_);
        Stop(session_);
        Stop(xvfb_);
    }

    // Xvfb, the session bus, the accessibility bus, and the reader's connection to it; false
    // with the reason, and `missing` when a package is not installed.
    bool Start(QString *why, bool *missing) {
        QString launcher;
        for (const char *p :
             {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"})
            if (QFileInfo(p).isExecutable())
                launcher = p;
        if (launcher.isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("dbus-daemon").isEmpty()) {
            *missing = true;
            *why = "Xvfb, dbus-daemon or at-spi2-core is not installed (packages xvfb, dbus-daemon, "
                   "at-spi2-core)";
            return false;
        }
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (!xvfb_.waitForStarted(5000) ||
            !testsupport::PumpUntil([&] { return xvfb_.canReadLine(); }, 10000))
            return Failed(why, "Xvfb gave no display");
        const QString display = ":" + QString::fromLatin1(xvfb_.readLine()).trimmed();
        session_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1",
                                       "--address=unix:path=" + scratch_.File("bus")});
        if (!session_.waitForStarted(5000) || !testsupport::PumpUntil([&] { return session_.canReadLine(); }))
            return Failed(why, "the session bus did not start");
        const QString address = QString::fromLatin1(session_.readLine()).trimmed();

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display);
        env_.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env_.insert("GSETTINGS_BACKEND", "memory"); // the launcher keeps its settings to itself
        a11y_.setProcessEnvironment(env_);
        a11y_.start(launcher, {"--launch-immediately"});
        if (!a11y_.waitForStarted(5000))
            return Failed(why, "at-spi-bus-launcher did not start");
        bus_ = QDBusConnection::connectToBus(address, name_ + "-session");
        if (!bus_.isConnected() ||
            !testsupport::PumpUntil([&] { return bus_.interface()->isServiceRegistered("org.a11y.Bus"); }))
            return Failed(why, "no accessibility bus on the session bus");
        // A screen reader announces itself, and asks where the accessibility bus is.
        const Object status{"org.a11y.Bus", QDBusObjectPath("/org/a11y/bus")};
        Call(bus_, status, "org.freedesktop.DBus.Properties", "Set",
             {QString("org.a11y.Status"), QString("ScreenReaderEnabled"),
              QVariant::fromValue(QDBusVariant(true))});
        const QDBusMessage where = Call(bus_, status, "org.a11y.Bus", "GetAddress");
        if (where.arguments().isEmpty())
            return Failed(why, "no address of the accessibility bus: " + where.errorMessage());
        reader_ = QDBusConnection::connectToBus(where.arguments().at(0).toString(), name_ + "-reader");
        if (!reader_.isConnected())
            return Failed(why, "the reader cannot connect to the accessibility bus");
        return true;
    }

    // This test program again, on the X server, running the tests `filter` as the window's run
    // (in its own TARVIK_HOME).
    void RunWindow(const QString &filter) {
        QProcessEnvironment env = env_;
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TARVIK_ATSPI_WINDOW", scratch_.File("done"));
        QDir().mkpath(scratch_.File("home"));
        env.insert("TARVIK_HOME", scratch_.File("home")); // its own files, apart from this run's
        // Under the address sanitizer: xkbcommon's X11 keymap reader hands strndup a name without
        // its end, which the sanitizer's own strndup reads past; the system library's, not ours.
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        window_.setProcessEnvironment(env);
        window_.setProcessChannelMode(QProcess::MergedChannels);
        window_.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
        EXPECT_TRUE(window_.waitForStarted(5000));
    }
    // What the window's run printed that matches `pattern` (its first group), waiting for it
    // while the run goes on; empty when it never came.
    QString Printed(const QString &pattern, int ms = 30000) {
        const QRegularExpression re(pattern);
        QString found;
        testsupport::PumpUntil(
            [&] {
                output_ += QString::fromUtf8(window_.readAll());
                const QRegularExpressionMatch m = re.match(output_);
                found = m.captured(1);
                return m.hasMatch() || window_.state() == QProcess::NotRunning;
            },
            ms);
        return found;
    }
    QString Output() const { return output_; }
    QDBusConnection &Reader() { return reader_; }

private:
    static int &Count() {
        static int n = 0;
        return n;
    }
    static bool Failed(QString *why, const QString &what) {
        *why = what;
        return false;
    }
    static void Stop(QProcess &p) {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(5000))
            p.kill();
        p.waitForFinished(2000);
    }

    const QString name_; // of the connections, one pair per session
    testsupport::ScratchDir scratch_;
    QProcess xvfb_, session_, a11y_, window_;
    QProcessEnvironment env_;
    QDBusConnection bus_{QString()}, reader_{QString()};
    QString output_;
};

} // namespace atspitest
