#pragma once
// Module Stringfunktionen: fixed-width fields for the export formats and
// cutting characters off either end of a text. Widths and counts are characters.

#include <QString>

namespace Stringfunktionen {

QString FillRight(const QString &s, qint32 n); // left-aligned in n chars; cuts the end
QString FillLeft(const QString &s, qint32 n);  // right-aligned in n chars; cuts the beginning
QString FillMid(const QString &s, qint32 n);   // centred; never cuts
QString UnLeft(const QString &s, qint32 n);    // without the first n characters
QString UnRight(const QString &s, qint32 n);   // without the last n characters
QString LogTime(const QString &dateTime);      // "YYYY-MM-DD HH:MM:SS" -> "HHMM"

} // namespace Stringfunktionen
