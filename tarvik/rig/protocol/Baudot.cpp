/*
 * Looks up the ITA2 code of a character and expands it into the codes to transmit, with the time
 * they take. The sign of the result of baudot carries the case to CodesFor, which adds the shifts
 * around a figure.
 */
#include "tarvik/rig/protocol/Baudot.h"

namespace TRCVR::Baudot {

namespace {

// ITA2 letters case, A..Z.
constexpr unsigned char kLetters[26] = {0x03, 0x19, 0x0E, 0x09, 0x01, 0x0D, 0x1A, 0x14, 0x06,
                                        0x0B, 0x0F, 0x12, 0x1C, 0x0C, 0x18, 0x16, 0x17, 0x0A,
                                        0x05, 0x10, 0x07, 0x1E, 0x13, 0x1D, 0x15, 0x11};

struct Figure {
    char c;
    unsigned char code;
};
constexpr Figure kFigures[] = {{'0', 0x16}, {'1', 0x17}, {'2', 0x13}, {'3', 0x01}, {'4', 0x0A}, {'5', 0x10},
                               {'6', 0x15}, {'7', 0x07}, {'8', 0x06}, {'9', 0x18}, {'$', 0x09}, {'\'', 0x05},
                               {',', 0x0C}, {'!', 0x0D}, {':', 0x0E}, {'(', 0x0F}, {'+', 0x11}, {')', 0x12},
                               {'#', 0x14}, {'?', 0x19}, {'&', 0x1A}, {'.', 0x1C}, {'/', 0x1D}, {'=', 0x1E}};

} // namespace

int baudot(char c) {
    // No letter has code 2 or 4, so CodesFor can recognise carriage return and space by these
    // values.
    if (c >= 'A' && c <= 'Z')
        return kLetters[c - 'A'];
    if (c == ' ')
        return 4;
    if (c == '\r')
        return 2;
    for (const Figure &f : kFigures)
        if (f.c == c)
            return -static_cast<int>(f.code);
    if (c == 31)
        return 31;
    return 0;
}

FskChar CodesFor(char c) {
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    const int k = baudot(c);
    FskChar out;
    // For '5' the lookup gives -10h, so FIGS, 10h, LTRS go out and the period is 3 * 180 = 540 ms.
    // A character without a code gets no codes and 0 ms.
    if (k < 0)
        out.codes = {kFIGS, static_cast<unsigned char>(-k), kLTRS};
    else if (k == 4)
        out.codes = {kLTRS, 0x04};
    else if (k == 2)
        out.codes = {0x02, 0x08};
    else if (k > 0)
        out.codes = {static_cast<unsigned char>(k)};
    out.periodMs = static_cast<int>(out.codes.size()) * kMsPerCode;
    return out;
}

} // namespace TRCVR::Baudot
