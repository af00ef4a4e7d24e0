// Window tests that look at windows alone: the main window's opening runs no start-up
// (no preferences, log or dialogs). Include this from one source file of a suite; start-up
// tests switch it on for themselves.
#pragma once

#include "tarvik/mainwindow/WinMain.h"

#include <gtest/gtest.h>

namespace {
class NoStartup : public testing::Environment {
public:
    void SetUp() override { tarvik::WinMain::SetStartupEnabled(false); }
};
[[maybe_unused]] testing::Environment *const kNoStartup = testing::AddGlobalTestEnvironment(new NoStartup);
} // namespace
