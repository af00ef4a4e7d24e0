#include "XmlRpcStandIn.h"
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/XmlRpc.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <QTimer>
#include <memory>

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

namespace {
// A response whose one value lies in `arrays` nested arrays; closed or cut off.
QByteArray Nested(int arrays, bool closed = true) {
    QByteArray b = "<methodResponse><params><param>";
    for (int i = 0; i < arrays; ++i)
        b += "<value><array><data>";
    b += "<value><i4>7</i4></value>";
    if (closed) {
        for (int i = 0; i < arrays; ++i)
            b += "</data></array></value>";
        b += "</param></params></methodResponse>";
    }
    return b;
}
// A response whose one value lies in `structs` nested structs, one member each, closed.
QByteArray NestedStructs(int structs) {
    QByteArray b = "<?xml version=\"1.0\"?><methodResponse><params><param>";
    for (int i = 0; i < structs; ++i)
        b += "<value><struct><member><name>a</name>";
    b += "<value><i4>7</i4></value>";
    for (int i = 0; i < structs; ++i)
        b += "</member></struct></value>";
    b += "</param></params></methodResponse>";
    return b;
}
} // namespace

// Values nest up to kMaxDepth in structs as in arrays, and elements where no value is expected
// no deeper either: past that the reply is refused whole, however it is laid out.
TEST(XmlRpc, NestingLimitsHoldInStructsAndUnknownElements) {
    const xmlrpc::Response inside = xmlrpc::Parse(NestedStructs(xmlrpc::kMaxDepth - 1));
    EXPECT_TRUE(inside.ok) << inside.error.toStdString();
    EXPECT_FALSE(inside.overLimit);

    const QByteArray hostile = NestedStructs(12000); // what a hostile modem port sent
    ASSERT_GT(hostile.size(), 700000);
    ASSERT_LE(hostile.size(), xmlrpc::kMaxReplyBytes);
    QByteArray unknown = "<methodResponse><params><param>";
    for (int i = 0; i < 12000; ++i)
        unknown += "<x>";
    unknown += "<value><i4>7</i4></value>";
    for (int i = 0; i < 12000; ++i)
        unknown += "</x>";
    unknown += "</param></params></methodResponse>";
    QByteArray wrapped = "<methodResponse>" + QByteArray("<x>").repeated(100) +
                         QByteArray("</x>").repeated(100) +
                         "<params><param><value><i4>7</i4></value></param></params></methodResponse>";
    // Half the levels structs, the other half and one more arrays.
    QByteArray mixed = "<methodResponse><params><param>";
    for (int i = 0; i < xmlrpc::kMaxDepth; ++i)
        mixed += i % 2 ? "<value><array><data>" : "<value><struct><member><name>a</name>";
    mixed += "<value><i4>7</i4></value>";
    for (int i = xmlrpc::kMaxDepth - 1; i >= 0; --i)
        mixed += i % 2 ? "</data></array></value>" : "</member></struct></value>";
    mixed += "</param></params></methodResponse>";
    const struct {
        const char *what;
        QByteArray body;
    } refused[] = {
        {"structs one deeper than the limit", NestedStructs(xmlrpc::kMaxDepth)},
        {"12,000 nested structs", hostile},
        {"12,000 unknown elements around the value", unknown},
        {"100 unknown elements before the params", wrapped},
        {"arrays in structs past the limit", mixed},
    };
    for (const auto &c : refused) {
        const xmlrpc::Response r = xmlrpc::Parse(c.body);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_TRUE(r.overLimit) << c.what;
        EXPECT_TRUE(r.tooDeep) << c.what;
    }
}

