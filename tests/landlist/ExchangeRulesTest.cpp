// The rules of the list exchange as the operator meets them, against the stand-in service: the
// time-out bounds a server that has not begun to answer, while the too-slow rule only judges a
// reply under way; each button sends one request at a time; failures are told alike, in words.
#include "tests/landlist/HttpStandIn.h"
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/HttpClient.h"
#include "tests/common/CaptionFit.h"
#include "tests/common/TestSupport.h"

#include <QElapsedTimer>

using namespace landlisttest;
using testsupport::PumpUntil;

namespace {

const QByteArray kTwoEntries = "101,K9NEW,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n"
                               "102,K9TWO,291,2000-01-01,2030-12-31,N0CALL,2012-05-06\r\n";

class ExchangeRules : public EditorTest {
protected:
    WinMain &openOn(const HttpStandIn &service, int timeoutMs, int stallSeconds = 20) {
        fw::HttpSettings settings;
        settings.timeoutMs = timeoutMs;
        settings.stallSeconds = stallSeconds;
        WinMain &w = openOnService(service.Host(), settings);
        // A list downloaded before.
        w.ListCallsDLOrg->AddRow(QStringList{"1", "K1OLD", "W", "2000-01-01", "2030-12-31", "X", "Y", ""});
        w.InitDlList();
        return w;
    }
    static std::vector<QStringList> oldList() { return {{"1", "K1OLD"}}; }
    // Offers the local entries for upload, the own call typed; returns how many.
    static int offerUploads(WinMain &w) {
        App::CallDataChanged = true;
        w.TabPanel1->SetValue(5);
        w.TextCall->SetText("DL1ABC");
        return w.ListCallsUL->ListCount();
    }
};

// A server that thinks longer than the too-slow rule's period before it answers, and then sends
// at full speed, is waited for up to the time-out.
TEST_F(ExchangeRules, TheTimeOutBoundsTheWaitForTheFirstByte) {
    HttpStandIn service;
    service.body = kTwoEntries;
    service.thinkMs = 3500;
    WinMain &w = openOn(service, 8000, 2);
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 2; }, 10000))
        << Said(w.StaticStatus).toStdString();
    EXPECT_EQ(w.ListCallsDLOrg->Cell(1, 1), "K9TWO");

    // One that never answers fails at the time-out, not at the too-slow rule's period.
    HttpStandIn silent;
    silent.silent = true;
    WinMain &again = (closeWindow(), openOn(silent, 3000, 1));
    fw::DialogScript::Push("OK");
    QElapsedTimer took;
    took.start();
    again.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 10000));
    EXPECT_GE(took.elapsed(), 2800);
    EXPECT_EQ(fw::DialogScript::Last().text, "Download failure - no answer from the server");
    EXPECT_EQ(listRows(again.ListCallsDLOrg, 2), oldList());
}

// One request per button at a time: presses while one runs send nothing more, and a failure is
// told once.
TEST_F(ExchangeRules, OneDownloadAtATime) {
    HttpStandIn silent;
    silent.silent = true;
    WinMain &w = openOn(silent, 1500);
    fw::DialogScript::Push("OK");
    const int beeps = fw::BeepCount();
    for (int i = 0; i < 20; ++i)
        w.PushDownload->Push();
    EXPECT_EQ(Said(w.StaticStatus), "Still downloading ...");
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }, 10000));
    PumpUntil([] { return false; }, 1000); // no second message comes
    EXPECT_EQ(silent.requests.size(), 1u);
    EXPECT_EQ(fw::BeepCount(), beeps + 1);
    EXPECT_EQ(fw::DialogScript::Last().text, "Download failure - no answer from the server");
    EXPECT_TRUE(w.PushDownload->Enabled()); // for another try
}

TEST_F(ExchangeRules, OneUploadAtATime) {
    HttpStandIn slow;
    slow.thinkMs = 800;
    slow.body = "3 entries added. ";
    WinMain &w = openOn(slow, 5000);
    ASSERT_GT(offerUploads(w), 0);
    w.PushUpload->Push();
    ASSERT_TRUE(PumpUntil([&] { return !slow.requests.empty(); }));
    w.PushUpload->Push();
    EXPECT_EQ(Said(w.StaticCallsULStatus), "Still uploading ...");
    // A download that ends meanwhile rebuilds the upload list: the upload under way still
    // counts.
    HttpStandIn list;
    list.body = kTwoEntries;
    w.ServiceHost = list.Host();
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 2; }));
    ASSERT_TRUE(w.PushUpload->Enabled());
    w.PushUpload->Push();
    ASSERT_TRUE(PumpUntil([&] { return Said(w.StaticCallsULStatus) == "3 entries added. "; }));
    PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(slow.requests.size(), 1u); // the list went once
}

