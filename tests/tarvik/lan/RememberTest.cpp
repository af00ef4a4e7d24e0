// What a station remembers of the entries partners sent stays bounded: an id of a form no
// station writes is neither taken nor answered nor remembered; entries with ids of the right form,
// each a new one, are remembered up to the memory's bounds in count and bytes; and once the
// memory's time ran out after a flood, it holds nothing and its tables are small again.
#include "tests/tarvik/lan/LanTestSupport.h"

#include "tarvik/lan/AnswerMemory.h"

#include <QtEndian>

#include <limits>

namespace remembertest {

using namespace lantest;

class Remember : public FakeLan {
protected:
    // A deletion of a QSO nobody holds, without a stamp, under the id.
    static QByteArray Deletion(const QString &id, int second) {
        const QChar f(1), g(2);
        const QString key = Time(second) + f + "K9ZZ" + f + "20m" + f + "CW";
        return fw::UdpGroupSocket::Encode(kDeleteQso, id + g + key + g + "1");
    }
    void SetUp() override {
        Add("S1");
        Add("S2");
        ASSERT_TRUE(Pair(0, 1));
        ASSERT_TRUE(time.RunUntil([&] { return Drained(); }, 30000));
        net.Tap = [this](const QString &from, const QString &to, const QByteArray &bytes) {
            if (from == Ip(0) && to == Ip(1) && bytes.size() >= 8) {
                const int command = qFromBigEndian<qint32>(bytes.constData() + 4);
                answers += command == kAck || command == kReject;
            }
        };
    }
    // n forged deletions from S2's address, ids made by id(i), a few hundred at a time.
    void Flood(int n, const std::function<QString(int)> &id) {
        for (int i = 0; i < n; ++i) {
            net.Inject(Ip(1), Ip(0), Deletion(id(i), i % 3000));
            if (i % 200 == 199)
                time.Advance(20);
        }
        time.Advance(100);
    }
    int answers = 0;
};

TEST_F(Remember, AnIdNoStationWritesIsNeitherTakenNorAnsweredNorRemembered) {
    const QString filler(1390, QChar('7'));
    const struct {
        const char *name;
        std::function<QString(int)> id;
    } forms[] = {
        {"1,400 digits", [&](int i) { return filler + QString::number(1000000000 + i); }},
        {"letters", [](int i) { return QString("id%1").arg(i); }},
        {"a sign", [](int i) { return QString("-%1").arg(i + 1); }},
        {"20 digits", [](int i) { return QString("9%1").arg(i, 19, 10, QChar('0')); }},
        {"empty", [](int) { return QString(); }},
    };
    qint64 invalid = 0;
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        answers = 0;
        Flood(f.name == std::string("empty") ? 1 : 2000, f.id);
        invalid += f.name == std::string("empty") ? 1 : 2000;
        EXPECT_EQ(answers, 0);
        EXPECT_EQ(At(0).Link().RememberedCount(), 0);
        EXPECT_EQ(At(0).Link().Refused().invalid, invalid);
    }
    // The partner's own entries go on as before.
    ASSERT_GT(At(1).LogQso("DL2AAA", Time(1), "20m", "CW", "1"), 0);
    EXPECT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 10000));
}

TEST_F(Remember, AFloodOfNewIdsStaysWithinTheBoundsAndGoesOnceItsTimeRanOut) {
    const qint64 empty = At(0).Link().RememberedBytes();
    Flood(30000, [](int i) { return QString::number(5000000 + i); });
    EXPECT_GT(answers, 20000) << "the deletions of QSOs nobody holds are answered";
    EXPECT_LE(At(0).Link().RememberedCount(), AnswerMemory::kPerSender);
    EXPECT_GE(At(0).Link().RememberedCount(), AnswerMemory::kPerSender / 2);
    EXPECT_LT(At(0).Link().RememberedBytes(), 1 << 20);
    // The latest ones are answered from memory, as before.
    answers = 0;
    Flood(1, [](int) { return QString::number(5000000 + 29999); });
    EXPECT_EQ(answers, 1);
    // Once the time ran out, nothing is left of it.
    time.Advance(LanLink::Settings().rememberMs + LanLink::Settings().rememberMs / 4 + 1000);
    EXPECT_EQ(At(0).Link().RememberedCount(), 0);
    EXPECT_LE(At(0).Link().RememberedBytes(), empty + 1024);
    ASSERT_GT(At(1).LogQso("DL2AAA", Time(1), "20m", "CW", "1"), 0);
    EXPECT_TRUE(time.RunUntil([&] { return Drained() && SameLogs(); }, 10000));
}

// The memory by itself: at most so many per sender and in all, the oldest first to go.
TEST(AnswerMemoryBounds, TheOldestGoFirstWithinEachBound) {
    AnswerMemory m;
    for (int i = 0; i < AnswerMemory::kPerSender + 10; ++i)
        m.Put("a", AnswerMemory::KeyOf(i + 1, "v", ""), i, i % 2 == 1);
    EXPECT_EQ(m.Count(), AnswerMemory::kPerSender);
    EXPECT_FALSE(m.Find("a", AnswerMemory::KeyOf(1, "v", "")));
    EXPECT_EQ(m.Find("a", AnswerMemory::KeyOf(AnswerMemory::kPerSender + 10, "v", "")), true);
    EXPECT_FALSE(m.Find("a", AnswerMemory::KeyOf(AnswerMemory::kPerSender + 10, "w", ""))) << "another value";
    for (int s = 0; s < 8; ++s)
        for (int i = 0; i < AnswerMemory::kPerSender; ++i)
            m.Put(QString("s%1").arg(s), AnswerMemory::KeyOf(i + 1, "v", ""), 100000 + i, false);
    EXPECT_EQ(m.Count(), AnswerMemory::kMost);
    m.Sweep(100000 + AnswerMemory::kPerSender + 10, 20);
    EXPECT_LE(m.Count(), 8 * 30);
    m.Sweep(1000000, 20);
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.Bytes(), 0);
}

TEST(AnswerMemoryBounds, AQueueIdIsANumberOfAtMostNineteenDigits) {
    EXPECT_EQ(QueueIdOf("1"), 1);
    EXPECT_EQ(QueueIdOf("9223372036854775807"), std::numeric_limits<qint64>::max());
    for (const char *bad : {"", "9223372036854775808", "12345678901234567890", "-1", "+1", "1 ", "x1", "1x"})
        EXPECT_FALSE(QueueIdOf(bad)) << bad;
}

} // namespace remembertest
