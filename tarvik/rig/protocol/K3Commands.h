#pragma once
// The commands of the K3 panel as pure builders: the start-up queries and the
// once-a-second poll, the buttons of both VFOs, band and mode buttons (short
// push: VFO A, long push: VFO B), the same-band spots, message memories and
// banks, menu parameters, audio routing, typed frequencies and the recall
// command of a frequency memory. Every command ends with ";".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace TRCVR::K3Cmd {

// One query of a fixed run: the command, the K3 menu item whose parameter the
// next "MP" reply carries (0: none named here) and the pause after it.
struct Query {
    QByteArray command;
    qint32 menuNumber = 0;
    qint32 pauseMs = 0;
    bool operator==(const Query &) const = default;
};
std::vector<Query> StartUpQueries();
std::vector<Query> PollQueries();
// A=B: "SWT13;", 100 ms, "SWT13;", "FB;".
std::vector<Query> AisB();

// Buttons that send by the state the radio last reported ("pressed").
enum class Button {
    LockA,
    UnlockA,
    LockB,
    UnlockB,
    PreampA,
    AttenuatorA,
    PreampB,
    AttenuatorB,
    Link,
    Split,
    Sub,
    Diversity,
    AB
};
QByteArray ButtonCommand(Button b, bool pressed);

// The audio-routing popup: items 0 ("Select Stereo", a heading) to 8.
QStringList SoundRoutingItems();
std::optional<QByteArray> SoundRouting(int item);

// Band buttons 0 (160 m) to 10 (6 m): caption, the same-band cycle's spots in
// kHz and the mode of the phone step.
constexpr int kBandButtons = 11;
struct BandSpots {
    const char *caption;
    double cw, data, phone;
    const char *phoneMode;
};
const BandSpots &Spots(int button);
// Short push: "BNnn;"; long push: the band of VFO B, "SWT11;BNnn;SWT11;".
QByteArray BandCommand(int button, bool longPush);
// The band button of a band index (1..10 of DXCC.QRGtoxBand): 1 -> 0 (160 m),
// 2 -> 1 (80 m), 3..10 keep their number; -1 for none.
int BandButtonOf(int bandIndex);

enum class ModeButton { CW, AFSK, FSK, SSB };
// `vfoKHz`: VFO A's frequency for a short push, VFO B's for a long one (SSB
// picks LSB below 10000 kHz).
QByteArray ModeCommand(ModeButton b, bool longPush, double vfoKHz);
// "MD.." for a mode name ("CW", "RTTY", "LSB", "USB", "PSK", "FM", "AM",
// "Data", "CW-R", "Data-R", any case); nothing for another name.
std::optional<QByteArray> SetModeCommand(const QString &mode, qint32 rttyTrxMode);

// Message memories 1..4: short push taps, long push holds the message key.
QByteArray MemoryCommand(int n, bool longPush);
// A bank button: nothing when its bank is already the current one.
std::optional<QByteArray> BankCommand(bool alreadyCurrent);
QByteArray AbortCommand(); // "RX;IC;"

// Menu parameters shown on the panel: 32 line out, 58 tuning power, 44 FSK polarity.
QByteArray MenuItemCommand(qint32 item); // "MN032;"
QByteArray ExitMenuCommand();            // "MP;MN255;"

// A frequency typed into a VFO display, in kHz. Return/Enter take "," as the
// decimal point; leaving the field does not. A text that is not a number, or a
// frequency outside the radio's range, gives a message and no frequency.
constexpr double kMinKHz = 500;
constexpr double kMaxKHz = 54000;
struct TypedFrequency {
    std::optional<double> kHz;
    QString message;
};
TypedFrequency ParseTypedFrequency(const QString &text, bool commaIsPoint);

// The panel's state as a frequency memory takes it.
struct MemoryInputs {
    qint64 hzA = 0;
    QString modeA, subDataA; // panel texts ("CW", "Data" / "Data A" ...)
    bool lockA = false;
    qint64 filterAHz = 0, centerAHz = 0;
    bool split = false, sub = false, diversity = false;
    qint64 hzB = 0;
    QString modeB;
    bool lockB = false;
    qint64 filterBHz = 0;
};
// One memory: its list texts and the commands that bring the radio back.
struct Memory {
    QString vfoA, mode, vfoB, recall;
    bool operator==(const Memory &) const = default;
};
// Quick list: every field; Fixed list: frequency, mode and data sub-mode only.
Memory MakeMemory(const MemoryInputs &in, bool quick);
// Mode digit of a panel mode text (LSB 1 ... Data-R 9), -1 for none.
qint32 ModeDigit(const QString &text);
// Data sub-mode digit of a panel text (Data A 0 ... PSK D 3), -1 for none.
qint32 SubModeDigit(const QString &text);
// The leading number of a list cell (0 for none), for sorting by value.
double LeadingNumber(const QString &text);

} // namespace TRCVR::K3Cmd
