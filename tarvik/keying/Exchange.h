#pragma once
// The exchange key: the worked-before check, the CW exchange as a step
// machine (the call one character per keyer echo, or at once on the direct
// routes), the digital exchange text, and the call check after the exchange.

#include "tarvik/keying/Macros.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

namespace tarvik::keying {

// The call is a dupe and dupes are not allowed: message 7 instead of the exchange.
bool WorkedBeforeStops(const QString &callField, const QString &status, bool allowDupes);

struct CwExchangeState {
    bool active = false; // CWExchangeActive
    QString sentHisCall;
    bool saveToGo = false;
    bool f3ToGo = false;
    // Every way out of an exchange: nothing left under way.
    void Clear() {
        active = false;
        saveToGo = false;
        f3ToGo = false;
    }
};

struct ExchangeAction {
    enum class Kind {
        KeyerClear, // the byte 0A straight to the keyer
        SendCW,     // text through SendCW
        Message,    // SendFText(n)
        FeedNow,    // SendCWnext10
        Log,        // SavetoLog
        PostCheck,  // the call check after the exchange
    };
    Kind kind;
    QString text;
    int n = 0;
    bool operator==(const ExchangeAction &o) const { return kind == o.kind && text == o.text && n == o.n; }
};

// One step of the echo-paced exchange (WinKeyer, microHAM): the exchange key or a keyer echo.
std::vector<ExchangeAction> CwExchangeStep(CwExchangeState &s, const QString &callField,
                                           const std::optional<QString> &topCall, bool esm);
// The direct routes (radio keyer, line keying): call, blank and message 2 at once.
std::vector<ExchangeAction> CwExchangeDirect(CwExchangeState &s, const QString &callField,
                                             const std::optional<QString> &topCall);

// The digital exchange: prefix (RTTY a carriage return), call, two blanks, and
// message 2 expanded; in.text is message 2, in.exchange is set by this function.
MacroResult DigitalExchange(MacroInputs in);

// The call check after the echo-paced exchange with ESM on.
struct PostCheckResult {
    std::optional<QString> status; // new text of the first status line
    std::optional<QColor> color;
    QString speak; // empty: nothing
};
PostCheckResult PostExchangeCheck(bool dupe, const QString &status, const QString &callField);

} // namespace tarvik::keying
