/*
 * Reads the stored settings of the three ports and the wheel steps into plain structs, and turns a
 * stored port name into a device to open. Each key has a fallback equal to the default in its
 * struct; the two have to change together.
 */
#include "tarvik/rig/PortSettings.h"

#include "common/plist/plist.h"
#include "framework/core/SerialPort.h"
#include "tarvik/rig/WheelTuning.h"

#include <QFileInfo>

namespace TRCVR {

namespace {
// The function-local static is built at first use, so no start-up order between source files
// matters.
std::function<QStringList()> &Source() {
    static std::function<QStringList()> source;
    return source;
}
} // namespace

RigPortSettings ReadRigPortSettings(plistDict &p) {
    RigPortSettings s;
    s.portName = p.GetString("TRCVRPortName", "");
    s.type = p.GetInteger("TRCVRType", 0);
    s.baud = p.GetInteger("TRCVRBaud", 8);
    s.bits = p.GetInteger("TRCVRBits", 3);
    s.parity = p.GetInteger("TRCVRParity", 0);
    s.stop = p.GetInteger("TRCVRStopbits", 0);
    s.xon = p.GetBoolean("TRCVRXon", false);
    s.rts = p.GetBoolean("TRCVRRTS", false);
    s.dtr = p.GetBoolean("TRCVRDTR", false);
    s.useDTR = p.GetBoolean("TRCVRUseDTR", false);
    s.useCTS = p.GetBoolean("TRCVRUseCTS", false);
    return s;
}

KeyerPortSettings ReadKeyerPortSettings(plistDict &p) {
    KeyerPortSettings s;
    s.cwInterface = p.GetInteger("CWInterface", 0);
    s.portName = p.GetString("CWPortName", "");
    s.dtr = p.GetBoolean("CheckDataTermReady", false);
    s.rts = p.GetBoolean("CheckReqToSend", false);
    s.useDTR = p.GetBoolean("CheckUseDTR", false);
    s.sideTone = p.GetInteger("KeyerSideTone", 4);
    s.paddleToneOnly = p.GetBoolean("CheckPaddleToneOnly", false);
    return s;
}

RouterSettings ReadRouterSettings(plistDict &p) {
    RouterSettings s;
    s.portName = p.GetString("microHAMport", "None");
    s.cw = p.GetBoolean("UseMHCW", false);
    s.rtty = p.GetBoolean("UseMHRTTY", false);
    s.trx = p.GetBoolean("UseMHTRX", false);
    s.afsk = p.GetBoolean("UseMHAFSK", false);
    s.psk = p.GetBoolean("UseMHPSK", false);
    s.voice = p.GetBoolean("UseMHVoice", false);
    return s;
}

// Each entry is a step from 1 to 999999, or 0, which WheelTune takes as no tuning for that mode
// item.
std::array<qint32, 6> ReadTuningSteps(plistDict &p) {
    std::array<qint32, 6> steps{};
    for (int i = 0; i < 6; ++i)
        steps[static_cast<size_t>(i)] =
            TuningStepOf(p.GetString(QStringLiteral("TuningStep%1").arg(i), "Off"));
    return steps;
}

// An empty name is turned away before the scan, so it cannot match an empty list entry.
int FindPort(const QStringList &devices, const QString &name) {
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The list's own spelling is returned: a stored "/dev/TTYS1" opens a listed "/dev/ttyS1". A name
// that is not listed must be absolute, otherwise the result would depend on the working directory.
QString DeviceToOpen(const QStringList &devices, const QString &name) {
    if (const int index = FindPort(devices, name); index >= 0)
        return devices[index];
    const QFileInfo path(name);
    return !name.isEmpty() && path.isAbsolute() && path.exists() ? name : QString();
}

QStringList SerialDevices() {
    // The source is asked at every call, so a device plugged in later can be found without a
    // restart.
    return Source() ? Source()() : fw::SerialPort::PortNames();
}

void SetSerialDevicesSource(std::function<QStringList()> source) {
    Source() = std::move(source);
}

} // namespace TRCVR
