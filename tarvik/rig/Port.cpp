/*
 * Forwards port calls to a fw::SerialPort, or records them in memory for a test. The adapter holds
 * a QPointer, which turns null when the serial port object is deleted, so later calls report a
 * closed port, -1 or no bytes.
 */
#include "tarvik/rig/Port.h"

#include "framework/core/SerialPort.h"
#include "tarvik/rig/Clock.h"

namespace TRCVR {

SerialPortAdapter::SerialPortAdapter(fw::SerialPort *port) : port_(port) {}

bool SerialPortAdapter::IsOpen() const {
    return port_ && port_->IsOpen();
}

qint64 SerialPortAdapter::Write(const QByteArray &bytes) {
    return port_ ? port_->Write(bytes) : -1;
}

QByteArray SerialPortAdapter::ReadAll() {
    return port_ ? port_->ReadAll() : QByteArray();
}

void SerialPortAdapter::Flush() {
    if (port_)
        port_->Flush();
}

bool SerialPortAdapter::SetDTR(bool on) {
    return port_ && port_->SetDTR(on);
}

bool SerialPortAdapter::SetRTS(bool on) {
    return port_ && port_->SetRTS(on);
}

QByteArray FakePort::Written() const {
    QByteArray all;
    for (const QByteArray &w : writes)
        all += w;
    return all;
}

qint64 FakePort::Write(const QByteArray &bytes) {
    if (!open)
        return -1;
    writes.push_back(bytes);
    // One time goes in for each write, so writeTimes and writes match index by index.
    writeTimes.push_back(clock ? clock->NowMs() : 0);
    return bytes.size();
}

QByteArray FakePort::ReadAll() {
    QByteArray out;
    // The swap empties incoming, so a second read returns nothing until a test feeds more.
    out.swap(incoming);
    return out;
}

bool FakePort::SetLine(char line, bool &level, bool on) {
    if (refuseLines)
        return false;
    level = on;
    lineChanges.push_back({line, on, clock ? clock->NowMs() : 0});
    return true;
}

} // namespace TRCVR
