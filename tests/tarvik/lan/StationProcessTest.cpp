// Station programs as separate processes on a real network: on 127.0.0.x (each station its
// own loopback address) and, where the test may create them, in network namespaces joined by
// a bridge, with nftables dropping a fifth of the UDP datagrams at each station's input.
// Each station logs, deletes and edits QSOs while one station is killed and started again;
// in the end every log holds the same QSOs, none twice, with the same score.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <vector>

namespace {

QString StationExe() {
    return QDir(qEnvironmentVariable("TARVIK_BUILD")).filePath("bin/tarvik-lanstation");
}

// One station program, driven over its standard input and output.
class Proc {
public:
    Proc(QStringList prefix, QStringList args) : prefix_(std::move(prefix)), args_(std::move(args)) {}
    ~Proc() { Kill(); }

    bool Start() {
        p_ = std::make_unique<QProcess>();
        p_->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList all = prefix_;
        all << StationExe() << args_;
        const QString program = all.takeFirst();
        p_->start(program, all);
        return p_->waitForStarted(5000);
    }
    void Kill() {
        if (!p_)
            return;
        p_->kill();
        p_->waitForFinished(5000);
        stderr_ += QString::fromUtf8(p_->readAllStandardError());
        p_.reset();
    }
    // The answer to one command (lines up to "end" for rows).
    QStringList Ask(const QString &command) {
        QStringList out;
        if (!p_)
            return out;
        p_->write((command + "\n").toUtf8());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            while (p_->canReadLine()) {
                const QString line = QString::fromUtf8(p_->readLine()).trimmed();
                out << line;
                if (!command.startsWith("rows") || line == "end")
                    return out;
            }
            if (!p_->waitForReadyRead(200) && p_->state() != QProcess::Running)
                break;
        }
        out << "timeout";
        return out;
    }
    QString One(const QString &command) { return Ask(command).value(0); }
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
    QStringList prefix_, args_;
    std::unique_ptr<QProcess> p_;
    QString stderr_;
};

bool WaitFor(const std::function<bool()> &pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (pred())
            return true;
        QThread::msleep(200);
    }
    return pred();
}

QString Stamp(int n) {
    return QStringLiteral("2024-03-16T%1:%2:%3")
        .arg(10 + n / 3600, 2, 10, QChar('0'))
        .arg(n / 60 % 60, 2, 10, QChar('0'))
        .arg(n % 60, 2, 10, QChar('0'));
}

