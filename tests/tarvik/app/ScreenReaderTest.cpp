// What a screen reader hears, over AT-SPI as it hears it: every control the operator reaches in
// the main window (the statistics table among them), on the edit page, in the Full Log, the New
// Log dialog, the Cabrillo form and the QTC In window has a name (a popup is read with its
// label); a refused Return is announced; and the clock does not read itself out every second.
#include "OperatorSupport.h"
#include "tests/tarvik/mainwindow/AtSpiSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinLog.h"
#include "tarvik/windows/WinNewFile.h"
#include "tarvik/windows/WinQTCin.h"

#include "framework/gui/Dialogs.h"

#include <QDBusMessage>
#include <QRegularExpression>

#include <iostream>
#include <set>

namespace atspitest {

// The AT-SPI events a reader listens to, as they arrive on its connection.
class EventLog : public QObject {
    Q_OBJECT
public:
    struct Event {
        QString member, path, kind, value;
    };
    explicit EventLog(QDBusConnection &bus) : bus_(bus) {
        for (const char *member : {"PropertyChange", "Announcement", "TextChanged"})
            bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                        QLatin1String(member), this, SLOT(Got(QDBusMessage)));
    }
    std::vector<Event> events;
public slots:
    void Got(const QDBusMessage &m) {
        const QVariantList a = m.arguments();
        Event e{m.member(), m.path(), a.value(0).toString(), {}};
        if (e.kind == "accessible-name") // the event names the object: its name as the reader reads it
            e.value = Name(bus_, {m.service(), QDBusObjectPath(m.path())});
        else if (a.size() > 3)
            e.value = a.at(3).value<QDBusVariant>().variant().toString();
        events.push_back(e);
    }

private:
    QDBusConnection &bus_;
};

} // namespace atspitest

