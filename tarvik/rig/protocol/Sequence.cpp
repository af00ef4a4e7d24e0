/*
 * Holds the band start tables, carries out the state steps of a sequence and renders steps as
 * text. Steps are variants, so ApplyStateStep and Describe both pick a handler by type through
 * std::visit and Overload. ApplyStateStep changes the rig state it is given and reports by its
 * result whether the step was a state step; the other functions leave their input alone.
 */
#include "tarvik/rig/protocol/Sequence.h"

#include <QStringList>

namespace TRCVR {

namespace {

// Both tables are indexed by band number, so entry 0 is a placeholder. In the VHF table just bands
// 1 and 2 have a start; BandChange does not tune to a band whose memory is 0.
constexpr double kHfStarts[11] = {0, 1822, 3507, 7007, 10103, 14007, 18073, 21007, 24895, 28007, 50110};
constexpr double kVhfStarts[11] = {0, 144300, 430100, 0, 0, 0, 0, 0, 0, 0, 0};

// Joins several lambdas into one callable whose overloads std::visit can choose from by step type.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

bool Printable(const QByteArray &bytes) {
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    // An empty write counts as not printable, so Describe shows it as empty text and not as a pair
    // of quotes.
    return !bytes.isEmpty();
}

QString TimerName(RigTimer t) {
    switch (t) {
    case RigTimer::Kenwood:
        return QStringLiteral("Kenwood");
    case RigTimer::Yaesu:
        return QStringLiteral("Yaesu");
    case RigTimer::KeepAlive:
        return QStringLiteral("KeepAlive");
    }
    return QString();
}

} // namespace

double BandStart(qint32 band, bool vhf) {
    if (band < 1 || band > 10)
        return 0;
    return vhf ? kVhfStarts[band] : kHfStarts[band];
}

bool ApplyStateStep(const Step &step, RigState &s, qint64 nowMs) {
    // Each state step has its own handler, which wins over the generic one at the end. That one
    // returns false for writes, waits, timer, flush and busy steps. A new state step without a
    // handler would also land there, compile without complaint and change nothing.
    return std::visit(Overload{
                          [&](const SetIcomDataMode &x) {
                              s.IcomDataMode = x.on;
                              return true;
                          },
                          [&](const SetK3DataMode &x) {
                              s.K3DataMode = x.on;
                              return true;
                          },
                          [&](const SetLiving &x) {
                              s.living = x.on;
                              return true;
                          },
                          [&](const SetBandStarts &x) {
                              for (qint32 b = 1; b <= 10; ++b)
                                  s.BandQRG[static_cast<size_t>(b)] = BandStart(b, x.vhf);
                              return true;
                          },
                          [&](const CopyVfoAToB &) {
                              // The copy reads VFO A when the step runs, not when the sequence was
                              // built, so a report applied in between counts.
                              s.BVFOQRG = s.AVFOQRG;
                              return true;
                          },
                          [&](const ClearVfoB &) {
                              s.BVFOQRG.clear();
                              return true;
                          },
                          [&](const MarkModePending &x) {
                              s.pendingMode = x.mode;
                              // nowMs must come from the same monotonic clock the deadline is
                              // later compared with. A step run at 10000 keeps the mode pending
                              // until 13000.
                              s.modePendingUntil = nowMs + kModePendingMs;
                              return true;
                          },
                          [](const auto &) { return false; },
                      },
                      step);
}

QByteArray AllWrites(const Sequence &seq) {
    QByteArray all;
    // Pauses and state steps leave no trace in the result, so the bytes show order but not timing.
    for (const Step &st : seq)
        if (const auto *w = std::get_if<WriteStep>(&st))
            all += w->bytes;
    return all;
}

QString Hex(const QByteArray &bytes) {
    QStringList parts;
    // Each byte takes two digits with a leading zero, so 5 becomes 05 and the columns stay even.
    for (char c : bytes)
        parts << QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

QString Describe(const Step &step) {
    // Unlike ApplyStateStep this has no generic handler, so a new step type does not compile until
    // it is given a text here.
    return std::visit(
        Overload{
            [](const WriteStep &w) {
                return Printable(w.bytes) ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(w.bytes))
                                          : Hex(w.bytes);
            },
            [](const WaitStep &w) { return QStringLiteral("wait %1").arg(w.ms); },
            [](const TimerStep &t) {
                // Unchanged adds no word. A repeating keep-alive timer with restart set reads
                // "timer KeepAlive repeating restart".
                QString m = t.mode == TimerMode::Off         ? QStringLiteral(" off")
                            : t.mode == TimerMode::Repeating ? QStringLiteral(" repeating")
                                                             : QString();
                return QStringLiteral("timer %1%2%3")
                    .arg(TimerName(t.timer), m, t.restart ? QStringLiteral(" restart") : QString());
            },
            [](const FlushPortStep &) { return QStringLiteral("flush"); },
            [](const BusyIdleStep &) { return QStringLiteral("busy idle"); },
            [](const SetIcomDataMode &x) { return QStringLiteral("IcomDataMode %1").arg(x.on); },
            [](const SetK3DataMode &x) { return QStringLiteral("K3DataMode %1").arg(x.on); },
            [](const SetLiving &x) { return QStringLiteral("living %1").arg(x.on); },
            [](const SetBandStarts &x) { return QStringLiteral("band starts %1").arg(x.vhf ? "VHF" : "HF"); },
            [](const CopyVfoAToB &) { return QStringLiteral("B := A"); },
            [](const ClearVfoB &) { return QStringLiteral("B := \"\""); },
            [](const MarkModePending &x) { return QStringLiteral("mode pending %1").arg(x.mode); },
        },
        step);
}

QString Describe(const Sequence &seq) {
    QStringList lines;
    for (const Step &st : seq)
        lines << Describe(st);
    // The steps of a sequence share a single line of text, separated by bars.
    return lines.join(QStringLiteral(" | "));
}

} // namespace TRCVR
