// Dupe, multiplier and score checks of the built-in contests: the window's names for what the
// log's scoring does (through the entry line's checks for a typed call).
#include "tarvik/contest/Scoring.h"
#include "tarvik/contest/WPXPrefix.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

namespace tarvik {

bool WinMain::CheckDouble(const QString &call, const QString &band, const QString &mode) {
    return LogScoring().CheckDouble(call, band, mode);
}
QSO WinMain::CheckForMulti(const QSO &qso) {
    QSO q = qso;
    entryui::ChecksFor(*this).CheckForMulti(q);
    return q;
}
int WinMain::MakePoints(const QSO &q) {
    return static_cast<int>(LogScoring().MakePoints(q));
}
void WinMain::WWDXM1double(const QSO &q) {
    LogScoring().WWDXM1double(q);
}
void WinMain::WWDXM2double(const QSO &q) {
    LogScoring().WWDXM2double(q);
}
void WinMain::TotalPoints() {
    const ScoreLine line = LogScoring().TotalPoints();
    if (!line.shown)
        return;
    StaticTotal->SetText(line.text);
    state_.contest.TotalPoints = static_cast<int>(line.score);
}
void WinMain::IARUM1double(const QSO &q) {
    LogScoring().IARUM1double(q);
}
void WinMain::WAGM1Double(const QSO &q) {
    LogScoring().WAGM1Double(q);
}
void WinMain::WAEDCM1double(const QSO &q) {
    LogScoring().WAEDCM1double(q);
}
QString WinMain::MakePrefix(const QString &call) {
    return tarvik::MakePrefix(call);
}
void WinMain::WPXM1double(const QSO &q) {
    LogScoring().WPXM1double(q);
}
void WinMain::ARRLDXM1double(const QSO &q) {
    LogScoring().ARRLDXM1double(q);
}
void WinMain::CheckForAllBandMulti(const QString &x, const QString &y) {
    entryui::ChecksFor(*this).CheckForAllBandMulti(x, y);
}
void WinMain::ARRLWM1double(const QSO &q) {
    LogScoring().ARRLWM1double(q);
}

} // namespace tarvik
