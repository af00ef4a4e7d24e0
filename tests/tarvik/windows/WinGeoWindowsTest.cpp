// The gray-line window, the gray-line slot planner, the US states window and the solar-data
// window: what they show when they open, what their controls change, what they store, and how
// they look (pictured under the offscreen platform).
#include "tests/common/BlockedCertificates.h"
#include "tests/common/CaptionFit.h"
#include "tests/common/GuiLatency.h"
#include "tests/common/HangingResolver.h"
#include "tests/common/ProcUsage.h"
#include "tests/common/TestSupport.h"
#include "tests/landlist/FastHostileServer.h"
#include "tests/landlist/HttpStandIn.h"
#include "tests/tarvik/geo/GeoTestSupport.h"

#include "tarvik/geo/StationView.h"
#include "tarvik/windows/WinGrayLineSlot.h"
#include "tarvik/windows/WinGrayline.h"
#include "tarvik/windows/WinSunData.h"
#include "tarvik/windows/WinUSStates.h"

#include "common/plist/plist.h"
#include "framework/core/Paths.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Events.h"
#include "framework/gui/Graphics.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

using namespace tarvik;

namespace {

// Gives the windows a station of the test's own and a clean preferences file. Tests store
// preferences first and then open a window, since the windows take their starting values from the
// file, and read the file again after closing to see what was kept.
class GeoWindows : public geotest::CountryFixture {
protected:
    void SetUp() override {
        geotest::CountryFixture::SetUp();
        QFile::remove(Prefs());
        station = {"DL1ABC", "JO62QM", 0, 0, 0};
        // The lambda reads station when it is asked, so a test can still change the locator after
        // SetUp, as long as it does so before opening the window.
        geo::SetStationSource([this] { return station; });
    }
    void TearDown() override {
        // The windows close while the station source and the country data are still there. The
        // source goes next, because its lambda refers to this fixture, and the base class cleans
        // up last.
        if (auto *w = fw::InstanceIfOpen<WinGrayline>())
            w->Close();
        if (auto *w = fw::InstanceIfOpen<WinGrayLineSlot>())
            w->Close();
        if (auto *w = fw::InstanceIfOpen<WinUSStates>())
            w->Close();
        if (auto *w = fw::InstanceIfOpen<WinSunData>())
            w->Close();
        geo::SetStationSource({});
        geotest::CountryFixture::TearDown();
    }
    static QString Prefs() { return fw::Paths::PreferencesFile("TarvikOwn.plist"); }
    // To be called before the window opens if the value is to be its starting value.
    static void SetPref(const char *key, int v) {
        plist p(Prefs());
        p.root->SetInteger(key, v);
        p.Save();
    }
    // Runs a list's own background callback for column 1 of the row on a small image and returns
    // the colour in the middle, so the shading can be checked without showing the window. The
    // image starts with undefined contents, so the result means something just when the callback
    // fills the cell. The painter is ended before the pixel is read.
    static QColor Background(const std::function<bool(fw::Graphics &, int, int)> &paint, int row) {
        QImage img(8, 8, QImage::Format_ARGB32);
        QPainter p(&img);
        fw::Graphics g(p, 8, 8);
        paint(g, row, 1);
        p.end();
        return img.pixelColor(4, 4);
    }
    geo::StationView station;
};

TEST_F(GeoWindows, GrayLineListsThePlacesInTheGrayLineNow) {
    // Entry 2 of the twilight list is -18 degrees and entry 0 is -6. The empty locator is there to
    // see that the window opens without one and does not make one up.
    SetPref("SunBelow", 2);
    station.MyLocator = "";
    WinGrayline &w = WinGrayline::Open();
    EXPECT_EQ(w.Title(), "DXCCs in Gray Line");
    EXPECT_EQ(w.Width(), 320);
    EXPECT_EQ(w.TwilightHoehe, -18);
    EXPECT_EQ(w.PopTwilight->Text(), "-18 deg (astronomical)");
    ASSERT_EQ(w.table.size(), 8u);
    EXPECT_EQ(w.table[3].name, "Western Australia");
    // The list is the evaluation of the table at this moment.
    const QTime t = geo::UtcNow(0).time();
    const auto expected = geo::EvaluateGrayLine(w.table, t.hour() + t.minute() / 60.0 + t.second() / 3600.0);
    QStringList shown, wanted;
    for (int r = 0; r < w.ListGrayline->ListCount(); ++r)
        shown << w.ListGrayline->Cell(r, 1);
    for (const auto &e : expected)
        wanted << e.name;
    EXPECT_EQ(shown, wanted);
    // The own locator is never filled in.
    EXPECT_EQ(station.MyLocator, "");
    // Choosing an entry changes the angle at once.
    w.PopTwilight->SetListIndex(0);
    EXPECT_EQ(w.TwilightHoehe, -6);
    EXPECT_EQ(w.Timer1->Period(), 20000);
    EXPECT_EQ(Background(w.ListGrayline->CellBackgroundPaint, 1), QColor(206, 220, 185));
    testsupport::ExpectCaptionsFit(w, "tarvik-WinGrayline");
    // Hiding is not closing: Open brings back the same window with the angle chosen in it, where a
    // new one would start again from the stored -18.
    EXPECT_TRUE(w._WindowsHide_Action());
    EXPECT_EQ(&WinGrayline::Open(), &w);
    EXPECT_EQ(w.TwilightHoehe, -6);
    EXPECT_TRUE(w._WindowResetPosition_Action());
    EXPECT_TRUE(w._WindowsClose_Action());
    // Read from disk after the close, which is when the position is stored. SunBelow is still 2
    // although entry 0 was chosen meanwhile: that choice lasts as long as the window and is not
    // stored.
    plist p(Prefs());
    EXPECT_EQ(p.root->child("WinGrayline")->child("WindowPos")->GetInteger("left"), 20);
    EXPECT_EQ(p.root->GetInteger("SunBelow"), 2);
}

TEST_F(GeoWindows, SlotPlannerListsSlotsAndFlagsTheCurrentOnes) {
    WinGrayLineSlot &w = WinGrayLineSlot::Open();
    EXPECT_EQ(w.Title(), "Time slots for gray line");
    EXPECT_TRUE(w.InitFinished);
    EXPECT_EQ(w.locator, "JO62QM");
    EXPECT_EQ(w.TwilightHoehe, -6);
    // No MinDistance is stored yet, so this is the default entry.
    EXPECT_EQ(w.PopMinDistance->ListIndex(), 4);
    EXPECT_EQ(w.PopMinDistance->Text(), ">10.000km");
    EXPECT_TRUE(w.StaticSR->Text().startsWith("SR: "));
    // Show all: every place with a slot; the lines are the slot computation's.
    w.PopMinDistance->SetListIndex(0);
    const int day = geo::UtcNow(0).date().dayOfYear();
    // Repeats the window's computation with the same inputs: home locator, places, day of the
    // year, -6 degrees and no least distance. The row counts must agree before the cells can be
    // compared one by one.
    const geo::SlotResult r = geo::ComputeSlots("JO62QM", w.table, day, -6, 0);
    ASSERT_EQ(w.ListGrayline->ListCount(), int(r.lines.size()));
    for (int i = 0; i < w.ListGrayline->ListCount(); ++i) {
        EXPECT_EQ(w.ListGrayline->Cell(i, 4), r.lines[size_t(i)].morning);
        EXPECT_EQ(w.ListGrayline->Cell(i, 5), r.lines[size_t(i)].evening);
    }
    // A call moves the home point to its entity's locator.
    w.EditCall->SetText("VK2ABC");
    EXPECT_EQ(w.StaticDXCC1->Text(), "VK   Australia");
    EXPECT_EQ(w.locator, "QF56OD");
    // The timer flags the slots that hold the time now.
    w.Timer1->Fire();
    EXPECT_EQ(w.Timer1->Period(), 20000);
    // Written as the slots write their times, 07:05 being "0705z". A row is flagged if its morning
    // or its evening slot holds that time.
    const QString now = geo::UtcNow(0).toString("HHmm") + "z";
    for (int i = 0; i < w.ListGrayline->ListCount(); ++i) {
        const bool in = geo::SlotHolds(w.ListGrayline->Cell(i, 4), now) ||
                        geo::SlotHolds(w.ListGrayline->Cell(i, 5), now);
        EXPECT_EQ(w.ListGrayline->Cell(i, 6), in ? "X" : "");
    }
    // How many rows there are depends on the day, so row 1 is looked at if it exists. The flag is
    // set by hand, which makes the colour check independent of the time of the run.
    if (w.ListGrayline->ListCount() > 1) {
        w.ListGrayline->SetCell(1, 6, "X");
        EXPECT_EQ(Background(w.ListGrayline->CellBackgroundPaint, 1), QColor(0x46, 0xD2, 0x46));
    }
    w.PopMinDistance->SetListIndex(2);
    testsupport::ExpectCaptionsFit(w, "tarvik-WinGrayLineSlot");
    EXPECT_TRUE(w._WindowsClose_Action());
    // Unlike the twilight angle in the gray-line window, the least distance chosen here is stored.
    plist p(Prefs());
    EXPECT_EQ(p.root->GetInteger("MinDistance"), 2);
}

TEST_F(GeoWindows, SlotPlannerWithoutOwnLocatorSaysSoAndLeavesItEmpty) {
    station.MyLocator = "";
    WinGrayLineSlot &w = WinGrayLineSlot::Open();
    // LL55AA stands in for the calculation alone. It must not find its way into the station's
    // data, where it would pass for a locator the operator entered.
    EXPECT_EQ(w.locator, "LL55AA");
    EXPECT_EQ(w.StaticDXCC1->Text(), "No own locator: LL55AA used");
    EXPECT_EQ(station.MyLocator, "");
    EXPECT_EQ(geo::StationNow().MyLocator, "");
}

TEST_F(GeoWindows, UsStatesShowsTheShippedList) {
    WinUSStates &w = WinUSStates::Open();
    EXPECT_EQ(w.Title(), "For info only");
    // The states are laid out in two halves side by side: columns 0 to 2 start with W1 and the
    // half from column 3 starts with W7. The call area is written in the first row of its group,
    // so row 1 of column 0 is empty.
    ASSERT_EQ(w.List->ListCount(), 32);
    EXPECT_EQ(w.List->Cell(0, 0), "W1");
    EXPECT_EQ(w.List->Cell(0, 1), "CT");
    EXPECT_EQ(w.List->Cell(0, 2), "Connecticut");
    EXPECT_EQ(w.List->Cell(1, 0), "");
    EXPECT_EQ(w.List->Cell(0, 3), "W7");
    EXPECT_EQ(w.List->Cell(31, 3), "");
    EXPECT_EQ(Background(w.List->CellBackgroundPaint, 2), QColor(240, 240, 240));
    testsupport::ExpectCaptionsFit(w, "tarvik-WinUSStates");
    fw::Key esc;
    esc.code = Qt::Key_Escape;
    // Escape closes the window, and closing it stores its entry in the preferences.
    w.Event_KeyDown(esc);
    EXPECT_FALSE(fw::InstanceIfOpen<WinUSStates>());
    plist p(Prefs());
    EXPECT_TRUE(p.root->Exists("WinUS-States"));
}

TEST_F(GeoWindows, UsStatesWithoutTheResourceSaysSo) {
    const QByteArray old = qgetenv("TARVIK_RESOURCES");
    QTemporaryDir empty;
    // The variable holds for the whole process, so it is put back straight after Open. That is
    // late enough, because the list is read while the window opens.
    qputenv("TARVIK_RESOURCES", empty.path().toLocal8Bit());
    fw::DialogScript::Push("OK");
    WinUSStates &w = WinUSStates::Open();
    qputenv("TARVIK_RESOURCES", old);
    EXPECT_EQ(fw::DialogScript::Last().text, "Can't open 'US_States.txt'");
    EXPECT_EQ(w.List->ListCount(), 0);
}

// A real PNG rather than made-up bytes, since the window has to decode it before it can show it.
QByteArray Png() {
    QImage img(300, 90, QImage::Format_RGB32);
    img.fill(QColor(255, 140, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

TEST_F(GeoWindows, SolarDataShowsTheServedImageOrSaysItIsNotReachable) {
    landlisttest::HttpStandIn server;
    server.body = Png();
    {
        plist p(Prefs());
        p.root->SetString("SolarPageAddress", "http://" + server.Host() + "/solar.html");
        p.root->SetString("SolarImageAddress",
                          "http://" + server.Host() + "/solar101sc.php?bgcolor=orange&back=transparent");
        p.Save();
    }
    WinSunData &w = WinSunData::Open();
    EXPECT_EQ(w.Title(), "Solar Terrestrial Data");
    // loads counts fetches that have ended, failed ones included, so it tells when to look and
    // reachable tells how it went.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > 0; }));
    EXPECT_TRUE(w.reachable);
    // A single request: the page address is merely linked to, and the image alone is fetched.
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].path, "/solar101sc.php?bgcolor=orange&back=transparent");
    // The image is handed to the document as a resource under a fixed name, which the page's
    // markup then refers to.
    EXPECT_FALSE(
        w.HTMLView->document()->resource(QTextDocument::ImageResource, QUrl("solar-data-image")).isNull());
    EXPECT_TRUE(w.HTMLView->toHtml().contains("solar.html"));
    testsupport::Screenshot(w, "tarvik-WinSunData");
    QString opened;
    // The hook catches the address instead of starting a browser, and emitting anchorClicked
    // stands for the click. Afterwards an empty hook replaces it, because this one writes to a
    // local variable.
    fw::SetShowURLHook([&](const QString &u) { opened = u; });
    emit w.HTMLView->anchorClicked(QUrl("http://" + server.Host() + "/solar.html"));
    fw::SetShowURLHook([](const QString &) {});
    EXPECT_EQ(opened, "http://" + server.Host() + "/solar.html");

    // The server gives up: the window says so, and the next reload tries again.
    server.status = 404;
    w.TimerReload->Fire();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > 1; }));
    EXPECT_FALSE(w.reachable);
    EXPECT_TRUE(w.HTMLView->PlainText().contains("Solar data not reachable"));
    EXPECT_TRUE(w.HTMLView->PlainText().contains("404"));
    testsupport::Screenshot(w, "tarvik-WinSunData-unreachable");
    // An address that is no web address is not loaded at all.
    w.imageAddress = "file:///etc/passwd";
    // Reload uses the address held in the window, not the stored one. No event loop is turned
    // before the checks, as the refusal is immediate.
    w.Reload();
    EXPECT_FALSE(w.reachable);
    EXPECT_TRUE(w.HTMLView->PlainText().contains("only http and https"));
    EXPECT_TRUE(w._WindowClose_Action());
}

