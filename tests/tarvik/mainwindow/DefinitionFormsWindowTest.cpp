// A definition made in Ruleforge and logged in the logger: every form of its received exchange
// (a serial and a text, a text alone, two texts) takes its correct exchange on Return. "Numbers
// only" holds the serial to digits, never a text: Ruleforge shows it only where the exchange has
// a serial, and the saved file logs "599 12 ny" as the serial and the state.
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "ruleforge/WinMain.h"

#include "common/plist/plist.h"
#include "framework/core/EventLoop.h"

#include <QDir>

#include <QtTest/QTest>

using namespace tarvik;

namespace wintest {

namespace {

class DefinitionForms : public StartupTest {
protected:
    // Ruleforge's window as an operator fills it for a received exchange of kind `rx` with the
    // fixed part `name`, the first multiplier in the exchange, saved into the logger's folder of
    // definitions; "Numbers only" as Ruleforge leaves it.
    struct Made {
        bool numbersOnlyShown = false, numbersOnly = false;
    };
    Made MakeDefinition(const QString &contest, int rx, const QString &name) {
        Made made;
        plist::SetDefaultWindowRules(plistWindowRules::Ruleforge);
        auto &rf = fw::Instance<ruleforge::WinMain>();
        rf.EditContestName->SetText(contest);
        rf.PopRXNumber->SetListIndex(rx);
        rf.EditRxFixedName->SetText(name);
        rf.PopFirstMulti->SetListIndex(2); // the first multiplier is in the exchange
        made.numbersOnlyShown = rf.CheckRXNumbersOnly->Visible();
        made.numbersOnly = rf.CheckRXNumbersOnly->Value();
        QDir().mkpath(fw::Paths::DataFile("Plugins"));
        fw::DialogScript::PushFile(fw::Paths::DataFile("Plugins/" + contest + ".plist"));
        rf._FileSaveas_Action();
        rf.MarkSaved();
        rf.Close();
        fw::DoEvents(0);
        plist::SetDefaultWindowRules(plistWindowRules::Standard);
        return made;
    }
    static Rows Info(const QString &contest) {
        return {{"MyInfo_1", "DL"},
                {"MyInfo_2", "Eu"},
                {"ContestName", contest},
                {"PluginFilename", contest + ".plist"}};
    }
    static QString Newest() {
        fw::RecordSet rs =
            DBModul::DBase->SQLSelect("SELECT callsign, rstrx, numrx FROM logbook ORDER BY id DESC LIMIT 1");
        if (rs.RecordCount() == 0)
            return {};
        return QStringList{rs.Field(0).StringValue(), rs.Field(1).StringValue(), rs.Field(2).StringValue()}
            .join(' ');
    }
    // The call, Tab, the exchange, Return: the newest row, or the status line when none is stored.
    QString Log(WinMain &w, const QString &call, const QString &exchange) {
        EntryPanel &e = w.Entry();
        e.EditCall->SetFocus();
        e.EditCall->SelectAll();
        Type(call);
        Press(Qt::Key_Tab);
        Type(exchange);
        const int before = StoredQsos();
        Press(Qt::Key_Return);
        return StoredQsos() == before + 1 ? Newest() : "refused: " + w.State().entry.status;
    }
};

TEST_F(DefinitionForms, EveryFormOfARuleforgeDefinitionLogsItsExchange) {
    fw::Paths::SeedDataFolder(); // Ruleforge reads the country database of the data folder
    const struct {
        const char *contest;
        int rx;
        const char *name;
        bool numbersOnlyShown;
        std::vector<std::pair<const char *, const char *>> typed; // exchange -> the row or the refusal
    } forms[] = {
        {"Serial and State",
         2,
         "State",
         true,
         {{"599 12 ny", "K1ABC 599 12 NY"},
          {"14 ma", "K2ABC 599 14 MA"},
          {"599 1 ca /p", "K3ABC/P 599 1 CA"},
          {"5nn7 tx", "K4ABC 599 7 TX"},
          {"ny 12", "refused: Number must be digits"}}},
        {"State Alone", 1, "State", false, {{"599 ny", "K1ABC 599 NY"}, {"ma", "K2ABC 599 MA"}}},
        {"Two Texts",
         3,
         "Name",
         false,
         {{"599 joe ny", "K1ABC 599 JOE NY"},
          {"ann ma", "K2ABC 599 ANN MA"},
          {"a b c", "refused: Exchange is two words at most"}}},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.contest);
        const Made made = MakeDefinition(f.contest, f.rx, f.name);
        EXPECT_EQ(made.numbersOnlyShown, f.numbersOnlyShown) << "Numbers only where there is a serial";
        EXPECT_EQ(made.numbersOnly, f.numbersOnlyShown) << "ticked as Ruleforge ticks it, else not";
        WinMain &w = StartOnNewLog(kDefinitionFile, Info(f.contest));
        w.Entry().PopMode->SetListIndex(0); // CW
        int n = 0;
        for (const auto &[exchange, expected] : f.typed) {
            SCOPED_TRACE(exchange);
            w.State().times.ServerTimeOffset += 60; // no two QSOs in one second
            EXPECT_EQ(Log(w, QString("K%1ABC").arg(++n), exchange), expected);
        }
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
    }
}

} // namespace

} // namespace wintest
