// Exchange info fields per contest: which groups a contest shows and what the own call fills in.
#include "tarvik/windows/WinNewFile.h"

#include "framework/core/Clock.h"
#include "tarvik/contest/ContestDescription.h"
#include "tarvik/contest/Plugin.h"

#include "common/contestdef/ContestDefinition.h"
#include "common/country/ContestTypes.h"
#include "common/country/DXCC.h"

#include <QDateTime>

namespace tarvik {

// The group number is also the index of the mark and the label, but not always of the input: group
// 3 has a popup, group 4 a check box, and group 5 uses text input 3.
void WinNewFile::ShowGroup(int group, bool on) {
    if (auto *mark = OvalInfos(group))
        mark->SetVisible(on);
    if (auto *label = StaticInfos(group))
        label->SetVisible(on);
    if (group <= 2) {
        if (auto *input = EditInfos(group))
            input->SetVisible(on);
    } else if (group == 3) {
        PopMulti->SetVisible(on);
    } else if (group == 4) {
        CheckInc->SetVisible(on);
    } else if (group == 5) {
        EditInfos(3)->SetVisible(on);
    }
}

// The label speaks for the whole group, as ShowGroup switches its parts together; a group without
// a label counts as hidden.
bool WinNewFile::GroupVisible(int group) const {
    const auto *label = StaticInfos(group);
    return label && label->Visible();
}

// Remembers what it writes, so that ClearFilledInfo can later tell a filled value from a typed
// one. Only inputs 0 to 2 have such a memory, so k must stay in that range.
void WinNewFile::SetFilledInfo(int k, const QString &text) {
    EditInfos(k)->SetText(text);
    infoFilled_[static_cast<size_t>(k)] = text;
}

// If the fill step wrote "14" and the operator changed it to "5", the texts differ and "5" stays;
// an untouched "14" is emptied, and its memory with it.
void WinNewFile::ClearFilledInfo(int k) {
    const QString &filled = infoFilled_[static_cast<size_t>(k)];
    if (!filled.isEmpty() && EditInfos(k)->Text() == filled)
        SetFilledInfo(k, QString());
}

void WinNewFile::SetInfo(int k, const QString &label, bool readOnly) {
    StaticInfos(k)->SetText(label);
    EditInfos(k)->SetReadOnly(readOnly);
    ShowGroup(k, true);
}

// Shows the fields the contest uses but hides none, so the caller must have hidden the groups
// first.
void WinNewFile::SetOwnInfos(const ContestType &contest) {
    const OwnFieldSet own = contest.OwnStation();
    for (int k = 0; k < int(own.size()); ++k) {
        const OwnField &f = own[size_t(k)];
        if (!f.used)
            continue;
        // A kept lock changes only the caption: the input stays read-only or writable as it was
        // before.
        if (f.lock == OwnLock::Kept) {
            StaticInfos(k)->SetText(f.caption);
            ShowGroup(k, true);
        } else {
            SetInfo(k, f.caption, f.lock == OwnLock::ReadOnly);
        }
    }
}

void WinNewFile::PopupContest_Change() {
    IsaPlugin = false;
    const int row = PopupContest->ListIndex();
    // PluginFileOffset is 0 until Event_Open has counted the built-in rows; the second test keeps
    // each row a built-in one until then.
    if (row >= PluginFileOffset && PluginFileOffset > 0) {
        IsaPlugin = true;
        PluginLayoutInit(row);
        return;
    }
    // Every built-in contest starts from nothing shown, so that no group of the contest chosen
    // before is left over.
    for (int g = 0; g <= 5; ++g)
        ShowGroup(g, false);
    const ContestType &contest = ContestCaps(row);
    switch (contest.ownInfo) {
    case OwnInfo::DxccZoneCnt:
        FillInfo();
        SetOwnInfos(contest);
        // FillInfo asks this too, but returns early while the country data is not valid; here the
        // question is put in that case as well, with the key that stands in the input.
        AskOwnState(EditInfos(0)->Text());
        break;
    case OwnInfo::FieldDay:
        SetOwnInfos(contest);
        ClearFilledInfo(1); // no continent or zone is a class and a section
        ShowGroup(3, true);
        break;
    case OwnInfo::NumItuCnt: // "My cont:" keeps its read-only state
        SetOwnInfos(contest);
        FillInfo();
        break;
    case OwnInfo::WAG: // the fill step shows "TX num:" for a German station
        StaticInfos(0)->SetText(contest.OwnStation()[0].caption);
        // Other contests lock this input, so it is opened before the group can be shown.
        EditInfos(0)->SetReadOnly(false);
        FillInfo();
        break;
    case OwnInfo::Cnt:
        SetOwnInfos(contest);
        FillInfo();
        break;
    case OwnInfo::DxccCnt:
        FillInfo();
        SetOwnInfos(contest);
        break;
    case OwnInfo::Num: // the power (ARRL DX, DX side), the state or province (W/VE side)
        SetOwnInfos(contest);
        // What the fill step wrote there for another contest (the own country key, a zone) is
        // no power and no state: only what the operator typed stays.
        ClearFilledInfo(0);
        break;
    case OwnInfo::AutoInc:
        ShowGroup(4, true);
        break;
    case OwnInfo::None:
    case OwnInfo::Locator:
    case OwnInfo::Definition:
        break;
    }
    // Needed here as well, because some branches, such as the one for locator contests, never
    // reach FillInfo, and a default from the contest before could stay in the field.
    KeepOwnLocator();
}

// Rows of definition files never show the group; for a built-in contest OwnStateMode decides by
// the contest and the country key.
void WinNewFile::AskOwnState(const QString &dxcc) {
    const int row = PopupContest->ListIndex();
    const bool pluginRow = row >= PluginFileOffset && PluginFileOffset > 0;
    ShowGroup(5, !pluginRow && OwnStateMode(row, dxcc).has_value());
}

void WinNewFile::KeepOwnLocator() {
    // Where every QSO sends the own locator and takes its distances from it, only what the
    // operator typed stands: not the country's placeholder the fill step wrote.
    const int row = PopupContest->ListIndex();
    const bool pluginRow = row >= PluginFileOffset && PluginFileOffset > 0;
    if (pluginRow || !ContestCaps(row).locator || locatorFilled_.isEmpty())
        return;
    if (EditLocator->Text() == locatorFilled_)
        EditLocator->SetText(QString());
    // Forgotten even when the operator's own text was kept: from here on nothing in the field
    // counts as filled.
    locatorFilled_.clear();
}

// Runs at each change of the call and from several contest branches, so it may overwrite only what
// it wrote itself or what the contest takes from the call.
void WinNewFile::FillInfo() {
    if (!DXCC::DXCCBaseValid)
        return;
    const QString call = EditMyCall->Text();
    const QDateTime now = fw::NowUtc();
    // One or two characters are not looked up: the inputs filled from the call are emptied, while
    // the locator stays as it is.
    const bool shortCall = call.size() < 3;
    Country c;
    if (!shortCall) {
        c = DXCC::GetDXCC(call, now);
        // A default follows the call as it is typed on, because it still equals the remembered
        // one; once the operator types another locator the two differ and it is left alone.
        if (EditLocator->Text().isEmpty() || EditLocator->Text() == locatorFilled_) {
            EditLocator->SetText(c.Locator);
            locatorFilled_ = c.Locator;
        }
        KeepOwnLocator();
    }
    const int row = PopupContest->ListIndex();
    const bool pluginRow = row >= PluginFileOffset && PluginFileOffset > 0;
    if (!pluginRow && !ContestCaps(row).builtin)
        return; // no contest chosen
    // A definition row lies beyond the built-in contests, so its kind is set here instead of being
    // looked up by row.
    switch (pluginRow ? OwnInfo::Definition : ContestCaps(row).ownInfo) {
    case OwnInfo::None:
    case OwnInfo::DxccCnt:
    case OwnInfo::Locator:
    case OwnInfo::Definition:
        SetFilledInfo(0, shortCall ? QString() : c.DXCC);
        SetFilledInfo(1, shortCall ? QString() : c.Cnt);
        break;
    case OwnInfo::DxccZoneCnt:
        SetFilledInfo(0, shortCall ? QString() : c.DXCC);
        SetFilledInfo(1, shortCall ? QString() : QString::number(c.Zone));
        SetFilledInfo(2, shortCall ? QString() : c.Cnt);
        // Asked with every change of the call, so the state group comes and goes with the country.
        AskOwnState(shortCall ? QString() : c.DXCC);
        break;
    case OwnInfo::NumItuCnt:
        SetFilledInfo(0, shortCall ? QString() : QString::number(c.ITU));
        SetFilledInfo(1, shortCall ? QString() : QString::number(c.ITU));
        SetFilledInfo(2, shortCall ? QString() : c.Cnt);
        break;
    case OwnInfo::WAG:
        // Shown only once the call has three characters and its country key is DL; a change to
        // another country hides it again.
        ShowGroup(0, !shortCall && c.DXCC.compare("DL", Qt::CaseInsensitive) == 0);
        break;
    case OwnInfo::Cnt:
        SetFilledInfo(0, shortCall ? QString() : c.Cnt);
        break;
    // These inputs hold what only the operator knows, so the call writes nothing into them.
    case OwnInfo::FieldDay:
    case OwnInfo::Num:
    case OwnInfo::AutoInc:
        break;
    }
}

void WinNewFile::PluginLayoutInit(int index) {
    // Turns the popup row into a place in PluginFile: with 40 built-in rows, row 42 is entry 2. A
    // row below the offset would wrap to a huge number and be caught by the size test.
    const size_t at = static_cast<size_t>(index - PluginFileOffset);
    if (at >= PluginFile.size())
        return;
    // Read again at every choice, as the loader reads it.
    contestdef::ContestDefinition definition;
    Plugin::Check(PluginFile[at].Name(), Plugin::PluginFolder(), &definition);
    const QString call = EditMyCall->Text();
    // Same limit of three characters as in FillInfo, but the locator is not touched here.
    if (call.size() < 3) {
        SetFilledInfo(0, QString());
        SetFilledInfo(1, QString());
    } else {
        const Country c = DXCC::GetDXCC(call, fw::NowUtc());
        SetFilledInfo(0, c.DXCC);
        SetFilledInfo(1, c.Cnt);
    }
    // Group 2 serves as the sent number here, captioned with the definition's own name for it, and
    // is shown only when TXNumber is at least 1.
    if (definition.TXNumber < 1) {
        ShowGroup(2, false);
    } else {
        StaticInfos(2)->SetText(definition.TxNumberName + ":");
        ShowGroup(2, true);
    }
    // Set each time, because a built-in contest may have left these inputs in another state: WAG,
    // for one, makes input 0 writable.
    EditInfos(0)->SetReadOnly(true);
    EditInfos(1)->SetReadOnly(true);
    EditInfos(2)->SetReadOnly(false);
    StaticInfos(0)->SetText("DXCC:");
    StaticInfos(1)->SetText("Cont:");
    ShowGroup(0, true);
    ShowGroup(1, true);
    // Input 2 may still hold a continent filled in for another contest, which would be wrong as a
    // sent number.
    EditInfos(2)->SetText(QString());
    ShowGroup(3, false);
    ShowGroup(4, false);
    EditInfos(3)->SetVisible(false);
}

} // namespace tarvik
