// Helpers for the test suites.
#pragma once

#include "framework/core/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A test that needs a real peer (fldigi, Xvfb, socat, Hamlib's utilities, a database server,
// root for network namespaces) or a file the build makes or installs skips with its reason
// when it is missing. Under CI (the variable CI set, and not to 0 or false) everything is
// installed, so a missing one fails the test instead of skipping it silently. The reason is
// streamed as for GTEST_SKIP: TARVIK_SKIP_WITHOUT_PEER(tool << " is not installed").
#define TARVIK_SKIP_WITHOUT_PEER(reason)                                                                     \
    do {                                                                                                     \
        if (::testsupport::PeersRequired())                                                                  \
            GTEST_FAIL() << "missing under CI (a skip here would hide the test): " << reason;                \
        GTEST_SKIP() << reason;                                                                              \
    } while (false)

// Starts a peer object with `bool Start(QString *why, bool *missing)` for the test: a missing
// package skips (or fails under CI) with the reason, any other failure fails the test.
#define TARVIK_START_PEER_OR_SKIP(peer)                                                                      \
    do {                                                                                                     \
        QString why_;                                                                                        \
        bool missing_ = false;                                                                               \
        if (!(peer).Start(&why_, &missing_)) {                                                               \
            if (missing_)                                                                                    \
                TARVIK_SKIP_WITHOUT_PEER(why_.toStdString());                                                \
            FAIL() << why_.toStdString();                                                                    \
        }                                                                                                    \
    } while (false)

