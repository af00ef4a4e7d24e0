// The logger started with a damaged file in its data folder: DXCC.rsd, WAE.rsd (in a WAE
// contest) or Callvault.rsd as text, cut short, with its first page zeroed, a link to a file
// that is not there, or a named pipe (or a link to one), which the start never waits on. The operator is told
// which file and why, and offered the shipped file in its place with the damaged one kept as
// "<name>.damaged"; Yes puts the shipped one in use, No leaves the file as it was.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "tarvik/entry/CallVault.h"
#include "tests/common/Fifo.h"

#include "framework/gui/Events.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest/QTest>
#include <atomic>
#include <map>
#include <thread>

using namespace tarvik;

namespace wintest {

namespace {

QByteArray Bytes(const QString &path) {
    return testsupport::FileBytes(path);
}

// The shipped data files in the data folder, none set aside.
void WholeAgain() {
    for (const char *name : {"DXCC.rsd", "WAE.rsd", "Callvault.rsd"}) {
        const QString p = fw::Paths::DataFile(name);
        QFile::remove(p);
        QFile::remove(p + ".damaged");
        ASSERT_TRUE(QFile::copy(fw::Paths::ResourceFile(name), p));
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    }
}

class DamagedDataFiles : public StartupTest {};

} // namespace

TEST_F(DamagedDataFiles, TheOperatorIsOfferedTheShippedFileAndTheDamagedOneIsKept) {
    using testsupport::Damage;
    const struct {
        const char *name;
        const char *what;
        int contest; // WWDX reads WAE.rsd
        Rows info;
    } files[] = {
        {"DXCC.rsd", "country database", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}},
        {"WAE.rsd", "country database", 1, {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}}},
        {"Callvault.rsd", "callsign database", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}},
    };
    Seed();
    int n = 0;
    for (const auto &f : files) {
        for (const Damage damage : {Damage::Text, Damage::Truncated, Damage::ZeroedFirstPage,
                                    Damage::DanglingLink, Damage::Fifo, Damage::LinkToFifo}) {
            for (const bool yes : {true, false}) {
                SCOPED_TRACE(std::string(f.name) + ", " + testsupport::DamageName(damage) +
                             (yes ? ", Yes" : ", No"));
                ASSERT_NO_FATAL_FAILURE(WholeAgain());
                const QString path = fw::Paths::DataFile(f.name), aside = path + ".damaged";
                QFile::remove(path + ".pipe");
                ASSERT_TRUE(testsupport::DamageFile(path, damage));
                const QByteArray damaged = Bytes(path);
                const QString log = MakeLog(QString("log%1.rsd").arg(++n), f.contest, f.info);
                fw::DialogScript::Push(yes ? "Yes" : "No");
                // A start that opened the named pipe would wait on it until it is let go (and
                // counted), whatever the machine's speed.
                std::atomic<bool> done{false};
                const QString fifo = testsupport::DamageFifo(path, damage);
                int released = 0;
                std::thread unblock([&] {
                    if (!fifo.isEmpty())
                        released = testsupport::UnblockFifo(fifo, done);
                });
                WinMain &w = StartWith(log);
                done = true;
                unblock.join();
                EXPECT_EQ(released, 0) << "the start waited on the file";
                EXPECT_EQ(Messages(), QStringList{}) << "the question waits for the operator";
                EXPECT_EQ(w.State().entry.status, "A question waits: Ctrl+J opens it");
                EXPECT_EQ(OpenQuestions(w), 1);
                const QStringList shown = Messages();
                ASSERT_EQ(shown.size(), 1) << shown.join(" | ").toStdString();
                const QString start = QString("The file '") + f.name + "' can't be read as a " + f.what +
                                      " (" + testsupport::DamageProblemStart(damage);
                EXPECT_TRUE(shown[0].startsWith(start)) << shown[0].toStdString();
                EXPECT_TRUE(shown[0].endsWith(QString(").\n\nMove it aside as '") + f.name +
                                              ".damaged' and start from the shipped database?"))
                    << shown[0].toStdString();
                if (yes) {
                    EXPECT_EQ(Bytes(path), Bytes(fw::Paths::ResourceFile(f.name)))
                        << "the shipped file in use";
                    EXPECT_EQ(QFileInfo(aside).isSymLink(), testsupport::IsLinkDamage(damage));
                    EXPECT_EQ(Bytes(aside), damaged) << "the damaged file is kept";
                    EXPECT_EQ(entry::CallVault::Problem(fw::Paths::DataFile("Callvault.rsd")), "");
                    EXPECT_TRUE(DXCC::DXCCInit().ok());
                    EXPECT_EQ(DXCC::GetDXCC("DL1ABC", "2024-06-01").DXCC, "DL");
                } else {
                    EXPECT_FALSE(QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
                    EXPECT_EQ(QFileInfo(path).isSymLink(), testsupport::IsLinkDamage(damage));
                    EXPECT_EQ(Bytes(path), damaged) << "the file is left as it was";
                }
                EXPECT_TRUE(DBModul::DBisConnected) << "the log is open whatever the answer";
                (void)w;
                WinMain::ReleaseInstance();
                DBModul::Close();
            }
        }
    }
}

