#pragma once
// What a stored value of the log may hold, read by every path that writes a QSO (the entry
// line, the edit page, the full-log window, the note window, the import, the LAN): a value is
// stored as StoredText gives it, and no longer than its limit. The QSO writes of this library
// put every text column through StoredText, so a value is stored alike at every station.

#include "common/country/Records.h"

#include <QString>

#include <optional>

namespace fw {
class DatabaseRecord;
}

namespace DBModul {

// The longest call, report, exchange, other text and note a QSO may hold.
inline constexpr int kMaxCall = 16, kMaxReport = 4, kMaxExchange = 40, kMaxField = 64, kMaxNote = 4096;

// The text as stored: format characters (soft hyphen, zero-width space, direction marks, the
// byte-order mark) dropped; each run of the other control characters and of line and paragraph
// separators one blank; no blank at either end. With lines (a note) line breaks and tabs stay.
QString StoredText(const QString &text, bool lines = false);

// The record with each text value through StoredText (the note column keeps its lines).
fw::DatabaseRecord StoredRecord(const fw::DatabaseRecord &row);

// Every text of q through StoredText; true when one changed.
bool ToStored(QSO &q);

// What StoredText takes out of the texts of a QSO (the note with its lines): control
// characters (each run a blank) and format characters.
struct Unstored {
    bool controls = false, formats = false;
};
Unstored UnstoredOf(const QSO &q);

// Why a note cannot be stored ("Note is longer than 4096 characters"); nothing when it can.
std::optional<QString> NoteFault(const QString &note);
// Why a value of a QSO other than its note is longer than it may be ("Call is longer than 16
// characters"); limit is one of the limits above, name the value's name.
std::optional<QString> LengthFault(const QString &text, int limit, const char *name);

} // namespace DBModul
