#include "tarvik/rig/protocol/RadioTypes.h"

namespace TRCVR {

namespace {

// Each row names only what differs from the defaults of RadioType.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The Kenwood, Elecraft and Yaesu text radios' reports and keyers.
constexpr RadioKeyer kTs570Keyer{
    .wordLimit = 24, .padded = true, .speed = true, .speedPoll = true, .stop = "RX;", .busyLamp = false};
constexpr RadioKeyer kTs590Keyer{.wordLimit = 24, .padded = true, .speed = true, .stop = "KY0;"};
constexpr RadioKeyer kK3Keyer{.wordLimit = 23, .speed = true, .stop = "RX;", .transmitQuery = true};

// Icom start-ups: setting frame, then read frequency and mode.
constexpr IcomCaps kIc706{
    .modeController = 0x00, .startPauseMs = 60, .startEndPauseMs = 40, .startBusyIdle = true};

const RadioType kRadios[kRadioTypeCount + 1] = {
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

} // namespace

const RadioType *Radio(qint32 type) {
    if (type < 1 || type > kRadioTypeCount)
        return nullptr;
    return &kRadios[type];
}

const RadioType &Caps(qint32 type) {
    const RadioType *r = Radio(type);
    return r ? *r : kRadios[0];
}

Family FamilyOf(qint32 type) {
    return Caps(type).family;
}

quint8 CivAddress(qint32 type) {
    return Caps(type).civAddress;
}

QStringList RadioNames() {
    QStringList names;
    for (const RadioType &r : kRadios)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace TRCVR
