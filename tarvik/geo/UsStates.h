#pragma once
// The US states reference list: the text resource US_States.txt, one entry a line
// ("label#name#code"), shown as two halves side by side: lines 1 to 32 in columns 0 to 2,
// lines 33 to 63 in columns 3 to 5 (label, code, name), a group label only where it changes
// (letter case ignored).

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik::geo {

// 32 rows of 6 cells from the text (missing lines leave their cells empty).
std::vector<QStringList> UsStatesRows(const QString &text);

} // namespace tarvik::geo
