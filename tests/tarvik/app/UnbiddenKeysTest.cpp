// Nothing that comes up unbidden takes the keyboard. On an X server with openbox (which gives new
// windows the keyboard), QSOs are typed with xdotool (call, Space, serial, Return) while notices and
// questions come at random moments: from two real LAN partners (tarvik-lanstation processes on
// 127.0.0.x, a keyed team), both asking to sync; the first's LAN clock set a day behind (its
// datagrams are refused) and right again; the second put back from a copy of its log and started
// again, and 7m written into rows of its log by another program (it sends changes this log
// refuses); both logging QSOs of their own; and from the window's other tellers: the history
// check's finding, the log layer's notice, the country tables' message, the window too large, a
// damaged log's question. Now and then the operator opens the question waiting with Ctrl+J and
// answers it with Return or Escape. Every QSO typed is stored once, exactly as typed (call, serial,
// band and mode), in the order typed; the own call is untouched; a question is answered only by
// the operator who opened it; no box came up that he did not open, and the keyboard is in the call
// field before each QSO.
// UNBIDDEN_SEEDS seeds (default 3, from UNBIDDEN_FIRST), each of UNBIDDEN_STEPS QSOs (default 10);
// UNBIDDEN_VERBOSE prints each step.
#include "OperatorSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/windows/WinLAN.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "tests/common/XServer.h"
#include "tests/tarvik/lan/StationProc.h"

#include <QDir>
#include <QHostAddress>
#include <QMessageBox>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <iostream>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using tarvik::unbidden::Source;

