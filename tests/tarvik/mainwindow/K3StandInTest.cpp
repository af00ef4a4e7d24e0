// The K3 panel against a K3 stand-in on the far end of a socat pseudo-terminal
// pair: the stand-in keeps a small state table, answers the panel's queries
// from it, takes its commands and reports each change as a K3 in
// auto-information mode does. The session opens the panel, lets it poll,
// changes band, mode and filter, plays a message memory, runs a macro and
// recalls a frequency memory.
#include "RigWindowSupport.h"

#include "tarvik/core/AppState.h"
#include "tarvik/windows/RadioBevel.h"
#include "tarvik/windows/WinK3.h"

#include <QFile>
#include <map>

namespace {

// The stand-in: the state a K3 reports, by command.
class K3StandIn {
public:
    explicit K3StandIn(wintest::FarEnd &far) : far_(far) {
        far_.onData = [this] { Take(); };
    }
    std::vector<QByteArray> commands; // every command taken, in order

    qint64 fa = 14025000, fb = 14030000;
    int mode = 3, modeB = 3, dataSub = 0;
    int filter = 240, filterB = 240; // units of 10 Hz
    bool lockA = false, split = false, playing = false, bank2 = false;

private:
    static QByteArray Hz(qint64 hz) { return QByteArray::number(hz).rightJustified(11, '0'); }
    QByteArray If() const {
        return "IF" + Hz(fa) + "     +0000000000" + QByteArray::number(mode) + "00" + (split ? "1" : "0") +
               "0" + QByteArray::number(dataSub) + "0;";
    }
    QByteArray Ic() const {
        QByteArray r = "IC";
        r += char(0x80 | (bank2 ? 0x08 : 0) | (playing ? 0x04 : 0));
        r += char(0x80 | 0x08);
        r += char(0x80 | 0x04);
        r += char(0x80);
        r += char(0x80);
        return r + ';';
    }
    void Take() {
        while (true) {
            const qsizetype end = far_.received.indexOf(';', done_);
            if (end < 0)
                return;
            const QByteArray c = far_.received.mid(done_, end - done_);
            done_ = end + 1;
            commands.push_back(c + ';');
            const QByteArray reply = Answer(c);
            if (!reply.isEmpty())
                far_.Send(reply);
        }
    }
    // The answer to one command, or the change report after a setting.
    QByteArray Answer(const QByteArray &c) {
        static const std::map<QByteArray, QByteArray> kFixed = {
            {"OM", "OM AP-S----;"}, {"PC", "PC100;"},     {"MG", "MG030;"},     {"CP", "CP010;"},
            {"RA", "RA00;"},        {"PA", "PA1;"},       {"RA$", "RA$00;"},    {"PA$", "PA$0;"},
            {"RVM", "RVM05.38;"},   {"RVD", "RVD02.86;"}, {"RVF", "RVF01.27;"}, {"KS", "KS024;"},
            {"IS", "IS 0600;"},     {"ML", "ML010;"},     {"RT", "RT0;"},       {"XT", "XT0;"},
            {"RO", "RO+0000;"},     {"MP", "MP010;"},     {"TB", "TB000;"}};
        if (const auto it = kFixed.find(c); it != kFixed.end())
            return it->second;
        if (c == "IF")
            return If();
        if (c == "IC")
            return Ic();
        if (c == "FA")
            return "FA" + Hz(fa) + ';';
        if (c == "FB")
            return "FB" + Hz(fb) + ';';
        if (c == "MD")
            return "MD" + QByteArray::number(mode) + ';';
        if (c == "MD$")
            return "MD$" + QByteArray::number(modeB) + ';';
        if (c == "FW")
            return "FW" + QByteArray::number(filter).rightJustified(4, '0') + ';';
        if (c == "FW$")
            return "FW$" + QByteArray::number(filterB).rightJustified(4, '0') + ';';
        if (c == "LK")
            return lockA ? "LK1;" : "LK0;";
        if (c == "LK$")
            return "LK$0;";
        // Settings, each reported back as the radio's auto-information does.
        if (c.startsWith("FA") && c.size() == 13) {
            fa = c.mid(2).toLongLong();
            return If();
        }
        if (c.startsWith("FB") && c.size() == 13) {
            fb = c.mid(2).toLongLong();
            return "FB" + Hz(fb) + ';';
        }
        if (c.startsWith("BN")) {
            static const std::map<int, qint64> kBands = {{3, 7025000}, {5, 14025000}, {7, 21025000}};
            fa = kBands.count(c.mid(2).toInt()) ? kBands.at(c.mid(2).toInt()) : fa;
            return If();
        }
        if (c.startsWith("MD$") && c.size() == 4) {
            modeB = c.mid(3).toInt();
            return "MD$" + QByteArray::number(modeB) + ';';
        }
        if (c.startsWith("MD") && c.size() == 3) {
            mode = c.mid(2).toInt();
            return "MD" + QByteArray::number(mode) + ';';
        }
        if (c.startsWith("DT") && c.size() == 3) {
            dataSub = c.mid(2).toInt();
            return "DT" + QByteArray::number(dataSub) + ';';
        }
        if (c.startsWith("BW") && !c.startsWith("BW$")) {
            filter = c.mid(2).toInt();
            return "FW" + QByteArray::number(filter).rightJustified(4, '0') + ';';
        }
        if (c == "LK1" || c == "LK0") {
            lockA = c == "LK1";
            return c + ';';
        }
        if (c == "FT1" || c == "FR0") {
            split = c == "FT1";
            return c + ';';
        }
        if (c == "SWT21" || c == "SWT31" || c == "SWT35" || c == "SWT39")
            playing = true;
        if (c == "SWH37")
            bank2 = !bank2;
        if (c == "RX")
            playing = false;
        return {};
    }
    wintest::FarEnd &far_;
    qsizetype done_ = 0;
};

class K3StandInSession : public wintest::RigWindowTest {
protected:
    void TearDown() override {
        if (tarvik::WinK3 *p = tarvik::WinK3::IfOpen())
            p->Close();
        QFile::remove(fw::Paths::PreferencesFile(TRCVR::K3Memories::FileName()));
        wintest::RigWindowTest::TearDown();
    }
    bool Sent(const QByteArray &command) const {
        return std::find(k3->commands.begin(), k3->commands.end(), command) != k3->commands.end();
    }
    std::unique_ptr<K3StandIn> k3;
};

TEST_F(K3StandInSession, OpenPollChangeBandModeFilterPlayMemoryRunMacro) {
    k3 = std::make_unique<K3StandIn>(far);
    OpenRadio(12);
    tarvik::WinK3 &panel = tarvik::WinK3::Open();
    using testsupport::PumpUntil;

    // Opening: the start-up queries, answered into the labels.
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticSpeed->Text() != "No Info"; }));
    EXPECT_EQ(panel.StaticPower->Text(), "100 W");
    EXPECT_EQ(panel.StaticVFOB->Text(), "14030.000");
    EXPECT_EQ(panel.StaticLineOut->Text(), "10");
    EXPECT_TRUE(panel.StaticOptions->Text().startsWith("ATU is installed"));
    EXPECT_TRUE(panel.Title().contains("MCU: 05.38"));
    EXPECT_TRUE(panel.BevelPre->Value());
    EXPECT_EQ(panel.StaticSpeed->Text(), "24 wpm");

    // The poll.
    panel.TimerK3->Fire();
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticRXIT->Text() == "+0.000"; })); // "RO;" ends the poll
    EXPECT_EQ(panel.StaticFilterCenterA->Text(), "600 Hz");
    EXPECT_EQ(panel.StaticVFOA->Text(), "14025.000");
    EXPECT_EQ(panel.StaticModeA->Text(), "CW");
    EXPECT_EQ(panel.StaticFilterwidthA->Text(), "2,400 Hz");
    EXPECT_TRUE(panel.BevelUnlockA->Value());
    EXPECT_TRUE(panel.BevelBand[5]->Value());
    EXPECT_TRUE(panel.BevelBank1->Value());
    EXPECT_EQ(panel.StaticRXAnt->Text(), "Main");

    // A frequency memory of this state, to come back to.
    panel.PushAdd->Push();
    ASSERT_EQ(panel.ListMem->ListCount(), 1);

    // Band: 40 m.
    panel.BevelBand[3]->PressFor(5);
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticVFOA->Text() == "7025.000"; }));
    EXPECT_TRUE(panel.BevelBand[3]->Value());
    EXPECT_FALSE(panel.BevelBand[5]->Value());
    // Mode: SSB below 10 MHz is LSB; then FSK.
    panel.BevelModeSSB->PressFor(5);
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticModeA->Text() == "LSB"; }));
    panel.BevelModeFSK->PressFor(5);
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticSubDataA->Text() == "FSK D"; }));
    EXPECT_EQ(panel.StaticModeA->Text(), "Data");

    // Filter, by a macro: it is sent as it stands.
    panel.Control().macros[0].command = "BW0050;";
    panel.BevelTXMcr[1]->Push();
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticFilterwidthA->Text() == "500 Hz"; }));

    // A message memory: it plays, and the status reply shows it.
    panel.BevelMem[1]->PressFor(5);
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticPlay->Text() == "Playing"; }));
    panel.PushAbort->Push();
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticPlay->Text().isEmpty(); }));
    // Bank 2.
    panel.BevelBank2->Push();
    ASSERT_TRUE(PumpUntil([&] { return panel.BevelBank2->Value(); }));
    EXPECT_FALSE(panel.BevelBank1->Value());

    // Recall of the frequency memory: 20 m CW, 2,400 Hz again.
    panel.ListMem->SetListIndex(0);
    panel.ListMem->DoubleClick();
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticVFOA->Text() == "14025.000"; }));
    ASSERT_TRUE(PumpUntil([&] { return panel.StaticFilterwidthA->Text() == "2,400 Hz"; }));
    EXPECT_EQ(panel.StaticModeA->Text(), "CW");

    // Every command went out with its ";".
    for (const QByteArray &c : k3->commands)
        EXPECT_TRUE(c.endsWith(';'));
    EXPECT_TRUE(Sent("BN03;"));
    EXPECT_TRUE(Sent("MD1;"));
    EXPECT_TRUE(Sent("SWT21;"));
    EXPECT_TRUE(Sent("SWH37;"));
}

TEST_F(K3StandInSession, AnotherRadioGetsNoK3Text) {
    k3 = std::make_unique<K3StandIn>(far);
    OpenRadio(2); // a Kenwood
    tarvik::WinK3 &panel = tarvik::WinK3::Open();
    panel.TimerK3->Fire();
    panel.BevelBand[3]->PressFor(5);
    panel.BevelMem[1]->PressFor(5);
    far.Settle(300);
    EXPECT_TRUE(k3->commands.empty()) << k3->commands.front().toStdString();
}

} // namespace