// Stations at the addresses, each started through prefix(i) (a namespace's "ip netns exec").
class StationNet : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(StationExe()))
            TARVIK_SKIP_WITHOUT_PEER("tarvik-lanstation is not built");
        ASSERT_TRUE(dir.isValid());
    }

    void Make(const QStringList &addresses, const std::function<QStringList(int)> &prefix,
              const std::function<QStringList(int)> &extra) {
        ips = addresses;
        for (int i = 0; i < ips.size(); ++i) {
            QStringList args{"--name", QString("S%1").arg(i),
                             "--log",  dir.filePath(QString("s%1.rsd").arg(i)),
                             "--port", QString::number(port)};
            args << extra(i);
            procs.push_back(std::make_unique<Proc>(prefix(i), args));
            ASSERT_TRUE(procs.back()->Start());
        }
    }
    Proc &P(int i) { return *procs[size_t(i)]; }
    int N() const { return int(procs.size()); }

    // Every station pairs with every other; a request lost on the way is asked again, as an
    // operator would.
    void PairAll() {
        for (int i = 0; i < N(); ++i)
            ASSERT_TRUE(WaitFor([&] { return P(i).StateValue("members") == N() - 1; }, 20000))
                << "station " << i << Diag();
        std::vector<int> partners(size_t(N()), 0);
        for (int i = 0; i < N(); ++i)
            for (int j = i + 1; j < N(); ++j) {
                ++partners[size_t(i)];
                ++partners[size_t(j)];
                bool paired = false;
                for (int attempt = 0; attempt < 10 && !paired; ++attempt) {
                    ASSERT_EQ(P(i).One("pair " + ips[j]), "ok");
                    paired = WaitFor(
                        [&] {
                            return P(i).StateValue("partners") == partners[size_t(i)] &&
                                   P(j).StateValue("partners") == partners[size_t(j)];
                        },
                        3000);
                }
                ASSERT_TRUE(paired) << i << " with " << j << Diag();
            }
    }

    // Every station does its QSOs in turn; the killed one misses some while it is away and
    // catches up after its restart.
    void RunAndCompare(int qsos, int killed) {
        std::vector<int> next(size_t(N()), 0);
        bool down = false;
        for (int round = 0; round < 2 * qsos; ++round) {
            for (int s = 0; s < N(); ++s) {
                if (s == killed && down)
                    continue;
                for (int k = 0; k < (s == killed ? 2 : 1) && next[size_t(s)] < qsos; ++k)
                    Work(s, next[size_t(s)]++);
            }
            if (round == qsos / 3) {
                P(killed).Kill();
                down = true;
            } else if (round == qsos / 2) {
                ASSERT_TRUE(P(killed).Start());
                down = false;
            }
        }
        for (int s = 0; s < N(); ++s)
            ASSERT_EQ(next[size_t(s)], qsos);
        Compare(qsos);
    }

    // Station s logs QSO n of its own; every 15th QSO it also deletes one and edits another.
    void Work(int s, int n) {
        const QString call = QString("K%1Q%2").arg(s).arg(n);
        ASSERT_TRUE(P(s).One(QString("log %1 %2 %3 CW %4").arg(Stamp(s * 1000 + n), call, Band(n)).arg(n))
                        .startsWith("id "));
        if (n % 15 != 14)
            return;
        const int del = n - 10, ed = n - 5;
        EXPECT_EQ(
            P(s).One(
                QString("delete %1 K%2Q%3 %4 CW").arg(Stamp(s * 1000 + del)).arg(s).arg(del).arg(Band(del))),
            "ok");
        EXPECT_EQ(P(s).One(QString("edit %1 K%2Q%3 %4 CW K%2Q%3/P")
                               .arg(Stamp(s * 1000 + ed))
                               .arg(s)
                               .arg(ed)
                               .arg(Band(ed))),
                  "ok");
    }
    static QString Band(int n) { return n % 2 ? "20m" : "40m"; }

    void Compare(int qsos) {
        ASSERT_TRUE(WaitFor(
            [&] {
                for (int s = 0; s < N(); ++s)
                    if (P(s).StateValue("queued") != 0)
                        return false;
                return true;
            },
            120000))
            << Diag();
        const int perStation = qsos - qsos / 15;
        const QStringList first = P(0).Ask("rows");
        ASSERT_EQ(first.size(), N() * perStation + 1) << Diag();
        for (int s = 0; s < N(); ++s) {
            SCOPED_TRACE(s);
            const QStringList rows = P(s).Ask("rows");
            EXPECT_EQ(rows, first);
            EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), rows.size()); // none twice
            EXPECT_EQ(P(s).StateValue("integrity"), 1);
            EXPECT_EQ(P(s).StateValue("score"), P(0).StateValue("score"));
            EXPECT_EQ(rows.filter("/P|").size(), N() * (qsos / 15));
        }
    }

    std::string Diag() {
        std::string out;
        for (int s = 0; s < N(); ++s)
            out += "\nstation " + std::to_string(s) + ": " + P(s).One("state").toStdString() + "\n" +
                   P(s).Errors().right(2000).toStdString();
        return out;
    }

    QTemporaryDir dir;
    QStringList ips;
    std::vector<std::unique_ptr<Proc>> procs;
    int port = 20000 + int(getpid() % 20000);
};

// Two stations on their own loopback addresses; each loses a fifth of what it sends.
TEST_F(StationNet, TwoProcessesOnLoopbackConvergeThroughLossAndARestart) {
    const QStringList ips{"127.0.0.2", "127.0.0.3"};
    Make(
        ips, [](int) { return QStringList{}; },
        [&](int i) { return QStringList{"--bind", ips[i], "--targets", ips.join(','), "--loss", "0.2"}; });
    PairAll();
    RunAndCompare(90, 1);
}

