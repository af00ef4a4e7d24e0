// The LAN messages as bytes: every command with its text in the envelope, separators inside
// values escaped, and the texts read back.
#include "tarvik/lan/Protocol.h"
#include "tarvik/logging/LanTexts.h"

#include "framework/core/UdpGroupSocket.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace tarvik::lan;
using fw::UdpGroupSocket;
const QChar S1(1), S2(2), Esc(27);

QByteArray Wire(int command, const QString &text) {
    return UdpGroupSocket::Encode(command, text).toHex(' ');
}

QSO Sample() {
    QSO q;
    q.DateTime = "2024-03-16 10:00:00";
    q.Callsign = "W1AW";
    q.Band = "20m";
    q.Mode = "CW";
    q.rstTX = 599;
    q.rstRX = 579;
    q.QRGTX = "";
    q.QRGRX = "14025.5";
    q.DXCC = "K";
    q.cq = 5;
    q.Cnt = "NA";
    q.trcvr = "Run";
    q.op = "DL1ABC";
    q.note = "";
    q.NumTX = "001";
    q.NumRX = "123";
    q.WPXPrefix = "W1";
    q.CallArea = "";
    return q;
}

// Every command as it goes on the wire: length, command, text.
TEST(LanMessages, EveryCommandAsBytes) {
    struct Case {
        const char *name;
        int command;
        QString text;
        const char *hex;
    } cases[] = {
        {"request 1", kOpStation, "", "00 00 00 08 00 00 00 01"},
        {"op@station", kOpStation, OpStation("DL1ABC", "Run"),
         "00 00 00 12 00 00 00 01 44 4c 31 41 42 43 40 52 75 6e"},
        {"band", kBand, "20m", "00 00 00 0b 00 00 00 02 32 30 6d"},
        {"mode", kMode, "CW", "00 00 00 0a 00 00 00 03 43 57"},
        {"QSO logged", kQsoLogged, QsoStatus("20m", "14025.5", "CW"),
         "00 00 00 16 00 00 00 04 32 30 6d 2a 31 34 30 32 35 2e 35 2a 43 57"},
        {"cluster text", kClusterText, "DX de", "00 00 00 0d 00 00 00 05 44 58 20 64 65"},
        {"QSO edited", kQsoEdited, "XXX", "00 00 00 0b 00 00 00 07 58 58 58"},
        {"log query", kLogQuery, "", "00 00 00 08 00 00 00 0a"},
        {"log answer", kLogQuery, StationLog("Run", "a.rsd"),
         "00 00 00 11 00 00 00 0a 52 75 6e 01 61 2e 72 73 64"},
        {"no open log", kLogQuery, NoOpenLogAnswer(),
         "00 00 00 17 00 00 00 0a 3f 3f 3f 01 4e 6f 20 6f 70 65 6e 20 6c 6f 67"},
        {"sync request", kSyncRequest, StationLog("Run", "a.rsd"),
         "00 00 00 11 00 00 00 0b 52 75 6e 01 61 2e 72 73 64"},
        {"sync declined", kSyncAnswer, "???", "00 00 00 0b 00 00 00 0c 3f 3f 3f"},
        {"pairing check", kPairingCheck, "", "00 00 00 08 00 00 00 0d"},
        {"end mark", kAddQso, kEndMark, "00 00 00 09 00 00 00 0e 78"},
        {"delete entry", kDeleteQso,
         BuildQueueMessage(7, tarvik::logging::QsoKey("d", "W1AW", "20m", "CW"), 1),
         "00 00 00 19 00 00 00 10 37 02 64 01 57 31 41 57 01 32 30 6d 01 43 57 02 31"},
        {"acknowledgement", kAck, "7", "00 00 00 09 00 00 00 0f 37"},
        {"note entry", kAddNote, BuildQueueMessage(12, tarvik::logging::NoteValue("k", "QSL"), 3),
         "00 00 00 12 00 00 00 12 31 32 02 6b 02 51 53 4c 02 33"},
        {"rejection", kReject, "", "00 00 00 08 00 00 00 63"},
        {"entry refused", kReject, "7", "00 00 00 09 00 00 00 63 37"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Wire(c.command, c.text), QByteArray(c.hex)) << c.name;
}

// The AddQSO record: 14 fields for the DX pedition, 18 for the other contests, each followed
// by code 1; a separator or escape character inside a value travels escaped.
TEST(LanMessages, QsoRecordFieldsAndEscapes) {
    QSO q = Sample();
    const QString plain = AddQsoRecord(q, 0);
    EXPECT_EQ(plain, QString("2024-03-16 10:00:00") + S1 + "W1AW" + S1 + "20m" + S1 + "CW" + S1 + "599" + S1 +
                         "579" + S1 + "" + S1 + "14025.5" + S1 + "K" + S1 + "5" + S1 + "NA" + S1 + "Run" +
                         S1 + "DL1ABC" + S1 + "" + S1);
    EXPECT_EQ(AddQsoRecord(q, 6).count(S1), 18);
    EXPECT_TRUE(AddQsoRecord(q, 99).endsWith(QString("123") + S1 + "W1" + S1 + S1));

    q.note = QString("a") + S1 + "b" + S2 + "c" + Esc + "d";
    const QString escaped = AddQsoRecord(q, 0);
    EXPECT_EQ(escaped.count(S1), 14);
    EXPECT_FALSE(escaped.contains(S2));
    EXPECT_TRUE(escaped.contains(QString("a") + Esc + "ab" + Esc + "bc" + Esc + "ed"));
    EXPECT_EQ(tarvik::logging::SplitFields(escaped).value(13), q.note);
    // Read back, a value is what every station stores: no control characters.
    EXPECT_EQ(ParseQsoRecord(escaped, 0).note, "a b c d");
    // The record goes whole into one entry message, which splits back into id, value, count.
    const QueueMessage m = ParseQueueMessage(BuildQueueMessage(41, escaped, 2));
    EXPECT_EQ(m.id, "41");
    EXPECT_EQ(m.value, escaped);
    EXPECT_EQ(m.pending, 2);
}

TEST(LanMessages, QsoRecordReadByPositionForTheOwnContest) {
    const QSO q = Sample();
    struct Case {
        QString record;
        int ownContest;
        QString numRX, prefix;
    } cases[] = {
        {AddQsoRecord(q, 6), 6, "123", "W1"},
        {AddQsoRecord(q, 6).chopped(1), 6, "123", "W1"}, // without the trailing separator
        {AddQsoRecord(q, 6), 0, "", ""},                 // a DX pedition log reads 14 fields
        {AddQsoRecord(q, 0), 6, "", ""},                 // a short record leaves them empty
    };
    for (const Case &c : cases) {
        const QSO back = ParseQsoRecord(c.record, c.ownContest);
        EXPECT_EQ(back.Callsign, "W1AW");
        EXPECT_EQ(back.rstRX, 579);
        EXPECT_EQ(back.cq, 5);
        EXPECT_EQ(back.QRGRX, "14025.5");
        EXPECT_EQ(back.NumRX, c.numRX);
        EXPECT_EQ(back.WPXPrefix, c.prefix);
    }
    const QSO bad = ParseQsoRecord(QString("x") + S1 + "y" + S1 + "z" + S1 + "CW" + S1 + "five", 6);
    EXPECT_EQ(bad.rstTX, 0);
    EXPECT_EQ(bad.Mode, "CW");
}

TEST(LanMessages, QueueMessageParts) {
    struct Case {
        QString payload;
        QString id, value;
        int pending;
    } cases[] = {
        {QString("7") + S2 + "v" + S2 + "3", "7", "v", 3},
        {QString("7") + S2 + "k" + S2 + "n" + S2 + "5", "7", QString("k") + S2 + "n", 5}, // edit or note
        {QString("7") + S2 + "v", "7", "v", 0},
        {"7", "7", "", 0},
        {QString("7") + S2 + "v" + S2 + "many", "7", "v", 0},
        {QString("") + S2 + S2, "", "", 0},
    };
    for (const Case &c : cases) {
        const QueueMessage m = ParseQueueMessage(c.payload);
        EXPECT_EQ(m.id, c.id);
        EXPECT_EQ(m.value, c.value);
        EXPECT_EQ(m.pending, c.pending);
    }
    EXPECT_TRUE(IsEndMark("x"));
    EXPECT_TRUE(IsEndMark("X"));
    EXPECT_FALSE(IsEndMark("xx"));
}

TEST(LanMessages, EditAndNoteEntries) {
    using tarvik::logging::EditValue;
    using tarvik::logging::NoteValue;
    using tarvik::logging::QsoKey;
    const QString key = QsoKey("2024-03-16 10:00:00", "W1AW", "20m", "CW");
    const auto edit =
        ParseEditEntry(EditValue(key, {"2024-03-16 10:00:00", "W1AX", "20m", "CW", "599", "599"}));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->old.call, "W1AW");
    EXPECT_EQ(*edit->old.mode, "CW");
    EXPECT_EQ(edit->Value(2), "W1AX");
    EXPECT_EQ(edit->Value(13), "");
    EXPECT_FALSE(ParseEditEntry("no separator"));

    const QString note = QString("QSL ") + S2 + " via" + S1;
    const auto n = ParseNoteEntry(NoteValue(tarvik::logging::NoteKey("d", "W1AW", "20m"), note));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->note, "QSL  via");
    EXPECT_FALSE(n->key.mode);
    const tarvik::lan::QsoKey three = ParseQsoKey(QString("d") + S1 + "c" + S1 + "b");
    EXPECT_FALSE(three.mode);
}

