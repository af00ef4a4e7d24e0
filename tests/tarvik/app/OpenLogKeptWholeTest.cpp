// The open log stays whole. On Linux, closing any descriptor of a file drops every POSIX lock
// the process holds on it, SQLite's included: the logger's file dialogs, which list the log's
// folder, never open the log or its journal, and another program opening the log meanwhile
// (sqlite3, a second logger) damages nothing, whatever the logger does next.
#include "OperatorSupport.h"

#include "tarvik/windows/WinCabrillo.h"
#include "tarvik/windows/WinExport.h"
#include "tarvik/windows/WinImport.h"
#include "tarvik/windows/WinNewFile.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tarvik::WinCabrillo;
using tarvik::WinExport;
using tarvik::WinImport;
using tarvik::WinNewFile;

// The opens of a log's files (the file, -wal, -shm) that inotify sees, by file name.
class OpenWatch {
public:
    explicit OpenWatch(const QString &log) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const char *suffix : {"", "-wal", "-shm"}) {
            const QString file = log + QLatin1String(suffix);
            const int wd = inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_OPEN);
            if (wd >= 0)
                names_[wd] = QFileInfo(file).fileName();
        }
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    QStringList Opened() {
        QStringList out;
        alignas(inotify_event) char buf[4096];
        for (ssize_t n; (n = ::read(fd_, buf, sizeof buf)) > 0;)
            for (char *p = buf; p < buf + n;
                 p += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(p)->len)
                out << names_.value(reinterpret_cast<inotify_event *>(p)->wd);
        return out;
    }

private:
    int fd_;
    QHash<int, QString> names_;
};

