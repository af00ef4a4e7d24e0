#pragma once
// Importing QSOs into a log, without a window: from an ADIF file or from another log of the
// program. Each QSO is completed (the country from the call through the country file in use,
// the record's own only where the call gives none), its control characters replaced by blanks,
// checked as every QSO of the log's contest is (QsoGate.h: a QSO it refuses is skipped and named
// in the report), given the columns of the log's contest and stored; batches of QSOs are stored
// in one transaction each. A QSO the log holds already (same call, time, band and mode) is
// skipped and counted, so importing a file twice adds nothing. A cancelled run takes its QSOs out
// again: the log is as it was. An ADIF record's submode (and the submode of another log's QSO) is
// kept in the log's `submode` column, which the log gains from its first import. The dupe marks,
// points and multiplier marks are left to one rescoring of the whole log after the run (the
// caller's; a run cut off before it leaves them to the scoring of the log's next opening).

#include "tarvik/contest/DefinitionRules.h"
#include "tarvik/contest/SentExchange.h"
#include "tarvik/logdb/LogRow.h"

#include "common/country/Records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fw {
class Database;
}

namespace tarvik::logio {

struct ImportSettings {
    int contestIdx = 0; // of the open log; any index outside 0..10 a definition contest
    bool dl = false;    // the own station is German (Work All Germany)
    QString myCnt;      // the own continent (WAEDC)
    // The rules of a definition-file contest (nullptr: none loaded); read from the run's thread.
    std::shared_ptr<const DefinitionRules> definition;
    // What the own station sends: a QSO whose record gives no sent exchange takes the log's own.
    OwnExchange own;
    int batchSize = 2000;
};

struct ImportOutcome {
    int records = 0;    // records of the file / rows of the other log
    int stored = 0;     // QSOs now in the log
    int refused = 0;    // malformed records, skipped
    int duplicates = 0; // QSOs the log held already, skipped
    int invalid = 0;    // QSOs with a value the log's contest cannot hold, skipped
    int failed = 0;     // QSOs the log refused to store
    bool cancelled = false;
    QString error;                 // the run could not work on the log at all
    QStringList problems;          // the reasons for refused and failed records, each once
    std::vector<std::int64_t> ids; // the stored rows
    // "12 QSOs imported", with the skipped and refused ones named.
    QString Summary() const;
    // Adds a reason that kept `count` QSOs out of the log; `what` names the QSO when there is
    // one, `record` its record in the file (0: none). A reason given before is counted with it,
    // not repeated: "database or disk is full (20000 QSOs: QA1AA 2015-01-14 08:00:00, ... and
    // 19997 more)". The reason and the name stand on one line of `problems` as they are
    // (fw::ShownText); the whole list has a line for each QSO named.
    void AddProblem(const QString &reason, const QString &what = {}, int count = 1, int record = 0);
    // Adds a reason that kept record `record` of the file (counted from 1, in order) out of the
    // log. Records of one reason are named at once, runs of them together: "no valid date (5
    // records: Record 2, Records 7-10)", the first few runs of a long list followed by how many
    // records more; the lines are written by NameRecords.
    void AddRecordProblem(const QString &reason, int record);
    // Writes the lines of the records' reasons into `problems` (the import does at its end).
    void NameRecords();

    // What the report box says: the summary, `note` (what the host adds) and the first reasons,
    // each on a line of its own of a bounded length, so that the box fits the screen however
    // many records the file held.
    QString Report(const QString &note = {}) const;
    // Every record and QSO the reasons name, one line each in the order of the file ("Record
    // 12: no mode", "Record 14, QA2BB 2015-01-14 08:00:00: refused here"); empty when the report
    // names every one of them itself.
    QString WholeList() const;

private:
    // Whether Report names every record and QSO of the whole list.
    bool ReportNamesAll() const;
    struct Reason {
        QString reason;
        bool records = false;
        int count = 0;
        QStringList named;                       // the first QSOs or records it names
        qsizetype line = 0;                      // its line in `problems`
        std::vector<std::pair<int, int>> ranges; // the records it kept out (AddRecordProblem)
    };
    std::vector<Reason> reasons_;
    int unlisted_ = 0;       // records of reasons beyond the kept ones
    bool shortened_ = false; // a line of `problems` leaves records or QSOs unnamed
    // The entries of the whole list: the record (0: none), what names the QSO, the reason.
    struct Listed {
        int record = 0;
        QString named, reason;
    };
    std::vector<Listed> listed_;
};

// Called now and then with how far the run has come; false cancels it.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The row an imported QSO is stored as, for the log's contest: the common columns, the
// exchange columns and the columns derived as for a typed QSO (DerivedColumns.h: "??" as no
// country, the WWDX zone, the VHF square, the multiplier values, the call area), points 0
// where the contest counts points. q is updated as the rescoring will read it.
DBModul::LogRow ImportRow(QSO &q, const ImportSettings &s);

ImportOutcome ImportAdif(fw::Database &db, const QByteArray &file, const ImportSettings &s,
                         const ImportProgress &progress = {});

enum class OtherLogCheck { Ok, NotProgramLog, WrongContest };
// Whether other is a log of the program, of the open log's contest (any contest for the DX
// pedition's log).
OtherLogCheck CheckOtherLog(fw::Database &other, int contestIdx);
// The QSOs of another log of the program (checked before).
ImportOutcome ImportOtherLog(fw::Database &db, fw::Database &other, const ImportSettings &s,
                             const ImportProgress &progress = {});

} // namespace tarvik::logio
