// Heights of the main window and tops of its lower strip.
//
// Below the log area lie the macro-button row (at 532, shown by option) and
// the digital-mode receive panel (shown in RTTY with an interface and in PSK
// through the modem program). The window grows to show them; the receive
// panel moves 30 pixels down when the macro row is shown.
#pragma once

namespace tarvik {

struct PanelLayout {
    int height;   // window content height
    int panelTop; // EditRTTY, ListRTTYCall, CanSpectrum, CanTones
    int ledTop;   // GroupLED
};

constexpr PanelLayout MainPanelLayout(bool macroRow, bool receivePanel) {
    const int shift = macroRow ? 30 : 0;
    return {(receivePanel ? 658 : 526) + shift, 526 + shift, 586 + shift};
}

} // namespace tarvik
