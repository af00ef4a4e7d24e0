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

} // namespace microHAM
