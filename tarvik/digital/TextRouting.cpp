#include "tarvik/digital/TextRouting.h"

namespace tarvik::digital {

QString PollModeName(const QString &modeText, int rttyInterface) {
    if (modeText.compare(QLatin1String("RTTY"), Qt::CaseInsensitive) == 0 &&
        (rttyInterface == 4 || rttyInterface == 5))
        return QStringLiteral("WIDERTTY");
    return modeText;
}

QString RttyModemName(int rttyInterface) {
    if (rttyInterface == 3)
        return QStringLiteral("RTTY");
    if (rttyInterface == 4)
        return QStringLiteral("WIDERTTY");
    return {};
}

void K3Queue(DigitalState &d, const QString &text) {
    d.RTTYtoSend += text;
    if (d.RTTYtoSend.isEmpty())
        d.RTTYtoSend = QStringLiteral(".");
    d.PTTshouldBeOn = true;
}

K3Step K3Reply(DigitalState &d, const QString &reply, int period, bool keyboardMode) {
    K3Step s;
    QString r = reply;
    r.chop(1);
    const QChar c = r.size() > 2 ? r.at(2) : QChar('0');
    const int n = c.isDigit() ? c.digitValue() : 0;
    if (n > 0)
        d.IdleTime = 0;
    if (n == 0 && d.RTTYtoSend.isEmpty() && !keyboardMode)
        d.RXtoGo = true;
    if (!d.PTTshouldBeOn)
        return s;
    bool filler = false;
    if (n == 0 && d.RTTYtoSend.isEmpty() && !d.RXtoGo) {
        d.IdleTime += period;
        if (d.IdleTime > kK3IdleFillMs) {
            d.RTTYtoSend += QLatin1Char('.');
            filler = true;
        }
    }
    if (n == 0 && d.RTTYtoSend.isEmpty() && d.RXtoGo) {
        if (period == kK3EndMs) {
            s.writes.push_back("RX;");
            s.end = true;
            d.PTTshouldBeOn = false;
            d.RXtoGo = false;
        } else {
            s.period = kK3EndMs;
        }
    }
    const int sent = d.SentxText2K3 - n;
    if (sent > 0) {
        s.echo = d.SentText2K3.left(sent);
        d.SentxText2K3 -= sent;
        d.SentText2K3.remove(0, sent);
    }
    if (n < 5) {
        const QString chunk = d.RTTYtoSend.left(5);
        if (!d.RTTYtoSend.isEmpty()) {
            s.writes.push_back("KY " + chunk.toLatin1() + ";");
            s.fed = !filler;
            d.IdleTime = 0;
        }
        d.SentText2K3 += chunk;
        d.SentxText2K3 += static_cast<int>(chunk.size());
        d.RTTYtoSend.remove(0, chunk.size());
    }
    return s;
}

K3Step K3Cancel(DigitalState &d) {
    K3Step s;
    s.writes.push_back("RX;");
    s.end = true;
    d.RTTYtoSend.clear();
    d.SentxText2K3 = 0;
    d.SentText2K3.clear();
    d.RXtoGo = false;
    d.PTTshouldBeOn = false;
    return s;
}

void TxGuard::Keyed(qint64 nowMs) {
    on_ = true;
    last_ = nowMs;
}

} // namespace tarvik::digital
