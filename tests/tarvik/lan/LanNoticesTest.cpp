// The operator's notices of the LAN link: which are told now and which were told before (once per
// partner or change, again once they settled), the rate limit of the reports, and a few texts.
#include "tarvik/lan/LanNotices.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using tarvik::lan::LanNotices;

constexpr qint64 kHour = 3600 * 1000;

// One step of a case: what the link does, and whether the operator is told (a step that only
// forgets is not checked).
struct NoticeStep {
    const char *what;
    std::function<std::optional<QString>(LanNotices &)> act;
    enum { kTold, kNotTold, kNoCheck } expect;
};

std::function<std::optional<QString>(LanNotices &)> Forget(std::function<void(LanNotices &)> f) {
    return [f](LanNotices &n) {
        f(n);
        return std::optional<QString>();
    };
}

TEST(LanNotices, ToldOnceUntilSettled) {
    const auto bounds = [](const char *ip) {
        return [ip](LanNotices &n) { return n.OutOfBounds(ip, "S2", "an entry"); };
    };
    const auto name = [](const char *ip, const char *station) {
        return [ip, station](LanNotices &n) { return n.NameInUse(ip, station); };
    };
    const auto rejected = [](const char *ip, const char *table) {
        return [ip, table](LanNotices &n) { return n.Rejected(ip, table, "S2", "log"); };
    };
    const auto again = [](const char *ip, const char *table) {
        return [ip, table](LanNotices &n) { return n.TakesAgain(ip, table, "S2", "log"); };
    };
    const auto older = [](const char *table) {
        return [table](LanNotices &n) { return n.OlderBuild(table, "S2", "10.0.0.2"); };
    };
    const auto silent = [](const char *table) {
        return [table](LanNotices &n) { return n.Silent(table, "S2", "log", 31, 4); };
    };
    const auto lacked = [](const char *table) {
        return [table](LanNotices &n) { return n.LackedTold(table, "S2", "10.0.0.2"); };
    };
    using S = NoticeStep;
    const struct {
        const char *name;
        std::vector<NoticeStep> steps;
    } cases[] = {
        {"numbers out of bounds: once per member",
         {{"first", bounds("10.0.0.2"), S::kTold},
          {"same member", bounds("10.0.0.2"), S::kNotTold},
          {"another member", bounds("10.0.0.3"), S::kTold}}},
        {"a member under this station's name: once per address and name",
         {{"first", name("10.0.0.2", "Main"), S::kTold},
          {"same, in other letters", name("10.0.0.2", "MAIN"), S::kNotTold},
          {"another address", name("10.0.0.3", "Main"), S::kTold},
          {"the station renamed, the same clash", name("10.0.0.2", "Other"), S::kTold}}},
        {"changes beyond the room: once per station",
         {{"first", [](LanNotices &n) { return n.OverCap("S2", 20000); }, S::kTold},
          {"same station", [](LanNotices &n) { return n.OverCap("S2", 20000); }, S::kNotTold},
          {"another station", [](LanNotices &n) { return n.OverCap("S3", 20000); }, S::kTold}}},
        {"a rejection: once, told settled when it takes again, then told again",
         {{"taking before any rejection", again("10.0.0.2", "t2"), S::kNotTold},
          {"first", rejected("10.0.0.2", "t2"), S::kTold},
          {"same", rejected("10.0.0.2", "t2"), S::kNotTold},
          {"another table at the address", rejected("10.0.0.2", "t3"), S::kTold},
          {"another partner takes", again("10.0.0.4", "t4"), S::kNotTold},
          {"it takes again", again("10.0.0.2", "t2"), S::kTold},
          {"and again", again("10.0.0.2", "t2"), S::kNotTold},
          {"rejected after it settled", rejected("10.0.0.2", "t2"), S::kTold}}},
        {"an older build: once, again after it ran this build",
         {{"first", older("t2"), S::kTold},
          {"same", older("t2"), S::kNotTold},
          {"another partner", older("t3"), S::kTold},
          {"it runs this build", Forget([](LanNotices &n) { n.RunsThisBuild("t2", "S2", 0); }), S::kNoCheck},
          {"older again", older("t2"), S::kTold},
          {"the other is not forgotten", older("t3"), S::kNotTold}}},
        {"a silent partner: once, again after it was heard from",
         {{"first", silent("t2"), S::kTold},
          {"same", silent("t2"), S::kNotTold},
          {"another partner", silent("t3"), S::kTold},
          {"heard from", Forget([](LanNotices &n) { n.Heard("t2"); }), S::kNoCheck},
          {"silent again", silent("t2"), S::kTold}}},
        {"QSOs this log lacked: told with the end of the partner's log once counted",
         {{"none counted", lacked("t2"), S::kNotTold},
          {"counted", Forget([](LanNotices &n) { n.Lacked("t2", 2); }), S::kNoCheck},
          {"another partner", lacked("t3"), S::kNotTold},
          {"its end", lacked("t2"), S::kTold},
          {"its next end", lacked("t2"), S::kNotTold}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LanNotices notices(10000);
        for (const NoticeStep &s : c.steps) {
            SCOPED_TRACE(s.what);
            const std::optional<QString> told = s.act(notices);
            if (s.expect == NoticeStep::kTold) {
                EXPECT_TRUE(told && !told->isEmpty());
            } else if (s.expect == NoticeStep::kNotTold) {
                EXPECT_FALSE(told) << told->toStdString();
            }
        }
    }
}

// Changes refused are counted into one notice per partner (or sender) and cause: the first told a
// gathering time after it came (a burst as one), again only once the count grew and the quiet time
// since the last telling is over; a change refused again is no new one; all taken, the key is
// forgotten and told anew; a partner's changes counted by what they are, a few thousand at most.
TEST(LanNotices, RefusedChangesAreCountedIntoOneNoticePerPartnerAndCause) {
    using C = LanNotices::Cause;
    constexpr qint64 kQuiet = 60000, kGather = 1000;
    LanNotices n(10000, kQuiet, kGather);
    // A burst from one partner that cannot apply them: one notice, its count the burst's.
    n.NotTakenThere("t2", "S2", C::CannotApply, 1, "QSO A", std::nullopt, 0);
    EXPECT_EQ(n.DueAt(), kGather);
    n.NotTakenThere("t2", "S2", C::CannotApply, 5, "QSO E", std::nullopt, 200);
    EXPECT_TRUE(n.Due(500).empty());
    std::vector<QString> told = n.Due(kGather);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], LanNotices::NotTakenThereCountText("S2", 5, "QSO E", std::nullopt));
    EXPECT_TRUE(told[0].contains("does not take 5 changes of this log: that station cannot apply them"));
    // Refused again as they go again: nothing new.
    n.NotTakenThere("t2", "S2", C::CannotApply, 5, "QSO E", std::nullopt, 2000);
    EXPECT_EQ(n.DueAt(), -1);
    // It grows: told once the quiet time since the last telling is over, with the count then.
    n.NotTakenThere("t2", "S2", C::CannotApply, 7, "QSO G", std::nullopt, 3000);
    n.NotTakenThere("t2", "S2", C::CannotApply, 9, "QSO I", std::nullopt, 4000);
    EXPECT_EQ(n.DueAt(), kGather + kQuiet);
    EXPECT_TRUE(n.Due(30000).empty());
    told = n.Due(kGather + kQuiet);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].contains("does not take 9 changes")) << told[0].toStdString();
    // Another cause of the same partner, and another partner: notices of their own.
    n.NotTakenThere("t2", "S2", C::NotNow, 27, "QSO N", 25 * kHour, 70000);
    n.NotTakenThere("t3", "S3", C::CannotApply, 1, "QSO X", std::nullopt, 70000);
    told = n.Due(70000 + kGather);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], LanNotices::NotTakenThereCountText("S2", 27, "QSO N", 25 * kHour));
    EXPECT_TRUE(told[0].contains("does not take 27 changes of this log now: its clock lies 25 hours behind"));
    EXPECT_EQ(told[1], LanNotices::NotTakenThereText("S3", "QSO X", std::nullopt));
    // All taken: forgotten, and a change refused later is told anew, alone.
    n.NotTakenThere("t2", "S2", C::CannotApply, 0, {}, std::nullopt, 80000);
    n.NotTakenThere("t2", "S2", C::CannotApply, 1, "QSO Z", std::nullopt, 90000);
    told = n.Due(90000 + kGather);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], LanNotices::NotTakenThereText("S2", "QSO Z", std::nullopt));

    // A member's changes not taken now, counted by what they are: a repeat is none, a change taken
    // leaves the count, all taken forget the notice.
    LanNotices r(10000, kQuiet, kGather);
    r.NotTakenNow("10.0.0.2", "S2", "a", "QSO A", std::nullopt, 25 * kHour, 0);
    r.NotTakenNow("10.0.0.2", "S2", "b", "QSO B", QString("S1"), 25 * kHour, 10);
    r.NotTakenNow("10.0.0.2", "S2", "a", "QSO A", std::nullopt, 25 * kHour, 20);
    r.NotTakenNow("10.0.0.2", "S2", "c", "QSO C", QString("S1"), 25 * kHour, 30);
    told = r.Due(kGather);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], LanNotices::NotTakenNowCountText("S2", "10.0.0.2", 3, false, "QSO C", QString("S1"),
                                                        25 * kHour));
    r.Taken("10.0.0.2", "a");
    r.NotTakenNow("10.0.0.2", "S2", "d", "QSO D", std::nullopt, 25 * kHour, 2000);
    EXPECT_EQ(r.DueAt(), -1) << "back at the count told";
    for (const char *k : {"b", "c", "d"})
        r.Taken("10.0.0.2", k);
    r.NotTakenNow("10.0.0.2", "S2", "e", "QSO E", std::nullopt, 25 * kHour, 3000);
    told = r.Due(3000 + kGather);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], LanNotices::NotTakenNowText("S2", "10.0.0.2", "QSO E", std::nullopt, 25 * kHour));
    // Not applied here: one notice per member and reason.
    r.NotApplied("10.0.0.2", "S2", "x", "QSO X", "Band missing", 10000);
    r.NotApplied("10.0.0.2", "S2", "y", "QSO Y", "Band missing", 10000);
    r.NotApplied("10.0.0.2", "S2", "z", "QSO Z", "Call missing", 10000);
    told = r.Due(10000 + kGather);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], LanNotices::NotAppliedCountText("S2", 2, false, "QSO Y", "Band missing"));
    EXPECT_EQ(told[1], LanNotices::NotAppliedText("QSO Z", "S2", "Call missing"));
    // A few thousand counted: past that many the count stops and says so.
    for (int i = 0; i < LanNotices::kChangesKept + 10; ++i)
        r.NotApplied("10.0.0.3", "S3", QString::number(i), "QSO", "Band missing", 20000);
    told = r.Due(20000 + kGather);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(QString("%1 or more changes").arg(LanNotices::kChangesKept)))
        << told[0].toStdString();
}

