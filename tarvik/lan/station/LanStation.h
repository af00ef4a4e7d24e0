#pragma once
// A logging station without windows: a log database with its scoring, the log's events hub
// and the LAN link over a given transport. It answers the link's questions with a set
// answer. The headless station program and the tests of several stations are built from it.

#include "tarvik/contest/Scoring.h"
#include "tarvik/lan/LanLink.h"
#include "tarvik/logdb/DBModul.h"
#include "tarvik/logdb/LogWatch.h"

#include "framework/core/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace tarvik::lan {

class LanStation : public LanHost {
public:
    struct Config {
        QString name;             // station name (trcvr of its QSOs)
        QString logPath;          // the log file; made for the contest when missing
        int contestIdx = kWPXIdx; // contest of a new log
        int port = 9090;
        QString op = QStringLiteral("OP");
        QString band = QStringLiteral("20m"), mode = QStringLiteral("CW");
        bool answer = true;   // what the operator answers to every question
        QStringList declines; // but No to a question that holds one of these texts
        bool later = false;   // the questions wait for AnswerQuestions (an operator who is busy)
        bool durable = true;  // every commit reaches the disk before it returns
    };
    static constexpr int kWPXIdx = 6;

    LanStation(Config config, Transport &transport, Clock &clock, LanLink::Settings settings = {});
    ~LanStation() override;

    // The LAN key from the next start of the link on (empty: none).
    void SetKey(const QString &key);
    // The log could not be opened or made: why (empty when it is open).
    QString Problem() const { return problem_; }
    LanLink &Link() { return *link_; }
    fw::Database &Db() { return db_; }
    const Config &Cfg() const { return config_; }
    Scoring &Score() { return scoring_; }

    // The station's own changes, through the log layer's writer; a QSO the partners would refuse
    // (a call such as "D", "TEST" or "DL1A?", a band the log lacks) is not stored.
    std::int64_t LogQso(const QString &call, const QString &datetime, const QString &band,
                        const QString &mode, const QString &exchange);
    bool EditQso(std::int64_t id, const fw::DatabaseRecord &columns);
    // The station stores its own QSOs and edits as an older build did, unjudged (what partners
    // of this build refuse, for the tests of those partners).
    void StoreUnjudged(bool on) { unjudged_ = on; }
    bool DeleteQso(std::int64_t id);
    bool NoteQso(std::int64_t id, const QString &note);

    // The log file put back from another copy or gone back under the station (FileWentBack), or
    // another file put in its place (FileReplaced: mv, a sync tool's rename): the QSOs it stored that
    // the file lacks are told and kept beside it ("X.rsd.replaced": for a file replaced, what the
    // station's connection still reads of the file it had open), and the file as it is now is opened
    // as the log, no id the station gave given again. A log gone from its folder is kept so and used
    // no more (Problem). True when it was.
    bool KeepLog();

    // Entries still queued for the partners, over every sync table.
    int Queued();
    // What the operator was told and asked.
    QStringList told, asked;
    // The operator answers the questions that wait (Config::later).
    void AnswerQuestions();

    // LanHost
    QString Station() const override { return config_.name; }
    QString Op() const override { return config_.op; }
    QString BandText() const override { return config_.band; }
    QString ModeText() const override { return config_.mode; }
    fw::Database *Log() override { return problem_.isEmpty() ? &db_ : nullptr; }
    QString LogName() const override;
    int ContestIdx() const override { return contestIdx_; }
    bool OwnStationIsGerman() const override { return scoring_.Context().DL; }
    QString OwnContinent() const override { return scoring_.Context().MyCnt; }
    const DefinitionRules *Definition() const override { return scoring_.Definition(); }
    LogEvents &Events() override { return events_; }
    Scoring *LogScoring() override;
    QString ClockHHMM() const override;
    void Ask(const QString &text, std::function<void(bool ok)> answer) override;
    void Tell(const QString &text) override;

private:
    Config config_;
    fw::Database db_;
    LogEvents events_;
    Scoring scoring_;
    DBModul::LogWatch watch_; // another program's commits to the log
    LogEvents::Subscription scoringFollows_;
    // What the station stored, changed, deleted or noted (and its runs before on the log): the file
    // judged by it whenever another program changed it, recorded at the close.
    DBModul::LogHistory history_;
    QString guardTold_; // what the log's guard last told (SQL of the file's own put into it)
    // Opens the log file as it is now on db_ with the scoring and the history check.
    // carried: the rows kept of the station's runs that the file did not lose, judged on.
    bool Reopen(const ContestContext &ctx, std::int64_t given, QString *said, DBModul::StoredRows carried);
    std::unique_ptr<LanLink> link_;
    QString problem_;
    bool unjudged_ = false;
    int contestIdx_ = 0;
    std::vector<std::pair<QString, std::function<void(bool ok)>>> waiting_; // questions and their answers
    bool AnswerTo(const QString &question) const;
    // What this station logs or edits as its own is held to what its partners take of a
    // partner's QSO (Refused): true, and told, when they would refuse it.
    bool Refuses(const QSO &q);
};

// The rows of a log as texts, every column but the local id, sorted: two logs that hold the
// same QSOs give the same list.
QStringList LogRows(fw::Database &db);

} // namespace tarvik::lan
