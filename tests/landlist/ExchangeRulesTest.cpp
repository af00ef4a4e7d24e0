// The rules of the list exchange as the operator meets them, against the stand-in service: the
// time-out bounds a server that has not begun to answer, while the too-slow rule only judges a
// reply under way; each button sends one request at a time.
#include "tests/landlist/HttpStandIn.h"
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/HttpClient.h"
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
        << w.StaticStatus->Text().toStdString();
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
    EXPECT_FALSE(w.PushDownload->Enabled());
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
    App::CallDataChanged = true;
    w.TabPanel1->SetValue(5);
    ASSERT_GT(w.ListCallsUL->ListCount(), 0);
    w.TextCall->SetText("DL1ABC");
    w.PushUpload->Push();
    ASSERT_TRUE(PumpUntil([&] { return !slow.requests.empty(); }));
    w.PushUpload->Push();
    EXPECT_FALSE(w.PushUpload->Enabled());
    // A download that ends meanwhile rebuilds the upload list: the upload under way still holds
    // its button.
    HttpStandIn list;
    list.body = kTwoEntries;
    w.ServiceHost = list.Host();
    w.PushDownload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.ListCallsDLOrg->ListCount() == 2; }));
    EXPECT_FALSE(w.PushUpload->Enabled());
    w.PushUpload->Push();
    ASSERT_TRUE(PumpUntil([&] { return w.StaticCallsULStatus->Text() == "3 entries added. "; }));
    PumpUntil([] { return false; }, 1200);
    EXPECT_EQ(slow.requests.size(), 1u); // the list went once
}

} // namespace
