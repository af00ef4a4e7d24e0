// The CW routes, the WinKeyer feeder, the radio keyer's commands, voice memories and the tune key.
#include "tarvik/keying/Output.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvik::keying;

// Expected values pin down how outgoing CW, voice and tune requests become a route, timed keyer
// bytes or radio commands. The text functions hand back what still waits as a queue, which the
// caller passes in again: the feeder drains it by timer ticks, the radio keyer by further KY
// commands. Radio type numbers decide the behaviour throughout, with 1, 12 and 16 as the types
// that have a keyer. No device is needed, since time, buffer state and queue are all plain
// arguments.
TEST(CwOutput, RouteBySettings) {
    // The first argument wins over the other two: device 2 with radio type 1 would otherwise give
    // RigKeyer.
    EXPECT_EQ(CwRouteFor(true, 2, 1), CwRoute::Router);
    EXPECT_EQ(CwRouteFor(false, 1, 0), CwRoute::WinKeyer);
    EXPECT_EQ(CwRouteFor(false, 2, 1), CwRoute::RigKeyer);
    EXPECT_EQ(CwRouteFor(false, 2, 12), CwRoute::RigKeyer);
    EXPECT_EQ(CwRouteFor(false, 2, 16), CwRoute::RigKeyer);
    // Device 2 depends on the radio: type 5 has no keyer, so there is no route at all rather than
    // a fallback to another device.
    EXPECT_EQ(CwRouteFor(false, 2, 5), CwRoute::None);
    EXPECT_EQ(CwRouteFor(false, 3, 0), CwRoute::Line);
    EXPECT_EQ(CwRouteFor(false, 4, 0), CwRoute::Line);
    EXPECT_EQ(CwRouteFor(false, 0, 1), CwRoute::None);
}

// Simulated time: the feeder's timer fires at its period; the writes with their times.
struct FeedRun {
    std::vector<std::pair<qint64, QByteArray>> writes;
    qint64 stoppedAt = -1;
};
// Drives the feeder as a timer would. The period is read again before each tick because it
// changes: the first tick comes at 0 ms, later ones a second apart. The 20000 ms limit ends the
// loop if the feeder never stops.
FeedRun RunFeeder(const QString &text, const std::function<bool(qint64)> &full) {
    CwFeeder feeder;
    QString queue;
    FeedRun run;
    const CwFeeder::Queued q = feeder.Append(queue, text);
    EXPECT_TRUE(q.startTimer);
    qint64 now = 0;
    while (feeder.Running() && now < 20000) {
        now += feeder.PeriodMs();
        const QByteArray bytes = feeder.Tick(queue, full(now));
        if (!bytes.isEmpty())
            run.writes.emplace_back(now, bytes);
    }
    run.stoppedAt = now;
    return run;
}

// Twenty characters go out in upper case as 8 + 8 + 4 at 0, 1000 and 2000 ms. The tick that
// empties the queue also stops the feeder, so stoppedAt equals the time of the last write.
TEST(CwOutput, FeederSendsEightCharactersPerSecond) {
    const FeedRun run = RunFeeder("cq test dl1abc dl1ab", [](qint64) { return false; });
    ASSERT_EQ(run.writes.size(), 3u);
    EXPECT_EQ(run.writes[0], std::make_pair(qint64(0), QByteArray("CQ TEST ")));
    EXPECT_EQ(run.writes[1], std::make_pair(qint64(1000), QByteArray("DL1ABC D")));
    EXPECT_EQ(run.writes[2], std::make_pair(qint64(2000), QByteArray("L1AB")));
    EXPECT_EQ(run.stoppedAt, 2000);
}

