// The rig link: the one write path, running command sequences against a fake
// port and clock, the reply intake and its routes, decoding and the polls.

#include "tarvik/rig/RigLink.h"
#include "tarvik/rig/protocol/TRCVR.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include <tuple>

using namespace TRCVR;
using rigtest::Bytes;

namespace {

// Tests RigLink from both directions: where a written text goes and how sequences with pauses run,
// then how received bytes become replies and change the radio state. LinkFixture owns a link on a
// fake port and clock and records what it asks of its hooks. Receive cuts the bytes into replies
// and gives each a route; the tests hand them to Decode themselves. Run returns at the first
// pause, so the clock must be advanced before later writes can be seen. The choices made by
// DecideWrite, RouteOf and KeyerSpeedOf need no link and are checked with tables.
Sequence K3ShutDownForTest() {
    RigState k3;
    k3.TRXType = 12;
    return TxDeInit(k3); // "AI0;", 15 ms, "K30;"
}

struct WriteCase {
    const char *name;
    QByteArray text;
    // The four values are, in order: start-up pending, the CW interface, the current speed and
    // whether the router carries the port.
    WriteInputs in;
    WriteDecision::Kind kind;
    // Compared only for rows of kind Speed; the 0 in the other rows is a filler.
    qint32 speed;
};

TEST(RigWritePath, DecidesPerText) {
    const WriteCase cases[] = {
        {"plain command", "FA00014025000;", {false, 0, 28, false}, WriteDecision::Kind::Port, 0},
        {"start-up pending", "FA00014025000;", {true, 0, 28, false}, WriteDecision::Kind::Discard, 0},
        {"empty text", "", {false, 0, 28, false}, WriteDecision::Kind::Discard, 0},
        {"through the router", "IF;", {false, 0, 0, true}, WriteDecision::Kind::Router, 0},
        {"speed down with the radio keyer",
         "KY %SPEED-4                ;",
         {false, 2, 28, false},
         WriteDecision::Kind::Speed,
         24},
        {"speed up", "KY %SPEED+2 ;", {false, 2, 28, false}, WriteDecision::Kind::Speed, 30},
        {"no number re-applies the speed",
         "KY %SPEED ;",
         {false, 2, 28, false},
         WriteDecision::Kind::Speed,
         28},
        {"no speed yet", "KY %SPEED+2 ;", {false, 2, 0, false}, WriteDecision::Kind::Speed, 2},
        {"other interface sends it unchanged",
         "KY %SPEED+2 ;",
         {false, 1, 28, false},
         WriteDecision::Kind::Port,
         0},
        {"pending wins over a speed word",
         "KY %SPEED+2 ;",
         {true, 2, 28, false},
         WriteDecision::Kind::Discard,
         0},
    };
    for (const WriteCase &c : cases) {
        // A speed word is relative to the current speed: 28 with -4 gives 24, 28 with +2 gives 30,
        // and 0 with +2 gives 2. Without a number the current 28 comes back.
        const WriteDecision d = DecideWrite(c.text, c.in);
        EXPECT_EQ(d.kind, c.kind) << c.name;
        if (c.kind == WriteDecision::Kind::Speed) {
            EXPECT_EQ(d.speed, c.speed) << c.name;
        }
    }
}

// A link on a fake port and clock, with the window's side recorded.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<FakePort>();
        auto c = std::make_unique<FakeClock>();
        // The raw pointers are taken before both objects move into the link. The link owns them,
        // so they are valid only as long as it lives.
        port = p.get();
        clock = c.get();
        port->clock = clock;
        link = std::make_unique<RigLink>(std::move(p), std::move(c));
        // The hooks look at the fixture's fields when they are called, so a test can change the
        // start-up flag, the interface, the speed or the router flag between two writes.
        link->hooks.startUpPending = [this] { return pending; };
        link->hooks.cwInterface = [this] { return cwInterface; };
        link->hooks.cwSpeed = [this] { return speed; };
        link->hooks.setCWSpeed = [this](qint32 wpm) { speeds.push_back(wpm); };
        link->hooks.viaRouter = [this] { return router; };
        link->hooks.routerWrite = [this](const QByteArray &b) { routed.push_back(b); };
        link->hooks.timer = [this](RigTimer t, TimerMode m, bool restart) {
            timers.emplace_back(t, m, restart);
        };
        ctx.bandOf = rigtest::HfBand;
        ctx.popBand = 5;
        ctx.popMode = Mode::CW;
    }
    FakePort *port = nullptr;
    FakeClock *clock = nullptr;
    std::unique_ptr<RigLink> link;
    bool pending = false;
    qint32 cwInterface = 0;
    qint32 speed = 28;
    bool router = false;
    std::vector<qint32> speeds;
    std::vector<QByteArray> routed;
    std::vector<std::tuple<RigTimer, TimerMode, bool>> timers;
    ReplyContext ctx;
};

