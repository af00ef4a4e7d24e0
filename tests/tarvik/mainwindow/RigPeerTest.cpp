// The logger against a real Kenwood-protocol peer: Hamlib's rigctlcom emulates
// the radio on a pseudo-terminal, backed by rigctld's dummy radio, which the
// test reads and changes with rigctl.
//
//   logger (TS-590S) <-> pty <-> relay in the test <-> pty <-> rigctlcom <-> rigctld
//
// rigctlcom answers "FA;" and "MD;" but reports nothing by itself, so after a
// change on the emulator's side the test asks it through the relay, as a
// radio in auto-information mode would report; the answers reach the logger
// on its own line. Hamlib 4.5's rigctlcom has two faults the test works round:
// it crashes on "MD;" when the radio was in FM as it started (the dummy's
// default) or its passband is not the mode's default, so the radio starts in
// CW and changes modes with the default passband; and it does not answer "IF;" and may
// crash on it, so the relay passes the logger's commands on one by one and
// keeps "IF;" back. Even so "MD;" crashes it now and then; it is then started
// again and asked once more.
#include "RigWindowSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using wintest::FarEnd;
using wintest::WritePrefs;

bool Installed(const char *program) {
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// A process started with an argument list and ended with the test.
class Peer {
public:
    ~Peer() {
        if (p_.state() == QProcess::NotRunning)
            return;
        p_.terminate();
        if (!p_.waitForFinished(2000))
            p_.kill();
        p_.waitForFinished(2000);
    }
    bool Start(const QString &program, const QStringList &args) {
        p_.setProcessChannelMode(QProcess::MergedChannels);
        p_.start(program, args);
        return p_.waitForStarted(5000);
    }
    bool Running() const { return p_.state() == QProcess::Running; }
    QString Output() { return QString::fromLocal8Bit(p_.readAll()); }

private:
    QProcess p_;
};

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Runs rigctl against rigctld and gives its output lines.
QStringList Rigctl(int port, const QStringList &commands) {
    QProcess p;
    p.start("rigctl", QStringList{"-m", "2", "-r", QString("127.0.0.1:%1").arg(port)} + commands);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class RigPeer : public wintest::MainWindowTest {
protected:
    void SetUp() override {
        for (const char *program : {"socat", "rigctlcom", "rigctld", "rigctl"})
            if (!Installed(program))
                TARVIK_SKIP_WITHOUT_PEER(program
                                         << " is not installed; the real-peer test needs socat and Hamlib's "
                                            "utilities (libhamlib-utils)");
        MainWindowTest::SetUp();
        loggerSide = std::make_unique<PtyPair>();
        peerSide = std::make_unique<PtyPair>();
        ASSERT_TRUE(loggerSide->Ready() && peerSide->Ready()) << "socat did not make the pseudo-terminals";

        rigPort = FreePort();
        ASSERT_TRUE(rigctld.Start("rigctld", {"-m", "1", "-T", "127.0.0.1", "-t", QString::number(rigPort)}));
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, rigPort);
                return s.waitForConnected(100);
            },
            5000))
            << "rigctld did not listen";
        Rigctl(rigPort, {"M", "CW", "500"});

        // The relay between the logger's line and the emulator's.
        ASSERT_TRUE(toLogger.Open(loggerSide->B()));
        ASSERT_TRUE(toPeer.Open(peerSide->A()));
        toLogger.onData = [this] {
            for (qsizetype end; (end = toLogger.received.indexOf(';')) >= 0;) {
                const QByteArray command = toLogger.received.left(end + 1);
                toLogger.received.remove(0, end + 1);
                fromLogger += command;
                if (command != "IF;")
                    toPeer.Send(command);
            }
        };
        toPeer.onData = [this] {
            answered = true;
            if (forward) {
                toLoggerLog += toPeer.received;
                toLogger.Send(toPeer.received);
            }
            toPeer.received.clear();
        };
        ASSERT_TRUE(EmulatorUp()) << "rigctlcom did not answer: " << rigctlcom.Output().toStdString();

        const QString device = loggerSide->A();
        TRCVR::SetSerialDevicesSource([device] { return fw::SerialPort::PortNames() << device; });
        WritePrefs([&](plistDict &p) {
            p.SetString("TRCVRPortName", device);
            p.SetInteger("TRCVRType", 16);
        });
        w->Rig().SetClock(std::make_unique<TRCVR::EventLoopClock>(10));
    }
    void TearDown() override {
        TRCVR::SetSerialDevicesSource(nullptr);
        wintest::RemovePrefs();
        MainWindowTest::TearDown();
    }
    // Starts the emulator when it is not running and waits for its first
    // answer, which is not passed on to the logger.
    bool EmulatorUp() {
        if (!rigctlcom.Running() &&
            !rigctlcom.Start("rigctlcom", {"-m", "2", "-r", QString("127.0.0.1:%1").arg(rigPort), "-R",
                                           peerSide->B(), "-S", "9600"}))
            return false;
        forward = false;
        answered = false;
        const bool up = testsupport::PumpUntil(
            [&] {
                toPeer.Send("FA;");
                testsupport::PumpUntil([&] { return answered; }, 300);
                return answered;
            },
            8000);
        testsupport::PumpUntil([] { return false; }, 100);
        forward = true;
        return up;
    }
    // Questions to the emulator on the logger's line, one at a time, until the
    // logger shows what they are answered with. The emulator is started again
    // should one of them have crashed it (the dummy radio keeps its state).
    bool ReportUntil(const std::function<bool()> &shown) {
        for (int i = 0; i < 10 && !shown(); ++i)
            for (const char *question : {"FA;", "MD;"}) {
                if (!EmulatorUp())
                    return false;
                answered = false;
                toPeer.Send(question);
                testsupport::PumpUntil([&] { return answered; }, 500);
                testsupport::PumpUntil(shown, 300);
            }
        return shown();
    }
    qint64 PeerFrequency() {
        const QStringList out = Rigctl(rigPort, {"f"});
        return out.isEmpty() ? -1 : out.first().trimmed().toLongLong();
    }

    std::unique_ptr<PtyPair> loggerSide, peerSide;
    Peer rigctld, rigctlcom;
    int rigPort = 0;
    FarEnd toLogger, toPeer;
    QByteArray fromLogger;
    bool answered = false;
    bool forward = false;
    QByteArray toLoggerLog;
};