// A tick with a full buffer must return nothing and keep the text. The first write therefore comes
// at 3000 ms with all eight characters, and IJ follows a second later.
TEST(CwOutput, FeederWaitsWhileTheBufferIsFull) {
    const FeedRun run = RunFeeder("ABCDEFGHIJ", [](qint64 now) { return now < 3000; });
    ASSERT_EQ(run.writes.size(), 2u);
    EXPECT_EQ(run.writes[0].first, 3000);
    EXPECT_EQ(run.writes[1], std::make_pair(qint64(4000), QByteArray("IJ")));
}

TEST(CwOutput, AbortEmptiesTheQueueAndGoesOutAtOnce) {
    CwFeeder feeder;
    QString queue;
    feeder.Append(queue, QString(30, 'E'));
    // Character 10 is the abort: it bypasses the queue through q.now and discards the 30 waiting
    // characters. The timer already runs from the first Append, so it is not started again; its
    // next tick finds nothing and ends the feeding.
    const CwFeeder::Queued q = feeder.Append(queue, QString(QChar(10)));
    EXPECT_EQ(q.now, QByteArray(1, '\n'));
    EXPECT_FALSE(q.startTimer);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_TRUE(feeder.Tick(queue, false).isEmpty());
    EXPECT_FALSE(feeder.Running());
}

struct KyCase {
    const char *name;
    int type;
    const char *text;
    const char *command;
    const char *queue;
    // The two polls exclude each other: type 12 asks for the transmit poll, types 1 and 16 for the
    // buffer poll, and neither starts when no text is left to send.
    bool poll;
    bool transmitPoll;
};

// One word goes out per command and the rest returns as the queue. Types 1 and 16 pad the text to
// 24 characters, type 12 does not. A 30-letter word is cut after 23 letters, leaving room for the
// blank, and its last 7 head the queue. Blank text still gives a command.
TEST(CwOutput, RadioKeyerCommands) {
    const KyCase cases[] = {
        {"ts570 three words", 1, "cq test dl1abc", "KY CQ                      ;", "TEST DL1ABC", true,
         false},
        {"k3 two words", 12, "CQ TEST", "KY CQ ;", "TEST", false, true},
        {"single word", 16, "DL1ABC", "KY DL1ABC                  ;", "", false, false},
        {"ts590 two words", 16, "CQ TEST", "KY CQ                      ;", "TEST", true, false},
        {"empty text", 1, "  ", "KY                         ;", "", false, false},
        {"long word split", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "KY ABCDEFGHIJKLMNOPQRSTUVW ;", "XYZ1234",
         true, false},
        {"long first word", 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234 DE X", "KY ABCDEFGHIJKLMNOPQRSTUVW ;",
         "XYZ1234 DE X", true, false},
    };
    for (const KyCase &c : cases) {
        const RigKeyerSend s = StartRigKeyer(c.text, c.type, false, {});
        ASSERT_TRUE(s.command) << c.name;
        EXPECT_EQ(*s.command, QByteArray(c.command)) << c.name;
        EXPECT_EQ(s.queue, QString(c.queue)) << c.name;
        EXPECT_EQ(s.startPoll, c.poll) << c.name;
        EXPECT_EQ(s.startTransmitPoll, c.transmitPoll) << c.name;
    }
    EXPECT_FALSE(StartRigKeyer("CQ", 5, false, {}).command);
}

// While words are waiting, new text must not overtake them, so no command is returned. The text is
// trimmed, put in upper case and joined with one blank.
TEST(CwOutput, RadioKeyerTextWhileFeedingJoinsTheQueue) {
    const RigKeyerSend s = StartRigKeyer(" tu ", 1, true, "DE DL1ABC");
    EXPECT_FALSE(s.command);
    EXPECT_EQ(s.queue, "DE DL1ABC TU");
}

