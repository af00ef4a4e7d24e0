// The Download and Upload tabs against a local stand-in for the web service: the list is
// fetched, compared and imported; own entries are uploaded; failure pages, HTTP errors and
// a server that never answers are reported and change nothing.
#include "tests/landlist/HttpStandIn.h"
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/Clock.h"
#include "framework/core/HttpClient.h"
#include "landlist/WinHTML.h"
#include "landlist/core/DxCallList.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTextDocument>

using namespace landlist;
using fw::HttpClient;
using fw::HttpReply;
using fw::HttpRequest;
using fw::MakeHttpClient;
using namespace landlisttest;
using testsupport::PumpUntil;

namespace {

// small.sql holds the calls DL0XYZ (F, 2010), W1AW (W, private) and VK0ABC (VK).
const QByteArray kList = "101,DL0XYZ,227,2009-01-01,2009-12-31,DL1ABC,2011-02-03\r\n" // known: dropped
                         "102,W1AW,230,1978-01-01,2030-12-31,DL1ABC,2011-02-03\r\n"   // other entity
                         "103,K9NEW,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n"  // new
                         "104,vk0abc,150,2000-01-01,2001-01-01,N0CALL,2012-05-06\r\n" // known: dropped
                         "105,3D2NEW,999,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n" // unknown entity
                         "106,SHORT\r\n";                                             // not understood

// A client that never reaches the network.
class Offline : public HttpClient {
public:
    // Counts requests that were sent although no network was reported.
    int sent = 0;
    bool NetworkAvailable(const QString &) const override { return false; }
    // Neither callback is called, so a request sent here would stay unanswered.
    void Send(const HttpRequest &, std::function<void()>, std::function<void(const HttpReply &)>) override {
        ++sent;
    }
};

class Exchange : public EditorTest {
protected:
    // The time-out of 1.5 s lets the cases with a silent server end well within the time the tests
    // wait for them.
    WinMain &openOn(HttpStandIn &service) {
        fw::HttpSettings settings;
        settings.timeoutMs = 1500;
        return openOnService(service.Host(), settings);
    }
};

TEST_F(Exchange, DownloadShowsWhatTheCallsTableLacksAndImportsIt) {
    HttpStandIn service;
    service.body = kList;
    WinMain &w = openOn(service);
    // Holds entry numbers from the first column of the list, not row numbers.
    w.IgnoreDownloadIdx = {105};
    w.PushDownload->Push();
    // Push() returns before the reply is there. The request goes on in the event loop, which
    // PumpUntil keeps running.
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() > 0; }));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");
    EXPECT_EQ(service.requests[0].path, "/dx/dxcalls.txt");

    // Five of the six lines can be read, and all five are kept here, also those the calls table
    // already knows. The other list shows just the difference.
    EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 5);
    EXPECT_EQ(Said(w.StaticStatus), "1 unreadable lines skipped");
    // 101 is dropped although its year differs from the local one, so the period plays no part in
    // the comparison, and 104 although it is in lower case. W1AW is W in the calls table but 230,
    // that is DL, in the reply: the X in the last column marks this conflict. The unknown entity
    // 999 becomes "##".
    EXPECT_EQ(listRows(w.ListCallsDL, 9),
              (std::vector<QStringList>{
                  {"102", "W1AW", "DL", "1978-01-01", "2030-12-31", "DL1ABC", "2011-02-03", "", "X"},
                  {"103", "K9NEW", "W", "2000-01-01", "2030-12-31", "N0CALL", "2012-05-06", "", ""},
                  {"105", "3D2NEW", "##", "2000-01-01", "2030-12-31", "N0CALL", "2012-05-06", "", ""},
              }));
    EXPECT_TRUE(w.ListCallsDL->CellCheck(2, 7)); // entry 105 is never to be imported
    EXPECT_EQ(w.StaticCallsDL->Text(), "3 entries");
    EXPECT_TRUE(w.PushImport->Enabled());
    // A download that succeeds brings this tab to the front. The failure tests check that the tab
    // stays at 0.
    EXPECT_EQ(w.TabPanel1->Value(), 4);
    // The conflicting row is painted orange, the others by their stripe.
    auto background = [&](int row) {
        // The handler paints into a small image off the screen, and one pixel from its middle
        // tells the colour.
        QImage image(8, 8, QImage::Format_RGB32);
        QPainter painter(&image);
        fw::Graphics g(painter, 8, 8);
        EXPECT_FALSE(w.ListCallsDL_CellBackgroundPaint(g, row, 1)); // text and selection still drawn
        painter.end();
        return image.pixelColor(4, 4);
    };
    EXPECT_EQ(background(0), QColor(255, 170, 0));
    // Odd rows have this stripe and even rows the grey one. Row 5 lies beyond the three entries
    // and still continues the pattern.
    EXPECT_EQ(background(1), QColor(206, 220, 185));
    EXPECT_EQ(background(2), QColor(240, 240, 240));
    EXPECT_EQ(background(5), QColor(206, 220, 185)); // below the last row
    // A click on "No DL" groups the checked rows first, a second click last.
    w.ListCallsDL->PressHeader(7);
    EXPECT_EQ(w.ListCallsDL->Cell(0, 0), "105");
    w.ListCallsDL->PressHeader(7);
    EXPECT_EQ(w.ListCallsDL->Cell(2, 0), "105");

    const int before = w.ListCalls->ListCount();
    // The sorting above moved the rows, so the entry is looked up by its number.
    for (int r = 0; r < w.ListCallsDL->ListCount(); ++r)
        if (w.ListCallsDL->Cell(r, 0) == "103")
            w.ListCallsDL->SetCell(r, 3, "2001-01-01"); // edited before the import
    w.PushImport->Push();
    EXPECT_TRUE(App::Datachanged);
    // 102 and 103 are added. W1AW gets a second row for DL beside its row for W, and 105 stays out
    // because its "No DL" box is checked.
    ASSERT_EQ(w.ListCalls->ListCount(), before + 2);
    std::vector<QStringList> added;
    for (int r = 0; r < w.ListCalls->ListCount(); ++r)
        if (w.ListCalls->Cell(r, 1) == "DL" || w.ListCalls->Cell(r, 0) == "K9NEW")
            added.push_back(listRow(w.ListCalls, r, 5));
    // Sorted here so that the check does not depend on where the import puts the new rows.
    std::sort(added.begin(), added.end());
    // The edited start date of K9NEW arrives, so the import takes the rows as shown and not the
    // list as downloaded.
    EXPECT_EQ(added, (std::vector<QStringList>{{"K9NEW", "W", "2001-01-01", "2030-12-31", ""},
                                               {"W1AW", "DL", "1978-01-01", "2030-12-31", ""}}));
    // Imported rows leave the list, and the entry held back stays in it.
    EXPECT_EQ(listRows(w.ListCallsDL, 2), (std::vector<QStringList>{{"105", "3D2NEW"}}));
    EXPECT_EQ(w.StaticCallsDL->Text(), "1 entries");
    EXPECT_TRUE(w.PushImport->Enabled());
}

