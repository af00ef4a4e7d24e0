// End to end against the real fldigi: started under its own Xvfb (which picks a free
// display) with a scratch configuration folder, no sound card and its XML-RPC and ARQ
// ports on free ports of 127.0.0.1, so runs side by side never meet. Without fldigi
// or Xvfb the tests skip, except under CI, where they fail.
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tarvik/digital/XmlRpc.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

using namespace tarvik::digital;

namespace {

int FreeTcpPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

void StopProcess(QProcess &p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

bool Listening(int port) {
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    return s.waitForConnected(200);
}

// One call straight to fldigi (what the bridge has no operation for).
QString Ask(int port, const QString &method, const QVariantList &params = {}) {
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(QString("http://127.0.0.1:%1/RPC2").arg(port)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
    QNetworkReply *r = net.post(req, xmlrpc::Call(method, params));
    testsupport::PumpUntil([&] { return r->isFinished(); }, 10000);
    const QString text = xmlrpc::Text(xmlrpc::Parse(r->readAll()).value);
    r->deleteLater();
    return text;
}

// fldigi applies some settings on its own main thread after answering: asks again until
// the answer is `want` or the time is up, and returns the last answer.
// fldigi under Xvfb on a loaded machine can take well over 10 s to switch its modem: this is the
// wait's end, not a speed.
QString AskUntil(int port, const QString &method, const QString &want, int ms = 30000) {
    QString got;
    testsupport::PumpUntil([&] { return (got = Ask(port, method)) == want; }, ms);
    return got;
}

class FldigiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("fldigi").isEmpty() ||
            QStandardPaths::findExecutable("Xvfb").isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("fldigi or Xvfb is not installed (packages fldigi, xvfb)");
        // Xvfb picks a free display and writes its number.
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(5000));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return xvfb.canReadLine(); }, 10000))
            << "Xvfb gave no display";
        display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
        port = FreeTcpPort();
        do
            arqPort = FreeTcpPort();
        while (arqPort == port);
        // A configuration of our own: no first-start wizard, no quit question.
        QFile def(config.filePath("fldigi_def.xml"));
        ASSERT_TRUE(def.open(QIODevice::WriteOnly));
        def.write(
            QString(
                "<FLDIGI_DEFS>\n<CONFIRMEXIT>0</CONFIRMEXIT>\n<XMLRPC_ADDRESS>127.0.0.1</XMLRPC_ADDRESS>\n"
                "<XMLRPC_PORT>%1</XMLRPC_PORT>\n<ARQ_ADDRESS>127.0.0.1</ARQ_ADDRESS>\n"
                "<ARQ_PORT>%2</ARQ_PORT>\n</FLDIGI_DEFS>\n")
                .arg(port)
                .arg(arqPort)
                .toUtf8());
        def.close();
        StartFldigi();
    }
    void StartFldigi() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", config.path());
        fldigi.setProcessEnvironment(env);
        fldigi.setProcessChannelMode(QProcess::MergedChannels);
        fldigi.start("fldigi", {"--config-dir", config.path(), "--xmlrpc-server-address", "127.0.0.1",
                                "--xmlrpc-server-port", QString::number(port), "--arq-server-port",
                                QString::number(arqPort)});
        ASSERT_TRUE(fldigi.waitForStarted(5000));
        const bool up = testsupport::PumpUntil([&] { return Listening(port); }, 60000);
        if (!up)
            TARVIK_SKIP_WITHOUT_PEER("fldigi did not open its XML-RPC port within 60 s: " +
                                     fldigi.readAll().right(400).toStdString());
    }
    void TearDown() override {
        Freeze(false);
        StopProcess(fldigi);
        StopProcess(xvfb);
    }
    // fldigi stops answering (SIGSTOP) or goes on (SIGCONT).
    void Freeze(bool on) {
        if (fldigi.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(fldigi.processId()), on ? SIGSTOP : SIGCONT);
    }
    // The logger's 200 ms poll for ms, or until `until` holds; whether it held.
    static bool Poll(
        FldigiBridge &bridge, int ms, const std::function<bool()> &until = [] { return false; }) {
        QElapsedTimer next;
        next.start();
        return testsupport::PumpUntil(
            [&] {
                if (next.elapsed() >= 200 && bridge.Pending() == 0) {
                    next.restart();
                    bridge.PollTextCocoa("RTTY", nullptr);
                    bridge.ReadEcho("RTTY", nullptr);
                }
                return until();
            },
            ms);
    }
    // Waits until the bridge has answered everything asked.
    static bool Drain(FldigiBridge &bridge, int ms = 5000) {
        return testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, ms);
    }
    // Sends text and waits for fldigi's echo of it; the mode fldigi was in when it was first
    // seen transmitting goes to `modeOnAir`.
    QString SendAndEcho(FldigiBridge &bridge, const QString &text, QString *modeOnAir = nullptr) {
        bridge.SendTextCocoa("RTTY", text);
        QString echo;
        testsupport::PumpUntil(
            [&] {
                if (modeOnAir && modeOnAir->isEmpty() && Ask(port, "main.get_trx_state") == "TX")
                    *modeOnAir = Ask(port, "modem.get_name");
                if (bridge.Pending() == 0)
                    bridge.ReadEcho("RTTY", [&](const QString &t) { echo += t; });
                return echo.contains(text);
            },
            30000);
        return echo;
    }
    QTemporaryDir config;
    QProcess xvfb, fldigi;
    QString display;
    int port = 0, arqPort = 0;
};

} // namespace

