// The logger's settings window "Preferences": a tab panel of ten pages above
// Cancel and Save. This class holds the window's frame and every control of
// its pages with its place, caption, choices and initial state; the controls
// are made from the page tables of WinConfigRows.h.
//
// Reached through fw::Instance<WinConfig>() (one window at a time; a closed
// window is replaced by a new one on the next use), which builds and opens it;
// the opener shows it (ShowModal, or Show at start-up).
//
// Each control is reached through the accessor that bears its name; an
// accessor of a control array takes the element's index and returns null for
// an index the array does not have. The controls' events go to handlers bound
// by name ("PopupPort_Change", "EditCW_TextChange" for every element of
// EditCW): SetHandler binds one (replacing the window's own); an event
// without a handler does nothing.
//
// The window binds its own behaviour by concern: opening fills every control
// from the preferences file and the running logger (WinConfig_Load.cpp); the
// controls keep each other consistent and mark their page in TabChanged
// (WinConfig_Station, _Ports, _Keyer, _Cluster); Save checks, stores the
// preferences and the log's own-station rows, hands the values to the
// running logger and re-opens its ports; Cancel closes (WinConfig_Save.cpp).
// The decisions themselves live in tarvik/settings. The running logger is
// reached only through settings::Host() (SettingsHost.h).
#pragma once

#include "framework/gui/Controls.h"
#include "framework/gui/Events.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"
#include "tarvik/settings/Preferences.h"
#include "tarvik/settings/ui/ConfigControls.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace tarvik {

namespace config {
struct Row;
}
namespace settings {
struct Refusal;
}

class WinConfig : public fw::Window {
public:
    WinConfig();
    ~WinConfig() override;

    // Page indices of the tab panel; TabChanged is indexed by them.
    enum Page { General, Trcvr, Cw, Rtty, Phone, Bpsk, Hell, Frequencies, Cluster, Network, PageCount };

    // One change flag per page: a control of the page was changed since the
    // window was filled.
    std::array<bool, PageCount> TabChanged{};

    // What a bound event passes besides the control that raised it.
    struct EventArgs {
        const fw::Key *key = nullptr; // KeyDown
        fw::Graphics *g = nullptr;    // CellBackgroundPaint
        int row = -1, column = -1;    // CellTextChange, CellBackgroundPaint
        int x = 0, y = 0;             // MouseDown
        QString file;                 // DropObject: the dropped file's path
    };
    // The result answers KeyDown (true keeps the key out), MouseDown and
    // CellBackgroundPaint (true: painted); other events ignore it.
    using Handler = std::function<bool(fw::Control &sender, const EventArgs &args)>;
    void SetHandler(const QString &name, Handler handler);
    bool HasHandler(const QString &name) const { return handlers_.count(name) > 0; }

    // Fills the port popups with the logger's serial devices (a stored port
    // they lack shows as typed), adds "Plugin" to the contest popup, sets every
    // control from the preferences file and the running logger (the host's
    // state), lays out the contest rows and clears the change flags of
    // pages 0 to 8 (the Network page stays marked when its values differ from
    // the layout's).
    void Event_Open() override;
    // With the Cancel button hidden (RequireBandEdges) closing only hides the window.
    bool Event_CancelClose(bool appQuitting) override;

    // The sound chosen for each voice message (1 to 8): its file, empty for none.
    std::array<QString, 9> VoiceMemory;

    // The window's values in the form the preferences file keeps them.
    Preferences Gather() const;
    // Hands the window's values to the running logger (settings::Host()'s
    // ApplySettings); writes neither the preferences nor the log.
    void SetData();
    // For a start that had to take built-in band edges: the Frequencies page
    // counts as changed and Cancel is hidden, so that Save stores the edges.
    // Closing the window then hides it and keeps what was typed for its next
    // showing, so the operator can always leave it.
    void RequireBandEdges();
    bool BandEdgesRequired() const { return keepOnClose_; }
    // Closes the window for good, also one that RequireBandEdges keeps; nothing is stored.
    void Discard();
    // The log changed (opened, made, closed): an open window, shown or kept for the band edges,
    // showed the values of the log before (its own call, contest, locator), which a Save would
    // write into this one. It is made anew from this log on the same page, in the same state, and
    // shown without the keyboard; what was typed into it and not saved goes.
    static void LogChanged();

