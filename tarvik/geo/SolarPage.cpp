/*
 * Builds two small pages as HTML text: one shows the solar image as a link, the other tells why
 * the image could not be had. Both are put together from their parameters alone and keep no state.
 */
#include "tarvik/geo/SolarPage.h"

namespace tarvik::geo {

QString SolarPageHtml(const QString &pageAddress, const QString &imageSource) {
    const QString q = QStringLiteral("\"");
    // Escaping turns a quote or ampersand in an address into an entity, so that it cannot end the
    // quoted attribute early.
    const QString link =
        QStringLiteral("<a href=") + q + pageAddress.toHtmlEscaped() + q + QStringLiteral(" title=") + q +
        QStringLiteral("Click to add Solar-Terrestrial Data to your website!") + q +
        QStringLiteral("><img src=") + q + imageSource.toHtmlEscaped() + q + QStringLiteral("></a>");
    const QString eol = QStringLiteral("\n");
    return QStringLiteral("<body>") + eol + QStringLiteral("<html>") + eol +
           QStringLiteral("<body bgcolor=") + q + QStringLiteral("#CCCC99") + q + QStringLiteral(" </body>") +
           QStringLiteral("<center>") + link + QStringLiteral("</center>") + QStringLiteral("</html>") + eol +
           QStringLiteral("<body>") + eol;
}

// The reason and the address are escaped so that a "<" in them shows as text. The two minutes are
// fixed wording, not taken from a timer here.
QString SolarUnreachableHtml(const QString &imageAddress, const QString &reason) {
    // Why first, then the address, close together: the window is small.
    return QStringLiteral("<html><body bgcolor=\"#CCCC99\"><center>"
                          "<p style=\"margin-top:0; margin-bottom:4px\"><b>Solar data not reachable</b></p>"
                          "<p style=\"margin:0\">") +
           reason.toHtmlEscaped() + QStringLiteral("</p><p style=\"margin-top:4px; margin-bottom:4px\">") +
           imageAddress.toHtmlEscaped() +
           QStringLiteral("</p><p style=\"margin:0\">Next try in two minutes.</p></center></body></html>");
}

} // namespace tarvik::geo
