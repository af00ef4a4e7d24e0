// The tuning aid's place says why it stays empty: the reason the sound input gave ("no sound
// input", a rate it cannot do), over the aid while the aid is shown.
#include "tarvik/mainwindow/WinMain_DigitalSide.h"

namespace tarvik {

void WinMain::CreateTuningNote() {
    StaticTuningNote = new fw::Label(CanSpectrum, CanSpectrum->Left(), CanSpectrum->Top(),
                                     CanSpectrum->Width(), CanSpectrum->Height());
    StaticTuningNote->SetName(QStringLiteral("StaticTuningNote"));
    StaticTuningNote->SetAlignment(fw::AlignCenter);
    StaticTuningNote->SetMultiline(true);
    StaticTuningNote->SetTextSize(11);
    StaticTuningNote->SetTextColor(QColor(0xF2, 0xF1, 0x22));
    StaticTuningNote->SetBackColor(QColor(0x16, 0x0D, 0x82));
    StaticTuningNote->SetVisible(false);
}

void WinMain::TimerCocoaPoll_Tick() {
    TimerCocoaPoll_Action();
    ShowTuningNote();
}

void WinMain::ShowTuningNote() {
    const QString problem = digital_ && digital_->spectrum ? digital_->spectrum->Problem() : QString();
    if (StaticTuningNote->Text() != problem)
        StaticTuningNote->SetText(problem);
    if (StaticTuningNote->Visible() == problem.isEmpty())
        StaticTuningNote->SetVisible(!problem.isEmpty());
}

} // namespace tarvik
