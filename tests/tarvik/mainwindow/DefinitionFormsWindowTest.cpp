// A definition made in Ruleforge and logged in the logger: every form of its received exchange
// (a serial and a text, the serial optional, a text alone, two texts) takes its correct exchange on
// Return, a report typed before it or glued to it read as in the built-in contests. "Numbers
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
    Made MakeDefinition(const QString &contest, int rx, const QString &name, int part = 0) {
        Made made;
        plist::SetDefaultWindowRules(plistWindowRules::Ruleforge);
        auto &rf = fw::Instance<ruleforge::WinMain>();
        rf.EditContestName->SetText(contest);
        rf.PopRXNumber->SetListIndex(rx);
        rf.EditRxFixedName->SetText(name);
        rf.PopFirstMulti->SetListIndex(2); // the first multiplier is in the exchange
        if (part > 0)
            rf.PopMultiWhichPart->SetListIndex(part);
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
        int part = 0;                                             // "Multi is:" (0 the fixed string)
    } forms[] = {
        {"Serial and State",
         2,
         "State",
         true,
         {{"599 12 ny", "K1ABC 599 012 NY"},
          {"14 ma", "K2ABC 599 014 MA"},
          {"599 1 ca /p", "K3ABC/P 599 001 CA"},
          {"5nn7 tx", "K4ABC 599 007 TX"},
          {"ny 12", "refused: Number must be digits"}}},
        // A report before the exchange, glued to it or not, is the report, as in the built-in contests.
        {"State Alone",
         1,
         "State",
         false,
         {{"599 ny", "K1ABC 599 NY"},
          {"ma", "K2ABC 599 MA"},
          {"599tx", "K3ABC 599 TX"},
          {"5nntx", "K4ABC 599 TX"},
          {"579 oh", "K5ABC 579 OH"}}},
        // The serial left out where the last word is the multiplier: a report before the county is
        // the report, the county alone being a whole exchange.
        {"Serial Or County",
         2,
         "County",
         true,
         {{"599 mid", "K1ABC 599 MID"},
          {"5nn ham", "K2ABC 599 HAM"},
          {"579 12 ham", "K3ABC 579 012 HAM"},
          {"12 mid", "K4ABC 599 012 MID"},
          {"ham", "K5ABC 599 HAM"}},
         5},
        // A name and a state: a report before both is the report, and the state left out is refused
        // as an empty exchange is.
        {"Name And State",
         3,
         "Name",
         false,
         {{"599 ted oh", "K1ABC 599 TED OH"},
          {"ann ma", "K2ABC 599 ANN MA"},
          {"", "refused: Exchange missing"},
          {"599 ted", "refused: Exchange missing"}, // a report before a name is no name
          {"tim", "refused: Exchange missing"}},
         5},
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
        const Made made = MakeDefinition(f.contest, f.rx, f.name, f.part);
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
