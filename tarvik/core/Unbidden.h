#pragma once
// What the program shows without a key of the operator, and how. The rule: a window, box or
// notice that comes up unbidden never takes the keyboard nor blocks the main window. A notice is
// a line in the window it belongs to and a standing word in the status line, or a box that
// neither activates nor is modal; a question that must be answered waits, marked in the status
// line, until the operator opens it (Ctrl+J, a double click on its line in the LAN window), and
// nothing typed for the entry line answers it. Once opened it is his: a box with the keyboard.
// One that the command he chose asks (a log he opened found damaged) is his at once.
//
// Table() lists every window and box the program opens without a key of the operator, each with
// its way; the main window shows the notices and questions through the Board below, the other
// ways where the row says.
//
// How the board fails, and what it does about it:
// - A flood (a partner refusing every change, a notice told again and again): one line, box or
//   question per source, partner and cause (the text where the teller names no cause), with its
//   count and the times of the first and the latest. Two partners' notices are never counted as
//   one; a teller whose texts need not name the partner gives each telling a cause of its own
//   (the LAN's questions: the link asks each once). A cause told again after its box was closed,
//   or its question answered, is told anew, counted from one. Counts saturate.
// - Two askings taken for one: a question asked again while it waits is answered once for both;
//   asked again while its box is open (the operator reads the earlier asking), it waits anew, so
//   that his answer there is never taken for what came after.
// - A notice left standing after its cause is gone: a teller that knows its cause ended
//   withdraws it (its box closes, its question is answered with the box's cancel); a question
//   about a log (Row::ofTheLog, asked with the log's path as its partner) is answered so once
//   another log is open. A LAN notice names no cause the board could end: its line is history
//   with its time, the status line's word shows the newest until the operator looks at the LAN
//   window, and the link tells a cause that settled in a line of its own. A LAN question stays
//   until answered, whatever happens meanwhile; the link judges the answer when it comes.
// - A notice about what nobody did: the board adds nothing to what its teller said (a count
//   says how often that very cause came, from that very partner); an answer is given only by the
//   operator, to the question he opened, or as the cancel of a question withdrawn or about a log
//   no longer open.
// - What blocks: nothing waits for an answer; an opened question is a window-modal box over the
//   main window like any question the operator asks for, and the next is opened only by him.
// - What it misses: a source whose way is not the board's (a lost port's standing word, a
//   counting window's own text) is not kept here; Tell and Ask refuse it (nothing is shown).
// - What grows: the boxes up and the questions waiting, one for each cause told (bounded by the
//   tellers: LanNotices tells each cause once per partner); the LAN window keeps the newest
//   kLinesKept lines, and says how many older ones went.

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tarvik::unbidden {

// Every window and box the program opens without a key of the operator.
enum class Source {
    LanNotice,         // a LAN partner's or the LAN link's report
    LanQuestion,       // a LAN partner's question
    LanStations,       // the LAN window, when a station joins
    LanLogsOffered,    // the merge dialog's list, as stations answer
    HistoryFinding,    // the history check's finding on the open log
    LogDamage,         // what the log layer did with a file beside the log
    LogError,          // a failure of the log or its scoring while a partner's change is handled
    DamageQuestion,    // a log found damaged as it opens
    HeldQsos,          // QSOs that wait for the log (locked, full, read-only, gone)
    CountError,        // a counting window's failure (statistics, rates, multipliers, band map)
    CountryTables,     // the country tables' messages, at start and when the editor has them read
    CountryQuestion,   // a country database that cannot serve
    CountryFill,       // the QSOs without a country that could not be given theirs
    FirstPreferences,  // the settings window at a start whose band edges are not saved
    PortLost,          // a serial port lost, or missing at start
    PortBackUnusable,  // a port back whose device does not open again
    ModemLost,         // the modem program not answering
    ClusterError,      // the cluster link's failure
    NetworkError,      // the solar data's and other web reads' failures
    WindowTooLarge,    // the main window larger than its screen
    MultiplierSpotted, // a spot of a needed multiplier
    StartBoxes,        // the start's boxes before the main window shows
    WindowsAtStart,    // the windows open at the last quit, opened again
};

// How one is shown.
enum class Way {
    Line,     // a line in the LAN window and the status line's standing word
    Notice,   // a box of its own that neither activates nor is modal
    Question, // waits, marked in the status line, until the operator opens it
    Status,   // a standing word in the status line while its cause lasts
    Own,      // in the window it belongs to, in words
    Inactive, // a window shown without the keyboard
    Desktop,  // a desktop notification
    Before,   // a box of the start before the main window shows: no entry line takes keys yet
};

struct Row {
    Source source;
    Way way;
    bool ofTheLog; // a question about a log (its path the partner): answered with its cancel once
                   // another log is open
    const char *what;
    const char *where; // who tells it
};

const std::vector<Row> &Table();
const Row &RowOf(Source source);

// The notices and questions the main window shows.
class Board {
public:
    static constexpr int kLinesKept = 500;

    struct Item {
        int id = 0;
        Source source = Source::LanNotice;
        QString partner, cause, text;
        int count = 1;
        QString firstAt, lastAt; // as shown
        bool question = false;
        bool opened = false;   // a question the operator opened (its box is up)
        bool answered = false; // a question's line: answered (or withdrawn)
        int buttons = 0;       // a question's buttons, as the box takes them
    };

    enum class Then {
        Nothing, // not the board's way
        Show,    // shown anew: a line, a box, a question waiting
        Update,  // told again: the same line, box or question with its count
    };
    struct Told {
        Then then = Then::Nothing;
        int id = 0;
    };

    // A notice (Way::Line or Way::Notice) told at `at`; cause empty: the text is its cause.
    Told Tell(Source source, const QString &partner, const QString &cause, const QString &text,
              const QString &at);
    // A question (Way::Question).
    Told Ask(Source source, const QString &partner, const QString &cause, const QString &text, int buttons,
             const QString &at);

    // The questions not opened yet, oldest first.
    std::vector<const Item *> Waiting() const;
    // The operator opens it (nullopt: no question waits under id, or it is open already).
    std::optional<Item> Open(int id);
    // The operator answered it; it is gone.
    void Answered(int id);
    // A notice's box was closed (by the operator, or with its window).
    void Closed(int id);
    // The cause is gone: the boxes to close and the questions to answer with their cancel.
    std::vector<Item> Withdraw(Source source, const QString &partner, const QString &cause);
    // Another log opened: the questions about a log (RowOf(source).ofTheLog, asked with the
    // log's path as their partner) that isOpen says is not the open one.
    std::vector<Item> LogChanged(const std::function<bool(const QString &log)> &isOpen);

    // The LAN window's lines, newest first, and how many older lines went.
    const std::deque<Item> &Lines() const { return lines_; }
    int LinesDropped() const { return dropped_; }
    // The operator looked at them: the status line's word for them goes.
    void LinesRead() { unread_ = 0; }
    // Counts every change of the lines and questions (a view shows them anew only after one).
    quint64 Generation() const { return generation_; }
    int Unread() const { return unread_; }

    // What the status line stands with (empty: nothing).
    QString StatusWord() const;

    // An item's text as shown: its text, its count and times when told more than once.
    static QString Shown(const Item &item);
    // The first line of a text.
    static QString FirstLine(const QString &text);

    const Item *Find(int id) const;

private:
    Item *FindKey(std::vector<Item> &in, Source s, const QString &partner, const QString &cause);
    Item Make(Source s, const QString &partner, const QString &cause, const QString &text, const QString &at);
    static void Again(Item &item, const QString &text, const QString &at);
    void AddLine(const Item &item);

    int nextId_ = 1;
    quint64 generation_ = 0;
    std::vector<Item> notices_;   // boxes up
    std::vector<Item> questions_; // waiting or open, oldest first
    std::deque<Item> lines_;      // the LAN window's, newest first
    int dropped_ = 0;
    int unread_ = 0;
};

} // namespace tarvik::unbidden
