// Message keying through the main window (not shown) to a WinKeyer port on a pseudo-terminal
// pair. Prints:
//   keying_fkey_to_port_ms  from the F1 key event in the call field to the first bytes handed
//                           to the keyer port (99th percentile of 1,000 presses, a
//                           40-character message with placeholders)
//   keying_expand_us        one expansion of that message (mean)
// Details go to the error output.

#include "bench/BenchGui.h"
#include "bench/BenchSupport.h"
#include "tests/framework/PtyPair.h"

#include "framework/core/SerialPort.h"
#include "framework/gui/Framework.h"
#include "tarvik/keying/Macros.h"
#include "tarvik/mainwindow/EntryPanel.h"
#include "tarvik/mainwindow/WinMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvik;

namespace {

const int kPresses = bench::Sized(1000, 20);
const int kExpansions = bench::Sized(100000, 100);
const char *const kMessage = "%HISCALL TU 5NN %TXNUM DE %MYCALL TEST QRZ? CQ%S+P"; // 40 characters out

double ExpandMicros() {
    keying::MacroInputs in;
    in.mode = keying::ModeKind::CW;
    in.n = 1;
    in.text = kMessage;
    in.callField = "OK1ABC";
    in.rstField = "599";
    in.numField = "042";
    in.contestIdx = 6;
    in.cwAbk = true;
    in.myCall = "DL1ABC";
    in.utc = QDateTime::currentDateTimeUtc();
    in.shownSpeed = "28";
    in.cwInterface = 1;
    QElapsedTimer t;
    t.start();
    qsizetype sink = 0;
    for (int i = 0; i < kExpansions; ++i)
        sink += keying::Expand(in).cw.back().text.size();
    const double us = static_cast<double>(t.nsecsElapsed()) / 1000.0 / kExpansions;
    std::fprintf(stderr, "expanded text length %lld\n", static_cast<long long>(sink / kExpansions));
    return us;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("TARVIK_HOME"))
        qputenv("TARVIK_HOME", home.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    fw::Application app;
    app.SetQuitOnLastWindowClose(false);
    bench::ScriptDialogs();

    const double expandUs = ExpandMicros();

    PtyPair pty;
    if (!pty.Ready()) {
        std::fprintf(stderr, "socat is needed for the pseudo-terminal pair\n");
        return 1;
    }
    WinMain::SetStartupEnabled(false);
    WinMain &w = WinMain::Instance();
    fw::SerialPort far;
    far.SetRateIndex(8);
    if (!w.Keyer->Open(pty.A()) || !far.Open(pty.B())) {
        std::fprintf(stderr, "the pseudo-terminals did not open\n");
        return 1;
    }
    MainState &s = w.State();
    s.keyer.CWInterface = 1;
    s.own.MyCall = "DL1ABC";
    s.contest.ContestIdx = 6;
    s.keyer.CWText[1] = kMessage;
    w.Entry().PopMode->SetListIndex(0);
    w.Entry().EditCall->SetText("OK1ABC");
    w.Entry().EditrstTX->SetText("599");
    w.Entry().EditNumTX->SetText("042");

    std::vector<double> ms;
    ms.reserve(kPresses);
    const fw::Key f1{Qt::Key_F1, {}, Qt::NoModifier};
    qsizetype received = 0;
    for (int i = 0; i < kPresses; ++i) {
        QElapsedTimer t;
        t.start();
        w.Entry().EditCall_KeyDown(f1);
        const qsizetype queued = s.keyer.CWtoSend.size();
        // The first piece leaves the queue and is written in the same step.
        while (s.keyer.CWtoSend.size() >= queued && t.elapsed() < 1000)
            QCoreApplication::processEvents();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        w.StopKeying();
        received += far.ReadAll().size();
    }
    QCoreApplication::processEvents();
    received += far.ReadAll().size();
    std::fprintf(stderr,
                 "F-key to port: median %.4f ms, p99 %.4f ms, max %.4f ms; %lld bytes at the far end\n",
                 bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99), bench::Percentile(ms, 1.0),
                 static_cast<long long>(received));
    std::printf("keying_fkey_to_port_ms: %.4f\n", bench::Percentile(ms, 0.99));
    std::printf("keying_expand_us: %.3f\n", expandUs);
    WinMain::ReleaseInstance();
    return 0;
}
