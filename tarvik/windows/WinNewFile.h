#pragma once

#include "framework/core/FolderItem.h"
#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

#include <array>
#include <vector>

namespace tarvik {

struct ContestType;

// The new-log dialog: the contest of a new log, the own call and locator and the contest's
// own-station facts. Reached through fw::Instance<WinNewFile>() and shown with ShowModal().
class WinNewFile : public fw::Window {
public:
    // Members of the control arrays carry their index.
    class EditInfo : public fw::TextField {
    public:
        EditInfo(QWidget *parent, int index, int left, int top, int width, int height);
    };
    class StaticInfo : public fw::Label {
    public:
        StaticInfo(QWidget *parent, int index, int left, int top, int width, int height, const QString &text);
    };
    class OvalInfo : public fw::Oval {
    public:
        OvalInfo(QWidget *parent, int index, int left, int top, int width, int height);
    };

    WinNewFile();

    // Controls, in creation order.
    fw::PushButton *PushOkay = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::Label *StaticText20 = nullptr;
    fw::Label *StaticText45 = nullptr;
    fw::TextField *EditMyCall = nullptr;
    fw::Oval *Oval2 = nullptr;
    fw::PopupMenu *PopMulti = nullptr;
    fw::PopupMenu *PopupContest = nullptr;
    fw::CheckBox *CheckInc = nullptr;
    fw::Label *StaticText21 = nullptr;
    fw::TextField *EditLocator = nullptr;
    fw::Oval *Oval3 = nullptr;
    fw::ControlArray<EditInfo> EditInfos;     // 0..3 (3: the own state, group 5)
    fw::ControlArray<StaticInfo> StaticInfos; // 0..5
    fw::ControlArray<OvalInfo> OvalInfos;     // 0..5

    // Number of built-in contest rows; the first definition-file row.
    int PluginFileOffset = 0;
    // One definition file per definition-file row, in row order: only files the loader takes.
    std::vector<fw::FolderItem> PluginFile;
    // The contest name of each of them as the file holds it (the row shows it bounded).
    std::vector<QString> PluginName;
    // A definition-file row is chosen.
    bool IsaPlugin = false;

    // Event handlers.
    void PushOkay_Action();
    void PushCancel_Action();
    void EditMyCall_TextChange();
    void EditMyCall_Open();
    void PopupContest_Change();
    bool StaticText21_MouseDown(int x, int y);
    void StaticText21_MouseEnter();
    void StaticText21_MouseExit();
    void EditLocator_Open();
    void EditLocator_LostFocus();
    void EditLocator_GotFocus();
    void Event_Open() override;

    // Shows or hides an info group (mark, label and input) as a whole.
    void ShowGroup(int group, bool on);
    bool GroupVisible(int group) const;

private:
    void FillInfo();
    // In a contest of locators the own locator is the operator's only: a filled one is cleared.
    void KeepOwnLocator();
    // The own state or province is asked where the own station sends one (country key dxcc).
    void AskOwnState(const QString &dxcc);
    void PluginLayoutInit(int index);
    void SetInfo(int k, const QString &label, bool readOnly);
    // Captions and read-only state of the contest's own-station fields; shows them.
    void SetOwnInfos(const ContestType &contest);

    int BandTimerMode = 0;
    bool checkingLocator_ = false;
    // The default locator the call's country put into the locator field; a locator the
    // operator typed instead is kept.
    QString locatorFilled_;
    // What the fill step last wrote into inputs 0 to 2 (the country's key, zone, continent).
    std::array<QString, 3> infoFilled_;
    void SetFilledInfo(int k, const QString &text);
    // An input the operator must fill for the contest keeps only what the operator typed.
    void ClearFilledInfo(int k);
};

} // namespace tarvik