TEST(LanMessages, StatusTextsAndCells) {
    EXPECT_EQ(OpStation("DL@1", "Run@2"), "DL_1@Run_2");
    EXPECT_EQ(StationOfOpStation("DL1ABC@Run 1"), "Run 1");
    EXPECT_EQ(StationOfOpStation("DL1ABC@Run@x"), "Run");
    EXPECT_EQ(QsoStatus("20m", "20m", "CW"), "20m*20m*CW");
    EXPECT_EQ(QsoStatus("2*0m", "1", "C*W"), "2_0m*1*C_W");
    struct Case {
        const char *payload, *qrg, *mode;
    } cells[] = {{"20m*14025.3*CW", "14025.3", "CW"},
                 {"20m*0*SSB", "20m", "SSB"},
                 {"40m**CW", "40m", "CW"},
                 {"40m*abc*CW", "40m", "CW"},
                 {"80m*80m*RTTY", "80m", "RTTY"}};
    for (const Case &c : cells) {
        const QsoStatusCells s = ParseQsoStatus(c.payload);
        EXPECT_EQ(s.qrg, c.qrg) << c.payload;
        EXPECT_EQ(s.mode, c.mode);
    }
    EXPECT_EQ(DlCell(5), "5");
    EXPECT_EQ(DlCell(2), "2");
    EXPECT_EQ(DlCell(1), "X");
    EXPECT_EQ(DlCell(0), "X");
    EXPECT_EQ(UlCell(1), "1");
    EXPECT_EQ(UlCell(0), "X");
    const StationAndLog sl = ParseStationLog(StationLog(QString("St") + S1 + "x", "log"));
    EXPECT_EQ(sl.station, QString("St") + S1 + "x");
    EXPECT_EQ(sl.log, "log");
    EXPECT_TRUE(IsRefusal("???"));
    EXPECT_TRUE(IsRefusal(NoOpenLogAnswer()));
    EXPECT_FALSE(IsRefusal("Run"));
    EXPECT_EQ(KindOfText("addqso"), EntryKind::AddQSO);
    EXPECT_FALSE(KindOfText("logname"));
    EXPECT_EQ(CommandOf(EntryKind::EditQSO), kEditQso);
    EXPECT_EQ(KindOfCommand(kAddNote), EntryKind::AddNote);
}

