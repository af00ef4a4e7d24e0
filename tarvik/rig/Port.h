#pragma once
// The serial ports of the radio link behind one small interface: the rig CAT
// port (commands, replies and the DTR/RTS lines that key CW), the WinKeyer
// port and the router port. SerialPortAdapter drives a fw::SerialPort;
// FakePort records what would have gone out and hands over what a test feeds.

#include <QByteArray>
#include <QPointer>
#include <QtGlobal>
#include <vector>

namespace fw {
class SerialPort;
}

namespace TRCVR {

class Clock;

class Port {
public:
    virtual ~Port() = default;
    virtual bool IsOpen() const = 0;
    // Bytes written, -1 when the port is closed or the write failed.
    virtual qint64 Write(const QByteArray &bytes) = 0;
    virtual QByteArray ReadAll() = 0;
    // Sends what is queued and drops what arrived unread.
    virtual void Flush() = 0;
    // Output lines; false when the port refused the change. On an open port
    // the new level is in force when the call returns.
    virtual bool SetDTR(bool on) = 0;
    virtual bool SetRTS(bool on) = 0;
};

class SerialPortAdapter : public Port {
public:
    explicit SerialPortAdapter(fw::SerialPort *port);
    bool IsOpen() const override;
    qint64 Write(const QByteArray &bytes) override;
    QByteArray ReadAll() override;
    void Flush() override;
    bool SetDTR(bool on) override;
    bool SetRTS(bool on) override;

private:
    QPointer<fw::SerialPort> port_;
};

class FakePort : public Port {
public:
    struct LineChange {
        char line; // 'D' DTR, 'R' RTS
        bool on;
        qint64 atMs; // on the clock given, else 0
    };

    bool open = true;
    bool refuseLines = false;       // SetDTR/SetRTS fail
    std::vector<QByteArray> writes; // one entry per Write, in order
    std::vector<qint64> writeTimes; // when each went out, on the clock given
    QByteArray incoming;            // handed over by the next ReadAll
    bool dtr = false;
    bool rts = false;
    std::vector<LineChange> lineChanges;
    int flushes = 0;
    const Clock *clock = nullptr;

    QByteArray Written() const; // every write, joined
    bool IsOpen() const override { return open; }
    qint64 Write(const QByteArray &bytes) override;
    QByteArray ReadAll() override;
    void Flush() override { ++flushes; }
    bool SetDTR(bool on) override { return SetLine('D', dtr, on); }
    bool SetRTS(bool on) override { return SetLine('R', rts, on); }

private:
    bool SetLine(char line, bool &level, bool on);
};

} // namespace TRCVR
