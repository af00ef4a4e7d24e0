// The radio's own keyer, fed word by word.

#include "tarvik/rig/KeyerFeed.h"

#include <gtest/gtest.h>

using namespace TRCVR;

namespace {

// Runs queued texts through TakeKeyerWord and compares what each call gives: the command to write,
// the text to echo and what is left in the queue. A second test asks FeedsRadioKeyer, which judges
// by the queue and an interface number whether a feed is due.
struct FeedCase {
    const char *name;
    KeyerForm form;
    QString queue;
    std::optional<QByteArray> write;
    QString echo;
    QString left;
};

TEST(RadioKeyerFeed, OneWordPerReply) {
    // The Kenwood text field is 24 characters wide: CQ takes two and these 22 blanks fill it, as
    // TEST needs 20 and %SPEED+2 needs 16.
    const QByteArray pad22(22, ' ');
    const FeedCase cases[] = {
        {"Kenwood first word", KeyerForm::Kenwood, "CQ TEST", "KY CQ" + pad22 + ";", "CQ", "TEST"},
        {"Kenwood last word", KeyerForm::Kenwood, "TEST", "KY TEST" + QByteArray(20, ' ') + ";", "TEST", ""},
        {"Kenwood empty queue: 24 blanks", KeyerForm::Kenwood, "", "KY " + QByteArray(24, ' ') + ";", "", ""},
        {"Kenwood long word cut at 24", KeyerForm::Kenwood, QString(30, 'A'),
         "KY " + QByteArray(24, 'A') + ";", QString(24, 'A'), QString(6, 'A')},
        {"K3 first word", KeyerForm::K3, "CQ TEST", QByteArray("KY CQ ;"), "CQ", "TEST"},
        {"K3 empty queue sends nothing", KeyerForm::K3, "", std::nullopt, "", ""},
        {"K3 blank first: empty word is sent", KeyerForm::K3, " DL1ABC", QByteArray("KY  ;"), "", "DL1ABC"},
        {"speed word is not echoed", KeyerForm::Kenwood, "%SPEED+2 CQ",
         "KY %SPEED+2" + QByteArray(16, ' ') + ";", "", "CQ"},
    };
    for (const FeedCase &c : cases) {
        // The call shortens the queue in place, so it gets a copy; CQ TEST loses the word and its
        // blank.
        QString queue = c.queue;
        const KeyerFeed f = TakeKeyerWord(queue, c.form);
        EXPECT_EQ(f.write, c.write) << c.name;
        EXPECT_EQ(f.echo, c.echo) << c.name;
        EXPECT_EQ(queue, c.left) << c.name;
    }
}

// A stray "room" reply is answered only while the radio keys CW or words wait.
TEST(RadioKeyerFeed, OnlyForTheRadioKeyerOrQueuedWords) {
    EXPECT_FALSE(FeedsRadioKeyer("", 0));
    EXPECT_FALSE(FeedsRadioKeyer("", 1));
    EXPECT_TRUE(FeedsRadioKeyer("", 2));
    EXPECT_TRUE(FeedsRadioKeyer("CQ", 1));
}

} // namespace
