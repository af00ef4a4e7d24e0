/*
 * Copies the port names Qt reports, in Qt's order, with no sorting or filtering added.
 */
#include "tarvik/settings/SerialPortList.h"

#include <QSerialPortInfo>

namespace tarvik {

QStringList SerialPortNames() {
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.portName();
    return names;
}

} // namespace tarvik
