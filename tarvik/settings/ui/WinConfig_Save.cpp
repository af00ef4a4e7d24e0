// Save and Cancel: the checks, the preferences file, the log's own-station
// rows, the hand-over to the running logger and the restart of its ports.
#include "tarvik/settings/ui/WinConfig.h"

#include "framework/gui/Dialogs.h"

#include "tarvik/logdb/DBModul.h"
#include "tarvik/settings/OwnStation.h"
#include "tarvik/settings/SettingsApply.h"
#include "tarvik/settings/SettingsChecks.h"
#include "tarvik/settings/SettingsHost.h"
#include "tarvik/settings/SettingsRules.h"

namespace tarvik {

namespace {
// Takes the window's values through a save in fixed steps: check, preferences file, own-station
// rows in the log, running logger, radio port. A step that fails ends the save there, with the
// window open and the Save button usable again. Gather turns the controls into one Preferences,
// used for the file and again for the logger, while TabChanged tells the steps which pages were
// touched. Closing is governed by keepOnClose_, which turns it into hiding while band edges are
// required, and LogChanged replaces the window when another log is in use.
template <size_t N>
void Read(std::array<bool, N> &out, fw::CheckBox *(WinConfig::*box)(int) const, const WinConfig &w) {
    // The count comes from the array, so its length must match the number of boxes the accessor
    // serves.
    for (size_t i = 0; i < N; ++i)
        out[i] = (w.*box)(int(i))->Value();
}
} // namespace

void WinConfig::AddSaveHandlers() {
    On("PushSave_Action", [this](fw::Control &) { PushSave_Action(); });
    On("PushCancel_Action", [this](fw::Control &) {
        if (keepOnClose_)
            Hide();
        else
            Close();
    });
}

void WinConfig::RequireBandEdges() {
    // Counts the page as changed without an edit, so a save hands the band edges to the check as
    // changed even if the operator touched nothing.
    TabChanged[Frequencies] = true;
    PushCancel()->SetVisible(false);
    keepOnClose_ = true;
}

void WinConfig::Discard() {
    // The flag has to fall first, since Event_CancelClose would otherwise refuse the close and
    // only hide the window.
    keepOnClose_ = false;
    Close();
}

// What this costs: what was typed into the window and not saved (it was typed against the log
// before); a modal showing ends with it, the new one is not modal and takes no keyboard; a window
// never shown (made, not yet opened) is made anew only when it was kept for the band edges.
void WinConfig::LogChanged() {
    WinConfig *before = fw::InstanceIfOpen<WinConfig>();
    if (!before)
        return;
    // All three values are read before Discard, because the old window must not be used after it
    // is closed.
    const bool shown = before->isVisible();
    const bool required = before->BandEdgesRequired();
    const int page = before->TabPanel1()->Value();
    before->Discard(); // a modal showing of it ends here
    if (!shown && !required)
        return;
    WinConfig &now = fw::Instance<WinConfig>();
    if (required)
        now.RequireBandEdges();
    now.TabPanel1()->SetValue(page);
    // A window that was hidden but still required is made anew and stays hidden.
    if (shown)
        now.ShowInactive();
}

bool WinConfig::Event_CancelClose(bool appQuitting) {
    // Returning false lets the close go on. Quitting passes even while band edges are required, or
    // the window would hold up the end of the program.
    if (!keepOnClose_ || appQuitting)
        return false;
    Hide();
    return true;
}

// Runs twice in one save, for the file and in SetData, so it must only read the controls. Fields
// with no control here keep what a new Preferences holds.
Preferences WinConfig::Gather() const {
    Preferences p;
    p.AutoUTC = CheckAutoUTC()->Value();
    p.UTCOffset = PopupUTC()->ListIndex();
    p.Station = EditStation()->Text();
    p.Op = EditOp()->Text();
    p.microHAMport = PopMicroHamPort()->PortName();
    // LoadGeneral takes this word, in any letter case, as row 0 of the popup.
    if (p.microHAMport.isEmpty())
        p.microHAMport = QStringLiteral("None");
    p.UseMHCW = CheckMHCW()->Value();
    p.UseMHRTTY = CheckMHRTTY()->Value();
    p.UseMHTRX = CheckMHTRX()->Value();
    p.UseMHAFSK = CheckMHAFSK()->Value();
    p.UseMHVoice = CheckMHVoice()->Value();
    p.UseMHPSK = CheckMHPSK()->Value();
    p.StartExchangeKey = EditExchange()->Text();
    p.SunBelow = PopTwilight()->ListIndex();
    p.DistancesIn = PopDistancesIn()->ListIndex();

    // The item's text is stored, not its index as with the other popups. LoadRadioAndKeyer looks
    // the text up again, so a renamed item would no longer be found and "Off" would stay.
    for (int i = 0; i < 6; ++i)
        p.TuningStep[i] = PopTS(i)->Text();
    p.TRCVRPortName = PopupPort()->PortName();
    p.TRCVRType = PopTRCVR()->ListIndex();
    p.TRCVRBaud = PopupBaud()->ListIndex();
    p.TRCVRBits = PopupBits()->ListIndex();
    p.TRCVRParity = PopupParity()->ListIndex();
    p.TRCVRStopbits = PopupStopbits()->ListIndex();
    p.TRCVRXon = CheckXon()->Value();
    p.TRCVRRTS = CheckRTS()->Value();
    p.TRCVRDTR = CheckDTR()->Value();
    p.TRCVRUseCTS = CheckTXUseCTS()->Value();
    p.TRCVRUseDTR = CheckTXUseDTR()->Value();

    p.CWInterface = PopupInterface()->ListIndex();
    p.CWPortName = PopupCW()->PortName();
    p.CheckDataTermReady = CheckDataTermReady()->Value();
    p.CheckReqToSend = CheckReqToSend()->Value();
    p.CheckUseDTR = CheckUseDTR()->Value();
    p.CheckPaddleToneOnly = CheckPaddleToneOnly()->Value();
    p.KeyerSideTone = PopCWSideTone()->ListIndex();
    p.KeyerMode = PopupKeyMode()->ListIndex();
    Read(p.CWModeBit, &WinConfig::CheckModeBit, *this);
    p.CWAbk = CheckAbk()->Value();
    p.CWWeighting = SliderWeighting()->Value();
    p.CWMin = SliderMin()->Value();
    p.CWMax = SliderMax()->Value();
    p.AutoCQ_CW_Delay = SliderAutoCQCW()->Value();

    p.RTTYPortName = PopupRTTYPort()->PortName();
    p.RTTYInterface = PopupRTTYInterface()->ListIndex();
    p.RTTYBaud = PopupRTTYBaud()->ListIndex();
    p.RTTYRXRev = CheckRXRev()->Value();
    p.RTTYTXRev = CheckTXRev()->Value();
    p.RTTYTones = PopTones()->ListIndex();
    p.UseCMTones = CheckUseCocoaTones()->Value();
    p.RTTYFontSize = PopRTTYFontSize()->ListIndex();
    p.RTTYTrxMode = PopupRTTYTrxMode()->ListIndex();
    p.AutoCQ_RTTY_Delay = SliderAutoCQRTTY()->Value();

    p.VoiceKeyer = PopVoice()->ListIndex();
    p.VoicePTT = PopVoicePTT()->ListIndex();
    p.AutoCQ_Delay_Delay = SliderAutoCQVoice()->Value();
    p.BPSKInterface = PopBPSKModem()->ListIndex();
    p.BPSKFontSize = PopBPSKFontSize()->ListIndex();
    p.HellInterface = PopHellModem()->ListIndex();
    p.HellFontSize = PopHellFontSize()->ListIndex();
    for (int n = 1; n <= 8; ++n) {
        // Texts as typed; the CW and RTTY captions without the blanks around them.
        p.CWText[n] = EditCW(n)->Text();
        p.CWBevelText[n] = EditCWBevel(n)->Text().trimmed();
        p.RTTYText[n] = EditRTTY(n)->Text();
        p.RTTYBevelText[n] = EditRTTYBevel(n)->Text().trimmed();
        p.VoiceFile[n] = StaticAudioFile(n)->Text();
        p.PhoneBevelText[n] = EditPhoneBevel(n)->Text();
        p.BPSKText[n] = EditBPSK(n)->Text();
        p.BPSKBevelText[n] = EditPSKBevel(n)->Text();
        p.HellText[n] = EditHell(n)->Text();
        p.HellBevelText[n] = EditHellBevel(n)->Text();
    }

    // Ten rows of four values fill elements 1 to 40: row 0 gives 1 to 4, row 2 column 3 gives 11,
    // row 9 ends at 40. LoadLists uses the same formula, so both must change together. Column 0 is
    // not stored.
    for (int r = 0; r < 10; ++r)
        for (int c = 1; c <= 4; ++c)
            p.QRG[4 * r + c] = settings::LeadingNumber(ListQRG()->Cell(r, c));

    p.AutoConnect = CheckAutoConnect()->Value();
    Read(p.CheckBand, &WinConfig::CheckBand, *this);
    Read(p.CheckMode, &WinConfig::CheckMode, *this);
    Read(p.CheckDXCont, &WinConfig::CheckDXCont, *this);
    Read(p.CheckCont, &WinConfig::CheckCont, *this);
    p.Cluster.clear();
    // LoadLists splits an entry at '#' and takes the first three parts, so separator and column
    // order must match there. An empty middle column gives "a##c" and keeps its place.
    for (int r = 0; r < ListCluster()->ListCount(); ++r)
        p.Cluster << QStringList{ListCluster()->Cell(r, 0), ListCluster()->Cell(r, 1),
                                 ListCluster()->Cell(r, 2)}
                         .join(QLatin1Char('#'));

    p.MultiUser = PopLAN()->ListIndex();
    p.LanPort = settings::LeadingInt(EditLANPort()->Text());
    p.LanName = QString(); // a field nothing fills
    p.SendDX = CheckSendDX()->Value();
    p.UseDX = CheckUseDX()->Value();
    p.RefreshLog = CheckRefreshLog()->Value();
    p.RefreshStat = CheckRefreshStats()->Value();
    p.LanKey = EditLANKey()->Text().trimmed();
    return p;
}

// Tells the operator what was refused and shows the field; Save can be pressed again.
void WinConfig::Refuse(const settings::Refusal &r) {
    using Field = settings::Refusal::Field;
    fw::Beep();
    // The page comes to the front first, so that the row selected next can be seen while the
    // message is up. The focus is set after the message has been answered.
    TabPanel1()->SetValue(r.page);
    if (r.field == Field::BandEdges)
        ListQRG()->SetListIndex(r.row);
    else if (r.field == Field::Cluster)
        ListCluster()->SetListIndex(r.row);
    fw::MsgBox(r.message);
    if (r.field == Field::MyCall)
        EditMyCall()->SetFocus();
    else if (r.field == Field::Locator)
        EditLocator()->SetFocus();
    else if (r.field == Field::LanPort)
        EditLANPort()->SetFocus();
    else if (r.field == Field::OwnNum)
        EditInfo(1)->SetFocus();
    PushSave()->SetEnabled(true);
}

void WinConfig::PushSave_Action() {
    // Keeps a second press from starting another save while this one runs. Every early return
    // below has to enable the button again, which Refuse does for the checks.
    PushSave()->SetEnabled(false);
    settings::SaveForm form;
    form.contestIdx = settings::Host().State().contest.ContestIdx;
    // The own exchange is checked where it is stored: with the General page changed.
    if (DBModul::DBfile.IsValid() && TabChanged[General] && EditInfo(1)->Visible())
        form.ownNum = EditInfo(1)->Text();
    else
        form.contestIdx = -1;
    form.myCall = EditMyCall()->Text();
    form.locator = EditLocator()->Text();
    form.op = EditOp()->Text();
    form.edgesChanged = TabChanged[Frequencies];
    // The check gets the cells as typed, column 0 included, while Gather keeps only the numbers of
    // columns 1 to 4.
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c <= 4; ++c)
            form.qrg[r][c] = ListQRG()->Cell(r, c);
    form.networkChanged = TabChanged[Network];
    form.lanPort = EditLANPort()->Text();
    form.clusterChanged = TabChanged[Cluster];
    for (int r = 0; r < ListCluster()->ListCount(); ++r)
        form.cluster << QStringList{ListCluster()->Cell(r, 0), ListCluster()->Cell(r, 1),
                                    ListCluster()->Cell(r, 2)};
    if (const auto refusal = settings::CheckForSave(form)) {
        Refuse(*refusal);
        return;
    }
    // The field being edited is left, so that its own checks run before anything is stored.
    EditName()->SetFocus();
    // The second move matters when EditName itself was being edited: the first call then leaves
    // nothing, and only this one takes the focus away from it.
    EditPort()->SetFocus();
    // A port name still being typed counts as typed.
    for (PortPopup *port : {PopupPort(), PopupCW(), PopupRTTYPort(), PopMicroHamPort()})
        port->Commit();

