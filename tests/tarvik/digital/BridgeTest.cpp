#include "XmlRpcStandIn.h"
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/XmlRpc.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

using namespace tarvik::digital;

TEST(XmlRpc, CallCarriesParametersByKind) {
    const QString xml = QString::fromUtf8(xmlrpc::Call("m.x", {QString("a<b"), 1000, 1000.0, true}));
    EXPECT_TRUE(xml.contains("<methodName>m.x</methodName>"));
    EXPECT_TRUE(xml.contains("<string>a&lt;b</string>"));
    EXPECT_TRUE(xml.contains("<i4>1000</i4>"));
    EXPECT_TRUE(xml.contains("<double>1000.000000</double>"));
    EXPECT_TRUE(xml.contains("<boolean>1</boolean>"));
}

TEST(XmlRpc, ResponsesAndGarbage) {
    struct Case {
        const char *body;
        bool ok;
        QString text;
    } cases[] = {
        {"<methodResponse><params><param><value><string>4.1.23</string></value></param></params></"
         "methodResponse>",
         true, "4.1.23"},
        {"<methodResponse><params><param><value>bare</value></param></params></methodResponse>", true,
         "bare"},
        {"<methodResponse><params><param><value><i4>1500</i4></value></param></params></methodResponse>",
         true, "1500"},
        {"<methodResponse><params><param><value><base64>Q1EgREUgREwxQUJD</base64></value></param></params>"
         "</methodResponse>",
         true, "CQ DE DL1ABC"},
        {"<methodResponse><fault><value><struct></struct></value></fault></methodResponse>", false, ""},
        {"<html><body>404</body></html>", false, ""},
        {"<methodResponse><params><param><value><string>cut", false, ""},
        {"\x01\x02garbage", false, ""},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        const xmlrpc::Response r = xmlrpc::Parse(c.body);
        EXPECT_EQ(r.ok, c.ok) << c.body;
        if (c.ok) {
            EXPECT_EQ(xmlrpc::Text(r.value), c.text) << c.body;
        }
    }
}

TEST(XmlRpc, LeadingNumber) {
    EXPECT_DOUBLE_EQ(LeadingNumber("4.1.23"), 4.1);
    EXPECT_DOUBLE_EQ(LeadingNumber(" 300.5x"), 300.5);
    EXPECT_DOUBLE_EQ(LeadingNumber("abc"), 0);
    EXPECT_DOUBLE_EQ(LeadingNumber(""), 0);
}

class BridgeTest : public ::testing::Test {
protected:
    XmlRpcStandIn server;
    FldigiBridge bridge{"127.0.0.1", server.Port()};
    void Drain() {
        ASSERT_TRUE(testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, 5000));
    }
};

