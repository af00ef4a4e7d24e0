#pragma once
// The STF contest log: "STF1", comment lines, the header block from the header form, the QSO
// list and, in WAEDC, the received and sent QTC series. The IARU Region 1 VHF contest gets one
// file per band with serials, the received locator and the distance points. Lines end in
// CR LF.

#include "tarvik/logio/CabrilloSource.h"
#include "tarvik/logio/ExportJob.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <vector>

namespace fw {
class Database;
}

namespace tarvik::logio {

inline constexpr int kStfRows = 18; // header rows 0..17; row 17 is the soapbox

// The header as the form holds it: each row's key (its label) and value (row 0 the contest,
// row 2 the category, row 17 unused: the soapbox has its own member).
struct StfHeader {
    std::array<QString, kStfRows> key;
    std::array<QString, kStfRows> value;
    QString soapbox;
    int categoryIndex = 0; // VHF: 0 single operator, 1 multi operator
};

struct StfJob {
    StfHeader header;
    int contestIdx = 0;                           // 0, 4 and 5 (HF), 10 (VHF)
    QString logTitle;                             // the main window's title: the log's path and contest
    QDateTime written;                            // UTC time of writing, for the comment line
    std::optional<RowQuery> rows;                 // HF: the full log's query; none: the whole log
    std::array<int, 3> version = kProgramVersion; // named in the comment lines
};

// "Soapbox" lines: the text within its line (OneLine), in pieces of 60 characters.
QStringList StfSoapboxLines(const QString &soapbox);
// The STF file of a log of contest 0, 4 or 5.
TextResult StfText(fw::Database &db, const StfJob &job);

struct StfBandFile {
    QString band;  // band word ("2m")
    QString label; // "144 MHz"
    QString text;
};
// The file name of a band's file: the chosen path, "_", the band label and ".stf".
QString StfBandFileName(const QString &chosen, const QString &label);
// The band files of a VHF log, one per band with QSOs, in band order; false with *error when
// the log cannot be read. A QSO stored without its sent serial is written without one (never its
// locator in the serial's place) and named in *note (when given).
bool StfVhfFiles(fw::Database &db, const StfJob &job, std::vector<StfBandFile> &files, QString *error,
                 QString *note = nullptr);

// The header form's contents for a contest (rows of the popups and their choice).
QStringList StfContestNames(int contestIdx);
QStringList StfCategories(int contestIdx);
// The contest popup's choice: the row of the log's contest (IARU Region 1 VHF: "IARU-Region-1
// VHF-Wettbewerb"), in WAEDC the row of the mode most of the log's QSOs are in (0 CW, 1 RTTY,
// 2 SSB; MainModeOfLog), for an empty log the mode popup's; -1 none.
int StfContestChoice(int contestIdx, const LogModes &log, int modeIndex);

// The text fields the form fills from the log when it opens (rows 1 and 8 to 12): the own
// call, the QSO and QTC counts of the statistics, the claimed points, multipliers and score of
// the score model; in the VHF contest the own locator under the key "Specific".
struct StfFieldDefault {
    int row = 0;
    QString text;
    bool disabled = false;
};
std::vector<StfFieldDefault> StfFieldDefaults(const ExportSource &s);

// The preference key of a stored row (3 to 7, 13 to 16) and of the soapbox.
inline const int kStfStoredRows[] = {3, 4, 5, 6, 7, 13, 14, 15, 16};
inline QString StfFieldKey(int row) {
    return QStringLiteral("STFField") + QString::number(row);
}
inline const QString kStfSoapKey = QStringLiteral("STFFieldSoup");

} // namespace tarvik::logio
