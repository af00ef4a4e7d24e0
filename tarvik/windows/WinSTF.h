#pragma once
// The STF header form: contest, own call, category, address, claimed values, club, operators,
// equipment, power and soapbox. Save writes the STF file (in the VHF contest one file per
// band); Cancel closes. The station fields and the soapbox are kept from one opening to the
// next. Reached through Instance() from the export dialog and shown modally.

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/StfWriter.h"

#include "framework/gui/Controls.h"
#include "framework/gui/Window.h"

namespace tarvik {

class WinSTF : public fw::Window {
public:
    static WinSTF &Instance(const logio::ExportSource &source);

    explicit WinSTF(logio::ExportSource source);

    fw::ControlArray<fw::Label> StaticName;   // 0..17
    fw::ControlArray<fw::TextField> EditText; // 1, 3..16
    fw::PopupMenu *PopContest = nullptr;
    fw::PopupMenu *PopCategory = nullptr;
    fw::TextArea *EditSoup = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PushButton *PushSave = nullptr;
    fw::ProgressBar *ProgressBar1 = nullptr;

    void PopContest_Open();
    void PopCategory_Open();
    void EditText_Open(fw::TextField *field);
    void PushCancel_Action();
    void PushSave_Action();
    void Event_Open() override;
    void Event_Close() override;
    bool _WindowResetPosition_Action();

    // The header as the form holds it now.
    logio::StfHeader Header() const;

private:
    void SaveVHF();
    logio::StfJob Job() const;

    logio::ExportSource source_;
};

} // namespace tarvik
