#pragma once
// Texts, colours and text readings of the entry line.

#include "common/country/CallText.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace tarvik {
struct MainState;
}

namespace tarvik::entry {

inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 190, 0);
inline const QColor kOlive(150, 140, 20);
inline const QColor kBlack(0, 0, 0);

// A text for a status line and the colour it sets; no colour: the line keeps its colour.
struct StatusText {
    QString text;
    std::optional<QColor> color;
    bool operator==(const StatusText &o) const { return text == o.text && color == o.color; }
};

// The status texts of the first status line.
QString NeededCountry(const QString &value);
QString NeededZone(const QString &value);
QString NeededMulti(const QString &value);     // live check: small "m"
QString NeededMultiPrev(const QString &value); // previous-QSO check: capital "M"
QString NeededCall(const QString &call);
QString DupeText(const QString &call);
inline const QString kCqAndDxccMulti = QStringLiteral("***  CQ and DXCC Multi  ***");
inline const QString kNotAllowed = QStringLiteral("***  QSO not allowed ***");
inline const QString kDxccUnknown = QStringLiteral("***  DXCC unknown ***");
inline const QString kNoLogOpen =
    QStringLiteral("No log is open: make one with Log > New or open one with Log > Open.");
inline const QString kCountsWaitForLock =
    QStringLiteral("The log is locked by another program: the statistics wait for it");
inline const QString kQtcsNotAllowed = QStringLiteral("***  QTCs are not allowed ***");

// The unit behind a distance: 0 "km  ", 1 "miles  ", 2 "nm  ", else nothing.
QString UnitText(int distancesIn);

// The leading number of a text and the plain number test (common/country/CallText.h).
using CallText::IsPlainNumber;
using CallText::LeadingNumber;
// The call field's text is checked: two characters or more and a leading number below 10.
bool IsCheckedText(const QString &text);

// A call without one trailing "/P" (any case) and, when stripSlash, then one trailing "/".
QString WithoutPortable(const QString &call, bool stripSlash);

// Compares as the logger does everywhere: letter case ignored.
inline bool Same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The logger's UTC: the computer clock less the configured offset (minutes), or the system's
// own UTC when the offset follows the system (AutoUTC), read without the local time (which reads
// the time zone file's state on every call).
QDateTime UtcNow(const MainState &state);
// The same for a given reading of the computer clock.
QDateTime UtcNow(const MainState &state, const QDateTime &localNow);
// "YYYY-MM-DD HH:MM:SS".
QString SqlDateTime(const QDateTime &t);

} // namespace tarvik::entry