// Why the data is not reachable can be read whole in the window, however long the address and
// the failure: a proxy that cannot be reached, a server that does not speak https.
TEST_F(GeoWindows, SolarDataFailuresCanBeReadWhole) {
    QTcpServer plain; // answers in plain HTTP as soon as a connection comes
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    // The reply goes out without waiting for a request, so a client that starts a TLS handshake
    // gets HTTP text where it expects the server's part of it.
    QObject::connect(&plain, &QTcpServer::newConnection, [&plain] {
        while (QTcpSocket *s = plain.nextPendingConnection()) {
            s->setParent(&plain);
            s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        }
    });
    const QString query = "/solar101sc.php?bgcolor=orange&back=transparent&lang=en&size=480x145";
    const struct {
        const char *name;
        QByteArray proxy;
        QString address;
        const char *says;
    } cases[] = {
        {"proxy", "http://127.0.0.1:9", "http://solar-terrestrial-data.example.org" + query,
         "the proxy cannot be reached ("},
        {"long address", "http://127.0.0.1:9",
         "http://solar-terrestrial-data.example.org" + query + "&token=" + QString(300, 'x') + "&end=1",
         "the proxy cannot be reached ("},
        {"not https",
         {},
         QStringLiteral("https://127.0.0.1:%1").arg(plain.serverPort()) + query,
         "the server does not speak https ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case and in force until its window is closed. With no_proxy empty no
        // host is exempt, so the first two cases do go by the proxy address.
        testsupport::ScopedEnv http("http_proxy", c.proxy), https("https_proxy", c.proxy),
            none("no_proxy", {});
        {
            plist p(Prefs());
            p.root->SetString("SolarImageAddress", c.address);
            p.Save();
        }
        WinSunData &w = WinSunData::Open();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > 0; }, 10000));
        const QString text = w.HTMLView->PlainText();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // The first 50 characters cover the scheme, the host and the start of the path in the
        // proxy cases, which is enough to recognise an address whose token alone has 300
        // characters.
        EXPECT_TRUE(text.contains(c.address.left(50))) << text.toStdString();
        // Why, in the window as it opens; the rest within it, or there to scroll to.
        const QTextCursor why = w.HTMLView->document()->find(QString::fromLatin1(c.says));
        ASSERT_FALSE(why.isNull());
        const QRect view = w.HTMLView->viewport()->rect();
        EXPECT_TRUE(view.contains(w.HTMLView->cursorRect(why)));
        const QSizeF page = w.HTMLView->document()->size();
        // A long address must wrap rather than widen the page. Height may exceed the view,
        // provided there is a visible scroll bar with somewhere to go.
        EXPECT_LE(page.width(), view.width());
        const QScrollBar *bar = w.HTMLView->verticalScrollBar();
        EXPECT_TRUE(page.height() <= view.height() || (bar->isVisible() && bar->maximum() > 0))
            << page.height() << " high, " << text.toStdString();
        testsupport::Screenshot(w, QStringLiteral("tarvik-WinSunData-") + c.name);
        // Closed here so that the next case opens a new window, which reads the address just
        // stored for it.
        w.Close();
    }
}

