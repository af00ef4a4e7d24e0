#pragma once
// What the full-log window shows for the log's contest, without the window: the list's
// columns (headings, widths, alignments) for each table layout, the exchange fields and
// their masks, the items of the sort, hour and date popups, and the check of a report
// field.

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvik::logging {

// The contest-dependent part of the window, chosen once when it opens.
struct FullLogLayoutInput {
    int contestIdx = 0; // 0..10 built-in; any other index a definition-file contest
    QString mainMode;   // the main window's mode ("RTTY" shows the WAEDC QTC column)
    QString myCnt;      // own continent ("Eu" hides the QTC column outside RTTY)
    bool rxNumbersOnly = false, txNumbersOnly = false; // definition-file contests
    QString savedWidths; // definition-file contests: the widths kept from before
};

struct FullLogColumns {
    enum class Align { Unset, Left, Center, Right };
    QStringList headings; // one per column: the column count
    QString widths;       // the list's width list
    std::vector<Align> aligns;
    bool exchangeShown = false; // the sent and received exchange fields
    QString maskTX, maskRX;     // their masks (empty: none)
};
FullLogColumns FullLogLayout(const FullLogLayoutInput &in);

// The sort popup's items: the ten fixed ones, "Multi" (built-in contests with a multiplier)
// or "Multi 1"/"Multi 2" (definition-file contests by their number of multipliers), and
// "Grids", "Points" in the VHF contest.
QStringList FullLogSortItems(int contestIdx, bool pluginContest, int numberOfMultis);
// "All", then "00" to "23".
QStringList FullLogHourItems();
// The date filter's item of a date "YYYY-MM-DD": "2012-03-07, Wen" (the weekday words are
// "Sun Mon Tue Wen Thu Fri Sat"); the text unchanged when it is no date.
QString FullLogDateItem(const QString &date);

} // namespace tarvik::logging
