// A microHAM router stand-in on the far end of a pseudo-terminal pair. It
// takes the logger's frames apart by itself (its own small decoder, not the
// driver's), answers the product request as a microKeyer II, plays the
// WinKeyer inside the router (version on host open, a speed-pot reading on
// request, the echo of every character keyed), answers CAT commands from a
// Kenwood reply table, and records PTT changes, FSK codes and keep-alives.
#pragma once

#include "framework/core/SerialPort.h"
#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

namespace wintest {

class RouterStandIn {
public:
    int product = 18;
    int potPosition = 15;
    int version = 23;
    std::map<QByteArray, QByteArray> kenwood{
        {"FA;", "FA00014025000;"},
        {"FB;", "FB00007000000;"},
        {"MD;", "MD3;"},
    };

    QByteArray cat;                        // CAT text received on the radio channel
    QByteArray winKeyer;                   // WinKeyer host bytes received
    std::vector<std::vector<int>> control; // complete control messages received
    QStringList fsk;                       // "P1"/"P0" for PTT changes, codes in hex
    std::vector<qint64> fskAt;             // when each entry of fsk came, on `now`
    int keepAlives = 0;
    qint64 bytesIn = 0;
    bool ptt = false;
    std::function<qint64()> now = [] { return qint64(0); };

    bool Open(const QString &path) {
        port_.SetRateIndex(15);
        port_.DataAvailable = [this] { Take(port_.ReadAll()); };
        return port_.Open(path);
    }
    bool WaitFor(const std::function<bool()> &pred, int ms = 3000) {
        return testsupport::PumpUntil(pred, ms);
    }

    // Frames the router sends: a control message, radio bytes, a WinKeyer byte.
    void SendControl(const std::vector<int> &msg) {
        QByteArray out;
        for (size_t i = 0; i < msg.size(); ++i) {
            const int v = msg[i];
            const bool data = i > 0 && i + 1 < msg.size();
            out += QByteArray("\x00\x80\x80\x80", 4);
            out += char(0x40 | (data ? 0x08 : 0) | (v >= 0x80 ? 0x01 : 0));
            out += QByteArray("\x80\x80", 2);
            out += char(0x80 | (v & 0x7F));
        }
        Send(out);
    }
    void SendRadio(const QByteArray &text) {
        QByteArray out;
        for (char c : text) {
            const quint8 v = quint8(c);
            out += QByteArray("\x00\x80\x80\x80", 4);
            out += char(0x60 | (v >= 0x80 ? 0x04 : 0));
            out += char(0x80 | (v & 0x7F));
            out += QByteArray("\x80\x80", 2);
        }
        Send(out);
    }
    void SendWinKeyer(quint8 v) {
        QByteArray out("\x00\x80\x80\x80\x40\x80\x80\x80", 8);
        out += char(0x48 | (v >= 0x80 ? 0x01 : 0));
        out += QByteArray("\x80\x80", 2);
        out += char(0x80 | (v & 0x7F));
        Send(out);
    }

private:
    void Send(const QByteArray &bytes) {
        port_.Write(bytes);
        port_.WaitForBytesWritten(1000);
    }

    void Take(const QByteArray &bytes) {
        bytesIn += bytes.size();
        for (char ch : bytes) {
            const quint8 b = quint8(ch);
            if (!(b & 0x80)) {
                if (!(b & 0x40))
                    pos_ = 1;
                else if (pos_ > 0 && pos_ < 16 && pos_ % 4 == 0)
                    ++pos_;
                else {
                    pos_ = 0;
                    continue;
                }
                seq_[pos_] = b;
                continue;
            }
            if (pos_ <= 0 || pos_ >= 16)
                continue;
            seq_[++pos_] = b;
            const quint8 h = seq_[pos_ - (pos_ % 4 == 0 ? 3 : 1)];
            if (pos_ % 4 == 2 && (h & 0x20))
                Radio(char((b & 0x7F) | ((h & 0x04) << 5)));
            else if (pos_ == 4 && (h & 0x08))
                Ptt((b & 0x04) != 0);
            else if (pos_ == 8)
                Control((b & 0x7F) | ((h & 0x01) << 7), (h & 0x08) != 0);
            else if (pos_ == 12 && (h & 0x08))
                Keyer(quint8((b & 0x7F) | ((h & 0x01) << 7)));
            else if (pos_ == 16 && (h & 0x08))
                Record(QString::number(b & 0x1F, 16).toUpper());
        }
    }
    void Record(const QString &what) {
        fsk << what;
        fskAt.push_back(now());
    }
    void Ptt(bool on) {
        if (on != ptt)
            Record(on ? "P1" : "P0");
        ptt = on;
    }
    void Radio(char c) {
        cat += c;
        line_ += c;
        if (c != ';')
            return;
        const auto it = kenwood.find(line_);
        line_.clear();
        if (it != kenwood.end())
            SendRadio(it->second);
    }
    void Control(int v, bool data) {
        if (v == 0 && !data)
            return;
        if (!data && v < 0x80) {
            msg_ = {v};
            return;
        }
        msg_.push_back(v);
        if (data)
            return;
        control.push_back(msg_);
        if (msg_.front() == 0x05 && v == 0x85)
            SendControl({0x05, 0x01, 0x02, product, 0x85});
        if (msg_.front() == 0x7E && v == 0xFE)
            ++keepAlives;
        msg_.clear();
    }
    // The WinKeyer host protocol, as far as the logger uses it.
    void Keyer(quint8 v) {
        winKeyer += char(v);
        if (args_ > 0) {
            --args_;
            if (cmd_ == 0x00 && v == 0x02)
                SendWinKeyer(quint8(version));
            return;
        }
        cmd_ = v;
        switch (v) {
        case 0x00:
        case 0x02:
        case 0x03:
        case 0x0B:
        case 0x0E:
            args_ = 1;
            break;
        case 0x05:
            args_ = 3;
            break;
        case 0x07:
            SendWinKeyer(quint8(0x80 | potPosition));
            break;
        default:
            if (v >= 0x20)
                SendWinKeyer(v); // keyed: echoed
            break;
        }
    }

    fw::SerialPort port_;
    int pos_ = 0;
    quint8 seq_[17] = {};
    QByteArray line_;
    std::vector<int> msg_;
    quint8 cmd_ = 0;
    int args_ = 0;
};

} // namespace wintest
