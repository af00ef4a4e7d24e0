// What comes up unbidden: every source has its one way; the board shows a flood of one cause as
// one line, box or question with its count (never two partners as one), keeps the newest lines,
// lets a question wait until it is opened, answers only what is withdrawn or about a log no
// longer open, and says in the status line what waits. A seeded run of random events against a
// small model of the board checks every line, box and question after each event.
#include "tarvik/core/Unbidden.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <random>

using tarvik::unbidden::Board;
using tarvik::unbidden::Row;
using tarvik::unbidden::RowOf;
using tarvik::unbidden::Source;
using tarvik::unbidden::Table;
using tarvik::unbidden::Way;

namespace {

TEST(Unbidden, EverySourceHasOneRowAndNoneTakesTheKeyboard) {
    QSet<int> seen;
    for (const Row &r : Table()) {
        // Asked before the insert, so a source with a second row fails on that row.
        EXPECT_FALSE(seen.contains(int(r.source))) << r.what;
        seen.insert(int(r.source));
        // The lookup has to lead back to the row the walk is at, which ties RowOf to the table.
        EXPECT_EQ(RowOf(r.source).what, r.what);
        // The lower limits on both texts catch a row whose description was left empty or only
        // begun.
        EXPECT_GT(qstrlen(r.what), 10u);
        EXPECT_GT(qstrlen(r.where), 3u);
        // Only a question waits for an answer, and only one about a log is answered with the log.
        if (r.ofTheLog) {
            EXPECT_EQ(r.way, Way::Question) << r.what;
        }
    }
    // The count works only while WindowsAtStart is the last source and the values run from 0
    // without gaps. A source added behind it would need this line changed, or its missing row
    // would not be seen.
    EXPECT_EQ(seen.size(), int(Source::WindowsAtStart) + 1) << "a source without its row";
    EXPECT_EQ(RowOf(Source::LanNotice).way, Way::Line);
    EXPECT_EQ(RowOf(Source::LanQuestion).way, Way::Question);
}

TEST(Unbidden, ALanFloodIsOneLinePerCauseAndPartnerWithItsCount) {
    Board b;
    // Partner and cause stay empty in the first calls, yet the two texts become two lines: without
    // a cause, the text itself tells notices apart.
    const QString refused = "The station 'P3' does not take EditQSO OH1PAA 7m";
    // Tell answers with what the caller has to do, show something new or update what is there, and
    // with the id of the item concerned.
    Board::Told first = b.Tell(Source::LanNotice, {}, {}, refused, "10:00:00");
    EXPECT_EQ(first.then, Board::Then::Show);
    b.Tell(Source::LanNotice, {}, {}, "The station 'P2' has not been heard from", "10:00:01");
    Board::Told again = b.Tell(Source::LanNotice, {}, {}, refused, "10:00:05");
    EXPECT_EQ(again.then, Board::Then::Update);
    EXPECT_EQ(again.id, first.id);
    b.Tell(Source::LanNotice, {}, {}, refused, "10:00:09");
    ASSERT_EQ(b.Lines().size(), 2u);
    const Board::Item &top = b.Lines().front(); // told again: it moved up
    EXPECT_EQ(top.text, refused);
    EXPECT_EQ(top.count, 3);
    // Only the first and the latest time are kept; the telling at 10:00:05 shows up in the count
    // alone. An item told once is shown as its bare text, as the next line checks.
    EXPECT_EQ(Board::Shown(top), refused + " (3 times, the first at 10:00:00, the latest at 10:00:09)");
    EXPECT_EQ(Board::Shown(b.Lines().back()), "The station 'P2' has not been heard from");

    // The same cause of two partners: two lines, neither counted for the other.
    b.Tell(Source::LanNotice, "P4", "no band", "7m is no band of the log", "10:01:00");
    b.Tell(Source::LanNotice, "P5", "no band", "7m is no band of the log", "10:01:01");
    // Two lines from before and one for each partner, although cause and text are the same.
    ASSERT_EQ(b.Lines().size(), 4u);
    EXPECT_EQ(b.Lines()[0].partner, "P5");
    EXPECT_EQ(b.Lines()[0].count, 1);
    EXPECT_EQ(b.Lines()[1].partner, "P4");
    EXPECT_EQ(b.Lines()[1].count, 1);
}

TEST(Unbidden, TheLinesKeepTheNewestAndCountWhatWent) {
    Board b;
    // With 7 notices too many, numbers 0 to 6 drop out. The oldest one left is therefore number 7,
    // which is why the last line is compared with this same value.
    const int more = 7;
    for (int i = 0; i < Board::kLinesKept + more; ++i)
        b.Tell(Source::LanNotice, {}, {}, QString("notice %1").arg(i), "10:00:00");
    ASSERT_EQ(int(b.Lines().size()), Board::kLinesKept);
    EXPECT_EQ(b.LinesDropped(), more);
    EXPECT_EQ(b.Lines().front().text, QString("notice %1").arg(Board::kLinesKept + more - 1));
    EXPECT_EQ(b.Lines().back().text, QString("notice %1").arg(more));
    // One that went comes back as a new line.
    EXPECT_EQ(b.Tell(Source::LanNotice, {}, {}, "notice 0", "10:00:00").then, Board::Then::Show);
}

TEST(Unbidden, ABoxIsUpdatedWhileUpAndToldAnewOnceClosed) {
    Board b;
    // A cause is given here, so the two different texts below count as one thing: the item takes
    // the newer text and keeps the time of the first telling.
    const Board::Told shown =
        b.Tell(Source::HistoryFinding, {}, "history", "The log was changed", "09:00:00");
    EXPECT_EQ(shown.then, Board::Then::Show);
    EXPECT_TRUE(b.Lines().empty()) << "a box, no LAN line";
    const Board::Told again =
        b.Tell(Source::HistoryFinding, {}, "history", "The log was put back", "09:00:10");
    EXPECT_EQ(again.then, Board::Then::Update);
    ASSERT_NE(b.Find(shown.id), nullptr);
    EXPECT_EQ(Board::Shown(*b.Find(shown.id)),
              "The log was put back (2 times, the first at 09:00:00, the latest at 09:00:10)");
    // Closing makes the board forget the item. Its id leads nowhere afterwards, and the next
    // telling starts with a new id and a count of 1, even though source and cause are the same.
    b.Closed(shown.id);
    EXPECT_EQ(b.Find(shown.id), nullptr);
    const Board::Told anew = b.Tell(Source::HistoryFinding, {}, "history", "The log was changed", "09:01:00");
    EXPECT_EQ(anew.then, Board::Then::Show);
    EXPECT_NE(anew.id, shown.id);
    EXPECT_EQ(b.Find(anew.id)->count, 1);
}

TEST(Unbidden, ASourceIsShownOnlyItsOwnWay) {
    Board b;
    // The way in a source's row decides which call may bring it up: Tell turns down a question,
    // Ask turns down what is not one, and the lost port is not the board's to show at all.
    EXPECT_EQ(b.Tell(Source::PortLost, {}, {}, "The radio's port is lost", "1").then, Board::Then::Nothing);
    EXPECT_EQ(b.Tell(Source::LanQuestion, {}, {}, "Sync?", "1").then, Board::Then::Nothing);
    EXPECT_EQ(b.Ask(Source::LanNotice, {}, {}, "Sync?", 1, "1").then, Board::Then::Nothing);
    EXPECT_EQ(b.Ask(Source::CountError, {}, {}, "No log database!", 1, "1").then, Board::Then::Nothing);
    // A call turned down must leave nothing behind, neither a line nor a waiting question nor a
    // word in the status line.
    EXPECT_TRUE(b.Lines().empty());
    EXPECT_TRUE(b.Waiting().empty());
    EXPECT_EQ(b.StatusWord(), "");
}

TEST(Unbidden, AQuestionWaitsMarkedUntilOpenedAndIsAnsweredOnce) {
    Board b;
    // The last number but the time is handed through untouched; it comes back as the item's
    // buttons when the question is opened.
    const Board::Told asked = b.Ask(Source::LanQuestion, {}, {}, "P2 wants to sync.\nSync?", 1, "10:00:00");
    EXPECT_EQ(asked.then, Board::Then::Show);
    EXPECT_EQ(b.StatusWord(), "A question waits: Ctrl+J opens it");
    ASSERT_EQ(b.Lines().size(), 1u) << "a LAN question is a line of the LAN window too";
    EXPECT_TRUE(b.Lines().front().question);
    // Asked again while it waits: the same question, counted.
    const Board::Told again = b.Ask(Source::LanQuestion, {}, {}, "P2 wants to sync.\nSync?", 1, "10:00:03");
    EXPECT_EQ(again.then, Board::Then::Update);
    EXPECT_EQ(again.id, asked.id);
    ASSERT_EQ(b.Waiting().size(), 1u);
    EXPECT_EQ(b.Waiting().front()->count, 2);
    // For a question about a log, the log's path stands in the partner's place. LogChanged relies
    // on this.
    b.Ask(Source::DamageQuestion, "/logs/a.rsd", {}, "Rebuild the indexes?", 4, "10:00:04");
    EXPECT_EQ(b.StatusWord(), "2 questions wait: Ctrl+J opens the first");

    // Opening hands over the item and takes it out of the waiting ones, so the status word goes
    // from two questions back to one. A second Open of the same id gives nothing, which keeps a
    // question from being put up in two boxes.
    const std::optional<Board::Item> opened = b.Open(asked.id);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->buttons, 1);
    EXPECT_FALSE(b.Open(asked.id)) << "open already";
    EXPECT_EQ(b.StatusWord(), "A question waits: Ctrl+J opens it");
    b.Answered(asked.id);
    // Unlike a closed box, an answered LAN question can still be found, because the LAN window
    // goes on listing it.
    EXPECT_EQ(b.Find(asked.id)->answered, true) << "its line stays, answered";
    EXPECT_FALSE(b.Open(asked.id));
    ASSERT_EQ(b.Waiting().size(), 1u);
    EXPECT_EQ(b.Waiting().front()->source, Source::DamageQuestion);
    // Answered, the same question asked again is a new one.
    EXPECT_EQ(b.Ask(Source::LanQuestion, {}, {}, "P2 wants to sync.\nSync?", 1, "10:05:00").then,
              Board::Then::Show);
}

