#pragma once
// The microKeyer II settings window ("microKeyer II Preferences"): audio
// routing, PTT and device options, display, audio levels, side tone and
// events of the keyer. Every control writes its field of the settings image
// X at once; Apply and Save as Default send X through the microHAM driver
// (as current settings or as the keyer's stored default, with the two
// display lines on a microKeyer II), make it the driver's image and store it
// with the control states in "microKeyerTwo.plist". Opening loads the
// control states from that file; their handlers rebuild X. The window keeps
// its place under "WinMKII".

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"
#include "tarvik/rig/MicroKeyerSettings.h"

namespace tarvik {

class WinMK : public fw::Window {
public:
    // The one window, built and opened on first use, shown in front.
    static WinMK &Open();

    WinMK();

    microHAM::SettingsImage X; // the settings image the controls edit

    // Controls by name (and member index for the control arrays).
    fw::GroupBox *GroupBox1(int i) const;
    // Routing groups 0..8 in the order CW1, CW2, CW3, Digi1, .., Voice3; option 0..3 "A".."D".
    fw::RadioButton *Radio(int group, int option) const;
    fw::RadioButton *RadioCW1(int i) const { return Radio(0, i); }
    fw::RadioButton *RadioCW2(int i) const { return Radio(1, i); }
    fw::RadioButton *RadioDigi2(int i) const { return Radio(4, i); }
    fw::RadioButton *RadioVoice2(int i) const { return Radio(7, i); }
    fw::CheckBox *CheckCW(int i) const;
    fw::CheckBox *CheckDigi(int i) const;
    fw::CheckBox *CheckVoice(int i) const;
    fw::CheckBox *Check(const QString &name) const; // the single check boxes, e.g. "CheckQsk"
    fw::Slider *Slider(const QString &name) const;  // "SliderPttDelay", "SliderContrast", ...
    fw::Slider *SliderAudio(int i) const;
    fw::Label *StaticPttDelay() const;
    fw::Label *StaticEventTime() const;
    fw::Label *StaticText1(int i) const;
    fw::PopupMenu *Pop(const QString &name) const; // "PopSideTone", "PopBackgroundUpper", ...
    fw::TextField *EditWelcome(int i) const;
    fw::ListBox *ListEvent(int i) const;
    fw::PushButton *PushCancel = nullptr, *PushApply = nullptr, *PushDefault = nullptr;

    // Handlers.
    void Radio_Action(int group, fw::RadioButton &button);
    void CheckPtt_Action(microHAM::SettingsImage::Column column, fw::CheckBox &box);
    void CheckFlag_Action(microHAM::SettingsImage::Flag flag, fw::CheckBox &box);
    void SliderPttDelay_ValueChanged();
    void SliderEventTime_ValueChanged();
    void SliderAudio_ValueChanged(fw::Slider &slider);
    void ListEvent_Open(fw::ListBox &list);
    bool ListEvent_CellClick(fw::ListBox &list, int row, int column);
    bool ListEvent_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void PushApply_Action();
    void PushDefault_Action();
    void PushCancel_Action();
    void Event_Open() override;
    void Event_Close() override;
    void AddMenuHandlers();
    bool _WindowClose_Action();
    bool _WindowHide_Action();
    bool _WindowResetPosition_Action();

    // The control states as the settings file keeps them.
    microHAM::KeyerControls Controls_() const;

private:
    void CreateControls();
    void CalcEvents();
    void Send(bool storeDefault);
};

} // namespace tarvik
