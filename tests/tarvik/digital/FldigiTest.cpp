// End to end against the real fldigi: started under its own Xvfb with a scratch
// configuration folder, no sound card and its XML-RPC port on 127.0.0.1. Skipped when
// fldigi or Xvfb are not installed or fldigi does not come up.
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/XmlRpc.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarvik::digital;

namespace {

int FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A display number nobody uses.
int FreeDisplay() {
    for (int n = 200 + getpid() % 300; n < 1000; ++n)
        if (!QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
            return n;
    return -1;
}

void Stop(QProcess &p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

// One call straight to fldigi (what the bridge has no operation for).
QString Ask(int port, const QString &method) {
    QNetworkAccessManager net;
    QNetworkRequest req(QUrl(QString("http://127.0.0.1:%1/RPC2").arg(port)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "text/xml");
    QNetworkReply *r = net.post(req, xmlrpc::Call(method));
    testsupport::PumpUntil([&] { return r->isFinished(); }, 3000);
    const QString text = xmlrpc::Text(xmlrpc::Parse(r->readAll()).value);
    r->deleteLater();
    return text;
}

class FldigiTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("fldigi").isEmpty() ||
            QStandardPaths::findExecutable("Xvfb").isEmpty())
            TARVIK_SKIP_WITHOUT_PEER("fldigi or Xvfb is not installed (packages fldigi, xvfb)");
        const int display = FreeDisplay();
        ASSERT_GT(display, 0);
        xvfb.start("Xvfb", {QString(":%1").arg(display), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(5000));
        testsupport::PumpUntil([&] { return QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(display)); },
                               5000);
        port = FreePort();
        // A configuration of our own: no first-start wizard, no quit question.
        QFile def(config.filePath("fldigi_def.xml"));
        ASSERT_TRUE(def.open(QIODevice::WriteOnly));
        def.write(
            QString(
                "<FLDIGI_DEFS>\n<CONFIRMEXIT>0</CONFIRMEXIT>\n<XMLRPC_ADDRESS>127.0.0.1</XMLRPC_ADDRESS>\n"
                "<XMLRPC_PORT>%1</XMLRPC_PORT>\n</FLDIGI_DEFS>\n")
                .arg(port)
                .toUtf8());
        def.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString(":%1").arg(display));
        env.insert("HOME", config.path());
        fldigi.setProcessEnvironment(env);
        fldigi.setProcessChannelMode(QProcess::MergedChannels);
        fldigi.start("fldigi", {"--config-dir", config.path(), "--xmlrpc-server-address", "127.0.0.1",
                                "--xmlrpc-server-port", QString::number(port)});
        ASSERT_TRUE(fldigi.waitForStarted(5000));
        const bool up = testsupport::PumpUntil(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
                return s.waitForConnected(200);
            },
            30000);
        if (!up)
            TARVIK_SKIP_WITHOUT_PEER("fldigi did not open its XML-RPC port within 30 s");
    }
    void TearDown() override {
        Stop(fldigi);
        Stop(xvfb);
    }
    QTemporaryDir config;
    QProcess xvfb, fldigi;
    int port = 0;
};

} // namespace

TEST_F(FldigiTest, RttyTextGoesOutAndReceiveFollows) {
    FldigiBridge bridge("127.0.0.1", port);
    QString version;
    bridge.GetcMVersion([&](const QString &t) { version = t; });
    bridge.InitCocoaModem("RTTY");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, 5000));
    EXPECT_GE(LeadingNumber(version), 4.0) << version.toStdString();
    EXPECT_EQ(Ask(port, "modem.get_name"), "RTTY");

    bridge.SetRxTones(2125, 2295);
    bridge.SendTextCocoa("RTTY", "CQ TEST DL1ABC");
    QString echo;
    const bool sent = testsupport::PumpUntil(
        [&] {
            if (bridge.Pending() == 0)
                bridge.ReadEcho("RTTY", [&](const QString &t) { echo += t; });
            return echo.contains("CQ TEST DL1ABC");
        },
        20000);
    EXPECT_TRUE(sent) << "echo: " << echo.toStdString();
    EXPECT_EQ(Ask(port, "modem.get_carrier"), "2210");
    // The text's end returns fldigi to receive.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "RX"; }, 10000));

    // Transmit, then receive on command; Escape's flush also ends a transmission.
    bridge.TXCocoa("RTTY");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "TX"; }, 5000));
    bridge.FlushCocoa("RTTY");
    EXPECT_TRUE(testsupport::PumpUntil([&] { return Ask(port, "main.get_trx_state") == "RX"; }, 10000));
    EXPECT_TRUE(bridge.Answering());
}
