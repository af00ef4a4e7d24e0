#pragma once
// ITA2 (Baudot) codes for FSK RTTY through the microHAM router. The line is
// taken to be in the letters case at all times: a figures character goes out
// as FIGS, its code, LTRS; a space after LTRS; a carriage return as line feed
// and carriage return. The feeder waits 180 ms per code.

#include <vector>

namespace TRCVR::Baudot {

constexpr unsigned char kLTRS = 0x1F;
constexpr unsigned char kFIGS = 0x1B;
constexpr unsigned char kIdle = 31; // the feeder's idle character: LTRS alone
constexpr int kMsPerCode = 180;

// The code of one character: > 0 a code without case change (letters, 4
// space, 2 carriage return, 31 LTRS), -k code k in the figures case, 0 none.
int baudot(char c);

struct FskChar {
    std::vector<unsigned char> codes; // empty: the character has no code
    int periodMs = 0;                 // kMsPerCode per code
};
// The codes sent for one character (upper-cased first).
FskChar CodesFor(char c);

} // namespace TRCVR::Baudot
