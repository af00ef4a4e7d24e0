// Station programs (tarvik-lanstation) as processes for the tests: one program driven over its
// standard input and output, waiting for a condition, the date-times of the test QSOs.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <unistd.h>

namespace lantest {

inline QString StationExe() {
    return QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
}

// One station program (this build's, or the one named), driven over its standard input and output.
class Proc {
public:
    Proc(QStringList prefix, QStringList args, QString exe = StationExe())
        : prefix_(std::move(prefix)), args_(std::move(args)), exe_(std::move(exe)) {}
    ~Proc() { Kill(); }

    bool Start() {
        owed_.clear();
        p_ = std::make_unique<QProcess>();
        p_->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList all = prefix_;
        all << exe_ << args_;
        const QString program = all.takeFirst();
        p_->start(program, all);
        return p_->waitForStarted(5000);
    }
    void Kill() {
        if (!p_)
            return;
        p_->kill();
        p_->waitForFinished(5000);
        owed_.clear();
        stderr_ += QString::fromUtf8(p_->readAllStandardError());
        p_.reset();
    }
    // The answer to one command (lines up to "end" for rows). An answer that comes after its
    // time-out (a station slow on a loaded machine) is read and dropped before the next command
    // goes: it is never taken for the answer to that one.
    QStringList Ask(const QString &command) {
        QStringList out;
        if (!p_)
            return out;
        while (!owed_.isEmpty()) {
            QStringList late;
            if (!Read(owed_.front(), late, 30000)) {
                out << "timeout";
                return out;
            }
            owed_.removeFirst();
        }
        p_->write((command + "\n").toUtf8());
        if (Read(command, out, 10000))
            return out;
        owed_ << command; // the lines of a rows answer read so far are its
        out << "timeout";
        return out;
    }
    QString One(const QString &command) { return Ask(command).value(0); }
    // The arguments of the next start.
    QStringList &Args() { return args_; }
    qint64 Pid() const { return p_ ? p_->processId() : -1; }
    int StateValue(const QString &name) {
        const QRegularExpressionMatch m = QRegularExpression(name + "=(\\S+)").match(One("state"));
        return m.hasMatch() ? (m.captured(1) == "ok" ? 1 : m.captured(1).toInt()) : -1;
    }
    QString Errors() {
        if (p_)
            stderr_ += QString::fromUtf8(p_->readAllStandardError());
        return stderr_;
    }

private:
    // Reads the rest of the answer to command into out, for up to ms; whether it came whole.
    bool Read(const QString &command, QStringList &out, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            while (p_->canReadLine()) {
                const QString line = QString::fromUtf8(p_->readLine()).trimmed();
                out << line;
                if (!command.startsWith("rows") || line == "end")
                    return true;
            }
            if (!p_->waitForReadyRead(200) && p_->state() != QProcess::Running)
                break;
        }
        return false;
    }

    QStringList prefix_, args_;
    QString exe_;
    std::unique_ptr<QProcess> p_;
    QString stderr_;
    QStringList owed_; // commands whose answers have not come yet, oldest first
};

// Why network namespaces cannot be made here (root, iproute2 and nftables are needed); empty
// when they can.
inline QString WhyNoNamespaces() {
    if (geteuid() != 0)
        return QStringLiteral("creating network namespaces needs root");
    for (const char *tool : {"ip", "nft"})
        if (QStandardPaths::findExecutable(tool).isEmpty() &&
            QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"}).isEmpty())
            return QStringLiteral("%1 is not installed (packages iproute2, nftables)").arg(tool);
    return {};
}

// How long a wait for the stations to know each other as members may take: each announces
// itself every few seconds and answers a newcomer's question, but on a loaded machine a station
// may get little time (only a fault waits this long).
inline constexpr int kMembersMs = 60000;

inline bool WaitFor(const std::function<bool()> &pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pred())
            return true;
        QThread::msleep(200);
    }
    return pred();
}

inline QString Stamp(int n) {
    return QStringLiteral("2024-03-16T%1:%2:%3")
        .arg(10 + n / 3600, 2, 10, QChar('0'))
        .arg(n / 60 % 60, 2, 10, QChar('0'))
        .arg(n % 60, 2, 10, QChar('0'));
}

} // namespace lantest
