// The microHAM router's receive side. Prints:
//   router_demux_mb_s  received bytes demultiplexed per second, in MB/s (a stream of
//                      frame sequences that carry radio, control and WinKeyer bytes,
//                      handed over in 64-byte blocks as a serial port delivers them)
// Details go to the error output.

#include "tarvik/rig/protocol/RouterFrames.h"

#include <QElapsedTimer>
#include <cstdio>

int main() {
    namespace RF = TRCVR::RouterFrames;
    // One pattern of sequences: a radio byte, a control byte, a WinKeyer byte with a radio
    // byte, a full four-frame sequence and a flags frame.
    QByteArray pattern;
    pattern += QByteArray::fromHex("0080808060BB8080");
    pattern += QByteArray::fromHex("0080808048808083");
    pattern += QByteArray::fromHex("008080804080808069C18095");
    pattern += QByteArray::fromHex("0080808068C680834080808048808099");
    pattern += QByteArray::fromHex("08808084");
    QByteArray stream;
    while (stream.size() < 8 * 1024 * 1024)
        stream += pattern;

    constexpr int kBlock = 64;
    constexpr int kRounds = 8;
    RF::DemuxState state;
    RF::Received out;
    qint64 taken = 0;
    QElapsedTimer t;
    t.start();
    for (int r = 0; r < kRounds; ++r) {
        for (qsizetype at = 0; at < stream.size(); at += kBlock) {
            out.Clear();
            RF::Demultiplex(state, stream.constData() + at, std::min<qsizetype>(kBlock, stream.size() - at),
                            out);
            taken += out.radio.size() + out.winKeyer.size() + static_cast<qint64>(out.control.size());
        }
    }
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const double mb = static_cast<double>(stream.size()) * kRounds / 1e6;
    std::fprintf(stderr, "%.1f MB in %.3f s, %lld channel bytes taken out\n", mb, seconds,
                 static_cast<long long>(taken));
    std::printf("router_demux_mb_s: %.1f\n", mb / seconds);
    return 0;
}
