// The Okay button: checks, creates the log with its prefs rows, sets the main window up for it
// and records it for the next start.
#include "tarvik/windows/WinNewFile.h"

#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogHost.h"
#include "tarvik/logdb/NewLogRows.h"
#include "tarvik/settings/SettingsChecks.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/Calculations.h"
#include "common/country/ContestTypes.h"
#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"

namespace tarvik {

void WinNewFile::PushOkay_Action() {
    DBModul::LogHost &host = DBModul::Host();
    if (host.PluginContest())
        host.PluginSaveLayout();

    if (const std::optional<QString> refusal =
            DBModul::NewLogLocatorRefusal(PopupContest->ListIndex(), IsaPlugin, EditLocator->Text())) {
        checkingLocator_ = true; // the message box takes the focus: no second complaint
        fw::Beep();
        fw::MsgBox(*refusal);
        EditLocator->SetFocus();
        checkingLocator_ = false;
        return;
    }
    if (EditMyCall->Text().isEmpty()) {
        fw::Beep();
        fw::MsgBox("No call given !");
        EditMyCall->SetFocus();
        return;
    }
    if (!IsaPlugin) {
        // The own exchange's field: Field Day's second, the first elsewhere.
        const int row = PopupContest->ListIndex();
        fw::TextField *ownField = EditInfos(ContestCaps(row).ownInfo == OwnInfo::FieldDay ? 1 : 0);
        if (const std::optional<QString> own = settings::OwnExchangeRefusal(row, ownField->Text())) {
            fw::Beep();
            fw::MsgBox(*own);
            ownField->SetFocus();
            return;
        }
        if (GroupVisible(5))
            if (const std::optional<QString> state =
                    OwnStateRefusal(row, EditInfos(0)->Text(), EditInfos(3)->Text())) {
                fw::Beep();
                fw::MsgBox(*state);
                EditInfos(3)->SetFocus();
                return;
            }
    }

    DBModul::NewLogInput in;
    in.row = PopupContest->ListIndex();
    in.rowText = PopupContest->Text();
    in.isPlugin = IsaPlugin;
    if (IsaPlugin) {
        const size_t at = static_cast<size_t>(in.row - PluginFileOffset);
        if (at >= PluginFile.size())
            return;
        // The file as the loader finds it now: one it would refuse (changed or gone since the
        // dialog listed it) makes no log.
        contestdef::ContestDefinition definition;
        const Plugin::LoadReport read =
            Plugin::Check(PluginFile[at].Name(), Plugin::PluginFolder(), &definition);
        if (!read.ok()) {
            fw::Beep();
            fw::MsgBox(read.messages.empty() ? QStringLiteral("Not a Contest Plugin file!")
                                             : read.messages.front().text);
            return;
        }
        in.pluginFileName = PluginFile[at].Name();
        in.rowText =
            (definition.ContestName.isEmpty() ? PluginName[at] : definition.ContestName) + " (Plugin)";
    }
    in.call = EditMyCall->Text();
    in.locator = EditLocator->Text();
    for (int k = 0; k < 3; ++k)
        in.info[k] = EditInfos(k)->Text();
    in.multiPos = PopMulti->ListIndex();
    in.multiText = PopMulti->Text();
    in.checkInc = CheckInc->Value();
    in.germanVisible = GroupVisible(0);
    if (!IsaPlugin && GroupVisible(5))
        in.state = EditInfos(3)->Text();
    const DBModul::NewLogPlan plan = DBModul::PlanNewLog(in);

    // A cancelled file choice or a failed creation (already reported) leaves everything as it
    // was and the dialog open for another try.
    checkingLocator_ = true;
    const bool created = DBModul::CreateDB(in.row, plan.prefs);
    checkingLocator_ = false;
    if (!created)
        return;

    host.ApplyOwnStation(plan.values);
    host.PluginDeInit();
    host.CloseOpenWindow();
    host.WinInit();
    host.CalcAllOnOff(0);
    host.CalcOpOnOff(0);
    host.SetContestAndStation(in.rowText, in.call, in.locator);

    plist prefs(fw::Paths::PreferencesFile("TarvikOwn.plist"));
    prefs.error = false;
    prefs.errorMessage.clear();
    prefs.root->SetString("LogFileName", DBModul::DBfile.Path());
    prefs.Save();
    if (prefs.error)
        fw::MsgBox(prefs.errorMessage.isEmpty() ? QStringLiteral("Can't save the preferences!")
                                                : prefs.errorMessage);
    Close();
}

} // namespace tarvik
