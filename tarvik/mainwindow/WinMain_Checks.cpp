// Dupe, multiplier and score checks of the built-in contests. The checks of a typed call go
// to the scoring (through the entry line's checks); the rest is empty until that part is built.
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/mainwindow/WinMain_EntryUi.h"

namespace tarvik {

bool WinMain::CheckDouble(const QString &, const QString &, const QString &) {
    return false;
}
QSO WinMain::CheckForMulti(const QSO &qso) {
    QSO q = qso;
    entryui::ChecksFor(*this).CheckForMulti(q);
    return q;
}
int WinMain::MakePoints(const QSO &) {
    return 0;
}
void WinMain::WWDXM1double(const QSO &) {}
void WinMain::WWDXM2double(const QSO &) {}
void WinMain::TotalPoints() {}
void WinMain::IARUM1double(const QSO &) {}
void WinMain::WAGM1Double(const QSO &) {}
void WinMain::WAEDCM1double(const QSO &) {}
void WinMain::MakeQTCPoints() {}
QString WinMain::MakePrefix(const QString &) {
    return {};
}
void WinMain::WPXM1double(const QSO &) {}
void WinMain::ARRLDXM1double(const QSO &) {}
void WinMain::CheckForAllBandMulti(const QString &x, const QString &y) {
    entryui::ChecksFor(*this).CheckForAllBandMulti(x, y);
}
void WinMain::ARRLWM1double(const QSO &) {}

} // namespace tarvik
