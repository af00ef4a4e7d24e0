// QSOs typed one after another while the log cannot take them (its disk full): each is kept
// whole, none is glued onto another or onto the next, the operator is told which wait and why
// without a box taking the keys, and once the disk has room they are stored, oldest first and
// before the next one, at the next Return or by themselves.
#include "OperatorSupport.h"

#include "tests/common/FullDisk.h"

namespace {

class KeptQsos : public apptest::OperatorTest {
protected:
    // The rows of the log, oldest first: call and received serial.
    QStringList Logged() {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT callsign, numrx FROM logbook ORDER BY id");
        for (; !rs.AtEOF(); rs.MoveNext())
            out << rs.Field(0).StringValue() + " " + rs.Field(1).StringValue();
        return out;
    }
    int Notices() {
        int n = 0;
        for (const fw::DialogRecord &r : fw::DialogScript::Shown())
            n += r.kind == "Notice";
        return n;
    }
};

const struct {
    const char *call, *serial;
} kTypedOnAFullDisk[] = {
    {"HA1FDB", "8"}, {"OK2ABC", "28"}, {"SP5RSF", "7"}, {"G4XYZ", "38"}, {"F5ABC", "48"}};

TEST_F(KeptQsos, QsosTypedOnAFullDiskAreKeptWholeAndStoredAtTheNextReturn) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    LogByKeys("DL1AAA", "001");
    ASSERT_EQ(Logged(), QStringList{"DL1AAA 001"});
    fw::DialogScript::ClearShown();
    ASSERT_TRUE(disk.Fill());

    QStringList expected{"DL1AAA 001"};
    for (const auto &q : kTypedOnAFullDisk) {
        SCOPED_TRACE(q.call);
        LogByKeys(q.call, q.serial);
        expected << QString::fromLatin1(q.call) + " " +
                        QString::fromLatin1(q.serial).rightJustified(
                            3, QLatin1Char('0')); // stored as the contest keeps a serial
        EXPECT_EQ(Focus(), w->Entry().EditCall);
        EXPECT_EQ(w->Entry().EditCall->Text(), "") << "the entry line is ready for the next QSO";
        EXPECT_EQ(w->Entry().EditNumRX->Text(), "");
        EXPECT_TRUE(w->Entry().StaticStatus->Text().endsWith(QStringLiteral("the last ") + q.call))
            << w->Entry().StaticStatus->Text().toStdString();
    }
    EXPECT_EQ(Logged(), QStringList{"DL1AAA 001"});
    EXPECT_EQ(w->HeldQsos(), 5);
    EXPECT_EQ(Notices(), 0) << "told in the status line: no box covers the entry line";
    EXPECT_TRUE(
        w->Entry().StaticStatus->Text().startsWith(QFileInfo(DBModul::DBfile.Path()).fileName() + ": "))
        << w->Entry().StaticStatus->Text().toStdString();
    EXPECT_TRUE(w->State().entry.status.endsWith(": 5 QSOs wait to be stored, the last F5ABC"))
        << w->State().entry.status.toStdString();
    EXPECT_TRUE(w->Entry().StaticStatus->Text().contains("full"))
        << w->Entry().StaticStatus->Text().toStdString();

    disk.Free();
    LogByKeys("DL2BBB", "009");
    expected << "DL2BBB 009";
    EXPECT_EQ(Logged(), expected);
    EXPECT_EQ(w->HeldQsos(), 0);
}

TEST_F(KeptQsos, KeptQsosAreStoredByThemselvesOnceThereIsRoom) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    ASSERT_TRUE(disk.Fill());
    LogByKeys("HA1FDB", "008");
    LogByKeys("OK2ABC", "028");
    ASSERT_EQ(w->HeldQsos(), 2);
    // Tried again while the disk is still full: nothing lost, nothing stored.
    fw::DoEvents(3500);
    EXPECT_EQ(w->HeldQsos(), 2);
    EXPECT_EQ(Logged(), QStringList{});
    disk.Free();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->HeldQsos() == 0; }, 15000));
    EXPECT_EQ(Logged(), (QStringList{"HA1FDB 008", "OK2ABC 028"}));
}

// Quit with QSOs still kept: a last try, and each QSO that is still not stored is named whole in
// what the quit tells (a box, or the console when a signal ends the program).
TEST_F(KeptQsos, QuitNamesEachQsoStillKept) {
    testsupport::FullDisk disk(1024);
    TARVIK_REQUIRE_FULL_DISK(disk);
    OpenWpxLogIn(disk.Path());
    ASSERT_TRUE(disk.Fill());
    LogByKeys("HA1FDB", "8");
    LogByKeys("OK2ABC", "28");
    ASSERT_EQ(w->HeldQsos(), 2);
    const QStringList told = app->PrepareQuit().split('\n');
    qsizetype head = 0;
    while (head < told.size() && !told[head].startsWith("2 QSOs typed could not be stored in the log ("))
        ++head;
    ASSERT_GE(told.size(), head + 5) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[head + 1].contains(" HA1FDB 20m CW ")) << told[head + 1].toStdString();
    EXPECT_TRUE(told[head + 1].endsWith(" 008")) << told[head + 1].toStdString();
    EXPECT_TRUE(told[head + 2].contains(" OK2ABC 20m CW ")) << told[head + 2].toStdString();
    EXPECT_TRUE(told[head + 4].startsWith("They are written down in ")) << told[head + 4].toStdString();

    disk.Free(); // with room, the last try stores them and the quit has nothing to tell of them
    EXPECT_FALSE(app->PrepareQuit().contains("could not be stored"));
    EXPECT_EQ(w->HeldQsos(), 0);
    EXPECT_EQ(Logged(), (QStringList{"HA1FDB 008", "OK2ABC 028"}));
}

} // namespace
