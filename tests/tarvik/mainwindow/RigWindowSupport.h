// Main-window tests against real pseudo-terminals: the far end of the rig or
// keyer port, the preferences the port set-ups read, and the device list the
// lookup sees.
#pragma once

#include "WinMainTestSupport.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/core/SerialPort.h"
#include "tarvik/rig/MicroHam.h"
#include "tarvik/rig/PortSettings.h"
#include "tests/common/TestSupport.h"
#include "tests/framework/PtyPair.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

namespace wintest {

// Writes the logger's preferences file.
inline void WritePrefs(const std::function<void(plistDict &)> &fill) {
    const QString path = fw::Paths::PreferencesFile("TarvikOwn.plist");
    QDir().mkpath(QFileInfo(path).path());
    plist prefs(path);
    fill(*prefs.root);
    prefs.Save();
}

inline void RemovePrefs() {
    QFile::remove(fw::Paths::PreferencesFile("TarvikOwn.plist"));
}

// The far end of a port: what the logger wrote, and bytes to send back.
class FarEnd {
public:
    bool Open(const QString &path) {
        port_.SetRateIndex(8);
        port_.DataAvailable = [this] {
            received += port_.ReadAll();
            if (onData)
                onData();
        };
        return port_.Open(path);
    }
    void Send(const QByteArray &bytes) {
        port_.Write(bytes);
        port_.WaitForBytesWritten(1000);
    }
    // Waits until the bytes written so far end with `tail`.
    bool WaitFor(const QByteArray &tail, int ms = 3000) {
        return testsupport::PumpUntil([&] { return received.endsWith(tail); }, ms);
    }
    // Waits until the bytes written so far hold `part`, whatever came after it (a poll the logger
    // repeats meanwhile, say).
    bool WaitForPart(const QByteArray &part, int ms = 3000) {
        return testsupport::PumpUntil([&] { return received.contains(part); }, ms);
    }
    // The whole commands (each up to its ';') written so far that begin with prefix, in order:
    // what a test checks, without the polls and other commands the logger sends meanwhile.
    QByteArrayList Commands(const QByteArray &prefix) const {
        QByteArrayList out = received.split(';');
        out.removeLast(); // not whole yet
        out.removeIf([&](const QByteArray &c) { return !c.startsWith(prefix); });
        for (QByteArray &c : out)
            c += ';';
        return out;
    }
    // Waits until at least n such commands were written.
    bool WaitForCommands(const QByteArray &prefix, qsizetype n, int ms = 10000) {
        return testsupport::PumpUntil([&] { return Commands(prefix).size() >= n; }, ms);
    }
    // Lets whatever is under way arrive.
    void Settle(int ms = 150) {
        testsupport::PumpUntil([] { return false; }, ms);
    }

    QByteArray received;
    std::function<void()> onData;

private:
    fw::SerialPort port_;
};

class RigWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        if (!PtyPair::Available())
            TARVIK_SKIP_WITHOUT_PEER(
                "socat is not installed; these tests need it for a pseudo-terminal pair");
        MainWindowTest::SetUp();
        pty = std::make_unique<PtyPair>();
        ASSERT_TRUE(pty->Ready()) << "socat did not make the pseudo-terminal pair";
        const QString device = pty->A();
        TRCVR::SetSerialDevicesSource([device] { return fw::SerialPort::PortNames() << device; });
        RemovePrefs();
        // Waits shortened tenfold: the same order, less time.
        w->Rig().SetClock(std::make_unique<TRCVR::EventLoopClock>(10));
        ASSERT_TRUE(far.Open(pty->B()));
    }
    void TearDown() override {
        TRCVR::SetSerialDevicesSource(nullptr);
        RemovePrefs();
        MainWindowTest::TearDown();
    }
    // Lets the steps of the window's lanes (the mode sent after a mode change,
    // the keyer and router set-ups) finish.
    void SettleSteps() {
        using Lane = tarvik::WinMain::Lane;
        testsupport::PumpUntil([&] {
            for (Lane l : {Lane::Keyer, Lane::Router, Lane::Mode, Lane::Qsy, Lane::Escape})
                if (w->Steps(l).Busy())
                    return false;
            return !w->Rig().Busy();
        });
    }
    // The rig port set up for a radio type on the pseudo-terminal.
    void OpenRadio(int type) {
        const QString device = pty->A();
        WritePrefs([&](plistDict &p) {
            p.SetString("TRCVRPortName", device);
            p.SetInteger("TRCVRType", type);
        });
        w->InitTXPort();
        ASSERT_EQ(w->Rig().state.TRXType, type);
    }

    std::unique_ptr<PtyPair> pty;
    FarEnd far;
};

} // namespace wintest