// Values nest up to kMaxDepth; deeper or longer replies are refused whole (and never
// recurse without end: 50,000 open arrays in one megabyte).
TEST(XmlRpc, NestingAndSizeLimits) {
    const xmlrpc::Response inside = xmlrpc::Parse(Nested(xmlrpc::kMaxDepth - 1));
    ASSERT_TRUE(inside.ok) << inside.error.toStdString();
    QVariant v = inside.value;
    for (int i = 0; i < xmlrpc::kMaxDepth - 1; ++i)
        v = v.toList().value(0);
    EXPECT_EQ(v.toInt(), 7);

    const QByteArray cutOff = Nested(50000, false);
    ASSERT_LE(cutOff.size(), xmlrpc::kMaxReplyBytes);
    for (const QByteArray &body : {Nested(xmlrpc::kMaxDepth), cutOff}) {
        const xmlrpc::Response r = xmlrpc::Parse(body);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.overLimit);
    }
    QByteArray big = "<methodResponse><params><param><value><string>";
    big += QByteArray(xmlrpc::kMaxReplyBytes, 'x') + "</string></value></param></params></methodResponse>";
    EXPECT_TRUE(xmlrpc::Parse(big).overLimit);
    // Garbage is not over a limit: something answered.
    EXPECT_FALSE(xmlrpc::Parse("<html></html>").overLimit);
}

TEST(XmlRpc, HttpReplies) {
    using R = xmlrpc::HttpReply;
    const QByteArray mb = QByteArray::number(xmlrpc::kMaxReplyBytes);
    struct Case {
        QByteArray data;
        bool closed;
        R::State state;
        int status;
        QByteArray body;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, R::Done, 200, "hello"},
        {"HTTP/1.1 200 OK\r\ncontent-length:5\r\n\r\nhello and more", false, R::Done, 200, "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false, R::Incomplete, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, R::Malformed, 0, ""},
        {"HTTP/1.0 200 OK\r\n\r\nuntil closed", false, R::Incomplete, 0, ""},
        {"HTTP/1.0 200 OK\r\n\r\nuntil closed", true, R::Done, 200, "until closed"},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nno", false, R::Done, 500, "no"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\nabc", false, R::TooLong, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: " + mb + "\r\n\r\n", false, R::Incomplete, 0, ""},
        {"HTTP/1.0 200 OK\r\n\r\n" + QByteArray(xmlrpc::kMaxReplyBytes + 1, 'x'), false, R::TooLong, 0, ""},
        {"HTTP/1.1 200 OK\r\n" + QByteArray(xmlrpc::kMaxHeaderBytes + 1, 'h'), false, R::TooLong, 0, ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello", false, R::Malformed, 0, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n", false, R::Malformed, 0, ""},
        {"SSH-2.0-OpenSSH_9.2\r\n\r\n", false, R::Malformed, 0, ""},
        {"SSH-2.0-OpenSSH_9.2\r\n", true, R::Malformed, 0, ""},
        {"", true, R::Malformed, 0, ""},
    };
    for (const Case &c : cases) {
        const R r = xmlrpc::ReadHttp(c.data, c.closed);
        const std::string what = c.data.left(60).toStdString();
        EXPECT_EQ(r.state, c.state) << what;
        if (c.state == R::Done) {
            EXPECT_EQ(r.status, c.status) << what;
            EXPECT_EQ(r.body, c.body) << what;
        }
    }
    const QByteArray request = xmlrpc::HttpRequest("127.0.0.1", 7362, "<x/>");
    EXPECT_TRUE(request.startsWith("POST /RPC2 HTTP/1.0\r\n"));
    EXPECT_TRUE(request.contains("\r\nContent-Length: 4\r\n"));
    EXPECT_TRUE(request.endsWith("\r\n\r\n<x/>"));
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

namespace {
QStringList Seen(const XmlRpcStandIn &server) {
    QStringList seen;
    for (const auto &call : server.calls)
        seen << call.method + "(" + call.params.join(",") + ")";
    return seen;
}
} // namespace

// Every operation of a fresh bridge as the stand-in sees it (operations fldigi has no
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
        {[](FldigiBridge &b) { b.SetTxLock(true); }, {"main.set_lock(boolean:1)"}},
        {[](FldigiBridge &b) { b.SetTxLock(false); }, {"main.set_lock(boolean:0)"}},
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
        FldigiBridge fresh("127.0.0.1", server.Port());
        c.op(fresh);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return fresh.Pending() == 0; }, 5000));
        EXPECT_EQ(Seen(server), c.expected);
    }
}

