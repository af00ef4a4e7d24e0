// Zonelist's main window: the three tables of WAE.rsd (entities, prefixes,
// full calls) as lists on three tabs, edited in place, extended, shortened,
// checked and saved back to the file.
#pragma once

#include "framework/gui/Window.h"

#include <functional>

namespace fw {
class Label;
class ListBox;
class PushButton;
class TabPanel;
} // namespace fw

namespace zonelist {

class Window1 : public fw::Window {
    Q_OBJECT
public:
    Window1();

    // Name of the country-list file, resolved in the user data folder.
    QString filename = "WAE.rsd";
    QString FilePath() const;

    // True while the lists hold edits that are not saved.
    bool Datachanged = false;

    // Set when the file could not be opened or a table of it not read to its end: the
    // lists show what was read, and Save refuses to replace the file by them.
    bool FileIncomplete() const { return unreadable_ || !incomplete_.isEmpty(); }

    fw::TabPanel *TabPanel1 = nullptr;
    fw::ListBox *ListDXCC = nullptr;
    fw::ListBox *ListPrefix = nullptr;
    fw::ListBox *ListCalls = nullptr;
    fw::PushButton *PushDeleteDXCC = nullptr;
    fw::PushButton *PushAddDXCC = nullptr;
    fw::PushButton *PushCheckDXCC = nullptr;
    fw::Label *StaticDXCC = nullptr;
    fw::PushButton *PushDeletePre = nullptr;
    fw::PushButton *PushAddPre = nullptr;
    fw::Label *StaticPrefix = nullptr;
    fw::PushButton *PushDeleteCall = nullptr;
    fw::PushButton *PushAddCall = nullptr;
    fw::Label *StaticCalls = nullptr;
    fw::PushButton *PushSave = nullptr;

    // Asked when WAE.rsd is missing at start, or cannot be used and is not replaced by the
    // shipped file: quits the program.
    std::function<void()> QuitProgram;

    // Lists (Window1_Lists.cpp)
    void ListDXCC_Open();
    void ListPrefix_Open();
    void ListCalls_Open();
    void List_CellAction(fw::ListBox *list, int row, int column);
    bool ListDXCC_CompareRows(int row1, int row2, int column, int &result);

    // Saving (Window1_Save.cpp); true when the new file is in place.
    bool PushSave_Action();

    // Row buttons (Window1_Rows.cpp)
    void PushAddDXCC_Action();
    void PushAddPre_Action();
    void PushAddCall_Action();
    void PushDeleteDXCC_Action();
    void PushDeletePre_Action();
    void PushDeleteCall_Action();
    void PushCheckDXCC_Action();

    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Resized() override;

private:
    enum class LoadOutcome { Loaded, Missing, Unopenable };
    LoadOutcome LoadList(fw::ListBox *list, const QString &table, int columns, fw::Label *label,
                         bool reports);
    void AddRow(fw::ListBox *list, const QString &placeholder, fw::Label *label);
    void DeleteRow(fw::ListBox *list, fw::Label *label);
    bool CheckFile();
    void UpdateButtons();
    void Layout();
    bool fileMissing_ = false;
    bool unreadable_ = false;
    QStringList incomplete_; // "prefix: <reason>" per table cut short
};

// "312 entries": the count labels' text (no singular form).
QString EntriesText(int count);

} // namespace zonelist
