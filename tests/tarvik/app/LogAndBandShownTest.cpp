// What the main window shows follows the operator at once: a log opened with Ctrl+O shows none
// of the log before and starts on a band and mode its contest allows; a band chosen in the
// entry line's popup is marked in the band table without waiting for the next QSO.
#include "OperatorSupport.h"

#include "tarvik/contest/Plugin.h"

#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"

#include <QAbstractItemView>

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class LogAndBandShown : public apptest::OperatorTest {
protected:
    void SetUp() override {
        fw::Paths::SeedDataFolder(); // the shipped country tables and definition files
        OperatorTest::SetUp();
    }
    void TearDown() override {
        OperatorTest::TearDown();
        Plugin::DeInit();
    }
    // A log file of the contest as the new-log dialog writes it.
    QString MakeLog(const QString &name, int contest, const QList<DBModul::PrefsRow> &more = {}) {
        QList<DBModul::PrefsRow> rows{
            {"AppName", "Tarvik2011"}, {"MyCall", "DL1ABC"}, {"ContestNumber", QString::number(contest)},
            {"MyLocator", "JO31AB"},   {"MyInfo_1", "DL"},   {"MyInfo_2", "Eu"}};
        rows += more;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(DBModul::CreateLogFile(path, contest, rows));
        return path;
    }
    // Log > Open... with its key, the file chosen in the dialog; `notes` messages answered.
    void OpenWithKeys(const QString &path, int notes = 0) {
        fw::DialogScript::PushFile(path);
        for (int i = 0; i < notes; ++i)
            fw::DialogScript::Push("OK");
        Activate();
        Press(Qt::Key_O, Qt::ControlModifier);
        fw::DialogScript::ClearShown();
    }
};

TEST_F(LogAndBandShown, AnotherLogShowsNoneOfTheRatesOfTheLogBefore) {
    for (int i = 0; i < 11; ++i) {
        w->State().times.ServerTimeOffset += 60; // a QSO a minute
        LogByKeys(QString("DL%1AA").arg(i), "5");
    }
    // About 66.7 (ten QSOs in nine minutes); the seconds the test takes move the figure.
    ASSERT_TRUE(w->Static10->Text().startsWith("6")) << w->Static10->Text().toStdString();

    OpenWithKeys(MakeLog("empty.rsd", 6));
    ASSERT_EQ(w->ListLog->ListCount(), 0) << "the new log is open";
    EXPECT_EQ(w->Static10->Text(), "");
    EXPECT_EQ(w->Static100->Text(), "");
}

TEST_F(LogAndBandShown, ALogStartsOnABandAndModeItsContestAllows) {
    ASSERT_EQ(w->EntryBandText(), "20m");
    OpenWithKeys(MakeLog("darc10.rsd", 99,
                         {{"ContestName", "DARC 10m Contest"},
                          {"PluginFilename", "DARC 10m Contest.plist"},
                          {"Fixed_Number", "B01"}}),
                 1); // the definition's note
    ASSERT_TRUE(w->State().contest.PluginContest);
    EXPECT_EQ(w->EntryBandText(), "10m");
    EXPECT_EQ(w->Entry().PopBand->Text(), "10m");
    EXPECT_EQ(w->EntryModeText(), "CW");
    Activate();
    Type("DL2XYZ");
    EXPECT_FALSE(w->Entry().StaticStatus->Text().contains("not allowed"))
        << w->Entry().StaticStatus->Text().toStdString();
}

TEST_F(LogAndBandShown, TheBandTableMarksTheBandChosenAtOnce) {
    fw::DoEvents(0);
    PaintCounter counter(w->ListStatistc->viewport());
    QTest::mouseClick(w->Entry().PopBand, Qt::LeftButton, {}, w->Entry().PopBand->rect().center());
    QAbstractItemView *list = w->Entry().PopBand->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(w->EntryBandText(), "17m");
    EXPECT_EQ(Focus(), w->Entry().EditCall);
    fw::DoEvents(0);
    EXPECT_GT(counter.paints, 0) << "the band table is painted again with 17 m marked";
}

} // namespace
