#pragma once
// The K3 panel ("K3 Control"): shows the state of an Elecraft K3 as the radio
// reported it and drives it from its buttons, its twelve command macros and
// their keys, its message memories and the two lists of frequency memories.
// The state, the commands and the lists live in TRCVR::K3Control; the window
// only shows the model and hands the operator's clicks on.
//
// One instance (Open / IfOpen). Window > Hide hides it (the poll goes on);
// the close box and Window > Close end it: its place goes under "WinK3" in the
// preferences and the memory lists into their file. It polls the radio once a
// second and sends nothing while the configured radio is not a K3.

#include "tarvik/rig/K3Control.h"

#include "framework/core/Timer.h"
#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

#include <array>
#include <memory>

namespace tarvik {

class RadioBevel;

class WinK3 : public fw::Window {
public:
    // The panel shown (made and opened when there is none) and brought to the front.
    static WinK3 &Open();
    // The panel while it is open (shown or hidden), else null.
    static WinK3 *IfOpen();

    WinK3();
    ~WinK3() override;

    TRCVR::K3Control &Control() { return *control_; }
    // What the radio reported for the panel; the panel shows the new state.
    void ShowReply(const TRCVR::K3PanelEffects &e);
    // The keyer speed of a "KS" reply.
    void ShowSpeed(qint64 wpm);
    // Shows the model on every control.
    void ShowModel();
    // The captions of the macro buttons from the macros.
    void ShowMacros();
    // The memory lists from the memories.
    void ShowMemories();
    // The poll stops while an RTTY transmission runs through the radio.
    void PausePoll(bool paused);

    // VFO groups
    fw::GroupBox *GroupVFOA = nullptr, *GroupVFOB = nullptr, *GroupBox5 = nullptr;
    fw::Label *StaticVFOA = nullptr, *StaticVFOB = nullptr, *StaticRit = nullptr, *StaticXit = nullptr,
              *StaticRXIT = nullptr, *StaticModeA = nullptr, *StaticModeB = nullptr,
              *StaticSubDataA = nullptr, *StaticSplit = nullptr, *StaticFilterwidthA = nullptr,
              *StaticFilterwidthB = nullptr, *StaticFilterCenterA = nullptr, *StaticBandLock = nullptr;
    fw::TextField *TextVFOA = nullptr, *TextVFOB = nullptr;
    fw::BevelButton *BevelLockA = nullptr, *BevelUnlockA = nullptr, *BevelPre = nullptr, *BevelAtt = nullptr,
                    *BevelLockB = nullptr, *BevelUnlockB = nullptr, *BevelPreB = nullptr,
                    *BevelAttB = nullptr, *BevelLink = nullptr, *BevelAB = nullptr, *BevelAisB = nullptr,
                    *BevelSplit = nullptr, *BevelSub = nullptr, *BevelDiversity = nullptr;
    std::array<RadioBevel *, TRCVR::K3Cmd::kBandButtons> BevelBand{};
    RadioBevel *BevelModeCW = nullptr, *BevelModeFSK = nullptr, *BevelModeAFSK = nullptr,
               *BevelModeSSB = nullptr;
    fw::PopupMenu *PopSound = nullptr;

    // Settings, options, sub receiver
    fw::GroupBox *GroupSettings = nullptr, *GroupOptions = nullptr, *GroupSubRX = nullptr;
    fw::ControlArray<fw::Label> StaticText1;
    fw::Label *StaticPower = nullptr, *StaticMicGain = nullptr, *StaticComp = nullptr, *StaticSpeed = nullptr,
              *StaticMonitor = nullptr, *StaticLineOut = nullptr, *StaticTuningPwr = nullptr,
              *StaticFSKPolarity = nullptr, *StaticOptions = nullptr, *StaticRXAnt = nullptr,
              *StaticAux = nullptr, *StaticNB = nullptr, *StaticNR = nullptr;
    fw::BevelButton *BevelExit = nullptr;

    // Top row, VOX, memories, macros
    fw::Label *StaticTXon = nullptr, *StaticTXonTest = nullptr, *StaticSubMode = nullptr,
              *StaticPlay = nullptr;
    fw::GroupBox *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr;
    fw::Label *StaticCW = nullptr, *StaticQSK2 = nullptr;
    fw::BevelButton *BevelBank1 = nullptr, *BevelBank2 = nullptr;
    std::array<RadioBevel *, 5> BevelMem{}; // 1..4
    fw::PushButton *PushAbort = nullptr, *PushEditMacro = nullptr;
    std::array<fw::BevelButton *, 13> BevelTXMcr{}; // 1..12

    // Frequency memories
    fw::TabPanel *TabPanel1 = nullptr;
    fw::ListBox *ListMem = nullptr, *ListMemFixed = nullptr;
    fw::PushButton *PushAdd = nullptr, *PushDelete = nullptr, *PushAdd2 = nullptr, *PushDelete2 = nullptr;

    fw::Timer *TimerK3 = nullptr;

    void Event_Open() override;
    void Event_Close() override;
    bool Event_KeyDown(const fw::Key &key) override;

    // Handlers the layout binds.
    void BevelBand_Push(int n, bool longPush);
    void Mode_Push(TRCVR::K3Cmd::ModeButton b, bool longPush);
    void BevelMem_Push(int n, bool longPush);
    void Button_Action(TRCVR::K3Cmd::Button b);
    void BevelAisB_Action();
    void PopSound_Change();
    void StaticVFO_MouseDown(bool vfoB);
    bool TextVFO_KeyDown(bool vfoB, const fw::Key &key);
    void TextVFO_LostFocus(bool vfoB);
    void MenuItem_MouseDown(qint32 item);
    void BevelExit_Action();
    void BevelBank_Action(int bank);
    void PushAbort_Action();
    void BevelTXMcr_Action(int n);
    void PushEditMacro_Action();
    void PushAdd_Action();
    void PushAdd2_Action();
    void PushDelete_Action(bool fixed);
    void ListMem_Recall(bool fixed);
    void TimerK3_Action();

private:
    void BuildSettings();
    void BuildVfos();
    void BuildMemoriesAndMacros();
    void BuildBandsAndLists();
    void CommitFrequency(bool vfoB, bool commaIsPoint);
    void FillList(bool fixed);

    std::unique_ptr<TRCVR::K3Control> control_;
};

} // namespace tarvik