// fldigi has one carrier: RTTY tones reach it in RTTY, PSK tones in PSK.
TEST_F(BridgeTest, TonesReachOnlyTheModeInForce) {
    bridge.InitCocoaModem("BPSK");
    bridge.SetPSKMode("QPSK63");
    bridge.SetRxTones(1275, 1445);
    bridge.SetTxTones(2125, 2295);
    bridge.SetTonesCocoModem("high");
    bridge.SetBPSKRxTones(1000);
    Drain();
    EXPECT_EQ(Seen(server), QStringList({"modem.set_by_name(string:BPSK31)",
                                         "modem.set_by_name(string:QPSK63)", "modem.set_carrier(i4:1000)"}));
    server.calls.clear();
    bridge.InitCocoaModem("WIDERTTY");
    bridge.SetBPSKRxTones(1500);
    bridge.SetBPSKTxTones(1600);
    bridge.SetRxTones(2125, 2295);
    Drain();
    EXPECT_EQ(Seen(server), QStringList({"modem.set_by_name(string:RTTY)", "modem.set_carrier(i4:2210)"}));
}

// fldigi killed and started again comes back in its own saved mode: before anything else
// goes out it is asked for its mode and set up again as the logger had it. Text given
// while it was gone is not sent later.
TEST_F(BridgeTest, RestartedModemIsSetUpAgainBeforeText) {
    bridge.SetTimeoutMs(300);
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    bridge.InitCocoaModem("RTTY");
    bridge.SetTonesCocoModem("high");
    bridge.SetTxLock(false);
    bridge.SetReversCocoa("RTTY", true, false);
    Drain();

    server.Close();
    QString got = "unset";
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { got = t; });
    Drain();
    EXPECT_EQ(got, "");
    ASSERT_EQ(status.size(), 1);
    EXPECT_TRUE(status[0].contains("does not answer"));
    bridge.SendTextCocoa("RTTY", "LOST");
    Drain();
    EXPECT_EQ(status.size(), 1);

    ASSERT_TRUE(server.Reopen());
    server.calls.clear();
    server.answers["modem.get_name"] = "<string>BPSK31</string>";
    bridge.SendTextCocoa("RTTY", "CQ TEST");
    Drain();
    EXPECT_EQ(Seen(server),
              QStringList({"modem.get_name()", "modem.set_by_name(string:RTTY)", "main.set_lock(boolean:0)",
                           "modem.set_carrier(i4:2210)", "main.set_reverse(boolean:1)",
                           "text.add_tx(string:CQ TEST^r)", "main.tx()"}));
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[1], "The modem program answers again");

    // A modem that only froze keeps its mode (no reset of a transmission under way); the
    // carrier, lock and reverse switch go again.
    server.mode = XmlRpcStandIn::Mode::Silent;
    bridge.PollTextCocoa("RTTY", nullptr);
    Drain();
    server.mode = XmlRpcStandIn::Mode::Answer;
    server.answers["modem.get_name"] = "<string>RTTY</string>";
    server.calls.clear();
    bridge.PollTextCocoa("RTTY", nullptr);
    Drain();
    EXPECT_EQ(Seen(server),
              QStringList({"modem.get_name()", "main.set_lock(boolean:0)", "modem.set_carrier(i4:2210)",
                           "main.set_reverse(boolean:1)", "rx.get_data()"}));
}

