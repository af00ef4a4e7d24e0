#pragma once
// The stored messages' placeholders: one pure expansion from the entry line,
// the QSO logged last, the clock and the own-station data to the text that
// goes out (and, in CW, the buffered speed changes between its pieces).

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tarvik::keying {

// The mode family of the mode popup's text.
enum class ModeKind { None, CW, RTTY, BPSK, HELL, Voice };
ModeKind ModeOf(const QString &popModeText);
bool IsTextMode(ModeKind m);

// The top row of the recent-QSO list (the QSO logged last).
struct LastQso {
    QString call;
    QString report; // column 5 (sent report) in the contest layouts
    QString number; // column 6 (sent number) in the contest layouts
};

struct MacroInputs {
    ModeKind mode = ModeKind::None;
    int n = 0;    // message number 0..8
    QString text; // the stored message
    QString callField, rstField, numField;
    std::optional<LastQso> last; // none with an empty list
    int contestIdx = 0;
    bool cwAbk = false, dl = false, autoInc = false, pluginContest = false;
    int txNumberType = -1;
    bool esm = false;
    QString myCall;
    QString sentHisCall;
    QDateTime utc;         // the computer clock minus the UTC offset
    QString shownSpeed;    // the speed label's text
    int cwInterface = 0;   // 2: the radio's own keyer
    int trxType = 0;       // radio type
    bool exchange = false; // a digital exchange (the exchange key's own expansion)
};

// One piece of CW: text for the keyer, or a buffered speed change.
struct CwPiece {
    enum class Kind { Text, Speed };
    Kind kind = Kind::Text;
    QString text;
    int wpm = 0;
    bool operator==(const CwPiece &o) const { return kind == o.kind && text == o.text && wpm == o.wpm; }
};

struct MacroResult {
    std::vector<CwPiece> cw; // CW: in order; the last piece is text (possibly empty)
    QString text;            // digital modes: the expanded message
    QString sentHisCall;     // the new value
    bool sandPtoGo = false, runToGo = false;
    std::optional<QString> numField; // the sent-number field's new text ("%UTC" expanded)
};

// The call the message is about: the call field, else the QSO logged last.
QString WorkedCall(const QString &callField, const std::optional<LastQso> &last);
// Hour and minute, two digits each.
QString Hhmm(const QDateTime &utc);
// CW cut numbers: every 9 of the report becomes N.
QString CutReport(const QString &report);
QString CutNumber(const QString &number, int contestIdx, bool dl, bool autoInc, bool pluginContest,
                  int txNumberType);

MacroResult Expand(const MacroInputs &in);

} // namespace tarvik::keying
