// Opening the settings window: every control from the preferences file or
// from the running logger, in the order in which their handlers must see the
// values, then the contest rows of the General page.
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/gui/Dialogs.h"

#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsHost.h"
#include "tarvik/settings/SettingsRules.h"

namespace tarvik {

namespace {

// A stored position; one outside the popup's items leaves the popup as it is.
void Select(fw::PopupMenu *pop, int index) {
    if (index >= 0 && index < pop->ListCount())
        pop->SetListIndex(index);
}

// The same for a popup that other controls depend on: its rule runs also
// when the stored choice is the one the layout shows.
void Choose(fw::PopupMenu *pop, int index) {
    if (index >= 0 && index < pop->ListCount() && index == pop->ListIndex() && pop->Change)
        pop->Change();
    else
        Select(pop, index);
}

} // namespace

void WinConfig::Event_Open() {
    const QStringList ports = settings::Host().SerialPorts();
    for (const QString &port : ports)
        for (fw::PopupMenu *pop : {PopupPort(), PopupCW(), PopupRTTYPort(), PopMicroHamPort()})
            pop->AddRow(port);
    const Preferences p = Preferences::Load(Preferences::File());
    LoadGeneral(p);
    LoadRadioAndKeyer(p);
    LoadModes(p);
    LoadLists(p);
    LayoutInit();
    for (int page = General; page <= Cluster; ++page)
        TabChanged[page] = false;
}

// The stored port of a device, only with a device chosen: the serial device of
// that name, or the name as typed when the computer lists no such device (a
// path, or an adapter not plugged in now).
void WinConfig::SelectPort(PortPopup *port, const fw::PopupMenu *device, const QString &name) {
    port->SetPortName(device->ListIndex() >= 1 ? name : QString());
}

void WinConfig::LoadGeneral(const Preferences &p) {
    const MainState &s = settings::Host().State();
    PopupContest()->AddRow(QStringLiteral("Plugin"));
    EditMyCall()->SetText(s.own.MyCall);
    EditStation()->SetText(s.own.station);
    EditOp()->SetText(s.own.op);
    EditLocator()->SetText(s.own.MyLocator);
    if (s.contest.PluginContest)
        PopupContest()->SetListIndex(PopupContest()->ListCount() - 1);
    else
        Select(PopupContest(), s.contest.ContestIdx);
    Select(PopupUTC(), p.UTCOffset);
    CheckAutoUTC()->SetValue(p.AutoUTC);
    const bool none = p.microHAMport.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0;
    if (none)
        Choose(PopMicroHamPort(), 0);
    else
        PopMicroHamPort()->SetPortName(p.microHAMport);
    // As stored, not as in use: a microHAM port that did not open leaves its
    // uses off in the running logger, and a save must not clear them. In this
    // order: what a later box's handler does wins.
    CheckMHCW()->SetValue(p.UseMHCW);
    CheckMHRTTY()->SetValue(p.UseMHRTTY);
    CheckMHTRX()->SetValue(p.UseMHTRX);
    CheckMHVoice()->SetValue(p.UseMHVoice);
    CheckMHPSK()->SetValue(p.UseMHPSK);
    CheckMHAFSK()->SetValue(p.UseMHAFSK);
    Select(PopTwilight(), p.SunBelow);
    Select(PopDistancesIn(), s.times.DistancesIn);
    EditExchange()->SetText(p.StartExchangeKey);
}

void WinConfig::LoadRadioAndKeyer(const Preferences &p) {
    const MainState &s = settings::Host().State();
    for (int i = 0; i < 6; ++i)
        PopTS(i)->SelectText(p.TuningStep[i]); // no such item: "Off" stays

    Choose(PopTRCVR(), p.TRCVRType);
    SelectPort(PopupPort(), PopTRCVR(), p.TRCVRPortName);
    Select(PopupBaud(), p.TRCVRBaud);
    Select(PopupBits(), p.TRCVRBits);
    Select(PopupParity(), p.TRCVRParity);
    Select(PopupStopbits(), p.TRCVRStopbits);
    CheckXon()->SetValue(p.TRCVRXon);
    CheckRTS()->SetValue(p.TRCVRRTS);
    CheckDTR()->SetValue(p.TRCVRDTR);
    CheckTXUseCTS()->SetValue(p.TRCVRUseCTS);
    CheckTXUseDTR()->SetValue(p.TRCVRUseDTR);

    Choose(PopupInterface(), p.CWInterface);
    CheckDataTermReady()->SetValue(p.CheckDataTermReady);
    CheckReqToSend()->SetValue(p.CheckReqToSend);
    CheckUseDTR()->SetValue(p.CheckUseDTR);
    CheckPaddleToneOnly()->SetValue(p.CheckPaddleToneOnly);
    Select(PopCWSideTone(), p.KeyerSideTone);
    SelectPort(PopupCW(), PopupInterface(), p.CWPortName);
    for (int n = 1; n <= 8; ++n) {
        EditCW(n)->SetText(s.keyer.CWText[n].trimmed());
        EditCWBevel(n)->SetText(s.keyer.CWBevelText[n]);
    }
    Select(PopupKeyMode(), p.KeyerMode);
    for (int i = 0; i <= 5; ++i)
        CheckModeBit(i)->SetValue(p.CWModeBit[i]);
    CheckAbk()->SetValue(p.CWAbk);
    SliderWeighting()->SetValue(p.CWWeighting);
    SliderMin()->SetValue(p.CWMin);
    SliderMax()->SetValue(p.CWMax);
    SliderAutoCQCW()->SetValue(s.keyer.AutoCQ_CW_Delay);
}

void WinConfig::LoadModes(const Preferences &p) {
    const MainState &s = settings::Host().State();
    Choose(PopupRTTYInterface(), p.RTTYInterface);
    SelectPort(PopupRTTYPort(), PopupRTTYInterface(), p.RTTYPortName);
    for (int n = 1; n <= 8; ++n) {
        EditRTTY(n)->SetText(s.digital.RTTYText[n]);
        EditRTTYBevel(n)->SetText(s.digital.RTTYBevelText[n]);
    }
    Select(PopupRTTYBaud(), p.RTTYBaud);
    CheckRXRev()->SetValue(p.RTTYRXRev);
    CheckTXRev()->SetValue(p.RTTYTXRev);
    Select(PopTones(), p.RTTYTones);
    CheckUseCocoaTones()->SetValue(s.digital.UseCocoaTones);
    Select(PopRTTYFontSize(), p.RTTYFontSize);
    SliderAutoCQRTTY()->SetValue(s.digital.AutoCQ_RTTY_Delay);
    Select(PopupRTTYTrxMode(), s.TRCVR.RTTYTrxMode);

    Choose(PopVoice(), s.keyer.VoiceKeyerMode);
    Select(PopVoicePTT(), s.keyer.VoicePTTMode);
    for (int n = 1; n <= 8; ++n) {
        VoiceMemory[n] = s.keyer.Voicememory[n];
        StaticAudioFile(n)->SetText(p.VoiceFile[n]);
        EditPhoneBevel(n)->SetText(s.keyer.PhoneBevelText[n]);
    }
    SliderAutoCQVoice()->SetValue(s.keyer.AutoCQ_Voice_Delay);

    Select(PopBPSKModem(), p.BPSKInterface);
    for (int n = 1; n <= 8; ++n) {
        EditBPSK(n)->SetText(s.digital.BPSKText[n]);
        EditPSKBevel(n)->SetText(s.digital.BPSKBevelText[n]);
    }
    Select(PopBPSKFontSize(), p.BPSKFontSize);
    Select(PopHellModem(), p.HellInterface);
    for (int n = 1; n <= 8; ++n) {
        EditHell(n)->SetText(s.digital.HellText[n]);
        EditHellBevel(n)->SetText(s.digital.HellBevelText[n]);
    }
    Select(PopHellFontSize(), p.HellFontSize);

    // The pause labels show the pauses loaded, also where a slider did not move.
    StaticCQ()->SetText(settings::AutoCqLabel(SliderAutoCQCW()->Value()));
    StaticRTTY()->SetText(settings::AutoCqLabel(SliderAutoCQRTTY()->Value()));
    StaticCQVoice()->SetText(settings::AutoCqLabel(SliderAutoCQVoice()->Value()));
}

void WinConfig::LoadLists(const Preferences &p) {
    CheckAutoConnect()->SetValue(p.AutoConnect);
    for (const QString &entry : p.Cluster) {
        const QStringList fields = entry.split(QLatin1Char('#'));
        ListCluster()->AddRow(QStringList{fields.value(0), fields.value(1), fields.value(2)});
    }
    ListCluster()->SetListIndex(-1);
    for (int i = 0; i <= 10; ++i)
        CheckBand(i)->SetValue(p.CheckBand[i]);
    for (int i = 0; i <= 2; ++i)
        CheckMode(i)->SetValue(p.CheckMode[i]);
    for (int i = 0; i <= 6; ++i)
        CheckDXCont(i)->SetValue(p.CheckDXCont[i]);
    for (int i = 0; i <= 6; ++i)
        CheckCont(i)->SetValue(p.CheckCont[i]);

    for (int r = 0; r < 10; ++r)
        for (int c = 1; c <= 4; ++c)
            if (const double v = p.QRG[4 * r + c]; v > 0)
                ListQRG()->SetCell(r, c, settings::NumberText(v));

    Select(PopLAN(), p.MultiUser);
    EditLANPort()->SetText(QString::number(p.LanPort));
    CheckSendDX()->SetValue(p.SendDX);
    CheckUseDX()->SetValue(p.UseDX);
    CheckRefreshLog()->SetValue(p.RefreshLog);
    CheckRefreshStats()->SetValue(p.RefreshStat);
    EditLANKey()->SetText(p.LanKey);
    // The LAN controls follow the choice also when it is the layout's "Off".
    ShowLanControls();
}

// The contest rows of the General page, from the running values.
void WinConfig::LayoutInit() {
    const settings::InfoLayout l =
        settings::LayoutInfo(settings::Host().State(), settings::CurrentDefinition());
    if (l.pluginLabelShown) {
        StaticPluginName()->SetVisible(true);
        if (l.pluginLabel)
            StaticPluginName()->SetText(*l.pluginLabel);
        if (l.pluginMissing) {
            fw::Beep();
            fw::MsgBox(QStringLiteral("Plugin.file is NIL"));
        }
    }
    for (int i = 0; i < 3; ++i) {
        const settings::InfoField &f = l.field[i];
        if (f.caption)
            StaticInfo(i)->SetText(*f.caption);
        if (f.value)
            EditInfo(i)->SetText(*f.value);
        if (f.readOnly)
            EditInfo(i)->SetReadOnly(*f.readOnly);
        if (f.shown) {
            OvalInfo(i)->SetVisible(true);
            StaticInfo(i)->SetVisible(true);
            EditInfo(i)->SetVisible(true);
        }
    }
    if (l.multiShown) {
        OvalInfo(3)->SetVisible(true);
        StaticInfo(3)->SetVisible(true);
        PopMulti()->SetVisible(true);
    }
    if (l.multiIndex)
        PopMulti()->SetListIndex(*l.multiIndex);
    if (l.incShown) {
        OvalInfo(4)->SetVisible(true);
        StaticInfo(4)->SetVisible(true);
        CheckInc()->SetVisible(true);
    }
    if (l.incChecked)
        CheckInc()->SetValue(*l.incChecked);
}

} // namespace tarvik