// Several damaged files: the questions wait, in the order they were asked, and the operator
// opens one at a time; each answer is in effect before the next is opened. At a first start the
// settings window that asks for the band edges is in front with the keyboard, the questions
// waiting behind it.
TEST_F(DamagedDataFiles, TheQuestionsComeOneAfterAnotherAndEachAnswerTakesEffect) {
    using testsupport::Damage;
    struct File {
        const char *name;
        Damage damage;
        bool yes;
    };
    const Rows dx{{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}};
    const Rows wae{{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}};
    const struct {
        const char *what;
        bool firstStart; // no preferences: a new log is made, and the band edges are asked for
        int contest;     // WWDX reads WAE.rsd
        Rows info;
        std::vector<File> files; // in the order they are asked about
    } cases[] = {
        {"two",
         false,
         6,
         dx,
         {{"Callvault.rsd", Damage::Truncated, true}, {"DXCC.rsd", Damage::ZeroedFirstPage, false}}},
        {"two, other answers",
         false,
         6,
         dx,
         {{"Callvault.rsd", Damage::Text, false}, {"DXCC.rsd", Damage::DanglingLink, true}}},
        {"three",
         false,
         1,
         wae,
         {{"Callvault.rsd", Damage::Text, true},
          {"WAE.rsd", Damage::DanglingLink, true},
          {"DXCC.rsd", Damage::Truncated, true}}},
        {"three, other answers",
         false,
         1,
         wae,
         {{"Callvault.rsd", Damage::ZeroedFirstPage, false},
          {"WAE.rsd", Damage::Truncated, false},
          {"DXCC.rsd", Damage::Text, true}}},
        {"first start",
         true,
         6,
         {},
         {{"Callvault.rsd", Damage::DanglingLink, true}, {"DXCC.rsd", Damage::Text, true}}},
    };
    Seed();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(PrefsPath());
        std::map<QString, QByteArray> damaged;
        ASSERT_NO_FATAL_FAILURE(WholeAgain());
        for (const File &f : c.files) {
            ASSERT_TRUE(testsupport::DamageFile(fw::Paths::DataFile(f.name), f.damage));
            damaged[f.name] = Bytes(fw::Paths::DataFile(f.name));
        }
        // At a first start the new log is made through the dialogs, the band edges its last step
        // (before the entry line is up, not held back by the questions, which wait).
        const QString log = Home(QString("log%1.rsd").arg(++n));
        bool edgesAsked = false;
        if (c.firstStart) {
            fw::DialogScript::Push("OK"); // create a new log
            fw::DialogScript::PushAction([&](fw::Window &win) {
                auto &dialog = dynamic_cast<WinNewFile &>(win);
                dialog.EditMyCall->TypeText("dl1abc");
                dialog.EditLocator->SetText("JO31AB");
                dialog.PopupContest->SetListIndex(c.contest);
                fw::DialogScript::PushFile(log);
                fw::DialogScript::PushAction([&](fw::Window &step) {
                    auto &config = dynamic_cast<WinConfig &>(step);
                    edgesAsked = true;
                    EXPECT_EQ(config.TabPanel1()->Value(), WinConfig::Frequencies);
                    const WinMain *main = WinMain::InstanceIfOpen();
                    EXPECT_TRUE(main && !main->isVisible()) << "the entry line is not up yet";
                    EXPECT_EQ(fw::DialogScript::Held(), 0) << "no question over the step";
                    config.PushSave()->Push();
                });
                dialog.PushOkay->Push();
            });
        }
        WinMain &w = c.firstStart ? WinMain::Instance()
                                  : StartWith(MakeLog(QFileInfo(log).fileName(), c.contest, c.info));
        fw::DoEvents(0); // the window is up
        EXPECT_EQ(edgesAsked, c.firstStart);
        EXPECT_EQ(fw::InstanceIfOpen<WinConfig>(), nullptr) << "the band edges saved";
        for (size_t i = 0; i < c.files.size(); ++i) {
            const File &f = c.files[i];
            SCOPED_TRACE(f.name);
            const QString path = fw::Paths::DataFile(f.name), aside = path + ".damaged";
            ASSERT_EQ(w.Unbidden().Waiting().size(), c.files.size() - i) << "they wait";
            EXPECT_EQ(fw::DialogScript::Held(), 0) << "none shown before the operator opens it";
            fw::DialogScript::PushHold();
            ASSERT_TRUE(w.OpenQuestion()); // Ctrl+J
            ASSERT_EQ(fw::DialogScript::Held(), 1) << "one question at a time";
            EXPECT_TRUE(
                fw::DialogScript::HeldDialogs()[0].text.startsWith(QString("The file '") + f.name + "'"))
                << fw::DialogScript::HeldDialogs()[0].text.toStdString();
            EXPECT_EQ(Bytes(path), damaged[f.name]) << "nothing done before the answer";
            ASSERT_TRUE(fw::DialogScript::AnswerHeld(f.yes ? "Yes" : "No"));
            fw::DoEvents(0);
            if (f.yes) {
                EXPECT_EQ(Bytes(path), Bytes(fw::Paths::ResourceFile(f.name))) << "the shipped file in use";
                EXPECT_EQ(Bytes(aside), damaged[f.name]) << "the damaged file is kept";
            } else {
                EXPECT_EQ(Bytes(path), damaged[f.name]) << "the file is left as it was";
                EXPECT_FALSE(QFileInfo::exists(aside) || QFileInfo(aside).isSymLink());
            }
        }
        EXPECT_EQ(fw::DialogScript::Held(), 0);
        QStringList shown = Messages();
        if (c.firstStart) {
            EXPECT_EQ(shown.removeAll("Log not found!\nDo you want to create a new log file?"), 1);
        }
        ASSERT_EQ(shown.size(), int(c.files.size()))
            << "each asked once: " << shown.join(" | ").toStdString();
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_TRUE(shown[int(i)].startsWith(QString("The file '") + c.files[i].name + "'"));
        EXPECT_EQ(DXCC::DXCCBaseValid, c.files.back().yes) << "the country tables in use";
        EXPECT_TRUE(DBModul::DBisConnected) << "the log is open whatever the answers";
        WinMain::ReleaseInstance();
        DBModul::Close();
    }
}