// Three namespaces on a bridge in a fourth; nftables drops 20% of the UDP datagrams that
// reach each station.
class Namespaces : public StationNet {
protected:
    void SetUp() override {
        StationNet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (geteuid() != 0)
            TARVIK_SKIP_WITHOUT_PEER("creating network namespaces needs root");
        for (const char *tool : {"ip", "nft"})
            if (QStandardPaths::findExecutable(tool).isEmpty() &&
                QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"}).isEmpty())
                TARVIK_SKIP_WITHOUT_PEER(tool << " is not installed (packages iproute2, nftables)");
        tag = QString("tvk%1").arg(getpid() % 100000);
        if (!Run({"ip", "netns", "add", tag + "hub"}))
            TARVIK_SKIP_WITHOUT_PEER("network namespaces cannot be created here");
        made << tag + "hub";
        ASSERT_TRUE(Hub({"ip", "link", "add", "br0", "type", "bridge", "mcast_snooping", "0"}));
        ASSERT_TRUE(Hub({"ip", "link", "set", "br0", "up"}));
        for (int i = 0; i < 3; ++i) {
            const QString ns = tag + QString::number(i);
            ASSERT_TRUE(Run({"ip", "netns", "add", ns}));
            made << ns;
            const QString port = QString("p%1").arg(i);
            ASSERT_TRUE(
                Hub({"ip", "link", "add", port, "type", "veth", "peer", "name", "eth0", "netns", ns}));
            ASSERT_TRUE(Hub({"ip", "link", "set", port, "master", "br0"}));
            ASSERT_TRUE(Hub({"ip", "link", "set", port, "up"}));
            const auto in = [&](QStringList cmd) {
                return Run(QStringList{"ip", "netns", "exec", ns} + cmd);
            };
            ASSERT_TRUE(in({"ip", "addr", "add", QString("10.77.0.%1/24").arg(i + 1), "dev", "eth0"}));
            ASSERT_TRUE(in({"ip", "link", "set", "eth0", "up"}));
            ASSERT_TRUE(in({"ip", "link", "set", "lo", "up"}));
            ASSERT_TRUE(in({"ip", "route", "add", "224.0.0.0/4", "dev", "eth0"}));
            ASSERT_TRUE(in({"nft", "add", "table", "inet", "lossy"}));
            ASSERT_TRUE(in({"nft", "add", "chain", "inet", "lossy", "input",
                            "{ type filter hook input priority 0 ; policy accept ; }"}));
            ASSERT_TRUE(in({"nft", "add", "rule", "inet", "lossy", "input", "udp", "dport",
                            QString::number(this->port), "numgen", "random", "mod", "10", "<", "2", "drop"}));
        }
    }
    void TearDown() override {
        procs.clear();
        for (const QString &ns : made)
            Run({"ip", "netns", "delete", ns});
    }
    static bool Run(QStringList cmd) {
        QProcess p;
        const QString program = cmd.takeFirst();
        p.start(program, cmd);
        if (!p.waitForFinished(10000))
            return false;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            std::fprintf(stderr, "%s %s: %s\n", qPrintable(program), qPrintable(cmd.join(' ')),
                         p.readAllStandardError().constData());
            return false;
        }
        return true;
    }
    bool Hub(const QStringList &cmd) { return Run(QStringList{"ip", "netns", "exec", tag + "hub"} + cmd); }

    QString tag;
    QStringList made;
};

TEST_F(Namespaces, ThreeStationsConvergeThroughLossAndAKilledStation) {
    Make(
        {"10.77.0.1", "10.77.0.2", "10.77.0.3"},
        [&](int i) {
            return QStringList{"ip", "netns", "exec", tag + QString::number(i)};
        },
        [](int) { return QStringList{}; });
    PairAll();
    RunAndCompare(300, 1);
}

} // namespace
