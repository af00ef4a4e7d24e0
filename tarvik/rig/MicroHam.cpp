#include "tarvik/rig/MicroHam.h"

namespace microHAM {

// The driver is not built yet: the entry points take their input and do nothing.
void GetData(const QByteArray &) {}
void SendTRX(const QByteArray &) {}
void InitTRX() {}
void SendCW(const QByteArray &) {}
void InitCW() {}
void InitFSK() {}
void InitAFSK() {}
void InitPSK() {}
void InitVoice() {}
void SendFSK(const QByteArray &) {}
void FSKTransmit() {}
void FSKReceive() {}
void FSKAbort() {}
void SetFSKKeyboardMode(bool) {}
bool FSKKeyed() {
    return false;
}
void SetRevers(bool) {}
void PTToff() {}

} // namespace microHAM
