#include "framework/core/SerialPort.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <iterator>
#include <poll.h>

namespace fw {

namespace {
constexpr int kRates[] = {300,  600,   1200,  1800,  2400,  3600,  4800,   7200,
                          9600, 14400, 19200, 28800, 38400, 57600, 115200, 230400};

// Why an open port stopped working, asked of the device now: the platform's error text names
// the last error number, which the failing call need not have set ("Resource temporarily
// unavailable" from an earlier read where the device hung up).
QString LostReason(QSerialPort &port, QSerialPort::SerialPortError error) {
    pollfd p{int(port.handle()), POLLIN | POLLOUT, 0};
    if (p.fd >= 0 && ::poll(&p, 1, 0) == 1) {
        if (p.revents & POLLHUP)
            return QStringLiteral("device hung up");
        if (p.revents & POLLNVAL)
            return QStringLiteral("device closed");
    }
    const QString device = QSerialPortInfo(port.portName()).systemLocation();
    if (!QFileInfo::exists(device) && !QFileInfo::exists(port.portName()))
        return QStringLiteral("device removed");
    if (p.fd >= 0 && (p.revents & POLLERR))
        return QStringLiteral("device error");
    switch (error) {
    case QSerialPort::ReadError:
        return QStringLiteral("device hung up"); // a read found nothing where data was announced
    case QSerialPort::WriteError:
        return QStringLiteral("the device takes no data");
    default:
        return QStringLiteral("device not usable");
    }
}
} // namespace

SerialPort::SerialPort(QObject *parent) : QObject(parent) {}

SerialPort::~SerialPort() {
    Close();
}

QStringList SerialPort::PortNames() {
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.portName();
    return names;
}

int SerialPort::IndexOf(const QString &name) {
    return name.isEmpty() ? -1 : int(PortNames().indexOf(name));
}

int SerialPort::BaudRate(int rateIndex) {
    if (rateIndex < 0 || rateIndex >= int(std::size(kRates)))
        return 0;
    return kRates[rateIndex];
}

void SerialPort::SetRateIndex(int index) {
    rate_ = index;
    if (IsOpen())
        ApplySettings();
}
void SerialPort::SetDataBitsIndex(int index) {
    bits_ = index;
    if (IsOpen())
        ApplySettings();
}
void SerialPort::SetParity(int parity) {
    parity_ = parity;
    if (IsOpen())
        ApplySettings();
}
void SerialPort::SetStopBitsIndex(int index) {
    stop_ = index;
    if (IsOpen())
        ApplySettings();
}
void SerialPort::SetXonXoff(bool on) {
    xon_ = on;
    if (IsOpen())
        ApplyFlow();
}
void SerialPort::SetCTSFlow(bool on) {
    ctsFlow_ = on;
    if (IsOpen())
        ApplyFlow();
}

void SerialPort::Fail(const QString &what) {
    error_ = what;
}

bool SerialPort::ApplySettings() {
    const int baud = BaudRate(rate_);
    if (baud == 0) {
        Fail(QString("Unknown rate index %1").arg(rate_));
        return false;
    }
    if (bits_ < 0 || bits_ > 3) {
        Fail(QString("Unknown data-bits index %1").arg(bits_));
        return false;
    }
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity};
    if (parity_ < 0 || parity_ > 2) {
        Fail(QString("Unknown parity %1").arg(parity_));
        return false;
    }
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    if (stop_ < 0 || stop_ > 2) {
        Fail(QString("Unknown stop-bits index %1").arg(stop_));
        return false;
    }
    const bool ok = port_->setBaudRate(baud) && port_->setDataBits(QSerialPort::DataBits(5 + bits_)) &&
                    port_->setParity(parities[parity_]) && port_->setStopBits(stops[stop_]);
    if (!ok)
        Fail(port_->errorString());
    return ok && ApplyFlow();
}

bool SerialPort::ApplyFlow() {
    // The platform knows one handshake at a time; the hardware one wins.
    const auto flow = ctsFlow_ ? QSerialPort::HardwareControl
                      : xon_   ? QSerialPort::SoftwareControl
                               : QSerialPort::NoFlowControl;
    if (!port_->setFlowControl(flow)) {
        Fail(port_->errorString());
        return false;
    }
    return true;
}

// Why a port did not open. A device another program holds has its lock file
// (the platform's word is then only "Unknown error"): its holder is named.
QString SerialPort::OpenFailure(const QString &name, int error, const QString &text) {
    const auto e = static_cast<QSerialPort::SerialPortError>(error);
    if (e == QSerialPort::NoError || e == QSerialPort::PermissionError || e == QSerialPort::UnknownError) {
        QStringList lockNames;
        for (QString n : {name, QSerialPortInfo(name).systemLocation()}) {
            if (n.startsWith(QLatin1String("/dev/")))
                n = n.mid(5);
            n.replace(QLatin1Char('/'), QLatin1Char('_'));
            if (!lockNames.contains(n))
                lockNames << n;
        }
        for (const char *dir : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                                "/var/tmp", "/var/lock/lockdev", "/run/lock"}) {
            for (const QString &lockName : lockNames) {
                QLockFile lock(QString::fromLatin1(dir) + QStringLiteral("/LCK..") + lockName);
                qint64 pid = 0;
                QString host, app;
                if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
                    continue;
                if (lock.tryLock(0)) { // its holder has ended: nobody holds it
                    lock.unlock();
                    continue;
                }
                return QStringLiteral("in use by another program (%1, process %2)")
                    .arg(app.isEmpty() ? QStringLiteral("unknown") : app)
                    .arg(pid);
            }
        }
    }
    if (!QFileInfo::exists(name) && !QFileInfo::exists(QSerialPortInfo(name).systemLocation()))
        return QStringLiteral("no such device");
    return text;
}

