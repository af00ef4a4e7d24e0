// Closing the editor while a request of the list exchange is under way: the window goes at
// once and the GUI thread keeps answering, also while the request waits for a name look-up
// that hangs (name servers that never answer).
#include "tests/landlist/LandlistTestUtil.h"

#include "framework/core/HttpClient.h"
#include "tests/common/GuiLatency.h"
#include "tests/common/HangingResolver.h"
#include "tests/common/TestSupport.h"

#include <QPointer>

using namespace landlisttest;
using testsupport::PumpUntil;
namespace resolver = testsupport::HangingResolver;

namespace {

class CloseWhileBusy : public EditorTest {};

TEST_F(CloseWhileBusy, ClosingNeverWaitsForANameLookUp) {
    constexpr int kHangMs = 120000; // released at the end
    resolver::Scope hang(kHangMs);
    const struct {
        const char *name;
        std::function<void(WinMain &)> start;
    } cases[] = {
        {"download", [](WinMain &w) { w.PushDownload->Push(); }},
        {"upload",
         [](WinMain &w) {
             App::CallDataChanged = true;
             w.TabPanel1->SetValue(5);
             w.TextCall->SetText("DL1ABC");
             w.PushUpload->Push();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fw::HttpSettings settings;
        settings.timeoutMs = 30000;
        WinMain &w = openOnService(QStringLiteral("dxcalls") + resolver::kSuffix, settings);
        const int before = resolver::Waiting();
        c.start(w);
        ASSERT_TRUE(PumpUntil([&] { return resolver::Waiting() > before; }, 5000));
        PumpUntil([] { return false; }, 200);
        QPointer<WinMain> window(&w);
        testsupport::GuiLatencyProbe probe;
        closeWindow();
        EXPECT_TRUE(PumpUntil([&] { return window.isNull(); }, 30000)); // the window is gone
        PumpUntil([] { return false; }, 200);
        EXPECT_GT(resolver::Waiting(), before) << "gone before the look-up, which still waits";
        // A GUI thread that waited for the look-up would wait two minutes; none waits a quarter.
        EXPECT_LT(probe.LongestMs(), kHangMs / 4);
    }
}

} // namespace
