#pragma once
// Call signs picked out of the received digital text: which words are calls, their
// colour by status (worked here, worked elsewhere, in the callsign database, after
// "DE"), the short list of new calls, and the cut of a text grown too long. Pure: the
// log and the callsign database are asked through the lookups.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarvik::digital {

constexpr int kMaxReceivedChars = 50000;
constexpr int kMaxLineChars = 1024; // of one line of the received text
constexpr int kMaxCharacterUnits = 32;
constexpr int kKeptTailChars = 5000;
constexpr int kPickedRows = 10;

struct PickupLookups {
    // 0 not in the log, 1 in the log on another band or mode, 2 on this band and mode.
    std::function<int(const QString &call)> inLog;
    std::function<bool(const QString &call)> inMaster;
    QString myCall;
};

struct Colouring {
    int start = 0; // character offset in the text
    int length = 0;
    QColor color;
};

struct PickupResult {
    std::vector<Colouring> colours;
    QStringList listed; // calls for the list, in the order found (each goes to row 0)
    int words = 0;      // the next scan's first field
    int cutChars = 0;   // characters to delete from the start of the text (0: none)
};

// A word of 3 to 10 characters of A-Z, 0-9 and "/".
bool CheckIfCall(const QString &word);
QColor StatusColour(int step); // 1 worked elsewhere, 2 worked here, 3 database, 4 after "DE"
QColor YellowCaret();          // 220, 220, 0

// Scans the fields from `fromField` to the second-to-last of `text` (line breaks count
// as blanks; fields split at single blanks, numbered from 1).
PickupResult Scan(const QString &text, int fromField, const PickupLookups &lookups);
// Characters to delete from the start so the text stays bounded: 0 while it has at
// most kMaxReceivedChars; otherwise up to and including the first line break of the
// last kKeptTailChars, or everything before them.
int CutBack(const QString &text);
// `text` as the received text takes it after its last line `lastLine`: a line end (LF) wherever
// a line would grow past kMaxLineChars characters, so that no line is longer and nothing
// received is lost. A character is what the reader sees as one (a letter with its accents, a
// symbol outside the BMP, a flag): a line breaks between characters, never inside one; a
// character of more than kMaxCharacterUnits UTF-16 units counts as one per that many.
QString BoundLines(const QString &lastLine, const QString &text);
// The line ends of a modem's or a TNC's text as the received text shows them: a LF, a CR, and the
// CR LF, CR CR LF and LF CR a teleprinter sends each end one line (a LF), also where a poll ends
// inside them. Kept per view; a line end of the view's own, or a cleared view, starts afresh.
class LineEnds {
public:
    QString Take(const QString &text);
    void Reset() { after_ = After::None; }

private:
    // Where the last character taken left a line end: after its CRs (a LF may follow), after a
    // LF that began it (a CR may follow), or outside one.
    enum class After { None, Cr, Lf } after_ = After::None;
};
// Number of fields of a text (for the scan position after a cut).
int FieldCount(const QString &text);
// The list after a new call: on top unless listed already, at most kPickedRows rows.
QStringList WithCall(QStringList rows, const QString &call);
// The word under a character position (0-based) of a click: between blanks or line
// feeds, apostrophes removed, upper case; empty unless longer than 2 characters.
QString WordAt(const QString &text, int pos);

} // namespace tarvik::digital