TEST_F(GeoWindows, SolarDataWithNoServerListening) {
    // Listening on port 0 yields a port that is free at the moment; closing the probe again leaves
    // it with nobody behind it, so the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    plist p(Prefs());
    p.root->SetString("SolarImageAddress", QString("http://127.0.0.1:%1/solar101sc.php").arg(port));
    p.Save();
    WinSunData &w = WinSunData::Open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > 0; }));
    EXPECT_FALSE(w.reachable);
    EXPECT_TRUE(w.HTMLView->PlainText().contains("not reachable"));
}

// Servers that pour without end: the window says the data is not reachable at once; afterwards
// the logger holds no more memory than before and no thread of it keeps working.
TEST_F(GeoWindows, SolarDataFromAServerWithoutEndCostsNothing) {
    landlisttest::HttpStandIn good;
    good.body = Png();
    {
        plist p(Prefs());
        p.root->SetString("SolarImageAddress", "http://" + good.Host() + "/solar101sc.php");
        p.Save();
    }
    WinSunData &w = WinSunData::Open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > 0; }));
    ASSERT_TRUE(w.reachable);
    // Measured after one good load, so that what the first fetch and the first image set up for
    // good is already part of the starting figure.
    const double rss = testsupport::RssMb();
    const struct {
        const char *name;
        bool endlessHeader;
        const char *says;
    } cases[] = {{"endless body", false, "larger than 4 MB"}, {"endless header", true, "header is too long"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::printf("%s\n", c.name);
        landlisttest::FastHostileServer server(-1, c.endlessHeader);
        ASSERT_TRUE(server.Listening());
        // Changes the address in the open window, so both cases run in the same window and are
        // measured against the same starting figure.
        w.imageAddress = "http://" + server.Host() + "/solar101sc.php";
        // The count goes on from the loads before, so the wait is for one more than now.
        const int loads = w.loads;
        w.TimerReload->Fire();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return w.loads > loads; }, 30000));
        EXPECT_FALSE(w.reachable);
        EXPECT_TRUE(w.HTMLView->PlainText().contains(c.says)) << w.HTMLView->PlainText().toStdString();
        testsupport::ExpectQuietSince(rss);
        // 64 << 20 is 64 MB. The body is given up beyond 4 MB, and the rest leaves room for what
        // the server had already pushed into socket buffers.
        EXPECT_LT(server.sent(), 64ll << 20);
    }
}