// A hostile server on the modem's port: replies past the size or nesting limits, an
// endless header, something that is not HTTP, are refused like a silent modem; the
// logger goes on and says it once.
TEST_F(BridgeTest, HostileRepliesCountAsASilentModem) {
    const auto ok = [](const QByteArray &body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    const QString deep = "Modem reply nested too deep", tooLong = "Modem reply too long";
    const struct {
        const char *what;
        QByteArray reply;
        QString sends; // what the status line says the modem sends
    } cases[] = {
        {"50,000 open arrays", ok(Nested(50000, false)), deep},
        {"65 nested arrays", ok(Nested(xmlrpc::kMaxDepth)), deep},
        {"200 MB announced", "HTTP/1.1 200 OK\r\nContent-Length: 209715200\r\n\r\n" + QByteArray(4096, 'x'),
         tooLong},
        {"3 MB without a length", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(3 << 20, 'x'), tooLong},
        {"endless header", "HTTP/1.1 200 OK\r\n" + QByteArray(64 * 1024, 'h'), tooLong},
        {"not HTTP", QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n\x01\x02\x03"), "Modem reply is not HTTP"},
    };
    for (const auto &c : cases) {
        FldigiBridge b("127.0.0.1", server.Port());
        // Refused on what was read: the time-out, far past the wait below, never ends a call here
        // (and its words would show in the status line).
        b.SetTimeoutMs(600000);
        QStringList status;
        b.Status = [&](const QString &s) { status << s; };
        server.raw = [&](const QString &) { return c.reply; };
        QString got = "unset";
        b.PollTextCocoa("RTTY", [&](const QString &text) { got = text; });
        b.ReadEcho("RTTY", nullptr);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 60000))
            << c.what << ": refused before the time-out";
        EXPECT_EQ(got, "") << c.what;
        EXPECT_FALSE(b.Answering()) << c.what;
        ASSERT_EQ(status.size(), 1) << c.what;
        EXPECT_EQ(status[0], c.sends + " (port " + QString::number(server.Port()) + ")") << c.what;
        // The same port answering properly again is taken.
        server.raw = nullptr;
        b.PollTextCocoa("RTTY", nullptr);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 30000));
        EXPECT_TRUE(b.Answering()) << c.what;
    }
}

namespace {
// The logger's poll for `ms`: every 200 ms, no new questions while more than six wait. How many
// polls went out and how many results came back.
struct Polled {
    int polls = 0, results = 0;
};
// A poll whose answer is late gets its result once the bridge gives up on it.
Polled PollLikeTheLogger(FldigiBridge &b, int ms) {
    Polled p;
    const auto results = std::make_shared<int>(0);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (b.Pending() > 6)
            return;
        ++p.polls;
        b.PollTextCocoa("RTTY", [results](const QString &) { ++*results; });
        b.ReadEcho("RTTY", nullptr);
    });
    poll.start(200);
    testsupport::PumpUntil([] { return false; }, ms);
    poll.stop();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0 && *results == p.polls; }, 5000));
    p.results = *results;
    return p;
}
// A whole HTTP reply with the body.
QByteArray Reply200(const QByteArray &body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
} // namespace

// A modem port that answers every call with 0.7 MB nested 12,000 deep is a modem that does not
// answer: said once with what it sends, and polled as a silent modem is, by its mode only.
TEST_F(BridgeTest, AReplyNestedTooDeepIsNoAnswer) {
    const QByteArray reply = Reply200(NestedStructs(12000));
    struct Modem {
        const char *what;
        std::function<void(XmlRpcStandIn &)> set;
        QString status;
    };
    const QString port = QString::number(server.Port());
    const Modem modems[] = {
        {"silent", [](XmlRpcStandIn &s) { s.mode = XmlRpcStandIn::Mode::Silent; },
         "Modem does not answer (port " + port + ")"},
        {"nested 12,000 deep", [&](XmlRpcStandIn &s) { s.raw = [&](const QString &) { return reply; }; },
         "Modem reply nested too deep (port " + port + ")"},
    };
    for (const Modem &m : modems) {
        SCOPED_TRACE(m.what);
        server.calls.clear();
        server.mode = XmlRpcStandIn::Mode::Answer;
        server.raw = nullptr;
        m.set(server);
        FldigiBridge b("127.0.0.1", server.Port());
        b.SetTimeoutMs(300);
        b.SetLateMs(1000);
        QStringList status;
        b.Status = [&](const QString &s) { status << s; };
        const Polled p = PollLikeTheLogger(b, 2500);
        EXPECT_FALSE(b.Answering());
        EXPECT_EQ(status, QStringList{m.status});
        EXPECT_GE(p.polls, 5);
        EXPECT_EQ(p.results, p.polls); // every poll has its (empty) result
        // After the first refusal the port is only asked whether it is back.
        const QStringList methods = server.Methods();
        ASSERT_GE(methods.size(), 2);
        EXPECT_EQ(methods.mid(1).count("modem.get_name"), methods.size() - 1)
            << methods.join(" ").toStdString();
    }
    // Once it answers properly again, it is taken and that is said.
    server.raw = nullptr;
    server.mode = XmlRpcStandIn::Mode::Answer;
    FldigiBridge b("127.0.0.1", server.Port());
    QStringList status;
    b.Status = [&](const QString &s) { status << s; };
    server.raw = [&](const QString &) { return reply; };
    b.PollTextCocoa("RTTY", nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000));
    server.raw = nullptr;
    b.PollTextCocoa("RTTY", nullptr);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000));
    EXPECT_TRUE(b.Answering());
    EXPECT_EQ(status.value(1), "The modem program answers again");
}

