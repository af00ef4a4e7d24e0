#pragma once
// What one radio reply says, decoded by the family parsers. A parser fills a
// report or gives nothing for a malformed reply; it never touches rig state.
// ApplyReport (Apply.h) brings the rig state up to date with a report.

#include "tarvik/rig/protocol/RadioTypes.h"

#include <QString>
#include <optional>

namespace TRCVR {

enum class ReplyKind {
    Other,         // a well-formed reply that says nothing for the rig state
    Information,   // Kenwood/K3 "IF": frequency (VFO A or B), mode, split, transmit state
    VfoA,          // VFO A frequency: "FA", the Yaesu text "IF", CI-V 00/03
    VfoB,          // VFO B frequency: "FB"
    Mode,          // mode of VFO A: "MD", CI-V 01/04
    ModeB,         // K3 "MD$": mode of VFO B
    DataSubMode,   // K3 "DT"
    Split,         // K3 "FR0"/"FT0"/"FT1", Yaesu text "FT", CI-V 0F
    TransmitQuery, // K3 "TQ"
    TransmitState, // CI-V 1C 00
    Status,        // Yaesu binary status block
    KeyerSpeed,    // "KS": value = wpm
    KeyerBuffer,   // "KY": value = status digit (0, and 2 on the K3: room for more text)
    Panel,         // a K3 reply for the K3 panel alone
};

// Icons and status flags of the K3 "IC" reply, with the texts the panel shows.
struct K3Icons {
    QString txTest;      // "Tx on Test" or ""
    bool bank2 = false;  // message bank 2 (else bank 1)
    QString playing;     // "Playing" or ""
    QString cw;          // "VOX On, Full QSK" ... "VOX Off, Semi QSK"
    QString fskPolarity; // "Normal" / "Inversed"
    QString phoneVox;    // "VOX On" / "VOX Off"
    bool subReceiver = false;
    QString rxAnt;        // "Main" / "Aux"
    QString aux;          // "BNC Jack" / "Not used ATU"
    QString noiseBlanker; // "On" / "Off"
    bool linked = false;
    bool diversity = false;
    QString bandLock;       // "Different Bands" / "Locked to same Band"
    QString noiseReduction; // "On" / "Off"
};

struct K3PanelReply {
    enum class Kind {
        LockA,
        LockB,
        FilterWidthA,
        FilterWidthB,
        IfCenter,
        Power,
        MicGain,
        Compression,
        Monitor,
        MenuParameter,
        Options,
        Icons,
        SubNoiseBlanker,
        SubReceiver,
        Link,
        PreampA,
        AttenuatorA,
        PreampB,
        AttenuatorB,
        RevisionMcu,
        RevisionDsp,
        RevisionFpf,
        Rit,
        Xit,
        RitXitOffset,
    };
    Kind kind = Kind::LockA;
    bool on = false;  // lock, noise blanker, sub receiver, link, preamp, attenuator, RIT, XIT
    qint64 value = 0; // menu parameter
    QString text;     // the label text: "2,400 Hz", "12.5 W", "10", option lines, revision, "+0.150"
    std::optional<K3Icons> icons;
};

struct RigReport {
    ReplyKind kind = ReplyKind::Other;
    qint32 type = 0;           // the radio type the reply was decoded for
    std::optional<qint64> hz;  // the reported frequency (VFO A unless toVfoB)
    std::optional<qint64> hzB; // FT-990: VFO B as well
    bool toVfoB = false;       // "IF": the frequency is VFO B's
    qint32 mode = 0;           // logger mode index the radio's mode gives, 0 none
    qint32 modeCode = -1;      // the radio's own mode digit or byte, -1 none
    qint32 subModeCode = -1;   // K3 data sub-mode digit, -1 none
    bool on = false;           // Split: split on; TransmitQuery/TransmitState: transmitting
    bool transmitting = false; // "IF": the radio transmits
    qint64 value = 0;          // KeyerSpeed, KeyerBuffer
    std::optional<K3PanelReply> panel;
};

} // namespace TRCVR
