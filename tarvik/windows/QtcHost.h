#pragma once
// What the QTC windows need of the main window: its band, mode, interfaces and own call as
// they are now, its CW and RTTY senders, what Escape stops, and the recount of the QTC
// points and the score after the `qtc` table changed. The main window registers itself with
// SetQtcHost(); until then (and for a function left empty) nothing is sent or recounted.

#include "tarvik/contest/QtcRules.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvik {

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
    // QSOs whose `logbook`.`qtc` mark was written (the log's followers hear of them).
    std::function<void(const std::vector<std::int64_t> &)> qsosMarked;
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
};

const QtcHost &TheQtcHost();
void SetQtcHost(QtcHost host);

// Window band pop-up index of the main window's band ("80m".."15m", else "10m").
int QtcBandIndex(const QString &mainBand);

} // namespace tarvik