// A port that answers every call with a megabyte of well-formed XML (a text value, or an error
// page) is no modem: no modem's answer is that large. Said once, polled as a silent modem is,
// by its mode only, and its text never reaches the caller; a reply of a normal size is taken.
TEST_F(BridgeTest, AReplyOfAMegabyteIsNoAnswer) {
    const QByteArray text = "<?xml version=\"1.0\"?><methodResponse><params><param><value><string>" +
                            QByteArray(1000000, 'x') + "</string></value></param></params></methodResponse>";
    ASSERT_LT(text.size(), xmlrpc::kMaxReplyBytes);
    const QByteArray page =
        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(1000000, 'x');
    const QString port = QString::number(server.Port());
    for (const QByteArray &reply : {Reply200(text), page}) {
        server.calls.clear();
        server.raw = [&](const QString &) { return reply; };
        FldigiBridge b("127.0.0.1", server.Port());
        b.SetTimeoutMs(300);
        QStringList status;
        b.Status = [&](const QString &s) { status << s; };
        QString got;
        b.PollTextCocoa("RTTY", [&](const QString &t) { got = t; });
        const Polled p = PollLikeTheLogger(b, 2500);
        EXPECT_EQ(got, "");
        EXPECT_FALSE(b.Answering());
        EXPECT_EQ(status, QStringList{"Modem reply too long (port " + port + ")"});
        EXPECT_EQ(p.results, p.polls);
        const QStringList methods = server.Methods();
        ASSERT_GE(methods.size(), 2);
        EXPECT_EQ(methods.mid(1).count("modem.get_name"), methods.size() - 1)
            << methods.join(" ").toStdString();
    }
    server.raw = nullptr;
    server.answers["rx.get_data"] =
        "<base64>" + QString::fromLatin1(QByteArray(30000, 'y').toBase64()) + "</base64>";
    QString got;
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { got = t; });
    Drain();
    EXPECT_EQ(got, QString(30000, 'y'));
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

