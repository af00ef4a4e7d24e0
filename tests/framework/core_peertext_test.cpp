// Text a peer sends as bytes: UTF-8 where it is valid, every other byte Latin-1, and the same for
// text that comes in pieces, however the pieces cut it (checked against the whole text read at
// once, for random texts and cuts).
#include "framework/core/PeerText.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

QString Decoded(const QByteArray &bytes) {
    QString out;
    EXPECT_EQ(fw::DecodePeerText(bytes.constData(), bytes.size(), true, out), bytes.size());
    return out;
}

TEST(PeerText, Utf8WhereValidLatin1Elsewhere) {
    const struct {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"ASCII", "CQ TEST DL1ABC", "CQ TEST DL1ABC"},
        {"UTF-8 of two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD",
         QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE4\xB8\xAD")},
        {"Latin-1", "\xE9t\xE9", QString(QChar(0xE9)) + "t" + QChar(0xE9)},
        {"a lone continuation byte", "a\x80z", QString("a") + QChar(0x80) + "z"},
        {"an overlong form", "\xC0\xAF", QString(QChar(0xC0)) + QChar(0xAF)},
        {"a surrogate", "\xED\xA0\x80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80)},
        {"above U+10FFFF", "\xF4\x90\x80\x80",
         QString(QChar(0xF4)) + QChar(0x90) + QChar(0x80) + QChar(0x80)},
        {"a sequence cut by the end", "ab\xE2\x82", QString("ab") + QChar(0xE2) + QChar(0x82)},
        {"a sequence cut by ASCII", "\xE2\x82z", QString(QChar(0xE2)) + QChar(0x82) + "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decoded(c.bytes), c.text);
    }
    // Without the end in view a cut sequence waits.
    QString out;
    EXPECT_EQ(fw::DecodePeerText("ab\xE2\x82", 4, false, out), 2);
    EXPECT_EQ(out, "ab");
}

// Pieces of random texts (UTF-8 characters of every length and stray Latin-1 bytes) cut at
// random places, with pieces that bring nothing between them: what the stream gives out is the
// whole text read at once, once the last has waited its time.
TEST(PeerText, AStreamGivesTheWholeTextHoweverItIsCut) {
    const QByteArray atoms[] = {
        "a",    " ",    "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD",
        "\xE9", "\x85", "\xC3",     "\xF0\x9F"};
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        QRandomGenerator random(seed);
        QByteArray bytes;
        for (int i = random.bounded(1, 30); i > 0; --i)
            bytes += atoms[random.bounded(int(std::size(atoms)))];
        qint64 now = 0;
        fw::PeerTextStream stream([&now] { return now; });
        QString shown;
        for (qsizetype at = 0; at < bytes.size();) {
            const int piece = random.bounded(0, 6);
            shown += stream.Take(bytes.mid(at, piece));
            at += piece;
            now += random.bounded(0, 100); // a poll's time: a cut character waits for far more
        }
        now += fw::PeerTextStream::kHeldMs;
        shown += stream.Take({});
        ASSERT_EQ(shown, Decoded(bytes)) << "seed " << seed << ": " << bytes.toHex().toStdString();
    }
}

// A cut character waits its time for the rest, however many pieces bring nothing, and is then
// taken as it stands; one begun by a modem that started afresh is gone.
TEST(PeerText, AHeldStartIsGivenOutOnceNothingFollowsIt) {
    qint64 now = 0;
    fw::PeerTextStream stream([&now] { return now; });
    EXPECT_EQ(stream.Take("ab\xE2"), "ab");
    for (int i = 0; i < 100; ++i) {
        now += 20;
        EXPECT_EQ(stream.Take({}), "");
    }
    EXPECT_EQ(stream.Take("\x82"), ""); // more of it: it waits on, from where it was cut
    now = fw::PeerTextStream::kHeldMs - 1;
    EXPECT_EQ(stream.Take({}), "");
    now = fw::PeerTextStream::kHeldMs;
    EXPECT_EQ(stream.Take({}), QString(QChar(0xE2)) + QChar(0x82));
    stream.Take("\xE2\x82");
    stream.Reset();
    EXPECT_EQ(stream.Take("\xAC"), QString(QChar(0xAC)));
}

} // namespace
