#pragma once
// The main window with a log open (EntryWindow), what the log's events told since the test
// began (what the memory pad, band map, spot list and real-time windows follow), a LAN
// partner's queue in the log (what the window's LAN link queued for it), and helpers that read
// the `logbook` rows.

#include "EntryWindowSupport.h"

#include "tarvik/contest/PluginEngine.h"
#include "tarvik/lan/Protocol.h"
#include "tarvik/logdb/LogSchema.h"
#include "tarvik/logdb/SyncQueries.h"
#include "tarvik/logging/LanTexts.h"
#include "tarvik/windows/WinBandMap.h"
#include "tarvik/windows/WinMemPad.h"

#include "common/contestdef/ContestDefinition.h"
#include "framework/gui/Dialogs.h"
#include "tests/tarvik/contest/DefinitionTestSupport.h"

namespace wintest {

// The log's events as a listener hears them: "QsoLogged W1AW", "LogReloaded", ...
class HeardEvents {
public:
    explicit HeardEvents(tarvik::LogEvents &events)
        : listening_(events.Subscribe([this](const tarvik::LogEvent &e) { Hear(e); })) {}
    QStringList calls;
    QList<QSO> logged;
    void Clear() { calls.clear(), logged.clear(); }

private:
    void Hear(const tarvik::LogEvent &e) {
        using K = tarvik::LogEvent::Kind;
        static const char *const names[] = {"QsoLogged", "QsoEdited", "QsoDeleted", "QsoRescored",
                                            "NoteAdded", "LogOpened", "LogReloaded"};
        const bool qso = e.kind != K::LogOpened && e.kind != K::LogReloaded;
        calls << QString(names[int(e.kind)]) + (qso ? " " + e.qso.Callsign : QString());
        if (e.kind == K::QsoLogged)
            logged << e.qso;
    }
    tarvik::LogEvents::Subscription listening_;
};

// What the LAN link queued for the partner, by kind.
struct LanQueue {
    QList<QSO> lanQsos;
    QStringList edits, deletes, notes;
};

class SaveWindow : public EntryWindow {
protected:
    void SetUp() override {
        EntryWindow::SetUp();
        logEvents = std::make_unique<HeardEvents>(w->Events());
        fw::DialogScript::ClearShown();
    }
    // A new log (EntryWindow::OpenLog) with the sync table of one LAN partner.
    void OpenLog(int contest, const QString &myCnt = "Eu", const QString &myDxcc = "DL") {
        EntryWindow::OpenLog(contest, myCnt, myDxcc);
        ASSERT_TRUE(SyncQueries::CreateSyncTable(*DBModul::DBase, PartnerTable(), "partner.rsd", "Partner"));
    }
    // A definition contest whose multiplier is the received state, from a list (the test's
    // TearDown calls Plugin::DeInit).
    static Plugin::Rules StateRules() {
        Plugin::Rules r = contesttest::RulesOf([](contestdef::ContestDefinition &d) {
            d.RXNumber = 1;
            d.Multi_1 = 2;
            d.MultiPerBand = true;
            contesttest::WeighAllBands(d, 1);
            d.MultiTableName = "States";
            d.MultiTableTwoName = "Not used";
        });
        r.ShortMultiList = {"MA", "NY", "CT"};
        r.List1Max = 2;
        r.loaded = true;
        return r;
    }
    void OpenDefinitionLog() {
        Plugin::Model() = StateRules();
        w->State().contest.PluginContest = true;
        OpenLog(99);
        w->LogScoring().SetDefinitionRules(std::make_shared<Plugin::Engine>(Plugin::Model()));
    }
    static QString PartnerTable() { return DBModul::SyncTableName("Partner", "partner.rsd"); }
    LanQueue Lan() {
        LanQueue q;
        const auto entries = SyncQueries::EntriesAfter(*DBModul::DBase, PartnerTable(), 0, 100000);
        for (SyncQueries::Entry e : entries.value_or(std::vector<SyncQueries::Entry>{})) {
            e.value = tarvik::lan::SplitStored(e.value).value; // without the LAN's stamp
            if (e.kind == "AddQSO")
                q.lanQsos << tarvik::lan::ParseQsoRecord(e.value, w->State().contest.ContestIdx);
            else if (e.kind == "EditQSO")
                q.edits << e.value;
            else if (e.kind == "DeleteQSO")
                q.deletes << e.value;
            else if (e.kind == "AddNote")
                q.notes << e.value;
        }
        return q;
    }
    void TearDown() override {
        logEvents.reset();
        if (tarvik::WinMemPad *pad = tarvik::WinMemPad::IfOpen())
            pad->Close();
        tarvik::WinBandMap::ReleaseInstance();
        EntryWindow::TearDown();
    }

    // Types a QSO into the entry line and logs it, a minute after the one before (the log
    // database's clock offset moves on), so that the newest-first list has one order. Without
    // an exchange given, one the log's contest takes (a zone comes from the call's country).
    void Enter(const QString &call, const QString &rx) {
        w->State().times.ServerTimeOffset += 60;
        w->Entry().EditCall->SetText(call);
        w->Entry().EditNumRX->SetText(rx);
        w->SavetoLog();
    }
    void Enter(const QString &call) { Enter(call, AnExchange()); }
    QString AnExchange() {
        switch (w->State().contest.Caps().rules) {
        case tarvik::ContestRules::WAEDC:
        case tarvik::ContestRules::WPX:
            return "1";
        case tarvik::ContestRules::FieldDay:
            return "1A EPA";
        case tarvik::ContestRules::VHF:
            w->Entry().EditRxLocator->SetText("JO31AB");
            return "1";
        default:
            return {};
        }
    }
    // A column of every row, in id order.
    QStringList Column(const QString &column) {
        QStringList out;
        fw::RecordSet rs = DBModul::DBase->SQLSelect("SELECT " + column + " FROM logbook ORDER BY id");
        for (int r = 0; r < rs.RecordCount(); ++r, rs.MoveNext())
            out << rs.Field(0).StringValue();
        return out;
    }
    QStringList ListColumn(int cell) {
        QStringList out;
        for (int r = 0; r < w->ListLog->ListCount(); ++r)
            out << w->ListLog->Cell(r, cell);
        return out;
    }
    int RowOf(const QString &call) {
        for (int r = 0; r < w->ListLog->ListCount(); ++r)
            if (w->ListLog->Cell(r, 2) == call)
                return r;
        return -1;
    }

    std::unique_ptr<HeardEvents> logEvents;
};

} // namespace wintest