// fldigi hands over what it received and sent as UTF-8 bytes as they come (at PSK's pace one
// byte at a time, often with no new one at a poll): each character shows once and whole however
// the polls cut it, a byte that is no UTF-8 as Latin-1 (also one that ends the text, once no more
// comes), and the received text and the echo never mix their pieces.
TEST_F(BridgeTest, TheModemsTextIsReadAsUtf8HoweverThePollsCutIt) {
    const QByteArray sent = "L17 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD\xE6\x96\x87 \xE9t\xE9";
    const QString shown =
        QString::fromUtf8("L17 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD\xE6\x96\x87 ") + QChar(0xE9) +
        "t" + QChar(0xE9);
    const auto base64 = [](const QByteArray &bytes) {
        return "<base64>" + QString::fromLatin1(bytes.toBase64()) + "</base64>";
    };
    QString rx, tx;
    const auto poll = [&](const QByteArray &rxPiece, const QByteArray &txPiece) {
        server.answers["rx.get_data"] = base64(rxPiece);
        server.answers["tx.get_data"] = base64(txPiece);
        bridge.PollTextCocoa("BPSK", [&](const QString &t) { rx += t; });
        bridge.ReadEcho("BPSK", [&](const QString &t) { tx += t; });
        Drain();
    };
    // The received text a byte at a time with a poll that brings nothing after each; the echo
    // three bytes at a time.
    for (qsizetype i = 0; i < sent.size(); ++i) {
        poll(sent.mid(i, 1), i % 3 == 0 ? sent.mid(i, 3) : QByteArray());
        poll({}, {});
    }
    EXPECT_EQ(rx, shown.chopped(1)); // the last byte may begin a character: it waits
    EXPECT_EQ(tx, shown.chopped(1));
    // Qt's coarse timers may end a wait up to 5 % early: wait a little past the holding time.
    testsupport::PumpUntil([] { return false; }, int(fw::PeerTextStream::kHeldMs) + 500);
    poll({}, {});
    EXPECT_EQ(rx, shown);
    EXPECT_EQ(tx, shown);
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
    bridge.SetLateMs(300); // the first poll's answer is waited for that long
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    QStringList results;
    for (int i = 0; i < 3; ++i)
        bridge.PollTextCocoa("RTTY", [&](const QString &t) { results << t; });
    Drain();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return results.size() == 3; }, 5000));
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

// Escape (or a return to receive) that a frozen modem never got: once it answers again it
// is brought to receive before anything else, so what the operator stopped stays stopped.
// A stop that reached it, or none at all, adds nothing to the set-up.
TEST_F(BridgeTest, AStopTheSilentModemMissedComesFirstWhenItAnswers) {
    const QStringList setUp = {"modem.get_name()", "main.set_lock(boolean:0)", "modem.set_carrier(i4:2210)",
                               "rx.get_data()"};
    const QStringList stop = {"text.clear_tx()", "main.abort()"};
    const struct {
        const char *what;
        std::function<void(FldigiBridge &)> whileSilent;
        bool owed;
    } cases[] = {
        {"Escape after the silence was found",
         [](FldigiBridge &b) {
             b.PollTextCocoa("RTTY", nullptr);
             ASSERT_TRUE(testsupport::PumpUntil([&] { return !b.Answering(); }, 5000));
             b.FlushCocoa("RTTY");
         },
         true},
        {"Escape waiting behind a call that times out",
         [](FldigiBridge &b) {
             b.PollTextCocoa("RTTY", nullptr);
             b.FlushCocoa("RTTY");
         },
         true},
        {"receive command lost", [](FldigiBridge &b) { b.RXCocoa("RTTY"); }, true},
        {"Escape reached it before the silence",
         [this](FldigiBridge &b) {
             server.mode = XmlRpcStandIn::Mode::Answer;
             b.FlushCocoa("RTTY");
             ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000));
             server.mode = XmlRpcStandIn::Mode::Silent;
             b.PollTextCocoa("RTTY", nullptr);
         },
         false},
        {"no stop at all", [](FldigiBridge &b) { b.PollTextCocoa("RTTY", nullptr); }, false},
    };
    server.answers["modem.get_name"] = "<string>RTTY</string>";
    for (const auto &c : cases) {
        server.mode = XmlRpcStandIn::Mode::Answer;
        FldigiBridge b("127.0.0.1", server.Port());
        b.SetTimeoutMs(300);
        b.InitCocoaModem("RTTY");
        b.SetTonesCocoModem("high");
        ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000));
        server.mode = XmlRpcStandIn::Mode::Silent;
        c.whileSilent(b);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000)) << c.what;
        ASSERT_FALSE(b.Answering()) << c.what;
        // One poll with fldigi silent or answering (what it was asked before is forgotten then).
        auto poll = [&](XmlRpcStandIn::Mode mode) {
            server.mode = mode;
            if (mode == XmlRpcStandIn::Mode::Answer)
                server.calls.clear();
            b.PollTextCocoa("RTTY", nullptr);
            return testsupport::PumpUntil([&] { return b.Pending() == 0; }, 5000);
        };
        // Still silent: the stop stays owed through another failed attempt.
        ASSERT_TRUE(poll(XmlRpcStandIn::Mode::Silent)) << c.what;
        ASSERT_TRUE(poll(XmlRpcStandIn::Mode::Answer)) << c.what;
        EXPECT_EQ(Seen(server), c.owed ? stop + setUp : setUp) << c.what;
        EXPECT_TRUE(b.Answering()) << c.what;
        // Owed once: the next silence and answer sets it up without a stop.
        ASSERT_TRUE(poll(XmlRpcStandIn::Mode::Silent)) << c.what;
        ASSERT_TRUE(poll(XmlRpcStandIn::Mode::Answer)) << c.what;
        EXPECT_EQ(Seen(server), setUp) << c.what;
    }
}

