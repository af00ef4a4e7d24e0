/*
 * Turns the radio's reported changes into the values and texts the panel displays, and works out
 * what a push on a band button should send. Apply copies the fields a reply filled in, leaves the
 * others alone, and then renews the split label from the combined state. MemoryState hands that
 * state on as input for a frequency memory. K3BandCycle reads the lit band, frequency and mode but
 * changes nothing in the model; it returns what to send, and the model follows when a later report
 * reaches Apply.
 */
#include "tarvik/rig/K3Model.h"

#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/K3Panel.h"

namespace TRCVR {

namespace {

using Kind = K3PanelReply::Kind;

QString OnOff(bool on) {
    return on ? QStringLiteral("On") : QStringLiteral("Off");
}

// Text that does not parse as a frequency gives 0, which the model uses for unknown.
qint64 HzOf(const QString &kHzText) {
    return KHzTextToHz(kHzText).value_or(0);
}

} // namespace

void K3Model::ShowSpeed(qint64 wpm) {
    speed = QString::number(wpm) + QStringLiteral(" wpm");
}

bool K3Model::Apply(const K3PanelEffects &e, const std::function<qint32(double kHz)> &bandOf) {
    bool vfoAReported = false;
    if (e.transmitting)
        tx = *e.transmitting ? QStringLiteral("TX") : QString();
    if (e.split) {
        splitOn = *e.split;
        // Only a first label: the end of Apply replaces it with the offset once both frequencies
        // are known. Doing that last lets a change of either VFO renew the offset too.
        split = splitOn ? QStringLiteral("Split") : QString();
    }
    if (e.vfoA) {
        vfoA = *e.vfoA;
        hzA = HzOf(vfoA);
        // The band is -1 without a known frequency or a lookup function. The lookup takes kHz,
        // hence the conversion.
        const qint32 band = (hzA > 0 && bandOf) ? bandOf(HzToKHz(hzA)) : -1;
        litBand = K3Cmd::BandButtonOf(band);
        vfoAReported = true;
    }
    if (e.vfoB) {
        vfoB = *e.vfoB;
        hzB = HzOf(vfoB);
    }
    if (e.modeA)
        modeA = *e.modeA;
    if (e.modeB)
        modeB = *e.modeB;
    if (e.subDataA)
        subDataA = *e.subDataA;
    if (e.menuParameter) {
        // Only these two menu numbers have a field in the model; the others change nothing here.
        if (e.menuParameter->menu == 32)
            lineOut = e.menuParameter->text;
        else if (e.menuParameter->menu == 58)
            tuningPower = e.menuParameter->text;
    }
    if (e.reply) {
        const K3PanelReply &r = *e.reply;
        switch (r.kind) {
        case Kind::LockA:
            // Both flags start false, so neither is set until the radio has reported; from then on
            // they are opposites.
            lockA = r.on;
            unlockA = !r.on;
            break;
        case Kind::LockB:
            lockB = r.on;
            unlockB = !r.on;
            break;
        case Kind::FilterWidthA:
            filterA = r.text;
            filterAHz = r.value;
            break;
        case Kind::FilterWidthB:
            filterB = r.text;
            filterBHz = r.value;
            break;
        case Kind::IfCenter:
            centerA = r.text;
            centerAHz = r.value;
            break;
        case Kind::Power:
            power = r.text;
            break;
        case Kind::MicGain:
            micGain = r.text;
            break;
        case Kind::Compression:
            comp = r.text;
            break;
        case Kind::Monitor:
            monitor = r.text;
            break;
        case Kind::MenuParameter:
            break; // shown through menuParameter, by the item asked for
        case Kind::Options:
            options = r.text;
            break;
        case Kind::Icons:
            if (r.icons) {
                // One status reply renews this whole group. The noise blanker text and the
                // sub-receiver flags also have replies of their own below, and whichever arrives
                // last wins.
                const K3Icons &ic = *r.icons;
                txTest = ic.txTest;
                bank2 = ic.bank2;
                playing = ic.playing;
                cw = ic.cw;
                phoneVox = ic.phoneVox;
                fskPolarity = ic.fskPolarity;
                subGroup = sub = ic.subReceiver;
                rxAnt = ic.rxAnt;
                aux = ic.aux;
                nb = ic.noiseBlanker;
                nr = ic.noiseReduction;
                bandLock = ic.bandLock;
            }
            break;
        case Kind::SubNoiseBlanker:
            nb = OnOff(r.on);
            break;
        case Kind::SubReceiver:
            subGroup = sub = r.on;
            break;
        case Kind::Link:
            break; // below, with the sub-receiver mode
        case Kind::PreampA:
            preampA = r.on;
            break;
        case Kind::AttenuatorA:
            attA = r.on;
            break;
        case Kind::PreampB:
            preampB = r.on;
            break;
        case Kind::AttenuatorB:
            attB = r.on;
            break;
        case Kind::RevisionMcu:
            // Revisions are added to the end of the title, in the order the replies arrive.
            title += QStringLiteral("  MCU: ") + r.text;
            break;
        case Kind::RevisionDsp:
            title += QStringLiteral("  DSP1: ") + r.text;
            break;
        case Kind::RevisionFpf:
            title += QStringLiteral("  FPF: ") + r.text;
            break;
        case Kind::Rit:
            rit = r.on;
            break;
        case Kind::Xit:
            xit = r.on;
            break;
        case Kind::RitXitOffset:
            ritXit = r.text;
            break;
        }
        // Tried for every kind of reply, not just one case above. A reply that yields no mode
        // leaves the three fields as they were.
        if (const auto m = K3Panel::SubModeOf(r)) {
            subMode = m->text;
            link = m->link;
            diversity = m->diversity;
        }
    }
    // While split is on the label shows VFO B's offset from VFO A.
    if (splitOn && hzA > 0 && hzB > 0)
        split = K3Panel::SplitText(vfoA, vfoB);
    // True for a report of an unchanged frequency too, not only for a change.
    return vfoAReported;
}

// Frequencies, widths and the centre come from the numeric fields, so an unreported one goes out
// as 0 and not as its placeholder text.
K3Cmd::MemoryInputs K3Model::MemoryState() const {
    K3Cmd::MemoryInputs in;
    in.hzA = hzA;
    in.modeA = modeA;
    in.subDataA = subDataA;
    in.lockA = lockA;
    in.filterAHz = filterAHz;
    in.centerAHz = centerAHz;
    in.split = splitOn;
    in.sub = sub;
    in.diversity = diversity;
    in.hzB = hzB;
    in.modeB = modeB;
    in.lockB = lockB;
    in.filterBHz = filterBHz;
    return in;
}

// From 14100 kHz in CW, three pushes on the lit band give its CW, data and phone spots, the fourth
// gives 14100 and CW again, and a fifth starts a new round.
K3BandCycle::Push K3BandCycle::ShortPush(int button, const K3Model &m) {
    Push p;
    if (button != m.litBand) {
        // A band change carries no frequency or mode. The cycle starts over, so the next push on
        // the band then lit saves its starting point afresh.
        p.band = K3Cmd::BandCommand(button, false);
        step_ = 0;
        return p;
    }
    if (step_ == 0) {
        // Saved only at step 0. Later in the cycle VFO A may stand on one of the spots, and saving
        // that would lose the place to return to.
        lastKHz_ = m.hzA > 0 ? HzToKHz(m.hzA) : 0;
        lastMode_ = m.modeA;
    }
    step_ = (step_ + 1) % 4;
    const K3Cmd::BandSpots &s = K3Cmd::Spots(button);
    switch (step_) {
    case 0:
        // 0 means the frequency was unknown when the cycle began; then only the mode is restored.
        if (lastKHz_ > 0)
            p.kHz = lastKHz_;
        p.mode = lastMode_;
        break;
    case 1:
        p.kHz = s.cw;
        p.mode = QStringLiteral("CW");
        break;
    case 2:
        p.kHz = s.data;
        p.mode = QStringLiteral("Data");
        break;
    default:
        p.kHz = s.phone;
        p.mode = QString::fromLatin1(s.phoneMode);
        break;
    }
    return p;
}

} // namespace TRCVR