TEST_F(LinkFixture, WritesGoOneByOneToThePortOrTheRouter) {
    link->Write("FA00014025000;");
    // Interface 2 makes the speed word a local matter: 28 + 2 = 30 goes to setCWSpeed and the port
    // sees nothing of it.
    cwInterface = 2;
    link->Write("KY %SPEED+2 ;");
    router = true;
    link->Write("IF;");
    EXPECT_EQ(port->writes, std::vector<QByteArray>({"FA00014025000;"}));
    EXPECT_EQ(speeds, std::vector<qint32>({30}));
    EXPECT_EQ(routed, std::vector<QByteArray>({"IF;"}));
}

TEST_F(LinkFixture, StartUpRunsInOrderWithItsWaits) {
    link->state.TRXType = 12;
    RigContext rc;
    rc.CWInterface = 2;
    link->Run(TXInit(link->state, rc));
    // Run returns at the first wait; the rest follows from the clock's timers.
    EXPECT_TRUE(port->writes.empty());
    EXPECT_TRUE(link->Busy());
    clock->RunAll();
    EXPECT_FALSE(link->Busy());
    EXPECT_EQ(port->writes, std::vector<QByteArray>({";", "K31;", "AI2;", "IF;", "KS;", "FR0;"}));
    // The times show the pauses between the commands: 10 ms before the first, then 20, 25 and 15.
    // Commands with equal times have no pause between them.
    EXPECT_EQ(port->writeTimes, std::vector<qint64>({10, 10, 30, 55, 70, 70}));
    EXPECT_EQ(port->flushes, 1);
    // No reply has been received here, so it is the start-up sequence itself that marks the radio
    // as living.
    EXPECT_TRUE(link->state.living);
    EXPECT_EQ(link->state.BandQRG[5], 14007);
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers[0], std::make_tuple(RigTimer::Kenwood, TimerMode::Off, false));
    EXPECT_EQ(timers[1], std::make_tuple(RigTimer::KeepAlive, TimerMode::Repeating, true));
}

TEST_F(LinkFixture, WhileTheStartUpTimerIsArmedCommandsAreLostButStateAndTimersChange) {
    link->state.TRXType = 16;
    pending = true;
    link->Run(TXInit(link->state, RigContext{}));
    clock->RunAll();
    EXPECT_TRUE(port->writes.empty());
    EXPECT_TRUE(link->state.living);
    EXPECT_EQ(link->state.BandQRG[1], 1822);
    EXPECT_FALSE(timers.empty());
    // A band change in that second is not delayed either.
    link->Run(BandChange(link->state, 3, RigContext{}));
    clock->RunAll();
    // Cleared only after the clock has run out, so that the steps behind a pause also met the flag
    // while it was set.
    pending = false;
    EXPECT_TRUE(port->writes.empty());
}

