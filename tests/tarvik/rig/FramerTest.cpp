// Reply framing: a stream cut anywhere gives the same replies.

#include "tarvik/rig/protocol/ReplyFramer.h"
#include "tests/tarvik/rig/RigTestSupport.h"

#include <vector>

using namespace TRCVR;
using rigtest::Bytes;

namespace {

// One framer takes the chunks in order, so bytes left over from one chunk are still there for the
// next. Each call starts with a new framer, which keeps one cut position from affecting another.
std::vector<QByteArray> FeedAll(int type, const std::vector<QByteArray> &chunks) {
    ReplyFramer framer(type);
    std::vector<QByteArray> out;
    for (const QByteArray &c : chunks)
        for (QByteArray &r : framer.Feed(c))
            out.push_back(std::move(r));
    return out;
}

struct StreamCase {
    const char *name;
    int type;
    QByteArray stream;
    std::vector<QByteArray> replies;
};

// In the second stream TB005 announces five characters, "HE;LO", so the first semicolon is data
// and the reply ends at the second. In the third, nine characters after TB009 would end just
// before the F of FA, where no semicolon stands, and the first semicolon ends the reply instead.
// The CI-V stream has a stray 00 and a surplus FE between frames, and neither may reach a reply.
// The five echoed command bytes of the Yaesu streams are left out too.
std::vector<StreamCase> Streams() {
    return {
        {"Kenwood", 16, "FA00014025000;FB00014027000;MD2;", {"FA00014025000;", "FB00014027000;", "MD2;"}},
        {"K3 with a TB report holding ;",
         12,
         "FA00014025000;TB005HE;LO;KS028;",
         {"FA00014025000;", "TB005HE;LO;", "KS028;"}},
        {"K3 TB whose count is wrong",
         12,
         "TB009AB;KS028;FA00014025000;",
         {"TB009AB;", "KS028;", "FA00014025000;"}},
        {"Yaesu text", 13, "FA07000000;FT1;", {"FA07000000;", "FT1;"}},
        {"CI-V",
         3,
         Bytes("FE FE E0 66 03 00 50 02 14 00 FD FE FE 66 E0 03 FD 00 FE FE E0 66 0F 01 FD FE FE FE E0 66 01 "
               "03 FD"),
         {Bytes("FE FE E0 66 03 00 50 02 14 00 FD"), Bytes("FE FE 66 E0 03 FD"),
          Bytes("FE FE E0 66 0F 01 FD"), Bytes("FE FE E0 66 01 03 FD")}},
        {"FT-1000MP with echo",
         7,
         Bytes("00 00 00 02 10") + QByteArray(16, '\x11') + QByteArray(16, '\x22'),
         {QByteArray(16, '\x11'), QByteArray(16, '\x22')}},
        {"FT-990", 14, QByteArray(32, '\x33'), {QByteArray(32, '\x33')}},
        {"FT-817 with echo", 10, Bytes("00 00 00 00 03 01 40 25 50 01"), {Bytes("01 40 25 50 01")}},
    };
}

TEST(RigFramer, SameRepliesWhereverTheStreamIsCut) {
    for (const StreamCase &c : Streams()) {
        EXPECT_EQ(FeedAll(c.type, {c.stream}), c.replies) << c.name;
        // Cuts run from 1 to size - 1, so neither half is empty. For the ten-byte FT-817 stream,
        // cut 5 falls exactly between echo and answer.
        for (qsizetype cut = 1; cut < c.stream.size(); ++cut)
            EXPECT_EQ(FeedAll(c.type, {c.stream.left(cut), c.stream.mid(cut)}), c.replies)
                << c.name << " cut at " << cut;
        std::vector<QByteArray> bytes;
        // The count-and-fill constructor keeps a 00 byte as a one-byte chunk.
        for (char b : c.stream)
            bytes.emplace_back(1, b);
        EXPECT_EQ(FeedAll(c.type, bytes), c.replies) << c.name << " byte by byte";
    }
}

TEST(RigFramer, KeepsTheUnfinishedReply) {
    ReplyFramer k(16);
    EXPECT_TRUE(k.Feed("FA000140").empty());
    EXPECT_EQ(k.Pending(), "FA000140");
    EXPECT_EQ(k.Feed("25000;IF"), std::vector<QByteArray>{"FA00014025000;"});
    EXPECT_EQ(k.Pending(), "IF");

    ReplyFramer mp(7);
    // Twenty bytes make one block of 16 and leave 4 pending.
    EXPECT_TRUE(mp.Feed(QByteArray(20, '\x01')).size() == 1);
    EXPECT_EQ(mp.Pending().size(), 4);
    mp.Reset(); // before the next poll: a partial block is dropped
    EXPECT_TRUE(mp.Pending().isEmpty());
    // After the reset these five bytes count as an echo again and are consumed without a trace.
    EXPECT_EQ(mp.Feed(Bytes("00 00 00 02 10")).size(), 0u);
    EXPECT_TRUE(mp.Pending().isEmpty());
}

TEST(RigFramer, DropsWhatCanNeverBeAReply) {
    ReplyFramer k(1);
    // No semicolon arrives within the limit, so the whole buffer goes. The next "IF;" must then
    // come out without any x in front.
    k.Feed(QByteArray(ReplyFramer::kMaxPending + 10, 'x'));
    EXPECT_TRUE(k.Pending().isEmpty());
    EXPECT_EQ(k.Feed("IF;"), std::vector<QByteArray>{"IF;"});

    ReplyFramer civ(2);
    // An FD without a leading FE FE ends no frame, and the bytes after it are not kept either.
    EXPECT_TRUE(civ.Feed(Bytes("00 11 FD 22 33")).empty());
    EXPECT_TRUE(civ.Pending().isEmpty());
    EXPECT_TRUE(civ.Feed(Bytes("FE FE FD")).empty());

    // Type 0 has no framing: input gives no replies and does not pile up.
    ReplyFramer none(0);
    EXPECT_TRUE(none.Feed("FA00014025000;").empty());
    EXPECT_TRUE(none.Pending().isEmpty());
}

} // namespace