TEST(Unbidden, WithdrawnGoesOnlyForItsCauseAndPartner) {
    Board b;
    // The three items differ in one part each: c has another partner, n another source. Only the
    // one that matches source, partner and cause together may go.
    const Board::Told a = b.Ask(Source::DamageQuestion, "/logs/a.rsd", "indexes", "Rebuild?", 4, "1");
    const Board::Told c = b.Ask(Source::DamageQuestion, "/logs/c.rsd", "indexes", "Rebuild?", 4, "1");
    const Board::Told n = b.Tell(Source::LogDamage, "/logs/a.rsd", "indexes", "A journal set aside", "1");
    const std::vector<Board::Item> gone = b.Withdraw(Source::DamageQuestion, "/logs/a.rsd", "indexes");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].id, a.id);
    EXPECT_TRUE(gone[0].question);
    ASSERT_EQ(b.Waiting().size(), 1u);
    EXPECT_EQ(b.Waiting().front()->id, c.id);
    EXPECT_NE(b.Find(n.id), nullptr) << "another source's box stays";
    // Withdraw works for boxes as well as for questions and gives back what it took away.
    EXPECT_EQ(b.Withdraw(Source::LogDamage, "/logs/a.rsd", "indexes").size(), 1u);
    EXPECT_EQ(b.Find(n.id), nullptr);
    // Withdrawing what is already gone is allowed and gives an empty list.
    EXPECT_TRUE(b.Withdraw(Source::LogDamage, "/logs/a.rsd", "indexes").empty());
}

