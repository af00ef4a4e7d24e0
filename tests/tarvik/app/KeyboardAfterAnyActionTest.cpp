// Whatever the operator did before (a window opened by its key or menu, one closed by its title
// bar or by Window > Close, the terminal visited and left with Escape, a box answered any way,
// the edit page left or its delete question cancelled, another QSO chosen there over a change
// not saved, Alt and letters pressed, a refused Return, a full disk), the QSO typed next at once
// is a new QSO. Random sequences of such actions, each followed by a QSO typed with xdotool, on an X
// server with openbox (which gives new windows the keyboard), against a model: the log gains
// exactly that QSO, or, the disk full, keeps it and stores it once there is room; no row stored
// before changes in any column; the keyboard is back in the call field. Window > Close closes the
// window the window manager stacks on top of the logger's others (its own stacking, read with
// xprop), and only that one.
// KEYS_SEEDS seeds (default 16, from KEYS_FIRST), each of KEYS_STEPS actions (default 10); KEYS_VERBOSE
// prints each action.
#include "OperatorSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/WinTerminal.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/FullDisk.h"
#include "tests/common/XServer.h"

#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <iostream>
#include <memory>
#include <random>

namespace {

int EnvInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// How long a wait for what the program does next may take on a loaded machine: only a fault
// waits that long.
constexpr int kLong = 60000;

// What the keyboard did, as the program saw it. The key releases that reached a window of this
// program, each counted once (at its window, before the widgets): once the release of the last
// key sent came, the program has handled every key before it. And, for a failure's message, the
// latest changes of the toolkit's focus window and the X server's focus events.
class KeyboardTrace : public QObject, public QAbstractNativeEventFilter {
public:
    KeyboardTrace() {
        clock_.start();
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *f) {
            Note(QString("focus window %1").arg(f ? QString::number(f->winId()) + " " + f->title() : "none"));
        });
    }
    ~KeyboardTrace() override {
        qApp->removeNativeEventFilter(this);
        qApp->removeEventFilter(this);
    }
    qint64 Released() const { return released_; }
    void Note(const QString &what) {
        log_ << QString("%1 ms %2").arg(clock_.elapsed()).arg(what);
        if (log_.size() > 60)
            log_.removeFirst();
    }
    std::string Log() const { return log_.join('\n').toStdString(); }

protected:
    bool eventFilter(QObject *to, QEvent *e) override {
        if (e->type() == QEvent::KeyRelease && qobject_cast<QWindow *>(to))
            ++released_;
        return false;
    }
    // The X server's FocusIn (9) and FocusOut (10) events: the window, the detail, the mode.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const quint8 *>(message);
        if (const int kind = e[0] & 0x7f; kind == 9 || kind == 10) {
            quint32 window = 0;
            std::memcpy(&window, e + 4, sizeof window);
            Note(QString("X %1 %2 detail %3 mode %4")
                     .arg(kind == 9 ? "FocusIn" : "FocusOut")
                     .arg(window)
                     .arg(e[1])
                     .arg(e[8]));
        }
        return false;
    }

private:
    QElapsedTimer clock_;
    qint64 released_ = 0;
    QStringList log_;
};

class AnyAction : public apptest::OperatorTest {
protected:
    void SetUp() override {
        fw::Paths::SeedDataFolder();
        OperatorTest::SetUp();
        keys_ = std::make_unique<KeyboardTrace>();
    }
    void TearDown() override {
        keys_.reset();
        CloseOtherWindows();
        tarvik::AppState::Instance().OpenWindows.clear();
        OperatorTest::TearDown();
    }

