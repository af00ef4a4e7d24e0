// The serial port against a real pseudo-terminal pair (socat).
#include "framework/core/SerialPort.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/PtyPair.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

using testsupport::PumpUntil;

class SerialPortTest : public testing::Test {
protected:
    void SetUp() override {
        if (!PtyPair::Available())
            TARVIK_SKIP_WITHOUT_PEER(
                "socat is not installed; the serial-port tests need it for a pseudo-terminal pair");
        pty = std::make_unique<PtyPair>();
        ASSERT_TRUE(pty->Ready()) << "socat did not make the pseudo-terminal pair";
    }
    std::unique_ptr<PtyPair> pty;
};

TEST(SerialPortScale, RateIndices) {
    const int rates[] = {300,  600,   1200,  1800,  2400,  3600,  4800,   7200,
                         9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fw::SerialPort::BaudRate(i), rates[i]) << i;
    EXPECT_EQ(fw::SerialPort::BaudRate(-1), 0);
    EXPECT_EQ(fw::SerialPort::BaudRate(16), 0);
}

TEST(SerialPortScale, UnknownPortHasNoIndex) {
    EXPECT_EQ(fw::SerialPort::IndexOf("no-such-port-here"), -1);
    EXPECT_EQ(fw::SerialPort::IndexOf(""), -1);
    const QStringList names = fw::SerialPort::PortNames();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(fw::SerialPort::IndexOf(names[i]), i);
}

TEST(SerialPortOpen, MissingPortFailsWithAReason) {
    fw::SerialPort port;
    EXPECT_FALSE(port.Open("/nonexistent/ttyX"));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ErrorString().isEmpty());
    EXPECT_EQ(port.Write("x"), -1);
    EXPECT_TRUE(port.ReadAll().isEmpty());
}

TEST_F(SerialPortTest, BytesTravelBothWays) {
    fw::SerialPort a, b;
    a.SetRateIndex(13); // 57600 8N1
    b.SetRateIndex(13);
    ASSERT_TRUE(a.Open(pty->A())) << a.ErrorString().toStdString();
    ASSERT_TRUE(b.Open(pty->B())) << b.ErrorString().toStdString();
    QByteArray atB, atA;
    int events = 0;
    b.DataAvailable = [&] {
        ++events;
        atB += b.ReadAll();
    };
    a.DataAvailable = [&] { atA += a.ReadAll(); };

    const QByteArray civ("\xFE\xFE\x5E\xE0\x03\xFD", 6); // binary bytes pass unchanged
    EXPECT_EQ(a.Write("IF;"), 3);
    EXPECT_EQ(a.Write(civ), civ.size());
    ASSERT_TRUE(PumpUntil([&] { return atB.size() >= 9; }));
    EXPECT_EQ(atB, QByteArray("IF;") + civ);
    EXPECT_GE(events, 1);

    b.Write("IF00014074000;");
    ASSERT_TRUE(PumpUntil([&] { return atA.size() >= 14; }));
    EXPECT_EQ(atA, "IF00014074000;");
}

TEST_F(SerialPortTest, SettingsOutOfRangeRefuseToOpen) {
    struct Case {
        int rate, bits, parity, stop;
    } cases[] = {{16, 3, 0, 0}, {-1, 3, 0, 0}, {8, 4, 0, 0}, {8, 3, 3, 0}, {8, 3, 0, 3}};
    for (const Case &c : cases) {
        fw::SerialPort port;
        port.SetRateIndex(c.rate);
        port.SetDataBitsIndex(c.bits);
        port.SetParity(c.parity);
        port.SetStopBitsIndex(c.stop);
        EXPECT_FALSE(port.Open(pty->A())) << c.rate << " " << c.bits << " " << c.parity << " " << c.stop;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.ErrorString().isEmpty());
    }
}

// A pseudo-terminal has no modem lines: the calls report that and the port
// keeps working. Where a line can be set, the level asked for is in force.
TEST_F(SerialPortTest, ControlLinesAndClose) {
    fw::SerialPort a, b;
    a.SetRateIndex(2);
    a.SetStopBitsIndex(2);       // the WinKeyer's 1200 8N2
    EXPECT_TRUE(a.SetDTR(true)); // before opening: kept for the open
    EXPECT_TRUE(a.DTR());
    ASSERT_TRUE(a.Open(pty->A())) << a.ErrorString().toStdString();
    ASSERT_TRUE(b.Open(pty->B()));
    for (bool level : {true, false, true}) {
        const bool dtr = a.DTR(), rts = a.RTS();
        if (a.SetDTR(level)) {
            EXPECT_EQ(a.DTR(), level);
        } else {
            EXPECT_EQ(a.DTR(), dtr);
            EXPECT_FALSE(a.ErrorString().isEmpty());
        }
        if (a.SetRTS(level)) {
            EXPECT_EQ(a.RTS(), level);
        } else {
            EXPECT_EQ(a.RTS(), rts);
        }
    }
    (void)a.CTS();
    EXPECT_TRUE(a.IsOpen());

    QByteArray got;
    b.DataAvailable = [&] { got += b.ReadAll(); };
    a.Write("after the lines");
    ASSERT_TRUE(PumpUntil([&] { return got == "after the lines"; }));

    a.Close();
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(a.DTR());
    EXPECT_FALSE(a.RTS());
    EXPECT_EQ(a.Write("x"), -1);
    a.Close(); // closing twice is harmless
    // The port opens again after a close.
    ASSERT_TRUE(a.Open(pty->A()));
    a.Write("again");
    ASSERT_TRUE(PumpUntil([&] { return got.endsWith("again"); }));
}

