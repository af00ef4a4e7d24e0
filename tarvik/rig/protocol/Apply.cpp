/*
 * Applies one decoded radio reply to the rig state and collects what the windows must show.
 * ApplyReport turns away replies that lack a needed frequency, then Run hands the rest to one
 * handler by reply kind, and the handlers branch further by radio family. The handlers share the
 * state and the effects, so their order matters: VFO texts are stored first, because the band and
 * split helpers read them back from the state. An effect left unset means that nothing changes on
 * screen.
 */
#include "tarvik/rig/protocol/Apply.h"

#include "tarvik/rig/protocol/Frequency.h"
#include "tarvik/rig/protocol/K3.h"
#include "tarvik/rig/protocol/K3Panel.h"

namespace TRCVR {

namespace {

// Lives for a single reply. It holds references to the caller's objects, so it must not outlast
// the ApplyReport call.
struct Applier {
    RigState &s;
    const RigReport &r;
    const ReplyContext &c;
    ReplyEffects e;
    bool panelOpen;

    // An empty text, or a context without a band function, gives -1. The callers accept bands 1 to
    // 10 only, so such a text neither moves the popup nor reaches the band memory.
    qint32 BandOf(const QString &kHzText) const {
        const auto hz = KHzTextToHz(kHzText);
        return (hz && c.bandOf) ? c.bandOf(HzToKHz(*hz)) : -1;
    }

    void SelectBand(qint32 b) {
        // The flag is raised only together with a real change of the popup. A popup already on
        // band b gets neither.
        if (c.popBand != b) {
            s.BandChangefromTX = true;
            e.selectBand = b;
        }
    }

    // The band memory keeps a frequency of its own band only: an empty or
    // cross-band VFO B never replaces it.
    void Remember(qint32 b, const QString &preferred) {
        const QString &text = BandOf(preferred) == b ? preferred : s.AVFOQRG;
        if (const auto hz = KHzTextToHz(text); hz && BandOf(text) == b)
            s.BandQRG[static_cast<size_t>(b)] = HzToKHz(*hz);
    }

    // Select the band first, then remember VFO B while split is on, else VFO A.
    void FollowBandSplitAware(qint32 b) {
        if (b <= 0 || b > 10)
            return;
        SelectBand(b);
        Remember(b, s.spliton ? s.BVFOQRG : s.AVFOQRG);
    }

    // Remember VFO A, then select the band.
    void FollowBandVfoA() {
        const qint32 b = BandOf(s.AVFOQRG);
        if (b <= 0 || b > 10)
            return;
        Remember(b, s.AVFOQRG);
        SelectBand(b);
    }

    void FollowMode(qint32 target) {
        // Target 0 means that there is no mode to follow; Status uses this to leave the popup
        // alone.
        if (target > 0 && c.popMode != target) {
            s.ModeChangefromTX = true;
            e.selectMode = target;
        }
    }

    void SplitField(bool on, const char *offText) {
        s.spliton = on;
        // Unlike SplitLineIfOn, this writes the line in both cases, so a switch to split off also
        // replaces the old offset.
        e.splitText = on ? SplitLine(s.AVFOQRG, s.BVFOQRG) : QString::fromLatin1(offText);
    }

    void SplitLineIfOn() {
        if (s.spliton)
            e.splitText = SplitLine(s.AVFOQRG, s.BVFOQRG);
    }

    // A polled radio may still show the old mode just after the operator chose
    // another one; hold the operator's choice until the radio shows it or the
    // time is up.
    bool OperatorModePending(qint32 reported) {
        if (s.pendingMode == 0)
            return false;
        // With the limit at 5000 ms, a differing mode is held back at 4999 and accepted at 5000. A
        // matching report ends the wait early, and both fields are cleared so that later replies
        // pass straight through.
        if (c.nowMs >= s.modePendingUntil || reported == s.pendingMode) {
            s.pendingMode = 0;
            s.modePendingUntil = 0;
            return false;
        }
        return true;
    }

