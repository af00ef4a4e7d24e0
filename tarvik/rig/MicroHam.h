#pragma once
// The microHAM keyer driver's side of the logger: its routing flags and the
// entry points the ports and the mode changes call. The router port (Router.h)
// opens the link and hands its bytes to GetData; the driver that speaks the
// router's frame protocol behind these entry points is not built yet, so until
// then they do nothing.

#include <QByteArray>
#include <QString>
#include <functional>

namespace microHAM {

// Routing flags: what goes through the router (all false at program start).
extern bool UseCW;
extern bool UseRTTY;
extern bool UseTRX;
extern bool UseAFSK;
extern bool UsePSK;
extern bool UseVoice;
// Product code from the last product-information reply; 0 until one arrived.
extern int ProductType;

void ClearFlags();
bool AnyFlag();

// Bytes received from the router, in any split.
void GetData(const QByteArray &bytes);
// Radio bytes for the router's radio channel.
void SendTRX(const QByteArray &bytes);
void InitTRX();
void InitCW();
void InitFSK();
void InitAFSK();
void InitPSK();
void InitVoice();

} // namespace microHAM
