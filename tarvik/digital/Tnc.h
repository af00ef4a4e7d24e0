#pragma once
// The RTTY TNCs (PK-232, PTCplus) on their serial port: the command lines of the
// start-up, text sending, transmit, receive and reverse; and the reading of what
// the TNC sends back. Pure byte builders and a parser.

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

namespace tarvik::digital::tnc {

enum Interface { PK232 = 1, PTCplus = 2 };

struct Setup {
    QString myCall;
    int tones = 0; // 0 low, else high
    bool rxRev = false;
    bool txRev = false;
};
// One write per line, in order.
std::vector<QByteArray> StartupCommands(int iface, const Setup &s);
// Text for transmission: separate writes, in order.
std::vector<QByteArray> SendText(int iface, const QString &text);
QByteArray Transmit(int iface);
QByteArray Receive(int iface);
// The reverse switch that changed (txSide: transmit, else receive) with both states after.
QByteArray Reverse(int iface, bool txSide, bool rxRev, bool txRev);
// PTCplus reverse number: 1 receive + 2 transmit.
int ReverseNumber(bool rxRev, bool txRev);

// Colours of text in the received-text area.
QColor ReceivedColour();  // 230, 230, 40
QColor SentColour();      // 245, 245, 255
QColor PtcState1Colour(); // 90, 90, 90

struct Piece {
    QString text;
    QColor color;
};
struct Parsed {
    std::vector<Piece> pieces; // to append in order
    int echoChars = 0;         // characters shown in the echo state (restart the auto-CQ pause)
};
// One block of bytes from the TNC. The prompt "cmd:" (any case) is removed; the
// PTCplus's state bytes 0..3 set `termMode` (kept across blocks) and colour what
// follows; line feeds are dropped for the PTCplus. Other control bytes (garbage on
// the line) are dropped, except CR, LF and tab.
Parsed ParseBlock(const QByteArray &bytes, int iface, int &termMode);

} // namespace tarvik::digital::tnc
