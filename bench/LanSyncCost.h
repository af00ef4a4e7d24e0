// What one QSO synced over the LAN costs the station that receives it: stations A and B on a LAN
// in memory (FakeNetwork), paired; A logs QSOs one after the other, each taken by B before the
// next. Counted are the instructions B runs for them: its transport's events and its clock's
// wake-ups (applying, storing, scoring, acknowledging), by callgrind, which counts only between
// the marks here (run it with --collect-atstart=no).
#pragma once

#include "tarvik/lan/FakeNetwork.h"
#include "tarvik/lan/station/LanStation.h"

#include "tarvik/logdb/SetupQueries.h"

#include "bench/Callgrind.h"

#include <QTemporaryDir>

#include <memory>

namespace bench {

// Counting is on while a station's code runs (and only once, however deep the calls go).
class Counted {
public:
    Counted() {
        if (depth_++ == 0)
            Toggle();
    }
    ~Counted() {
        if (--depth_ == 0)
            Toggle();
    }
    Counted(const Counted &) = delete;
    Counted &operator=(const Counted &) = delete;

private:
    static void Toggle() {
#ifdef BENCH_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    static inline int depth_ = 0;
};

// A transport whose events reach the station counted.
class CountedTransport : public tarvik::lan::Transport, private tarvik::lan::Transport::Sink {
public:
    explicit CountedTransport(std::unique_ptr<tarvik::lan::Transport> inner) : inner_(std::move(inner)) {
        inner_->SetSink(this);
    }
    void SetKey(const QByteArray &key) override { inner_->SetKey(key); }
    void SetPartners(const QStringList &addresses) override { inner_->SetPartners(addresses); }
    bool Start(int port) override { return inner_->Start(port); }
    void Stop() override { inner_->Stop(); }
    bool IsStarted() const override { return inner_->IsStarted(); }
    bool SendToGroup(int command, const QString &text) override { return inner_->SendToGroup(command, text); }
    bool SendTo(const QString &member, int command, const QString &text) override {
        return inner_->SendTo(member, command, text);
    }
    bool Fits(int command, const QString &text) const override { return inner_->Fits(command, text); }
    void Announce() override { inner_->Announce(); }
    QStringList OwnAddresses() const override { return inner_->OwnAddresses(); }
    tarvik::lan::Refusals Refused() const override { return inner_->Refused(); }

private:
    void MemberJoined(const QString &member) override {
        Counted c;
        if (sink_)
            sink_->MemberJoined(member);
    }
    void MemberLeft(const QString &member) override {
        Counted c;
        if (sink_)
            sink_->MemberLeft(member);
    }
    void Received(const QString &sender, int command, const QString &text) override {
        Counted c;
        if (sink_)
            sink_->Received(sender, command, text);
    }
    void Error(int code) override {
        Counted c;
        if (sink_)
            sink_->Error(code);
    }
    void RefusedMore() override {
        if (sink_)
            sink_->RefusedMore();
    }
    void Warning(const QString &text) override {
        if (sink_)
            sink_->Warning(text);
    }
    std::unique_ptr<tarvik::lan::Transport> inner_;
};

// A clock whose wake-ups run counted.
class CountedClock : public tarvik::lan::Clock {
public:
    explicit CountedClock(std::unique_ptr<tarvik::lan::Clock> inner) : inner_(std::move(inner)) {
        inner_->Fired = [this] {
            Counted c;
            if (Fired)
                Fired();
        };
    }
    qint64 NowMs() const override { return inner_->NowMs(); }
    void Arm(qint64 atMs) override { inner_->Arm(atMs); }

private:
    std::unique_ptr<tarvik::lan::Clock> inner_;
};

// A logs `qsos` QSOs paired with B, each taken by B before the next; B's part is counted. False
// when the two did not pair or a QSO did not arrive.
inline bool SyncCounted(int qsos) {
    using namespace tarvik::lan;
    QTemporaryDir dir;
    FakeTime time;
    FakeNetwork net(time, 7);
    const auto config = [&dir](const QString &name) {
        LanStation::Config c;
        c.name = name;
        c.logPath = dir.filePath(name + ".rsd");
        return c;
    };
    std::unique_ptr<Transport> ta = net.Join("10.0.0.1");
    std::unique_ptr<Clock> ca = time.MakeClock();
    CountedTransport tb(net.Join("10.0.0.2"));
    CountedClock cb(time.MakeClock());
    LanStation a(config("A"), *ta, *ca);
    LanStation b(config("B"), tb, cb);
    a.Link().Init();
    b.Link().Init();
    if (!time.RunUntil([&] { return a.Link().GetRowNumber("10.0.0.2") >= 0; }, 20000))
        return false;
    a.Link().RequestSync("10.0.0.2");
    if (!time.RunUntil([&] { return !a.Link().Partners().empty() && !b.Link().Partners().empty(); }, 20000))
        return false;
    time.Advance(5000); // the pairing's paced start and checks are done
    for (int i = 0; i < qsos; ++i) {
        const QString t = QStringLiteral("2024-03-16 %1:%2:%3")
                              .arg(10 + i / 3600, 2, 10, QChar('0'))
                              .arg(i / 60 % 60, 2, 10, QChar('0'))
                              .arg(i % 60, 2, 10, QChar('0'));
        if (a.LogQso(QStringLiteral("K%1ZZ").arg(i), t, QStringLiteral("20m"), QStringLiteral("CW"),
                     QStringLiteral("5")) <= 0)
            return false;
        if (!time.RunUntil([&] { return SetupQueries::QsoCount(b.Db(), {}) == i + 1 && a.Queued() == 0; },
                           20000, 1))
            return false;
    }
    return true;
}

} // namespace bench
