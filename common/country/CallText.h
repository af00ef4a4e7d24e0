#pragma once
// The logger's call field: what its text means (a command or a call), and which texts it
// takes as a call. Pure text rules, shared by the entry line and the programs that fill the
// callsign database.

#include <QString>
#include <QStringView>

namespace CallText {

// Places of the call field: it takes at most this many characters.
inline constexpr int kCallFieldPlaces = 16;

struct CallCommand {
    enum Kind { Pause, Qsy, Split, Operator, Call, Empty };
    Kind kind = Empty;
    double number = 0; // seconds (Pause) or kHz (Qsy)
    QString op;        // the new operator (Operator), as typed
};

// What the call field's text means: a plain number from 0 to 99 (both excluded) is a pause
// in seconds, a number of 1000 or more a frequency in kHz, "-" the split toggle, "OP:" and a
// name a change of operator, any other text a call.
CallCommand ParseCallCommand(const QString &text);

// The number a text begins with (optional sign, digits, optionally a point and digits);
// 0 when it begins with none.
double LeadingNumber(const QString &text);
// The text is exactly the plain written form of the number it begins with.
bool IsPlainNumber(const QString &text);

// The call field takes text as a call: it fits the field (1 to kCallFieldPlaces printable
// characters, upper-cased as typed; U+FFFD, the mark of unreadable bytes, is none) and means
// no command.
bool IsCall(QStringView text);

// Why a text is no call the log may hold, for the operator ("Call needs a letter and a digit");
// empty for a call. A call holds letters A-Z (either case), digits and "/" only, at least one
// letter and one digit, no empty part before, between or after its slashes, and fits the field.
QString CallFault(QStringView text);

// The call a list entry stands for, as the call field holds a call: surrounding blanks trimmed,
// letters upper-cased; only letters A-Z, digits and "/", at least one letter and one digit, at
// most kCallFieldPlaces characters and no command (a list of partial calls may hold "K1ABC/").
// Empty when the entry gives no such call.
QString StoredCall(QStringView text);

} // namespace CallText