// A modem that answers a text poll after its time-out (2 s, the time-out 1.5 s): the poll counts
// as silence, as any other, but its text is still shown when its answer comes, since fldigi hands
// each character over once; the next polls are asked as ever. Alike for the echo.
TEST_F(BridgeTest, ALateAnswerToATextPollIsStillRead) {
    QStringList status;
    bridge.Status = [&](const QString &s) { status << s; };
    for (const char *method : {"rx.get_data", "tx.get_data"}) {
        SCOPED_TRACE(method);
        const bool rx = QLatin1String(method) == QLatin1String("rx.get_data");
        const auto poll = [&](const std::function<void(const QString &)> &done) {
            if (rx)
                bridge.PollTextCocoa("RTTY", done);
            else
                bridge.ReadEcho("RTTY", done);
        };
        server.answers[method] = "<string>A19 slow</string>";
        server.delayMs[method] = 2000;
        QStringList got;
        QElapsedTimer took;
        took.start();
        poll([&](const QString &t) { got << t; });
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !got.isEmpty(); }, 10000));
        EXPECT_GE(took.elapsed(), 1900);
        EXPECT_EQ(got, QStringList{"A19 slow"});
        EXPECT_FALSE(bridge.Answering());
        ASSERT_FALSE(status.isEmpty());
        EXPECT_TRUE(status.last().contains("does not answer"));
        // The next poll is answered in time: the modem answers again, and its text follows.
        server.delayMs.remove(method);
        server.answers[method] = "<string> and on</string>";
        poll([&](const QString &t) { got << t; });
        Drain();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return got.size() == 2; }, 5000));
        EXPECT_EQ(got.join(QString()), "A19 slow and on");
        EXPECT_TRUE(bridge.Answering());
        EXPECT_EQ(status.last(), "The modem program answers again");
        server.answers.remove(method);
    }
}

// A flush of the received text while a poll of it is late: what the late answer brings was
// received before the flush, and goes with it.
TEST_F(BridgeTest, AFlushTakesTheTextOfALatePollToo) {
    server.answers["rx.get_data"] = "<string>old text</string>";
    server.delayMs["rx.get_data"] = 2000;
    QStringList got;
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { got << t; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !bridge.Answering(); }, 5000));
    bridge.FlushRxBuffer();
    testsupport::PumpUntil([] { return false; }, 2500);
    server.delayMs.clear();
    server.answers["rx.get_data"] = "<string>new</string>";
    bridge.PollTextCocoa("RTTY", [&](const QString &t) { got << t; });
    Drain();
    EXPECT_EQ(got.join(QString()), "new");
}

namespace {
QString Base64(const QByteArray &bytes) {
    return "<base64>" + QString::fromLatin1(bytes.toBase64()) + "</base64>";
}
} // namespace