TEST_F(Exchange, DownloadFailuresAreReportedAndChangeNothing) {
    struct Case {
        const char *name;
        int status;
        bool silent;
        const char *message;
    } cases[] = {
        {"HTTP error", 404, false, "Download failure - HTTP error: 404 (the list is not at that address)"},
        {"silent server", 200, true, "Download failure - no answer from the server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn service;
        service.body = kList;
        WinMain &w = openOn(service);
        // Stands for a list from an earlier download, so that a failure which empties or replaces
        // it is noticed.
        w.ListCallsDLOrg->AddRow(QStringList{"1", "K1OLD", "W", "2000-01-01", "2030-12-31", "X", "Y", ""});
        // Builds the shown list from the row just added. K1OLD is not in the calls table, so it
        // gives one entry.
        w.InitDlList();
        service.status = c.status;
        service.silent = c.silent;
        fw::DialogScript::Push("OK");
        const int beeps = fw::BeepCount();
        w.PushDownload->Push();
        // The queued answer is used up when the message comes up, so nothing pending means the
        // failure was reported. The silent server needs its 1.5 s first.
        ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 5000));
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
        EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 1);
        EXPECT_EQ(w.ListCallsDL->ListCount(), 1);
        EXPECT_EQ(w.TabPanel1->Value(), 0);
        // Each round has its own service, so the window is closed before that service goes out of
        // scope.
        closeWindow();
    }
}