bool SerialPort::Open(const QString &name) {
    Close();
    error_.clear();
    if (name.isEmpty()) {
        Fail("No port name");
        return false;
    }
    name_ = name;
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(name);
    if (!port_->open(QIODevice::ReadWrite)) {
        Fail(OpenFailure(name, port_->error(), port_->errorString()));
        port_.reset();
        return false;
    }
    if (!ApplySettings()) {
        port_->close();
        port_.reset();
        return false;
    }
    // The levels asked for before opening; a port that cannot switch them
    // (a pseudo-terminal) keeps working without.
    const bool dtr = dtr_, rts = rts_;
    dtr_ = !dtr;
    rts_ = !rts;
    if (!SetDTR(dtr))
        dtr_ = false;
    if (!SetRTS(rts))
        rts_ = false;
    connect(port_.get(), &QSerialPort::readyRead, this, [this] {
        if (DataAvailable)
            DataAvailable();
    });
    connect(port_.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError e) { OnError(static_cast<int>(e)); });
    losing_ = false;
    return true;
}

// Read, write and resource errors on an open port mean the device is gone: a
// hang-up reads nothing where data was announced, a pulled adapter fails with
// EIO. The port stops listening at once and closes from the event loop (not
// inside the port's own signal), so no notifier fires again and again.
void SerialPort::OnError(int error) {
    const auto e = static_cast<QSerialPort::SerialPortError>(error);
    if (losing_ || !port_ ||
        (e != QSerialPort::ReadError && e != QSerialPort::WriteError && e != QSerialPort::ResourceError))
        return;
    losing_ = true;
    const QString reason = LostReason(*port_, e);
    Fail(reason);
    port_->disconnect(this);
    QMetaObject::invokeMethod(
        this, [this, reason] { CloseLost(reason); }, Qt::QueuedConnection);
}

void SerialPort::CloseLost(const QString &reason) {
    if (!losing_)
        return; // closed or opened again meanwhile
    losing_ = false;
    if (port_) {
        port_->clear(); // nothing queued is written to a device that is gone
        port_->close();
        port_.reset();
    }
    error_ = reason;
    if (Lost)
        Lost(reason);
}

bool SerialPort::IsOpen() const {
    return port_ && port_->isOpen() && !losing_;
}

void SerialPort::Close() {
    losing_ = false;
    if (!port_)
        return;
    if (port_->isOpen()) {
        SetDTR(false);
        SetRTS(false);
        port_->flush();
        port_->close();
    }
    port_->disconnect(this);
    port_.reset();
    dtr_ = rts_ = false;
}

bool SerialPort::SetDTR(bool on) {
    if (!IsOpen()) {
        dtr_ = on;
        return true;
    }
    if (on == dtr_ && port_->isDataTerminalReady() == on)
        return true;
    if (!port_->setDataTerminalReady(on)) {
        Fail(port_->errorString());
        port_->clearError();
        return false;
    }
    dtr_ = on;
    return true;
}

bool SerialPort::SetRTS(bool on) {
    if (!IsOpen()) {
        rts_ = on;
        return true;
    }
    if (on == rts_ && port_->isRequestToSend() == on)
        return true;
    // With the RTS/CTS handshake the line belongs to the driver.
    if (ctsFlow_ || !port_->setRequestToSend(on)) {
        Fail(ctsFlow_ ? QString("RTS is used by the handshake") : port_->errorString());
        port_->clearError();
        return false;
    }
    rts_ = on;
    return true;
}

bool SerialPort::CTS() const {
    if (!IsOpen())
        return false;
    const bool cts = port_->pinoutSignals() & QSerialPort::ClearToSendSignal;
    port_->clearError();
    return cts;
}

qint64 SerialPort::Write(const QByteArray &bytes) {
    if (!IsOpen())
        return -1;
    return port_->write(bytes);
}

QByteArray SerialPort::ReadAll() {
    return IsOpen() ? port_->readAll() : QByteArray();
}

qint64 SerialPort::BytesAvailable() const {
    return IsOpen() ? port_->bytesAvailable() : 0;
}

void SerialPort::Flush() {
    if (!IsOpen())
        return;
    port_->flush();
    port_->clear(QSerialPort::Input);
    port_->readAll();
}

bool SerialPort::WaitForBytesWritten(int ms) {
    if (!IsOpen())
        return false;
    if (port_->bytesToWrite() == 0)
        return true;
    return port_->waitForBytesWritten(ms);
}

} // namespace fw