// A modem that answers side by side: a text poll answered late, after the next poll's answer.
// Its text shows first, a € cut between the two answers shows whole, and nothing of the later
// answer shows before the late one has come or been given up. Alike for the echo.
TEST_F(BridgeTest, ALaterAnswerWaitsForTheLateOneBeforeIt) {
    bridge.SetTimeoutMs(200);
    bridge.SetTextClock([] { return qint64(0); }); // a cut character waits however long it takes
    for (const char *method : {"rx.get_data", "tx.get_data"}) {
        for (const bool answered : {true, false}) {
            SCOPED_TRACE(std::string(method) + (answered ? ", the late answer comes" : ", given up"));
            const bool rx = QLatin1String(method) == QLatin1String("rx.get_data");
            const auto poll = [&](const std::function<void(const QString &)> &done) {
                if (rx)
                    bridge.PollTextCocoa("PSK", done);
                else
                    bridge.ReadEcho("PSK", done);
            };
            bridge.SetLateMs(answered ? FldigiBridge::kLateMs : 300);
            server.script[method] = {{XmlRpcStandIn::kHeld, Base64("CQ 5 \xE2")},
                                     {0, Base64("\x82\xAC DL1ABC")}};
            QStringList got;
            poll([&](const QString &t) { got << "1:" + t; });
            ASSERT_TRUE(testsupport::PumpUntil([&] { return !bridge.Answering(); }, 10000));
            poll([&](const QString &t) { got << "2:" + t; });
            // The second answer is in; the bridge answers again and nothing else waits.
            ASSERT_TRUE(testsupport::PumpUntil(
                [&] {
                    return server.script[method].isEmpty() && bridge.Pending() == 0 && bridge.Answering();
                },
                10000));
            if (answered) {
                testsupport::PumpUntil([] { return false; }, 100);
                EXPECT_TRUE(got.isEmpty()) << got.join("|").toStdString();
                EXPECT_EQ(server.Release(), 1);
            }
            ASSERT_TRUE(testsupport::PumpUntil([&] { return got.size() == 2; }, 10000));
            if (answered)
                EXPECT_EQ(got.join("|").toStdString(), "1:CQ 5 |2:\xE2\x82\xAC DL1ABC");
            else // the byte the lost answer may have cut goes with it; the rest shows
                EXPECT_EQ(got[0].toStdString(), "1:");
            EXPECT_TRUE(got[1].endsWith(" DL1ABC")) << got.join("|").toStdString();
            server.Release();
            bridge.FlushRxBuffer(); // nothing cut is carried into the next case
            ASSERT_TRUE(testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, 10000));
        }
    }
}

// Seeded: a text of one-, two-, three- and four-byte characters cut at random bytes into the
// answers of polls, each answered at once or held and let go at a random later poll (the modem
// answering side by side). The text shown is the text sent as UTF-8 reads it, in order.
TEST_F(BridgeTest, TextShowsInOrderHoweverTheAnswersOvertakeEachOther) {
    bridge.SetTimeoutMs(100);
    bridge.SetTextClock([] { return qint64(0); });
    const char *alphabet[] = {"A", "7", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"};
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QByteArray sent;
        for (int i = 0; i < 24; ++i)
            sent += alphabet[random.bounded(int(std::size(alphabet)))];
        QList<QPair<int, QString>> answers;
        for (qsizetype at = 0; at < sent.size();) {
            const qsizetype n = std::min<qsizetype>(1 + random.bounded(5), sent.size() - at);
            answers.push_back({random.bounded(3) == 0 ? XmlRpcStandIn::kHeld : 0, Base64(sent.mid(at, n))});
            at += n;
        }
        server.script["rx.get_data"] = answers;
        QString shown;
        int asked = 0, came = 0;
        while (!server.script["rx.get_data"].isEmpty() || server.HeldCount() > 0) {
            if (random.bounded(3) == 0)
                server.Release();
            ++asked;
            bridge.PollTextCocoa("PSK", [&](const QString &t) {
                shown += t;
                ++came;
            });
            ASSERT_TRUE(testsupport::PumpUntil([&] { return bridge.Pending() == 0; }, 10000));
            if (server.script["rx.get_data"].isEmpty())
                server.Release();
        }
        ASSERT_TRUE(testsupport::PumpUntil([&] { return came == asked; }, 10000));
        EXPECT_EQ(shown.toStdString(), sent.toStdString());
    }
}
