/*
 * Turns the panel's buttons, keys and typed values into K3 commands and passes them to the host.
 * Single commands go through Send, which checks the radio type, while lists of queries become
 * timed steps in Run. Replies come back through Apply into the model, and later button pushes read
 * their current state from there. Frequencies are the exception to Send: they go out through the
 * host's SetVfo, so those paths check the radio themselves.
 */
#include "tarvik/rig/K3Control.h"

namespace TRCVR {

Clock &K3Host::RigClock() {
    static EventLoopClock clock;
    return clock;
}

namespace {
K3Host *&Slot() {
    static K3Host *slot = nullptr;
    return slot;
}
} // namespace

K3Host &CurrentK3Host() {
    static K3Host none;
    K3Host *h = Slot();
    // The slot does not own the host: whoever installs one must clear it with SetK3Host(nullptr)
    // before destroying it.
    return h ? *h : none;
}

void SetK3Host(K3Host *host) {
    Slot() = host;
}

K3Control::K3Control(K3Host &host) : host_(host), runner_([this]() -> Clock & { return host_.RigClock(); }) {}

bool K3Control::Send(const QByteArray &text) {
    if (text.isEmpty() || !host_.RadioIsK3())
        return false;
    host_.Write(text);
    return true;
}

void K3Control::Run(const std::vector<K3Cmd::Query> &queries) {
    if (!host_.RadioIsK3())
        return;
    std::vector<StepRunner::Step> steps;
    for (const K3Cmd::Query &q : queries) {
        // The query is captured by value because the list may be gone when a step runs after a
        // pause. The menu number is set before the command goes out, so that it is in place when
        // the reply arrives. Send checks the radio again, since the configured type can change
        // between steps.
        steps.push_back(StepRunner::Do([this, q] {
            if (q.menuNumber)
                host_.SetLastMenuNumber(q.menuNumber);
            Send(q.command);
        }));
        if (q.pauseMs > 0)
            steps.push_back(StepRunner::Pause(q.pauseMs));
    }
    runner_.Run(std::move(steps));
}

void K3Control::StartUp() {
    Run(K3Cmd::StartUpQueries());
}

void K3Control::Poll() {
    // Busy covers the start-up queries and A=B too, as they share the runner, so a poll is dropped
    // during those as well.
    if (runner_.Busy())
        return;
    Run(K3Cmd::PollQueries());
}

bool K3Control::Apply(const K3PanelEffects &e) {
    return model.Apply(e, [this](double kHz) { return host_.BandOf(kHz); });
}

void K3Control::Button(K3Cmd::Button b) {
    using B = K3Cmd::Button;
    bool pressed = false;
    switch (b) {
    case B::LockA:
        pressed = model.lockA;
        break;
    case B::UnlockA:
        pressed = model.unlockA;
        break;
    case B::LockB:
        pressed = model.lockB;
        break;
    case B::UnlockB:
        pressed = model.unlockB;
        break;
    case B::PreampA:
        pressed = model.preampA;
        break;
    case B::AttenuatorA:
        pressed = model.attA;
        break;
    case B::PreampB:
        pressed = model.preampB;
        break;
    case B::AttenuatorB:
        pressed = model.attB;
        break;
    case B::Link:
        pressed = model.link;
        break;
    case B::Split:
        pressed = model.splitOn;
        break;
    case B::Sub:
        pressed = model.sub;
        break;
    case B::Diversity:
        pressed = model.diversity;
        break;
    // There is no model state for this button, so pressed stays false.
    case B::AB:
        break;
    }
    Send(K3Cmd::ButtonCommand(b, pressed));
}

void K3Control::AisB() {
    Run(K3Cmd::AisB());
}

void K3Control::SoundRouting(int item) {
    if (const auto c = K3Cmd::SoundRouting(item))
        Send(*c);
}

QString K3Control::TypeFrequency(bool vfoB, const QString &text, bool commaIsPoint) {
    const K3Cmd::TypedFrequency f = K3Cmd::ParseTypedFrequency(text, commaIsPoint);
    // An empty result means only that the text was valid; with another radio it is returned too,
    // though no frequency is set.
    if (!f.kHz)
        return f.message;
    if (host_.RadioIsK3())
        host_.SetVfo(vfoB, *f.kHz);
    return {};
}

void K3Control::BandPush(int button, bool longPush) {
    if (button < 0 || button >= K3Cmd::kBandButtons)
        return;
    if (longPush) {
        Send(K3Cmd::BandCommand(button, true));
        return;
    }
    // Checked ahead of ShortPush, so that the band cycle is not worked for a radio that gets no
    // commands.
    if (!host_.RadioIsK3())
        return;
    const K3BandCycle::Push p = cycle_.ShortPush(button, model);
    if (p.band)
        Send(*p.band);
    if (p.kHz)
        host_.SetVfo(false, *p.kHz);
    if (!p.mode.isEmpty())
        if (const auto md = K3Cmd::SetModeCommand(p.mode, host_.RTTYTrxMode()))
            Send(*md);
}

void K3Control::ModePush(K3Cmd::ModeButton b, bool longPush) {
    // A long push works on VFO B and uses its frequency. Dividing as double keeps the part below 1
    // kHz: 14025500 Hz becomes 14025.5.
    const qint64 hz = longPush ? model.hzB : model.hzA;
    Send(K3Cmd::ModeCommand(b, longPush, static_cast<double>(hz) / 1000.0));
}

void K3Control::MemoryPush(int n, bool longPush) {
    if (n >= 1 && n <= 4)
        Send(K3Cmd::MemoryCommand(n, longPush));
}

void K3Control::BankPush(int bank) {
    // True when the wanted bank is the one already reported: bank2 false with bank 1, or true with
    // bank 2. Before any report it is false.
    const bool current = model.bank2 && (*model.bank2 == (bank == 2));
    if (const auto c = K3Cmd::BankCommand(current))
        Send(*c);
}

void K3Control::Abort() {
    Send(K3Cmd::AbortCommand());
}

void K3Control::OpenMenuItem(qint32 item) {
    if (!host_.RadioIsK3())
        return;
    // Every item names the parameter the next "MP" reply carries; 44 is shown
    // from the status reply, so its "MP" changes no label.
    host_.SetLastMenuNumber(item == 44 ? 0 : item);
    Send(K3Cmd::MenuItemCommand(item));
}

void K3Control::ExitMenu() {
    Send(K3Cmd::ExitMenuCommand());
}

void K3Control::RunMacro(int n) {
    if (n >= 1 && n <= kK3Macros)
        Send(macros[static_cast<size_t>(n - 1)].command.toLatin1());
}

bool K3Control::Key(qint32 code, int fkey) {
    // A matching macro does not end the function: a key that is also F1..F4 sends the memory
    // command as well. The result speaks for the F key alone, so a macro by itself returns false.
    if (const int n = K3MacroOfCode(macros, code))
        RunMacro(n);
    if (fkey >= 1 && fkey <= 4) {
        Send(K3Cmd::MemoryCommand(fkey, false));
        return true;
    }
    return false;
}

void K3Control::AddQuick() {
    memories.AddQuick(K3Cmd::MakeMemory(model.MemoryState(), true));
}

int K3Control::AddFixed(int row) {
    return memories.AddFixed(K3Cmd::MakeMemory(model.MemoryState(), false), row);
}

void K3Control::Recall(K3Memories::List l, int row) {
    // A recall that yields empty text sends nothing, as Send refuses it.
    Send(memories.Recall(l, row).toLatin1());
}

} // namespace TRCVR