TEST_F(FldigiTest, RttyTextGoesOutAndReceiveFollows) {
    FldigiBridge bridge("127.0.0.1", port);
    QString version;
    bridge.GetcMVersion([&](const QString &t) { version = t; });
    bridge.InitCocoaModem("RTTY");
    ASSERT_TRUE(Drain(bridge));
    EXPECT_GE(LeadingNumber(version), 4.0) << version.toStdString();
    EXPECT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");

    bridge.SetRxTones(2125, 2295);
    const QString echo = SendAndEcho(bridge, "CQ TEST DL1ABC");
    EXPECT_TRUE(echo.contains("CQ TEST DL1ABC")) << "echo: " << echo.toStdString();
    EXPECT_EQ(AskUntil(port, "modem.get_carrier", "2210"), "2210");
    // The text's end returns fldigi to receive.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "RX"; }, 10000));

    // Transmit, then receive on command; Escape's flush also ends a transmission.
    bridge.TXCocoa("RTTY");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "TX"; }, 5000));
    bridge.FlushCocoa("RTTY");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "RX"; }, 10000));
    EXPECT_TRUE(bridge.Answering());
}

// Tx Lock is fldigi's transmit lock (which it reads back as 1 or 0); the receive carrier
// moves under it.
TEST_F(FldigiTest, TxLockIsFldigisLock) {
    FldigiBridge bridge("127.0.0.1", port);
    bridge.InitCocoaModem("RTTY");
    bridge.SetRxTones(2125, 2295);
    bridge.SetTxLock(true);
    ASSERT_TRUE(Drain(bridge));
    EXPECT_EQ(AskUntil(port, "main.get_lock", "1"), "1");
    bridge.SetRxTones(1275, 1445);
    bridge.SetTxTones(2125, 2295);
    ASSERT_TRUE(Drain(bridge));
    EXPECT_EQ(AskUntil(port, "modem.get_carrier", "1360"), "1360");
    EXPECT_EQ(AskUntil(port, "main.get_lock", "1"), "1");
    bridge.SetTxTones(1275, 1445);
    bridge.SetTxLock(false);
    ASSERT_TRUE(Drain(bridge));
    EXPECT_EQ(AskUntil(port, "main.get_lock", "0"), "0");
    EXPECT_EQ(AskUntil(port, "modem.get_carrier", "1360"), "1360");
}

// What fldigi sends for a line end, as its echo of a text shows: CR LF for a LF, CR CR LF for a
// CR LF, a CR for a CR, and a poll while it sends (a character every 165 ms) often ends inside
// them. Each shows as one line end.
TEST_F(FldigiTest, EachLineEndOfItsTextShowsOnce) {
    FldigiBridge bridge("127.0.0.1", port);
    bridge.InitCocoaModem("RTTY");
    ASSERT_TRUE(Drain(bridge));
    EXPECT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    bridge.SendTextCocoa("RTTY", "AB\nCD\r\nEF\rGH");
    QString sent, shown;
    LineEnds ends;
    testsupport::PumpUntil(
        [&] {
            if (bridge.Pending() == 0)
                bridge.ReadEcho("RTTY", [&](const QString &t) {
                    sent += t;
                    shown += ends.Take(t);
                });
            return shown.contains("GH\n");
        },
        30000);
    const std::string what = "fldigi sent " + sent.toStdString();
    EXPECT_TRUE(shown.contains("AB\nCD\nEF\nGH\n")) << what;
    EXPECT_TRUE(sent.contains("AB\r\nCD\r\r\nEF\rGH")) << what;
}

// fldigi hands its text over as UTF-8 bytes, at BPSK's pace one byte after the other, so that
// the polls cut the characters beyond ASCII: the echo of a BPSK message holding such characters
// reads as it was written.
TEST_F(FldigiTest, TextBeyondAsciiReadsAsWritten) {
    FldigiBridge bridge("127.0.0.1", port);
    bridge.InitCocoaModem("BPSK");
    ASSERT_TRUE(Drain(bridge));
    EXPECT_EQ(AskUntil(port, "modem.get_name", "BPSK31"), "BPSK31");
    const QString text =
        QString::fromUtf8("L17 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD\xE6\x96\x87");
    const QString echo = SendAndEcho(bridge, text);
    EXPECT_TRUE(echo.contains(text)) << "echo: " << echo.toStdString();
}