// A count that grows all the time is told once in a quiet time, not once a change.
TEST(LanNotices, ACountThatGrowsAllTheTimeIsToldOnceInAQuietTime) {
    constexpr qint64 kQuiet = 300000, kHourMs = 3600 * 1000;
    LanNotices n(10000, kQuiet, 1000);
    int told = 0;
    for (qint64 t = 0; t < kHourMs; t += 2000) {
        n.NotTakenThere("t2", "S2", LanNotices::Cause::CannotApply, int(t / 2000) + 1, "QSO", std::nullopt,
                        t);
        n.NotTakenNow("10.0.0.2", "S2", QString::number(t), "QSO", std::nullopt, 25 * kHour, t);
        told += int(n.Due(t).size());
    }
    EXPECT_LE(told, 2 * (1 + kHourMs / kQuiet));
    EXPECT_GE(told, 2 * (kHourMs / kQuiet));
}

// One report in the quiet time: the reports held meanwhile are counted into the next one told.
TEST(LanNotices, ReportsHeldAreCountedIntoTheNext) {
    const struct {
        qint64 at;
        const char *text;
        const char *told; // nullptr: held
    } steps[] = {
        {0, "a", "a"},
        {5000, "b", nullptr},
        {9999, "c", nullptr}, // the quiet time runs from the one told, not from those held
        {10000, "d", "d\n(2 more LAN reports since the last one.)"},
        {15000, "e", nullptr},
        {40000, "f", "f\n(1 more LAN reports since the last one.)"},
        {50000, "g", "g"},
        {50001, "h", nullptr},
    };
    LanNotices notices(10000);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.text);
        const std::optional<QString> told = notices.Report(s.text, s.at);
        if (s.told) {
            EXPECT_EQ(told.value_or("(held)").toStdString(), s.told);
        } else {
            EXPECT_FALSE(told);
        }
    }
}

