// A log of every contest, typed as the operator logs it with the shipped country files, goes
// out through Log > Export as ADIF and into a new log of its contest through Log > Import: the
// QSOs come back with the same countries, zones, exchanges, marks and points, and the score
// line reads the same.
#include "tests/tarvik/mainwindow/LogFileDialogs.h"
#include "tests/tarvik/mainwindow/StartupTestSupport.h"

#include "framework/core/Clock.h"
#include "tarvik/core/MainState.h"
#include "tarvik/logdb/LogRows.h"

#include <QStringList>

using namespace tarvik;

namespace {

class AdifRoundTrip : public wintest::StartupTest {
protected:
    // Every column the log derives or keeps of a QSO (the station column says who stored it).
    QStringList Rows(const QString &log) {
        QStringList out;
        fw::Database db(log);
        EXPECT_TRUE(db.ConnectReadOnly());
        const bool exchange = DBModul::LogHasColumn(db, "numrx");
        const QString columns = "datetime, callsign, band, mode, rsttx, rstrx, dxcc, cnt, cq, doub" +
                                QString(exchange ? ", numtx, numrx, points, m1, m2" : "");
        fw::RecordSet rs = db.SQLSelect("SELECT " + columns + " FROM logbook ORDER BY datetime, id");
        for (; !rs.AtEOF(); rs.MoveNext()) {
            QStringList row;
            for (int c = 0; c < rs.FieldCount(); ++c)
                row << rs.Field(c).StringValue();
            out << row.join('|');
        }
        return out;
    }
};

// The stations worked: countries that share their ADIF number in the WAE list (Italy, Sicily,
// African Italy; Scotland, Shetland; Austria, Vienna Intl Centre) among others.
const char *const kCalls[] = {"I2ABC",  "IT9ABC", "IG9ABC", "GM3ABC", "2M0ZET", "OE1ABC", "4U1VIC",
                              "DL2XYZ", "DK3AB",  "HB9ABC", "W1AW",   "K5XX",   "VE3ABC", "JA1ABC",
                              "UA3ABC", "UA9ABC", "VK2ABC", "ZS6ABC", "PY2ABC", "EA8ABC", "F5ABC",
                              "G4ABC",  "SP5ABC", "TA1ABC", "OK1ABC"};
constexpr int kQsosPerContest = 100;

struct ContestCase {
    const char *what;
    int contest;
    wintest::Rows info;
    std::vector<int> bands; // band popup rows, in turn
    // The received exchange typed for a call (its country as the window looks it up), and the
    // received locator (VHF).
    std::function<QString(const QString &call, const Country &c, int n)> rx;
    int notes = 0; // messages at start
};

QString SerialOf(int n) {
    return QString::number(n + 1).rightJustified(3, '0');
}

TEST_F(AdifRoundTrip, EveryContestReimportsItsOwnExportWithTheSameCountriesPointsAndScore) {
    Seed();
    auto serial = [](const QString &, const Country &, int n) { return SerialOf(n); };
    const std::vector<ContestCase> cases = {
        {"DX pedition", 0, {}, {1, 2, 4}, nullptr},
        {"CQ WW",
         1,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "14"}, {"MyInfo_3", "Eu"}},
         {1, 2, 4},
         [](const QString &, const Country &c, int) { return QString::number(c.Zone); }},
        {"Field Day",
         2,
         {{"MyInfo_1", "2A"}, {"MyInfo_2", "1"}},
         {1, 2, 4},
         [](const QString &call, const Country &, int) {
             return QString(call.startsWith('W') || call.startsWith('K') ? "3A EMA" : "1D DX");
         }},
        {"IARU",
         3,
         {{"MyInfo_1", "DA0HQ"}, {"MyInfo_2", "28"}, {"MyInfo_3", "Eu"}},
         {1, 2, 4},
         [](const QString &call, const Country &c, int) {
             return call.startsWith('D') ? QString("DARC") : QString::number(c.ITU);
         }},
        {"WAG",
         4,
         {{"MyInfo_1", "DL"}, {"MyInfo_2", "B01"}},
         {1, 2, 4},
         [](const QString &, const Country &c, int n) {
             return c.DXCC == "DL" ? QString("P03") : SerialOf(n);
         }},
        {"WAEDC", 5, {{"MyInfo_1", "Eu"}}, {1, 2, 4}, serial},
        {"WPX", 6, {{"MyInfo_1", "DL"}, {"MyInfo_2", "Eu"}}, {1, 2, 4}, serial},
        {"ARRL DX, DX side",
         7,
         {{"MyInfo_1", "100"}},
         {1, 2, 4},
         [](const QString &, const Country &c, int) { return QString(c.DXCC == "VE" ? "ON" : "MA"); }},
        {"ARRL DX, W/VE side",
         8,
         {{"MyInfo_1", "MA"}},
         {1, 2, 4},
         [](const QString &, const Country &, int) { return QString("100"); }},
        {"unsupported, serials", 9, {{"MyInfo_1", "1"}}, {1, 2, 4}, serial},
        {"VHF", 10, {}, {0, 1}, serial},
        {"Helvetia",
         99,
         wintest::HelvetiaInfo(),
         {1, 2, 4},
         [](const QString &, const Country &, int n) {
             return SerialOf(n) + " " + QStringList{"ZH", "BE", "GE", "TI", "VS"}[n % 5];
         },
         1},
        {"DARC 10m",
         99,
         wintest::Darc10mInfo(),
         {8},
         [](const QString &, const Country &c, int n) {
             return c.DXCC == "DL" ? SerialOf(n) + " P03" : SerialOf(n);
         },
         1},
    };
    int logs = 0, records = 0;
    for (const ContestCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = MakeLog(QString("typed%1.rsd").arg(++logs), c.contest, c.info);
        for (int i = 0; i < c.notes; ++i)
            fw::DialogScript::Push("OK");
        WinMain *w = &StartWith(first);
        Messages();
        const int calls = static_cast<int>(std::size(kCalls));
        for (int n = 0; n < kQsosPerContest; ++n) {
            const QString call = kCalls[n % calls];
            // Three rounds on three bands, then one round again on the first: its dupes.
            const int round = n / calls;
            w->Entry().PopBand->SetListIndex(c.bands[size_t(round % 3) % c.bands.size()]);
            w->Entry().PopMode->SetListIndex(0);
            w->State().times.ServerTimeOffset += 60;
            w->Entry().EditCall->SetText(call);
            const Country country = DXCC::GetDXCC(call, fw::Today());
            if (c.rx)
                w->Entry().EditNumRX->SetText(c.rx(call, country, n));
            if (c.contest == 10)
                w->Entry().EditRxLocator->SetText(QStringList{"JO62QM", "JN49AB", "IO91VM"}[n % 3]);
            w->SavetoLog();
        }
        const QStringList typed = Rows(first);
        ASSERT_EQ(typed.size(), kQsosPerContest) << Messages().join(" | ").toStdString();
        const QString score = w->StaticTotal->Text();

        const QString adi = Home(QString("typed%1.adi").arg(logs));
        wintest::ExportThroughDialog(*w, wintest::kAdif, adi);
        records += static_cast<int>(wintest::FileBytes(adi).count("<eor>"));
        WinMain::ReleaseInstance();
        DBModul::Close();

        const QString second = MakeLog(QString("imported%1.rsd").arg(logs), c.contest, c.info);
        for (int i = 0; i < c.notes; ++i)
            fw::DialogScript::Push("OK");
        w = &StartWith(second);
        Messages();
        wintest::ImportThroughDialog(*w, adi);
        EXPECT_TRUE(
            fw::DialogScript::Last().text.startsWith(QString("%1 QSOs imported").arg(kQsosPerContest)))
            << fw::DialogScript::Last().text.toStdString();
        const QStringList imported = Rows(second);
        ASSERT_EQ(imported.size(), typed.size());
        for (int i = 0; i < typed.size(); ++i)
            EXPECT_EQ(imported[i], typed[i]);
        EXPECT_EQ(w->StaticTotal->Text(), score);
        WinMain::ReleaseInstance();
        DBModul::Close();
        Plugin::DeInit();
    }
    EXPECT_GE(records, 1000);
}

} // namespace
