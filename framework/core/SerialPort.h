// Serial port with the small-index settings the programs store.
//
// Settings are set before Open() and apply at once on an open port:
//   rate index     0 300, 1 600, 2 1200, 3 1800, 4 2400, 5 3600, 6 4800, 7 7200,
//                  8 9600, 9 14400, 10 19200, 11 28800, 12 38400, 13 57600,
//                  14 115200, 15 230400 baud
//   data bits      0 five, 1 six, 2 seven, 3 eight
//   parity         0 none, 1 odd, 2 even
//   stop bits      0 one, 1 one and a half, 2 two
//   flow control   XON/XOFF, CTS (RTS/CTS handshake) and DTR: three flags; the
//                  platform has no DTR handshake, so that flag is only kept.
// DTR and RTS set before Open() are applied when the port opens; on an open
// port SetDTR/SetRTS return once the line is in that state. Close() (and the
// destructor) drops both lines before the port is released, so nothing that
// listens to them (PTT, keying) stays on.
//
// A device that goes away while open (a read or write error, a hang-up: a USB
// adapter pulled, the far end of a pseudo-terminal closed) closes the port
// from the event loop and reports Lost once with the reason; nothing is read
// or written after that until the port is opened again.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSerialPort;

namespace fw {

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Names of the system's serial ports, in the system's order.
    static QStringList PortNames();
    // Position of `name` in PortNames(), -1 when the system has no such port.
    static int IndexOf(const QString &name);
    // Baud rate of a rate index, 0 for an index outside 0 to 15.
    static int BaudRate(int rateIndex);

    int RateIndex() const { return rate_; }
    void SetRateIndex(int index);
    int DataBitsIndex() const { return bits_; }
    void SetDataBitsIndex(int index);
    int Parity() const { return parity_; }
    void SetParity(int parity);
    int StopBitsIndex() const { return stop_; }
    void SetStopBitsIndex(int index);
    bool XonXoff() const { return xon_; }
    void SetXonXoff(bool on);
    bool CTSFlow() const { return ctsFlow_; }
    void SetCTSFlow(bool on);
    bool DTRFlow() const { return dtrFlow_; }
    void SetDTRFlow(bool on) { dtrFlow_ = on; }

    // Opens the port of that name (a name from PortNames() or a device path).
    // False when it does not open or a setting is out of range; ErrorString() says why.
    bool Open(const QString &name);
    bool IsOpen() const;
    QString PortName() const { return name_; }
    // Drops DTR and RTS, then closes. Nothing when closed.
    void Close();
    QString ErrorString() const { return error_; }

    // Output lines. False when the port refused the change (the level stays).
    bool SetDTR(bool on);
    bool DTR() const { return dtr_; }
    bool SetRTS(bool on);
    bool RTS() const { return rts_; }
    // Clear To Send input line; false when closed or unknown.
    bool CTS() const;

    // Bytes written (-1 when closed or the write failed).
    qint64 Write(const QByteArray &bytes);
    QByteArray ReadAll();
    qint64 BytesAvailable() const;
    // Sends what is still queued and drops what arrived but was not read.
    void Flush();
    // Waits until queued bytes are written (up to ms). For tests and shutdown.
    bool WaitForBytesWritten(int ms = 1000);

    // Bytes arrived (runs on the event loop); read them with ReadAll().
    std::function<void()> DataAvailable;
    // The device went away; the port is closed by now (runs on the event loop).
    std::function<void(const QString &reason)> Lost;

private:
    bool ApplySettings();
    bool ApplyFlow();
    void Fail(const QString &what);
    void OnError(int error);
    static QString OpenFailure(const QString &name, int error, const QString &text);
    void CloseLost(const QString &reason);
    std::unique_ptr<QSerialPort> port_;
    QString name_;
    QString error_;
    int rate_ = 8;
    int bits_ = 3;
    int parity_ = 0;
    int stop_ = 0;
    bool xon_ = false, ctsFlow_ = false, dtrFlow_ = false;
    bool dtr_ = false, rts_ = false;
    bool losing_ = false; // the device went away; the port closes from the event loop
};

} // namespace fw