// The pairing check's answer: the log's count of its own changes, and the asker's changes it
// holds only when it has a sync table of the asker; what cannot be read is not taken.
TEST(Protocol, APairingAnswerSaysWhatItHoldsOfTheAsker) {
    const StationAndLog both =
        ParseStationLog(PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4,6")));
    EXPECT_EQ(both.station, "S2");
    EXPECT_EQ(both.log, "s2.rsd");
    EXPECT_EQ(both.changes, 7);
    ASSERT_TRUE(both.held);
    EXPECT_EQ(both.held->Text(), "1-4,6");

    const StationAndLog noTable = ParseStationLog(PairingAnswer("S2", "s2.rsd", 7, std::nullopt));
    EXPECT_EQ(noTable.changes, 7);
    EXPECT_FALSE(noTable.held);
    EXPECT_TRUE(ParseStationLog(PairingAnswer("S2", "s2.rsd", 0, LanMarks::Numbers())).held.has_value());
    // Behind what it holds: its clock, its run and the run's first number.
    const StationAndLog run = ParseStationLog(
        PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"), {1710583200000, "r1f", 5, {}}));
    EXPECT_EQ(run.clock, 1710583200000);
    EXPECT_EQ(run.run, "r1f");
    EXPECT_EQ(run.first, 5);
    EXPECT_EQ(run.held->Text(), "1-4");
    EXPECT_TRUE(run.runsBefore.isEmpty());
    // And the runs of its log before this one.
    const StationAndLog before = ParseStationLog(PairingAnswer(
        "S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"), {1710583200000, "r1f", 5, {"a0", "b1"}}));
    EXPECT_EQ(before.run, "r1f");
    EXPECT_EQ(before.runsBefore, QStringList({"a0", "b1"}));
    EXPECT_FALSE(before.outOfBounds);
    // This build says it takes changes a partner passes on; an earlier build's answer says nothing
    // of it (its last field the runs before, or none).
    EXPECT_TRUE(before.takesPassedOn);
    EXPECT_TRUE(run.takesPassedOn);
    EXPECT_FALSE(both.takesPassedOn);
    EXPECT_FALSE(ParseStationLog(QString("S2") + S1 + "s2.rsd" + S1 + "7" + S1 + "1-4" + S1 + "1" + S1 +
                                 "r1f" + S1 + "5" + S1 + "a0")
                     .takesPassedOn);
    // Behind that, the stations whose sync tables its log holds (names of any characters); an
    // answer without them says none, and so does one that says more than it carries or too many.
    const QString odd = QString("S") + S1 + "3,x";
    const StationAndLog partners =
        ParseStationLog(PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"),
                                      {1710583200000, "r1f", 5, {}}, QStringList{"S1", odd}));
    ASSERT_TRUE(partners.partners);
    EXPECT_EQ(*partners.partners, QStringList({"S1", odd}));
    EXPECT_EQ(partners.run, "r1f");
    EXPECT_TRUE(partners.takesPassedOn);
    EXPECT_FALSE(partners.outOfBounds);
    EXPECT_FALSE(run.partners);
    const StationAndLog none = ParseStationLog(PairingAnswer(
        "S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"), {1710583200000, "r1f", 5, {}}, QStringList()));
    ASSERT_TRUE(none.partners);
    EXPECT_TRUE(none.partners->isEmpty());
    const QString tail =
        PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"), {1710583200000, "r1f", 5, {}});
    EXPECT_FALSE(ParseStationLog(tail + S1 + "3" + S1 + "S1").partners);
    EXPECT_FALSE(ParseStationLog(tail + S1 + "65" + S1 + "S1").partners);
    QStringList many;
    for (int i = 0; i < kMostPartnersSaid + 1; ++i)
        many << QString("S%1").arg(i);
    EXPECT_FALSE(ParseStationLog(PairingAnswer("S2", "s2.rsd", 7, LanMarks::Numbers::Parse("1-4"),
                                               {1710583200000, "r1f", 5, {}}, many))
                     .partners);
    // Without a sync table of the asker it says nothing of them (a station of the release before
    // reads the fourth field as what it holds).
    EXPECT_EQ(PairingAnswer("S2", "s2.rsd", 7, std::nullopt, {1710583200000, "r1f", 5, {}}).count(S1), 2);

    // A count or range no log holds, or a range that is none: neither number is taken, and the
    // answer is counted as out of bounds.
    const QString head = QString("S2") + S1 + "s2.rsd" + S1;
    const struct {
        QString payload;
        std::optional<qint64> changes;
        QString held; // "-": not said
        bool outOfBounds;
    } cases[] = {
        {QString("S2") + S1 + "s2.rsd", std::nullopt, "-", false}, // the specified two fields
        {head + "x" + S1 + "3-1,x,5", std::nullopt, "-", true},
        {head + "-3" + S1 + "", std::nullopt, "-", true},
        {head + "7" + S1 + "1-9223372036854775807,5", std::nullopt, "-", true},
        {head + "9223372036854775807", std::nullopt, "-", true},
        {head + "9007199254740992" + S1 + "1-9007199254740992", 9007199254740992, "1-9007199254740992",
         false},
        {head + "7" + S1 + "1-4" + S1 + "1710583200000" + S1 + "r1f" + S1 + "5", 7, "1-4", false},
        {head + "7" + S1 + "1-4" + S1 + "9223372036854775807" + S1 + "r1f" + S1 + "5", std::nullopt, "-",
         true},
        {head + "7" + S1 + "1-4" + S1 + "1" + S1 + "r1f" + S1 + "9223372036854775807", std::nullopt, "-",
         true},
        // Runs before that no build names: a text that is no run id, or more than a log keeps.
        {head + "7" + S1 + "1-4" + S1 + "1" + S1 + "r1f" + S1 + "5" + S1 + "a0,x'y", std::nullopt, "-", true},
        {head + "7" + S1 + "1-4" + S1 + "1" + S1 + "r1f" + S1 + "5" + S1 + "1,2,3,4,5,6,7,8,9", std::nullopt,
         "-", true},
        {head + "7" + S1 + "1-4" + S1 + "1" + S1 + "r1f" + S1 + "5" + S1 + "1,2,3,4,5,6,7,8", 7, "1-4",
         false},
    };
    for (const auto &c : cases) {
        const StationAndLog sl = ParseStationLog(c.payload);
        EXPECT_EQ(sl.changes, c.changes) << c.payload.toStdString();
        EXPECT_EQ(sl.held ? sl.held->Text() : QString("-"), c.held) << c.payload.toStdString();
        EXPECT_EQ(sl.outOfBounds, c.outOfBounds) << c.payload.toStdString();
    }
}