// Whether this process still holds the shared lock that every SQLite connection keeps on the
// log's -shm while it is open; asked from a child, since a process never sees its own locks.
[[maybe_unused]] bool HoldsJournalLock(const QString &log) {
    const QByteArray shm = QFile::encodeName(log + "-shm");
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(shm.constData(), O_RDWR);
        if (fd < 0)
            ::_exit(2);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 128; // the lock byte a connection holds while it is open
        lock.l_len = 1;
        if (::fcntl(fd, F_GETLK, &lock) != 0)
            ::_exit(3);
        ::_exit(lock.l_type != F_UNLCK && lock.l_pid == parent ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lets the real dialog list its folder (names, icons, types) for a moment.
void LetItList(QFileDialog &dialog) {
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    testsupport::PumpUntil(
        [&] { return model->rowCount(model->index(dialog.directory().absolutePath())) >= 2; }, 5000);
    testsupport::PumpUntil([] { return false; }, 600);
}

class OpenLogKeptWhole : public apptest::OperatorTest {
protected:
    void SetUp() override {
        OperatorTest::SetUp();
        sqlite = QStandardPaths::findExecutable("sqlite3");
        log = DBModul::DBfile.Path();
        w->State().own.MyCall = "DL1ABC";
        Log("DL1AA");
        Log("F5BB", "40m");
        fw::DialogScript::ClearShown();
    }
    void TearDown() override {
        fw::DialogScript::Clear();
        OperatorTest::TearDown();
    }

    // Log > Export..., with `choice` of its "Save as" popup; `answers` queues what follows.
    static void Export(int choice, const std::function<void()> &answers) {
        fw::DialogScript::PushAction([choice, answers](fw::Window &win) {
            auto &dialog = dynamic_cast<WinExport &>(win);
            dialog.PopSaveAs->SetListIndex(choice);
            answers();
            dialog.PushSave->Push();
        });
        EXPECT_TRUE(fw::MenuBar::Instance().Choose("LogExport"));
    }
    // Log > Import... of `kind` (0 ADIF, 1 another log), its file dialog worked by `operate`; the
    // import (if any) runs to its end and the box that follows (its report) is answered.
    static void Import(int kind, std::function<void(QFileDialog &)> operate, bool box = true) {
        fw::DialogScript::PushAction([kind, operate, box](fw::Window &win) {
            auto &dialog = dynamic_cast<WinImport &>(win);
            dialog.PopImport->SetListIndex(kind);
            fw::DialogScript::PushFileDialog(operate);
            if (box)
                fw::DialogScript::Push("OK");
            dialog.PushImport->Push();
            const QPointer<WinImport> open(&dialog); // it closes itself after the report
            testsupport::PumpUntil([&] { return !open || open->PushImport->Enabled(); }, 20000);
        });
        EXPECT_TRUE(fw::MenuBar::Instance().Choose("LogImport"));
    }

    // Log > New of a WPX log; `file` answers its file dialog.
    void LogNew(const std::function<void()> &file) {
        fw::DialogScript::PushAction([&](fw::Window &win) {
            auto &dialog = dynamic_cast<WinNewFile &>(win);
            dialog.EditMyCall->TypeText("DL1ABC");
            dialog.EditLocator->SetText("JO31AB");
            dialog.PopupContest->SetListIndex(6);
            file();
            dialog.PushOkay->Push();
        });
        EXPECT_TRUE(w->_LogNew_Action());
    }
    // An ADIF file beside the log with `n` QSOs of calls starting with `prefix`.
    QString Adif(const QString &name, const QString &prefix, int n) {
        QByteArray text = "ADIF export\n<EOH>\n";
        for (int i = 0; i < n; ++i) {
            const QByteArray call = (prefix + QString::number(i) + "XX").toLatin1();
            text += "<CALL:" + QByteArray::number(call.size()) + ">" + call +
                    " <QSO_DATE:8>20240316 <TIME_ON:6>1" + QByteArray::number(i % 10) +
                    "0000 <BAND:3>20M <MODE:2>CW <RST_SENT:3>599 <RST_RCVD:3>599 <STX:3>00" +
                    QByteArray::number(i % 10) + " <SRX:3>00" + QByteArray::number(i % 10) + " <EOR>\n";
        }
        const QString path = QFileInfo(log).absoluteDir().filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // The real file dialog chooses path once it has listed its folder.
    static std::function<void(QFileDialog &)> Choose(const QString &path) {
        return [path](QFileDialog &dialog) {
            LetItList(dialog);
            auto *name = dialog.findChild<QLineEdit *>("fileNameEdit"); // typed, as the operator does
            ASSERT_NE(name, nullptr);
            name->setText(path);
            static_cast<QDialog &>(dialog).accept(); // as the Open or Save button does
        };
    }

    QString sqlite;
    QString log;
    std::unique_ptr<OpenWatch> watch_;
};

TEST_F(OpenLogKeptWhole, NoFileDialogOfTheLoggerOpensTheOpenLogOrItsJournal) {
    // (A log in the rollback journal holds no lock between writes; what matters is that no dialog
    // opens the log, which would drop the locks of a write under way.)
    QStringList opened;
    const auto look = [&](QFileDialog &dialog) {
        LetItList(dialog);
        opened = watch_->Opened();
        dialog.reject();
    };
    struct Case {
        const char *what;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"Log > Open",
         [&] {
             fw::DialogScript::PushFileDialog(look);
             Press(Qt::Key_O, Qt::ControlModifier);
         }},
        {"Log > Import of ADIF", [&] { Import(0, look, false); }},
        {"Log > Import of another log", [&] { Import(1, look); }}, // then "No database selected!"
        {"Log > Export as text", [&] { Export(0, [&] { fw::DialogScript::PushFileDialog(look); }); }},
        {"Log > Export as Cabrillo",
         [&] {
             Export(4, [&] {
                 fw::DialogScript::PushAction([&](fw::Window &win) {
                     auto &form = dynamic_cast<WinCabrillo &>(win);
                     fw::DialogScript::PushFileDialog(look);
                     form.PushSave->Push();
                 });
             });
         }},
        {"Log > New", [&] { LogNew([&] { fw::DialogScript::PushFileDialog(look); }); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        opened = {"(the dialog was not shown)"};
        Activate();
        // The logger's own jobs (statistics, similar calls) open their connections to the log
        // now and then: let them end before watching.
        testsupport::PumpUntil([] { return false; }, 700);
        watch_ = std::make_unique<OpenWatch>(log);
        c.run();
        EXPECT_EQ(opened, QStringList()) << "opened while the dialog was up";
        ASSERT_EQ(DBModul::DBfile.Path(), log);
    }
}

// The steps that destroyed a whole log: two imports through the file dialog with another
// program opening the log read-write between them, then Log > New or Quit.
TEST_F(OpenLogKeptWhole, ImportsWithAnotherProgramBetweenThemThenLogNewOrQuitKeepEveryQso) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "then Quit" : "then Log > New");
        if (quit) {
            OpenLog(6);
            log = DBModul::DBfile.Path();
            Log("DL1AA");
            Log("F5BB", "40m");
        }
        const QString first = Adif(quit ? "q1.adi" : "n1.adi", "DL", 5);
        const QString second = Adif(quit ? "q2.adi" : "n2.adi", "OK", 5);
        Import(0, Choose(first));
        ASSERT_EQ(Rows(), 7);
        testsupport::Sqlite3(log, "PRAGMA quick_check");
        Import(0, Choose(second));
        EXPECT_EQ(Rows(), 12);
        if (quit) {
            app->PrepareQuit();
            w->LogScoring().Close();
            DBModul::Close();
        } else {
            const QString made = dir.filePath("next.rsd");
            LogNew([&] { fw::DialogScript::PushFile(made); });
            ASSERT_EQ(DBModul::DBfile.Path(), made);
        }
        EXPECT_EQ(testsupport::ClosedLogCheck(log), std::make_pair(std::string("ok"), 12));
    }
}

// Should anything else drop the logger's locks while another program reads the log, the QSO typed
// next is stored all the same, nobody is told of anything, and every QSO is in the log file.
TEST_F(OpenLogKeptWhole, AQsoTypedAfterTheLocksWereDroppedIsStored) {
    if (sqlite.isEmpty())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 is not installed");
    WriteLogSetup();
    for (const char *suffix : {"", "-journal"}) { // as a library that guesses a file's type does
        const int fd = ::open(QFile::encodeName(log + suffix).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    testsupport::Sqlite3(log, "PRAGMA quick_check");
    Activate();
    LogByKeys("DL2ABC", "5");
    EXPECT_TRUE(fw::DialogScript::Shown().empty());
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(w->Entry().EditCall->Text(), "");
    w->LogScoring().Close();
    DBModul::Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(log), std::make_pair(std::string("ok"), 3));
}

// The same with a second logger on the log: a logging station of its own process that logs a
// QSO and ends between the imports.
TEST_F(OpenLogKeptWhole, ImportsWithASecondLoggerBetweenThemKeepEveryQso) {
    const QString station = QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
    if (sqlite.isEmpty() || !QFileInfo(station).isExecutable())
        TARVIK_SKIP_WITHOUT_PEER("sqlite3 or tarvik-lanstation is missing");
    const QString first = Adif("s1.adi", "DL", 5);
    const QString second = Adif("s2.adi", "OK", 5);
    Import(0, Choose(first));
    ASSERT_EQ(Rows(), 7);

    QProcess other;
    other.start(station, {"--name", "S2", "--log", log, "--bind", "127.0.0.1", "--port", "39123", "--targets",
                          "127.0.0.1"});
    ASSERT_TRUE(other.waitForStarted());
    other.write("log 2024-03-16T11:00:00 SP9SEC 20m CW 599\nquit\n");
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(30000)) << other.readAllStandardError().toStdString();
    const QString answers = QString::fromUtf8(other.readAllStandardOutput());
    EXPECT_TRUE(answers.startsWith("id "))
        << answers.toStdString() << other.readAllStandardError().toStdString();

    Import(0, Choose(second));
    app->PrepareQuit();
    w->LogScoring().Close();
    DBModul::Close();
    EXPECT_EQ(testsupport::ClosedLogCheck(log), std::make_pair(std::string("ok"), 13));
}

} // namespace
