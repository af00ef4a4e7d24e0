// Helpers for the rig protocol tests: byte strings from hex, running the state
// steps of a sequence, a band table like the logger's HF band lists.
#pragma once

#include "tarvik/rig/protocol/Apply.h"
#include "tarvik/rig/protocol/Sequence.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace rigtest {

// "FE FE 58 E0 03 FD" -> bytes.
inline QByteArray Bytes(const char *hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

inline std::string Str(const QString &s) {
    return s.toStdString();
}

// Applies the state steps of a sequence in order, as the port side will.
inline void RunStateSteps(const TRCVR::Sequence &seq, TRCVR::RigState &state, qint64 nowMs = 0) {
    for (const TRCVR::Step &st : seq)
        TRCVR::ApplyStateStep(st, state, nowMs);
}

// The HF bands 160 m to 6 m as band indexes 1..10, -1 outside.
inline qint32 HfBand(double kHz) {
    static const double edges[11][2] = {{0, 0},         {1810, 2000},   {3500, 3800},   {7000, 7200},
                                        {10100, 10150}, {14000, 14350}, {18068, 18168}, {21000, 21450},
                                        {24890, 24990}, {28000, 29700}, {50000, 52000}};
    for (int b = 1; b <= 10; ++b)
        if (edges[b][0] <= kHz && kHz <= edges[b][1])
            return b;
    return -1;
}

} // namespace rigtest
