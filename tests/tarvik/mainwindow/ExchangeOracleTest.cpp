// The stored exchanges held to every verified release at once: the rows the previous release
// stored for a corpus of exchanges typed with the keys of the entry line (and the same exchanges
// imported as another logger's ADIF), changed only where ExchangeOracleChanges.txt names a fix
// verified since, with its reason.
//
// The previous release's rows were recorded by building it from history with this file and the
// harness beside it and running
//   TARVIK_EXCHANGE_DUMP=/tmp/rows.txt ./tests/test_mainwindow
//       --gtest_also_run_disabled_tests --gtest_filter='ExchangeOracle.DISABLED_*'
#include "tests/tarvik/mainwindow/ExchangeHarness.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/lan/Apply.h"
#include "tarvik/logdb/LogRow.h"
#include "tarvik/logging/NewQso.h"

#include <algorithm>

#include <map>
#include <tuple>

using namespace tarvik;

namespace wintest {

namespace {

class ExchangeOracle : public ExchangeHarness {
protected:
    QStringList Corpus() {
        fw::Paths::SeedDataFolder(); // Ruleforge reads the country database of the data folder
        int n = 0;
        for (const HarnessContest &c : HarnessCorpus()) {
            SCOPED_TRACE(c.name);
            RunTypedAndImported(c, ++n);
        }
        return dump;
    }
};

TEST_F(ExchangeOracle, DISABLED_RecordRows) {
    const char *out = getenv("TARVIK_EXCHANGE_DUMP");
    ASSERT_NE(out, nullptr) << "TARVIK_EXCHANGE_DUMP names the dump file";
    const QStringList lines = Corpus();
    QFile f(QString::fromLocal8Bit(out));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n').toUtf8() + '\n');
}

QStringList FileLines(const QString &path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll()).split('\n');
}

// The dump split by contest ("=== name" opens one).
using Sections = std::map<QString, QStringList>;
Sections ByContest(const QStringList &lines) {
    Sections out;
    QString at;
    for (const QString &l : lines) {
        if (l.startsWith("=== "))
            at = l.mid(4);
        else if (!l.isEmpty())
            out[at] << l;
    }
    return out;
}

// A change verified since the release: in the contest's section the line `was` is now `now`
// (an empty one: none), for the reason given.
struct Change {
    QString contest, was, now, why;
    int line = 0;
};

// Sections "[contest]", reasons "why: ...", and under each reason pairs of "- line the release
// stored" and "+ line stored now" (either alone: a line gone, a line added).
std::vector<Change> ReadChanges(const QStringList &lines, QStringList *faults) {
    std::vector<Change> out;
    QString contest, why;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        if (l.startsWith('#') || l.trimmed().isEmpty())
            continue;
        if (l.startsWith('[') && l.endsWith(']')) {
            contest = l.mid(1, l.size() - 2);
            why.clear();
            continue;
        }
        if (l.startsWith("why: ")) {
            why = l.mid(5).trimmed();
            continue;
        }
        const bool was = l.startsWith("- "), now = l.startsWith("+ ");
        if ((!was && !now) || contest.isEmpty()) {
            *faults << QString("line %1 is no change: %2").arg(i + 1).arg(l);
            continue;
        }
        if (why.isEmpty())
            *faults << QString("line %1: a change without its reason").arg(i + 1);
        if (now && !out.empty() && out.back().line == i && out.back().now.isEmpty() &&
            !out.back().was.isEmpty()) {
            out.back().now = l.mid(2); // the "+" of the "-" before it
            continue;
        }
        Change c{contest, was ? l.mid(2) : QString(), now ? l.mid(2) : QString(), why, i + 1};
        out.push_back(c);
    }
    return out;
}

