// The window tests of this suite look at the window alone: its opening runs no start-up
// (no preferences, log or dialogs). The start-up tests switch it on for themselves.
#include "tarvik/mainwindow/WinMain.h"

#include <gtest/gtest.h>

namespace {
class NoStartup : public testing::Environment {
public:
    void SetUp() override { tarvik::WinMain::SetStartupEnabled(false); }
};
[[maybe_unused]] testing::Environment *const kNoStartup = testing::AddGlobalTestEnvironment(new NoStartup);
} // namespace