// Types 1 and 16 count as feeding while the buffer poll runs, even with an empty queue. Type 12
// needs its transmit poll and waiting words together, since that poll alone does not mean that
// text is left.
TEST(CwOutput, RadioKeyerIsFedByItsOwnPoll) {
    struct Case {
        const char *name;
        int type;
        bool bufferPoll, transmitPoll;
        const char *queue;
        bool feeding;
    } const cases[] = {
        {"ts570 buffer poll", 1, true, false, "", true},
        {"ts570 transmit poll only", 1, false, true, "TEST", false},
        {"k3 transmit poll with words", 12, false, true, "TEST", true},
        {"k3 transmit poll, nothing waits", 12, false, true, "", false},
        {"k3 no poll", 12, false, false, "TEST", false},
        {"ts590 transmit poll only", 16, false, true, "TEST", false},
        {"radio without keyer", 5, false, true, "TEST", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RigKeyerFeeding(c.type, c.bufferPoll, c.transmitPoll, c.queue), c.feeding) << c.name;
}

TEST(CwOutput, NoTextIsLostOverSeveralCommands) {
    // 60 characters through the first command and the rest queued: all of it goes out.
    const QString text = "CQ CQ CONTEST DE DL1ABC DL1ABC ABCDEFGHIJKLMNOPQRSTUVWXYZ TEST";
    const RigKeyerSend s = StartRigKeyer(text, 16, false, {});
    // Cuts off the leading "KY " (3) and the closing semicolon (1), hence size minus 4.
    QString sent = QString::fromLatin1(s.command->mid(3, s.command->size() - 4)).trimmed();
    QString queue = s.queue;
    while (!queue.isEmpty()) {
        const RigKeyerSend next = StartRigKeyer(queue, 16, false, {});
        sent += ' ' + QString::fromLatin1(next.command->mid(3, next.command->size() - 4)).trimmed();
        ASSERT_LE(next.command->size(), 3 + kKyLimit + 1);
        queue = next.queue;
    }
    // Blanks are left out of the comparison because the 26-letter word is split into 23 + 3 and
    // the loop puts a blank between the two parts.
    EXPECT_EQ(QString(sent).remove(' '), QString(text).remove(' '));
}

TEST(VoiceOutput, MemoryCommandsPerRadio) {
    using V = std::vector<QByteArray>;
    EXPECT_EQ(VoiceMemoryCommands(1, 2, 1), V{"PB2;"});
    EXPECT_EQ(VoiceMemoryCommands(1, 5, 1), V{});
    // SWH37 comes first only when the third argument does not match the memory: 6 goes with 2,
    // while 1 and 4 go with 1. The parentheses keep the macro from splitting the braces at the
    // comma.
    EXPECT_EQ(VoiceMemoryCommands(12, 6, 1), (V{"SWH37;", "SWT31;IC;"}));
    EXPECT_EQ(VoiceMemoryCommands(12, 6, 2), V{"SWT31;IC;"});
    EXPECT_EQ(VoiceMemoryCommands(12, 4, 1), V{"SWT39;IC;"});
    EXPECT_EQ(VoiceMemoryCommands(12, 1, 2), (V{"SWH37;", "SWT21;IC;"}));
    EXPECT_EQ(VoiceMemoryCommands(16, 1, 1), V{});
}

TEST(TuneKey, AlwaysReleased) {
    TuneGuard t;
    EXPECT_TRUE(t.Release().isEmpty());
    EXPECT_EQ(t.Toggle(0), QByteArray("\x0B\x01", 2));
    // Expired only reports that 30 seconds have passed; the key stays down until Toggle or
    // Release, as the next Toggle shows by returning the release bytes.
    EXPECT_FALSE(t.Expired(29999));
    EXPECT_TRUE(t.Expired(30000));
    // The length 2 is required: the second byte is zero, and without a length the array would end
    // before it.
    EXPECT_EQ(t.Toggle(100), QByteArray("\x0B\x00", 2));
    EXPECT_FALSE(t.Down());
    t.Toggle(0);
    // Release sends the key-up bytes once and is empty when the key is already up, so it can be
    // called on every way out.
    EXPECT_EQ(t.Release(), QByteArray("\x0B\x00", 2));
    EXPECT_TRUE(t.Release().isEmpty());
}

} // namespace
