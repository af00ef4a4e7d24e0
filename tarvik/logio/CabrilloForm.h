#pragma once
// The Cabrillo header as plain values: what the header form holds when Save is pressed, the
// tag of each row, the choices the form offers per contest, and the checks before a run.
//
// Rows 1 to 20 pair a tag with a value; the header lines of the Cabrillo file and of the
// summary sheet are built from this table, never from the form's labels.

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace contestdef {
struct ContestDefinition;
}

namespace tarvik::logio {

// Rows of the form: 1 to 20 carry a header value, 21 to 26 are captions only.
inline constexpr int kLastHeaderRow = 20;
inline constexpr int kLastCaptionRow = 26;
inline constexpr int kContestRow = 13;
inline constexpr int kFirstCategoryRow = 3;
inline constexpr int kLastCategoryRow = 11;

// The tag (caption) of row i, 1 to 26 ("CALLSIGN:", ..., "CATEGORY (Ver.2)"); empty outside.
QString RowTag(int i);

// Items of the category popup of row i (3 to 11), item 0 the empty one; empty outside.
QStringList CategoryItems(int i);

// Item 0 of the version popup: Cabrillo 3.0.
inline const QString kUseVersion3 = QStringLiteral("Use ver. 3");

struct CabrilloForm {
    // Value of row i (1 to 20): the text field, the chosen category (empty for item 0) or, in
    // row 13, the chosen contest name. Element 0 is unused.
    std::array<QString, kLastHeaderRow + 1> field;
    bool contestChosen = false;
    bool contestTyped = false; // the name is typed (a definition that names none), not chosen
    // A Cabrillo 2.0 category chosen in the version popup (item above 0), and its text.
    bool version2 = false;
    QString category2;
    QString soapbox;
    // Off-times: begin in 0, 2, 4, end in 1, 3, 5.
    std::array<QString, 6> offTime;
    bool crlf = true; // line end CR LF, else CR alone

    QString LineEnd() const { return crlf ? QStringLiteral("\r\n") : QStringLiteral("\r"); }
    // The value of row i as it goes into a file: within its line (OneLine), and the contest
    // name without trailing blanks.
    QString Value(int i) const;
};

// Why Save refuses to run: "No Contest selected !" (a typed name: "No Contest given !" and
// where the name is set) first, then "No Call given !"; nothing when the form may be written.
std::optional<QString> Refusal(const CabrilloForm &form);

// Whether the QSO lines carry a transmitter number: only for a multi-transmitter category
// (3.0: CATEGORY-TRANSMITTER TWO, LIMITED or UNLIMITED; 2.0: a category naming TWO, LIMITED,
// UNLIMITED, DISTRIBUTED or MULTI-MULTI).
bool TransmitterNumbered(const CabrilloForm &form);

// QSOs of a log per mode index: 0 CW, 1 RTTY, 2 SSB, 3 BPSK, 4 FM, 5 HELL.
using LogModes = std::array<std::int64_t, 6>;
// The counts of the modes a log stores (mode words as stored, letter case ignored; words the
// logger does not know are left out).
LogModes ModesOf(const QHash<QString, std::int64_t> &countsByModeWord);

// The mode most of the log's QSOs are in, as 0 CW, 1 RTTY (with BPSK and Hellschreiber: digital)
// or 2 SSB (with FM: phone); of a tie the mode of the main window's mode popup (modeIndex) when
// it is among the tied, else the first; -1 for a log without QSOs.
int MainModeOfLog(const LogModes &log, int modeIndex);

// The sponsor's contest names offered for a contest index, and the one chosen at opening
// (-1: none). A contest with a name for each mode takes the mode most of the log's QSOs are in
// (CW; RTTY, BPSK and Hellschreiber as digital; SSB and FM as phone), a tie the mode of the
// main window's mode popup (modeIndex) when it is among the tied; an empty log the mode popup's.
QStringList ContestNames(int contestIdx);
int PreselectedContest(int contestIdx, const LogModes &log, int modeIndex);
// The same for names a contest definition gives: a name that says MIXED for a log of more
// than one of those modes, else the name that says the log's mode (CW; RTTY or DIGI; SSB or
// PH), else the first.
int PreselectedByName(const QStringList &names, const LogModes &log, int modeIndex);

// Default texts of the form.
QString CreatedBy(int major, int minor, int third);
QString ClaimedScoreText(std::int64_t score); // plain whole number; empty for 0

// Rows whose text is kept in the preferences file between exports, and their keys.
inline constexpr std::array<int, 7> kStoredRows{2, 14, 16, 17, 18, 19, 20};
QString StoredFieldKey(int row); // "CabField2", ...
inline const QString kLineFeedKey = QStringLiteral("UseWindowsLinefeed");

// What a contest-definition file adds to the form.
struct DefinitionChoices {
    QStringList category;     // Cabrillo 2.0 categories, after "Use ver. 3"
    QStringList overlay;      // after the built-in CATEGORY-OVERLAY items
    QStringList contestNames; // the CONTEST names
};
DefinitionChoices ChoicesOf(const contestdef::ContestDefinition &def);

} // namespace tarvik::logio