    void Information() {
        (r.toVfoB ? s.BVFOQRG : s.AVFOQRG) = FrequencyText(*r.hz);
        // The band comes from VFO A even when the reply's frequency went to VFO B.
        FollowBandSplitAware(BandOf(s.AVFOQRG));
        const bool data = r.modeCode == 6 || r.modeCode == 9;
        // Radios without data sub-modes leave K3DataMode as it was, although the mode codes are
        // tested for them too.
        if (Caps(r.type).text.dataSubModes)
            s.K3DataMode = data;
        FollowMode(r.mode);
        SplitField(r.on, "Split is Off");
        e.transmitting = r.transmitting;
        if (panelOpen) {
            e.panel.transmitting = r.transmitting;
            e.panel.split = s.spliton;
            e.panel.vfoA = s.AVFOQRG;
            e.panel.modeA = K3::ModeText(r.modeCode);
            e.panel.subDataA = data ? K3::SubModeText(r.subModeCode) : QString();
        }
    }

    void VfoA() {
        s.AVFOQRG = FrequencyText(*r.hz);
        switch (FamilyOf(r.type)) {
        case Family::K3: {
            SplitLineIfOn();
            const qint32 b = BandOf(s.AVFOQRG);
            if (b > 0 && b <= 10) {
                SelectBand(b);
                // With split on, the band memory is meant for VFO B, so a VFO A reply selects the
                // band but leaves the memory alone.
                if (!s.spliton)
                    Remember(b, s.AVFOQRG);
            }
            if (panelOpen)
                e.panel.vfoA = s.AVFOQRG;
            break;
        }
        case Family::Icom:
            SplitLineIfOn();
            FollowBandVfoA();
            e.armTxStatus = true;
            // Must come after SplitLineIfOn, since on these radios the VFO A text replaces the
            // offset line it may have set.
            if (Caps(r.type).icom.splitLineShowsVfoA)
                e.splitText = s.AVFOQRG;
            break;
        default:
            FollowBandSplitAware(BandOf(s.AVFOQRG));
            break;
        }
    }

    void VfoB() {
        s.BVFOQRG = FrequencyText(*r.hz);
        if (FamilyOf(r.type) == Family::YaesuText)
            return;
        SplitLineIfOn();
        if (panelOpen)
            e.panel.vfoB = s.BVFOQRG;
    }

    void ModeA() {
        switch (FamilyOf(r.type)) {
        case Family::Kenwood:
            FollowMode(r.mode);
            break;
        case Family::K3:
            s.K3DataMode = r.modeCode == 6 || r.modeCode == 9;
            FollowMode(r.mode);
            if (panelOpen) {
                e.panel.subDataA = QString();
                e.panel.modeA = K3::ModeText(r.modeCode);
            }
            break;
        case Family::Icom:
            // In data mode the radio reports a plain sideband, as Icom::SetMode builds data modes
            // from one. Following that would pull the popup from RTTY or PSK to SSB.
            if (!s.IcomDataMode)
                FollowMode(r.mode);
            break;
        default: // the Yaesu text radios' mode is not followed
            break;
        }
    }

    void DataSubMode() {
        // The sub-mode says something about the mode only while K3DataMode is set, which the mode
        // and information replies keep up to date.
        if (!s.K3DataMode)
            return;
        FollowMode(r.mode);
        if (panelOpen)
            e.panel.subDataA = K3::SubModeText(r.subModeCode);
    }

    void Split() {
        switch (FamilyOf(r.type)) {
        case Family::Icom:
            SplitField(r.on, "Split is Off?");
            break;
        case Family::K3:
            SplitField(r.on, "Split is Off");
            if (panelOpen)
                e.panel.split = r.on;
            break;
        default:
            SplitField(r.on, "Split is Off");
            break;
        }
    }

