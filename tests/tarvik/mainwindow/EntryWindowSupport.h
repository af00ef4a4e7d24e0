#pragma once
// The main window with a fixture log open through the log layer (its scoring open), the
// country tables of the small fixture list, the Log menu's check marks, and links that
// record what the entry line asks of the radio, speech and the LAN.

#include "WinMainTestSupport.h"

#include "tests/common/TestSupport.h"
#include "tests/common/country/CountryTestSupport.h"
#include "tests/tarvik/contest/ContestLog.h"

#include "tarvik/contest/Scoring.h"
#include "tarvik/entry/EntryChecks.h"
#include "tarvik/entry/EntryLinks.h"
#include "tarvik/logdb/DBModul.h"

#include "framework/core/Paths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace wintest {

class RecordingLinks : public tarvik::entry::EntryLinks {
public:
    QStringList calls;
    QStringList spoken;
    bool splitOn = false;
    int trxType = 0;
    QString vfo;
    QString AVFOQRG() const override { return vfo; }
    bool SplitOn() const override { return splitOn; }
    int TRXType() const override { return trxType; }
    void SetVFOA(double kHz) override { calls << QString("SetVFOA %1").arg(kHz); }
    void SetMode(int mode, int band) override { calls << QString("SetMode %1 %2").arg(mode).arg(band); }
    void SplitOnn() override { calls << "SplitOnn"; }
    void SplitOff() override { calls << "SplitOff"; }
    void Speak(const QString &text) override { spoken << text; }
    void NewOp(const QString &op) override { calls << "NewOp " + op; }
};

// The Log menu's items whose check marks the entry line reads.
inline const char *const kLogItems[] = {
    "LogShowprev",  "LogFullMultiCheck",  "LogSpeakcallcheckresult",  "LogShowSimilarly", "LogAllowDupes",
    "LogShowallop", "LogSearchandPounce", "LogEntersendsMessagesESM", "CWAutoCQ"};

class EntryWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        countrytest::LoadTestCountryFile(dir.path(), env);
        if (!fw::MenuBar::Instance().Item(kLogItems[0])) {
            fw::Menu *m = fw::MenuBar::Instance().AddMenu("EntryTestMenu", "Log");
            for (const char *item : kLogItems)
                m->Append(item, item);
        }
        for (const char *item : kLogItems)
            fw::MenuBar::Instance().Item(item)->SetChecked(false);
        w->Entry().Checks().Vault()->SetPath(dir.filePath("Callvault.rsd"));
        w->Entry().SetEntryLinks(&links);
    }
    void TearDown() override {
        w->Entry().SetEntryLinks(nullptr);
        w->LogScoring().Close();
        MainWindowTest::TearDown();
        DBModul::Close();
        countrytest::DropTestCountryFile();
    }

    void Check(const char *item, bool on = true) { fw::MenuBar::Instance().Item(item)->SetChecked(on); }

    // A new log of the contest (in the folder, else the test's scratch folder); a German own
    // station on 20 m CW.
    void OpenLog(int contest, const QString &myCnt = "Eu", const QString &myDxcc = "DL",
                 const QString &folder = {}) {
        tarvik::MainState &st = w->State();
        st.contest.ContestIdx = contest;
        st.own.MyCnt = myCnt;
        st.own.MyDXCC = myDxcc;
        st.own.DL = myDxcc == "DL";
        st.own.MyLocator = "JO31AB";
        st.own.station = "Station 1";
        env->contestIdx = contest;
        env->vhfContest = tarvik::ContestCaps(contest).vhfBands; // the band table of the log's contest
        const QString path =
            QDir(folder.isEmpty() ? dir.path() : folder).filePath(QString("log%1.rsd").arg(++logs));
        ASSERT_TRUE(DBModul::CreateLogFile(path, contest, {}));
        DBModul::DBInit(path);
        ASSERT_TRUE(DBModul::DBisConnected);
        tarvik::ContestContext ctx;
        ctx.ContestIdx = contest;
        ctx.MyDXCC = myDxcc;
        ctx.MyCnt = myCnt;
        ctx.DL = st.own.DL;
        ctx.MyLocator = st.own.MyLocator;
        ctx.BandIndex = 5;
        ASSERT_TRUE(w->LogScoring().Open(*DBModul::DBase, ctx));
        w->Entry().PopBand->SetListIndex(4);
        w->Entry().PopMode->SetListIndex(0);
        tarvik::LogEvent opened; // as the log's set-up tells everything that follows the log
        opened.kind = tarvik::LogEvent::Kind::LogOpened;
        w->Events().Publish(opened);
    }

    // What the log's set-up reads when the open WPX log is opened again: the own station and
    // the contest in its `prefs`, the country tables in the data folder.
    void WriteLogSetup() {
        for (const auto &[entry, value] : {std::pair{"ContestNumber", "6"},
                                           {"MyCall", "DL1ABC"},
                                           {"MyLocator", "JO31AB"},
                                           {"MyInfo_1", "DL"},
                                           {"MyInfo_2", "Eu"}})
            ASSERT_TRUE(
                DBModul::DBase->SQLExecute("INSERT INTO prefs (entry, value) VALUES (?, ?)", {entry, value}));
        QDir().mkpath(fw::Paths::DataFolder());
        QFile::remove(fw::Paths::DataFile("DXCC.rsd"));
        ASSERT_TRUE(QFile::copy(dir.filePath("DXCC.rsd"), fw::Paths::DataFile("DXCC.rsd")));
    }

    void Log(const QString &call, const QString &band = "20m", const QString &mode = "CW",
             const QString &rx = {}, const QString &time = "2024-03-16 10:00:00") {
        contesttest::Contact c;
        c.time = time;
        c.call = call;
        c.band = band;
        c.mode = mode;
        c.rx = rx;
        contesttest::LogContact(*DBModul::DBase, w->LogScoring(), c, w->State().contest.Multi);
        w->Entry().Checks().QsoLogged(call, band, mode);
    }

    // The window in front, the call field focused.
    void Activate() {
        w->activateWindow();
        QApplication::setActiveWindow(w);
        w->Entry().EditCall->SetFocus();
        fw::DoEvents(0);
    }

    void Key(fw::Control *c, int qtKey, const QString &text = {},
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
        c->SimulateKey(qtKey, text, mods);
    }

    QTemporaryDir dir;
    std::shared_ptr<CountryEnv::FixedEnvironment> env;
    int logs = 0;
    RecordingLinks links;
};

} // namespace wintest
