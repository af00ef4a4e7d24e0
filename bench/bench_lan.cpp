// Log replication between two stations in one process, each on its own group socket on a
// loopback address (127.0.0.2 and 127.0.0.3), logs on the disk with every commit synced.
// Station A holds 1,000 QSOs and pairs with B, sending all of them; the time runs from the
// pairing request until B holds all of them and A's queue is empty (asked every 5 ms); then
// the two logs are compared whole. Prints:
//   lan_sync_qso_per_s         QSOs replicated per second without loss
//   lan_converge_20pct_loss_s  seconds until 1,000 QSOs converge when each station loses a
//                              fifth of the messages it sends

#include "tarvik/lan/station/LanStation.h"

#include "tarvik/logdb/SetupQueries.h"

#include "tarvik/lan/LanSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace tarvik::lan;

namespace {

constexpr int kQsos = 1000;

// Runs the event loop until pred holds, asking it every 5 ms (the stations' work is timed,
// not the asking).
bool Pump(const std::function<bool()> &pred, int ms) {
    QElapsedTimer t, asked;
    t.start();
    asked.start();
    bool held = pred();
    while (!held && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (asked.elapsed() >= 5) {
            held = pred();
            asked.restart();
        }
    }
    return held || pred();
}

struct Side {
    Side(const QString &ip, const QString &name, const QString &dir, int port, double loss) {
        const QList<QHostAddress> targets{QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3")};
        socket.BindAddress = QHostAddress(ip);
        socket.GroupTargets = targets;
        group = std::make_unique<LanSocketTransport>(socket);
        Transport *t = group.get();
        if (loss > 0) {
            LossyTransport::Rates r;
            r.loss = loss;
            lossy = std::make_unique<LossyTransport>(*group, r, 4711u);
            t = lossy.get();
        }
        LanStation::Config c;
        c.name = name;
        c.logPath = dir + "/" + name + ".rsd";
        c.port = port;
        LanLink::Settings settings;
        settings.send.pacedStartMs = 0; // the fill goes out at once
        station = std::make_unique<LanStation>(c, *t, clock, settings);
        station->Link().Init();
    }
    LanSocket socket;
    std::unique_ptr<LanSocketTransport> group;
    std::unique_ptr<LossyTransport> lossy;
    EventLoopClock clock;
    std::unique_ptr<LanStation> station;
};

// Seconds until kQsos logged at A are at B and A's queue is empty; -1 when they never were.
double Run(double loss, int port) {
    QTemporaryDir dir;
    Side a("127.0.0.2", "A", dir.path(), port, loss);
    Side b("127.0.0.3", "B", dir.path(), port, loss);
    for (int i = 0; i < kQsos; ++i) {
        const QString time = QString("2024-03-16 %1:%2:%3")
                                 .arg(10 + i / 3600, 2, 10, QChar('0'))
                                 .arg(i / 60 % 60, 2, 10, QChar('0'))
                                 .arg(i % 60, 2, 10, QChar('0'));
        a.station->LogQso(QString("K%1ZZ").arg(i), time, "20m", "CW", "5");
    }
    if (!Pump([&] { return a.station->Link().GetRowNumber("127.0.0.3") >= 0; }, 20000))
        return -1;
    // The pairing queues every QSO of A for B ("Send all logged QSOs?" is answered yes); the
    // time runs from the pairing until B holds them all.
    QElapsedTimer t;
    for (int attempt = 0; attempt < 20 && a.station->Link().Partners().empty(); ++attempt) {
        t.start();
        a.station->Link().RequestSync("127.0.0.3");
        Pump([&] { return !a.station->Link().Partners().empty() && !b.station->Link().Partners().empty(); },
             1000);
    }
    if (a.station->Link().Partners().empty())
        return -1;
    if (!Pump(
            [&] { return a.station->Queued() == 0 && SetupQueries::QsoCount(b.station->Db(), {}) == kQsos; },
            120000))
        return -1;
    const double seconds = t.elapsed() / 1000.0;
    if (LogRows(a.station->Db()) != LogRows(b.station->Db())) {
        std::fprintf(stderr, "the two logs differ\n");
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int port = 40000 + int(getpid() % 20000);
    const double clean = Run(0, port);
    const double lossy = Run(0.2, port + 1);
    std::printf("lan_sync_qso_per_s: %.0f\n", clean > 0 ? kQsos / clean : 0.0);
    std::printf("lan_converge_20pct_loss_s: %.2f\n", lossy);
    return clean > 0 && lossy > 0 ? 0 : 1;
}