namespace {

using atspitest::Object;

// The state bits of AT-SPI that tell what the operator reaches.
constexpr int kFocusable = 11, kSelected = 23, kShowing = 25;
// AT-SPI's relation of a control to the label that names it.
constexpr uint kLabelledBy = 2;

bool HasState(QDBusConnection &bus, const Object &o, int bit) {
    const QDBusMessage r = atspitest::Call(bus, o, "org.a11y.atspi.Accessible", "GetState");
    if (r.arguments().isEmpty())
        return false;
    const QDBusArgument arg = r.arguments().at(0).value<QDBusArgument>();
    QList<uint> words;
    arg >> words;
    return words.size() > bit / 32 && (words[bit / 32] >> (bit % 32)) & 1u;
}

QString Description(QDBusConnection &bus, const Object &o) {
    const QDBusMessage r = atspitest::Call(bus, o, "org.freedesktop.DBus.Properties", "Get",
                                           {QString("org.a11y.atspi.Accessible"), QString("Description")});
    return r.arguments().isEmpty() ? QString()
                                   : r.arguments().at(0).value<QDBusVariant>().variant().toString();
}

// The names of the labels that name the object.
QStringList LabelledBy(QDBusConnection &bus, const Object &o) {
    QStringList names;
    const QDBusMessage r = atspitest::Call(bus, o, "org.a11y.atspi.Accessible", "GetRelationSet");
    if (r.arguments().isEmpty())
        return names;
    const QDBusArgument set = r.arguments().at(0).value<QDBusArgument>();
    set.beginArray();
    while (!set.atEnd()) {
        uint type = 0;
        set.beginStructure();
        set >> type;
        set.beginArray();
        while (!set.atEnd()) {
            Object target;
            set.beginStructure();
            set >> target.service >> target.path;
            set.endStructure();
            if (type == kLabelledBy)
                names << atspitest::Name(bus, target);
        }
        set.endArray();
        set.endStructure();
    }
    set.endArray();
    return names;
}

// A control the operator reaches (focusable, in view) as the reader hears it.
struct Control {
    QString role, name, description;
    QStringList labels;
    QString in; // the object it lies in
    QString Heard() const {
        return role + " '" + name + "'" + (labels.isEmpty() ? QString() : " labelled " + labels.join('/')) +
               (description.isEmpty() ? QString() : " (" + description + ")") + " in " + in;
    }
};

// The controls under the window named `title`; a table's cells are not walked.
std::vector<Control> Reached(QDBusConnection &bus, const QString &title) {
    std::vector<Control> out;
    std::optional<Object> window;
    testsupport::PumpUntil([&] { return bool(window = atspitest::Find(bus, title)); }, 15000);
    EXPECT_TRUE(window) << "no window '" << title.toStdString() << "' on the accessibility bus";
    if (!window)
        return out;
    std::vector<std::pair<Object, QString>> todo{{*window, title}};
    for (size_t seen = 0; !todo.empty() && seen < 4000; ++seen) {
        const auto [o, in] = todo.back();
        todo.pop_back();
        const QString role = atspitest::Role(bus, o), name = atspitest::Name(bus, o);
        const bool table = role.contains("table") || role == "tree" || role == "list";
        if (role != "table cell" && role != "label" && HasState(bus, o, kShowing) &&
            HasState(bus, o, kFocusable))
            out.push_back({role, name, Description(bus, o), LabelledBy(bus, o), in});
        if (!table)
            for (const Object &c : atspitest::Children(bus, o))
                todo.emplace_back(c, role + " '" + name + "'");
    }
    return out;
}

// Every control reached has a name, a popup too (its label's or the one it is given, not its
// choice); the names `expected` are among the names and descriptions.
void EveryControlIsNamed(QDBusConnection &bus, const QString &title, const QStringList &expected) {
    SCOPED_TRACE(title.toStdString());
    const std::vector<Control> controls = Reached(bus, title);
    EXPECT_GT(controls.size(), 3u);
    std::set<QString> names;
    for (const Control &c : controls) {
        names.insert(c.name);
        names.insert(c.description);
        EXPECT_FALSE(c.name.trimmed().isEmpty() || c.name == "Edit") << c.Heard().toStdString();
    }
    for (const QString &name : expected)
        EXPECT_TRUE(names.count(name)) << "no control named '" << name.toStdString() << "'";
}

class ScreenReader : public apptest::OperatorTest {
protected:
    // The window's run: what the reader reads next is shown; it goes on once the reader is done.
    static void Show(int step, const QString &what, const QString &title) {
        fw::DoEvents(50);
        std::cout << "\nSTEP" << step << "[" << what.toStdString() << "|" << title.toStdString() << "]"
                  << std::endl;
        EXPECT_TRUE(testsupport::PumpUntil([step] { return atspitest::Session::Reached(step); }, 90000));
    }
    void WindowRun();
};

void ScreenReader::WindowRun() {
    w->SetContestLayout(6); // as the log's set-up lays the window out
    LogByKeys("DL1XYZ", "5");
    LogByKeys("OK1AB", "15");
    fw::DoEvents(2500); // the clock goes on meanwhile
    Show(1, "main", w->windowTitle());
    w->Entry().PopBand->SelectText("40m"); // the reader hears the new choice

    // A report that does not fit the mode: Return stores nothing.
    Type("OK2AB");
    Press(Qt::Key_Tab);
    Type("012");
    w->Entry().EditrstRX->SetText("57");
    Press(Qt::Key_Return);
    EXPECT_EQ(Rows(), 2) << "nothing stored";
    Show(2, "refused", w->State().entry.status);
    w->Entry().ClearMasks();

    w->ListLog->SetListIndex(0);
    Press(Qt::Key_E, Qt::ControlModifier);
    Show(3, "edit", w->windowTitle());
    Press(Qt::Key_Escape);

    fw::MenuBar::Instance().Choose("WindowFullLog");
    tarvik::WinLog *log = tarvik::WinLog::IfOpen();
    ASSERT_NE(log, nullptr);
    log->ListLog->SetListIndex(0); // the edit row takes the QSO
    Show(4, "fulllog", log->windowTitle());
    log->Close();

    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &dialog = dynamic_cast<tarvik::WinNewFile &>(win);
        dialog.PopupContest->SetListIndex(1); // WWDX: its info fields
        Show(5, "newlog", dialog.windowTitle());
        dialog.PushCancel->Push();
    });
    w->_LogNew_Action();

    w->State().own.MyCall = "DL1ABC";
    fw::DialogScript::PushAction([](fw::Window &win) {
        auto &dialog = dynamic_cast<tarvik::WinExport &>(win);
        dialog.PopSaveAs->SetListIndex(4); // Cabrillo
        fw::DialogScript::PushAction([](fw::Window &form) {
            Show(6, "cabrillo", form.windowTitle());
            dynamic_cast<tarvik::WinCabrillo &>(form).PushCancel->Push();
        });
        dialog.PushSave->Push();
    });
    fw::MenuBar::Instance().Choose("LogExport");

    OpenLog(5); // WAEDC
    w->SetContestLayout(5);
    fw::DialogScript::PushAction([](fw::Window &win) {
        Show(7, "qtcin", win.windowTitle());
        win.Close();
    });
    fw::MenuBar::Instance().Choose("LogRXQTC");
    fw::DialogScript::Clear();
    EXPECT_TRUE(testsupport::PumpUntil([] { return atspitest::Session::Done(); }, 60000));
}