// Hostile or wrong replies: a huge or endless body is cut off at the size limit, a body that
// trickles in ends at the request's deadline, a web page is named as such. Each is reported,
// leaves the lists as they were and never touches the country database.
TEST_F(Exchange, HostileRepliesAreRefusedAndTouchNothing) {
    const QString tooLarge = "Download failure - the reply is larger than 4 MB, not the list";
    const QString webPage = "Download failure - the server sent a web page, not the list";
    const QByteArray html = "<!DOCTYPE html>\n<html><head><title>Sign in</title></head><body>" +
                            QByteArray(200, 'x') + "</body></html>\r\n";
    // Each case sets up the service in its own way. Most have a deadline of 60 s, so that the size
    // or the content ends them and not the clock. The trickling body sends a byte each 150 ms,
    // which would take hours for 100000 bytes: a time-out that starts anew with each byte would
    // not end it, a deadline of 1 s for the whole request does.
    struct Case {
        const char *name;
        std::function<void(HttpStandIn &)> set;
        int timeoutMs; // the time-out setting: the deadline of the whole request
        QString message;
    } cases[] = {
        {"200 MB announced", [](HttpStandIn &s) { s.announced = 200ll << 20, s.endless = true; }, 60000,
         tooLarge},
        {"no end and no length", [](HttpStandIn &s) { s.endless = true; }, 60000, tooLarge},
        {"one byte at a time", [](HttpStandIn &s) { s.trickleMs = 150, s.announced = 100000; }, 1000,
         "Download failure - the server did not send it all within 1 s"},
        {"HTML page", [&](HttpStandIn &s) { s.contentType = "text/html; charset=utf-8", s.body = html; },
         60000, webPage},
        {"HTML as plain text", [&](HttpStandIn &s) { s.body = "\r\n  " + html; }, 60000, webPage},
        {"other content type", [](HttpStandIn &s) { s.contentType = "application/json", s.body = kList; },
         60000, webPage},
        {"compressed past the limit",
         [](HttpStandIn &s) {
             // qCompress puts a length of four bytes in front, which mid(4) cuts off. The 5242880
             // equal characters shrink to a small body, so the limit of 4 MB has to count the
             // unpacked bytes.
             s.body = qCompress(QByteArray(5 << 20, '0')).mid(4),
             s.moreHeaders = "Content-Encoding: deflate\r\n";
         },
         60000, tooLarge},
        {"no readable line", [](HttpStandIn &s) { s.body = QByteArray(5000, '\x1f'); }, 60000,
         "Download failure - the reply holds no readable list"},
        {"encoded in an unknown way",
         [](HttpStandIn &s) {
             // The list itself is good here. The name of the encoding alone has to cause the
             // refusal.
             s.body = qCompress(kList).mid(4), s.moreHeaders = "Content-Encoding: x-rot13\r\n";
         },
         60000, "Download failure - the reply is encoded in a way that cannot be read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn service;
        c.set(service);
        WinMain &w = openOn(service);
        // Replaces the client made by openOn, whose 1.5 s would end the long cases too early.
        w.SetHttpClient(MakeHttpClient(c.timeoutMs));
        const QByteArray countries = readBytes(dataFile());
        // Two failed reads would compare as equal at the end, so the first one must have found
        // something.
        ASSERT_FALSE(countries.isEmpty());
        w.ListCallsDLOrg->AddRow(QStringList{"1", "K1OLD", "W", "2000-01-01", "2030-12-31", "X", "Y", ""});
        w.InitDlList();
        fw::DialogScript::Push("OK");
        w.PushDownload->Push();
        // Longer than the longest deadline, so a limit that fails to work shows up as a wrong
        // message instead of a bare time-out here.
        ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 90000));
        EXPECT_EQ(fw::DialogScript::Last().text, c.message);
        // The service may have written more than the 4 MB accepted, as data also collects in the
        // socket buffers. 64 MB leaves room for that.
        EXPECT_LT(service.streamed, 64ll << 20); // cut off long before 200 MB
        EXPECT_EQ(listRows(w.ListCallsDLOrg, 2), (std::vector<QStringList>{{"1", "K1OLD"}}));
        EXPECT_EQ(w.ListCallsDL->ListCount(), 1);
        EXPECT_EQ(w.TabPanel1->Value(), 0);
        closeWindow();
        // Compared after the window is closed, so that a write during closing would be seen too.
        EXPECT_EQ(readBytes(dataFile()), countries);
    }
}