namespace testsupport {

// CI is set (to anything but 0 or false): the test peers are installed and must be used.
inline bool PeersRequired() {
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

// Another program on a database file: Debian's sqlite3 run with the SQL as its argument, to its
// end. The test fails when it cannot run it or it fails.
inline void Sqlite3(const QString &file, const QString &sql, QString *out = nullptr) {
    QProcess p;
    p.start(QStandardPaths::findExecutable("sqlite3"), {file, sql});
    ASSERT_TRUE(p.waitForFinished(20000)) << "sqlite3 " << sql.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A closed log as a fresh connection of another process reads it: the first line of the
// integrity check and the number of rows of `logbook`.
inline std::pair<std::string, int> ClosedLogCheck(const QString &file) {
    QString out;
    Sqlite3(file, "PRAGMA integrity_check; SELECT count(*) FROM logbook;", &out);
    const QStringList lines = out.split('\n');
    return {lines.value(0).toStdString(), lines.value(1, "-1").toInt()};
}

// A fresh empty folder for one test.
class ScratchDir {
public:
    ScratchDir() { EXPECT_TRUE(dir_.isValid()); }
    QString Path() const { return dir_.path(); }
    QString File(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // Writes `text` to a file in the folder; returns its path.
    QString Write(const QString &name, const QByteArray &text) const {
        QString p = File(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
        f.write(text);
        return p;
    }

private:
    QTemporaryDir dir_;
};

// Fixture with a scratch folder.
class ScratchTest : public testing::Test {
protected:
    ScratchDir scratch;
};

// Path of a fixture file under tests/data.
inline QString TestData(const QString &relative) {
    return QDir(qEnvironmentVariable("TARVIK_TEST_DATA")).filePath(relative);
}

// Runs the event loop until pred() holds or ms have passed; returns pred().
template <class Pred> bool PumpUntil(Pred pred, int ms = 5000) {
    if (pred())
        return true;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (pred())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    tick.start();
    loop.exec();
    return pred();
}

// Sets an environment variable (TARVIK_HOME, TARVIK_RESOURCES, ...) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

// The ways a database file is found damaged: a text file in its place, cut short to a third, its
// first page zeroed, a link to a file that is not there in its place, or a named pipe (or a link
// to one) in its place, which a program opening it would wait on.
enum class Damage { Text, Truncated, ZeroedFirstPage, DanglingLink, Fifo, LinkToFifo };
// A link in place of the file (moved aside as itself).
inline bool IsLinkDamage(Damage d) {
    return d == Damage::DanglingLink || d == Damage::LinkToFifo;
}
inline const char *DamageName(Damage d) {
    switch (d) {
    case Damage::Text:
        return "text";
    case Damage::Truncated:
        return "truncated";
    case Damage::ZeroedFirstPage:
        return "zeroed first page";
    case Damage::DanglingLink:
        return "dangling link";
    case Damage::Fifo:
        return "named pipe";
    case Damage::LinkToFifo:
        return "link to a named pipe";
    }
    return "";
}
// How the reason the programs give for such a file begins (CountryDb::UsableProblem).
inline const char *DamageProblemStart(Damage d) {
    switch (d) {
    case Damage::Text:
    case Damage::ZeroedFirstPage:
        return "file is not a database";
    case Damage::Truncated:
        return "database disk image is malformed";
    case Damage::DanglingLink:
        return "it is a link to '";
    case Damage::Fifo:
    case Damage::LinkToFifo:
        return "it is a named pipe, not a database";
    }
    return "";
}
// The named pipe a damage puts at path or links path to (empty for the other damages).
inline QString DamageFifo(const QString &path, Damage how) {
    return how == Damage::Fifo ? path : how == Damage::LinkToFifo ? path + ".pipe" : QString();
}
// A file's bytes; for what is no regular file (a named pipe, never opened here), what it is.
inline QByteArray FileBytes(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return S_ISFIFO(st.st_mode) ? QByteArray("<a named pipe>") : QByteArray("<no regular file>");
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
inline bool DamageFile(const QString &path, Damage how) {
    QFile f(path);
    switch (how) {
    case Damage::Text:
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(QByteArray("Not a database, only text.\n").repeated(200)) > 0;
    case Damage::Truncated:
        return f.resize(f.size() / 3);
    case Damage::ZeroedFirstPage:
        return f.open(QIODevice::ReadWrite) && f.write(QByteArray(4096, '\0')) == 4096;
    case Damage::DanglingLink:
        return f.remove() && QFile::link(path + ".gone/nothing", path);
    case Damage::Fifo:
        return f.remove() && ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
    case Damage::LinkToFifo:
        return f.remove() && ::mkfifo(QFile::encodeName(path + ".pipe").constData(), 0644) == 0 &&
               QFile::link(path + ".pipe", path);
    }
    return false;
}

// Overwrites one page of table `table` in the SQLite file at path with garbage, as a disk
// fault would: a leaf from the middle of the table (so rows before it still read), or the
// table's root page where SQLite cannot tell its pages. Returns the page number, 0 on failure.
inline int DamageTablePage(const QString &path, const QString &table) {
    int page = 0, pageSize = 0;
    {
        fw::Database db(path);
        if (!db.Connect())
            return 0;
        pageSize = int(db.SQLScalar("PRAGMA page_size").IntegerValue());
        fw::RecordSet leaves = db.SQLSelect(
            "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY path", {table});
        if (leaves.IsValid() && leaves.RecordCount() > 1) {
            for (int i = 0; i < leaves.RecordCount() / 2; ++i)
                leaves.MoveNext();
            page = int(leaves.Field(0).IntegerValue());
        } else {
            page = int(
                db.SQLScalar("SELECT rootpage FROM sqlite_master WHERE name = ?1", {table}).IntegerValue());
        }
        db.Close();
    }
    if (page <= 1 || pageSize <= 0)
        return 0;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(page - 1) * pageSize))
        return 0;
    return f.write(QByteArray(pageSize, char(0xA5))) == pageSize ? page : 0;
}

// A folder that refuses new files while the object lives: permission bits for a normal user;
// for root, whom permissions do not stop, the file system's immutable flag. Works() is false
// where neither is possible (the caller skips the test).
class UnwritableFolder {
public:
    explicit UnwritableFolder(const QString &path) : path_(path) {
        if (geteuid() != 0) {
            works_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = works_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~UnwritableFolder() { Restore(); }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    bool Works() const { return works_; }
    void Restore() {
        if (!works_)
            return;
        works_ = false;
        if (!immutable_) {
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return;
        }
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    QString path_;
    bool works_ = false;
    bool immutable_ = false;
};

// Permission bits of a file (07777 part).
inline unsigned FileMode(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Sets the process's umask for one scope.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t old_;
};

// Starts a program under the offscreen platform with TARVIK_HOME at home and waits until its
// first window shows (the ready file: a message box at start-up counts). An empty answer when
// it is up, else what went wrong (not started, exited early, no window within 30 s).
// `exe` may also be a program that runs the program (with `args`).
inline QString StartUntilShown(QProcess &p, const QString &exe, const QString &home, const QString &ready,
                               const QStringList &args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARVIK_HOME", home);
    env.insert("TARVIK_READY_FILE", ready);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForStarted(10000))
        return "not started: " + p.errorString();
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(ready) && p.state() == QProcess::Running && t.elapsed() < 30000)
        p.waitForFinished(20);
    if (p.state() != QProcess::Running)
        return "exited early: " + QString::fromLocal8Bit(p.readAll());
    if (!QFile::exists(ready))
        return QStringLiteral("no window shown");
    return {};
}

} // namespace testsupport