    // xdotool with the arguments, run while this program's event loop goes on.
    static void Xdo(const QStringList &args) {
        auto *p = new QProcess;
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        p->start(QStandardPaths::findExecutable("xdotool"), args);
    }
    static bool XdoNow(const QStringList &args) {
        QProcess p;
        p.start(QStandardPaths::findExecutable("xdotool"), args);
        if (!p.waitForStarted(kLong))
            return false;
        return testsupport::PumpUntil([&] { return p.state() == QProcess::NotRunning; }, kLong);
    }
    // Keys sent with xdotool ("key" and key names such as alt+a, or "type" and a text), once this
    // program has handled them all: xdotool is done once the X server has them, the program
    // later. Only for keys that go to a window of this program.
    bool KeysNow(const QStringList &args) {
        qint64 keys = 0;
        if (args.value(0) == "type")
            keys = args.back().size();
        else
            for (const QString &a : args.mid(1))
                if (!a.startsWith("--"))
                    keys += a.count('+') + 1;
        const qint64 until = keys_->Released() + keys;
        return XdoNow(args) && testsupport::PumpUntil([&] { return keys_->Released() >= until; }, kLong);
    }
    // The window that has the X server's keyboard focus, by its id.
    static QString XFocus() {
        QProcess p;
        p.start(QStandardPaths::findExecutable("xdotool"), {"getwindowfocus", "-f"});
        p.waitForFinished(kLong);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Where the keyboard is, for a failure's message: the toolkit's active window and the X
    // server's focus, and this program's windows on the screen.
    std::string KeyboardWhere() const {
        QString out =
            QString("active window: %1; X focus %2; windows:")
                .arg(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : "none",
                     XFocus());
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                out += QString(" %1 \"%2\"").arg(t->winId()).arg(t->windowTitle());
        return out.toStdString() + "\n" + keys_->Log();
    }
    // The window has the keyboard: the toolkit takes it for active and the X server's focus is on
    // it. The toolkit may take a window for active before the window manager gave it the focus
    // (a box shown, a box gone): keys sent then go to the window the X server's focus is on.
    static bool HasKeyboard(QWidget *window) {
        return QApplication::activeWindow() == window && XFocus() == QString::number(window->winId());
    }
    static QWidget *BoxUp() {
        QWidget *box = QApplication::activeModalWidget();
        return box && box->isVisible() ? box : nullptr;
    }
    // The rows of the log, every column, oldest first.
    static QStringList Rows() {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT * FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext()) {
            QStringList cols;
            for (int c = 0; c < rs.FieldCount(); ++c)
                cols << rs.Field(c).StringValue();
            out << cols.join('|');
        }
        return out;
    }
    static QString CallOf(const QString &row) { return row.section('|', 2, 2); }
    // The logger's windows other than the main one that are on the screen, as the window manager
    // stacks them, top first.
    std::vector<fw::Window *> StackedTools() {
        QProcess xprop;
        xprop.start(QStandardPaths::findExecutable("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        xprop.waitForFinished(kLong);
        const QString list = QString::fromUtf8(xprop.readAllStandardOutput());
        std::vector<fw::Window *> out;
        for (const QRegularExpressionMatch &m : QRegularExpression("0x[0-9a-f]+").globalMatch(list))
            for (fw::Window *win : fw::Window::OpenWindows())
                if (win != w && win->isVisible() && !win->IsBox() && !win->isMinimized() &&
                    win->winId() == m.captured(0).toULongLong(nullptr, 16))
                    out.insert(out.begin(), win);
        return out;
    }

    // Answers the box that comes up (once it has the keyboard) one of three ways: Escape, its
    // cancel button clicked, or its title bar's close.
    // True once it was answered.
    std::shared_ptr<bool> AnswerNextBox(int way, const char *escape = "Escape") {
        auto answered = std::make_shared<bool>(false);
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, way, escape, answered] {
            QWidget *box = BoxUp();
            if (!box || !HasKeyboard(box))
                return;
            poll->stop();
            poll->deleteLater();
            *answered = true;
            keys_->Note("answering " + box->windowTitle());
            if (way == 0) {
                Xdo({"key", "--clearmodifiers", escape});
                return;
            }
            if (way == 1) {
                for (QPushButton *b : box->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text().remove('&').startsWith("Cancel")) {
                        b->click();
                        return;
                    }
            }
            box->close();
        });
        poll->start(20);
        return answered;
    }
    // Answers the question that comes up with its button of that caption ("" : Escape, "x": its
    // title bar's close).
    std::shared_ptr<bool> AnswerQuestion(const QString &button) {
        auto answered = std::make_shared<bool>(false);
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, button, answered] {
            QWidget *box = BoxUp();
            if (!box || !HasKeyboard(box))
                return;
            poll->stop();
            poll->deleteLater();
            *answered = true;
            keys_->Note("answering " + box->windowTitle());
            if (button.isEmpty()) {
                Xdo({"key", "--clearmodifiers", "Escape"});
                return;
            }
            for (QPushButton *b : box->findChildren<QPushButton *>())
                if (b->isVisible() && b->text().remove('&') == button) {
                    b->click();
                    return;
                }
            box->close();
        });
        poll->start(20);
        return answered;
    }

    std::unique_ptr<KeyboardTrace> keys_;
};