int EnvInt(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

constexpr const char *kKey = "team 133";
constexpr qint64 kDayBehindMs = -25LL * 3600 * 1000;

class UnbiddenKeys : public apptest::OperatorTest {
protected:
    void TearDown() override {
        for (auto &p : partners)
            if (p)
                p->Kill();
        w->State().LAN = {};
        w->RestartLan();
        w->AutoLAN->BindAddress = QHostAddress(QHostAddress::AnyIPv4);
        w->AutoLAN->GroupTargets.clear();
        for (fw::Window *win : fw::Window::OpenWindows())
            if (win != w)
                win->Close();
        tarvik::AppState::Instance().OpenWindows.clear();
        fw::DialogScript::SetScripted(true);
        OperatorTest::TearDown();
    }

    static bool XdoNow(const QStringList &args) {
        QProcess p;
        p.start(QStandardPaths::findExecutable("xdotool"), args);
        if (!p.waitForStarted(5000))
            return false;
        return testsupport::PumpUntil([&] { return p.state() == QProcess::NotRunning; }, 30000);
    }
    // xdotool with the arguments, run while this program's event loop goes on; true once it ended.
    static std::shared_ptr<bool> Xdo(const QStringList &args) {
        auto ended = std::make_shared<bool>(false);
        auto *p = new QProcess;
        QObject::connect(p, &QProcess::finished, p, [p, ended] {
            *ended = true;
            p->deleteLater();
        });
        p->start(QStandardPaths::findExecutable("xdotool"), args);
        return ended;
    }
    static QWidget *ModalUp() {
        QWidget *box = QApplication::activeModalWidget();
        return box && box->isVisible() ? box : nullptr;
    }
    // This station's QSOs: call and received serial, oldest first (each on the band and in the
    // mode it was typed in).
    QStringList OwnQsos() const {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect(
            "SELECT callsign, numrx, band, mode FROM logbook WHERE trcvr = ?1 ORDER BY id",
            {w->State().own.station});
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() +
                       (rs.Field(2).StringValue() == "20m" && rs.Field(3).StringValue() == "CW"
                            ? QString()
                            : " on " + rs.Field(2).StringValue() + " " + rs.Field(3).StringValue());
        return out;
    }
    static QStringList AllRows() {
        QStringList out;
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect("SELECT callsign, numrx, trcvr FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue() + " " +
                       rs.Field(2).StringValue();
        return out;
    }
    QString LogPrefsCall() const {
        return DBModul::DBase->SQLScalar("SELECT value FROM prefs WHERE entry = 'MyCall'").StringValue();
    }
    bool StartPartner(int i) {
        partners[size_t(i)] = std::make_unique<lantest::Proc>(
            QStringList{},
            QStringList{"--name", QString("P%1").arg(i + 2), "--log", logs[size_t(i)], "--port",
                        QString::number(port), "--bind", QString("127.0.0.%1").arg(i + 3), "--targets",
                        "127.0.0.2,127.0.0.3,127.0.0.4", "--key", kKey});
        return partners[size_t(i)]->Start();
    }
    int WaitingLan() const {
        int n = 0;
        for (const tarvik::unbidden::Board::Item *q : w->Unbidden().Waiting())
            n += q->source == Source::LanQuestion;
        return n;
    }
    // The operator opens the question waiting (Ctrl+J) and answers it with the key; its source.
    std::optional<Source> OpenAndAnswer(const char *key, int *tag) {
        const std::vector<const tarvik::unbidden::Board::Item *> waiting = w->Unbidden().Waiting();
        if (waiting.empty())
            return std::nullopt;
        const Source source = waiting.front()->source;
        *tag = asked.value(waiting.front()->id, -1);
        EXPECT_TRUE(XdoNow({"key", "--clearmodifiers", "ctrl+j"}));
        EXPECT_TRUE(testsupport::PumpUntil(
            [] { return ModalUp() != nullptr && QApplication::activeWindow() == ModalUp(); }, 15000))
            << "the question opened has the keyboard";
        EXPECT_TRUE(XdoNow({"key", "--clearmodifiers", key}));
        EXPECT_TRUE(testsupport::PumpUntil([] { return ModalUp() == nullptr; }, 15000)) << "answered";
        return source;
    }

    int port = 0;
    QStringList logs;
    std::vector<std::unique_ptr<lantest::Proc>> partners;
    QHash<int, int> asked; // the board's id of each question the test asked: its tag
};

TEST_F(UnbiddenKeys, UnderOpenboxEveryQsoTypedIsStoredAsTypedWhileNoticesAndQuestionsCome) {
    if (!qEnvironmentVariableIsSet("TARVIK_UNBIDDEN")) {
        const QString xdotool = QStandardPaths::findExecutable("xdotool"),
                      openbox = QStandardPaths::findExecutable("openbox");
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || xdotool.isEmpty() || openbox.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(
                "Xvfb, xdotool or openbox is not installed (packages xvfb, xdotool, openbox)");
        if (!QFile::exists(lantest::StationExe()))
            GTEST_SKIP() << "tarvik-lanstation is not built";
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed (package sqlite3)");
        testsupport::ScratchDir scratch;
        ASSERT_TRUE(QDir().mkpath(scratch.File("home")));
        testsupport::XServer x;
        ASSERT_TRUE(x.Start()) << "Xvfb gave no display";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.Display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("TARVIK_HOME", scratch.File("home"));
        env.insert("TARVIK_UNBIDDEN", "1");
        if (env.contains("ASAN_OPTIONS")) // xkbcommon's keymap reader and the sanitizer's strndup
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        testsupport::WindowManager wm(env);
        std::string why;
        ASSERT_TRUE(wm.Managing(90000, &why)) << why; // a loaded machine
        QString out;
        const bool ended = testsupport::RunThisTestUnder(
            env, "UnbiddenKeys.UnderOpenboxEveryQsoTypedIsStoredAsTypedWhileNoticesAndQuestionsCome",
            20 * 60 * 1000, &out);
        ASSERT_TRUE(ended) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        if (qEnvironmentVariableIsSet("UNBIDDEN_VERBOSE"))
            std::cout << out.toStdString();
        return;
    }

    // ---- On the X server: the logger's window, the keys from xdotool, two partners.
    WriteLogSetup();
    w->WinInit(); // as the program's start: the own station from the log, the log's tellers
    fw::DialogScript::SetScripted(false);
    const QString ownCall = w->State().own.MyCall, ownShown = w->StaticMyCall->Text(),
                  ownStored = LogPrefsCall();
    ASSERT_FALSE(ownCall.isEmpty());
    port = 32000 + int(getpid() % 20000);
    w->AutoLAN->BindAddress = QHostAddress("127.0.0.2");
    w->AutoLAN->GroupTargets = {QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3"),
                                QHostAddress("127.0.0.4")};
    w->State().LAN.LANOn = true;
    w->State().LAN.LanMode = 1;
    w->State().LAN.Port = port;
    w->State().LAN.Key = kKey;
    w->RestartLan();
    ASSERT_TRUE(w->Lan()->LANisOn());
    const QString folder = QFileInfo(DBModul::DBfile.Path()).absolutePath();
    logs = {folder + "/p2.rsd", folder + "/p3.rsd"};
    partners.resize(2);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(StartPartner(i)) << "partner " << i;
    w->Show();
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 20000))
        << "the main window never got the keyboard";
    w->Entry().EditCall->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Lan()->Members().size() == 2; }, 30000))
        << "the partners are heard";

    // Both partners ask to sync: the questions wait; the operator opens each and says OK.
    for (auto &p : partners)
        ASSERT_EQ(p->One("pair 127.0.0.2"), "ok");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return WaitingLan() == 2; }, 30000))
        << "the sync questions wait";
    EXPECT_EQ(ModalUp(), nullptr) << "no box before the operator opens one";
    EXPECT_EQ(QApplication::focusWidget(), w->Entry().EditCall);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            int tag = 0;
            if (!w->Unbidden().Waiting().empty())
                OpenAndAnswer("Return", &tag); // OK; "Send all logged QSOs?" too
            return w->Lan()->Partners().size() == 2 && w->Unbidden().Waiting().empty();
        },
        60000))
        << "paired with both";
    // The copy the second partner is put back from later: its log as it is now.
    ASSERT_EQ(partners[1]->One("copy " + folder + "/p3.backup.rsd"), "ok");

    const int first = EnvInt("UNBIDDEN_FIRST", 1), seeds = EnvInt("UNBIDDEN_SEEDS", 3),
              steps = EnvInt("UNBIDDEN_STEPS", 10);
    QStringList typed;
    QSet<QString> calls;
    QSet<int> answeredTags, openedTags; // the test's own questions: answered, and opened by the operator
    int nextTag = 0, partnerQsos = 0, told = 0, questions = 0;
    bool behind = false;
    static const char *const kPrefixes[] = {"DL", "OK", "SP", "EA", "OH", "HA", "UA", "PA", "ON", "SM"};
    for (int seed = first; seed < first + seeds; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        for (int step = 0; step < steps; ++step) {
            // What comes while the QSO is typed, at a moment within its keys.
            // The first seed begins with the partner a day behind, the other put back, and 7m
            // written into the other's log.
            const int event = seed == first && step < 3 ? (step < 2 ? step : 8) : pick(10);
            const int at = pick(600);
            QString what;
            std::function<void()> fire;
            switch (event) {
            case 0:
                behind = !behind;
                what = behind ? "the first partner's LAN clock a day behind" : "its clock right again";
                fire = [&, behind] { partners[0]->One(QString("clock %1").arg(behind ? kDayBehindMs : 0)); };
                break;
            case 1:
                what = "the second partner put back from its copy and started again";
                fire = [&] {
                    partners[1]->Kill();
                    QFile::remove(logs[1]);
                    QFile::copy(folder + "/p3.backup.rsd", logs[1]);
                    StartPartner(1);
                };
                break;
            case 2:
                what = "a partner logs a QSO";
                fire = [&, n = ++partnerQsos] {
                    partners[size_t(n % 2)]->One(QString("log %1 OE%2PQ 20m CW %3")
                                                     .arg(lantest::Stamp(n), QString::number(n % 10))
                                                     .arg(n));
                };
                break;
            case 3:
                what = "the history check's finding";
                fire = [&] {
                    w->TellUnbidden(Source::HistoryFinding,
                                    "The log was changed by another program: 1 QSO read again.");
                };
                break;
            case 4:
                what = "the log layer's notice";
                fire = [&] {
                    w->TellUnbidden(Source::LogDamage,
                                    "A journal beside the log that is not its own was set aside.");
                };
                break;
            case 5:
                what = "the country tables' message";
                fire = [&] {
                    w->TellUnbidden(Source::CountryTables, "DXCC.rsd: 3 prefixes were read twice.");
                };
                break;
            case 6:
                what = "the window larger than its screen";
                fire = [&] {
                    w->TellUnbidden(Source::WindowTooLarge, "The main window is larger than the screen.");
                };
                break;
            case 7: {
                const int tag = ++nextTag;
                what = QString("a damaged log's question %1").arg(tag);
                fire = [&, tag] {
                    w->AskUnbidden(
                        Source::DamageQuestion,
                        QString("The log is damaged (%1). Build its indexes again?").arg(tag),
                        fw::MsgBoxYesNo | fw::MsgBoxCaution,
                        [&answeredTags, tag](int) { answeredTags << tag; }, DBModul::DBfile.Path(),
                        QString::number(tag));
                    for (const tarvik::unbidden::Board::Item *q : w->Unbidden().Waiting())
                        if (q->cause == QString::number(tag))
                            asked[q->id] = tag;
                };
                break;
            }
            case 8:
                // The partner then sends changes this log refuses (7m is no band of it).
                what = "another program writes 7m into 3 rows of the second partner's log";
                fire = [&] {
                    QProcess::execute("sqlite3",
                                      {logs[1], ".timeout 5000",
                                       "UPDATE logbook SET band = '7m' WHERE id IN (SELECT id FROM "
                                       "logbook ORDER BY id DESC LIMIT 3)"});
                };
                break;
            default:
                what = "nothing more";
                break;
            }
            if (qEnvironmentVariableIsSet("UNBIDDEN_VERBOSE"))
                std::cout << seed << "/" << step << " " << what.toStdString() << " at " << at << " ms"
                          << std::endl;
            SCOPED_TRACE(QString("seed %1 step %2: %3").arg(seed).arg(step).arg(what).toStdString());

            // The keyboard is in the call field before the QSO, whatever came before.
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] {
                    return QApplication::activeWindow() == w &&
                           QApplication::focusWidget() == w->Entry().EditCall;
                },
                15000))
                << "the keyboard is not in the call field; active window: "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString()
                                                 : std::string("none"));
            QString call;
            do
                call = QString("%1%2%3%4%5")
                           .arg(kPrefixes[pick(10)])
                           .arg(pick(10))
                           .arg(QChar('A' + pick(26)))
                           .arg(QChar('A' + pick(26)))
                           .arg(pick(2) ? QString(QChar('A' + pick(26))) : QString());
            while (calls.contains(call));
            calls << call;
            const QString serial = QString::number(100 + typed.size() % 900);
            typed << call + " " + serial;
            if (fire)
                QTimer::singleShot(at, w, fire);
            const auto typing = Xdo({"type", "--delay", "40", call.toLower() + " " + serial});
            ASSERT_TRUE(testsupport::PumpUntil([&] { return *typing; }, 30000));
            const auto returned = Xdo({"key", "--clearmodifiers", "Return"});
            ASSERT_TRUE(testsupport::PumpUntil([&] { return *returned; }, 30000));
            ASSERT_TRUE(testsupport::PumpUntil([&] { return OwnQsos().size() == typed.size(); }, 30000))
                << "the QSO typed is stored: " << OwnQsos().join(", ").toStdString()
                << "; the entry line: " << w->Entry().EditCall->Text().toStdString() << " / "
                << w->Entry().EditNumRX->Text().toStdString()
                << "; the status line: " << w->State().entry.status.toStdString()
                << "; the rows: " << AllRows().join(", ").toStdString();
            EXPECT_EQ(OwnQsos(), typed) << "every QSO as typed, in order";
            EXPECT_EQ(ModalUp(), nullptr) << "no box the operator did not open";
            EXPECT_EQ(w->Entry().EditCall->Text(), "");
            EXPECT_TRUE(QSet<int>(answeredTags).subtract(openedTags).isEmpty())
                << "a question answered by typing";
            int notices = 0;
            for (const tarvik::unbidden::Board::Item &l : w->Unbidden().Lines())
                notices += !l.question;
            told = std::max(told, notices);
            questions = std::max(questions, int(w->Unbidden().Waiting().size()));
            // Now and then the operator answers the question waiting, between QSOs.
            if (pick(4) == 0) {
                int tag = -1;
                if (OpenAndAnswer(pick(2) ? "Return" : "Escape", &tag) && tag > 0)
                    openedTags << tag;
            }
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(OwnQsos(), typed);
    EXPECT_EQ(w->State().own.MyCall, ownCall) << "the own call untouched";
    EXPECT_EQ(w->StaticMyCall->Text(), ownShown);
    EXPECT_EQ(LogPrefsCall(), ownStored);
    for (const int tag : answeredTags)
        EXPECT_TRUE(openedTags.contains(tag)) << "question " << tag << " answered though never opened";
    EXPECT_GT(told, 0) << "the LAN told nothing: the test proved nothing";
    if (qEnvironmentVariableIsSet("UNBIDDEN_VERBOSE"))
        for (const tarvik::unbidden::Board::Item &l : w->Unbidden().Lines())
            std::cout << l.lastAt.toStdString() << " " << tarvik::unbidden::Board::Shown(l).toStdString()
                      << "\n";
    std::cout << "\n"
              << typed.size() << " QSOs typed after " << seeds << " seeds, " << told << " LAN lines, "
              << nextTag << " questions of the log asked, " << openedTags.size() << " opened" << std::endl;
}

} // namespace

