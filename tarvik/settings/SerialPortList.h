// The computer's serial ports as the settings offer them.
#pragma once

#include <QStringList>

namespace tarvik {

// Names of the computer's serial ports in the order the system lists them;
// empty when there are none. The settings window's port popups all show this
// one list in this one order.
QStringList SerialPortNames();

} // namespace tarvik
