// How the logger's main window looks so far.
#include "tarvik/app/App.h"
#include "tests/common/CaptionFit.h"

#include <gtest/gtest.h>

namespace {

TEST(TarvikShellLooks, EveryCaptionFitsItsBox) {
    tarvik::App::BuildMenuBar();
    auto &w = fw::Instance<tarvik::WinTarvikShell>();
    w.Show();
    testsupport::ExpectCaptionsFit(w, "tarvik-WinTarvikShell");
    w.Close();
}

} // namespace
