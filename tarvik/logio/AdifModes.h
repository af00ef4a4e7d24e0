#pragma once
// ADIF modes and submodes: the submodes of the ADIF 3.1 enumeration with the mode each belongs
// to, what a record's MODE and SUBMODE are stored as, and what a stored mode and submode are
// written as. The log's mode column keeps the mode the contest rules, Cabrillo and the test for
// a QSO already in the log read (SSB, not USB; MFSK, not FT4; BPSK for PSK and its submodes);
// the submode (USB, FT4, PSK63) is kept beside it.

#include <QString>

namespace tarvik::logio {

// The mode a submode of the enumeration belongs to ("USB" -> "SSB", "ft4" -> "MFSK"); empty for
// a text that is none of its submodes (a mode such as "CW", or an unknown text).
QString AdifSubmodeParent(const QString &submode);

// Whether a record's MODE with its SUBMODE is one the logger knows: MODE (any case, blanks
// around it ignored) a mode of the ADIF 3.1 enumeration, the log's own BPSK, or a submode of
// the enumeration written as the mode; a SUBMODE of the enumeration belongs to that mode (a
// submode the enumeration lacks, from a later version, is taken).
bool KnownAdifMode(const QString &mode, const QString &submode);

struct AdifModePair {
    QString mode, submode;
};

// What a record's MODE and SUBMODE are stored as. The mode: MODE in upper case; when MODE is a
// submode of the enumeration (programs that write MODE=USB or MODE=PSK63), the mode it belongs
// to; "BPSK" for PSK. A mode of its own (PSK2K, FT8) stays as it is. The submode: SUBMODE in
// upper case; without one, MODE itself when it is a submode; empty when it only repeats the mode,
// and for PSK31, which BPSK without a submode is written as.
AdifModePair StoredAdifMode(const QString &mode, const QString &submode);

// The mode a stored mode is in the log's terms: the same for a log written since modes are
// stored by their mode ("SSB"), the mode of a submode stored by an earlier import ("USB" ->
// "SSB"), upper case.
QString LogMode(const QString &mode);

// A phone mode of the log (SSB, FM, AM, digital voice): its reports have two digits.
bool PhoneMode(const QString &logMode);

// What a stored mode and submode are written as. BPSK is mode PSK with its submode (one of a
// later version as it is), PSK31 when none is stored or one of another mode; a stored mode that the
// enumeration has only as a submode (USB, FT4, from a log imported earlier) is written as its mode with
// itself as the submode; a stored submode that belongs to another mode (the QSO's mode edited since) is left
// out. Without a submode the submode is empty.
AdifModePair WrittenAdifMode(const QString &mode, const QString &submode);

} // namespace tarvik::logio
