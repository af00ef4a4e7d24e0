// Dupe, multiplier and score checks of the built-in contests. Empty until that part is built.
#include "tarvik/mainwindow/WinMain.h"

namespace tarvik {

bool WinMain::CheckDouble(const QString &, const QString &, const QString &) {
    return false;
}
QSO WinMain::CheckForMulti(const QSO &) {
    return {};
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
void WinMain::CheckForAllBandMulti(const QString &, const QString &) {}
void WinMain::ARRLWM1double(const QSO &) {}

} // namespace tarvik
