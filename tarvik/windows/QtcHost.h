#pragma once
// What the QTC windows need of the main window: its band, mode, interfaces and own call as
// they are now, its CW and RTTY senders, what Escape stops, and the recount of the QTC
// points and the score after the `qtc` table changed, and the log's events, which hear of the
// QSOs a stored series marks. The main window registers itself with SetQtcHost(); until then
// (and for a function left empty) nothing is sent, recounted or told.

#include "tarvik/contest/QtcRules.h"
#include "tarvik/logdb/QtcRows.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvik {

class LogEvents;

struct QtcMainState {
    QString band;      // the main window's band ("20m")
    int modeIndex = 0; // 0 CW, 1 RTTY, 2 SSB, 3 BPSK, 4 FM, 5 HELL
    QString mode;      // its text
    int cwInterface = 0, rttyInterface = 0;
    bool microHamCW = false, microHamRTTY = false;
    int trxType = 0;
    QString myCall;
    int utcOffset = 0;        // minutes
    int serverTimeOffset = 0; // seconds
};

struct QtcHost {
    std::function<QtcMainState()> main;
    std::function<void(const QString &)> sendCW, sendRTTY;
    std::function<void(const qtc::AbortStep &)> abort;
    // The `qtc` table changed: QTC points, QTC count and score shown anew.
    std::function<void()> qtcChanged;
    // The log's events (nullptr while there are none).
    std::function<LogEvents *()> events;
    // The local clock (tests set it).
    std::function<QDateTime()> now;

    QtcMainState Main() const { return main ? main() : QtcMainState(); }
    // Keys texts by the main window's mode and interfaces.
    void Key(const qtc::Texts &texts) const;
    void Abort(bool sending) const;
    QString Stamp() const;
    void QtcChanged() const {
        if (qtcChanged)
            qtcChanged();
    }
    // Stores a series in db through the log writer (DBModul::StoreQtcSeries): the QSOs it marks
    // are told on the log's events. The ids marked; nothing on failure (*error says why).
    std::optional<std::vector<std::int64_t>> Store(fw::Database &db, const std::vector<DBModul::QtcRow> &rows,
                                                   const std::vector<std::int64_t> &marks,
                                                   const QString &series, QString *error) const;
};

const QtcHost &TheQtcHost();
void SetQtcHost(QtcHost host);

// Window band pop-up index of the main window's band ("80m".."15m", else "10m").
int QtcBandIndex(const QString &mainBand);

} // namespace tarvik
