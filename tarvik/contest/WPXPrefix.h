#pragma once

#include <QString>

namespace tarvik {

// WinMain.MakePrefix: the WPX prefix of a call sign. Pure; never empty, always ends in a
// digit; the characters keep their letter case.
//   K1ABC -> K1, LZ1000X -> LZ1000, DL1ABC/P -> DL1, DL1ABC/3 -> DL3, EA8/DL1ABC -> EA8,
//   GBABC -> GB0, K -> K0, "" -> 0, HB9BE/P/P -> HB9, NH6HE/NQ7/M -> NQ7, W9FFA/4/8 -> W4
QString MakePrefix(const QString &call);

} // namespace tarvik