    void Status() {
        const YaesuCaps &yaesu = Caps(r.type).yaesu;
        if (yaesu.status == YaesuStatus::Ft990) { // both VFOs, no mode
            s.AVFOQRG = FrequencyText(*r.hz);
            const qint32 b = BandOf(s.AVFOQRG);
            // VFO B is optional in this reply; when it is absent the earlier text stays and still
            // serves for the split line.
            if (r.hzB)
                s.BVFOQRG = FrequencyText(*r.hzB);
            SplitLineIfOn();
            FollowBandSplitAware(b);
            return;
        }
        qint32 target = r.mode;
        // A sideband may stand for RTTY or PSK while such an interface is in use.
        if (yaesu.sidebandIsData && target == Mode::SSB && (c.RTTYInterface != 0 || c.BPSKInterface != 0))
            target = 0;
        // The test takes the mode as reported, not the target, which may have been set to 0 above.
        // Otherwise a sideband the operator chose could not end its own wait.
        if (!OperatorModePending(r.mode))
            FollowMode(target);
        s.AVFOQRG = FrequencyText(*r.hz);
        SplitLineIfOn();
        // Reads the band from the stored text, so it has to follow the assignment of VFO A.
        FollowBandVfoA();
    }

    void Panel() {
        if (!panelOpen || !r.panel)
            return;
        if (r.panel->kind == K3PanelReply::Kind::MenuParameter) {
            // The reply carries a value but no menu number, so the number comes from the state. It
            // is then set to 0, so that a later value is not credited to the same menu.
            if (const auto text = K3Panel::MenuParameterText(s.K3LastMenuNumber, r.panel->value))
                e.panel.menuParameter = K3PanelEffects::MenuParameter{s.K3LastMenuNumber, *text};
            s.K3LastMenuNumber = 0;
        }
        e.panel.reply = r.panel;
    }

    void Run() {
        s.living = true;
        // Kept to compare texts at the end: a poll that repeats the same frequency does not count
        // as a change of VFO A.
        const QString previousA = s.AVFOQRG;
        switch (r.kind) {
        case ReplyKind::Information:
            Information();
            break;
        case ReplyKind::VfoA:
            VfoA();
            break;
        case ReplyKind::VfoB:
            VfoB();
            break;
        case ReplyKind::Mode:
            ModeA();
            break;
        case ReplyKind::ModeB:
            if (panelOpen)
                e.panel.modeB = K3::ModeText(r.modeCode);
            break;
        case ReplyKind::DataSubMode:
            DataSubMode();
            break;
        case ReplyKind::Split:
            Split();
            break;
        case ReplyKind::TransmitQuery:
            e.k3TransmitQuery = r.on;
            break;
        case ReplyKind::TransmitState:
            if (r.on)
                s.BVFOQRG = s.AVFOQRG;
            break;
        case ReplyKind::Status:
            Status();
            break;
        case ReplyKind::KeyerSpeed:
            e.keyerSpeed = r.value;
            break;
        case ReplyKind::KeyerBuffer:
            e.keyerBuffer = r.value;
            break;
        case ReplyKind::Panel:
            Panel();
            break;
        case ReplyKind::Other:
            break;
        }
        e.vfoAChanged = s.AVFOQRG != previousA;
    }
};

} // namespace

ReplyEffects ApplyReport(RigState &state, const RigReport &report, const ReplyContext &ctx) {
    // The handlers for these four kinds read the frequency without testing it. Returning here also
    // leaves the living flag and the rest of the state untouched.
    const bool frequencyMissing = (report.kind == ReplyKind::Information || report.kind == ReplyKind::VfoA ||
                                   report.kind == ReplyKind::VfoB || report.kind == ReplyKind::Status) &&
                                  !report.hz;
    if (frequencyMissing)
        return {};
    // The panel counts as open only for the K3 family, so replies of other radios put nothing into
    // the panel effects.
    Applier a{state, report, ctx, {}, ctx.k3PanelOpen && FamilyOf(report.type) == Family::K3};
    a.Run();
    return a.e;
}

} // namespace TRCVR
