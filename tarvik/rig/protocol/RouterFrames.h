#pragma once
// The microHAM router's wire format: four-byte frames (a header with bit 7
// clear, three data bytes with bit 7 set) in sequences of up to four frames,
// and the five channels at fixed places in a sequence:
//
//   radio CAT   byte 1 of any frame (positions 2, 6, 10, 14), header bit 5 valid, bit 2 its bit 7
//   flags (PTT) byte 3 of frame 1 (position 4)
//   control     byte 3 of frame 2 (position 8), header bit 3 the data flag, bit 0 its bit 7
//   WinKeyer    byte 3 of frame 3 (position 12), header bit 3 valid, bit 0 its bit 7
//   FSK         byte 3 of frame 4 (position 16), sent only
//
// Builders return one write each; the demultiplexer takes received bytes in
// any split and hands out each channel's bytes. Pure functions and a plain
// state value.

#include <QByteArray>
#include <array>
#include <vector>

namespace TRCVR::RouterFrames {

// One radio byte: an empty start frame and a following frame carrying it in byte 1.
QByteArray RadioByte(quint8 value);
// One write per character of a CAT text.
std::vector<QByteArray> RadioText(const QByteArray &text);
// The flags frame alone: PTT on (08 80 80 84) or off (08 80 80 80).
QByteArray PttFrame(bool on);
// One control-channel byte; `data` marks a data byte (command and end bytes without).
QByteArray ControlByte(quint8 value, bool data);
// One WinKeyer host byte in the third frame.
QByteArray WinKeyerByte(quint8 value);
// One ITA2 code (0..1Fh) in the fourth frame.
QByteArray FskCode(quint8 code);

// A control-channel byte as received.
struct ControlIn {
    quint8 value = 0;
    bool data = false; // header bit 3: a data byte
    bool operator==(const ControlIn &) const = default;
};

// What one pass of the demultiplexer takes out of the received bytes.
struct Received {
    QByteArray radio;               // radio bytes, in order
    QByteArray winKeyer;            // WinKeyer bytes, in order
    std::vector<ControlIn> control; // control bytes, in order
    void Clear() {
        radio.clear();
        winKeyer.clear();
        control.clear();
    }
};

// Receive state carried from one block to the next. `position` is the place
// (1..16) of the last byte stored in the sequence under way; 0 out of step
// (data bytes dropped, the next header of either kind starts at 1);
// kOverrun after a sequence ran past 16 bytes (everything dropped until the
// next start frame, so no byte is taken from a place the store does not hold).
struct DemuxState {
    static constexpr int kOverrun = -1;
    int position = 0;
    std::array<quint8, 17> store{}; // store[n]: the byte at position n
};

// Runs the receive algorithm over `bytes`, appending to `out`.
void Demultiplex(DemuxState &state, const char *bytes, qsizetype size, Received &out);
inline void Demultiplex(DemuxState &state, const QByteArray &bytes, Received &out) {
    Demultiplex(state, bytes.constData(), bytes.size(), out);
}

} // namespace TRCVR::RouterFrames
