#pragma once
// The radios the logger can drive: radio type 1..16 as chosen in the settings,
// the command family of each, its CI-V address and its frequency field.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace TRCVR {

enum class Family { None, Kenwood, K3, YaesuText, Icom, YaesuBinary };

// How a frequency is written into a command.
enum class FreqField {
    None,
    Text11Hz,          // 11 ASCII digits, Hz
    Text8Hz,           // 8 ASCII digits, Hz
    Bcd5Hz,            // 5 BCD bytes, Hz, least significant byte first
    Bcd4Hz,            // 4 BCD bytes, Hz, least significant byte first
    Bcd4TenHzLsbFirst, // 4 BCD bytes, 10 Hz units, least significant byte first
    Bcd4TenHzMsbFirst, // 4 BCD bytes, 10 Hz units, most significant byte first
};

struct RadioType {
    qint32 type;
    const char *name; // the item of the settings' radio list
    Family family;
    quint8 civAddress; // 0 for radios without CI-V
    FreqField field;
};

constexpr qint32 kRadioTypeCount = 16;
constexpr quint8 kControllerAddress = 0xE0;

// The entry of a radio type; nullptr for 0 ("None") and anything outside 1..16.
const RadioType *Radio(qint32 type);
Family FamilyOf(qint32 type);
quint8 CivAddress(qint32 type); // 0 for a radio without CI-V
// "None", "TS-570", ... in settings order (index = radio type).
QStringList RadioNames();

// The logger's mode index (mode popup item + 1).
namespace Mode {
constexpr qint32 CW = 1;
constexpr qint32 RTTY = 2;
constexpr qint32 SSB = 3;
constexpr qint32 BPSK = 4;
constexpr qint32 FM = 5;
constexpr qint32 HELL = 6;
} // namespace Mode

// What the mode commands depend on besides the radio type.
struct ModeRequest {
    qint32 mode = 0;          // logger mode index
    qint32 band = 0;          // band index; below 4 means lower sideband
    qint32 RTTYTrxMode = 0;   // 0 FSK, 1 LSB, 2 USB
    qint32 BPSKInterface = 0; // 1: PSK through the external modem program
    bool lowerSideband() const { return band < 4; }
};

} // namespace TRCVR
