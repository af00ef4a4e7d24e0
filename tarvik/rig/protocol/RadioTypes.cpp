#include "tarvik/rig/protocol/RadioTypes.h"

#include <array>

namespace TRCVR {

namespace {

constexpr std::array<RadioType, kRadioTypeCount + 1> kRadios{{
    {0, "None", Family::None, 0x00, FreqField::None},
    {1, "TS-570", Family::Kenwood, 0x00, FreqField::Text11Hz},
    {2, "IC-706MKIIG (58h)", Family::Icom, 0x58, FreqField::Bcd5Hz},
    {3, "IC-7400 (66h)", Family::Icom, 0x66, FreqField::Bcd5Hz},
    {4, "IC-7000 (70h)", Family::Icom, 0x70, FreqField::Bcd5Hz},
    {5, "IC-756 PRO III (6Eh)", Family::Icom, 0x6E, FreqField::Bcd5Hz},
    {6, "IC-7700 (74h)", Family::Icom, 0x74, FreqField::Bcd5Hz},
    {7, "FT-1000MP", Family::YaesuBinary, 0x00, FreqField::Bcd4TenHzLsbFirst},
    {8, "FT-897", Family::YaesuBinary, 0x00, FreqField::Bcd4TenHzMsbFirst},
    {9, "FT-857", Family::YaesuBinary, 0x00, FreqField::Bcd4TenHzMsbFirst},
    {10, "FT-817", Family::YaesuBinary, 0x00, FreqField::Bcd4TenHzMsbFirst},
    {11, "IC-765 (2Ch)", Family::Icom, 0x2C, FreqField::Bcd5Hz},
    {12, "K3", Family::K3, 0x00, FreqField::Text11Hz},
    {13, "FT-2000/FT-450/FT-950", Family::YaesuText, 0x00, FreqField::Text8Hz},
    {14, "FT-990", Family::YaesuBinary, 0x00, FreqField::Bcd4TenHzLsbFirst},
    {15, "IC-735 (04h)", Family::Icom, 0x04, FreqField::Bcd4Hz},
    {16, "TS-590S", Family::Kenwood, 0x00, FreqField::Text11Hz},
}};

} // namespace

const RadioType *Radio(qint32 type) {
    if (type < 1 || type > kRadioTypeCount)
        return nullptr;
    return &kRadios[static_cast<size_t>(type)];
}

Family FamilyOf(qint32 type) {
    const RadioType *r = Radio(type);
    return r ? r->family : Family::None;
}

quint8 CivAddress(qint32 type) {
    const RadioType *r = Radio(type);
    return r ? r->civAddress : 0;
}

QStringList RadioNames() {
    QStringList names;
    for (const RadioType &r : kRadios)
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace TRCVR
