#pragma once
// The K3 panel without its window: the model it shows, the macros, the
// frequency memories and every command the panel sends. Commands leave only
// through the host's rig write path, and only while the configured radio is a
// K3; for any other radio (or none) nothing is sent. The start-up queries, the
// once-a-second poll and A=B run as steps on the rig clock: a pause hands
// control back to the event loop.

#include "tarvik/rig/Clock.h"
#include "tarvik/rig/K3Macros.h"
#include "tarvik/rig/K3Memories.h"
#include "tarvik/rig/K3Model.h"
#include "tarvik/rig/StepRunner.h"
#include "tarvik/rig/protocol/K3Commands.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace TRCVR {

// What the panel needs of the logger; the main window installs one, tests a
// fake. The base sends nothing and knows no K3.
class K3Host {
public:
    virtual ~K3Host() = default;
    // The configured radio is a K3 (radio type with the K3 panel).
    virtual bool RadioIsK3() const { return false; }
    // The logger's one rig write path.
    virtual void Write(const QByteArray &text) { (void)text; }
    // The logger's set-frequency operation for VFO A or B (kHz).
    virtual void SetVfo(bool vfoB, double kHz) { (void)vfoB, (void)kHz; }
    // How RTTY is put on the radio: 0 FSK, 1 LSB, 2 USB.
    virtual qint32 RTTYTrxMode() const { return 0; }
    // Band index 1..10 of a frequency (-1 none), as the logger's band edges give it.
    virtual qint32 BandOf(double kHz) const {
        (void)kHz;
        return -1;
    }
    // The K3 menu item whose parameter the next "MP" reply carries.
    virtual void SetLastMenuNumber(qint32 item) { (void)item; }
    // The clock of the rig link (pauses between commands).
    virtual Clock &RigClock();
};
K3Host &CurrentK3Host();
void SetK3Host(K3Host *host); // null: the do-nothing base again

class K3Control {
public:
    explicit K3Control(K3Host &host);
    K3Control(const K3Control &) = delete;
    K3Control &operator=(const K3Control &) = delete;

    K3Model model;
    K3MacroSet macros;
    K3Memories memories;

    // One command through the rig write path; false (nothing sent) when the
    // radio is not a K3.
    bool Send(const QByteArray &text);
    bool RadioIsK3() const { return host_.RadioIsK3(); }

    void StartUp(); // the queries when the panel opens
    void Poll();    // once a second; skipped while the last poll still runs
    bool Busy() const { return runner_.Busy(); }

    // A reply for the panel. True when VFO A was reported (band buttons relit).
    bool Apply(const K3PanelEffects &e);

    void Button(K3Cmd::Button b);
    void AisB();
    void SoundRouting(int item);
    // A typed frequency for VFO A or B: sent when valid; the message otherwise.
    QString TypeFrequency(bool vfoB, const QString &text, bool commaIsPoint);
    void BandPush(int button, bool longPush);
    void ModePush(K3Cmd::ModeButton b, bool longPush);
    void MemoryPush(int n, bool longPush);
    void BankPush(int bank); // 1 or 2
    void Abort();
    void OpenMenuItem(qint32 item); // 32, 58 or 44
    void ExitMenu();
    void RunMacro(int n); // 1..12
    // A key in the panel: a macro by its code; F1..F4 (fkey 1..4, 0 none) play
    // a message memory. True when a memory was played.
    bool Key(qint32 code, int fkey);
    // Frequency memories.
    void AddQuick();
    int AddFixed(int row);
    void Recall(K3Memories::List l, int row);
    int BandCycleStep() const { return cycle_.Step(); }

private:
    void Run(const std::vector<K3Cmd::Query> &queries);

    K3Host &host_;
    K3BandCycle cycle_;
    StepRunner runner_;
};

} // namespace TRCVR
