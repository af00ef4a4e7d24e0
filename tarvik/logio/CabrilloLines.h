#pragma once
// The lines of a Cabrillo file, each built from plain values: the header from the form, the
// QSO line of the built-in contests and of a contest from a definition file, and the QTC line.
// Lines come without their line end.
//
// A value is never cut to its column: a longer one keeps all its characters and moves the
// columns after it, and two fields are always parted by at least one blank.

#include "tarvik/logio/CabrilloForm.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace contestdef {
struct ContestDefinition;
}

namespace tarvik::logio {

// One row of `logbook` as text (NULL reads as empty).
struct QsoRow {
    QString datetime, callsign, band, mode;
    QString qrgtx, qrgrx;
    QString rsttx, rstrx;
    QString numtx, numrx;
    QString trcvr;
};

// One row of `qtc` as text.
struct QtcRow {
    QString datetime, callsign, band, mode;
    QString qtcnumber, time, dxcall, num, trx;
};

// What every line takes of the run.
struct LineStyle {
    QString myCall;        // the log's own call
    bool version3 = true;  // Cabrillo 3.0 (else 2.0)
    bool numbered = false; // QSO lines end in the transmitter number
};

// Start columns (1-based, 0 none) and fill-in texts of the eight fields of a definition-file
// QSO line: 1 sent report, 2 and 3 sent exchange, 4 worked call, 5 received report, 6 and 7
// received exchange, 8 transmitter number. Index 0 unused.
struct DefinitionLayout {
    std::array<int, 9> start{};
    std::array<QString, 9> dummy{};
};
DefinitionLayout LayoutOf(const contestdef::ContestDefinition &def);

// The Cabrillo mode word: RTTY RY, SSB PH; BPSK and HELL DG in 3.0, PS and RY in 2.0; any
// other text unchanged.
QString CabrilloMode(const QString &mode, bool version3);
// The Cabrillo mode of a contest that knows CW, PH, FM, RY and DG alone: phone PH, RTTY RY, every
// other mode that is no CW or FM DG (FT8, PSK).
QString FewCabrilloMode(const QString &mode);

// Date field and time field of an SQL date-time ("2010-11-27", "0005"). A text that is no
// date-time goes into the date field as it is, and the time field stays empty.
void DateAndTime(const QString &datetime, QString &date, QString &time);

// The header of the file: START-OF-LOG, the header lines of the form and the SOAPBOX lines.
QStringList HeaderLines(const CabrilloForm &form);
// The soapbox text within its line (OneLine), in pieces of 60 characters.
QStringList SoapboxPieces(const QString &soapbox);

// QSO line of a built-in contest 0 to 9 (0 without exchanges, 2 with left-aligned ones);
// transmitter is the position of the row's station in the transmitter list, -1 when absent.
QString BuiltinQsoLine(const QsoRow &row, int contestIdx, int transmitter, const LineStyle &style);
// QSO line of a contest from a definition file.
QString DefinitionQsoLine(const QsoRow &row, int transmitter, const DefinitionLayout &layout,
                          const LineStyle &style);
// QTC line of the WAE DX contest.
QString QtcLine(const QtcRow &row, const LineStyle &style);

// The frequency fields of a run: a log repeats its frequencies, and working one out is the
// dearest part of a line.
class FrequencyMemo {
public:
    QString Of(const QsoRow &row);

private:
    QHash<QString, QString> fields_;
    QString key_;
};

// The same lines appended to out (the writer's way: no text per line).
void AppendBuiltinQsoLine(QString &out, const QsoRow &row, int contestIdx, int transmitter,
                          const LineStyle &style, FrequencyMemo *memo = nullptr);
void AppendQtcLine(QString &out, const QtcRow &row, const LineStyle &style);

} // namespace tarvik::logio
