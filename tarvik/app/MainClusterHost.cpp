/*
 * Answers the cluster windows' questions from the main window and passes their requests back to
 * it. Each call looks the window up afresh and keeps no pointer, so the host may outlive it. While
 * no window is open, the queries give empty, zero, false or null and the entry commands do
 * nothing. The settings command does not need the main window.
 */
#include "tarvik/app/MainClusterHost.h"

#include "tarvik/cluster/ClusterHost.h"
#include "tarvik/contest/PluginEngine.h"
#include "tarvik/contest/Scoring.h"
#include "tarvik/mainwindow/WinMain.h"
#include "tarvik/settings/ui/WinConfig.h"

namespace tarvik {

namespace {

class MainHost : public cluster::Host {
public:
    QString MyCall() const override { return Main() ? Main()->State().own.MyCall : QString(); }
    int UtcOffset() const override { return Main() ? Main()->State().times.utcOffset : 0; }
    // The band and mode as the main window's selectors show them.
    QString Band() const override { return Main() ? Main()->EntryBandText() : QString(); }
    QString Mode() const override { return Main() ? Main()->EntryModeText() : QString(); }
    // Null also when the window is open but its scoring is not, so callers must test the pointer.
    const Scoring *LogScoring() const override {
        WinMain *w = Main();
        return w && w->LogScoring().IsOpen() ? &w->LogScoring() : nullptr;
    }
    bool PluginContest() const override { return Main() && Main()->State().contest.PluginContest; }
    // A definition that is not a plugin engine fails the cast and counts as 0.
    int PluginQSOsPerModeOrBand() const override {
        const Scoring *s = LogScoring();
        const auto *engine = s ? dynamic_cast<const Plugin::Engine *>(s->Definition()) : nullptr;
        return engine ? engine->rules().QSOsPerModeOrBand : 0;
    }
    bool LanUseDX() const override { return Main() && Main()->State().LAN.UseDX; }
    LogEvents *Events() override { return Main() ? &Main()->Events() : nullptr; }
    void QRGInput(double kHz) override {
        if (WinMain *w = Main())
            w->QRGInput(kHz);
    }
    void TakeCall(const QString &call) override {
        WinMain *w = Main();
        if (!w)
            return;
        w->Entry().EditCall->SetText(call);
        w->Show();
        // The cursor goes behind the last character, at position 6 for a call of six, ready for
        // more typing.
        w->Entry().EditCall->SetSelStart(int(call.size()));
        w->Entry().EditCall->SetFocus();
    }
    void FocusEntry() override {
        if (WinMain *w = Main()) {
            w->Show();
            w->Entry().EditCall->SetFocus();
        }
    }
    void SettingsOnClusterPage() override { fw::Instance<WinConfig>().TabPanel1()->SetValue(8); }

private:
    static WinMain *Main() { return WinMain::InstanceIfOpen(); }
};

} // namespace

cluster::Host &MainClusterHost() {
    static MainHost host;
    return host;
}

} // namespace tarvik