TEST_F(ExchangeOracle, EveryExchangeIsStoredAsTheReleaseStoredItOrAsAVerifiedFixSays) {
    Sections expected = ByContest(FileLines(testsupport::TestData("mainwindow/exchange_rows_104d4d7.txt")));
    QStringList faults;
    const std::vector<Change> changes =
        ReadChanges(FileLines(testsupport::TestData("mainwindow/ExchangeOracleChanges.txt")), &faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    for (const Change &c : changes) {
        QStringList &rows = expected[c.contest];
        if (c.was.isEmpty()) {
            rows << c.now;
            continue;
        }
        const qsizetype at = rows.indexOf(c.was);
        if (at < 0) {
            ADD_FAILURE() << "ExchangeOracleChanges.txt line " << c.line << ": [" << c.contest.toStdString()
                          << "] the release stored no line " << c.was.toStdString();
            continue;
        }
        if (c.now.isEmpty())
            rows.removeAt(at);
        else
            rows[at] = c.now;
    }
    const Sections now = ByContest(Corpus());
    for (const auto &[contest, rows] : expected) {
        SCOPED_TRACE(contest.toStdString());
        const auto it = now.find(contest);
        ASSERT_NE(it, now.end());
        QStringList missing, extra;
        for (const QString &r : rows)
            if (!it->second.contains(r))
                missing << r;
        for (const QString &r : it->second)
            if (!rows.contains(r))
                extra << r;
        EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
            << "expected, not stored now:\n  " << missing.join("\n  ").toStdString()
            << "\nstored now, not expected:\n  " << extra.join("\n  ").toStdString();
    }
    EXPECT_EQ(now.size(), expected.size());
}

// The corpus and, in the definitions, serials of the report's shape before a canton or DOK and
// reports before them (Helvetia "281 zh", "599 281 zh"; DARC 10m "59 014" in SSB).
std::vector<HarnessContest> PathsCorpus() {
    std::vector<HarnessContest> out = HarnessCorpus();
    for (HarnessContest &c : out) {
        if (QLatin1String(c.name) == QLatin1String("Helvetia"))
            c.typed = With(c.typed, {{"HB9AA", "599 281 zh", 0, 4, true},
                                     {"HB9AB", "281 zh", 0, 4, true},
                                     {"HB9AC", "579 123 ge", 0, 4, true},
                                     {"HB9AD", "599 599 be", 0, 4, true},
                                     {"HB9AE", "59 125 ag", 2, 4, true}});
        if (QLatin1String(c.name) == QLatin1String("DARC 10m"))
            c.typed = With(c.typed, {{"DL6AA", "59 014", 2, 4, true},
                                     {"DL6AB", "599 281 p03", 0, 4, true},
                                     {"DL6AC", "281", 0, 4, true}});
    }
    return out;
}

// The rows in an order of their own: a log's rows may come in another order (a QSO's time is the
// clock's, which the database's time corrects now and then), not other rows.
QStringList Sorted(QStringList rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Every QSO of the corpus written by the ADIF export and imported into a new log of its contest
// is stored as it was: the same exchange read by the same functions (a power with its unit, a
// DOK that begins with digits, a serial of the report's shape), the same report, multipliers and
// points.
TEST_F(ExchangeOracle, EveryExportedQsoIsImportedAsTheSameRow) {
    fw::Paths::SeedDataFolder();
    int n = 0;
    for (const HarnessContest &c : PathsCorpus()) {
        SCOPED_TRACE(c.name);
        const auto [typed, imported] = ExportedAndImported(c, ++n);
        EXPECT_FALSE(typed.isEmpty());
        EXPECT_EQ(Sorted(imported).join('\n').toStdString(), Sorted(typed).join('\n').toStdString());
    }
}

// The words of every QSO of the corpus, typed at Return, typed again on the edit page over what
// it shows (beside the mode's report, the call as typed), and the stored row a partner gets over
// the LAN: every path reads them by the contest's one record, and every column is the same.
TEST_F(ExchangeOracle, EveryPathReadsTheWordsAsReturnReadsThem) {
    fw::Paths::SeedDataFolder();
    int edited = 0;
    for (const HarnessContest &c : PathsCorpus()) {
        SCOPED_TRACE(c.name);
        if (c.definition)
            SaveDefinition(c);
        WinMain &w = StartOnNewLog(c.contest, c.info, c.notes);
        const ContestType &contest = ContestCaps(c.contest);
        std::vector<std::pair<QString, HarnessQso>> stored; // the row's id, the QSO as typed
        for (HarnessQso q : c.typed) {
            if (c.band >= 0)
                q.band = c.band;
            const int before = StoredQsos();
            TypeQso(w, q);
            if (StoredQsos() == before + 1)
                stored.emplace_back(DBModul::DBase->SQLScalar("SELECT max(id) FROM logbook").StringValue(),
                                    q);
        }
        const QString columns = Columns() + ", datetime";
        const auto row = [&](const QString &id) {
            fw::RecordSet rs =
                DBModul::DBase->SQLSelect("SELECT " + columns + " FROM logbook WHERE id = ?1", {id});
            return rs.RecordCount() == 0 ? QString("(none)") : Cells(rs);
        };
        // The edit page.
        for (const auto &[id, q] : stored) {
            // An exchange left empty at Return held what the call's check filled in.
            if (!contest.exchange || QString(q.exchange).simplified().isEmpty())
                continue;
            SCOPED_TRACE(std::string(q.call) + " '" + q.exchange + "'");
            const QString atReturn = row(id);
            const int r = w.RecentRows().RowOf(id);
            ASSERT_GE(r, 0);
            w.ListLog->SetListIndex(r);
            w._QSOEdit_Action();
            ASSERT_EQ(w.PagePanel1->Value(), 1);
            const QString mode = w.PopEditMode->Text();
            w.EditEditCall->SetText(q.call);
            w.EditEditrstRX->SetText(logging::DefaultReport(mode));
            w.EditEditNumRX->SetFocus();
            w.EditEditNumRX->SelectAll();
            Keys(q.exchange);
            AnswerQuestions([&] { QTest::keyClick(w.EditEditNumRX, Qt::Key_Return); });
            EXPECT_EQ(row(id).toStdString(), atReturn.toStdString());
            ++edited;
            if (w.PagePanel1->Value() == 1)
                w.PushCancel->Push();
            fw::DoEvents(0);
        }
        // A partner's copy of each stored row, as the LAN builds it.
        lan::ApplyContext ctx;
        ctx.contestIdx = c.contest;
        ctx.dl = w.State().own.DL;
        ctx.myCnt = w.State().own.MyCnt;
        ctx.definition = w.LogScoring().Definition();
        for (const auto &[id, q] : stored) {
            SCOPED_TRACE(std::string(q.call) + " '" + q.exchange + "' from a partner");
            const std::optional<DBModul::LogRow> r = DBModul::ReadLogRow(*DBModul::DBase, id.toLongLong());
            ASSERT_TRUE(r);
            const QSO sent = DBModul::QsoFromRow(*r, c.contest);
            const std::optional<QsoFault> refused = lan::Refused(ctx, sent);
            EXPECT_FALSE(refused) << (refused ? refused->reason.toStdString() : "");
            const fw::DatabaseRecord got =
                lan::Applier::RowOf(sent, ctx, DBModul::DBase->ColumnNamesOf("logbook"));
            const DBModul::LogRow back = DBModul::RowFromRecord(got);
            for (const auto &[name, was, now] :
                 {std::tuple{"callsign", r->callsign, back.callsign},
                  {"band", r->band, back.band},
                  {"mode", r->mode, back.mode},
                  {"dxcc", r->dxcc, back.dxcc},
                  {"cnt", r->cnt, back.cnt},
                  {"numrx", r->numrx, back.numrx},
                  {"numtx", r->numtx, back.numtx},
                  {"callarea", r->callarea, back.callarea},
                  {"cq", QString::number(r->cq), QString::number(back.cq)},
                  {"rstrx", QString::number(r->rstrx), QString::number(back.rstrx)},
                  {"rsttx", QString::number(r->rsttx), QString::number(back.rsttx)}})
                EXPECT_EQ(now.toStdString(), was.toStdString()) << name;
            // The columns the row's own values give (not the scoring's marks).
            if (!back.m1.isEmpty()) {
                EXPECT_EQ(back.m1, r->m1);
            }
            if (!back.m2.isEmpty()) {
                EXPECT_EQ(back.m2, r->m2);
            }
        }
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
    }
    EXPECT_GT(edited, 100);
}

// Typed with the keys, a two-way exchange is told on the status line before Return; once it
// reads one way again the call's status stands again. The note never takes the place of why
// Return was refused, of a dupe's status, nor of a QSO not allowed.
TEST_F(ExchangeOracle, TheEntryLineTellsATwoWayReadingBeforeReturn) {
    fw::Paths::SeedDataFolder();
    WinMain &w = StartOnNewLog(kDefinitionFile, Darc10mInfo(), 1);
    EntryPanel &e = w.Entry();
    const auto status = [&] { return w.State().entry.status.toStdString(); };
    const std::string note = "599 taken as report; twice keeps it";
    e.PopBand->SetListIndex(8); // 10m
    e.PopMode->SetListIndex(0);
    e.EditCall->SetFocus();
    Type("G4ABC");
    const std::string call = status();
    ASSERT_EQ(call, "*** G needed country  ***");
    Press(Qt::Key_Space);
    Keys("599 7");
    EXPECT_EQ(status(), note);
    // Shown whole, on one line.
    EXPECT_EQ(e.StaticStatus->Text().toStdString(), note);
    EXPECT_TRUE(e.StaticStatus->FitsOneLine(e.StaticStatus->Text()));
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(status(), call);
    Keys(" 7");
    EXPECT_EQ(status(), note);
    Keys(" 599");
    EXPECT_EQ(status(), call);
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Backspace);
    EXPECT_EQ(status(), note);

    // Refused for want of an exchange, the line keeps the reason while the exchange is typed.
    e.EditNumRX->SelectAll();
    Press(Qt::Key_Backspace);
    EXPECT_EQ(status(), call);
    const int before = StoredQsos();
    AnswerQuestions([&] { Press(Qt::Key_Return); });
    ASSERT_EQ(StoredQsos(), before);
    const std::string refused = status();
    EXPECT_NE(refused, call);
    EXPECT_NE(refused, note);
    Keys("599 7");
    EXPECT_EQ(status(), refused);
    AnswerQuestions([&] { Press(Qt::Key_Return); });
    ASSERT_EQ(StoredQsos(), before + 1);
    EXPECT_EQ(status(), "");

    // The call worked again on the band, and a call on a band the contest does not count.
    for (const auto &[band, station, shown] : {std::tuple{8, "G4ABC", "*** G4ABC double ***"},
                                               std::tuple{4, "F5ABC", "***  QSO not allowed ***"}}) {
        e.PopBand->SetListIndex(band);
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Type(station);
        ASSERT_EQ(status(), shown);
        Press(Qt::Key_Space);
        Keys("599 7");
        EXPECT_EQ(status(), shown);
        EXPECT_EQ(w.State().entry.dupe, band == 8);
        e.EditNumRX->SetText({});
    }
    WinMain::ReleaseInstance();
    DBModul::Close();
    Plugin::DeInit();
}

// Helvetia in CW: a serial of the report's shape before a canton is read as the report at
// Return, and the status line says so whole before Return, in the same words for every report.
TEST_F(ExchangeOracle, TheTwoWayNoteIsReadableWholeForEveryReport) {
    fw::Paths::SeedDataFolder();
    WinMain &w = StartOnNewLog(kDefinitionFile, HelvetiaInfo(), 1);
    EntryPanel &e = w.Entry();
    e.PopBand->SetListIndex(4); // 20m
    e.PopMode->SetListIndex(0);
    for (const char *typed : {"281 zh", "599 ge", "111 be", "559 7"}) {
        SCOPED_TRACE(typed);
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Type("F5ABC");
        Press(Qt::Key_Space);
        Keys(typed);
        const QString word = QString(typed).section(' ', 0, 0);
        const QString note = word + " taken as report; twice keeps it";
        EXPECT_EQ(w.State().entry.status, note);
        EXPECT_EQ(e.StaticStatus->Text(), note);
        EXPECT_TRUE(e.StaticStatus->FitsOneLine(note));
        e.EditNumRX->SetText({});
    }
    WinMain::ReleaseInstance();
    DBModul::Close();
    Plugin::DeInit();
}

} // namespace

} // namespace wintest