TEST_F(RigPeer, TunesTheEmulatorAndFollowsItsChanges) {
    w->Entry().PopBand->SetListIndex(4); // 20 m
    w->Entry().PopMode->SetListIndex(0); // CW
    // The mode goes to the radio after a pause; no radio is set up yet.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !w->Steps(tarvik::WinMain::Lane::Mode).Busy(); }));
    w->InitTXPort();
    ASSERT_EQ(w->Rig().state.TRXType, 16);
    w->TimerTXInit->SetMode(fw::Timer::ModeSingle);
    w->TimerTXInit->Fire();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return fromLogger.endsWith("FR0;FT0;"); }));
    EXPECT_EQ(fromLogger, "IF;AI2;FR0;FT0;");

    // The operator changes the band: the emulated radio is tuned.
    w->Entry().PopBand->SetListIndex(2);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return fromLogger.endsWith("FA00007007000;"); }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return PeerFrequency() == 7007000; }, 5000))
        << "rigctlcom running: " << rigctlcom.Running();

    // A change on the emulator's side, reported to the logger.
    Rigctl(rigPort, {"F", "21012340", "M", "USB", "0"});
    ASSERT_EQ(PeerFrequency(), 21012340);
    fromLogger.clear();
    // rigctlcom keeps what it set last for a moment before it asks the radio again.
    ASSERT_TRUE(ReportUntil([&] {
        return w->Entry().PopMode->Text() == "SSB" && w->Rig().state.AVFOQRG == "21012.340";
    })) << "the emulator answered "
        << toLoggerLog.toStdString();
    EXPECT_EQ(w->Rig().state.AVFOQRG, "21012.340");
    EXPECT_EQ(w->Entry().PopBand->Text(), "15m");
    EXPECT_EQ(w->Entry().EditrstRX->Text(), "59");
    // Following the radio sends nothing back to it (the presence poll aside).
    testsupport::PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(QByteArray(fromLogger).replace("IF;", "").isEmpty()) << fromLogger.toStdString();
    EXPECT_EQ(PeerFrequency(), 21012340);
}

} // namespace
