#pragma once
// The preference keys of the rig CAT port, the WinKeyer and the router port,
// read afresh from the preferences file at every set-up (never written), and
// the lookup of a serial device by name.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class plistDict;

namespace TRCVR {

struct RigPortSettings {
    QString portName;    // TRCVRPortName
    qint32 type = 0;     // TRCVRType
    qint32 baud = 8;     // TRCVRBaud: rate index
    qint32 bits = 3;     // TRCVRBits: 0 five .. 3 eight
    qint32 parity = 0;   // TRCVRParity
    qint32 stop = 0;     // TRCVRStopbits
    bool xon = false;    // TRCVRXon
    bool rts = false;    // TRCVRRTS: RTS level after opening
    bool dtr = false;    // TRCVRDTR
    bool useDTR = false; // TRCVRUseDTR: DTR handshake
    bool useCTS = false; // TRCVRUseCTS: RTS/CTS handshake
};
RigPortSettings ReadRigPortSettings(plistDict &prefs);

struct KeyerPortSettings {
    qint32 cwInterface = 0;      // CWInterface
    QString portName;            // CWPortName
    bool dtr = false;            // CheckDataTermReady
    bool rts = false;            // CheckReqToSend
    bool useDTR = false;         // CheckUseDTR
    qint32 sideTone = 4;         // KeyerSideTone
    bool paddleToneOnly = false; // CheckPaddleToneOnly
};
KeyerPortSettings ReadKeyerPortSettings(plistDict &prefs);

struct RouterSettings {
    QString portName = QStringLiteral("None"); // microHAMport
    bool cw = false, rtty = false, trx = false, afsk = false, psk = false, voice = false;
};
RouterSettings ReadRouterSettings(plistDict &prefs);

// The wheel steps per mode item, from "TuningStep0".."TuningStep5".
std::array<qint32, 6> ReadTuningSteps(plistDict &prefs);

// The position of the first device named `name` (letter case ignored); -1 for none.
int FindPort(const QStringList &devices, const QString &name);
// The device to open for a stored port name: the listed device of that name
// (letter case ignored), else the name itself when it is the absolute path of
// an existing file (a /dev/serial/by-id/ name, a virtual port); empty for none.
QString DeviceToOpen(const QStringList &devices, const QString &name);

// The system's serial devices in its order. Tests may add devices the system
// does not list (pseudo-terminals); an empty function restores the system's list.
QStringList SerialDevices();
void SetSerialDevicesSource(std::function<QStringList()> source);

} // namespace TRCVR
