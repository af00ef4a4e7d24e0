/*
 * Supplies fixed multi-line help texts, each built from a list of lines joined with newlines. Only
 * the call field's text depends on state, which the caller passes in, so it must be fetched again
 * when that state changes.
 */
#include "tarvik/core/KeyHelp.h"

#include <QStringList>

namespace tarvik::keyhelp {

QString EditCall(bool editRTTYVisible) {
    QStringList lines{
        "Space        Check  Log",
        "+              Send exchange",
        "-               Toggles split",
        "QRG           in KHz ",
        "",
        "Enter          Save Log",
        "Num Enter  Save log + send TU msg",
        "Escape        Stop TX",
    };
    // The empty entry becomes a blank line that sets the extra key apart: eight entries grow to
    // ten.
    if (editRTTYVisible)
        lines << ""
              << "Up/Down   Select Call";
    return lines.join('\n');
}

QString EditMaster() {
    // The two headings split the keys by where the operator is; Alt+P leads from the first group
    // to the second and Escape leads back.
    return QStringList{"Doubleclick              Use call",
                       "While typing:",
                       "PgUp/PgDn               Scroll",
                       "Ctrl+Home/Ctrl+End  First/last calls",
                       "Ctrl+C                     Copy the selection",
                       "Alt+P                      Into the list",
                       "In the list:",
                       "Arrows, PgUp/PgDn  Line by line",
                       "Shift+Arrows           Select",
                       "Escape                    Back to the call"}
        .join('\n');
}

QString EditRTTY() {
    return QStringList{"Doubleclick          Use call", "Ctrl Doubleclick  Send exchange"}.join('\n');
}

QString ListRTTYCall() {
    // Each of the two actions is listed twice, once for the mouse and once for the keyboard.
    return QStringList{"Doubleclick  Use Call", "Space             Use call",
                       "Ctrl Doubleclick  Send exchange", "+                    Send exchange"}
        .join('\n');
}

QString ListLog() {
    return QStringLiteral("Doubleclick to edit QSO");
}

QString BevelStat() {
    return QStringLiteral("Show the statistic for this mode in the list below");
}

} // namespace tarvik::keyhelp
