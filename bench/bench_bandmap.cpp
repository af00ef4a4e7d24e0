// The band map with 5,000 spots on 10 m (the widest band; offscreen): one full repaint of the
// rows the canvas shows, right after a spot changed (the labels placed again) and with the
// labels unchanged; and one spot placed into the store (new spots and re-spots of the same
// calls). Prints:
//   bandmap_redraw_ms    the mean time of one repaint after a spot changed
//   bandmap_add_spot_us  the mean time of one placement (store and redraw request)
// Details go to the error output.

#include "tarvik/bandmap/BandMapHost.h"
#include "tarvik/windows/WinBandMap.h"

#include "common/country/DXCC.h"
#include "framework/gui/Framework.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace tarvik;
using namespace tarvik::bandmap;

namespace {

constexpr int kSpots = 5000;
constexpr int kRepaints = 200;

class BenchHost : public Host {
public:
    int BandIndex() const override { return 9; } // 10 m
    double RadioKHz() const override { return 28450.0; }
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("TARVIK_HOME", home.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    fw::Application app;
    fw::Application::SetApplicationFont();
    DXCC::ResetQrgToDefaults();
    BenchHost host;
    SetHost(&host);

    WinBandMap &w = WinBandMap::Instance();
    w.PopPpK->SetListIndex(3); // 10 ppk
    w.Show();
    w.DrawScale();

    std::mt19937 rng(4711u);
    std::uniform_real_distribution<double> freq(28000.0, 29700.0);
    std::vector<Placement> spots;
    for (int i = 0; i < kSpots; ++i) {
        Placement p;
        p.call = QString("DL%1XY").arg(i);
        p.kHz = freq(rng);
        p.band = 9;
        spots.push_back(p);
    }
    QElapsedTimer t;
    t.start();
    for (const Placement &p : spots)
        w.Place(p);
    const double addNew = double(t.nsecsElapsed()) / 1000.0 / kSpots;
    t.restart();
    for (Placement p : spots) { // re-spots: the same calls move a little
        p.kHz += 0.1;
        w.Place(p);
    }
    const double addAgain = double(t.nsecsElapsed()) / 1000.0 / kSpots;
    qapp.processEvents();

    w.DrawTRX(); // the marker in view: the middle of the band
    double changed = 0, steady = 0;
    for (int i = 0; i < kRepaints; ++i) {
        Placement p = spots[size_t(i)];
        p.kHz += 0.2;
        w.Place(p);
        t.restart();
        (void)w.CanMap->grab();
        changed += double(t.nsecsElapsed()) / 1e6;
        t.restart();
        (void)w.CanMap->grab();
        steady += double(t.nsecsElapsed()) / 1e6;
    }
    std::fprintf(stderr, "new spot %.2f us, re-spot %.2f us, repaint unchanged %.3f ms\n", addNew, addAgain,
                 steady / kRepaints);
    std::printf("bandmap_redraw_ms: %.3f\n", changed / kRepaints);
    std::printf("bandmap_add_spot_us: %.2f\n", (addNew + addAgain) / 2);
    WinBandMap::ReleaseInstance();
    SetHost(nullptr);
    return 0;
}
