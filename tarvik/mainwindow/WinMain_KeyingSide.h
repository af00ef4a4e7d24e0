// The message keying's own parts of the main window: the WinKeyer queue
// feeder, the tune key with its time limit, the K3 voice bank and the speaker.
#pragma once

#include "framework/core/Speaker.h"
#include "framework/core/Timer.h"
#include "tarvik/keying/Macros.h"
#include "tarvik/keying/Output.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QElapsedTimer>
#include <memory>

namespace tarvik {

struct WinMain::KeyingSide {
    KeyingSide() {
        clock.start();
        tuneLimit.SetPeriod(static_cast<int>(keying::TuneGuard::kTuneLimitMs));
    }
    keying::CwFeeder feeder;
    keying::TuneGuard tune;
    QElapsedTimer clock;
    fw::Timer tuneLimit; // single shot: the tune key goes up when it runs out
    int k3Bank = 1;      // the K3 voice bank selected (switched by "SWH37;")
    std::unique_ptr<fw::Speaker> speaker;
    bool noSoundTold = false; // the operator knows that no sound output is there
};

// What the expansion of message n reads: the entry line, the QSO logged last, the clock and
// the own station; and its lasting effects (the call sent, the switches after logging, the
// sent number).
keying::MacroInputs MacroInputsFor(WinMain &w, keying::ModeKind mode, int n, const QString &text);
void ApplyMacroEffects(WinMain &w, const keying::MacroResult &r);
// The voice of the spoken results: Qt TextToSpeech, silent without a voice.
std::unique_ptr<fw::Speaker> MakeSpeaker();

} // namespace tarvik
