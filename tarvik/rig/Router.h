#pragma once
// The microHAM router port: the control messages the logger puts on the wire,
// the routing flags read from the settings and the channels chosen for a mode.

#include <QByteArray>
#include <QString>
#include <vector>

namespace TRCVR::Router {

// Line settings of the router port: 230400 baud (rate index 15), 8N1, DTR off.
constexpr int kRateIndex = 15;
constexpr int kKeepAliveMs = 5000;
constexpr int kProductWaitMs = 500;

// One control byte `c` with the data flag `d`, as one 8-byte frame pair.
QByteArray ControlFrame(quint8 c, bool d);
// The product-information request (05h, then 85h) and the keep-alive (7Eh,
// then FEh): two writes each.
std::vector<QByteArray> ProductRequest();
std::vector<QByteArray> KeepAlive();

struct Flags {
    bool cw = false, rtty = false, trx = false, afsk = false, psk = false, voice = false;
    bool Any() const { return cw || rtty || trx || afsk || psk || voice; }
    // PSK alone keeps the port open but needs no keep-alive.
    bool NeedsKeepAlive() const { return cw || rtty || trx || afsk || voice; }
};

// "None" in any letter case, or nothing: no router.
bool NoRouter(const QString &portName);

enum class Channel { CW, FSK, AFSK, PSK, Voice };
// The channels to set up for the mode popup's text, in order.
std::vector<Channel> ChannelsFor(const QString &modeText, const Flags &flags);

} // namespace TRCVR::Router
