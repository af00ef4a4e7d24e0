// The entry line's links as the running logger answers them: the radio link's state and
// commands, the spoken results and the LAN link. The world map is the base class's.
#include "tarvik/digital/ModemBridge.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/rig/RigLink.h"
#include "tarvik/rig/protocol/TRCVR.h"

namespace tarvik {

struct WinMain::OwnEntryLinks final : entry::EntryLinks {
    explicit OwnEntryLinks(WinMain &w) : w(w) {}

    QString AVFOQRG() const override { return w.Rig().state.AVFOQRG; }
    bool SplitOn() const override { return w.Rig().state.spliton; }
    int TRXType() const override { return w.Rig().state.TRXType; }
    void SetVFOA(double kHz) override { w.RunRig(TRCVR::SetVFOA(w.Rig().state, kHz)); }
    void SetMode(int mode, int band) override {
        w.RunRig(TRCVR::SetMode(w.Rig().state, mode, band, w.RigCommandContext()));
    }
    void SplitOnn() override { w.RunRig(TRCVR::SplitOnn(w.Rig().state, w.RigCommandContext())); }
    void SplitOff() override { w.RunRig(TRCVR::SplitOff(w.Rig().state)); }
    void Speak(const QString &text) override { w.Speak(text); }
    void FlushCocoa(const QString &modem) override { w.Modem().FlushCocoa(modem); }
    void NewOp(const QString &) override {
        if (lan::LanLink *link = w.Lan())
            link->NewOp();
    }

    WinMain &w;
};

std::unique_ptr<entry::EntryLinks> WinMain::MakeOwnEntryLinks(WinMain &w) {
    return std::make_unique<OwnEntryLinks>(w);
}

} // namespace tarvik
