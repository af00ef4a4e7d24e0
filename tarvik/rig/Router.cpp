#include "tarvik/rig/Router.h"

namespace TRCVR::Router {

QByteArray ControlFrame(quint8 c, bool d) {
    QByteArray f("\x00\x80\x80\x80", 4);
    f += static_cast<char>(0x40 + (d ? 0x08 : 0) + (c >= 0x80 ? 0x01 : 0));
    f += static_cast<char>(0x80);
    f += static_cast<char>(0x80);
    f += static_cast<char>(0x80 + (c % 0x80));
    return f;
}

std::vector<QByteArray> ProductRequest() {
    return {ControlFrame(0x05, false), ControlFrame(0x85, false)};
}

std::vector<QByteArray> KeepAlive() {
    return {ControlFrame(0x7E, false), ControlFrame(0xFE, false)};
}

bool NoRouter(const QString &portName) {
    return portName.isEmpty() || portName.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
}

std::vector<Channel> ChannelsFor(const QString &modeText, const Flags &flags) {
    const auto is = [&](const char *m) {
        return modeText.compare(QLatin1String(m), Qt::CaseInsensitive) == 0;
    };
    std::vector<Channel> out;
    if (is("CW") && flags.cw)
        out.push_back(Channel::CW);
    if (is("RTTY") && flags.rtty)
        out.push_back(Channel::FSK);
    if (is("RTTY") && flags.afsk)
        out.push_back(Channel::AFSK);
    if ((is("BPSK") || is("HELL")) && flags.psk)
        out.push_back(Channel::PSK);
    if ((is("SSB") || is("FM")) && flags.voice)
        out.push_back(Channel::Voice);
    return out;
}

} // namespace TRCVR::Router
