// The LAN texts: keys and values split back into exactly what was joined, whatever a field
// holds.
#include "tarvik/logging/LanTexts.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvik::logging;

namespace {

const QString kAwkward[] = {
    "",
    "plain note",
    QString("a") + QChar(1) + "b",
    QString("two") + QChar(2) + "parts",
    QString("esc") + QChar(27) + "a then code 1" + QChar(1),
    QString(QChar(27)),
    "line one\nline two",
    QString("ümlaut ") + QChar(2) + QChar(1) + QChar(27) + "e",
};

TEST(LanTexts, FieldsSplitBackUnchanged) {
    for (const QString &f : kAwkward) {
        EXPECT_EQ(UnescapeField(EscapeField(f)), f);
        EXPECT_FALSE(EscapeField(f).contains(QChar(1)));
        EXPECT_FALSE(EscapeField(f).contains(QChar(2)));
        const QStringList fields{"2024-03-16 10:00:00", f, "20m", f};
        EXPECT_EQ(SplitFields(JoinFields(fields)), fields);
    }
    EXPECT_EQ(EscapeField("DL1ABC"), "DL1ABC"); // ordinary texts travel as they are
}

TEST(LanTexts, KeysAndValues) {
    EXPECT_EQ(QsoKey("2024-03-16 10:00:00", "W1AW", "20m", "CW"),
              QString("2024-03-16 10:00:00") + QChar(1) + "W1AW" + QChar(1) + "20m" + QChar(1) + "CW");
    EXPECT_EQ(NoteKey("2024-03-16 10:00:00", "W1AW", "20m").count(QChar(1)), 2);
    for (const QString &note : kAwkward) {
        const QString key = NoteKey("2024-03-16 10:00:00", "W1AW", "20m");
        const QString value = NoteValue(key, note);
        EXPECT_EQ(value.count(QChar(2)), 1);
        const QStringList parts = SplitValue(value);
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[0], key);
        EXPECT_EQ(UnescapeField(parts[1]), note);
    }
    const QStringList edited{"2024-03-16 10:00:00", QString("W1") + QChar(2) + "AW", "20m"};
    const QStringList parts = SplitValue(EditValue(QsoKey("a", "b", "c", "d"), edited));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(SplitFields(parts[0]), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitFields(parts[1]), edited);
    EXPECT_TRUE(SplitValue("no separator").isEmpty());
}

TEST(LanTexts, NewQsoEntry) {
    QSO q;
    q.DateTime = "2024-03-16 10:00:00";
    q.Callsign = "W1AW";
    q.note = QString("x") + QChar(1) + "y";
    q.NumTX = "001";
    const QStringList plain = SplitFields(QsoEntry(q, 0));
    ASSERT_EQ(plain.size(), 14);
    EXPECT_EQ(plain[13], q.note);
    const QStringList contest = SplitFields(QsoEntry(q, 6));
    ASSERT_EQ(contest.size(), 18);
    EXPECT_EQ(contest[14], "001");
}

// The edit the partners are sent: the stored row before and after, the key of the one and
// the values of the other; the country's fields alone changing is no edit.
TEST(LanTexts, EditOfAStoredRow) {
    QSO before;
    before.DateTime = "2024-03-16 10:00:00";
    before.Callsign = "W1AW";
    before.Band = "20m";
    before.Mode = "CW";
    before.rstTX = before.rstRX = 599;
    before.NumTX = "001";
    before.NumRX = "005";
    before.trcvr = "S1";
    before.op = "OP";
    QSO after = before;
    after.cq = 5;
    after.DXCC = "W";
    after.Cnt = "NA";
    EXPECT_FALSE(EditOf(before, after, 6).changed);

    struct Case {
        const char *what;
        std::function<void(QSO &)> edit;
        int contest;
        bool changed;
    } cases[] = {
        {"call", [](QSO &q) { q.Callsign = "K1ABC"; }, 6, true},
        {"time", [](QSO &q) { q.DateTime = "2024-03-16 10:01:00"; }, 6, true},
        {"report", [](QSO &q) { q.rstRX = 579; }, 6, true},
        {"station", [](QSO &q) { q.trcvr = "S2"; }, 6, true},
        {"received exchange", [](QSO &q) { q.NumRX = "006"; }, 6, true},
        {"exchange of a log without one", [](QSO &q) { q.NumRX = "006"; }, 0, false},
    };
    for (const Case &c : cases) {
        QSO edited = after;
        c.edit(edited);
        const LanEdit e = EditOf(before, edited, c.contest);
        EXPECT_EQ(e.changed, c.changed) << c.what;
        EXPECT_EQ(SplitFields(e.oldKey), (QStringList{"2024-03-16 10:00:00", "W1AW", "20m", "CW"})) << c.what;
        const QStringList v = SplitFields(e.newValues);
        ASSERT_EQ(v.size(), c.contest > 0 ? 13 : 11) << c.what;
        EXPECT_EQ(v[1], edited.Callsign) << c.what;
        EXPECT_EQ(v[6], "5") << c.what;
        EXPECT_EQ(v[7], "W") << c.what;
    }
    // A country the look-up did not find goes as "??".
    after.DXCC.clear();
    after.Callsign = "K1ABC";
    EXPECT_EQ(SplitFields(EditOf(before, after, 6).newValues).value(7), "??");
}

} // namespace