constexpr const char *kLookKeys[] = {"ctrl+period", "ctrl+l",     "ctrl+alt+n",     "alt+b",      "alt+d",
                                     "ctrl+alt+b",  "ctrl+alt+c", "ctrl+alt+d",     "ctrl+alt+u", "ctrl+p",
                                     "ctrl+g",      "ctrl+alt+g", "ctrl+numbersign"};
constexpr const char *kLookItems[] = {"WindowRate",      "WindowFullLog",         "WindowNotes",
                                      "WindowBandMap",   "WindowContinents",      "WindowDXCC",
                                      "WindowCalls",     "WindowUSStates",        "WindowMemoryPad",
                                      "WindowBestTimes", "WindowDXCCsinGrayline", "WindowLocalGreylineSlots"};
constexpr const char *kBoxItems[] = {"AblagePreferences", "LogExport", "LogImport", "LogOpen", "AblageAbout"};

TEST_F(AnyAction, UnderOpenboxTheQsoTypedNextIsANewQso) {
    if (!qEnvironmentVariableIsSet("TARVIK_ANY_ACTION")) {
        const QString xdotool = QStandardPaths::findExecutable("xdotool"),
                      openbox = QStandardPaths::findExecutable("openbox");
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || xdotool.isEmpty() || openbox.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(
                "Xvfb, xdotool or openbox is not installed (packages xvfb, xdotool, openbox)");
        testsupport::ScratchDir scratch;
        ASSERT_TRUE(QDir().mkpath(scratch.File("home")));
        testsupport::XServer x;
        ASSERT_TRUE(x.Start()) << "Xvfb gave no display";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TARVIK_HOME", scratch.File("home"));
        env.insert("TARVIK_ANY_ACTION", "1");
        if (env.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        testsupport::WindowManager wm(env);
        std::string why;
        ASSERT_TRUE(wm.Managing(90000, &why)) << why; // a loaded machine
        QString out;
        const bool ended = testsupport::RunThisTestUnder(
            env, "AnyAction.UnderOpenboxTheQsoTypedNextIsANewQso", 20 * 60 * 1000, &out);
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }

    // ---- On the X server: the logger's window, the keys from xdotool.
    testsupport::FullDisk disk(4096);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenLog(6, "Eu", "DL", disk.Path());
    w->State().contest.Contest = "WPX";
    fw::DialogScript::SetScripted(false);
    const auto restoreScript = qScopeGuard([] { fw::DialogScript::SetScripted(true); });
    w->Show();
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, kLong))
        << "the main window never got the keyboard";
    w->Entry().EditCall->SetFocus();

    const int first = EnvInt("KEYS_FIRST", 1), seeds = EnvInt("KEYS_SEEDS", 16),
              steps = EnvInt("KEYS_STEPS", 10);
    int qso = 0;
    bool full = false;
    QStringList waiting; // calls kept while the disk is full, in order
    for (int seed = first; seed < first + seeds; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        for (int step = 0; step < steps; ++step) {
            QString what;
            switch (pick(13)) {
            case 0:
            case 1: {
                const char *key = kLookKeys[pick(int(std::size(kLookKeys)))];
                what = QString("window by its key %1").arg(key);
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", key}));
                break;
            }
            case 2: {
                const char *item = kLookItems[pick(int(std::size(kLookItems)))];
                what = QString("window from the menu %1").arg(item);
                fw::MenuBar::Instance().Choose(item);
                break;
            }
            case 3: {
                std::vector<fw::Window *> tools;
                for (fw::Window *win : fw::Window::OpenWindows())
                    if (win != w && win->isVisible() && !win->IsBox())
                        tools.push_back(win);
                what = "a window closed by its title bar";
                if (!tools.empty())
                    tools[size_t(pick(int(tools.size())))]->close();
                break;
            }
            case 4: {
                what = "the terminal, left with Escape";
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+alt+x"}));
                ASSERT_TRUE(testsupport::PumpUntil(
                    [] {
                        tarvik::WinTerminal *t = tarvik::WinTerminal::IfOpen();
                        return t && HasKeyboard(t);
                    },
                    kLong))
                    << "the terminal takes the keyboard";
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Escape"}));
                break;
            }
            case 5:
            case 6: {
                const char *item = kBoxItems[pick(int(std::size(kBoxItems)))];
                const int way = pick(3);
                what = QString("the box of %1 answered way %2").arg(item).arg(way);
                // The About box has nothing to cancel: its OK takes Return.
                const auto answered =
                    AnswerNextBox(way, QByteArray(item) == "AblageAbout" ? "Return" : "Escape");
                QTimer::singleShot(0, [item] { fw::MenuBar::Instance().Choose(item); });
                ASSERT_TRUE(testsupport::PumpUntil([&] { return *answered && BoxUp() == nullptr; }, kLong))
                    << what.toStdString();
                break;
            }
            case 7: {
                const bool del = pick(2) == 0 && w->ListLog->ListCount() > 0;
                const int way = pick(3);
                what = del ? QString("edit page, delete question answered way %1").arg(way)
                           : QString("edit page left with Escape");
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+e"}));
                ASSERT_TRUE(testsupport::PumpUntil([&] { return w->PagePanel1->Value() == 1; }, kLong));
                if (del) {
                    const auto answered = AnswerNextBox(way);
                    ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+super+d"}));
                    ASSERT_TRUE(
                        testsupport::PumpUntil([&] { return *answered && BoxUp() == nullptr; }, kLong));
                } else {
                    ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Escape"}));
                }
                break;
            }
            case 8: {
                what = "a Return refused for the missing exchange, the line cleared with Ctrl+W";
                ASSERT_TRUE(KeysNow({"type", "--delay", "10", "k1ref"}));
                ASSERT_TRUE(KeysNow({"key", "--clearmodifiers", "Return"}));
                EXPECT_TRUE(
                    testsupport::PumpUntil([&] { return !w->Entry().StaticStatus->Text().isEmpty(); }, kLong))
                    << "refused in words";
                EXPECT_EQ(w->Entry().EditCall->Text(), "K1REF") << "its text kept";
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+w"}));
                break;
            }
            case 10: {
                // Letters that open a menu, and letters that stand on nothing; Escape closes a
                // menu opened. B, D and I open windows (above); P leads into the partial-call list.
                static const char kLetters[] = "acefghjklmnoqrstuvwxyz";
                QString keys;
                for (int n = pick(3) + 1; n > 0; --n) {
                    const char letter = kLetters[pick(int(std::size(kLetters)) - 1)];
                    if (pick(4) == 0) { // Alt alone, let go
                        keys += QStringLiteral("(Alt)");
                        ASSERT_TRUE(KeysNow({"key", "--clearmodifiers", "alt"}));
                        continue;
                    }
                    keys += QChar(letter);
                    // A menu opens while its key is handled.
                    ASSERT_TRUE(KeysNow({"key", "--clearmodifiers", QString("alt+%1").arg(letter)}));
                    if (QApplication::activePopupWidget()) {
                        ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Escape"}));
                        ASSERT_TRUE(testsupport::PumpUntil(
                            [] { return QApplication::activePopupWidget() == nullptr; }, kLong));
                    }
                }
                what = "Alt and " + keys;
                EXPECT_EQ(w->Entry().EditCall->Text(), "") << "Alt typed no letter";
                break;
            }
            case 11: {
                const std::vector<fw::Window *> stacked = StackedTools();
                what = QString("Window > Close with %1 windows open").arg(stacked.size());
                std::vector<QPointer<fw::Window>> others;
                for (size_t i = 1; i < stacked.size(); ++i)
                    others.emplace_back(stacked[i]);
                QPointer<fw::Window> top = stacked.empty() ? nullptr : stacked.front();
                const QString topTitle = top ? top->Title() : QString();
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+alt+h"}));
                if (top) {
                    EXPECT_TRUE(testsupport::PumpUntil(
                        [&] { return !top || top->IsClosed() || !top->isVisible(); }, kLong))
                        << "the window on top, " << topTitle.toStdString()
                        << ", is closed (the Band Map hides)";
                }
                testsupport::PumpUntil([] { return false; }, 100);
                for (const QPointer<fw::Window> &o : others)
                    EXPECT_TRUE(o && !o->IsClosed() && o->isVisible()) << "only the one on top closes";
                EXPECT_TRUE(w->isVisible() && !w->IsClosed());
                break;
            }
            case 12: {
                // The edit page's call typed over, another row clicked, the question answered.
                if (full || !waiting.isEmpty() || w->ListLog->ListCount() < 2) {
                    what = "(no edit: the disk is full or the log short)";
                    break;
                }
                const char *const answers[] = {"Yes", "No", "", "x"};
                const QString answer = answers[pick(4)];
                // A window over the list: the operator brings the main window to the front first.
                QAbstractItemView *view = w->ListLog;
                const QPoint middle = view->viewport()->mapToGlobal(view->viewport()->rect().center());
                if (QApplication::widgetAt(middle) != view->viewport()) {
                    ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+alt+m"}));
                    testsupport::PumpUntil([&] { return QApplication::widgetAt(middle) == view->viewport(); },
                                           3000);
                }
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+e"}));
                ASSERT_TRUE(testsupport::PumpUntil([&] { return w->PagePanel1->Value() == 1; }, kLong));
                const int from = std::max(0, w->ListLog->ListIndex());
                const QString id = w->RecentRows().Cell(from, 0), was = w->RecentRows().Cell(from, 2);
                // Another row in sight, with no window over it (a notice of QSOs kept may lie there).
                const auto centre = [view](int r) {
                    return view->viewport()->mapToGlobal(
                        view->visualRect(view->model()->index(r, 2)).center());
                };
                const auto free = [&] {
                    std::vector<int> rows;
                    for (int r = 0; r < w->ListLog->ListCount(); ++r)
                        if (r != from &&
                            view->viewport()->rect().contains(
                                view->visualRect(view->model()->index(r, 2)).center()) &&
                            QApplication::widgetAt(centre(r)) == view->viewport())
                            rows.push_back(r);
                    return rows;
                };
                const std::vector<int> rows = free();
                if (rows.empty()) {
                    what = "(edit page: no row to click in sight)";
                    ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Escape"}));
                    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->PagePanel1->Value() == 0; }, kLong));
                    break;
                }
                const int to = rows[size_t(pick(int(rows.size())))];
                const QString toCall = w->RecentRows().Cell(to, 2);
                const QString changed = QString("N%1CHG").arg(qso % 10);
                ASSERT_TRUE(testsupport::PumpUntil(
                    [&] { return QApplication::focusWidget() == w->EditEditCall; }, kLong));
                ASSERT_TRUE(XdoNow({"type", "--delay", "10", changed.toLower()}));
                ASSERT_TRUE(
                    testsupport::PumpUntil([&] { return w->EditEditCall->Text() == changed; }, kLong));
                what = QString("edit page %1 -> %2 over a change, answered \"%3\"").arg(was, toCall, answer);
                const QPoint at = centre(to);
                ASSERT_EQ(w->EditEditCall->Text(), changed);
                const auto answered = AnswerQuestion(answer);
                ASSERT_TRUE(
                    XdoNow({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
                ASSERT_TRUE(testsupport::PumpUntil([&] { return *answered && BoxUp() == nullptr; }, kLong))
                    << what.toStdString()
                    << (BoxUp() ? " a box is up: " + BoxUp()->windowTitle().toStdString() : "");
                testsupport::PumpUntil([] { return false; }, 100);
                fw::RecordSet rs =
                    DBModul::DBase->SQLSelect("SELECT callsign FROM logbook WHERE id = ?", {id.toLongLong()});
                ASSERT_FALSE(rs.AtEOF());
                const bool saved = answer == "Yes";
                EXPECT_EQ(rs.Field(0).StringValue(), saved ? changed : was) << what.toStdString();
                EXPECT_EQ(w->PagePanel1->Value(), 1);
                const bool switched = answer == "Yes" || answer == "No";
                EXPECT_EQ(w->EditEditCall->Text(), switched ? toCall : changed) << what.toStdString();
                ASSERT_TRUE(testsupport::PumpUntil([&] { return HasKeyboard(w); }, kLong)) << KeyboardWhere();
                ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Escape"}));
                ASSERT_TRUE(testsupport::PumpUntil([&] { return w->PagePanel1->Value() == 0; }, kLong));
                break;
            }
            case 9:
                full = !full;
                what = full ? "the disk full" : "room on the disk again";
                if (full)
                    ASSERT_TRUE(disk.Fill());
                else
                    disk.Free();
                break;
            }
            SCOPED_TRACE(QString("seed %1 step %2: %3").arg(seed).arg(step).arg(what).toStdString());
            keys_->Note(what);
            if (qEnvironmentVariableIsSet("KEYS_VERBOSE"))
                std::cout << seed << "/" << step << " " << what.toStdString() << std::endl;

            // The next QSO, typed at once. QSOs kept while the disk was full that the retry
            // stored meanwhile are the newest rows.
            const QStringList before = Rows();
            if (!full) {
                const int storedMeanwhile = int(waiting.size()) - w->HeldQsos();
                ASSERT_GE(storedMeanwhile, 0);
                ASSERT_GE(before.size(), storedMeanwhile);
                for (int i = 0; i < storedMeanwhile; ++i)
                    EXPECT_EQ(CallOf(before[before.size() - storedMeanwhile + i]), waiting[i]);
                waiting = waiting.mid(storedMeanwhile);
            }
            ++qso;
            const QString call = QString("K%1%2%3%4")
                                     .arg(qso % 10)
                                     .arg(QChar('A' + qso / 10 % 26))
                                     .arg(QChar('A' + qso / 260 % 26))
                                     .arg(QChar('A' + qso / 6760 % 26));
            const QString serial = QString::number(qso % 900 + 1);
            // The keyboard comes back once the window manager has given the main window the
            // focus again (a round trip of its own after a box or a file dialog is gone); keys
            // typed before that reach no window of this program, as they would with any other.
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] { return HasKeyboard(w) && QApplication::focusWidget() == w->Entry().EditCall; }, kLong))
                << "the keyboard never came back to the call field (main window " << w->winId() << "); "
                << KeyboardWhere();
            const qint64 keysBefore = keys_->Released();
            ASSERT_TRUE(XdoNow({"type", "--delay", "10", call.toLower() + " " + serial}));
            ASSERT_TRUE(XdoNow({"key", "--clearmodifiers", "Return"}));
            QStringList expectedCalls;
            if (full) {
                waiting << call;
            } else {
                expectedCalls = waiting;
                expectedCalls << call;
                waiting.clear();
            }
            // Stored, or kept while the disk is full.
            testsupport::PumpUntil(
                [&] {
                    return Rows().size() >= before.size() + expectedCalls.size() &&
                           w->HeldQsos() == int(waiting.size());
                },
                kLong);
            testsupport::PumpUntil([] { return false; }, 100); // nothing more comes
            const QStringList after = Rows();
            ASSERT_GE(after.size(), before.size()) << "a row was removed";
            EXPECT_EQ(after.mid(0, before.size()), before) << "a row stored before changed";
            QStringList added;
            for (const QString &row : after.mid(before.size()))
                added << CallOf(row);
            ASSERT_EQ(added, expectedCalls)
                << "the QSOs stored; keys that came to the program: " << keys_->Released() - keysBefore
                << "; call field \"" << w->Entry().EditCall->Text().toStdString() << "\"; "
                << KeyboardWhere();
            if (!expectedCalls.isEmpty()) {
                EXPECT_EQ(after.back().section('|', 8, 8), serial.rightJustified(3, QLatin1Char('0')))
                    << "the exchange whole";
            }
            EXPECT_EQ(w->HeldQsos(), int(waiting.size())) << "the QSOs kept";
            EXPECT_EQ(w->Entry().EditCall->Text(), "");
            EXPECT_EQ(QApplication::activeWindow(), w)
                << "the keyboard with the main window; " << KeyboardWhere();
            EXPECT_EQ(QApplication::focusWidget(), w->Entry().EditCall)
                << "the keyboard in the call field; " << KeyboardWhere();
            if (HasFailure())
                return;
        }
    }
    std::cout << "\n"
              << qso << " QSOs typed after " << seeds << " seeds of " << steps << " actions" << std::endl;
}

} // namespace
