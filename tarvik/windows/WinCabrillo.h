#pragma once

#include "tarvik/core/MainState.h"
#include "tarvik/logio/CabrilloForm.h"
#include "tarvik/logio/CabrilloSource.h"

#include "framework/gui/Controls.h"
#include "framework/gui/ListBox.h"
#include "framework/gui/Window.h"

namespace tarvik {

// The Cabrillo header form: own call, location, contest name, categories, claimed score,
// club, name, address, operators, soapbox and off-times. Save writes the Cabrillo file and
// the score summary sheet; Cancel closes. Reached through Instance() and shown modally; every
// opening builds a fresh form for the logger's state handed to it.
class WinCabrillo : public fw::Window {
public:
    // Members of the control arrays carry their index.
    class StaticNameLabel : public fw::Label {
    public:
        StaticNameLabel(QWidget *parent, int index, int left, int top, int width, const QString &text);
    };
    class EditTextField : public fw::TextField {
    public:
        EditTextField(QWidget *parent, int index, int left, int top, int width);
    };
    class EditOffField : public fw::TextField {
    public:
        EditOffField(QWidget *parent, int index, int left, int top);
    };
    class PopupCategorieMenu : public fw::PopupMenu {
    public:
        PopupCategorieMenu(QWidget *parent, int index, int left, int top, int width);
    };

    // The open form, or a new one (built and opened, not yet shown) for source.
    static WinCabrillo &Instance(const logio::ExportSource &source);
    // What the main window hands the form: its state, the mode popup's choice and its
    // statistics table; the score (none where the contest has none), the operating time and
    // a contest definition come from the open log.
    static logio::ExportSource SourceOf(const MainState &state, int modeIndex);

    explicit WinCabrillo(logio::ExportSource source);

    // Controls.
    fw::ControlArray<StaticNameLabel> StaticName;        // 1..26
    fw::ControlArray<EditTextField> EditText;            // 1, 2, 12, 14..20
    fw::ControlArray<PopupCategorieMenu> PopupCategorie; // 3..11
    fw::ControlArray<EditOffField> EditOff;              // 0..5
    fw::TextArea *EditSoup = nullptr;
    fw::PopupMenu *PopContest = nullptr;
    // In PopContest's place when a contest definition names no contest: the name is typed.
    fw::TextField *EditContest = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PushButton *PushSave = nullptr;
    fw::CheckBox *CheckLineFeed = nullptr;
    fw::PopupMenu *PopupCategorieOld = nullptr;

    // Event handlers.
    void EditText_Open(EditTextField *field);
    void PopContest_Open();
    void PushCancel_Action();
    void PushSave_Action();
    void PopupCategorieOld_Change();
    void AddMenuHandlers();
    void Event_Open() override;
    void Event_Close() override;
    bool _WindowResetPosition_Action();

    // The header as the form holds it now.
    logio::CabrilloForm FormValues() const;
    const logio::ExportSource &Source() const { return source_; }

private:
    void CreateControls0();
    void CreateControls1();
    void NameControls();
    void AddLabel(int index);
    void AddEditText(int index);
    void AddCategory(int index);
    void CabrilloWinInit();
    logio::SummaryFacts SummaryFacts() const;

    logio::ExportSource source_;
};

} // namespace tarvik
