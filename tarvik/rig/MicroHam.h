#pragma once
// The microHAM keyer driver's entry points that the ports and the mode changes
// call (the routing flags are the main window's, MainState::microHAM). The
// router port (Router.h) opens the link and hands its bytes to GetData. The
// entry points reach the driver object (MicroHamDriver.h) that the main
// window attaches; with none attached they do nothing.

#include <QByteArray>
#include <QString>
#include <functional>

namespace microHAM {

class Driver;
class SettingsImage;

// The driver the entry points reach (null: none).
void Attach(Driver *driver);
Driver *Attached();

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

// FSK RTTY through the router. The driver keeps the text queue and paces it
// itself: SendFSK appends text (Latin-1, any case); when the feeder is idle it
// keys the transmitter (PTT) and starts sending one character per step (180 ms
// a code). When the queue runs out the transmitter is unkeyed, unless keyboard
// mode holds it keyed with idle LTRS codes. An empty text only keys and starts
// the feeder.
void SendFSK(const QByteArray &text);
// The RTTY menu's transmit command: go on transmitting after the queue runs out
// (clears a pending return to receive) and key the transmitter.
void FSKTransmit();
// Back to receive once the queued text has gone (the RTTY menu's receive
// command, keyboard mode switched off).
void FSKReceive();
// Escape: the waiting text is dropped and the transmitter unkeyed once what the
// router already holds has gone out.
void FSKAbort();
// Keyboard mode (typing goes straight to the transmitter): while on, an empty
// queue sends idle LTRS and keeps the transmitter keyed.
void SetFSKKeyboardMode(bool on);
// The transmitter is keyed through the router.
bool FSKKeyed();
// RTTY transmit reverse (the RTTY menu's "TX Reverse").
void SetRevers(bool reverse);
// Unkeys at once and empties the queue (a mode change, quitting, the port closing).
void PTToff();

// The product code of the router's last product reply (18 microKeyer II,
// 22 digiKeyer II; 0 before any).
int ProductType();
// The settings image as the router's current settings (Apply) or its stored
// default, then on a microKeyer II the two display lines.
void SendSettings(const SettingsImage &image, bool storeDefault, const QString &upper, const QString &lower);

} // namespace microHAM
