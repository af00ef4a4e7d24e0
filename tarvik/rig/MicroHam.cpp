#include "tarvik/rig/MicroHam.h"

namespace microHAM {

bool UseCW = false;
bool UseRTTY = false;
bool UseTRX = false;
bool UseAFSK = false;
bool UsePSK = false;
bool UseVoice = false;
int ProductType = 0;

void ClearFlags() {
    UseCW = UseRTTY = UseTRX = UseAFSK = UsePSK = UseVoice = false;
}

bool AnyFlag() {
    return UseCW || UseRTTY || UseTRX || UseAFSK || UsePSK || UseVoice;
}

// The driver is not built yet: the entry points take their input and do nothing.
void GetData(const QByteArray &) {}
void SendTRX(const QByteArray &) {}
void InitTRX() {}
void InitCW() {}
void InitFSK() {}
void InitAFSK() {}
void InitPSK() {}
void InitVoice() {}

} // namespace microHAM