// fldigi killed in the middle of an RTTY contest and started again comes back in its own
// saved mode; the next message still goes out in RTTY on the carrier the logger had set.
TEST_F(FldigiTest, RestartedFldigiIsSetUpAgainBeforeTheNextMessage) {
    FldigiBridge bridge("127.0.0.1", port);
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    bridge.InitCocoaModem("WIDERTTY");
    bridge.SetTxTones(2125, 2295);
    bridge.SetRxTones(2125, 2295);
    bridge.SetTxLock(true);
    bridge.SetReversCocoa("WIDERTTY", false, false);
    ASSERT_TRUE(Drain(bridge));
    ASSERT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    ASSERT_EQ(AskUntil(port, "modem.get_carrier", "2210"), "2210");

    fldigi.kill();
    fldigi.waitForFinished(5000);
    // The poll goes on meanwhile and finds nobody.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] {
            if (bridge.Pending() == 0)
                bridge.PollTextCocoa("WIDERTTY", nullptr);
            return !bridge.Answering();
        },
        10000));
    ASSERT_EQ(status.size(), 1);

    StartFldigi();
    if (HasFatalFailure() || IsSkipped())
        return;
    // Whatever it saved, it comes back the way a fresh fldigi starts: PSK at 1500 Hz.
    Ask(port, "modem.set_by_name", {QString("BPSK31")});
    Ask(port, "modem.set_carrier", {1500});
    ASSERT_EQ(AskUntil(port, "modem.get_name", "BPSK31"), "BPSK31");

    // F1: the first thing the logger sends after the restart.
    QString modeOnAir;
    const QString echo = SendAndEcho(bridge, "CQ TEST SM5ZZZ", &modeOnAir);
    EXPECT_TRUE(echo.contains("CQ TEST SM5ZZZ")) << "echo: " << echo.toStdString();
    EXPECT_EQ(modeOnAir, "RTTY");
    EXPECT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    EXPECT_EQ(AskUntil(port, "modem.get_carrier", "2210"), "2210");
    EXPECT_EQ(AskUntil(port, "main.get_lock", "1"), "1");
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[1], "The modem program answers again");
}

// F2 on RTTY, fldigi freezes 1.5 s into the text, Escape 3 s later, fldigi answers again
// later still: the Escape it never got is given first, and it does not send the rest.
TEST_F(FldigiTest, EscapeDuringAFreezeStaysWhenFldigiAnswersAgain) {
    FldigiBridge bridge("127.0.0.1", port);
    bridge.InitCocoaModem("RTTY");
    bridge.SetRxTones(2125, 2295);
    ASSERT_TRUE(Drain(bridge));
    ASSERT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    // About 45 s of RTTY.
    QString text;
    while (text.size() < 300)
        text += "CQ TEST SM5ZZZ ";
    bridge.SendTextCocoa("RTTY", text);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "TX"; }, 10000));
    Poll(bridge, 1500);
    Freeze(true);
    Poll(bridge, 3000);
    bridge.FlushCocoa("RTTY"); // Escape
    ASSERT_TRUE(Poll(bridge, 15000, [&] { return !bridge.Answering(); }));
    Poll(bridge, 3000);
    ASSERT_FALSE(bridge.Answering());
    Freeze(false);
    ASSERT_TRUE(Poll(bridge, 15000, [&] { return bridge.Answering(); }));
    // Receive long before the text would have ended.
    EXPECT_TRUE(Poll(bridge, 10000,
                     [&] { return bridge.Pending() == 0 && Ask(port, "main.get_trx_state") == "RX"; }));
    EXPECT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    EXPECT_EQ(AskUntil(port, "modem.get_carrier", "2210"), "2210");
}

// fldigi frozen while an echo poll is under way, and answering it 2.5 s later (after the
// bridge's time-out): the answer still brings its text, which fldigi hands over only once, so
// the echo shows every character sent.
TEST_F(FldigiTest, ALateAnswerToAnEchoPollLosesNoText) {
    FldigiBridge bridge("127.0.0.1", port);
    bridge.InitCocoaModem("RTTY");
    bridge.SetRxTones(2125, 2295);
    ASSERT_TRUE(Drain(bridge));
    ASSERT_EQ(AskUntil(port, "modem.get_name", "RTTY"), "RTTY");
    const QString text = "CQ TEST SM5ZZZ SM5ZZZ TEST 599 001 002 003 END";
    bridge.SendTextCocoa("RTTY", text);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "TX"; }, 10000));
    QString echo;
    const auto collect = [&echo](const QString &t) { echo += t; };
    // Some of the text goes out and is read; more goes out unread.
    testsupport::PumpUntil(
        [&] {
            if (bridge.Pending() == 0)
                bridge.ReadEcho("RTTY", collect);
            return false;
        },
        1500);
    ASSERT_TRUE(Drain(bridge));
    ASSERT_FALSE(echo.isEmpty());
    testsupport::PumpUntil([] { return false; }, 1500);
    Freeze(true);
    bridge.ReadEcho("RTTY", collect);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bridge.Answering(); }, 5000));
    testsupport::PumpUntil([] { return false; }, 1000);
    Freeze(false);
    testsupport::PumpUntil(
        [&] {
            if (bridge.Pending() == 0)
                bridge.ReadEcho("RTTY", collect);
            return echo.contains(text);
        },
        30000);
    EXPECT_TRUE(echo.contains(text)) << "echo: " << echo.toStdString();
}