// A list sent compressed, as a server may do: read as the plain list.
TEST_F(Exchange, ACompressedListIsRead) {
    HttpStandIn service;
    service.body = qCompress(kList).mid(4); // the deflate stream, without Qt's length
    service.moreHeaders = "Content-Encoding: deflate\r\n";
    WinMain &w = openOn(service);
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() > 0; }));
    // The same five entries and one skipped line as from the plain list.
    EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 5);
    EXPECT_EQ(Said(w.StaticStatus), "1 unreadable lines skipped");
}

// An empty reply is no list: the list shown stays and the operator is told.
TEST_F(Exchange, AnEmptyReplyKeepsTheListShown) {
    // The second body is not empty, it has 200 bytes, but it holds no entry either and has to be
    // treated alike.
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {{"length 0", ""}, {"blank lines", QByteArray("\r\n").repeated(100)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn service;
        service.body = kList;
        WinMain &w = openOn(service);
        w.PushDownload->Push();
        ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 5; }));
        // The first download switched to tab 4. Going back to 0 shows whether the failed one
        // switches again.
        w.TabPanel1->SetValue(0);
        const auto shown = listRows(w.ListCallsDL, 9);
        // All nine columns are kept, so a change to a check box or a conflict mark would be
        // noticed as well.
        service.body = c.body;
        fw::DialogScript::Push("OK");
        const int beeps = fw::BeepCount();
        w.PushDownload->Push();
        ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }));
        EXPECT_EQ(fw::DialogScript::Last().text, "Download failure - the reply holds no readable list");
        EXPECT_EQ(fw::BeepCount(), beeps + 1);
        EXPECT_EQ(w.ListCallsDLOrg->ListCount(), 5);
        EXPECT_EQ(listRows(w.ListCallsDL, 9), shown);
        EXPECT_EQ(w.StaticCallsDL->Text(), "3 entries");
        EXPECT_EQ(w.TabPanel1->Value(), 0);
        closeWindow();
    }
}

