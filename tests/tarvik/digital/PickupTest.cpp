#include "tarvik/digital/Pickup.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace tarvik::digital;

namespace {
// Fixture log: DL1ABC worked on this band and mode, OK1XYZ elsewhere; the callsign
// database knows G4AAA; the own call is SM5ZZZ.
PickupLookups Lookups() {
    PickupLookups lk;
    lk.inLog = [](const QString &c) {
        static const QMap<QString, int> log{{"DL1ABC", 2}, {"OK1XYZ", 1}, {"SM5ZZZ", 1}};
        return log.value(c, 0);
    };
    lk.inMaster = [](const QString &c) { return c == "G4AAA"; };
    lk.myCall = "SM5ZZZ";
    return lk;
}
QString ColourName(const QColor &c) {
    if (c == QColor(220, 0, 0))
        return "red";
    if (c == QColor(0, 220, 0))
        return "green";
    if (c == QColor(250, 250, 250))
        return "white";
    if (c == QColor(128, 128, 128))
        return "grey";
    return "?";
}
} // namespace

TEST(Pickup, CallShape) {
    struct C {
        const char *w;
        bool call;
    } cases[] = {{"DL1ABC", true},       {"5NN", true},    {"TEST", true},  {"AB", false},
                 {"ABCDEFGHIJK", false}, {"K1-X", false},  {"DL1?", false}, {"DL1ABC.", false},
                 {"VP2/DL1ABC", true},   {"dl1abc", false}};
    for (const C &c : cases)
        EXPECT_EQ(CheckIfCall(c.w), c.call) << c.w;
}

// Received lines with the calls picked, their colours and the list.
TEST(Pickup, ReceivedLines) {
    struct Case {
        QString text;
        QStringList coloured; // "WORD:colour" in text order
        QStringList listed;
    } cases[] = {
        {"CQ TEST DL1ABC DL1ABC K ", {"DL1ABC:red", "DL1ABC:red"}, {}},
        {"TU 5NN 14 OK1XYZ ", {"OK1XYZ:green"}, {"OK1XYZ"}},
        {"CQ CQ DE F5QQQ F5QQQ K ", {"F5QQQ:grey"}, {"F5QQQ"}},
        {"G4AAA DE SM5ZZZ KN ", {"G4AAA:white"}, {"G4AAA"}},
        {"#$%E TTT5 ?? DL1 ", {}, {}},
        {"CQ\nDE F5QQQ\nK ", {"F5QQQ:grey"}, {"F5QQQ"}},
        {"cq test ok1xyz pse ", {"OK1XYZ:green"}, {"OK1XYZ"}},
    };
    for (const Case &c : cases) {
        const PickupResult r = Scan(c.text, 0, Lookups());
        QStringList coloured;
        for (const Colouring &k : r.colours)
            coloured << c.text.mid(k.start, k.length).trimmed().toUpper() + ":" + ColourName(k.color);
        EXPECT_EQ(coloured, c.coloured) << c.text.toStdString();
        EXPECT_EQ(r.listed, c.listed) << c.text.toStdString();
    }
}

TEST(Pickup, LastWordWaitsForMoreText) {
    const PickupLookups lk = Lookups();
    PickupResult r = Scan("CQ DE OK1XYZ", 0, lk);
    EXPECT_TRUE(r.colours.empty());
    EXPECT_EQ(r.words, 3);
    r = Scan("CQ DE OK1XYZ K", r.words, lk);
    ASSERT_EQ(r.colours.size(), 1u);
    EXPECT_EQ(r.colours[0].start, 5); // the blank before the call
    EXPECT_EQ(r.colours[0].length, 8);
}

TEST(Pickup, FirstWordIsColouredFromTheStart) {
    const PickupResult r = Scan("OK1XYZ DE", 0, Lookups());
    ASSERT_EQ(r.colours.size(), 1u);
    EXPECT_EQ(r.colours[0].start, 0);
}

TEST(Pickup, ListKeepsTenNewestWithoutRepeats) {
    QStringList rows;
    for (int i = 0; i < 11; ++i)
        rows = WithCall(rows, QString("DL%1AAA").arg(i));
    EXPECT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.first(), "DL10AAA");
    EXPECT_FALSE(rows.contains("DL0AAA"));
    rows = WithCall(rows, "dl5aaa");
    EXPECT_EQ(rows.first(), "DL10AAA");
}

TEST(Pickup, LongTextIsCutAfterALineBreak) {
    QString text = QString(49990, 'x') + "\nAB CD\nEF ";
    text += QString(100, 'y');
    const int cut = CutBack(text);
    ASSERT_GT(cut, 0);
    EXPECT_EQ(text.mid(cut).left(3), "AB ");
    EXPECT_LE(text.size() - cut, kKeptTailChars);
    EXPECT_EQ(CutBack(QString(kMaxReceivedChars, 'x')), 0);
    EXPECT_EQ(CutBack(QString(kMaxReceivedChars + 1, 'x')), kMaxReceivedChars + 1 - kKeptTailChars);
    const PickupResult r = Scan(text, 0, Lookups());
    EXPECT_EQ(r.cutChars, cut);
    EXPECT_EQ(r.words, FieldCount(text.mid(cut)));
}