TEST_F(LinkFixture, RepliesAreTakenDuringTheWaitsOfASequence) {
    link->state.TRXType = 16;
    link->Run(TXInit(link->state, RigContext{}));
    // Run has returned in the 100 ms pause before "AI2;": the radio's answer
    // to "IF;" is read and decoded then, and the sequence goes on after it.
    EXPECT_EQ(port->writes, std::vector<QByteArray>({"IF;"}));
    for (const Reply &r : link->Receive("FA00007025000;", false))
        link->Decode(r, ctx);
    EXPECT_EQ(link->state.AVFOQRG, "7025.000");
    // Decoding a reply during the pause must not shift it: at 99 ms there is still one write, at
    // 100 ms the other two follow.
    clock->Advance(99);
    EXPECT_EQ(port->writes.size(), 1u);
    clock->Advance(1);
    EXPECT_EQ(port->writes, std::vector<QByteArray>({"IF;", "AI2;", "FR0;FT0;"}));
    EXPECT_EQ(link->state.AVFOQRG, "7025.000");
}

// A sequence handed over while another one waits follows it, in order; the
// first one's pauses stay as long as they were.
TEST_F(LinkFixture, SequencesQueueBehindAWaitingOne) {
    link->state.TRXType = 12;
    link->Run(K3ShutDownForTest());
    // This sequence has no pause of its own, yet it may not overtake: it goes out at 15 ms, right
    // behind K30;.
    link->Run({Write("FA00014025000;")});
    EXPECT_EQ(port->writes, std::vector<QByteArray>({"AI0;"}));
    clock->RunAll();
    EXPECT_EQ(port->writes, std::vector<QByteArray>({"AI0;", "K30;", "FA00014025000;"}));
    EXPECT_EQ(port->writeTimes, std::vector<qint64>({0, 15, 15}));
    // Cancel drops what waits; Finish sends it at once.
    link->Run(K3ShutDownForTest());
    link->Cancel();
    clock->RunAll();
    // Three writes from before plus the AI0; that Run sent at once; the K30; behind the pause was
    // dropped.
    EXPECT_EQ(port->writes.size(), 4u);
    link->Run(K3ShutDownForTest());
    // The clock is not advanced after this, so K30; can only have gone out within Finish, without
    // its 15 ms pause.
    link->Finish();
    EXPECT_EQ(port->writes.back(), "K30;");
    EXPECT_FALSE(link->Busy());
}

struct RouteCase {
    qint32 type;
    QByteArray reply;
    // Matters for the KY replies of type 12: KY0; feeds the keyer when this is true and goes to
    // Decode when it is false.
    bool cw;
    Route route;
};

TEST(RigRoutes, EachReplyByItsOwnPrefix) {
    // The same prefix can lead elsewhere on another type: FB goes to VfoB for 12 and 16 but to
    // Decode for 13. Letter case does not count, as the row with a small "if" shows, and type 0
    // drops its reply.
    const RouteCase cases[] = {
        {16, "FA00014025000;", false, Route::Decode},
        {16, "if00014025000;", false, Route::Decode},
        {16, "MD3;", false, Route::Decode},
        {16, "FB00014027000;", false, Route::VfoB},
        {16, "KS028;", false, Route::KeyerSpeed},
        {16, "KY0;", false, Route::FeedKenwood},
        {16, "KY1;", false, Route::Drop},
        {16, "?;", false, Route::Drop},
        {1, "AI1;", false, Route::Drop},
        {12, "IF00014025000;", false, Route::Decode},
        {12, "FB00014027000;", false, Route::VfoB},
        {12, "KS028;", false, Route::KeyerSpeed},
        {12, "KY0;", true, Route::FeedK3},
        {12, "KY2;", true, Route::FeedK3},
        {12, "KY0;", false, Route::Decode},
        {12, "TB005HELLO;", false, Route::K3Buffer},
        {12, "FA00014025000;", false, Route::Decode},
        {12, "LK1;", false, Route::Decode},
        {13, "FT1;", false, Route::Decode},
        {13, "FB07000000;", false, Route::Decode},
        {13, "AI1;", false, Route::Drop},
        {3, Bytes("FE FE E0 66 03 FD"), false, Route::Decode},
        {7, QByteArray(16, '\0'), false, Route::Decode},
        {0, "IF;", false, Route::Drop},
    };
    for (const RouteCase &c : cases)
        EXPECT_EQ(RouteOf(c.type, c.reply, c.cw), c.route) << c.type << " " << c.reply.toStdString();
}