// Closing the window ends the fetch under way: the server sees the link dropped.
TEST_F(GeoWindows, ClosingTheSolarDataWindowEndsItsFetch) {
    landlisttest::HttpStandIn server;
    server.silent = true;
    plist p(Prefs());
    p.root->SetString("SolarImageAddress", "http://" + server.Host() + "/solar101sc.php");
    p.Save();
    WinSunData &w = WinSunData::Open();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !server.requests.empty(); }));
    EXPECT_EQ(w.loads, 0);
    EXPECT_TRUE(w._WindowClose_Action());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return server.dropped == 1; }, 5000));
}

// Closing the window while its fetch waits for a name look-up that hangs (name servers that
// never answer) or for a TLS handshake that never ends: the logger keeps answering.
TEST_F(GeoWindows, ClosingTheSolarDataWindowNeverWaits) {
    namespace resolver = testsupport::HangingResolver;
    constexpr int kHangMs = 120000; // released at the end
    resolver::Scope hang(kHangMs);
    QTcpServer mute; // takes connections and says nothing
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    const struct {
        const char *name;
        QString address;
        // Tells when the fetch has reached the wait this case is about. Closing earlier would
        // prove nothing.
        std::function<bool()> underWay;
        // The longest the GUI thread may wait: one that waited for the look-up would wait two
        // minutes (none waits a quarter), for the handshake the fetch's 20 s time-out (none half).
        qint64 boundMs;
    } cases[] = {
        {"name look-up", QStringLiteral("http://solar") + resolver::kSuffix + "/solar.png",
         [] { return resolver::Waiting() > 0; }, kHangMs / 4},
        {"TLS handshake", QStringLiteral("https://127.0.0.1:%1/solar.png").arg(mute.serverPort()),
         [&] { return mute.hasPendingConnections(); }, 20000 / 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            plist p(Prefs());
            p.root->SetString("SolarImageAddress", c.address);
            p.Save();
        }
        WinSunData &w = WinSunData::Open();
        ASSERT_TRUE(testsupport::PumpUntil(c.underWay, 30000));
        // A condition that is never true simply keeps the event loop turning for the given time,
        // here 200 ms for the fetch to settle into its wait.
        testsupport::PumpUntil([] { return false; }, 200);
        // Compared with its own earlier value and not with zero, because the first case's look-up
        // may still be hanging while the second case runs.
        const int before = resolver::Waiting();
        testsupport::GuiLatencyProbe probe;
        EXPECT_TRUE(w._WindowClose_Action());
        EXPECT_EQ(resolver::Waiting(), before) << "closed before the look-up, which still waits";
        // The event loop goes on for a while, so that a delay coming shortly after the close is
        // measured too. The limits are 30 s for the look-up and 10 s for the handshake.
        testsupport::PumpUntil([] { return false; }, 300);
        EXPECT_LT(probe.LongestMs(), c.boundMs);
    }
}