    // The file first: when it cannot be written nothing else changes and the
    // window stays open with the operator's values.
    const QString file = Preferences::File();
    QString error;
    ChangedTabs changed;
    std::copy(TabChanged.begin(), TabChanged.end(), changed.begin());
    if (!Gather().Save(file, changed, &error)) {
        fw::Beep();
        fw::MsgBox(QStringLiteral("Can't save the preferences in %1: %2").arg(file, error));
        PushSave()->SetEnabled(true);
        return;
    }
    if (DBModul::DBfile.IsValid() && TabChanged[General]) {
        settings::OwnStationForm own;
        own.call = EditMyCall()->Text();
        own.locator = EditLocator()->Text();
        for (int i = 0; i < 3; ++i)
            own.info[i] = EditInfo(i)->Text();
        own.info0Shown = EditInfo(0)->Visible();
        own.multiIndex = PopMulti()->ListIndex();
        own.incChecked = CheckInc()->Value();
        // The preferences file is already written at this point. A failure here returns before
        // SetData, so the running logger and its ports go on with their old values.
        if (!settings::StoreOwnStationRows(
                settings::OwnStationRows(settings::Host().State().contest.ContestIdx, own))) {
            fw::MsgBox(QStringLiteral("You have to open/create a logfile first!"));
            PushSave()->SetEnabled(true);
            return;
        }
    }
    SetData();
    // The ports read their settings from the file just written.
    settings::PortRestart ports;
    ports.radio = TabChanged[Trcvr];
    settings::Host().ReopenPorts(ports);
    // Cleared only now that all steps have succeeded, and before Close, which would otherwise just
    // hide the window.
    keepOnClose_ = false;
    Close();
}

void WinConfig::SetData() {
    settings::ApplyInput in;
    in.prefs = Gather();
    std::copy(TabChanged.begin(), TabChanged.end(), in.changed.begin());
    in.myCall = EditMyCall()->Text();
    in.locator = EditLocator()->Text();
    for (int i = 0; i < 3; ++i)
        in.info[i] = EditInfo(i)->Text();
    // Tells a first field that is hidden from one that is shown but left empty; the text alone
    // cannot.
    in.info0Shown = EditInfo(0)->Visible();
    in.multiText = PopMulti()->Text();
    in.incChecked = CheckInc()->Value();
    // Comes from the member filled by LoadModes, not from a control; Gather takes only the file
    // names of the voice memories.
    in.voiceMemory = VoiceMemory;
    settings::Host().ApplySettings(in);
}

} // namespace tarvik