TEST_F(ScreenReader, HearsANameForEveryControlTheRefusalAndNoClock) {
    if (atspitest::Session::IsWindowRun()) {
        WindowRun();
        return;
    }
    atspitest::Session session;
    TARVIK_START_PEER_OR_SKIP(session);
    QDBusConnection &reader = session.Reader();
    atspitest::EventLog events(reader);
    // A reader that speaks name changes asks for them.
    const Object registry{"org.a11y.atspi.Registry", QDBusObjectPath("/org/a11y/atspi/registry")};
    for (const char *event : {"object:property-change:accessible-name", "object:text-changed"})
        atspitest::Call(reader, registry, "org.a11y.atspi.Registry", "RegisterEvent", {QString(event)});
    session.RunWindow("ScreenReader.HearsANameForEveryControlTheRefusalAndNoClock");
    const auto step = [&](int n) {
        if (n > 1)
            session.Next(n - 1);
        const QString shown = session.Printed(QString("STEP%1\\[([^\\]]*)\\]").arg(n), 90000);
        EXPECT_FALSE(shown.isEmpty()) << session.Output().toStdString();
        return shown.section('|', 1);
    };

    const QString main = step(1);
    EveryControlIsNamed(
        reader, main,
        {"Call", "Band", "Mode", "Recent QSOs", "Statistics by band", "Partial calls", "Received calls"});
    // The statistics table reads by its headings and cells: the bands, the counts.
    QStringList cells;
    if (const auto table = atspitest::Find(reader, "Statistics by band"))
        for (const Object &c : atspitest::Children(reader, *table))
            cells << atspitest::Name(reader, c);
    for (const char *cell : {"QSO", "Total", "20m:", "40m:", "Sum:"})
        EXPECT_TRUE(cells.contains(cell)) << cell << " in " << cells.join('|').toStdString();

    // A popup is read by its label and its choice: the choice as its text, and as the selected
    // item of its list.
    const auto choice = [&](const QString &popup) {
        const std::optional<Object> o = atspitest::Find(reader, popup);
        EXPECT_TRUE(o) << popup.toStdString();
        if (!o)
            return QStringList();
        QStringList selected;
        for (const Object &list : atspitest::Children(reader, *o))
            for (const Object &item : atspitest::Children(reader, list))
                if (HasState(reader, item, kSelected))
                    selected << atspitest::Name(reader, item);
        return QStringList{atspitest::Role(reader, *o), atspitest::Text(reader, *o), selected.join('|')};
    };
    EXPECT_EQ(choice("Band"), (QStringList{"combo box", "20m", "20m"}));
    EXPECT_EQ(choice("Mode"), (QStringList{"combo box", "CW", "CW"}));

    const QString refusal = step(2);
    EXPECT_EQ(choice("Band"), (QStringList{"combo box", "40m", "40m"}));
    EXPECT_TRUE(std::any_of(events.events.begin(), events.events.end(), [](const auto &e) {
        return e.member == "TextChanged" && e.kind == "insert" && e.value == "40m";
    })) << "the new choice is heard";
    EXPECT_EQ(refusal, "RST received must be 111-599");
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            return std::any_of(events.events.begin(), events.events.end(), [&](const auto &e) {
                return e.member == "Announcement" && e.value == refusal;
            });
        },
        5000))
        << "the refusal is announced";
    // Name changes reach the reader (the status line's, as the call was typed), the clock's none.
    const QRegularExpression clock("^\\d\\d:\\d\\d:\\d\\dz$");
    int names = 0, clockNames = 0;
    for (const auto &e : events.events) {
        if (e.member != "PropertyChange" || e.kind != "accessible-name")
            continue;
        ++names;
        clockNames += clock.match(e.value).hasMatch() || e.value == "UTC time" || e.value == "UTC date";
    }
    EXPECT_GT(names, 0) << "the reader hears name changes";
    EXPECT_EQ(clockNames, 0) << "the clock reads itself out";

    EveryControlIsNamed(
        reader, step(3),
        {"Id", "Time", "Call", "RST sent", "Number sent", "RST received", "Number received", "TRCVR", "Op"});
    EveryControlIsNamed(reader, step(4),
                        {"Time", "Call", "RST sent", "Number sent", "RST received", "Number received",
                         "TRCVR", "Op", "QSOs of the log"});
    EveryControlIsNamed(reader, step(5), {"Callsign:", "Locator:", "My CQ:"});
    EveryControlIsNamed(reader, step(6),
                        {"CALLSIGN", "LOCATION", "CLUB", "ADDRESS line 1", "ADDRESS line 3", "SOAPBOX",
                         "OFFTIME 1 begin", "OFFTIME 3 end"});
    EveryControlIsNamed(reader, step(7), {"Call", "QTC number", "QTC: time, call, number", "QTCs received"});
    session.Next(7);
}

} // namespace

#include "ScreenReaderTest.moc"
