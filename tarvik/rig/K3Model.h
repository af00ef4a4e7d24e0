#pragma once
// What the K3 panel shows: the radio's state as its replies reported it, kept
// as values and texts. The reply side (ApplyReport) says what a reply changes
// for the panel; Apply brings the model up to date with that, and the panel
// window only shows the model. Before the first report the texts are the
// panel's placeholders ("No Info", "14.195.000", ...).

#include "tarvik/rig/protocol/Apply.h"
#include "tarvik/rig/protocol/K3Commands.h"

#include <QString>
#include <functional>
#include <optional>

namespace TRCVR {

struct K3Model {
    QString title = QStringLiteral("K3 Control");

    // VFO A and B: kHz texts ("#.000") and their values (0 while unknown).
    QString vfoA = QStringLiteral("14.195.000"), vfoB = QStringLiteral("14.195.000");
    qint64 hzA = 0, hzB = 0;
    QString modeA = QStringLiteral("Data R"), modeB = QStringLiteral("Data");
    QString subDataA = QStringLiteral("Data");
    bool splitOn = false;
    QString split = QStringLiteral("Split");
    bool rit = false, xit = false;
    QString ritXit = QStringLiteral("+9.999");
    QString filterA = QStringLiteral("No Info"), filterB = QStringLiteral("No Info");
    QString centerA = QStringLiteral("No Info");
    qint64 filterAHz = 0, filterBHz = 0, centerAHz = 0;
    bool lockA = false, unlockA = false, lockB = false, unlockB = false;
    bool preampA = false, attA = false, preampB = false, attB = false;
    bool sub = false, link = false, diversity = false;
    QString bandLock = QStringLiteral("Different Band");

    // Settings, options and the sub receiver's group.
    QString power = QStringLiteral("No Info"), micGain = QStringLiteral("No Info"),
            comp = QStringLiteral("No Info"), speed = QStringLiteral("No Info"),
            monitor = QStringLiteral("No Info"), lineOut = QStringLiteral("No Info"),
            tuningPower = QStringLiteral("No Info"), fskPolarity = QStringLiteral("No Info");
    QString options = QStringLiteral("1\n2\n3\n4\n5\n6\n7");
    bool subGroup = false;
    QString rxAnt = QStringLiteral("No Info"), aux = QStringLiteral("No Info"),
            nb = QStringLiteral("No Info"), nr = QStringLiteral("No Info");

    // Top row, VOX group and message banks.
    QString tx = QStringLiteral("TX"), txTest = QStringLiteral("Tx on Test"),
            subMode = QStringLiteral("No Info"), playing = QStringLiteral("Playing");
    QString cw = QStringLiteral("bk"), phoneVox = QStringLiteral("bk");
    std::optional<bool> bank2; // none before the first status reply

    // The band button lit for VFO A's band, -1 for none.
    int litBand = -1;

    // VFO B's text is black while split or the sub receiver is on, grey otherwise.
    bool VfoBActive() const { return splitOn || sub; }

    // Takes what one reply changed. `bandOf` gives the band index (1..10, -1)
    // of a frequency in kHz. Returns true when VFO A's frequency was reported.
    bool Apply(const K3PanelEffects &e, const std::function<qint32(double kHz)> &bandOf);
    // The keyer speed of a "KS" reply.
    void ShowSpeed(qint64 wpm);

    // The state a frequency memory records.
    K3Cmd::MemoryInputs MemoryState() const;
};

// The same-band cycle of the band buttons: a short push on the band VFO A is
// on steps through the CW, data and phone spots and back to where it began;
// on another band it changes band.
class K3BandCycle {
public:
    struct Push {
        std::optional<QByteArray> band; // "BNnn;"
        std::optional<double> kHz;      // VFO A to this frequency first
        QString mode;                   // then this mode (SetModeCommand)
    };
    Push ShortPush(int button, const K3Model &m);
    int Step() const { return step_; }

private:
    int step_ = 0; // 0 at the saved frequency, 1 CW spot, 2 data spot, 3 phone spot
    QString lastMode_;
    double lastKHz_ = 0;
};

} // namespace TRCVR
