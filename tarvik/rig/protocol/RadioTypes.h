#pragma once
// The radios the logger can drive, radio type 1..16 as chosen in the settings,
// and what each one can do: one capability record per model, as Hamlib keeps
// one per backend model. The command builders, the reply parsers, the port
// side and the main window ask these fields; no code tests radio type numbers.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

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

// What the presence poll asks.
enum class KeepAlive {
    None,        // nothing (the Yaesu binary radios have their status poll)
    Status,      // "IF;"
    CivFrequency // CI-V read frequency, command 03
};

// The radio's own CW keyer, fed word by word with "KY" commands.
struct RadioKeyer {
    qint32 wordLimit = 0;   // characters of one word; 0: no keyer the logger feeds
    bool padded = false;    // the word padded with blanks to the limit ("KY " word ";")
    bool speed = false;     // takes its speed as "KS" and three digits
    bool speedPoll = false; // asked for its speed every second while it keys ("KS;"), else once at start-up
    const char *stop = nullptr; // what Escape sends to empty its buffer
    bool transmitQuery = false; // asked whether it still sends ("TQ;") during automatic CQ
    bool busyLamp = true;       // a WinKeyer's busy and idle reports colour the busy lamp
};

// Mode commands and mode replies of the text radios (Kenwood, Elecraft, Yaesu
// text): one family table of mode digits (TextModes.cpp), these per model.
struct TextModes {
    const char *prefix = "MD"; // the mode command: "MD" or "MD0" and the digit
    bool fineStep = false;     // "FS1;" after CW and RTTY, "FS0;" after the others
    bool dataSubModes = false; // RTTY and PSK as a data digit and a "DT" sub-mode
    bool sideband = true;      // the digits 1 and 2 report SSB
    bool otherAsSsb = false;   // the digits 0, 5 and 8 report SSB too
};

// What the start-up sends after flushing the port (text radios).
struct TextStartUp {
    bool statusFirst = false;              // "IF;" and 100 ms before the rest
    const char *autoInformation = nullptr; // "AI1;" or "AI2;": the radio reports by itself
};

// Icom CI-V models.
struct IcomCaps {
    quint8 modeController = 0xE0;                  // controller address in the mode frame
    std::array<quint8, 2> dataMode{};              // the data-mode frame's data bytes (1A 06 ...)
    qint32 dataModeLength = 0;                     // 0: no data mode
    bool pskAlwaysData = false;                    // PSK counts as a data mode also without the modem program
    bool digitalOnLsb = false;                     // PSK and Hellschreiber on LSB, no data mode
    quint8 frequencyCommand = 0x00;                // set frequency: 00, or 05
    bool frequencyReadBack = false;                // read the frequency back 500 ms after setting it
    qint32 modeSettleMs = 0;                       // pause after a mode frame
    std::array<quint8, 2> splitCopy{0x07, 0xA0};   // copies VFO A to B
    std::array<quint8, 2> splitSelect{0x07, 0x00}; // selects the receive VFO again
    std::array<quint8, 2> splitOn{0x0F, 0x01};     // turns split on
    qint32 splitPauseMs = 60;                      // between the first split frames
    qint32 txStatusPauseMs = -1; // transmit-state query 1C 00 and the pauses around it; -1 none
    // Start-up: a setting frame (1A 05, the item bytes, 01), then read frequency
    // and mode with pauses between and after them.
    std::array<quint8, 2> startItem{};
    qint32 startItemLength = 0;
    qint32 startPauseMs = 0;
    qint32 startEndPauseMs = 0;
    bool startBusyIdle = false;      // the busy lamp back to its first colour
    bool splitLineShowsVfoA = false; // the split line shows VFO A after each frequency report
};

// Yaesu binary models.
enum class YaesuSet { None, Ft1000, Ft817 };             // FT-1000MP/FT-990 blocks, FT-897/857/817 blocks
enum class YaesuStatus { None, Ft1000mp, Ft990, Ft817 }; // 16, 32 and 5 bytes
struct YaesuCaps {
    YaesuSet set = YaesuSet::None;
    YaesuStatus status = YaesuStatus::None;
    bool sidebandIsData = false; // a reported sideband means RTTY or PSK while such an interface is in use
};

struct RadioType {
    qint32 type = 0;
    const char *name = ""; // the item of the settings' radio list
    Family family = Family::None;
    quint8 civAddress = 0; // 0 for radios without CI-V
    FreqField field = FreqField::None;
    qint32 highestBand = 10;        // band changes retune the radio up to this band index
    bool vfoB = false;              // VFO B can be set ("FB")
    bool splitOff = true;           // has a split-off command, also sent at start-up
    bool splitTransmitsOnB = false; // with split on, a QSO goes to the LAN with VFO B
    KeepAlive keepAlive = KeepAlive::None;
    RadioKeyer keyer;
    const char *voiceStop = nullptr; // what Escape sends to stop the radio's voice keyer
    bool panel = false;              // has the K3 panel window
    bool qsyTuneFirst = false;       // a typed QSY tunes VFO A first, 800 ms before the mode
    TextModes text;
    TextStartUp startUp;
    IcomCaps icom;
    YaesuCaps yaesu;
};

constexpr qint32 kRadioTypeCount = 16;
constexpr quint8 kControllerAddress = 0xE0;

// The entry of a radio type; nullptr for 0 ("None") and anything outside 1..16.
const RadioType *Radio(qint32 type);
// The capabilities of a radio type; the empty record of "None" for 0 and unknown types.
const RadioType &Caps(qint32 type);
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
