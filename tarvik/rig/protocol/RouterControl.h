#pragma once
// Control messages of the microHAM router: a command byte (1..7Fh), its data
// bytes, and the end byte (command + 80h); every byte is one write on the
// control channel (RouterFrames::ControlByte). The builders return the writes
// of one message in order; the parser joins received control bytes into
// messages and reads the product code from the product-information reply.

#include "tarvik/rig/protocol/RouterFrames.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace TRCVR::RouterControl {

// The writes of one message: command, data bytes, end.
std::vector<QByteArray> Message(quint8 command, const QByteArray &data);

std::vector<QByteArray> ProductRequest(); // 05 85
std::vector<QByteArray> KeepAlive();      // 7E FE
std::vector<QByteArray> FskSetup();       // 03 3C 00 08 83

// The router's channel function for the logger's mode.
enum class Function : quint8 { CW = 0, Voice = 1, FSK = 2, Digital = 3 };
// Whether the product selects that function (0: no product reply yet).
bool Selects(int product, Function f);
std::vector<QByteArray> ChannelFunction(Function f); // 0A f 8A

// The router's radio port from the settings' list positions (rate 0..14 =
// 300..115200 baud, data bits 0..3 = 5..8, parity 0 none 1 odd 2 even, stop
// bits 0 = 1, 1 = 1.5, 2 = 2): 01, divisor low, high, format, 81. Nothing for
// a position outside the lists.
std::optional<std::vector<QByteArray>> RadioPort(int rateIndex, int bitsIndex, int parity, int stopIndex);

// The settings image as the current settings (09 .. 89) or as the stored
// default (08 .. 88): 56 bytes for the microKeyer II (product 18), else 12
// (current) or 13 (default).
constexpr int kMicroKeyerII = 18;
constexpr int kDigiKeyerII = 22;
std::vector<QByteArray> Settings(const QByteArray &image, int product, bool storeDefault);
int SettingsLength(int product, bool storeDefault);

// One line of the microKeyer II display: 2E, line (0 upper, 1 lower), the
// first 16 characters of the text padded with blanks, 00, 00, AE. A character
// above FFh goes out as "?".
std::vector<QByteArray> DisplayLine(int line, const QString &text);
// The data bytes of a display line (19 of them).
QByteArray DisplayLineData(int line, const QString &text);

// FSK transmit reverse: 09, image byte 0, byte 1 with bit 7 set or cleared,
// 89. `byte1` becomes what was sent.
std::vector<QByteArray> Reverse(quint8 byte0, quint8 &byte1, bool reverse);

// Joins received control bytes into messages.
class Parser {
public:
    // A message longer than this is dropped (no end byte ever came).
    static constexpr int kMaxLength = 256;
    // Takes one control byte; returns the message it completes (command ..
    // end), or nothing.
    std::optional<std::vector<quint8>> Take(const RouterFrames::ControlIn &in);
    bool InProgress() const { return !word_.empty(); }
    void Clear() { word_.clear(); }

private:
    std::vector<quint8> word_;
};

// The product code of a complete product-information reply (05 .. 85): its
// third data byte (the fourth value, 0 when the reply is shorter); nothing
// for any other message or an end byte that does not match its command.
std::optional<int> ProductOf(const std::vector<quint8> &message);

} // namespace TRCVR::RouterControl
