// RTTY through a modem (the XML-RPC stand-in) that answers the text polls with lines far longer
// than any sent: no line of the received text is longer than kMaxLineChars, whoever sent it (a
// longer one goes on on a line of its own), and what follows is shown and picked up as ever.
#include "RigWindowSupport.h"
#include "tarvik/digital/FldigiBridge.h"
#include "tarvik/digital/Pickup.h"
#include "tests/tarvik/digital/XmlRpcStandIn.h"

using namespace wintest;

namespace {

// The text as the value of an answer (within the bridge's bound of a reply).
QString ModemText(const QByteArray &text) {
    return "<string>" + QString::fromLatin1(text) + "</string>";
}

class ModemLongLine : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        w->SetModemBridge(std::make_unique<tarvik::digital::FldigiBridge>("127.0.0.1", modem.Port()));
        w->State().digital.RTTYSavedInterface = 3;
        w->SelectMode(2);                               // RTTY through the modem
        w->TimerCocoaPoll->SetMode(fw::Timer::ModeOff); // the test polls
    }
    // One poll, answered.
    void Poll() {
        const int asked = int(modem.calls.size());
        w->TimerCocoaPoll_Action();
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return modem.calls.size() >= asked + 2 && w->Modem().Pending() == 0; }, 5000));
    }
    int LongestLine() const {
        int longest = 0;
        for (const QString &line : w->EditRTTY->Text().split('\n'))
            longest = std::max(longest, int(line.size()));
        return longest;
    }
    XmlRpcStandIn modem;
};

TEST_F(ModemLongLine, AModemsLongLineGoesOnOnNewLines) {
    constexpr int kMax = tarvik::digital::kMaxLineChars;
    const struct {
        const char *name;
        const char *method;
    } sides[] = {{"received", "rx.get_data"}, {"echo", "tx.get_data"}};
    for (const auto &side : sides) {
        SCOPED_TRACE(side.name);
        w->EditRTTY->SetText(QString());
        modem.answers.clear();
        // 60 kB without a blank or a line end, in every answer.
        modem.answers[side.method] = ModemText(QByteArray(60000, 'A'));
        for (int i = 0; i < 3; ++i)
            Poll();
        EXPECT_EQ(LongestLine(), kMax);
        EXPECT_LE(w->EditRTTY->Text().size(), tarvik::digital::kMaxReceivedChars);
        // The line ends; what follows is shown and its calls are picked up.
        modem.answers[side.method] = ModemText("AAAA\nCQ DE F5QQQ F5QQQ K\n" + QByteArray(kMax, 'B') + " ");
        Poll();
        modem.answers.remove(side.method);
        Poll();
        EXPECT_EQ(LongestLine(), kMax);
        EXPECT_TRUE(w->EditRTTY->Text().endsWith("AAAA\nCQ DE F5QQQ F5QQQ K\n" + QString(kMax, 'B') + "\n "))
            << w->EditRTTY->Text().right(80).toStdString();
    }
    ASSERT_GE(w->ListRTTYCall->ListCount(), 1);
    EXPECT_EQ(w->ListRTTYCall->Cell(0, 0), "F5QQQ");
}

// The bound counts the characters the operator sees: a line breaks between them, never inside
// a symbol outside the BMP or between a letter and its accent, also when the accent comes in the
// next poll.
TEST_F(ModemLongLine, ALineBreaksBetweenCharacters) {
    constexpr int kMax = tarvik::digital::kMaxLineChars;
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"), accent(QChar(0x0301));
    const struct {
        const char *name;
        QStringList polls; // what the modem gives at each poll
        QString shown;     // the received text after them
    } cases[] = {
        {"a symbol of two units in the last place",
         {QString(kMax - 1, 'A') + smiley + "B"},
         QString(kMax - 1, 'A') + smiley + "\nB"},
        {"an accent after the last letter",
         {QString(kMax - 1, 'A') + "e" + accent + "B"},
         QString(kMax - 1, 'A') + "e" + accent + "\nB"},
        {"the accent in the next poll",
         {QString(kMax - 1, 'A') + "e", accent + "B"},
         QString(kMax - 1, 'A') + "e" + accent + "\nB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w->EditRTTY->SetText(QString());
        for (const QString &text : c.polls) {
            modem.answers["rx.get_data"] = "<string>" + text + "</string>";
            Poll();
        }
        modem.answers.remove("rx.get_data");
        EXPECT_EQ(w->EditRTTY->Text(), c.shown);
    }
}

// A line end the modem sends shows as one line end, also when a poll ends between its CR and
// what follows (as fldigi's echo of a typed line end, CR CR LF, often is); a received empty line
// stays.
TEST_F(ModemLongLine, ALineEndCutBetweenPollsEndsOneLine) {
    const struct {
        const char *name;
        QList<QByteArray> polls;
        QString shown;
    } cases[] = {
        {"CR | LF", {"CQ DE DL1ABC\r", "\nDL1ABC K"}, "CQ DE DL1ABC\nDL1ABC K"},
        {"fldigi's CR CR LF", {"AB\r\nCD\r", "\r\nEF\rGH\r\n"}, "AB\nCD\nEF\nGH\n"},
        {"an empty line", {"A\r\n", "\r\nB"}, "A\n\nB"},
    };
    for (const char *method : {"rx.get_data", "tx.get_data"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            w->RTTYInit(); // the view cleared, as choosing RTTY again does
            w->TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
            ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Modem().Pending() == 0; }, 5000));
            for (const QByteArray &text : c.polls) {
                modem.answers[method] = "<base64>" + QString::fromLatin1(text.toBase64()) + "</base64>";
                Poll();
            }
            modem.answers.remove(method);
            EXPECT_EQ(w->EditRTTY->Text(), c.shown);
        }
    }
}

// What the modem received is shown as the README says of all outside text: each control
// character and each that turns the direction of the text written out, in the received text and
// the echo alike, so that it can neither reorder what it stands in ("A15 dne 100 995 hello"),
// show as another call ("de QQ9ABC"), vanish (ESC, BEL, BS, DEL) nor break the line (U+2028).
TEST_F(ModemLongLine, ControlAndDirectionCharactersShowWrittenOut) {
    const struct {
        const char *name;
        QByteArray sent; // as fldigi hands it over (UTF-8)
        QString shown;
    } cases[] = {
        {"a turned direction", "A15 \xE2\x80\xAEolleh 599 001 end ", "A15 \\u202Eolleh 599 001 end "},
        {"a turned call",
         "de \xE2\x80\xAE"
         "CBA9QQ k ",
         "de \\u202ECBA9QQ k "},
        {"controls", "a\x1B[31mb\x07\x08\x7F c ", "a\\x1B[31mb\\x07\\x08\\x7F c "},
        {"a line separator", "one\xE2\x80\xA8two ", "one\\u2028two "},
        {"an isolate and a mark", "x\xE2\x81\xA6y\xE2\x80\x8Fz ", "x\\u2066y\\u200Fz "},
    };
    for (const char *method : {"rx.get_data", "tx.get_data"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.name);
            w->RTTYInit();
            w->TimerCocoaPoll->SetMode(fw::Timer::ModeOff);
            ASSERT_TRUE(testsupport::PumpUntil([&] { return w->Modem().Pending() == 0; }, 5000));
            modem.answers[method] = "<base64>" + QString::fromLatin1(c.sent.toBase64()) + "</base64>";
            Poll();
            modem.answers.remove(method);
            EXPECT_EQ(w->EditRTTY->Text(), c.shown);
        }
    }
}

} // namespace
