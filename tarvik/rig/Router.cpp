/*
 * Builds the router's control messages through the protocol helpers and maps a mode name and the
 * user's flags to channels. Nothing is sent here; the caller writes the frames.
 */
#include "tarvik/rig/Router.h"

#include "tarvik/rig/protocol/RouterControl.h"

namespace TRCVR::Router {

QByteArray ControlFrame(quint8 c, bool d) {
    return RouterFrames::ControlByte(c, d);
}

std::vector<QByteArray> ProductRequest() {
    return RouterControl::ProductRequest();
}

std::vector<QByteArray> KeepAlive() {
    return RouterControl::KeepAlive();
}

bool NoRouter(const QString &portName) {
    return portName.isEmpty() || portName.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
}

// RTTY with both flags set gives FSK, then AFSK. HELL shares the PSK flag and FM the voice flag.
// An unlisted mode, or one whose flag is off, gives an empty list.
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
