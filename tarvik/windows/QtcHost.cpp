/*
 * Keeps one process-wide set of main-window callbacks and turns that window's state into QTC
 * actions. Keying, aborting and stamping each ask for the state anew through Main(), so a change
 * of mode or interface counts from the next call. The choice of route, abort steps and stamp is
 * left to the qtc functions. A callback left empty is skipped or replaced by a default.
 */
#include "tarvik/windows/QtcHost.h"

#include "framework/core/Clock.h"
#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/LogWriter.h"

namespace tarvik {

namespace {
QtcHost &Slot() {
    static QtcHost host;
    return host;
}
} // namespace

const QtcHost &TheQtcHost() {
    return Slot();
}

void SetQtcHost(QtcHost host) {
    Slot() = std::move(host);
}

std::optional<std::vector<std::int64_t>> QtcHost::Store(fw::Database &db,
                                                        const std::vector<DBModul::QtcRow> &rows,
                                                        const std::vector<std::int64_t> &marks,
                                                        const QString &series, QString *error) const {
    // Stands in when there is no hub, since the writer is given a reference and not a pointer;
    // events sent to it reach nobody.
    LogEvents untold;
    LogEvents *hub = events ? events() : nullptr;
    return DBModul::LogWriter(db, hub ? *hub : untold).StoreQtcSeries(rows, marks, series, error);
}

void QtcHost::Key(const qtc::Texts &texts) const {
    const QtcMainState m = Main();
    switch (qtc::RouteFor(m.mode, m.cwInterface, m.rttyInterface)) {
    case qtc::Route::Rtty:
        if (sendRTTY)
            sendRTTY(texts.rtty);
        break;
    case qtc::Route::Cw:
        if (sendCW)
            sendCW(texts.cw);
        break;
    case qtc::Route::None:
        break;
    }
}

void QtcHost::Abort(bool sending) const {
    const QtcMainState m = Main();
    qtc::AbortInputs in;
    in.mode = m.mode;
    in.microHamCW = m.microHamCW;
    in.microHamRTTY = m.microHamRTTY;
    in.cwInterface = m.cwInterface;
    in.rttyInterface = m.rttyInterface;
    in.trxType = m.trxType;
    in.sending = sending;
    if (!abort)
        return;
    for (const qtc::AbortStep &s : qtc::AbortPlan(in))
        abort(s);
}

QString QtcHost::Stamp() const {
    const QtcMainState m = Main();
    return qtc::SeriesStamp(now ? now() : fw::Now(), m.utcOffset, m.serverTimeOffset);
}

// Case is ignored, so "40M" gives 1; a band outside the table, such as "160m", gives 4 just as
// "10m" does.
int QtcBandIndex(const QString &mainBand) {
    static const char *const kBands[] = {"80m", "40m", "20m", "15m"};
    for (int i = 0; i < 4; ++i)
        if (mainBand.compare(QLatin1String(kBands[i]), Qt::CaseInsensitive) == 0)
            return i;
    return 4;
}

} // namespace tarvik
