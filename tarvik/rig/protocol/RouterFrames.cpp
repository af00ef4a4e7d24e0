/*
 * Packs single bytes into the router's four-byte frames and takes the channels apart again on
 * receipt. A builder reaches its channel by position: it puts enough empty frames in front, then
 * one frame carrying the value, with bit 7 moved into the header. Demultiplex does the reverse,
 * counting positions in DemuxState, so a block may end in the middle of a frame.
 */
#include "tarvik/rig/protocol/RouterFrames.h"

namespace TRCVR::RouterFrames {

namespace {

constexpr char kEmpty = static_cast<char>(0x80);

QByteArray EmptyFrames(int frames) {
    QByteArray out;
    // The extra four bytes leave room for the frame the callers append.
    out.reserve(frames * 4 + 4);
    for (int f = 0; f < frames; ++f) {
        out += static_cast<char>(f == 0 ? 0x00 : 0x40);
        out += kEmpty;
        out += kEmpty;
        out += kEmpty;
    }
    return out;
}

// A following frame whose byte 3 carries `value` (valid bit 3 when `valid`).
void AppendByte3(QByteArray &out, quint8 value, bool valid) {
    // A frame's data bytes have bit 7 set as their marker, so the value's own bit 7 travels in
    // header bit 0. Control end byte 85h becomes 41 80 80 85, while data byte 05h becomes 48 80 80
    // 85.
    out += static_cast<char>(0x40 | (valid ? 0x08 : 0) | (value >= 0x80 ? 0x01 : 0));
    out += kEmpty;
    out += kEmpty;
    out += static_cast<char>(0x80 | (value & 0x7F));
}

} // namespace

QByteArray RadioByte(quint8 value) {
    QByteArray out = EmptyFrames(1);
    // Here the value's bit 7 goes into header bit 2: FEh is sent as 00 80 80 80 64 FE 80 80.
    out += static_cast<char>(0x60 | (value >= 0x80 ? 0x04 : 0));
    out += static_cast<char>(0x80 | (value & 0x7F));
    out += kEmpty;
    out += kEmpty;
    return out;
}

std::vector<QByteArray> RadioText(const QByteArray &text) {
    std::vector<QByteArray> out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(RadioByte(static_cast<quint8>(c)));
    return out;
}

QByteArray PttFrame(bool on) {
    return QByteArray(on ? "\x08\x80\x80\x84" : "\x08\x80\x80\x80", 4);
}

QByteArray ControlByte(quint8 value, bool data) {
    QByteArray out = EmptyFrames(1);
    AppendByte3(out, value, data);
    return out;
}

QByteArray WinKeyerByte(quint8 value) {
    QByteArray out = EmptyFrames(2);
    AppendByte3(out, value, true);
    return out;
}

QByteArray FskCode(quint8 code) {
    QByteArray out = EmptyFrames(3);
    AppendByte3(out, static_cast<quint8>(code & 0x1F), true);
    return out;
}

void Demultiplex(DemuxState &state, const char *bytes, qsizetype size, Received &out) {
    int pos = state.position;
    auto &store = state.store;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = static_cast<quint8>(bytes[i]);
        if ((b & 0x80) == 0) {
            if ((b & 0x40) == 0) { // a start frame
                // A start frame is accepted at any position and abandons the sequence under way,
                // which is how reception gets back in step.
                pos = 1;
                store[1] = b;
                continue;
            }
            // A following frame: only right after a complete frame (or out of step).
            if (pos >= 0 && pos < 16 && (pos & 3) == 0) {
                store[++pos] = b;
            } else {
                // A following header after 16 full positions is an overrun and waits for a start
                // frame. One that arrives inside a frame sets 0, from which the next header of
                // either kind is accepted.
                pos = pos == 16 || pos == DemuxState::kOverrun ? DemuxState::kOverrun : 0;
            }
            continue;
        }
        // A data byte.
        if (pos <= 0)
            continue;
        if (pos == 16) {
            pos = DemuxState::kOverrun;
            continue;
        }
        store[++pos] = b;
        switch (pos) {
        case 2:
        case 6:
        case 10:
        case 14: {
            // The header is read from the store because it may have arrived in an earlier block.
            // Header 64h with byte FEh gives 7Eh plus 80h, the FEh that RadioByte packed.
            const quint8 header = store[pos - 1];
            if (header & 0x20)
                out.radio += static_cast<char>((b & 0x7F) | ((header & 0x04) << 5));
            break;
        }
        case 8: {
            const quint8 header = store[5];
            // There is no valid bit on this channel, so every byte reaching position 8 is
            // reported, including the zero of an empty frame.
            out.control.push_back(
                {static_cast<quint8>((b & 0x7F) | ((header & 0x01) << 7)), (header & 0x08) != 0});
            break;
        }
        case 12: {
            const quint8 header = store[9];
            if (header & 0x08)
                out.winKeyer += static_cast<char>((b & 0x7F) | ((header & 0x01) << 7));
            break;
        }
        default:
            break;
        }
    }
    state.position = pos;
}

} // namespace TRCVR::RouterFrames
