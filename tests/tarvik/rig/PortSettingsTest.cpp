// Port preferences and the lookup of a serial device by name.

#include "tarvik/rig/PortSettings.h"
#include "common/plist/plist.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

TEST(PortLookup, LetterCaseIgnoredFirstWins) {
    // Entries 1 and 2 differ only in letter case, so a search for either spelling has two
    // candidates and must return the lower index.
    const QStringList devices = {"ttyS0", "ttyUSB0", "TTYusb0", "ttyACM0"};
    EXPECT_EQ(FindPort(devices, "TTYUSB0"), 1);
    EXPECT_EQ(FindPort(devices, "ttyacm0"), 3);
    EXPECT_EQ(FindPort(devices, "ttyUSB9"), -1);
    EXPECT_EQ(FindPort(devices, ""), -1);
}

// A listed name opens its device; an absolute path of an existing file opens
// itself (by-id names, virtual ports); anything else opens nothing.
TEST(PortLookup, TheDeviceToOpenForAStoredName) {
    testsupport::ScratchDir dir;
    const QString link = dir.File("usb-FTDI-if00-port0");
    // The link points at the scratch directory because only the existence of its target matters:
    // Qt follows links when it checks for a file, and a dangling one would count as missing. The
    // expected result is the link's own path, not the target's.
    ASSERT_TRUE(QFile::link(dir.Path(), link));
    const QStringList devices = {"ttyS0", "ttyUSB0"};
    const struct {
        QString name, device;
    } cases[] = {
        {"TTYUSB0", "ttyUSB0"},
        {link, link},
        {dir.File("no-such-device"), ""},
        {"ttyUSB9", ""},
        {"usb-FTDI-if00-port0", ""}, // relative: not looked for anywhere
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeviceToOpen(devices, c.name), c.device) << c.name.toStdString();
}

TEST(PortLookup, TestsMayAddDevices) {
    SetSerialDevicesSource([] { return QStringList{"/tmp/x/ttyA"}; });
    EXPECT_EQ(SerialDevices(), QStringList{"/tmp/x/ttyA"});
    // The source is shared by the whole process, so it has to be reset here or later tests would
    // see the made-up device.
    SetSerialDevicesSource(nullptr);
    EXPECT_NE(SerialDevices(), QStringList{"/tmp/x/ttyA"});
}

TEST(PortPreferences, MissingFileGivesTheDefaults) {
    testsupport::ScratchDir dir;
    plist prefs(dir.File("TarvikOwn.plist"));
    const RigPortSettings rig = ReadRigPortSettings(*prefs.root);
    EXPECT_TRUE(rig.portName.isEmpty());
    EXPECT_EQ(rig.type, 0);
    EXPECT_EQ(rig.baud, 8);
    EXPECT_EQ(rig.bits, 3);
    EXPECT_FALSE(rig.dtr || rig.rts || rig.xon || rig.useCTS || rig.useDTR);
    const KeyerPortSettings keyer = ReadKeyerPortSettings(*prefs.root);
    EXPECT_EQ(keyer.cwInterface, 0);
    EXPECT_EQ(keyer.sideTone, 4);
    const RouterSettings router = ReadRouterSettings(*prefs.root);
    EXPECT_EQ(router.portName, "None");
    EXPECT_FALSE(router.cw || router.trx || router.psk);
    EXPECT_EQ(ReadTuningSteps(*prefs.root), (std::array<qint32, 6>{}));
    // Reading must leave the disk alone: opening preferences that do not exist and asking for
    // values creates no file as long as nothing calls Save.
    EXPECT_FALSE(QFile::exists(dir.File("TarvikOwn.plist")));
}

TEST(PortPreferences, StoredValues) {
    testsupport::ScratchDir dir;
    {
        // This document is saved and goes out of scope before a second one opens the same path, so
        // the values checked below have been through the file.
        plist prefs(dir.File("TarvikOwn.plist"));
        prefs.root->SetString("TRCVRPortName", "ttyUSB1");
        prefs.root->SetInteger("TRCVRType", 16);
        prefs.root->SetInteger("TRCVRBaud", 12);
        prefs.root->SetBoolean("TRCVRDTR", true);
        // Steps are stored as text with their unit and read as plain numbers: "12500Hz" becomes
        // 12500. A step without a key stays 0 and keeps its place, so step 4 lands at index 4
        // although 1 to 3 are missing.
        prefs.root->SetString("TuningStep0", "50Hz");
        prefs.root->SetString("TuningStep4", "12500Hz");
        prefs.root->SetBoolean("UseMHTRX", true);
        prefs.Save();
    }
    plist prefs(dir.File("TarvikOwn.plist"));
    const RigPortSettings rig = ReadRigPortSettings(*prefs.root);
    EXPECT_EQ(rig.portName, "ttyUSB1");
    EXPECT_EQ(rig.type, 16);
    EXPECT_EQ(rig.baud, 12);
    EXPECT_TRUE(rig.dtr);
    EXPECT_EQ(ReadTuningSteps(*prefs.root), (std::array<qint32, 6>{50, 0, 0, 0, 12500, 0}));
    EXPECT_TRUE(ReadRouterSettings(*prefs.root).trx);
}

} // namespace