TEST(RigRoutes, KeyerSpeedReadsTheNumber) {
    // Missing or unreadable digits give 0, so a caller can't tell them from a reported speed of 0.
    EXPECT_EQ(KeyerSpeedOf("KS028;"), 28);
    EXPECT_EQ(KeyerSpeedOf("KS;"), 0);
    EXPECT_EQ(KeyerSpeedOf("KSxx;"), 0);
}

// The port side: whatever the chunks, the same replies reach the same routes.
TEST_F(LinkFixture, RepliesAndRoutesDoNotDependOnTheChunks) {
    // The streams hold awkward spots on purpose: a semicolon among the five characters HE;LO after
    // TB005, a stray 00 between two CI-V frames, and for type 14 blocks without any end mark.
    const std::pair<qint32, QByteArray> streams[] = {
        {16, "FA00014025000;FB00014027000;KS028;KY0;MD2;"},
        {12, "IF00014025000     +000000 0300000 1 ;TB005HE;LO;KY2;KS030;FA00007001000;"},
        {3, Bytes("FE FE E0 66 00 00 50 02 14 00 FD 00 FE FE 66 E0 03 FD FE FE E0 66 01 03 01 FD")},
        {14, QByteArray(32, '\x11') + QByteArray(32, '\x22')},
    };
    for (const auto &[type, stream] : streams) {
        link->state.TRXType = type;
        // The uncut pass is the reference. Each stream ends on a whole reply, as the same link
        // takes every later pass and a remainder would run into the next one.
        const std::vector<Reply> whole = link->Receive(stream, true);
        ASSERT_FALSE(whole.empty()) << type;
        // The first cut visits each position and the second moves on from it in steps of 7. Where
        // both are equal the middle chunk is empty, which must do no harm.
        for (qsizetype a = 1; a < stream.size(); ++a)
            for (qsizetype b = a; b < stream.size(); b += 7) {
                std::vector<Reply> parts;
                for (const QByteArray &chunk : {stream.left(a), stream.mid(a, b - a), stream.mid(b)})
                    for (Reply &r : link->Receive(chunk, true))
                        parts.push_back(std::move(r));
                // An assertion that ends the test, because the loop below indexes parts by the
                // size of whole.
                ASSERT_EQ(parts.size(), whole.size()) << type << " cut " << a << "/" << b;
                for (size_t i = 0; i < whole.size(); ++i) {
                    EXPECT_EQ(parts[i].bytes, whole[i].bytes) << type << " cut " << a << "/" << b;
                    EXPECT_EQ(parts[i].route, whole[i].route);
                }
            }
    }
}

TEST_F(LinkFixture, TwoRepliesInOneChunkComeInOrder) {
    link->state.TRXType = 16;
    const auto replies = link->Receive("FA00014025000;FB00014027000;", false);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].route, Route::Decode);
    EXPECT_EQ(replies[1].route, Route::VfoB);
    // An unfinished reply gives nothing and is kept in the link until 25000; completes it.
    EXPECT_TRUE(link->Receive("FA000140", false).empty());
    const auto rest = link->Receive("25000;", false);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].bytes, "FA00014025000;");
}