// No line of the received text is longer than kMaxLineChars characters: a longer one goes on on
// a line of its own, whatever ended the line before, and nothing is lost. A character is what
// the reader sees as one: a line never breaks inside a symbol outside the BMP, a flag, or a letter
// and its accents, also when the accent comes in the next piece of text.
TEST(Pickup, LongLinesGoOnOnANewLine) {
    constexpr int kMax = kMaxLineChars;
    const QString a(kMax, 'A'), b(kMax, 'B'), nearly(kMax - 1, 'A');
    const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80"),
                  flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const QString accent(QChar(0x0301));
    const struct {
        const char *name;
        QString lastLine; // of the text already shown
        QString text;
        QString kept;
    } cases[] = {
        {"short", "", "CQ DE F5QQQ", "CQ DE F5QQQ"},
        {"just within", "", a, a},
        {"one more", "", a + "B", a + "\nB"},
        {"three lines long", "", a + b + a + "C", a + "\n" + b + "\n" + a + "\nC"},
        {"after a full line", a, "BBB\nCQ", "\nBBB\nCQ"},
        {"after a line nearly full", QString(kMax - 2, 'A'), "BBBB\rCQ", "BB\nBB\rCQ"},
        {"CR LF at the bound", "", a + "\r\n" + b, a + "\r\n" + b},
        {"empty", a, "", ""},
        {"a symbol of two units last", "", nearly + smiley + "B", nearly + smiley + "\nB"},
        {"a symbol of two units first on the next line", "", a + smiley, a + "\n" + smiley},
        {"a flag last", "", nearly + flag + "B", nearly + flag + "\nB"},
        {"an accent after the last letter", "", nearly + "e" + accent + "B", nearly + "e" + accent + "\nB"},
        {"an accent after the last letter shown", nearly + "e", accent + "B", accent + "\nB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoundLines(c.lastLine, c.text), c.kept);
    }
}

// A letter with ever more marks on it (a modem's garbage) still makes lines of bounded length,
// broken between code points; nothing of it is lost.
TEST(Pickup, ALetterWithEndlessMarksStillMakesBoundedLines) {
    const QString text = "e" + QString(60000, QChar(0x0301));
    const QString kept = BoundLines(QString(), text);
    EXPECT_EQ(QString(kept).remove('\n'), text);
    const QStringList lines = kept.split('\n');
    EXPECT_GT(lines.size(), 1);
    for (const QString &line : lines)
        EXPECT_LE(line.size(), kMaxLineChars * kMaxCharacterUnits);
}

TEST(Pickup, ClickedWord) {
    const QString t = "CQ DE dl1'abc\nK";
    EXPECT_EQ(WordAt(t, 8), "DL1ABC");
    EXPECT_EQ(WordAt(t, 0), "");  // "CQ": two characters
    EXPECT_EQ(WordAt(t, 2), "");  // on a blank
    EXPECT_EQ(WordAt(t, 99), ""); // outside
}

// A modem's line ends show as one line end each, however its polls cut the text: the forms
// fldigi sends (CR LF, CR CR LF for a typed CR LF, a lone CR), a LF alone and LF CR.
TEST(Pickup, EachLineEndShowsOnceHoweverThePollsCutIt) {
    const struct {
        QStringList polls;
        QString shown;
    } cases[] = {
        {{"CQ DE DL1ABC\r", "\nK"}, "CQ DE DL1ABC\nK"},
        {{"AB\r\nCD\r", "\r\nEF\rGH\r\n"}, "AB\nCD\nEF\nGH\n"},
        {{"A\r\n\r\nB"}, "A\n\nB"},
        {{"A\n", "\nB\n\r"}, "A\n\nB\n"},
        {{"A\r", "", "\nB"}, "A\nB"},
        {{"A\n", "", "\rB\n\r\n\rC"}, "A\nB\n\nC"},
        {{"A\n\r\r\nB"}, "A\n\nB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.polls.join("|").toStdString());
        LineEnds ends;
        QString shown;
        for (const QString &poll : c.polls)
            shown += ends.Take(poll);
        EXPECT_EQ(shown, c.shown);
    }
}

// The same against a model, for random texts of letters and line-end characters cut at random
// places: a run of CRs with the LF after it, or a LF with the CR after it, is one line end.
TEST(Pickup, LineEndsFollowTheModelForAnyCut) {
    static const QRegularExpression end(QStringLiteral("\r+\n?|\n\r?"));
    for (quint32 seed = 1; seed <= 2000; ++seed) {
        QRandomGenerator random(seed);
        QString text;
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i)
            text += QStringLiteral("A \r\n").at(random.bounded(4));
        QString model = text;
        model.replace(end, QStringLiteral("\n"));
        LineEnds ends;
        QString shown;
        for (int at = 0; at < text.size();) {
            const int piece = random.bounded(0, 5);
            shown += ends.Take(text.mid(at, piece));
            at += piece;
        }
        ASSERT_EQ(shown, model) << "seed " << seed;
    }
}