namespace {

// A question the command the operator chose asks (a log he opened found damaged) is his at once: the
// box comes with the command. The same question asked by anything else (a timer, data arriving, a
// dialog's loop inside the command) waits until he opens it.
class UnbiddenAsked : public apptest::OperatorTest {
protected:
    void TearDown() override {
        EXPECT_EQ(fw::DialogScript::Pending(), 0);
        fw::DialogScript::Clear();
        OperatorTest::TearDown();
    }
    void Ask(std::vector<int> *answers) {
        w->AskUnbidden(
            Source::DamageQuestion, "The log is damaged. Build its indexes again?", fw::MsgBoxYesNo,
            [answers](int a) { answers->push_back(a); }, DBModul::DBfile.Path());
    }
};

TEST_F(UnbiddenAsked, ByTheOperatorsCommandAtOnceElseItWaits) {
    std::vector<int> answers;
    w->AddMenuHandler("LogClearmasks", [&] {
        Ask(&answers);
        return true;
    });
    fw::DialogScript::Push("Yes");
    ASSERT_TRUE(fw::MenuBar::Instance().Choose("LogClearmasks"));
    EXPECT_EQ(answers, std::vector<int>{fw::AnswerYes}) << "asked and answered with the command";
    EXPECT_TRUE(w->Unbidden().Waiting().empty());

    answers.clear();
    QTimer::singleShot(0, w, [&] { Ask(&answers); });
    testsupport::PumpUntil([&] { return !w->Unbidden().Waiting().empty(); }, 5000);
    EXPECT_TRUE(answers.empty()) << "it waits";
    EXPECT_EQ(w->Unbidden().Waiting().size(), 1u);
    // Ctrl+J opens it.
    fw::DialogScript::Push("No");
    Press(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(answers, std::vector<int>{fw::AnswerNo});
    EXPECT_TRUE(w->Unbidden().Waiting().empty());
}

} // namespace