// A change's stamp read back; one whose clock or number no log holds is none (and is refused).
TEST(Protocol, AStampBeyondTheBoundsIsNoStamp) {
    ChangeStamp c;
    c.uid = "r1f";
    c.stamp = {1710583200000, "S1"};
    c.base = {1710583100000, "S2"};
    c.note = {1710583000000, "S1"};
    c.number = 42;
    c.stamp.run = "r1f";
    c.note.run = "r0a";
    c.first = 40;
    c.maker = "S3";
    const auto back = ParseStamp(StampText(c));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stamp, c.stamp);
    EXPECT_EQ(back->base, c.base);
    EXPECT_EQ(back->note, c.note);
    EXPECT_EQ(back->number, 42);
    EXPECT_EQ(back->first, 40);
    EXPECT_EQ(back->stamp.run, "r1f");
    EXPECT_EQ(back->maker, "S3");
    // A stamp of a station that sends no runs reads as before.
    const QString before = QChar(27) + QString("L1") + S1 + "r1f" + S1 + "5" + S1 + "S1" + S1 + "0" + S1 +
                           S1 + "5" + S1 + "S1" + S1 + "0" + S1 + S1 + "7";
    ASSERT_TRUE(ParseStamp(before));
    EXPECT_EQ(ParseStamp(before)->stamp, (LanMarks::Stamp{5, "S1"}));
    EXPECT_EQ(ParseStamp(before)->number, 7);
    EXPECT_EQ(ParseStamp(before)->first, 0);
    EXPECT_EQ(ParseStamp(before)->maker, "");
    c.maker = QString(kMaxField + 1, 'S'); // no station is named so long
    EXPECT_FALSE(ParseStamp(StampText(c)));
    c.maker.clear();
    const auto with = [&](qint64 clock, qint64 number, int which) {
        ChangeStamp d = c;
        d.number = number;
        LanMarks::Stamp *st[] = {&d.stamp, &d.base, &d.note, &d.noteBase};
        st[which]->clock = clock;
        return ParseStamp(StampText(d)).has_value();
    };
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        EXPECT_TRUE(with(LanMarks::kMaxClock, 1, which));
        EXPECT_FALSE(with(LanMarks::kMaxClock + 1, 1, which));
        EXPECT_FALSE(with(std::numeric_limits<qint64>::max(), 1, which));
        EXPECT_FALSE(with(-1, 1, which));
    }
    EXPECT_TRUE(with(1, LanMarks::kMaxChange, 0));
    EXPECT_FALSE(with(1, LanMarks::kMaxChange + 1, 0));
    EXPECT_FALSE(with(1, -1, 0));
    // Within the bounds, a clock more than a day ahead of this station's is not taken.
    const qint64 now = 1710583200000;
    EXPECT_TRUE(LanMarks::ClockTaken(now + LanMarks::kMaxAheadMs, now));
    EXPECT_FALSE(LanMarks::ClockTaken(now + LanMarks::kMaxAheadMs + 1, now));
    EXPECT_FALSE(LanMarks::ClockTaken(std::numeric_limits<qint64>::max(), now));
    EXPECT_TRUE(LanMarks::ClockTaken(0, now));
    // A pending count no int holds reads as the most one does.
    EXPECT_EQ(ParseQueueMessage(QString("7") + S2 + "v" + S2 + "99999999999999999999").pending,
              std::numeric_limits<int>::max());
}

} // namespace