TEST(Unbidden, AnotherLogAnswersOnlyTheQuestionsAboutTheLogBefore) {
    Board b;
    b.Ask(Source::DamageQuestion, "/logs/a.rsd", {}, "Write into a.rsd?", 4, "1");
    b.Ask(Source::DamageQuestion, "/logs/b.rsd", {}, "Write into b.rsd?", 4, "1");
    b.Ask(Source::LanQuestion, {}, {}, "Sync?", 1, "1");
    // This one carries a path too, but its source is not about the log, so another log leaves it
    // waiting.
    b.Ask(Source::CountryQuestion, "/data/DXCC.rsd", {}, "Start from the shipped one?", 4, "1");
    // The function passed in tells whether a log is still open. Here only b.rsd is, so the
    // question about a.rsd is the one taken back.
    const std::vector<Board::Item> gone =
        b.LogChanged([](const QString &log) { return log == "/logs/b.rsd"; });
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].text, "Write into a.rsd?");
    QStringList left;
    for (const Board::Item *q : b.Waiting())
        left << q->text;
    // Those left keep the order in which they were asked.
    EXPECT_EQ(left, (QStringList{"Write into b.rsd?", "Sync?", "Start from the shipped one?"}));
}

TEST(Unbidden, TheStatusLineSaysWhatWaitsAndTheLatestNoticeUntilRead) {
    Board b;
    EXPECT_EQ(b.StatusWord(), "");
    b.Tell(Source::LanNotice, {}, {}, "P2 refused AddQSO DL1ZAQ", "1");
    b.Tell(Source::LanNotice, {}, {},
           "The change AddQSO OH1PAA 7m cannot be applied:\n7m is no band of the log", "2");
    EXPECT_EQ(b.Unread(), 2);
    // The notice has two lines, and the status line takes only the first, with its colon.
    EXPECT_EQ(b.StatusWord(), "LAN: The change AddQSO OH1PAA 7m cannot be applied:");
    b.LinesRead();
    EXPECT_EQ(b.StatusWord(), "");
    b.Tell(Source::HistoryFinding, {}, {}, "The log was changed by another program", "3");
    EXPECT_EQ(b.StatusWord(), "") << "a box of its own says it";
    // The same text as the first notice, which had been read: told again, it counts as unread and
    // comes back to the status line.
    b.Tell(Source::LanNotice, {}, {}, "P2 refused AddQSO DL1ZAQ", "4");
    EXPECT_EQ(b.StatusWord(), "LAN: P2 refused AddQSO DL1ZAQ");
    b.Tell(Source::LanNotice, {}, {}, "LAN: datagrams from 127.0.0.3 carry a time -90000 s away", "5");
    // The text already starts with the prefix, so the board must not put a second one before it.
    EXPECT_EQ(b.StatusWord(), "LAN: datagrams from 127.0.0.3 carry a time -90000 s away") << "said once";
}

