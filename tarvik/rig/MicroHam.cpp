/*
 * Passes free-function calls on to one attached driver, so that callers need not hold it
 * themselves. With no driver attached, the commands do nothing and the queries answer false or 0.
 */
#include "tarvik/rig/MicroHam.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "tarvik/rig/MicroHamDriver.h"

namespace microHAM {

namespace {
// The pointer is null until Attach sets it, even for calls made while other static objects are
// being set up.
Driver *&Slot() {
    static Driver *driver = nullptr;
    return driver;
}
} // namespace

// The driver is neither owned nor deleted here. Its owner has to attach null before destroying it,
// or later calls would go through a dead pointer.
void Attach(Driver *driver) {
    Slot() = driver;
}

Driver *Attached() {
    return Slot();
}

void GetData(const QByteArray &bytes) {
    if (Driver *d = Slot())
        d->GetData(bytes);
}
void SendTRX(const QByteArray &bytes) {
    if (Driver *d = Slot())
        d->SendTRX(bytes);
}
// The radio port as the rig settings give it, read afresh.
void InitTRX() {
    Driver *d = Slot();
    if (!d)
        return;
    // Read only after the driver check, so the preferences are not opened when nobody would use
    // them.
    plist prefs(fw::Paths::PreferencesFile(QStringLiteral("TarvikOwn.plist")));
    d->InitTRX(TRCVR::ReadRigPortSettings(*prefs.root));
}
void SendCW(const QByteArray &bytes) {
    if (Driver *d = Slot())
        d->SendCW(bytes);
}
void InitCW() {
    if (Driver *d = Slot())
        d->InitCW();
}
void InitFSK() {
    if (Driver *d = Slot())
        d->InitFSK();
}
void InitAFSK() {
    if (Driver *d = Slot())
        d->InitAFSK();
}
void InitPSK() {
    if (Driver *d = Slot())
        d->InitPSK();
}
void InitVoice() {
    if (Driver *d = Slot())
        d->InitVoice();
}
void SendFSK(const QByteArray &text) {
    if (Driver *d = Slot())
        d->SendFSK(text);
}
void FSKTransmit() {
    if (Driver *d = Slot())
        d->FSKTransmit();
}
void FSKReceive() {
    if (Driver *d = Slot())
        d->FSKReceive();
}
void FSKAbort() {
    if (Driver *d = Slot())
        d->FSKAbort();
}
void SetFSKKeyboardMode(bool on) {
    if (Driver *d = Slot())
        d->SetFSKKeyboardMode(on);
}
bool FSKKeyed() {
    const Driver *d = Slot();
    // No driver counts as not keyed.
    return d && d->FSKKeyed();
}
void SetRevers(bool reverse) {
    if (Driver *d = Slot())
        d->SetRevers(reverse);
}
void PTToff() {
    if (Driver *d = Slot())
        d->PTToff();
}
int ProductType() {
    const Driver *d = Slot();
    // 0 also stands for no driver, so it does not prove that one is attached.
    return d ? d->State().ProductType : 0;
}
void SendSettings(const SettingsImage &image, bool storeDefault, const QString &upper, const QString &lower) {
    // Nothing is kept for a driver attached later; settings sent before Attach have to be sent
    // again.
    if (Driver *d = Slot())
        d->SendSettings(image, storeDefault, upper, lower);
}

} // namespace microHAM
