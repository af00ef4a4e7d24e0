/*
 * Keys text as Morse by switching a control line of a port, one character at a time. CWInit has to
 * run first, as it fills the table and the timings. SendInternalCW starts NextCharacter, which
 * turns the front character into timed steps, the last of which calls NextCharacter again, until
 * the queue is empty and End releases the line. The working flag marks a run in progress, during
 * which new text is only queued.
 */
#include "tarvik/rig/LineKeyer.h"

#include "tarvik/rig/Clock.h"
#include "tarvik/rig/Port.h"

#include <QtMath>

namespace TRCVR {

namespace {

struct Pattern {
    char c;
    const char *code;
};

// International Morse code (ITU-R M.1677): the slash, the digits and the letters.
constexpr Pattern kMorse[] = {
    {'/', "-..-."}, {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"},
    {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."}, {'A', ".-"},
    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},     {'F', "..-."},  {'G', "--."},
    {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},   {'L', ".-.."},  {'M', "--"},
    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},   {'S', "..."},
    {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},  {'Y', "-.--"},
    {'Z', "--.."},
};

int Ms(double ms) {
    return ms > 0 ? qRound(ms) : 0;
}

} // namespace

// The clock is looked up through a function because none is known until the first SendInternalCW.
LineKeyer::LineKeyer() : steps_([this]() -> Clock & { return *clock_; }) {}

LineKeyer::~LineKeyer() {
    // The pending steps hold `this`, so they are cleared before the object goes away.
    steps_.Clear();
    Release();
}

void LineKeyer::CWInit() {
    for (const Pattern &p : kMorse)
        CWcode[static_cast<size_t>(p.c)] = QString::fromLatin1(p.code);
    SetSpeed(kInitialWpm);
}

bool LineKeyer::SetSpeed(qint32 wpm) {
    if (wpm < kMinWpm || wpm > kMaxWpm)
        return false;
    // At 28 wpm a dit is 42.86 ms, a dah 128.57 ms and a space 300 ms, or 257 ms with CTSpacing.
    // CTSpacing is read only here, so a change to it counts from the next SetSpeed.
    dit = 1200.0 / wpm;
    dah = 3 * dit;
    pause = (CTSpacing ? 6 : 7) * dit;
    return true;
}

bool LineKeyer::KeyDown(qint32 iface) {
    if (!port_ || (iface != 3 && iface != 4))
        return true;
    const char line = iface == 3 ? 'D' : 'R';
    // Noted before the port is called, so that a refused change is still followed by a release.
    asserted_ = line;
    const bool ok = line == 'D' ? port_->SetDTR(true) : port_->SetRTS(true);
    return ok;
}

bool LineKeyer::KeyUp() {
    if (!port_ || !asserted_)
        return true;
    const bool ok = asserted_ == 'D' ? port_->SetDTR(false) : port_->SetRTS(false);
    // On failure the mark stays, which tells Release that a line may still be up.
    if (ok)
        asserted_ = 0;
    return ok;
}

void LineKeyer::Release() {
    if (!port_)
        return;
    if (asserted_ && !KeyUp()) {
        // The port refused: try both lines once more.
        port_->SetDTR(false);
        port_->SetRTS(false);
    }
    asserted_ = 0;
}

// A line change failed: nothing more is keyed and no line stays up.
void LineKeyer::Stop() {
    CWtoSend.clear();
    steps_.Clear();
    End();
}

void LineKeyer::End() {
    Release();
    working_ = false;
}

void LineKeyer::SendInternalCW(const QString &text, Port &port, Clock &clock) {
    CWtoSend += text.toUpper();
    // A run in progress keeps the port and clock it started with; those passed meanwhile are not
    // used.
    if (working_ || CWtoSend.isEmpty())
        return;
    working_ = true;
    port_ = &port;
    clock_ = &clock;
    steps_.Run({StepRunner::Do([this] { NextCharacter(); })});
}

// The character leaves the queue before it is keyed: an abort while it is
// keyed empties what follows, and text queued after the abort is keyed after it.
void LineKeyer::NextCharacter() {
    while (!CWtoSend.isEmpty()) {
        if (cancelled && cancelled()) {
            CWtoSend.clear();
            break;
        }
        const ushort c = CWtoSend.at(0).unicode();
        CWtoSend.remove(0, 1);
        const auto next = StepRunner::Do([this] { NextCharacter(); });
        if (c == ' ') {
            steps_.Run({StepRunner::Pause(Ms(pause)), next});
            return;
        }
        // The table ends at code 100. A character without a pattern is dropped and takes no time.
        if (c > 100 || CWcode[c].isEmpty())
            continue;
        std::vector<StepRunner::Step> steps;
        for (const QChar element : CWcode[c]) {
            // The interface is asked again for each element, so a change of it can take effect
            // within a character.
            steps.push_back(StepRunner::Do([this] {
                if (!KeyDown(cwInterface ? cwInterface() : 0))
                    Stop();
            }));
            steps.push_back(StepRunner::Pause(Ms(element == QLatin1Char('-') ? dah : dit)));
            steps.push_back(StepRunner::Do([this] {
                if (!KeyUp())
                    Stop();
            }));
            steps.push_back(StepRunner::Pause(Ms(dit)));
        }
        // With the dit after the last element this makes 3.5 dits between characters: 43 + 107 =
        // 150 ms at 28 wpm.
        steps.push_back(StepRunner::Pause(Ms(2.5 * dit)));
        steps.push_back(next);
        steps_.Run(std::move(steps));
        return;
    }
    End();
}

} // namespace TRCVR