// ---- the board against a model, in any order of events

struct Model {
    // One thing the board should be holding, named by source, partner and cause. Questions carry
    // the id too, because the same key can belong to an open question and to a newer one that
    // waits.
    struct Live {
        QString key;
        int count;
        int id = 0; // a question's
    };
    std::vector<Live> lines; // newest first, notices only (questions' lines checked apart)
    int dropped = 0;
    std::vector<Live> boxes;
    // Kept apart because a question asked again counts on only while it waits; once it is open,
    // the same asking makes a new entry.
    std::vector<Live> waiting, open; // questions, oldest first
    // Counts tellings, not lines: a notice told three times adds three.
    int unread = 0;
};

// Spelled exactly like the keys the events below build, so the two can be compared as text. The
// parts contain no bar themselves, which lets the checks take a key apart again at the bars.
QString KeyOf(const Board::Item &i) {
    return QString::number(int(i.source)) + "|" + i.partner + "|" + i.cause;
}

TEST(Unbidden, SeededEventsAgreeWithAModel) {
    const QStringList partners{"", "P2", "P3"}, causes{"refused", "clock", "put back"};
    // The order matters: the first source makes lines and the other two make boxes, and the
    // withdrawing below skips the first by its index.
    const Source notices[] = {Source::LanNotice, Source::HistoryFinding, Source::CountryTables};
    const Source questions[] = {Source::LanQuestion, Source::DamageQuestion};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // A failure names its seed, and the same seed gives the same run again with the same
        // standard library.
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Gives 0 to n - 1, so n must be at least 1. The events that pick from a list therefore
        // check first that it is not empty.
        const auto pick = [&rng](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        Board b;
        Model m;
        // Every id the board gave out, also those long gone. The model's boxes have no id of their
        // own and are found through this.
        QHash<int, QString> keyOfId;
        for (int step = 0; step < 120; ++step) {
            // Drawn in each step, whether the event uses them or not. Three partners and three
            // causes make only nine pairs, so the same keys come round often in 120 steps, and
            // counting and withdrawing get exercised.
            const QString partner = partners[pick(3)], cause = causes[pick(3)];
            switch (pick(7)) {
            case 0:
            case 1: {
                const Source s = notices[pick(3)];
                // The text is built from cause and partner, such as "clock of P2", so that the
                // status line can be worked out from the key alone further down.
                const Board::Told t =
                    b.Tell(s, partner, cause, cause + " of " + partner, QString::number(step));
                const QString key = QString::number(int(s)) + "|" + partner + "|" + cause;
                keyOfId[t.id] = key;
                std::vector<Model::Live> &in = RowOf(s).way == Way::Line ? m.lines : m.boxes;
                const auto it =
                    std::find_if(in.begin(), in.end(), [&](const Model::Live &l) { return l.key == key; });
                // Compared before the model is changed: the iterator still tells whether the key
                // was known.
                EXPECT_EQ(t.then, it == in.end() ? Board::Then::Show : Board::Then::Update);
                // The old count has to be read before the erase below, which makes the iterator
                // invalid.
                Model::Live l{key, it == in.end() ? 1 : it->count + 1};
                if (it != in.end())
                    in.erase(it);
                if (RowOf(s).way == Way::Line) {
                    // A line told again goes to the front, the place the board gives it too; its
                    // old entry was removed above.
                    in.insert(in.begin(), l);
                    ++m.unread;
                    if (int(in.size()) > Board::kLinesKept) {
                        in.pop_back();
                        ++m.dropped;
                    }
                } else {
                    // The order of boxes is not compared, so the end will do.
                    in.push_back(l);
                }
                break;
            }
            case 2: {
                const Source s = questions[pick(2)];
                const Board::Told t = b.Ask(s, partner, cause, cause + "?", 1, QString::number(step));
                const QString key = QString::number(int(s)) + "|" + partner + "|" + cause;
                keyOfId[t.id] = key;
                auto find = [&](std::vector<Model::Live> &in) {
                    return std::find_if(in.begin(), in.end(),
                                        [&](const Model::Live &l) { return l.key == key; });
                };
                // Only the waiting questions are searched. One that is open under the same key
                // keeps its count.
                if (auto w = find(m.waiting); w != m.waiting.end()) {
                    ++w->count;
                    EXPECT_EQ(t.then, Board::Then::Update);
                } else { // also while its box is up: the answer there is for the earlier asking
                    m.waiting.push_back({key, 1, t.id});
                    EXPECT_EQ(t.then, Board::Then::Show);
                }
                // A LAN question is a line of the LAN window too and so adds to what is unread; a
                // question about damage does not.
                if (s == Source::LanQuestion)
                    ++m.unread;
                break;
            }
            case 3: { // the operator opens the oldest (Ctrl+J)
                const std::vector<const Board::Item *> w = b.Waiting();
                // The sizes must agree before the front of both lists is used, and an empty list
                // ends the event.
                ASSERT_EQ(w.size(), m.waiting.size());
                if (w.empty())
                    break;
                ASSERT_TRUE(b.Open(w.front()->id));
                // Copied over before the erase, which would take the entry away.
                m.open.push_back(m.waiting.front());
                m.waiting.erase(m.waiting.begin());
                break;
            }
            case 4: { // the operator answers an open one, or closes a box
                // With nothing open the answering turns into closing a box, so the step is lost
                // only if there is no box either.
                if (pick(2) == 0 && !m.open.empty()) {
                    const int i = pick(int(m.open.size()));
                    b.Answered(m.open[size_t(i)].id);
                    m.open.erase(m.open.begin() + i);
                    // Tries the oldest question that is still open, or the id -1 if none is left;
                    // both must be refused.
                    EXPECT_FALSE(b.Open(m.open.empty() ? -1 : m.open.front().id)) << "open already";
                } else if (!m.boxes.empty()) {
                    const int i = pick(int(m.boxes.size()));
                    const QString key = m.boxes[size_t(i)].key;
                    m.boxes.erase(m.boxes.begin() + i);
                    // The model knows only the key, so each id ever given out under it is closed.
                    // Most may be gone already, and closing such an id must change nothing.
                    for (auto it = keyOfId.begin(); it != keyOfId.end(); ++it)
                        if (it.value() == key)
                            b.Closed(it.key());
                }
                break;
            }
            case 5: { // a cause ends
                // The 1 + leaves out the LAN notices: their lines are not withdrawn here, only
                // boxes and questions are.
                const Source s = pick(2) == 0 ? notices[1 + pick(2)] : questions[pick(2)];
                const QString key = QString::number(int(s)) + "|" + partner + "|" + cause;
                const std::vector<Board::Item> gone = b.Withdraw(s, partner, cause);
                int expected = 0;
                for (std::vector<Model::Live> *in : {&m.boxes, &m.waiting, &m.open}) {
                    // Summed over the three lists, because one key can be open and waiting at the
                    // same time; the board must then give back both.
                    expected += int(std::count_if(in->begin(), in->end(),
                                                  [&](const Model::Live &l) { return l.key == key; }));
                    std::erase_if(*in, [&](const Model::Live &l) { return l.key == key; });
                }
                EXPECT_EQ(int(gone.size()), expected);
                for (const Board::Item &g : gone)
                    EXPECT_EQ(KeyOf(g), key);
                break;
            }
            case 6: { // another log opens: one partner's log stays open
                // The partner stands for the log's path here, and the empty one can be picked as
                // well.
                const QString openLog = partners[pick(3)];
                const std::vector<Board::Item> gone =
                    b.LogChanged([&](const QString &log) { return log == openLog; });
                int expected = 0;
                // The boxes are left out: another log takes back questions only, even if a box
                // names the same partner.
                for (std::vector<Model::Live> *in : {&m.waiting, &m.open}) {
                    const auto about = [&](const Model::Live &l) {
                        // The middle part of the key is the partner. For a damage question ending
                        // in |P2|clock it is P2, and the question goes unless P2 is the log still
                        // open.
                        return l.key.startsWith(QString::number(int(Source::DamageQuestion)) + "|") &&
                               l.key.section('|', 1, 1) != openLog;
                    };
                    expected += int(std::count_if(in->begin(), in->end(), about));
                    std::erase_if(*in, about);
                }
                EXPECT_EQ(int(gone.size()), expected);
                for (const Board::Item &g : gone)
                    EXPECT_EQ(g.source, Source::DamageQuestion);
                // Once in four of these events the lines are read, so that unread notices pile up
                // in between and the status word is tested both ways.
                if (pick(4) == 0) { // the operator looks at the LAN window
                    b.LinesRead();
                    m.unread = 0;
                }
                break;
            }
            }
            // Every line, box and question as the model has them.
            std::vector<Model::Live> lines;
            // Questions among the lines are skipped, as the model keeps them in its own lists;
            // their counts are compared below.
            for (const Board::Item &l : b.Lines())
                if (!l.question)
                    lines.push_back({KeyOf(l), l.count});
            // Ends the test on a difference, since the loop reads both lists by one index.
            ASSERT_EQ(lines.size(), m.lines.size()) << "step " << step;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].key, m.lines[i].key) << "step " << step << " line " << i;
                EXPECT_EQ(lines[i].count, m.lines[i].count) << "step " << step << " line " << i;
            }
            const std::vector<const Board::Item *> waiting = b.Waiting();
            ASSERT_EQ(waiting.size(), m.waiting.size()) << "step " << step;
            for (size_t i = 0; i < waiting.size(); ++i) {
                EXPECT_EQ(KeyOf(*waiting[i]), m.waiting[i].key);
                EXPECT_EQ(waiting[i]->count, m.waiting[i].count);
                // The id is compared too: a question asked again after its opening must wait under
                // its new id, not under the one of the open box.
                EXPECT_EQ(waiting[i]->id, m.waiting[i].id);
            }
            for (const Model::Live &o : m.open) {
                const Board::Item *q = b.Find(o.id);
                ASSERT_NE(q, nullptr);
                EXPECT_TRUE(q->opened);
                // The count stands still from the opening on, however often the same question is
                // asked meanwhile.
                EXPECT_EQ(q->count, o.count);
            }
            for (const Model::Live &box : m.boxes) {
                // Several ids may share the key from earlier boxes that were closed or withdrawn.
                // Exactly one of them may still lead to an item; two would mean that a repeated
                // notice got a second box.
                int found = 0;
                for (auto it = keyOfId.begin(); it != keyOfId.end(); ++it)
                    if (it.value() == box.key && b.Find(it.key()) && !b.Find(it.key())->question &&
                        RowOf(b.Find(it.key())->source).way == Way::Notice) {
                        ++found;
                        EXPECT_EQ(b.Find(it.key())->count, box.count);
                    }
                EXPECT_EQ(found, 1) << box.key.toStdString();
            }
            const QString word = b.StatusWord();
            // A waiting question goes before any notice, so the unread lines matter only when none
            // waits.
            if (!m.waiting.empty()) {
                EXPECT_TRUE(word.contains("Ctrl+J")) << word.toStdString();
            } else if (m.unread > 0 && !m.lines.empty()) {
                // For a key ending in |P2|clock this expects "LAN: clock of P2". With the empty
                // partner the text ends in a blank, which the status line does not show, hence the
                // trimming.
                EXPECT_EQ(word, "LAN: " + (m.lines.front().key.section('|', 2) + " of " +
                                           m.lines.front().key.section('|', 1, 1))
                                              .trimmed());
            } else {
                // Nothing waits, and there is no unread notice to name: boxes, open questions and
                // lines already read leave the status line empty.
                EXPECT_EQ(word, "");
            }
            EXPECT_EQ(b.LinesDropped(), m.dropped);
        }
    }
}

} // namespace
