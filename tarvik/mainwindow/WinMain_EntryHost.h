// The window's answers to what the entry line asks (used by WinMain.cpp and
// WinMain_Entry.cpp only).
#pragma once

#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

// Answers the entry panel by passing nearly every request straight to the window; the few answers
// that need more than one call are only declared here. It keeps no state of its own, so each
// answer reflects the window at the moment of asking.
struct WinMain::EntryHost final : EntryPanel::Host {
    explicit EntryHost(WinMain &w) : w(w) {}

    fw::Control *Make(const ControlSpec &spec) override { return w.Make(spec); }
    void Register(const QString &name, ControlKind kind) override { w.Register(name, kind); }
    // The window itself is handed out, so a timer made with it as Qt parent is deleted along with
    // it.
    QObject &TimerOwner() override { return w; }
    bool MenuMark(const QString &item) const override { return w.MenuMark(item); }
    void SetMenuMark(const QString &item, bool on) override { w.SetMenuMark(item, on); }
    Scoring &LogScoring() override { return w.LogScoring(); }
    std::unique_ptr<entry::EntryLinks> MakeOwnLinks() override;
    // Page 0 is the entry page; every other value counts as the edit page here.
    bool EditPageShown() const override { return w.PagePanel1->Value() != 0; }
    void StopAutoCq() override;
    void SetAutoCqPause(int ms) override { w.TimerAutoCQ->SetPeriod(ms); }
    void ArmAutoCqFromEsm() override { w.ArmAutoCq(true); }
    void SendFText(int n) override { w.SendFText(n); }
    void SendExchange() override;
    bool CheckFKey(const fw::Key &key) override { return w.CheckFKey(key); }
    void HighlightMacroButtons(unsigned highlight) override;
    void ClearCwEcho() override { w.ShowCWEcho({}); }
    void SavetoLog() override { w.SavetoLog(); }
    bool TuneWithKey(const fw::Key &key) override;
    void FocusCallList() override { w.FocusCallList(); }
    void QRGInput(double kHz) override { w.QRGInput(kHz); }
    void ShowNewestQsos() override { w.ShowNewestQsos(); }
    void SetListLogShown(bool shown) override { w.ListLog->SetVisible(shown); }
    void ResetListLog() override;
    void SetListCaption(const QString &text) override { w.StaticLog->SetText(text); }
    bool PassTypingToCall(const fw::Key &key) override { return w.PassTypingToCall(key); }
    void ShowOperator(const QString &op) override { w.StaticOp->SetText("op: " + op); }

    // A reference, not owned: the window must outlive this object.
    WinMain &w;
};

} // namespace tarvik