TEST(LanNotices, Texts) {
    const struct {
        const char *name;
        QString text, expected;
    } cases[] = {
        {"a change sent 25 hours ahead",
         LanNotices::NotTakenNowText("S2", "10.0.0.2", "QSO A", std::nullopt, 25 * kHour),
         "The station 'S2' at 10.0.0.2 sent QSO A with a stamp 25 hours ahead of this station's clock, more "
         "than a "
         "day: it is not taken now; that station keeps it and sends it again. Is a clock of the team a day "
         "or more "
         "off?"},
        {"a change passed on, 47 and a half hours ahead",
         LanNotices::NotTakenNowText("S2", "10.0.0.2", "QSO A", QString("S3"), 47 * kHour + kHour / 2),
         "The station 'S2' at 10.0.0.2 passed on QSO A, a change of the station 'S3', with a stamp 2 days "
         "ahead of "
         "this station's clock, more than a day: it is not taken now; 'S2' keeps it and sends it again. Is a "
         "clock "
         "of the team a day or more off?"},
        {"not taken there, an hour ahead", LanNotices::NotTakenThereText("S2", "QSO A", kHour - 1),
         "The station 'S2' does not take QSO A now: its stamp lies 1 hour ahead of that station's clock, "
         "more than a "
         "day (is a clock of the team a day or more off?). It stays queued here and is sent again until that "
         "station "
         "takes it."},
        {"not taken there, set aside", LanNotices::NotTakenThereText("S2", "QSO A", std::nullopt),
         "The station 'S2' does not take QSO A: that station cannot apply it. It stays queued here, set "
         "aside (it "
         "holds back nothing else), and goes again, less and less often, until that station takes it."},
        {"silent, one change", LanNotices::SilentText("S2", "log", 31, 1),
         "The station 'S2' with the log 'log' has not been heard from for 31 minutes, and 1 change is "
         "waiting for it. "
         "If it no longer runs under that name and log (renamed, or its log replaced), remove it with Log > "
         "Do not "
         "sync Log; until then its changes wait."},
        {"silent, changes",
         LanNotices::SilentText("S2", "log", 31, 4).section(", and ", 1, 1).section(" waiting", 0, 0),
         "4 changes are"},
        {"lacked, one", LanNotices::LackedText("S2", "10.0.0.2", 1),
         "The station 'S2' at 10.0.0.2 holds 1 QSO logged at this station that this log lacked (was it put "
         "back from "
         "an older copy?); it is in the log again."},
        {"removed, three",
         LanNotices::RemovedHereText("S2", "10.0.0.2", 3).section(" logged", 0, 0).section("holds ", 1),
         "3 QSOs"},
        {"moved, the old address silent",
         LanNotices::MovedQuestion("S2", "log", "10.0.0.3", "10.0.0.2", false),
         "The station 'S2' with the log 'log' now answers from 10.0.0.3, not from 10.0.0.2.\nSync with the "
         "station "
         "at 10.0.0.3?"},
        {"moved, the old address answers",
         LanNotices::MovedQuestion("S2", "log", "10.0.0.3", "10.0.0.2", true),
         "The station 'S2' with the log 'log' now answers from 10.0.0.3, not from 10.0.0.2.\nThe station at "
         "10.0.0.2 "
         "still answers.\nSync with the station at 10.0.0.3?"},
        {"runs this build, two queued", LanNotices::RunsThisBuildText("S2", 2),
         "The station 'S2' runs this version of the logger now: the 2 changes queued for it go to it, and "
         "every QSO "
         "of this log once more, so that its log matches the QSOs the older version stored to them."},
        {"a sync request", LanNotices::SyncQuestion("S2", "10.0.0.2"),
         "The station 'S2' at 10.0.0.2 wants to sync with your log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

// A notice told now is its text of the values it was given (none swapped, the counts summed).
TEST(LanNotices, ToldAsItsText) {
    LanNotices notices(0);
    EXPECT_EQ(notices.OutOfBounds("10.0.0.2", "S2", "an entry"),
              LanNotices::OutOfBoundsText("S2", "10.0.0.2", "an entry"));
    notices.Lacked("t2", 2);
    notices.Lacked("t2", 1);
    EXPECT_EQ(notices.LackedTold("t2", "S2", "10.0.0.2"), LanNotices::LackedText("S2", "10.0.0.2", 3));
    EXPECT_EQ(notices.RunsThisBuild("t2", "S2", 0), LanNotices::RunsThisBuildText("S2", 0));
    EXPECT_EQ(notices.OverCap("S2", 20000), LanNotices::OverCapText("S2", 20000));
}

} // namespace