// Every operation of the bridge as the stand-in sees it (operations fldigi has no
// counterpart for send nothing).
TEST_F(BridgeTest, EachOperationSendsItsMethod) {
    struct Case {
        std::function<void(FldigiBridge &)> op;
        QStringList expected; // "method(params)"
    };
    const TextDone ignore = [](const QString &) {};
    const Case cases[] = {
        {[](FldigiBridge &b) { b.InitCocoaModem("WIDERTTY"); }, {"modem.set_by_name(string:RTTY)"}},
        {[](FldigiBridge &b) { b.InitCocoaModem("BPSK"); }, {"modem.set_by_name(string:BPSK31)"}},
        {[](FldigiBridge &b) { b.InitCocoaModem("Hell"); }, {"modem.set_by_name(string:FELDHELL)"}},
        {[&](FldigiBridge &b) { b.PollTextCocoa("RTTY", ignore); }, {"rx.get_data()"}},
        {[&](FldigiBridge &b) { b.ReadEcho("RTTY", ignore); }, {"tx.get_data()"}},
        {[](FldigiBridge &b) { b.SendTextCocoa("RTTY", "CQ TEST"); },
         {"text.add_tx(string:CQ TEST^r)", "main.tx()"}},
        {[](FldigiBridge &b) { b.SendTextCocoaWithoutTX("BPSK", "K"); }, {"text.add_tx(string:K)"}},
        {[](FldigiBridge &b) { b.FlushCocoa("Hell"); }, {"text.clear_tx()", "main.abort()"}},
        {[](FldigiBridge &b) { b.FlushRxBuffer(); }, {"rx.get_data()"}},
        {[](FldigiBridge &b) { b.TXCocoa("BPSK"); }, {"main.tx()"}},
        {[](FldigiBridge &b) { b.RXCocoa("BPSK"); }, {"main.rx()"}},
        {[](FldigiBridge &b) { b.SetReversCocoa("WideRTTY", true, false); }, {"main.set_reverse(boolean:1)"}},
        {[](FldigiBridge &b) { b.SetTonesCocoModem("high"); }, {"modem.set_carrier(i4:2210)"}},
        {[](FldigiBridge &b) { b.SetTonesCocoModem("low"); }, {"modem.set_carrier(i4:1360)"}},
        {[](FldigiBridge &b) { b.SetRxTones(1500, 1670); }, {"modem.set_carrier(i4:1585)"}},
        {[](FldigiBridge &b) { b.SetTxTones(1500, 1670); }, {}},
        {[](FldigiBridge &b) { b.SetBPSKRxTones(1000.4); }, {"modem.set_carrier(i4:1000)"}},
        {[](FldigiBridge &b) { b.SetBPSKTxTones(1000); }, {}},
        {[](FldigiBridge &b) { b.SetPSKMode("QPSK63"); }, {"modem.set_by_name(string:QPSK63)"}},
        {[](FldigiBridge &b) { b.SetPSKMode("nonsense"); }, {}},
        {[&](FldigiBridge &b) { b.ReadRxMark(ignore); }, {"modem.get_carrier()"}},
        {[&](FldigiBridge &b) { b.GetcMVersion(ignore); }, {"fldigi.version()"}},
        {[](FldigiBridge &b) { b.SetReplayTime("RTTY", 10); }, {}},
        {[](FldigiBridge &b) { b.ShowMainWindow(true); }, {}},
        {[](FldigiBridge &b) { b.ShowControlWindow("WIDERTTY", true); }, {}},
        {[](FldigiBridge &b) { b.ShowConfigPanel("BPSK"); }, {}},
        {[](FldigiBridge &b) { b.ShowSpectrum(); }, {}},
    };
    for (const Case &c : cases) {
        server.calls.clear();
        c.op(bridge);
        Drain();
        QStringList seen;
        for (const auto &call : server.calls)
            seen << call.method + "(" + call.params.join(",") + ")";
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(BridgeTest, ResultsComeBackAsText) {
    server.answers["rx.get_data"] =
        "<base64>" + QString::fromLatin1(QByteArray("CQ DL1ABC ").toBase64()) + "</base64>";
    server.answers["modem.get_carrier"] = "<i4>1360</i4>";
    server.answers["fldigi.version"] = "<string>4.1.23</string>";
    QString rx, mark, space, version, script;
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { rx = t; });
    bridge.ReadRxMark([&](const QString &t) { mark = t; });
    bridge.ReadRxSpace([&](const QString &t) { space = t; });
    bridge.GetcMVersion([&](const QString &t) { version = t; });
    bridge.GetScriptVersion([&](const QString &t) { script = t; });
    Drain();
    testsupport::PumpUntil([&] { return !script.isEmpty(); }, 1000);
    EXPECT_EQ(rx, "CQ DL1ABC ");
    EXPECT_EQ(mark, "1275");
    EXPECT_EQ(space, "1445");
    EXPECT_EQ(version, "4.1.23");
    EXPECT_EQ(script, "3");
    EXPECT_TRUE(bridge.Answering());
}

TEST_F(BridgeTest, CallsKeepTheirOrder) {
    for (int i = 0; i < 20; ++i)
        bridge.SendTextCocoaWithoutTX("RTTY", QString::number(i));
    Drain();
    ASSERT_EQ(server.calls.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(server.calls[i].params.value(0), "string:" + QString::number(i));
}

TEST_F(BridgeTest, SilentModemTimesOutAndIsReportedOnce) {
    server.mode = XmlRpcStandIn::Mode::Silent;
    bridge.SetTimeoutMs(100);
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    QStringList results;
    for (int i = 0; i < 3; ++i)
        bridge.PollTextCocoa("RTTY", [&](const QString &t) { results << t; });
    Drain();
    EXPECT_EQ(results, QStringList({"", "", ""}));
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].contains("does not answer"));
    EXPECT_FALSE(bridge.Answering());
    // Once it answers again, that is said once too.
    server.mode = XmlRpcStandIn::Mode::Answer;
    bridge.PollTextCocoa("RTTY", nullptr);
    bridge.PollTextCocoa("RTTY", nullptr);
    Drain();
    EXPECT_EQ(status.size(), 2);
    EXPECT_TRUE(bridge.Answering());
}

TEST_F(BridgeTest, HtmlErrorAndFaultGiveEmptyResults) {
    for (auto mode : {XmlRpcStandIn::Mode::Html, XmlRpcStandIn::Mode::Fault}) {
        server.mode = mode;
        QString got = "unset";
        bridge.ReadEcho("RTTY", [&](const QString &t) { got = t; });
        Drain();
        EXPECT_EQ(got, "");
        EXPECT_TRUE(bridge.Answering()); // something listens
    }
}

TEST(Bridge, NothingListeningIsReported) {
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    FldigiBridge bridge("127.0.0.1", port);
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    QString got = "unset";
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { got = t; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, 5000));
    EXPECT_EQ(got, "");
    EXPECT_EQ(status.size(), 1);
}
