#pragma once
// The ADIF import window: checks the contacts of an ADIF log file against the country
// database and turns the differing ones into full-call entries of the calls table.

#include "framework/gui/Framework.h"
#include "landlist/core/Adif.h"
#include "landlist/core/AdifCheck.h"

#include <vector>

namespace landlist {

class WinADIFImport : public fw::Window {
    Q_OBJECT
public:
    WinADIFImport();

    // The open window, or a new one (which asks for the file while it opens).
    static WinADIFImport &Instance();

    // Properties
    QByteArray inn; // the file's bytes
    int maxQSO = 0; // records found plus one; 0 for a file without records

    // Controls
    fw::ListBox *ListOut = nullptr;
    fw::Label *StaticCancel = nullptr;
    fw::Label *StaticSkipped = nullptr; // which records a read had to leave out
    fw::Label *StaticCount = nullptr;
    fw::ProgressBar *ProgressBar1 = nullptr;
    fw::PushButton *PushCancel = nullptr;
    fw::PushButton *PushOkay = nullptr;

    void PushOkay_Action();
    void PushCancel_Action();
    void ListOut_Open();
    void ListOut_CellAction(int row, int column);
    bool ListOut_CellBackgroundPaint(fw::Graphics &g, int row, int column);
    void Event_Open() override;
    bool Event_CancelClose(bool appQuitting) override;
    // Starts the read of the records: steps on a timer until the last record or Cancel.
    void DoIt();
    // The read is under way.
    bool Reading() const { return reading_; }

private:
    void AskForFile();
    void ReadStep();
    void ReadDone();
    void Write();

    std::vector<ADIF::Record> records_;
    AdifCheck::Counts counts_; // of the read under way
    int next_ = 1;             // number of the next record to check
    bool asked_ = false;       // the file has been asked for
    bool UserCancel = false;
    bool Running = false;
    bool reading_ = false;       // a read is under way
    bool closeAfterRun_ = false; // the window was closed during a read
};

} // namespace landlist