// An HTTP error is told as every other failure: in a message box with a beep when the operator
// pressed Download, in the status line only at program start; the common statuses in words.
TEST_F(ExchangeRules, HttpErrorsAreToldAlikeAndInWords) {
    const struct {
        int status;
        const char *text;
    } cases[] = {
        {404, "HTTP error: 404 (the list is not at that address)"},
        {500, "HTTP error: 500 (the server failed)"},
        {503, "HTTP error: 503 (the server failed)"},
        {401, "HTTP error: 401 (the server wants a password)"},
        {204, "HTTP error: 204 (the server sent nothing)"},
        {302, "HTTP error: 302 (the server points elsewhere without saying where)"},
        {418, "HTTP error: 418"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        HttpStandIn service;
        service.status = c.status;
        const QString message = QStringLiteral("Download failure - ") + c.text;
        {
            WinMain &w = openOn(service, 5000);
            fw::DialogScript::Push("OK");
            const int beeps = fw::BeepCount();
            w.PushDownload->Push();
            ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }));
            EXPECT_EQ(fw::DialogScript::Last().text, message);
            EXPECT_EQ(fw::BeepCount(), beeps + 1);
            EXPECT_EQ(listRows(w.ListCallsDLOrg, 2), oldList());
            w.ServiceHost = service.Host();
            w.CheckAutoDL->SetValue(true);
            closeWindow();
        }
        const int beeps = fw::BeepCount();
        WinMain &again = open(); // no dialog may come up
        ASSERT_TRUE(PumpUntil([&] { return !Said(again.StaticStatus).isEmpty(); }));
        again.CheckAutoDL->SetValue(false);
        EXPECT_EQ(Said(again.StaticStatus), message);
        EXPECT_EQ(fw::BeepCount(), beeps);
        closeWindow();
    }
}

// A proxy that wants a password says so.
TEST_F(ExchangeRules, AProxyThatWantsAPasswordIsNamed) {
    HttpStandIn proxy;
    proxy.status = 407;
    testsupport::ScopedEnv via("http_proxy", "http://" + proxy.Host().toLatin1()), noList("no_proxy", {});
    HttpStandIn service; // never reached
    WinMain &w = openOn(service, 5000);
    fw::DialogScript::Push("OK");
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return fw::DialogScript::Pending() == 0; }));
    EXPECT_EQ(fw::DialogScript::Last().text,
              "Download failure - HTTP error: 407 (the proxy wants a password)");
    QStringList asked;
    for (const HttpStandIn::Request &r : proxy.requests)
        asked << QString::fromLatin1(r.method + " " + r.path + " " + r.headerLines.join(" | "));
    EXPECT_EQ(proxy.requests.size(), 1u) << asked.join("\n").toStdString();
    EXPECT_TRUE(service.requests.empty());
}

// What a status line says can be read whole: a long failure shows as much as fits, cut at the end
// with an ellipsis, and the whole text is the line's help tag; a wider window shows more of it.
TEST_F(ExchangeRules, AStatusLineCanBeReadWhole) {
    testsupport::ScopedEnv via("http_proxy", "http://127.0.0.1:9"), noList("no_proxy", {});
    HttpStandIn service; // never reached
    {
        WinMain &w = openOn(service, 5000);
        w.CheckAutoDL->SetValue(true);
        closeWindow();
    }
    WinMain &w = open(); // downloads at start, through the proxy that is not there
    ASSERT_TRUE(PumpUntil([&] { return !w.StaticStatus->Text().isEmpty(); }));
    w.CheckAutoDL->SetValue(false);
    ASSERT_GT(offerUploads(w), 0);
    w.PushUpload->Push();
    ASSERT_TRUE(PumpUntil([&] { return Said(w.StaticCallsULStatus).startsWith("Upload failure - "); }));
    const struct {
        const char *name;
        fw::Label *line;
        const char *starts;
    } cases[] = {
        {"status line", w.StaticStatus, "Download failure - the proxy cannot be reached ("},
        {"upload status", w.StaticCallsULStatus, "Upload failure - the proxy cannot be reached ("},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString whole = c.line->HelpTag(), shown = c.line->Text();
        EXPECT_TRUE(whole.startsWith(c.starts)) << whole.toStdString();
        EXPECT_TRUE(c.line->FitsOneLine(shown)) << shown.toStdString();
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
    }
    const qsizetype narrow = w.StaticStatus->Text().size();
    w.Show();
    testsupport::Screenshot(w, "landlist-status-line-cut");
    w.SetWidth(w.Width() + 200);
    fw::DoEvents(0);
    testsupport::Screenshot(w, "landlist-status-line-wider");
    EXPECT_GT(w.StaticStatus->Text().size(), narrow);
    EXPECT_TRUE(w.StaticStatus->FitsOneLine(w.StaticStatus->Text()));
    EXPECT_TRUE(Said(w.StaticStatus).startsWith("Download failure - the proxy cannot be reached ("));
}

// The service's answer to an upload: an empty one says that the server gave no answer, a web
// page shows as its text; the list stays for another try.
TEST_F(ExchangeRules, AnEmptyOrHtmlUploadAnswerIsToldPlainly) {
    const struct {
        const char *name;
        QByteArray body;
        QByteArray type;
        const char *label;
    } cases[] = {
        {"empty", "", "text/html", "Upload failure - the server gave no answer"},
        {"blank lines", "\r\n \r\n", "text/plain", "Upload failure - the server gave no answer"},
        {"web page",
         "<!DOCTYPE html>\n<html><head><title>Down</title><style>p { color: red }</style></head>"
         "<body><h1>Service down</h1><p>Back at 12:00 &amp; "
         "later&#33;</p><script>go()</script></body></html>",
         "text/html; charset=utf-8", "Down Service down Back at 12:00 & later!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn service;
        service.body = c.body;
        service.contentType = c.type;
        WinMain &w = openOn(service, 5000);
        const int offered = offerUploads(w);
        ASSERT_GT(offered, 0);
        w.PushUpload->Push();
        ASSERT_TRUE(PumpUntil([&] {
            const QString s = Said(w.StaticCallsULStatus);
            return s != "Please wait ..." && s != "Connected ...";
        }));
        EXPECT_EQ(Said(w.StaticCallsULStatus), c.label);
        EXPECT_EQ(w.ListCallsUL->ListCount(), offered);
        closeWindow();
    }
}

} // namespace
