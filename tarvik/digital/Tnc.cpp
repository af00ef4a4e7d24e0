#include "tarvik/digital/Tnc.h"

#include <QRegularExpression>

namespace tarvik::digital::tnc {

namespace {
constexpr char CR = 13;
QByteArray Line(char prefix, const QString &command) {
    QByteArray b;
    if (prefix)
        b += prefix;
    b += command.toLatin1();
    b += CR;
    return b;
}
} // namespace

int ReverseNumber(bool rxRev, bool txRev) {
    return (rxRev ? 1 : 0) + (txRev ? 2 : 0);
}

std::vector<QByteArray> StartupCommands(int iface, const Setup &s) {
    if (iface == PK232) {
        return {Line(3, "Echo off"),
                Line(0, "Bau"),
                Line(0, "USOS on"),
                Line(0, "EAS on"),
                Line(0, s.rxRev ? "RXREV on" : "RXREV off"),
                Line(0, s.txRev ? "TXREV on" : "TXREV off")};
    }
    if (iface == PTCplus) {
        constexpr char ESC = 27;
        return {Line(ESC, "q"),
                Line(ESC, "term 3"),
                Line(ESC, "MyCall " + s.myCall),
                Line(ESC, "USOS 1"),
                Line(ESC, "lf 0"),
                Line(ESC, "sq 45"),
                Line(ESC, "To " + QString::number(s.tones)),
                Line(ESC, "baud 45"),
                Line(ESC, "TR " + QString::number(ReverseNumber(s.rxRev, s.txRev)))};
    }
    return {};
}

std::vector<QByteArray> SendText(int iface, const QString &text) {
    const QByteArray t = text.toLatin1();
    if (iface == PK232)
        return {QByteArray(1, 8), QByteArray(1, 3), QByteArray("X\r"), t, QByteArray(1, 4)};
    if (iface == PTCplus)
        return {QByteArray(1, 25) + t + QByteArray(1, 4)};
    return {};
}

QByteArray Transmit(int iface) {
    if (iface == PK232)
        return QByteArray("\x03X\r");
    if (iface == PTCplus)
        return QByteArray(1, 25);
    return {};
}

QByteArray Receive(int iface) {
    if (iface == PK232)
        return QByteArray("\x03R\rK\r");
    if (iface == PTCplus)
        return QByteArray(1, 4);
    return {};
}

QByteArray Reverse(int iface, bool txSide, bool rxRev, bool txRev) {
    if (iface == PK232) {
        const QString cmd = txSide ? (txRev ? "TXREV on" : "TXREV off") : (rxRev ? "RXREV on" : "RXREV off");
        return Line(3, cmd);
    }
    if (iface == PTCplus)
        return Line(27, "TR " + QString::number(ReverseNumber(rxRev, txRev)));
    return {};
}

QColor ReceivedColour() {
    return QColor(230, 230, 40);
}
QColor SentColour() {
    return QColor(245, 245, 255);
}
QColor PtcState1Colour() {
    return QColor(90, 90, 90);
}

Parsed ParseBlock(const QByteArray &bytes, int iface, int &termMode) {
    static const QRegularExpression prompt(QStringLiteral("cmd:"), QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromLatin1(bytes);
    text.remove(prompt);
    Parsed out;
    auto keep = [](QChar c) { return c.unicode() >= 32 || c == '\r' || c == '\n' || c == '\t'; };
    if (iface != PTCplus) {
        QString shown;
        shown.reserve(text.size());
        for (QChar c : text)
            if (keep(c))
                shown += c;
        if (!shown.isEmpty())
            out.pieces.push_back({shown, ReceivedColour()});
        return out;
    }
    text.remove(QChar(10));
    QColor colour(0, 0, 0); // black at the start of a block
    auto colourOf = [&](int mode) {
        switch (mode) {
        case 1:
            return PtcState1Colour();
        case 2:
            return ReceivedColour();
        case 3:
            return SentColour();
        default:
            return colour;
        }
    };
    for (QChar c : text) {
        const ushort code = c.unicode();
        if (code < 4) {
            termMode = code;
            continue;
        }
        colour = colourOf(termMode);
        if (!keep(c))
            continue;
        if (!out.pieces.empty() && out.pieces.back().color == colour)
            out.pieces.back().text += c;
        else
            out.pieces.push_back({QString(c), colour});
        if (termMode == 3)
            ++out.echoChars;
    }
    return out;
}

} // namespace tarvik::digital::tnc