    // --- controls, in creation order of their names ---------------------------
    fw::PushButton *PushCancel() const { return Get<fw::PushButton>("PushCancel"); }
    fw::PushButton *PushSave() const { return Get<fw::PushButton>("PushSave"); }
    fw::TabPanel *TabPanel1() const { return Get<fw::TabPanel>("TabPanel1"); }
    fw::GroupBox *GroupBox1() const { return Get<fw::GroupBox>("GroupBox1"); }
    fw::Label *StaticText1() const { return Get<fw::Label>("StaticText1"); }
    PortPopup *PopupPort() const { return Get<PortPopup>("PopupPort"); }
    fw::Label *StaticText2() const { return Get<fw::Label>("StaticText2"); }
    fw::PopupMenu *PopupBaud() const { return Get<fw::PopupMenu>("PopupBaud"); }
    fw::Label *StaticText3() const { return Get<fw::Label>("StaticText3"); }
    fw::PopupMenu *PopupBits() const { return Get<fw::PopupMenu>("PopupBits"); }
    fw::Label *StaticText4() const { return Get<fw::Label>("StaticText4"); }
    fw::PopupMenu *PopupParity() const { return Get<fw::PopupMenu>("PopupParity"); }
    fw::Label *StaticText5() const { return Get<fw::Label>("StaticText5"); }
    fw::PopupMenu *PopupStopbits() const { return Get<fw::PopupMenu>("PopupStopbits"); }
    fw::Label *StaticText6() const { return Get<fw::Label>("StaticText6"); }
    fw::Label *StaticText7() const { return Get<fw::Label>("StaticText7"); }
    fw::Label *StaticText8() const { return Get<fw::Label>("StaticText8"); }
    fw::CheckBox *CheckXon() const { return Get<fw::CheckBox>("CheckXon"); }
    fw::CheckBox *CheckRTS() const { return Get<fw::CheckBox>("CheckRTS"); }
    fw::CheckBox *CheckDTR() const { return Get<fw::CheckBox>("CheckDTR"); }
    fw::Label *StaticText791() const { return Get<fw::Label>("StaticText791"); }
    fw::CheckBox *CheckTXUseCTS() const { return Get<fw::CheckBox>("CheckTXUseCTS"); }
    fw::CheckBox *CheckTXUseDTR() const { return Get<fw::CheckBox>("CheckTXUseDTR"); }
    fw::Label *StaticText811() const { return Get<fw::Label>("StaticText811"); }
    fw::PopupMenu *PopTRCVR() const { return Get<fw::PopupMenu>("PopTRCVR"); }
    fw::Label *StaticText9() const { return Get<fw::Label>("StaticText9"); }
    fw::Label *StaticTRXKeyer(int index) const { return Get<fw::Label>("StaticTRXKeyer", index); }
    PortPopup *PopupCW() const { return Get<PortPopup>("PopupCW"); }
    fw::Label *StaticText11() const { return Get<fw::Label>("StaticText11"); }
    fw::PopupMenu *PopupInterface() const { return Get<fw::PopupMenu>("PopupInterface"); }
    fw::Label *StaticText12() const { return Get<fw::Label>("StaticText12"); }
    fw::Label *StaticText13() const { return Get<fw::Label>("StaticText13"); }
    fw::Label *StaticText14() const { return Get<fw::Label>("StaticText14"); }
    fw::Label *StaticText15() const { return Get<fw::Label>("StaticText15"); }
    fw::Label *StaticText16() const { return Get<fw::Label>("StaticText16"); }
    fw::Label *StaticText17() const { return Get<fw::Label>("StaticText17"); }
    fw::Label *StaticText18() const { return Get<fw::Label>("StaticText18"); }
    fw::Label *StaticText19() const { return Get<fw::Label>("StaticText19"); }
    fw::TextField *EditCW(int index) const { return Get<fw::TextField>("EditCW", index); }
    fw::Label *StaticText20() const { return Get<fw::Label>("StaticText20"); }
    fw::Label *StaticText21() const { return Get<fw::Label>("StaticText21"); }
    fw::TextField *EditMyCall() const { return Get<fw::TextField>("EditMyCall"); }
    fw::PopupMenu *PopupKeyMode() const { return Get<fw::PopupMenu>("PopupKeyMode"); }
    fw::CheckBox *CheckModeBit(int index) const { return Get<fw::CheckBox>("CheckModeBit", index); }
    fw::Slider *SliderMax() const { return Get<fw::Slider>("SliderMax"); }
    fw::Slider *SliderMin() const { return Get<fw::Slider>("SliderMin"); }
    fw::Label *StaticMin() const { return Get<fw::Label>("StaticMin"); }
    fw::Label *StaticMax() const { return Get<fw::Label>("StaticMax"); }
    fw::Slider *SliderWeighting() const { return Get<fw::Slider>("SliderWeighting"); }
    fw::Label *StaticWeighting() const { return Get<fw::Label>("StaticWeighting"); }
    fw::Label *StaticText27() const { return Get<fw::Label>("StaticText27"); }
    fw::Label *StaticText28() const { return Get<fw::Label>("StaticText28"); }
    fw::Label *StaticText29() const { return Get<fw::Label>("StaticText29"); }
    fw::Label *StaticText30() const { return Get<fw::Label>("StaticText30"); }
    fw::Label *StaticText31() const { return Get<fw::Label>("StaticText31"); }
    fw::Label *StaticText32() const { return Get<fw::Label>("StaticText32"); }
    fw::Label *StaticText33() const { return Get<fw::Label>("StaticText33"); }
    fw::Label *StaticText34() const { return Get<fw::Label>("StaticText34"); }
    fw::Label *StaticText35() const { return Get<fw::Label>("StaticText35"); }
    fw::Label *StaticText36() const { return Get<fw::Label>("StaticText36"); }
    fw::Label *StaticText37() const { return Get<fw::Label>("StaticText37"); }
    fw::TextField *EditRTTY(int index) const { return Get<fw::TextField>("EditRTTY", index); }
    fw::Label *StaticText39() const { return Get<fw::Label>("StaticText39"); }
    fw::Label *StaticText40() const { return Get<fw::Label>("StaticText40"); }
    fw::Label *StaticText41() const { return Get<fw::Label>("StaticText41"); }
    fw::Label *StaticText42() const { return Get<fw::Label>("StaticText42"); }
    PortPopup *PopupRTTYPort() const { return Get<PortPopup>("PopupRTTYPort"); }
    fw::Label *StaticText43() const { return Get<fw::Label>("StaticText43"); }
    fw::PopupMenu *PopupRTTYBaud() const { return Get<fw::PopupMenu>("PopupRTTYBaud"); }
    fw::PopupMenu *PopupRTTYInterface() const { return Get<fw::PopupMenu>("PopupRTTYInterface"); }
    fw::Label *StaticText44() const { return Get<fw::Label>("StaticText44"); }
    fw::Label *StaticText45() const { return Get<fw::Label>("StaticText45"); }
    fw::PopupMenu *PopupContest() const { return Get<fw::PopupMenu>("PopupContest"); }
    fw::Label *StaticText46() const { return Get<fw::Label>("StaticText46"); }
    fw::Oval *Oval1() const { return Get<fw::Oval>("Oval1"); }
    fw::Oval *Oval2() const { return Get<fw::Oval>("Oval2"); }
    fw::CheckBox *CheckAbk() const { return Get<fw::CheckBox>("CheckAbk"); }
    fw::TextField *EditInfo(int index) const { return Get<fw::TextField>("EditInfo", index); }
    fw::Label *StaticInfo(int index) const { return Get<fw::Label>("StaticInfo", index); }
    fw::Oval *OvalInfo(int index) const { return Get<fw::Oval>("OvalInfo", index); }
    fw::PopupMenu *PopupUTC() const { return Get<fw::PopupMenu>("PopupUTC"); }
    fw::PopupMenu *PopMulti() const { return Get<fw::PopupMenu>("PopMulti"); }
    fw::PopupMenu *PopTones() const { return Get<fw::PopupMenu>("PopTones"); }
    fw::Label *StaticText47() const { return Get<fw::Label>("StaticText47"); }
    fw::Label *StaticText48() const { return Get<fw::Label>("StaticText48"); }
    fw::Label *StaticText49() const { return Get<fw::Label>("StaticText49"); }
    fw::CheckBox *CheckRXRev() const { return Get<fw::CheckBox>("CheckRXRev"); }
    fw::CheckBox *CheckTXRev() const { return Get<fw::CheckBox>("CheckTXRev"); }
    fw::TextField *EditStation() const { return Get<fw::TextField>("EditStation"); }
    fw::Label *StaticText50() const { return Get<fw::Label>("StaticText50"); }
    fw::TextField *EditOp() const { return Get<fw::TextField>("EditOp"); }
    fw::Label *StaticText51() const { return Get<fw::Label>("StaticText51"); }
    fw::Oval *Oval3() const { return Get<fw::Oval>("Oval3"); }
    fw::CheckBox *CheckBand(int index) const { return Get<fw::CheckBox>("CheckBand", index); }
    fw::GroupBox *GroupBox2() const { return Get<fw::GroupBox>("GroupBox2"); }
    fw::CheckBox *CheckCont(int index) const { return Get<fw::CheckBox>("CheckCont", index); }
    fw::CheckBox *CheckDXCont(int index) const { return Get<fw::CheckBox>("CheckDXCont", index); }
    fw::GroupBox *GroupBox3() const { return Get<fw::GroupBox>("GroupBox3"); }
    fw::ListBox *ListCluster() const { return Get<fw::ListBox>("ListCluster"); }
    fw::Label *StaticText52() const { return Get<fw::Label>("StaticText52"); }
    fw::Label *StaticText53() const { return Get<fw::Label>("StaticText53"); }
    fw::Label *StaticText54() const { return Get<fw::Label>("StaticText54"); }
    fw::PushButton *PushAdd() const { return Get<fw::PushButton>("PushAdd"); }
    fw::PushButton *PushDelete() const { return Get<fw::PushButton>("PushDelete"); }
    fw::TextField *EditName() const { return Get<fw::TextField>("EditName"); }
    fw::TextField *EditAddress() const { return Get<fw::TextField>("EditAddress"); }
    fw::TextField *EditPort() const { return Get<fw::TextField>("EditPort"); }
    fw::CheckBox *CheckAutoConnect() const { return Get<fw::CheckBox>("CheckAutoConnect"); }
    fw::Label *StaticText38() const { return Get<fw::Label>("StaticText38"); }
    fw::Label *StaticText22() const { return Get<fw::Label>("StaticText22"); }
    fw::CheckBox *CheckMode(int index) const { return Get<fw::CheckBox>("CheckMode", index); }
    SeparatorLine *Separator1() const { return Get<SeparatorLine>("Separator1"); }
    SeparatorLine *Separator2() const { return Get<SeparatorLine>("Separator2"); }
    fw::Label *StaticText55() const { return Get<fw::Label>("StaticText55"); }
    fw::Label *StaticText56() const { return Get<fw::Label>("StaticText56"); }
    fw::Label *StaticText57() const { return Get<fw::Label>("StaticText57"); }
    fw::ListBox *ListQRG() const { return Get<fw::ListBox>("ListQRG"); }
    fw::Label *StaticText58() const { return Get<fw::Label>("StaticText58"); }
    fw::CheckBox *CheckSendDX() const { return Get<fw::CheckBox>("CheckSendDX"); }
    fw::CheckBox *CheckUseDX() const { return Get<fw::CheckBox>("CheckUseDX"); }
    fw::CheckBox *CheckRefreshLog() const { return Get<fw::CheckBox>("CheckRefreshLog"); }
    fw::TextField *EditLANPort() const { return Get<fw::TextField>("EditLANPort"); }
    fw::Label *StaticText59() const { return Get<fw::Label>("StaticText59"); }
    fw::PopupMenu *PopLAN() const { return Get<fw::PopupMenu>("PopLAN"); }
    fw::Label *StaticText60() const { return Get<fw::Label>("StaticText60"); }
    fw::CheckBox *CheckRefreshStats() const { return Get<fw::CheckBox>("CheckRefreshStats"); }
    fw::Label *StaticText61() const { return Get<fw::Label>("StaticText61"); }
    fw::PopupMenu *PopRTTYFontSize() const { return Get<fw::PopupMenu>("PopRTTYFontSize"); }
    fw::PopupMenu *PopBPSKModem() const { return Get<fw::PopupMenu>("PopBPSKModem"); }
    fw::Label *StaticText62() const { return Get<fw::Label>("StaticText62"); }
    fw::Label *StaticText63() const { return Get<fw::Label>("StaticText63"); }
    fw::Label *StaticText64() const { return Get<fw::Label>("StaticText64"); }
    fw::Label *StaticText65() const { return Get<fw::Label>("StaticText65"); }
    fw::Label *StaticText66() const { return Get<fw::Label>("StaticText66"); }
    fw::Label *StaticText67() const { return Get<fw::Label>("StaticText67"); }
    fw::Label *StaticText68() const { return Get<fw::Label>("StaticText68"); }
    fw::Label *StaticText69() const { return Get<fw::Label>("StaticText69"); }
    fw::Label *StaticText70() const { return Get<fw::Label>("StaticText70"); }
    fw::TextField *EditBPSK(int index) const { return Get<fw::TextField>("EditBPSK", index); }
    fw::Label *StaticText71() const { return Get<fw::Label>("StaticText71"); }
    fw::Label *StaticText72() const { return Get<fw::Label>("StaticText72"); }
    fw::Label *StaticText73() const { return Get<fw::Label>("StaticText73"); }
    fw::Label *StaticText74() const { return Get<fw::Label>("StaticText74"); }
    fw::Label *StaticText75() const { return Get<fw::Label>("StaticText75"); }
    fw::PopupMenu *PopBPSKFontSize() const { return Get<fw::PopupMenu>("PopBPSKFontSize"); }
    fw::Label *StaticText76() const { return Get<fw::Label>("StaticText76"); }
    fw::Label *StaticText77() const { return Get<fw::Label>("StaticText77"); }
    fw::Label *StaticText78() const { return Get<fw::Label>("StaticText78"); }
    fw::Label *StaticText79() const { return Get<fw::Label>("StaticText79"); }
    fw::Label *StaticText80() const { return Get<fw::Label>("StaticText80"); }
    fw::Label *StaticText81() const { return Get<fw::Label>("StaticText81"); }
    fw::Label *StaticText82() const { return Get<fw::Label>("StaticText82"); }
    fw::Label *StaticText83() const { return Get<fw::Label>("StaticText83"); }
    AudioFileLabel *StaticAudioFile(int index) const { return Get<AudioFileLabel>("StaticAudioFile", index); }
    fw::PopupMenu *PopVoice() const { return Get<fw::PopupMenu>("PopVoice"); }
    fw::Label *StaticText84() const { return Get<fw::Label>("StaticText84"); }
    fw::PushButton *PushNone(int index) const { return Get<fw::PushButton>("PushNone", index); }
    fw::PushButton *PushStartPlayer() const { return Get<fw::PushButton>("PushStartPlayer"); }
    fw::Label *StaticText85() const { return Get<fw::Label>("StaticText85"); }
    fw::TextField *EditLANName() const { return Get<fw::TextField>("EditLANName"); }
    fw::Label *StaticLANKey() const { return Get<fw::Label>("StaticLANKey"); }
    fw::TextField *EditLANKey() const { return Get<fw::TextField>("EditLANKey"); }
    fw::CheckBox *CheckShowLANKey() const { return Get<fw::CheckBox>("CheckShowLANKey"); }
    fw::PopupMenu *PopHellModem() const { return Get<fw::PopupMenu>("PopHellModem"); }
    fw::Label *StaticText86() const { return Get<fw::Label>("StaticText86"); }
    fw::Label *StaticText87() const { return Get<fw::Label>("StaticText87"); }
    fw::Label *StaticText88() const { return Get<fw::Label>("StaticText88"); }
    fw::Label *StaticText89() const { return Get<fw::Label>("StaticText89"); }
    fw::Label *StaticText90() const { return Get<fw::Label>("StaticText90"); }
    fw::Label *StaticText91() const { return Get<fw::Label>("StaticText91"); }
    fw::Label *StaticText92() const { return Get<fw::Label>("StaticText92"); }
    fw::Label *StaticText93() const { return Get<fw::Label>("StaticText93"); }
    fw::TextField *EditHell(int index) const { return Get<fw::TextField>("EditHell", index); }
    fw::Label *StaticText94() const { return Get<fw::Label>("StaticText94"); }
    fw::Label *StaticText95() const { return Get<fw::Label>("StaticText95"); }
    fw::Label *StaticText96() const { return Get<fw::Label>("StaticText96"); }
    fw::Label *StaticText97() const { return Get<fw::Label>("StaticText97"); }
    fw::Label *StaticText98() const { return Get<fw::Label>("StaticText98"); }
    fw::PopupMenu *PopHellFontSize() const { return Get<fw::PopupMenu>("PopHellFontSize"); }
    fw::CheckBox *CheckInc() const { return Get<fw::CheckBox>("CheckInc"); }
    fw::Label *StaticText99() const { return Get<fw::Label>("StaticText99"); }
    fw::TextField *EditLocator() const { return Get<fw::TextField>("EditLocator"); }
    fw::Label *StaticText100() const { return Get<fw::Label>("StaticText100"); }
    fw::Oval *Oval4() const { return Get<fw::Oval>("Oval4"); }
    fw::CheckBox *CheckReqToSend() const { return Get<fw::CheckBox>("CheckReqToSend"); }
    fw::CheckBox *CheckDataTermReady() const { return Get<fw::CheckBox>("CheckDataTermReady"); }
    fw::Label *StaticText101() const { return Get<fw::Label>("StaticText101"); }
    fw::Label *StaticText102() const { return Get<fw::Label>("StaticText102"); }
    PortPopup *PopMicroHamPort() const { return Get<PortPopup>("PopMicroHamPort"); }
    fw::CheckBox *CheckMHRTTY() const { return Get<fw::CheckBox>("CheckMHRTTY"); }
    fw::CheckBox *CheckMHCW() const { return Get<fw::CheckBox>("CheckMHCW"); }
    fw::CheckBox *CheckMHTRX() const { return Get<fw::CheckBox>("CheckMHTRX"); }
    fw::CheckBox *CheckMHPSK() const { return Get<fw::CheckBox>("CheckMHPSK"); }
    fw::CheckBox *CheckMHVoice() const { return Get<fw::CheckBox>("CheckMHVoice"); }
    fw::CheckBox *CheckMHAFSK() const { return Get<fw::CheckBox>("CheckMHAFSK"); }
    fw::CheckBox *CheckAutoUTC() const { return Get<fw::CheckBox>("CheckAutoUTC"); }
    fw::Label *StaticText23() const { return Get<fw::Label>("StaticText23"); }
    fw::Label *StaticPluginName() const { return Get<fw::Label>("StaticPluginName"); }
    fw::Label *Statictxt() const { return Get<fw::Label>("Statictxt"); }
    fw::TextField *EditExchange() const { return Get<fw::TextField>("EditExchange"); }
    fw::Slider *SliderAutoCQCW() const { return Get<fw::Slider>("SliderAutoCQCW"); }
    fw::Label *StaticCQ() const { return Get<fw::Label>("StaticCQ"); }
    fw::Slider *SliderAutoCQRTTY() const { return Get<fw::Slider>("SliderAutoCQRTTY"); }
    fw::Label *StaticRTTY() const { return Get<fw::Label>("StaticRTTY"); }
    fw::GroupBox *GroupBox4() const { return Get<fw::GroupBox>("GroupBox4"); }
    fw::Label *StaticText24() const { return Get<fw::Label>("StaticText24"); }
    fw::Label *StaticText103() const { return Get<fw::Label>("StaticText103"); }
    fw::Label *StaticText104() const { return Get<fw::Label>("StaticText104"); }
    fw::Label *StaticText105() const { return Get<fw::Label>("StaticText105"); }
    fw::Label *StaticText25() const { return Get<fw::Label>("StaticText25"); }
    fw::Label *StaticText106() const { return Get<fw::Label>("StaticText106"); }
    fw::PopupMenu *PopTS(int index) const { return Get<fw::PopupMenu>("PopTS", index); }
    fw::PopupMenu *PopVoicePTT() const { return Get<fw::PopupMenu>("PopVoicePTT"); }
    fw::Label *StaticText107() const { return Get<fw::Label>("StaticText107"); }
    fw::Label *StaticText108() const { return Get<fw::Label>("StaticText108"); }
    fw::TextField *EditCWBevel(int index) const { return Get<fw::TextField>("EditCWBevel", index); }
    fw::Label *StaticText109() const { return Get<fw::Label>("StaticText109"); }
    fw::TextField *EditRTTYBevel(int index) const { return Get<fw::TextField>("EditRTTYBevel", index); }
    fw::Label *StaticText110() const { return Get<fw::Label>("StaticText110"); }
    fw::TextField *EditPSKBevel(int index) const { return Get<fw::TextField>("EditPSKBevel", index); }
    fw::Label *StaticText111() const { return Get<fw::Label>("StaticText111"); }
    fw::TextField *EditHellBevel(int index) const { return Get<fw::TextField>("EditHellBevel", index); }
    fw::Label *StaticText112() const { return Get<fw::Label>("StaticText112"); }
    fw::TextField *EditPhoneBevel(int index) const { return Get<fw::TextField>("EditPhoneBevel", index); }
    fw::CheckBox *CheckUseCocoaTones() const { return Get<fw::CheckBox>("CheckUseCocoaTones"); }
    fw::Label *StaticText113() const { return Get<fw::Label>("StaticText113"); }
    fw::Label *StaticText114() const { return Get<fw::Label>("StaticText114"); }
    fw::Label *StaticText115() const { return Get<fw::Label>("StaticText115"); }
    fw::Label *StaticText116() const { return Get<fw::Label>("StaticText116"); }
    fw::Label *StaticText117() const { return Get<fw::Label>("StaticText117"); }
    fw::Label *StaticText118() const { return Get<fw::Label>("StaticText118"); }
    fw::Label *StaticText119() const { return Get<fw::Label>("StaticText119"); }
    fw::Label *StaticText120() const { return Get<fw::Label>("StaticText120"); }
    fw::Label *StaticText121() const { return Get<fw::Label>("StaticText121"); }
    fw::Label *StaticText122() const { return Get<fw::Label>("StaticText122"); }
    fw::Label *StaticText123() const { return Get<fw::Label>("StaticText123"); }
    fw::Label *StaticText124() const { return Get<fw::Label>("StaticText124"); }
    fw::Label *StaticText125() const { return Get<fw::Label>("StaticText125"); }
    fw::Label *StaticText126() const { return Get<fw::Label>("StaticText126"); }
    fw::Label *StaticText127() const { return Get<fw::Label>("StaticText127"); }
    fw::Label *StaticText128() const { return Get<fw::Label>("StaticText128"); }
    fw::PopupMenu *PopTwilight() const { return Get<fw::PopupMenu>("PopTwilight"); }
    fw::Label *StaticText129() const { return Get<fw::Label>("StaticText129"); }
    fw::Label *StaticText130() const { return Get<fw::Label>("StaticText130"); }
    fw::PopupMenu *PopupRTTYTrxMode() const { return Get<fw::PopupMenu>("PopupRTTYTrxMode"); }
    fw::Slider *SliderAutoCQVoice() const { return Get<fw::Slider>("SliderAutoCQVoice"); }
    fw::Label *StaticCQVoice() const { return Get<fw::Label>("StaticCQVoice"); }
    fw::Label *StaticText131() const { return Get<fw::Label>("StaticText131"); }
    fw::Label *StaticText132() const { return Get<fw::Label>("StaticText132"); }
    fw::Label *StaticText133() const { return Get<fw::Label>("StaticText133"); }
    fw::Label *StaticText134() const { return Get<fw::Label>("StaticText134"); }
    fw::Label *StaticText135() const { return Get<fw::Label>("StaticText135"); }
    fw::Label *StaticText136() const { return Get<fw::Label>("StaticText136"); }
    fw::Label *StaticText137() const { return Get<fw::Label>("StaticText137"); }
    fw::PopupMenu *PopDistancesIn() const { return Get<fw::PopupMenu>("PopDistancesIn"); }
    fw::Label *StaticText138() const { return Get<fw::Label>("StaticText138"); }
    fw::CheckBox *CheckUseDTR() const { return Get<fw::CheckBox>("CheckUseDTR"); }
    fw::CheckBox *CheckPaddleToneOnly() const { return Get<fw::CheckBox>("CheckPaddleToneOnly"); }
    fw::PopupMenu *PopCWSideTone() const { return Get<fw::PopupMenu>("PopCWSideTone"); }

private:
    template <class T> T *Get(const QString &name, int index = -1) const {
        auto it = byName_.find(name);
        if (it == byName_.end())
            return nullptr;
        auto el = it->second.find(index);
        return el == it->second.end() ? nullptr : dynamic_cast<T *>(el->second);
    }
    void Build(const std::vector<config::Row> &rows, int page);
    fw::Control *Make(const config::Row &row, QWidget *parent);
    void Bind(fw::Control *c, const config::Row &row);
    bool Raise(const QString &handler, fw::Control &sender, const EventArgs &args);
    bool Raise(const QString &handler, fw::Control &sender);
    void ChainFocus();
    void NameControls();
    void FitCaptions();
    void AddLayoutHandlers();

    // Behaviour, by concern.
    void AddStationHandlers();
    void AddPortHandlers();
    void AddKeyerHandlers();
    void AddClusterHandlers();
    void AddSaveHandlers();
    void On(const QString &handler, std::function<void(fw::Control &)> action);
    void Mark(Page page) { TabChanged[page] = true; }
    void LoadGeneral(const Preferences &p);
    void LoadRadioAndKeyer(const Preferences &p);
    void LoadModes(const Preferences &p);
    void LoadLists(const Preferences &p);
    void LayoutInit();
    void SelectPort(PortPopup *port, const fw::PopupMenu *device, const QString &name);
    void ShowLanControls();
    void ShowClusterSelection();
    void TakeSound(int index, const QString &path);
    void PushSave_Action();
    void Refuse(const settings::Refusal &refusal);
    bool keepOnClose_ = false;

    struct Placed {
        int page = 0;
        int tabIndex = 0;
        QString parent;
        QString label; // what a screen reader calls it (the row's)
        int labelIndex = -1;
        QString heard;
    };
    std::map<QString, std::map<int, fw::Control *>> byName_;
    std::map<const fw::Control *, Placed> placed_;
    std::map<QString, Handler> handlers_;
};

} // namespace tarvik
