#pragma once
// The main window's side of the WAEDC QTC windows: what they read of it and ask of it.

#include "tarvik/windows/QtcHost.h"

namespace tarvik {

class WinMain;

// The main window as the QTC windows' host.
QtcHost QtcHostOf(WinMain &w);
// Window > "QTCs": the QTC list window, with the main window as its host.
void OpenQtcList(WinMain &w);

} // namespace tarvik
