#pragma once
// The model the real-time multiplier windows show: the multiplier grid, the multiplier text
// and the needed-DXCC text. It keeps, per multiplier value and entity, how many QSOs of the
// log were made on each band, in each mode and with W/VE stations, and from that works out
// what each window shows for the main window's band and mode.
//
// It follows the log by the stored rows of the log events (Follow): a logged, edited,
// rescored or deleted QSO changes only its own counts, and only the rows and entries whose
// value it touches are worked out again, so nothing on that path reads the log. The first
// counts come from one walk over the log on a worker (Reset). The views after any sequence of
// changes equal those of a fresh walk (the live update and the full rebuild share one rule:
// allowed bands, the W/VE restriction of states and the current mode where multipliers count
// per mode; values compared without regard to letter case).
//
//   stats::RealTimeMultis model(settings);
//   model.Reset(rows);                       // from ReadRows on a worker
//   model.SetBandMode("20m", "CW");
//   const stats::RtChange c = model.Follow(event);   // then refresh the changed rows

#include "tarvik/contest/Plugin.h"
#include "tarvik/core/LogEvents.h"
#include "tarvik/logdb/MultisQueries.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace tarvik::stats {

// One QSO as the live views count it.
struct RtQso {
    std::int64_t id = 0;
    QString band, mode, dxcc, m1, m2;
};
RtQso RtQsoOf(const DBModul::MultisRow &row);
RtQso RtQsoOf(const RowTexts &row);

struct RtSettings {
    std::shared_ptr<const Plugin::Rules> rules; // the definition's rules (empty: none loaded)
    bool pluginContest = false;                 // the open log's contest comes from a definition file
    QStringList bands;                          // the ten band words in force
    QStringList entities;                       // the needed-DXCC window's entity list, as shown
};

// The entity list of the needed-DXCC window: the definition's own entities, or the country
// table's (those of the allowed continents), each entity once, sorted without regard to case.
// countries: (entity, continent) pairs in table order.
QStringList RtEntities(const RtSettings &s, const std::vector<std::pair<QString, QString>> &countries);

// What a change touched: the value keys (letter case folded) whose rows and entries may show
// otherwise now, or everything.
struct RtChange {
    bool full = false;
    bool reload = false; // the log changed wholesale: walk it again (Reset)
    QSet<QString> m1, m2, dxcc;
    bool m1Values = false, m2Values = false; // a stored m1 (m2) text came or went
    // What the views show otherwise now: the grid rows and words whose marks or colours
    // changed, or a view worked out whole (its rows or words themselves changed).
    std::vector<int> gridRows, textWords, dxccWords;
    bool gridRebuilt = false, textRebuilt = false;
    bool Empty() const { return !full && !reload && m1.isEmpty() && m2.isEmpty() && dxcc.isEmpty(); }
};

// A grid row: its value, and the cells ("X" or empty) after column 0.
struct RtGridRow {
    QString value;
    QStringList marks;
    bool area = false;
};
// A word of the text windows: green when worked, red when needed.
struct RtWord {
    QString text;
    bool worked = false;
};
inline const QColor kRtWorked(0, 200, 0), kRtNeeded(200, 0, 0);

class RealTimeMultis {
public:
    explicit RealTimeMultis(RtSettings s);

    // The counts of every row of the log (the result of a walk); all views are worked out anew.
    void Reset(const std::vector<DBModul::MultisRow> &rows);
    // The main window's band and mode; the views are worked out anew when they change.
    bool SetBandMode(const QString &band, const QString &mode);
    // Follows one change of the log and works out the views again where it touched them;
    // returns what changed. LogOpened and LogReloaded ask for a walk (reload).
    RtChange Follow(const LogEvent &e);

    // The grid ("Multis (RT-Table)"): headings, width list and rows.
    QStringList GridHeadings() const;
    QString GridWidths() const;
    const std::vector<RtGridRow> &GridRows() const { return grid_; }

    // The multiplier text ("Multis (RT-Text)").
    const std::vector<RtWord> &TextWords() const { return text_; }

    // The needed-DXCC text and its title.
    const std::vector<RtWord> &DxccWords() const { return dxccWords_; }
    QString DxccTitle() const;

    const RtSettings &Settings() const { return s_; }
    int QsoCount() const { return int(byId_.size()); }

private:
    using Counts = std::array<int, 11 * 7 * 2>; // band 0..10, mode 0..6, W/VE
    struct Tally {
        QHash<QString, Counts> byKey; // letter case folded
        QMap<QString, int> exact;     // the texts as stored, for the values taken from the log
        void Add(const QString &value, int band, int mode, bool wve, int delta);
        bool Worked(const QString &key, quint32 bands, quint32 modes, bool wveOnly) const;
    };
    RtChange Take(const LogEvent &e);
    void Count(const RtQso &q, int delta, RtChange *c);
    int BandIndex(const QString &band) const;
    static int ModeIndex(const QString &mode);
    std::vector<int> GridRowsOf(const RtChange &c, bool *rowsChanged);
    std::vector<int> TextWordsOf(const RtChange &c, bool *wordsChanged);
    std::vector<int> DxccWordsOf(const RtChange &c);
    void RenderGrid();
    void MarkGridRow(RtGridRow &row) const;
    void RenderText();
    bool TextWorked(int list, const QString &value) const;
    void RenderDxcc();
    QStringList GridValues(int *firstArea) const;
    QStringList TextLists(int *list2Start) const;
    quint32 ScopeBands() const;
    quint32 ScopeModes() const;

    RtSettings s_;
    Plugin::Rules r_;
    QHash<std::int64_t, RtQso> byId_;
    Tally m1_, m2_, dxcc_;
    int band_ = 0; // the main window's band (index in s_.bands + 1; 0 none)
    int mode_ = 0; // the main window's mode (0 none)
    QString bandText_, modeText_;
    std::vector<RtGridRow> grid_;
    QStringList gridValuesShown_;
    QHash<QString, std::vector<int>> gridIndex_;
    std::vector<RtWord> text_;
    std::vector<int> textList_; // 1 or 2: which worked list colours the entry
    QStringList textValuesShown_;
    QHash<QString, std::vector<int>> textIndex_;
    std::vector<RtWord> dxccWords_;
    QHash<QString, std::vector<int>> dxccIndex_;
};

} // namespace tarvik::stats
