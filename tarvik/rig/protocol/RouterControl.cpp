/*
 * Turns router operations into lists of single-byte writes and joins received control bytes back
 * into messages. The message builders go through Message, which wraps the data between a command
 * byte and its end byte and has RouterFrames frame each one. In the other direction Parser::Take
 * collects what the demultiplexer put into Received::control, and ProductOf reads a finished
 * message. Parser holds the only lasting state; the builders keep none.
 */
#include "tarvik/rig/protocol/RouterControl.h"

namespace TRCVR::RouterControl {

std::vector<QByteArray> Message(quint8 command, const QByteArray &data) {
    std::vector<QByteArray> out;
    out.reserve(data.size() + 2);
    // Command and end bytes go out with the data flag clear, the bytes between with it set. That
    // flag is how Take tells a data byte of 80h or more from an end byte.
    out.push_back(RouterFrames::ControlByte(command, false));
    for (char c : data)
        out.push_back(RouterFrames::ControlByte(static_cast<quint8>(c), true));
    out.push_back(RouterFrames::ControlByte(static_cast<quint8>(command | 0x80), false));
    return out;
}

std::vector<QByteArray> ProductRequest() {
    return Message(0x05, {});
}

std::vector<QByteArray> KeepAlive() {
    return Message(0x7E, {});
}

std::vector<QByteArray> FskSetup() {
    // The explicit length is needed because the second byte is zero; without it the array would
    // end after 3C.
    return Message(0x03, QByteArray("\x3C\x00\x08", 3));
}

bool Selects(int product, Function f) {
    switch (f) {
    case Function::CW:
        return product == 16 || product == 17 || product == 18 || product == 22;
    case Function::FSK:
    case Function::Digital:
        return product == 17 || product == 18 || product == 22;
    case Function::Voice:
        return product == 17 || product == 18;
    }
    return false;
}

std::vector<QByteArray> ChannelFunction(Function f) {
    // The enumerator's number is the data byte itself, so renumbering Function changes what is
    // sent.
    return Message(0x0A, QByteArray(1, static_cast<char>(f)));
}

std::optional<std::vector<QByteArray>> RadioPort(int rateIndex, int bitsIndex, int parity, int stopIndex) {
    static constexpr int kRates[] = {300,  600,   1200,  1800,  2400,  3600,  4800,  7200,
                                     9600, 14400, 19200, 28800, 38400, 57600, 115200};
    if (rateIndex < 0 || rateIndex > 14 || bitsIndex < 0 || bitsIndex > 3 || parity < 0 || parity > 2 ||
        stopIndex < 0 || stopIndex > 2)
        return std::nullopt;
    // 9600 baud gives 1152, sent as low 80h and high 04h. The slowest rate, 300, gives 36864,
    // which still fits the two bytes.
    const int divisor = 11059200 / kRates[rateIndex];
    const int high = divisor / 256;
    const int low = divisor - 256 * high;
    static constexpr quint8 kParity[] = {0x00, 0x02, 0x01};
    static constexpr quint8 kStop[] = {0x00, 0x08, 0x04};
    // The three fields occupy separate bits, so adding them cannot carry: 8 data bits, no parity
    // and 2 stop bits give 60h + 00h + 04h = 64h.
    const quint8 format = static_cast<quint8>(bitsIndex * 0x20 + kParity[parity] + kStop[stopIndex]);
    QByteArray data;
    data += static_cast<char>(low);
    data += static_cast<char>(high);
    data += static_cast<char>(format);
    return Message(0x01, data);
}

int SettingsLength(int product, bool storeDefault) {
    if (product == kMicroKeyerII)
        return 56;
    return storeDefault ? 13 : 12;
}

std::vector<QByteArray> Settings(const QByteArray &image, int product, bool storeDefault) {
    const int n = SettingsLength(product, storeDefault);
    QByteArray data = image.left(n);
    // A short image is filled with zeros and a long one was cut above, so the data length depends
    // on product and kind alone.
    if (data.size() < n)
        data.append(n - data.size(), '\0');
    return Message(storeDefault ? 0x08 : 0x09, data);
}

QByteArray DisplayLineData(int line, const QString &text) {
    QByteArray data;
    data += static_cast<char>(line);
    for (int i = 0; i < 16; ++i) {
        if (i >= text.size()) {
            data += ' ';
            continue;
        }
        const char16_t u = text.at(i).unicode();
        data += u > 0xFF ? '?' : static_cast<char>(u);
    }
    data += '\0';
    data += '\0';
    return data;
}

std::vector<QByteArray> DisplayLine(int line, const QString &text) {
    return Message(0x2E, DisplayLineData(line, text));
}

std::vector<QByteArray> Reverse(quint8 byte0, quint8 &byte1, bool reverse) {
    byte1 = reverse ? static_cast<quint8>(byte1 | 0x80) : static_cast<quint8>(byte1 & 0x7F);
    QByteArray data;
    data += static_cast<char>(byte0);
    data += static_cast<char>(byte1);
    return Message(0x09, data);
}

std::optional<std::vector<quint8>> Parser::Take(const RouterFrames::ControlIn &in) {
    const bool high = in.value >= 0x80;
    if (in.value > 0 && !in.data && !high) {
        word_.assign(1, in.value); // a command: a message in progress is dropped
        return std::nullopt;
    }
    if (in.data) {
        if (static_cast<int>(word_.size()) >= kMaxLength)
            word_.clear();
        word_.push_back(in.value);
        return std::nullopt;
    }
    if (high) {
        word_.push_back(in.value);
        // The swap hands the message out and leaves word_ empty, ready for the next command.
        std::vector<quint8> message;
        message.swap(word_);
        return message;
    }
    // A zero without the data flag ends up here and changes nothing. Demultiplex reports one for
    // an empty second frame, so such filler does not disturb a message in progress.
    return std::nullopt;
}

std::optional<int> ProductOf(const std::vector<quint8> &message) {
    // The size test comes first because front and back need a filled vector. Take does not compare
    // the end byte with the command, so it is done here: 85h - 05h = 128.
    if (message.size() < 2 || message.back() - message.front() != 128 || message.front() != 0x05)
        return std::nullopt;
    return message.size() >= 4 ? message[3] : 0;
}

} // namespace TRCVR::RouterControl