TEST_F(SerialPortTest, FlushDropsUnreadInput) {
    fw::SerialPort a, b;
    ASSERT_TRUE(a.Open(pty->A()));
    ASSERT_TRUE(b.Open(pty->B()));
    b.Write("stale reply;");
    ASSERT_TRUE(b.WaitForBytesWritten(1000));
    ASSERT_TRUE(PumpUntil([&] { return a.BytesAvailable() >= 12; }));
    a.Flush();
    EXPECT_EQ(a.BytesAvailable(), 0);
    b.Write("fresh;");
    QByteArray got;
    ASSERT_TRUE(PumpUntil([&] {
        got += a.ReadAll();
        return got.size() >= 6;
    }));
    EXPECT_EQ(got, "fresh;");
}

} // namespace

namespace {

// Processor time of this process in seconds.
// What a lost port says of its device: the device's state now, never the text of an error
// number some earlier call left ("Resource temporarily unavailable").
QStringList LossReasons() {
    return {"device removed", "device hung up",           "device closed",
            "device error",   "the device takes no data", "device not usable"};
}

double CpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The far end goes away: the port notices, closes and says so once, and does
// not keep the processor busy; the device comes back under its name and the
// port opens again.
TEST_F(SerialPortTest, LostDeviceIsReportedOnceAndClosed) {
    fw::SerialPort a;
    ASSERT_TRUE(a.Open(pty->A())) << a.ErrorString().toStdString();
    QStringList lost;
    int reads = 0;
    a.Lost = [&](const QString &reason) { lost << reason; };
    a.DataAvailable = [&] {
        ++reads;
        a.ReadAll();
    };
    pty->Stop();
    ASSERT_TRUE(PumpUntil([&] { return !lost.isEmpty(); }, 30000));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(a.ErrorString(), lost.first());
    EXPECT_TRUE(LossReasons().contains(lost.first())) << lost.first().toStdString();
    EXPECT_EQ(a.Write("IF;"), -1);
    const int readsAtLoss = reads;
    const double cpu = CpuSeconds();
    PumpUntil([] { return false; }, 500);
    EXPECT_LT(CpuSeconds() - cpu, 0.25) << "the event loop spins on the lost port";
    EXPECT_EQ(lost.size(), 1);
    EXPECT_EQ(reads, readsAtLoss);

    ASSERT_TRUE(pty->Start());
    ASSERT_TRUE(a.Open(pty->A())) << a.ErrorString().toStdString();
    fw::SerialPort b;
    ASSERT_TRUE(b.Open(pty->B()));
    QByteArray atB;
    b.DataAvailable = [&] { atB += b.ReadAll(); };
    EXPECT_EQ(a.Write("IF;"), 3);
    EXPECT_TRUE(PumpUntil([&] { return atB == "IF;"; }));
    EXPECT_EQ(lost.size(), 1);
}

// A write to a device that has gone fails without a busy loop either.
TEST_F(SerialPortTest, WriteToALostDeviceDoesNotSpin) {
    fw::SerialPort a;
    ASSERT_TRUE(a.Open(pty->A()));
    int lost = 0;
    QString reason;
    a.Lost = [&](const QString &why) {
        ++lost;
        reason = why;
    };
    pty->Stop();
    a.Write("FA00014025000;"); // may be taken before the loss shows
    ASSERT_TRUE(PumpUntil([&] { return lost > 0; }, 30000));
    EXPECT_TRUE(LossReasons().contains(reason)) << reason.toStdString();
    const double cpu = CpuSeconds();
    for (int i = 0; i < 20; ++i)
        a.Write("FA00014025000;");
    PumpUntil([] { return false; }, 300);
    EXPECT_LT(CpuSeconds() - cpu, 0.2);
    EXPECT_EQ(lost, 1);
}

} // namespace

namespace {

TEST_F(SerialPortTest, APortAnotherHoldsSaysSo) {
    fw::SerialPort a, again;
    ASSERT_TRUE(a.Open(pty->A()));
    EXPECT_FALSE(again.Open(pty->A()));
    EXPECT_TRUE(again.ErrorString().startsWith("in use by another program ("))
        << again.ErrorString().toStdString();
    a.Close();
    EXPECT_TRUE(again.Open(pty->A())) << again.ErrorString().toStdString();
    fw::SerialPort none;
    EXPECT_FALSE(none.Open("/nonexistent/ttyQ"));
    EXPECT_EQ(none.ErrorString(), "no such device");
}

} // namespace
