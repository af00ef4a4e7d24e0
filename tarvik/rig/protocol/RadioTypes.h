#pragma once
// The radios the logger can drive, radio type 1..16 as chosen in the settings,
// and what each one can do: one capability record per model, as Hamlib keeps
// one per backend model. The command builders, the reply parsers, the port
// side, the keying and the main window ask these fields; no code tests radio type
// numbers. The table is in this header, so that the libraries that do not link the
// protocols (the keying) read it too.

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
    bool bufferPoll = false;    // "KY;" every 200 ms until the logger's queue is empty
};

// The messages the radio's voice keyer holds.
enum class VoiceMemories {
    None,
    Playback, // "PB" and the message number
    K3Banks,  // K3 switch emulation, two banks of four messages ("SWH37;" switches the bank)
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
    VoiceMemories voiceMemories = VoiceMemories::None;
    qint32 voiceMemoryCount = 0; // messages 1..count play from the radio's memories
    bool panel = false;          // has the K3 panel window
    bool qsyTuneFirst = false;   // a typed QSY tunes VFO A first, 800 ms before the mode
    TextModes text;
    TextStartUp startUp;
    IcomCaps icom;
    YaesuCaps yaesu;
};

constexpr qint32 kRadioTypeCount = 16;
constexpr quint8 kControllerAddress = 0xE0;