TEST_F(LinkFixture, SignsOfLife) {
    struct Case {
        const char *name;
        qint32 type;
        QByteArray reply;
        bool living;
    };
    // A garbled text reply still proves that the radio is there. On CI-V the address order
    // decides: E0 66 comes from the radio, while 66 E0 is our own poll coming back.
    const Case cases[] = {
        {"frequency report", 16, "FA00014025000;", true},
        {"VFO B alone", 16, "FB00014027000;", false},
        {"garbled text reply", 16, "FA0001402;", true},
        {"CI-V answer from the radio", 3, Bytes("FE FE E0 66 03 00 50 02 14 00 FD"), true},
        {"CI-V echo of our own poll", 3, Bytes("FE FE 66 E0 03 FD"), false},
    };
    for (const Case &c : cases) {
        // A fresh state keeps the living mark of one row from passing into the next; the type has
        // to be set after it.
        link->state = RigState{};
        link->state.TRXType = c.type;
        for (const Reply &r : link->Receive(c.reply, false))
            link->Decode(r, ctx);
        EXPECT_EQ(link->state.living, c.living) << c.name;
    }
}

TEST_F(LinkFixture, PresencePollShowsASilentRadio) {
    link->state.TRXType = 3;
    link->state.living = true;
    link->state.AVFOQRG = "14025.000";
    // The first poll finds the living mark, so it reports no loss, but it uses the mark up. Unless
    // a reply sets it again, the next poll returns true and empties both frequencies.
    EXPECT_FALSE(link->PresencePoll());
    EXPECT_EQ(port->writes.back(), Bytes("FE FE 66 E0 03 FD"));
    EXPECT_EQ(link->state.AVFOQRG, "14025.000");
    // Only our own echo came back: the radio is gone.
    for (const Reply &r : link->Receive(Bytes("FE FE 66 E0 03 FD"), false))
        link->Decode(r, ctx);
    EXPECT_TRUE(link->PresencePoll());
    EXPECT_TRUE(link->state.AVFOQRG.isEmpty());
    EXPECT_TRUE(link->state.BVFOQRG.isEmpty());
}

TEST_F(LinkFixture, PresencePollPerRadioType) {
    const std::pair<qint32, QByteArray> polls[] = {
        {1, "IF;"},
        {12, "IF;"},
        {13, "IF;"},
        {16, "IF;"},
        {2, Bytes("FE FE 58 E0 03 FD")},
        {15, Bytes("FE FE 04 E0 03 FD")},
        {7, ""},
        {0, ""},
    };
    for (const auto &[type, poll] : polls) {
        // Written joins everything on the port, so the poll of the previous type has to go first.
        port->writes.clear();
        link->state.TRXType = type;
        link->PresencePoll();
        EXPECT_EQ(port->Written(), poll) << type;
    }
}

TEST_F(LinkFixture, YaesuStatusPollStartsEachAnswerAfresh) {
    link->state.TRXType = 7;
    link->StatusPoll();
    EXPECT_EQ(port->Written(), Bytes("00 00 00 02 10"));
    // Echo and half a block; the next poll drops the half block.
    EXPECT_TRUE(link->Receive(Bytes("00 00 00 02 10") + QByteArray(10, '\x01'), false).empty());
    // The 15 bytes held so far are one short of a block. Had they been kept, the next answer would
    // have completed a mixed block instead of giving one made of 02 alone.
    link->StatusPoll();
    const auto blocks = link->Receive(QByteArray(16, '\x02') + QByteArray(4, '\x03'), false);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].bytes, QByteArray(16, '\x02'));
    port->writes.clear();
    // The poll differs by type: 9 ends in 00 03 where 7 ends in 02 10, and type 16 gets none here.
    link->state.TRXType = 9;
    link->StatusPoll();
    EXPECT_EQ(port->Written(), Bytes("00 00 00 00 03"));
    link->state.TRXType = 16;
    port->writes.clear();
    link->StatusPoll();
    EXPECT_TRUE(port->writes.empty());
}

} // namespace
