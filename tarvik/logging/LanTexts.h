#pragma once
// The texts that name logged QSOs and carry their changes to the other stations of the LAN:
// the QSO key, the note key, the queued values of a new QSO, an edit, a deletion and a note.
//
// Fields are joined by the character of code 1, and a key is joined to its payload by the
// character of code 2. A field that holds one of these characters itself (a note can hold
// anything the operator typed or pasted) is escaped, so that splitting the text gives the
// field back unchanged: ESC (code 27) followed by 'a' stands for code 1, 'b' for code 2 and
// 'e' for ESC itself. A text without these three characters is sent as it is.

#include "common/country/Records.h"

#include <QString>
#include <QStringList>

namespace tarvik::logging {

inline constexpr QChar kFieldSep = QChar(1);
inline constexpr QChar kPartSep = QChar(2);

// Escapes the separators (and the escape character) of one field; Unescape undoes it.
QString EscapeField(const QString &text);
QString UnescapeField(const QString &text);

// Fields escaped and joined by code 1; Split gives them back (an empty text gives one
// empty field).
QString JoinFields(const QStringList &fields);
QStringList SplitFields(const QString &text);

// Date-time, call, band and mode: names a QSO to the partners (AddQSO, EditQSO, DeleteQSO).
QString QsoKey(const QString &datetime, const QString &call, const QString &band, const QString &mode);
// Date-time, call and band: names the QSO of a note.
QString NoteKey(const QString &datetime, const QString &call, const QString &band);

// The value of an "EditQSO" entry: the old key, code 2, the new values.
QString EditValue(const QString &oldKey, const QStringList &newValues);
// The value of an "AddNote" entry: the note key, code 2, the note (escaped).
QString NoteValue(const QString &key, const QString &note);
// Splits an "EditQSO" or "AddNote" value at its first code 2: {key, payload} as they are
// (SplitFields gives the key's and an edit's fields, UnescapeField a note). Empty when the
// text has no code 2.
QStringList SplitValue(const QString &value);

// The value of an "AddQSO" entry: DateTime, Callsign, Band, Mode, rstTX, rstRX, QRGTX,
// QRGRX, DXCC, cq, Cnt, trcvr, op, note, and for a contest index above 0 also NumTX, NumRX,
// WPXPrefix and CallArea.
QString QsoEntry(const QSO &q, int contestIdx);

// The "EditQSO" entry of a stored row's edit: the key of the row before, its new values
// (DateTime, Callsign, Band, Mode, rstTX, rstRX, cq, DXCC ("??" when unknown), Cnt, trcvr,
// op, and for a contest index above 0 also NumTX and NumRX), and whether one of these
// other than the country's (zone, DXCC, continent) changed (an unchanged row is not sent).
struct LanEdit {
    QString oldKey, newValues;
    bool changed = false;
};
LanEdit EditOf(const QSO &before, const QSO &after, int contestIdx);

} // namespace tarvik::logging