// The real boxes: the questions wait, the keyboard in the call field; opened (Ctrl+J), Escape
// answers each No, as closing it does; the files stay as they were, and once the last is
// answered the keyboard is in the call field for the next QSO.
TEST_F(DamagedDataFiles, EscapeAnswersTheQuestionsNo) {
    using testsupport::Damage;
    Seed();
    ASSERT_NO_FATAL_FAILURE(WholeAgain());
    std::map<QString, QByteArray> damaged;
    for (const char *name : {"Callvault.rsd", "DXCC.rsd"}) {
        ASSERT_TRUE(testsupport::DamageFile(fw::Paths::DataFile(name), Damage::Truncated));
        damaged[name] = Bytes(fw::Paths::DataFile(name));
    }
    fw::DialogScript::SetScripted(false);
    const auto scripted = qScopeGuard([] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(t); box && box->isVisible())
                box->done(0);
        fw::DialogScript::SetScripted(true);
    });
    WinMain &w = StartWith(MakeLog("log.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}));
    w.Show();
    const auto activeBox = [] {
        QMessageBox *box = nullptr;
        testsupport::PumpUntil(
            [&] { return (box = qobject_cast<QMessageBox *>(QApplication::activeWindow())) != nullptr; },
            5000);
        return box;
    };
    EXPECT_TRUE(testsupport::PumpUntil([&] { return QApplication::activeWindow() == &w; }, 5000));
    testsupport::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(qobject_cast<QMessageBox *>(QApplication::activeWindow()), nullptr)
        << "no box took the keyboard";
    EXPECT_EQ(w.Unbidden().Waiting().size(), 2u);
    for (const char *name : {"Callvault.rsd", "DXCC.rsd"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(w.OpenQuestion()); // Ctrl+J
        QPointer<QMessageBox> box = activeBox();
        ASSERT_NE(box, nullptr) << "the question has the keyboard";
        EXPECT_TRUE(box->text().startsWith(QString("The file '") + name + "'")) << box->text().toStdString();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box.data(),
                        Qt::Key_Escape);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !box || !box->isVisible(); }, 5000))
            << "Escape answers it";
        const QString path = fw::Paths::DataFile(name);
        EXPECT_EQ(Bytes(path), damaged[name]) << "the file is left as it was";
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
    }
    EXPECT_TRUE(testsupport::PumpUntil([&] { return QApplication::activeWindow() == &w; }, 5000));
    EXPECT_FALSE(DXCC::DXCCBaseValid);
    EXPECT_EQ(QApplication::focusWidget(), w.Entry().EditCall);
    QTest::keyClicks(QApplication::focusWidget(), "k1abc");
    EXPECT_EQ(w.Entry().EditCall->Text(), "K1ABC");
}

// A DXCC.rsd damaged inside a table is read up to the damage and named; so is a callsign
// database damaged inside its table.
TEST_F(DamagedDataFiles, AFileDamagedInsideATableIsNamedAndReadUpToTheDamage) {
    Seed();
    ASSERT_GT(testsupport::DamageTablePage(fw::Paths::DataFile("DXCC.rsd"), "prefix"), 0);
    ASSERT_GT(testsupport::DamageTablePage(fw::Paths::DataFile("Callvault.rsd"), "data"), 0);
    fw::DialogScript::Push("No");
    fw::DialogScript::Push("No");
    EXPECT_EQ(OpenQuestions(StartWith(MakeLog("log.rsd", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}))), 2);
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(
        shown[0].startsWith("The file 'Callvault.rsd' can't be read as a callsign database (it is damaged: "))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(
        "The file 'DXCC.rsd' can't be read as a country database (it is damaged: prefix: "))
        << shown[1].toStdString();
    EXPECT_TRUE(DXCC::DXCCBaseValid) << "the rows before the damage are used";
    EXPECT_GT(DXCC::prefixcount, 0);
}

} // namespace wintest