TEST_F(Exchange, ServiceSettingsAreKeptInAPrivateFileAndDownloadAtStart) {
    HttpStandIn service;
    service.body = kList;
    const QString prefs = fw::Paths::PreferencesFile("LandlistOwn.plist");
    // Without the file the first start has the defaults and does not download by itself.
    QFile::remove(prefs);
    WinMain &w = open();
    w.ServiceHost = service.Host();
    w.CheckAutoDL->SetValue(true);
    // The preferences are written when the window closes, so the file is examined after this.
    closeWindow();
    // The rights of group and others to read and write. None of these bits may be set.
    const auto others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    ASSERT_TRUE(QFile::exists(prefs));
    EXPECT_FALSE(QFile::permissions(prefs) & others);
    EXPECT_TRUE(readBytes(prefs).contains(service.Host().toUtf8()));
    // A file made readable by others is private again after the next save.
    QFile::setPermissions(prefs, QFile::permissions(prefs) | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // The next start reads the host and, as asked, downloads the list at once.
    WinMain &again = open();
    EXPECT_EQ(again.ServiceHost, service.Host());
    ASSERT_TRUE(PumpUntil([&] { return again.ListCallsDL->ListCount() > 0; }));
    EXPECT_EQ(again.TabPanel1->Value(), 4);
    // The switch is stored with the preferences. Left on, it would make a later start download as
    // well.
    again.CheckAutoDL->SetValue(false);
    closeWindow();
    EXPECT_FALSE(QFile::permissions(prefs) & others);
    // One request in all: the first start sent none, and neither did closing the window.
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(Exchange, AFailedDownloadAtStartOnlyShowsInTheStatusLine) {
    // Port 0 lets the system choose a free port. Once the server is closed again, a connection to
    // that port is refused at once.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString host = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close(); // nothing listens there any more
    WinMain &w = open();
    w.ServiceHost = host;
    w.CheckAutoDL->SetValue(true);
    closeWindow();
    WinMain &again = open(); // no dialog may come up
    // The status line is empty until the download has failed, so the first text in it is the
    // report.
    ASSERT_TRUE(PumpUntil([&] { return !Said(again.StaticStatus).isEmpty(); }));
    EXPECT_TRUE(Said(again.StaticStatus).startsWith("Download failure - "))
        << Said(again.StaticStatus).toStdString();
    again.CheckAutoDL->SetValue(false);
}

// Adds what the upload tests share: a window with three entries on offer, and a wait for the
// server's answer.
class Upload : public Exchange {
protected:
    // Offers the two non-private local entries and one added by hand.
    WinMain &prepare(HttpStandIn &service) {
        WinMain &w = openOn(service);
        w.ListCalls->AddRow(QStringList{"K1NEW", "W", "2010-01-01", "2010-12-31", "", ""});
        // Set by hand before the tab is chosen, because the upload list has to be filled as soon
        // as tab 5 is in front.
        App::CallDataChanged = true;
        w.TabPanel1->SetValue(5);
        // DL0XYZ, VK0ABC and the new K1NEW. The private W1AW is left out.
        EXPECT_EQ(w.ListCallsUL->ListCount(), 3);
        w.TextCall->SetText("DL1ABC");
        return w;
    }
    // Takes any text but the two interim ones as the answer. It has to be called after the button
    // was pushed, as the text shown before an upload would count as an answer too.
    bool waitForAnswer(WinMain &w) {
        return PumpUntil([&] {
            const QString s = Said(w.StaticCallsULStatus);
            return s != "Please wait ..." && s != "Connected ...";
        });
    }
};

TEST_F(Upload, PostsTheEntriesAndEmptiesTheListWhenAdded) {
    HttpStandIn service;
    // The blank at the end belongs to the mark of success: the same words without it count as a
    // failure in the next test.
    service.body = "3 entries added. ";
    WinMain &w = prepare(service);
    w.PushUpload->Push();
    // Push() sets this text itself, before the event loop has delivered anything.
    EXPECT_EQ(Said(w.StaticCallsULStatus), "Please wait ...");
    ASSERT_TRUE(waitForAnswer(w));
    EXPECT_EQ(Said(w.StaticCallsULStatus), "3 entries added. ");
    EXPECT_EQ(w.ListCallsUL->ListCount(), 0);
    EXPECT_EQ(w.StaticCallsUL->Text(), "0 entries");
    // With no entries left there is nothing to send, so the button is off.
    EXPECT_FALSE(w.PushUpload->Enabled());

    ASSERT_EQ(service.requests.size(), 1u);
    const HttpStandIn::Request &r = service.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/dx/AddDxCall.php");
    EXPECT_EQ(r.version, "HTTP/1.0");
    EXPECT_EQ(r.Header("Connection"), "keep-alive");
    EXPECT_EQ(r.Header("Content-Type"), DxCallList::ContentType());
    EXPECT_EQ(r.Header("Origin"), "file://");
    EXPECT_EQ(r.Header("Accept-Language"), "de-de");
    const QByteArray date = DxCallList::UploadDate(fw::Now()).toLatin1();
    // Each line carries the entity's number instead of its prefix (F is 227, VK is 150, W is 291),
    // followed by the own call and the date of the upload, and ends with CR LF.
    EXPECT_EQ(r.body, DxCallList::MultipartBody("DL0XYZ,227,2010-01-01,2010-12-31,DL1ABC," + date +
                                                "\r\n"
                                                "VK0ABC,150,2000-01-01,2001-01-01,DL1ABC," +
                                                date +
                                                "\r\n"
                                                "K1NEW,291,2010-01-01,2010-12-31,DL1ABC," +
                                                date + "\r\n"));
}

TEST_F(Upload, FailuresKeepTheListForAnotherTry) {
    // A status of 200 is not enough for success, the text has to carry the mark as well. With 403
    // the label names the code, while the 500 with markup in its body opens a page window and
    // leaves a general text in the label.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        bool silent;
        const char *label;
        bool page;
    } cases[] = {
        {"reply without the added mark", 200, "3 entries added.", false, "3 entries added.", false},
        {"HTTP error", 403, "Forbidden", false, "HTTP error: 403", false},
        {"failure page", 500, "<br />\n<b>Fatal error</b>: database gone", false, "Unknown error", true},
        {"silent server", 200, "", true, "Upload failure - no answer from the server", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn service;
        service.status = c.status;
        service.body = c.body;
        service.silent = c.silent;
        WinMain &w = prepare(service);
        w.PushUpload->Push();
        ASSERT_TRUE(waitForAnswer(w));
        EXPECT_EQ(Said(w.StaticCallsULStatus), c.label);
        // All three entries stay and the button stays on, so the operator can send them again.
        EXPECT_EQ(w.ListCallsUL->ListCount(), 3);
        EXPECT_TRUE(w.PushUpload->Enabled());
        // Looks for the window without creating one, so the cases that expect none are not
        // falsified by the check itself.
        WinHTML *page = fw::InstanceIfOpen<WinHTML>();
        EXPECT_EQ(page != nullptr, c.page);
        if (page) {
            EXPECT_EQ(page->Title(), "A failure occoured");
            // The markup is resolved: the bold tags are gone and the words read on.
            EXPECT_TRUE(page->HTMLViewer1->PlainText().contains("Fatal error: database gone"));
            EXPECT_TRUE(page->HTMLViewer1->Enabled());
            // Closed here, or the next case would find this window still open.
            page->Close();
        }
        closeWindow();
    }
}

// The server's words in the upload's status line, too long for it, show as the server wrote them
// on one line: what looks like markup as it stands, its control characters escaped, in the line
// and in its help tag as Qt draws it.
TEST_F(Upload, TheServersWordsShowAsTheyStand) {
    HttpStandIn service;
    service.body =
        "&lt;b&gt;3 entries\r\nrefused\x1b[2J by the list's keeper, who is away until the end of the month";
    // CR, LF and ESC become the visible texts \r, \n and \x1B, while "&lt;" stays as it was sent
    // and does not turn into "<".
    const QString shown =
        "&lt;b&gt;3 entries\\r\\nrefused\\x1B[2J by the list's keeper, who is away until the end "
        "of the month";
    WinMain &w = prepare(service);
    w.PushUpload->Push();
    ASSERT_TRUE(waitForAnswer(w));
    const fw::Label *status = w.StaticCallsULStatus;
    EXPECT_EQ(status->HelpTag(), shown);
    // The label cuts the text to its width with an ellipsis (U+2026). Without that mark, the rest
    // must be the beginning of the full text.
    EXPECT_TRUE(shown.startsWith(QString(status->Text()).remove(QChar(0x2026))))
        << status->Text().toStdString();
    QString drawn = status->toolTip();
    // Qt draws a tool tip as rich text if it looks like markup. Turning it back into plain text in
    // that case gives what the operator sees.
    if (Qt::mightBeRichText(drawn)) {
        QTextDocument doc;
        doc.setHtml(drawn);
        drawn = doc.toPlainText();
    }
    EXPECT_EQ(drawn, shown);
    // The reply lacks the mark of success, so the entries are kept.
    EXPECT_EQ(w.ListCallsUL->ListCount(), 3);
}

TEST_F(Upload, RefusesWithoutOwnCallOrNetwork) {
    HttpStandIn service;
    WinMain &w = prepare(service);
    auto offline = std::make_unique<Offline>();
    // The window takes over the client, so a plain pointer is kept to read the counter later.
    Offline *client = offline.get();
    w.SetHttpClient(std::move(offline));

    w.TextCall->SetText("");
    fw::DialogScript::Push("OK");
    w.PushUpload->Push();
    // The network is missing here too, yet the call sign is asked for, so that check comes first.
    EXPECT_EQ(fw::DialogScript::Last().text, "Please tell us your call sign");

    w.TextCall->SetText("DL1ABC");
    fw::DialogScript::Push("OK");
    w.PushUpload->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Internet connection required!");
    // A refusal leaves the label as it was before the attempt.
    EXPECT_EQ(Said(w.StaticCallsULStatus), "Not uploaded yet");

    // Without a network the download starts nothing and says the same.
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    EXPECT_EQ(fw::DialogScript::Last().text, "Internet connection required!");
    // Three buttons pushed, two for the upload and one for the download, and no request reached
    // the client.
    EXPECT_EQ(client->sent, 0);
}

} // namespace
