#pragma once
// The microHAM keyer driver's entry points that the ports and the mode changes
// call (the routing flags are the main window's, MainState::microHAM). The
// router port (Router.h) opens the link and hands its bytes to GetData; the
// driver that speaks the router's frame protocol behind these entry points is
// not built yet, so until then they do nothing.

#include <QByteArray>
#include <QString>
#include <functional>

namespace microHAM {

// Bytes received from the router, in any split.
void GetData(const QByteArray &bytes);
// Radio bytes for the router's radio channel.
void SendTRX(const QByteArray &bytes);
void InitTRX();
// CW text and keyer commands for the router's WinKeyer channel.
void SendCW(const QByteArray &bytes);
void InitCW();
void InitFSK();
void InitAFSK();
void InitPSK();
void InitVoice();

} // namespace microHAM
