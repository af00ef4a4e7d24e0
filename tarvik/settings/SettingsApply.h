// Hands saved settings to the running logger: what the settings window holds
// goes into the shared state, page by page as the change flags allow, and the
// result says what the main window has to do besides (labels, the sent-exchange
// field, timer period, restarts). Nothing here touches a window, a port or a file.
#pragma once

#include "tarvik/core/MainState.h"
#include "tarvik/settings/Preferences.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace tarvik::settings {

// The settings window's values at Save.
struct ApplyInput {
    Preferences prefs; // every page in stored form
    ChangedTabs changed{};
    QString myCall;              // own call as typed
    QString locator;             // own locator as typed
    std::array<QString, 3> info; // the General page's info fields
    bool info0Shown = false;     // Work All Germany: a German station
    QString multiText = QStringLiteral("1");
    bool incChecked = false;
    std::array<QString, 9> voiceMemory; // 1 to 8: the sound chosen for each message, empty for none
};

// What the running logger shows and does.
struct ApplyContext {
    int modeIndex = -1; // the main window's mode popup: 0 CW, 1 RTTY, 2 SSB, 3 BPSK, 4 FM, 5 HELL
    QString modeText;   // its item text
    std::function<int()> nextSerial;       // next serial number of the log
    std::function<QString()> definitionTx; // next sent exchange of a definition contest
};

struct ApplyEffects {
    // Main window labels.
    QString myCallLabel, stationLabel, opLabel;
    std::optional<QString> myLocatorLabel;
    // The sent-exchange field (and the received one's mask).
    std::optional<QString> numTXText;
    std::optional<QString> numTXMask, numRXMask;
    std::optional<bool> numTXReadOnly;
    // Digital modes and keying.
    std::optional<int> autoCqPeriod;    // ms, for the mode shown
    std::optional<int> receiveTextSize; // points of the receive text
    bool rttyInit = false, bpskInit = false, hellInit = false;
    bool closeRttyPort = false; // no RTTY port chosen
    std::optional<bool> rxReverseMark, txReverseMark;
    bool restartLan = false;
    // Captions of the eight macro buttons for the mode shown (1 to 8).
    std::optional<MessageTexts> macroCaptions;
};

// Applies in. General values, the contest exchange and the tuning steps always;
// the CW, RTTY, Phone, BPSK, Hell and Network pages when their flag is set, and
// the band edges in force (DXCC::qrg) when the Frequencies page's is.
ApplyEffects ApplySettings(const ApplyInput &in, const ApplyContext &ctx, MainState &state);

} // namespace tarvik::settings