namespace radios {

// Each row names only what differs from the defaults of RadioType.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The Kenwood, Elecraft and Yaesu text radios' reports and keyers.
inline constexpr RadioKeyer kTs570Keyer{.wordLimit = 24,
                                        .padded = true,
                                        .speed = true,
                                        .speedPoll = true,
                                        .stop = "RX;",
                                        .busyLamp = false,
                                        .bufferPoll = true};
inline constexpr RadioKeyer kTs590Keyer{
    .wordLimit = 24, .padded = true, .speed = true, .stop = "KY0;", .bufferPoll = true};
inline constexpr RadioKeyer kK3Keyer{.wordLimit = 23, .speed = true, .stop = "RX;", .transmitQuery = true};

// Icom start-ups: setting frame, then read frequency and mode.
inline constexpr IcomCaps kIc706{
    .modeController = 0x00, .startPauseMs = 60, .startEndPauseMs = 40, .startBusyIdle = true};

inline constexpr RadioType kRadios[kRadioTypeCount + 1] = {
    {.type = 0, .name = "None"},
    {.type = 1,
     .name = "TS-570",
     .family = Family::Kenwood,
     .field = FreqField::Text11Hz,
     .highestBand = 9,
     .vfoB = true,
     .splitTransmitsOnB = true,
     .keepAlive = KeepAlive::Status,
     .keyer = kTs570Keyer,
     .voiceStop = "PB0;",
     .voiceMemories = VoiceMemories::Playback,
     .voiceMemoryCount = 3,
     .text = {.fineStep = true, .sideband = false},
     .startUp = {.autoInformation = "AI1;"}},
    {.type = 2,
     .name = "IC-706MKIIG (58h)",
     .family = Family::Icom,
     .civAddress = 0x58,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = kIc706},
    {.type = 3,
     .name = "IC-7400 (66h)",
     .family = Family::Icom,
     .civAddress = 0x66,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = {.dataMode = {0x01},
              .dataModeLength = 1,
              .txStatusPauseMs = 20,
              .startItem = {0x36},
              .startItemLength = 1,
              .startPauseMs = 60,
              .startEndPauseMs = 60,
              .startBusyIdle = true}},
    {.type = 4,
     .name = "IC-7000 (70h)",
     .family = Family::Icom,
     .civAddress = 0x70,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = {.pskAlwaysData = true,
              .txStatusPauseMs = 0,
              .startItem = {0x00, 0x92},
              .startItemLength = 2,
              .startPauseMs = 100,
              .startEndPauseMs = 100,
              .startBusyIdle = true}},
    {.type = 5,
     .name = "IC-756 PRO III (6Eh)",
     .family = Family::Icom,
     .civAddress = 0x6E,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     // It copies and selects its main and sub readouts.
     .icom = {.dataMode = {0x01},
              .dataModeLength = 1,
              .splitCopy = {0x07, 0xB1},
              .splitSelect = {0x07, 0xD0},
              .txStatusPauseMs = 20,
              .startItem = {0x42},
              .startItemLength = 1,
              .startPauseMs = 60,
              .startEndPauseMs = 60,
              .startBusyIdle = true}},
    {.type = 6,
     .name = "IC-7700 (74h)",
     .family = Family::Icom,
     .civAddress = 0x74,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = {.dataMode = {0x02, 0x02},
              .dataModeLength = 2,
              .txStatusPauseMs = 20,
              .startItem = {0x00, 0x95},
              .startItemLength = 2,
              .startPauseMs = 20,
              .startEndPauseMs = 20}},
    {.type = 7,
     .name = "FT-1000MP",
     .family = Family::YaesuBinary,
     .field = FreqField::Bcd4TenHzLsbFirst,
     .yaesu = {.set = YaesuSet::Ft1000, .status = YaesuStatus::Ft1000mp, .sidebandIsData = true}},
    {.type = 8,
     .name = "FT-897",
     .family = Family::YaesuBinary,
     .field = FreqField::Bcd4TenHzMsbFirst,
     .yaesu = {.set = YaesuSet::Ft817, .status = YaesuStatus::Ft817}},
    {.type = 9,
     .name = "FT-857",
     .family = Family::YaesuBinary,
     .field = FreqField::Bcd4TenHzMsbFirst,
     .yaesu = {.set = YaesuSet::Ft817, .status = YaesuStatus::Ft817}},
    {.type = 10,
     .name = "FT-817",
     .family = Family::YaesuBinary,
     .field = FreqField::Bcd4TenHzMsbFirst,
     .yaesu = {.set = YaesuSet::Ft817, .status = YaesuStatus::Ft817}},
    {.type = 11,
     .name = "IC-765 (2Ch)",
     .family = Family::Icom,
     .civAddress = 0x2C,
     .field = FreqField::Bcd5Hz,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = {.modeController = 0x00,
              .txStatusPauseMs = 20,
              .startPauseMs = 60,
              .startEndPauseMs = 40,
              .startBusyIdle = true}},
    {.type = 12,
     .name = "K3",
     .family = Family::K3,
     .field = FreqField::Text11Hz,
     .vfoB = true,
     .splitTransmitsOnB = true,
     .keepAlive = KeepAlive::Status,
     .keyer = kK3Keyer,
     .voiceStop = "RX;",
     .voiceMemories = VoiceMemories::K3Banks,
     .voiceMemoryCount = 8,
     .panel = true,
     .qsyTuneFirst = true,
     .text = {.dataSubModes = true, .otherAsSsb = true}},
    {.type = 13,
     .name = "FT-2000/FT-450/FT-950",
     .family = Family::YaesuText,
     .field = FreqField::Text8Hz,
     .keepAlive = KeepAlive::Status,
     .text = {.prefix = "MD0"}},
    {.type = 14,
     .name = "FT-990",
     .family = Family::YaesuBinary,
     .field = FreqField::Bcd4TenHzLsbFirst,
     .yaesu = {.set = YaesuSet::Ft1000, .status = YaesuStatus::Ft990}},
    // An older CI-V radio: four frequency bytes set with command 05 and read
    // back, split by its VFO commands, no split-off command.
    {.type = 15,
     .name = "IC-735 (04h)",
     .family = Family::Icom,
     .civAddress = 0x04,
     .field = FreqField::Bcd4Hz,
     .highestBand = 9,
     .splitOff = false,
     .keepAlive = KeepAlive::CivFrequency,
     .icom = {.digitalOnLsb = true,
              .frequencyCommand = 0x05,
              .frequencyReadBack = true,
              .modeSettleMs = 500,
              .splitOn = {0x07, 0x00},
              .splitPauseMs = 200,
              .startPauseMs = 500,
              .startEndPauseMs = 500,
              .splitLineShowsVfoA = true}},
    {.type = 16,
     .name = "TS-590S",
     .family = Family::Kenwood,
     .field = FreqField::Text11Hz,
     .vfoB = true,
     .keepAlive = KeepAlive::Status,
     .keyer = kTs590Keyer,
     .text = {.fineStep = true, .otherAsSsb = true},
     .startUp = {.statusFirst = true, .autoInformation = "AI2;"}},
};
#pragma GCC diagnostic pop

} // namespace radios

// The entry of a radio type; nullptr for 0 ("None") and anything outside 1..16.
constexpr const RadioType *Radio(qint32 type) {
    if (type < 1 || type > kRadioTypeCount)
        return nullptr;
    return &radios::kRadios[type];
}
// The capabilities of a radio type; the empty record of "None" for 0 and unknown types.
constexpr const RadioType &Caps(qint32 type) {
    const RadioType *r = Radio(type);
    return r ? *r : radios::kRadios[0];
}
constexpr Family FamilyOf(qint32 type) {
    return Caps(type).family;
}
constexpr quint8 CivAddress(qint32 type) { // 0 for a radio without CI-V
    return Caps(type).civAddress;
}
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