// Opened and closed again and again while the system's certificates cannot be read (this test
// run again with BlockedCertificates), the window leaves nothing behind but the one reader of
// the file: no thread and no descriptor for each opening.
TEST_F(GeoWindows, SolarDataOpenedAgainWhileTheCertificatesWaitLeavesNothingBehind) {
    // The variable splits the test into two roles. Without it the test starts the program again
    // with the certificates blocked and judges its output; with it, in that second process, it
    // does the actual opening and counting.
    const char *const role = "TARVIK_BLOCKED_CERTIFICATES";
    if (!qEnvironmentVariableIsSet(role)) {
        testsupport::BlockedCertificates blocked;
        if (const QString missing = blocked.Missing(); !missing.isEmpty())
            TARVIK_SKIP_WITHOUT_PEER(missing.toStdString());
        ASSERT_TRUE(blocked.Make());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(role, "1");
        env.remove("TARVIK_HOME"); // a scratch home of its own
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
        // The filter is built from the running test's own names, so the second process runs this
        // test and no other, even after a rename.
        run.start(blocked.Program(), blocked.Arguments(QCoreApplication::applicationFilePath(),
                                                       {QStringLiteral("--gtest_filter=%1.%2")
                                                            .arg(QString::fromLatin1(self->test_suite_name()),
                                                                 QString::fromLatin1(self->name()))}));
        QString out;
        // Waits for gtest's verdict in the output rather than for the process to end, since its
        // end may be held up by the certificates.
        testsupport::PumpUntil(
            [&] {
                out += QString::fromUtf8(run.readAll());
                return out.contains("[  PASSED  ]") || out.contains("[  FAILED  ]") ||
                       run.state() == QProcess::NotRunning;
            },
            60000);
        if (!run.waitForFinished(10000)) { // its end would wait for the certificates
            run.kill();
            run.waitForFinished(5000);
        }
        out += QString::fromUtf8(run.readAll());
        // Asking for "1 test" also catches a filter that matched nothing, which gtest would report
        // as passed with 0 tests.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    // Under Linux /proc/self/task has one entry per thread and /proc/self/fd one per open
    // descriptor. The System filter matters for the latter, where the links to sockets and pipes
    // point to no real file and would be left out.
    const auto count = [](const char *folder) {
        return QDir(folder)
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .size();
    };
    QTcpServer mute; // takes the connection; the handshake waits for the certificates first
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    {
        plist p(Prefs());
        p.root->SetString("SolarImageAddress",
                          QStringLiteral("https://127.0.0.1:%1/solar101sc.php").arg(mute.serverPort()));
        p.Save();
    }
    const auto openAndClose = [&] {
        WinSunData &w = WinSunData::Open();
        const bool asked = testsupport::PumpUntil([&] { return mute.hasPendingConnections(); }, 5000);
        testsupport::PumpUntil([] { return false; }, 50); // the handshake waits
        w._WindowClose_Action();
        // Takes the connection out of the queue and closes this end. Otherwise the next round
        // would find it still pending and not wait for its own, and the test's own descriptors
        // would add to the count. With no connection pending this deletes null, which does
        // nothing.
        delete mute.nextPendingConnection();
        return asked;
    };
    // The first opening is not counted, as it creates things that stay, such as the one reader of
    // the certificates.
    ASSERT_TRUE(openAndClose()); // the library and the file's reader are set up
    testsupport::PumpUntil([] { return false; }, 100);
    const qsizetype threads = count("/proc/self/task"), files = count("/proc/self/fd");
    for (int round = 0; round < 20; ++round)
        ASSERT_TRUE(openAndClose()) << "round " << round;
    testsupport::PumpUntil([] { return false; }, 300);
    // One thread or descriptor left behind per opening would add 20, well beyond the small
    // allowance for things that are just ending.
    EXPECT_LE(count("/proc/self/task"), threads + 2); // a worker ending
    EXPECT_LE(count("/proc/self/fd"), files + 4);
}

} // namespace
